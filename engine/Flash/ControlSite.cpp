/*
 * Passes the control's redraw request to the player, if there is one.
 */
#include "engine/Flash/ControlSite.h"

#include "engine/Flash/FlashPlayer.h"

namespace QuorFramework {

void CControlSite::InvalidateRect() {
    if (m_pPlayer) m_pPlayer->SetDirty();
}

}  // namespace QuorFramework
