// Hosts one Flash control without a window: loads a movie, counts pauses, notices the
// end, lets the control draw into a 32-bit surface when it reported a change, and
// passes mouse messages on. Made only when a control can be created. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Flash/ControlSite.h"
#include "engine/Flash/FlashControl.h"
#include "engine/Flash/FlashSink.h"

namespace QuorFramework {

class CFlashListener;

class CFlashPlayer {
public:
    // Null when no control can be created.
    static std::unique_ptr<CFlashPlayer> Create(CFlashListener* listener);
    virtual ~CFlashPlayer();
    CFlashPlayer(const CFlashPlayer&) = delete;
    CFlashPlayer& operator=(const CFlashPlayer&) = delete;

    // Loads the movie and plays it unless paused; the drawing surface is made only
    // when the control agreed to play.
    bool Load(const std::string& path, int width, int height);
    // 0 "Low", 1 "Medium", anything else "High".
    void SetQuality(int index);
    void Pause();
    void Unpause();
    // A movie that stopped by itself has ended; the listener hears it once, unless paused.
    void CheckEnd();
    // Lets the control draw into the surface; false when there is none or it drew nothing.
    bool Draw();

    bool IsPlaying();
    void Back();
    void Rewind();
    void Forward();
    void GotoFrame(int frame);
    int GetCurrentFrame();
    int GetTotalFrames();
    bool GetLoopPlay();
    void SetLoopPlay(bool loop);
    int32_t GetBackgroundColor();
    void SetBackgroundColor(int32_t color);
    std::string GetCurrentLabel(const std::string& target);
    void CallFrame(const std::string& target, int frame);
    void CallLabel(const std::string& target, const std::string& label);
    std::string GetVariable(const std::string& name);
    void SetVariable(const std::string& name, const std::string& value);
    void OnMouseMove(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    // The surface as a 32-bit bottom-up BMP file; false when there is no surface or the
    // file cannot be written.
    bool SaveFrameAsBmp(const std::string& path) const;
    // The installed control's version (major.minor as a number), 0 without control.
    static float GetFlashVersion();

    // The site's invalidation.
    void SetDirty() { m_dirty = 1; }
    void ClearDirty() { m_dirty = 0; }
    bool IsDirty() const { return m_dirty != 0; }
    int GetState() const { return m_state; }
    int GetPauseCount() const { return m_pauseCount; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The surface, rows top-down, width x 4 bytes each; null before a successful load.
    const uint32_t* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
    CFlashListener* GetListener() const { return m_pListener; }
    IFlashControl* GetControl() const { return m_control.get(); }

private:
    CFlashPlayer(std::unique_ptr<IFlashControl> control, CFlashListener* listener);
    void MakeSurface();

    int m_state = 0;  // 0 not playing or paused, 1 playing, 2 ended
    CControlSite m_site;
    CFlashSink m_sink;
    std::unique_ptr<IFlashControl> m_control;
    int m_attachCount = 0;
    int m_pauseCount = 0;
    int m_dirty = 1;
    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_bits;
    CFlashListener* m_pListener;
};

}  // namespace QuorFramework
