/*
 * Drops an FSCommand when there is no player or listener, else passes both strings on unchanged.
 */
#include "engine/Flash/FlashSink.h"

#include "engine/Flash/FlashListener.h"
#include "engine/Flash/FlashPlayer.h"

namespace QuorFramework {

void CFlashSink::OnFSCommand(const std::string& command, const std::string& arguments) {
    if (m_pPlayer && m_pPlayer->GetListener()) m_pPlayer->GetListener()->OnFSCommand(command, arguments);
}

}  // namespace QuorFramework
