// Our own interface to a Flash control: the calls the player makes, a draw into a
// 32-bit buffer, window messages in, and invalidation and commands out (through the
// site and the sink the player hands over).
//
// No Flash control exists on this platform: the shipped provider makes none, so every
// player fails to start and the entity stays neutral. A provider can be installed in
// its place (the tests drive a synthetic movie through one).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace QuorFramework {

// The control's calls into its host.
class IFlashControlSite {
public:
    virtual ~IFlashControlSite() = default;
    // The control's picture changed and wants drawing.
    virtual void InvalidateRect() = 0;
};

// The control's events.
class IFlashEventSink {
public:
    virtual ~IFlashEventSink() = default;
    virtual void OnFSCommand(const std::string& command, const std::string& arguments) = 0;
};

class IFlashControl {
public:
    virtual ~IFlashControl() = default;

    // Connects the site and the sink (null for either disconnects it).
    virtual void Advise(IFlashControlSite* site, IFlashEventSink* sink) = 0;

    virtual void PutWMode(const std::string& mode) = 0;
    virtual void PutMovie(const std::string& path) = 0;
    // False when the control refuses to play.
    virtual bool Play() = 0;
    virtual void StopPlay() = 0;
    virtual bool IsPlaying() = 0;
    virtual void Back() = 0;
    virtual void Rewind() = 0;
    virtual void Forward() = 0;
    virtual void GotoFrame(int frame) = 0;
    virtual int CurrentFrame() = 0;
    virtual int TotalFrames() = 0;
    virtual int GetLoop() = 0;
    virtual void PutLoop(int loop) = 0;
    virtual void PutQuality2(const std::string& quality) = 0;
    virtual int32_t GetBackgroundColor() = 0;
    virtual void PutBackgroundColor(int32_t color) = 0;
    virtual std::string TCurrentLabel(const std::string& target) = 0;
    virtual void TCallFrame(const std::string& target, int frame) = 0;
    virtual void TCallLabel(const std::string& target, const std::string& label) = 0;
    virtual std::string GetVariable(const std::string& name) = 0;
    virtual void SetVariable(const std::string& name, const std::string& value) = 0;
    // The area the control draws in, from (0, 0).
    virtual void SetObjectRects(int width, int height) = 0;
    // Draws the picture into width x height pixels, rows top-down, 4 bytes a pixel
    // (blue, green, red, alpha). False when nothing was drawn.
    virtual bool Draw(uint32_t* bits, int width, int height) = 0;
    // A window message with its parameters, as the control's message handler takes it.
    virtual void OnWindowMessage(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
};

class IFlashControlProvider {
public:
    virtual ~IFlashControlProvider() = default;
    // A new control, or null when none can be made.
    virtual std::unique_ptr<IFlashControl> CreateControl() = 0;
    // The control's version number (major in the high 16 bits), 0 without control.
    virtual long GetFlashVersion() = 0;
};

// The provider players are made with: the installed one, else the shipped one (no
// control). Null puts the shipped one back.
IFlashControlProvider& GetFlashControlProvider();
void SetFlashControlProvider(IFlashControlProvider* provider);

// The window messages and key flag the player sends.
constexpr unsigned kWmMouseMove = 0x0200;
constexpr unsigned kWmLButtonDown = 0x0201;
constexpr unsigned kWmLButtonUp = 0x0202;
constexpr uintptr_t kMkLButton = 0x0001;

// x and y as the low and high 16 bits of a message parameter.
inline intptr_t PackMousePosition(int x, int y) {
    return intptr_t(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16);
}

}  // namespace QuorFramework
