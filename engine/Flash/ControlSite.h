// The player's site for its control: an invalidation marks the player dirty, so its
// entity copies a fresh picture at the next update.
#pragma once

#include "engine/Flash/FlashControl.h"

namespace QuorFramework {

class CFlashPlayer;

class CControlSite : public IFlashControlSite {
public:
    explicit CControlSite(CFlashPlayer* player) : m_pPlayer(player) {}
    void InvalidateRect() override;

private:
    CFlashPlayer* m_pPlayer;
};

}  // namespace QuorFramework
