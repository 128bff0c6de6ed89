// The player's sink for its control's events: FSCommand goes to the player's listener.
#pragma once

#include "engine/Flash/FlashControl.h"

namespace QuorFramework {

class CFlashPlayer;

class CFlashSink : public IFlashEventSink {
public:
    explicit CFlashSink(CFlashPlayer* player) : m_pPlayer(player) {}
    void OnFSCommand(const std::string& command, const std::string& arguments) override;

private:
    CFlashPlayer* m_pPlayer;
};

}  // namespace QuorFramework
