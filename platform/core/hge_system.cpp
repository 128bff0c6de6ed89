// The platform object: creation and counting, states, start-up and shut-down, the main
// loop, the log and the error message, timer and random numbers.
#include <SDL.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "core/c_locale.h"
#include "core/frame_time_smoother.h"
#include "core/hge_impl.h"
#include "gl/gfx_device.h"
#include "qf_files.h"
#include "qf_hooks.h"

namespace {

HGE_Impl* g_instance = nullptr;

// The steady clock does not follow changes to the system time, so only differences between two
// readings mean anything.
uint64_t NowMs() {
    using namespace std::chrono;
    return (uint64_t)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// A version mismatch returns null and takes no reference; otherwise each successful call must be
// matched by one Release.
HGE* hgeCreate(int ver) {
    if (ver != HGE_VERSION) return nullptr;
    return HGE_Impl::Create();
}

HGE* hgeCurrent() { return HGE_Impl::Current(); }

HGE_Impl* HGE_Impl::Create() {
    if (!g_instance) g_instance = new HGE_Impl();
    ++g_instance->refCount_;
    return g_instance;
}

HGE_Impl* HGE_Impl::Current() { return g_instance; }

HGE_Impl::HGE_Impl() {
    queue_.reserve(256);
    Random_Seed(0);
}

// Defined here because the unique_ptr members need the complete GfxDevice and FrameTimeSmoother
// types, which the header only declares.
HGE_Impl::~HGE_Impl() = default;

// Only the last reference tears things down. The shutdown runs while the object is still whole,
// and g_instance is cleared before the delete so that Current() cannot return a dead pointer.
void HGE_Impl::Release() {
    if (refCount_ <= 0) return;
    if (--refCount_ > 0) return;
    if (window_) System_Shutdown();
    Resource_RemoveAllPacks();
    if (g_instance == this) g_instance = nullptr;
    delete this;
}

// ---------------------------------------------------------------------------------------
// Errors and the log

const char* HGE_Impl::System_GetErrorMessage() { return errorMessage_.c_str(); }

void HGE_Impl::PostError(const std::string& text) {
    // LogText takes logLock_ itself and lets it go before the next line takes it again. The mutex
    // is not recursive, so calling LogText under the lock would deadlock.
    LogText(text);
    std::lock_guard<std::mutex> lock(logLock_);
    errorMessage_ = text;
}

void HGE_Impl::LogText(const std::string& text) {
    std::lock_guard<std::mutex> lock(logLock_);
    if (logFile_.empty()) return;
    // The file is opened and closed for each line, so a finished line does not sit in a stdio
    // buffer if the process dies later. A file that cannot be opened drops the line silently.
    FILE* f = std::fopen(logFile_.c_str(), "ab");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

void HGE_Impl::System_Log(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::string line = qf::FormatCV(format, args);
    va_end(args);
    LogText(line);
}

// ---------------------------------------------------------------------------------------
// States

void HGE_Impl::ApplyGfxStates() {
    if (gfx_) gfx_->ApplyStates();
}

void HGE_Impl::System_SetState(hgeBoolState state, bool value) {
    switch (state) {
        case HGE_WINDOWED:
            if (value != windowed_) {
                windowed_ = value;
                // Without a window the value just waits in windowed_.
                if (window_) ApplyWindowMode();
            }
            break;
        case HGE_ZBUFFER:
            if (value != zbuffer_) {
                zbuffer_ = value;
                ApplyGfxStates();
            }
            break;
        case HGE_TEXTUREFILTER:
            if (value != textureFilter_) {
                textureFilter_ = value;
                ApplyGfxStates();
            }
            break;
        case HGE_TEXTURECLAMP:
            if (value != textureClamp_) {
                textureClamp_ = value;
                ApplyGfxStates();
            }
            break;
        case HGE_USESOUND: useSound_ = value; break;
        case HGE_DONTSUSPEND: dontSuspend_ = value; break;
        case HGE_HIDEMOUSE:
            hideMouse_ = value;
            if (window_) ApplyCursor();
            break;
        case HGE_SHOWSPLASH: showSplash_ = value; break;
        case HGE_ADAPTIVEWAIT:
            adaptiveWait_ = value;
            // System_Start adds extraWait_ to the frame interval without looking at adaptiveWait_,
            // so a leftover wait would go on slowing the frames.
            if (!value) extraWait_ = 0;
            break;
        default: break;
    }
}

void HGE_Impl::System_SetState(hgeFuncState state, hgeCallback value) {
    switch (state) {
        case HGE_FRAMEFUNC: frameFunc_ = value; break;
        case HGE_RENDERFUNC: renderFunc_ = value; break;
        case HGE_FOCUSLOSTFUNC: focusLostFunc_ = value; break;
        case HGE_FOCUSGAINFUNC: focusGainFunc_ = value; break;
        case HGE_GFXRESTOREFUNC: gfxRestoreFunc_ = value; break;
        case HGE_EXITFUNC: exitFunc_ = value; break;
        case HGE_FULLSCREENCHANGEFUNC: fullscreenChangeFunc_ = value; break;
        case HGE_CANTOGGLEFUNC: canToggleFunc_ = value; break;
        default: break;
    }
}

void HGE_Impl::System_SetState(hgeIntState state, int value) {
    switch (state) {
        case HGE_SCREENWIDTH:
            // The logical size is frozen while a window exists, and zero or negative sizes are
            // ignored.
            if (!window_ && value > 0) screenWidth_ = value;
            break;
        case HGE_SCREENHEIGHT:
            if (!window_ && value > 0) screenHeight_ = value;
            break;
        case HGE_SCREENBPP:
            if (!window_) screenBpp_ = value;
            break;
        case HGE_SAMPLERATE: sampleRate_ = value; break;
        case HGE_FXVOLUME: fxVolume_ = value; break;
        case HGE_MUSVOLUME: musVolume_ = value; break;
        case HGE_STREAMVOLUME: streamVolume_ = value; break;
        case HGE_FPS:
            hgeFps_ = value;
            // Whole milliseconds, rounded down: 60 gives 16. Zero, negative values and rates above
            // 1000 give 0, which means no fixed interval.
            fixedDelta_ = value > 0 ? 1000 / value : 0;
            break;
        default: break;
    }
}

void HGE_Impl::System_SetState(hgeStringState state, const char* value) {
    switch (state) {
        case HGE_ICON: icon_ = value ? value : ""; break;
        case HGE_TITLE:
            title_ = value ? value : "";
            if (window_) SetWindowTitle();
            break;
        case HGE_INIFILE:
            // With an empty iniFile_ the Ini getters return their defaults and the setters do
            // nothing.
            if (value && *value) iniFile_ = Resource_MakePath(value);
            else iniFile_.clear();
            break;
        case HGE_LOGFILE: {
            std::string path = (value && *value) ? std::string(Resource_MakePath(value)) : std::string();
            if (!path.empty()) {
                // A fresh log each time the file is named.
                std::string error;
                // Writing an empty file both clears the old log and tests that the path is
                // writable. On failure the path is emptied, which turns logging off, and the
                // message goes to stderr because there is no log to take it.
                if (!qf::WriteFileAtomic(path, std::string(), &error)) {
                    std::fprintf(stderr, "Cannot start the log file %s: %s\n", path.c_str(), error.c_str());
                    path.clear();
                }
            }
            // LogText reads logFile_ under this lock. The file work above is already done, so the
            // lock covers only the change of name.
            std::lock_guard<std::mutex> lock(logLock_);
            logFile_ = path;
            break;
        }
        default: break;
    }
}

bool HGE_Impl::System_GetState(hgeBoolState state) {
    switch (state) {
        case HGE_WINDOWED: return windowed_;
        case HGE_ZBUFFER: return zbuffer_;
        case HGE_TEXTUREFILTER: return textureFilter_;
        case HGE_USESOUND: return useSound_;
        case HGE_DONTSUSPEND: return dontSuspend_;
        case HGE_HIDEMOUSE: return hideMouse_;
        case HGE_SHOWSPLASH: return showSplash_;
        case HGE_TEXTURECLAMP: return textureClamp_;
        default: return false;  // HGE_ADAPTIVEWAIT cannot be read back
    }
}

hgeCallback HGE_Impl::System_GetState(hgeFuncState state) {
    switch (state) {
        case HGE_FRAMEFUNC: return frameFunc_;
        case HGE_RENDERFUNC: return renderFunc_;
        case HGE_FOCUSLOSTFUNC: return focusLostFunc_;
        case HGE_FOCUSGAINFUNC: return focusGainFunc_;
        case HGE_GFXRESTOREFUNC: return gfxRestoreFunc_;
        case HGE_EXITFUNC: return exitFunc_;
        default: return nullptr;  // the two toggle callbacks cannot be read back
    }
}

int HGE_Impl::System_GetState(hgeIntState state) {
    switch (state) {
        case HGE_SCREENWIDTH: return screenWidth_;
        case HGE_SCREENHEIGHT: return screenHeight_;
        case HGE_SCREENBPP: return screenBpp_;
        case HGE_SAMPLERATE: return sampleRate_;
        case HGE_FXVOLUME: return fxVolume_;
        case HGE_MUSVOLUME: return musVolume_;
        case HGE_STREAMVOLUME: return streamVolume_;
        case HGE_FPS: return hgeFps_;
        case HGE_POWERSTATUS: {
            // Stays -1 when SDL knows no charge level; a battery at 40 percent returns 40.
            int percent = -1;
            switch (SDL_GetPowerInfo(nullptr, &percent)) {
                case SDL_POWERSTATE_ON_BATTERY: return percent >= 0 ? percent : HGEPWR_UNSUPPORTED;
                case SDL_POWERSTATE_NO_BATTERY:
                case SDL_POWERSTATE_CHARGING:
                case SDL_POWERSTATE_CHARGED: return HGEPWR_AC;
                default: return HGEPWR_UNSUPPORTED;
            }
        }
        default: return 0;
    }
}

const char* HGE_Impl::System_GetState(hgeStringState state) {
    switch (state) {
        // Unset paths read back as null, but an unset title is an empty string. The pointers refer
        // to the members and last until that state is set again.
        case HGE_ICON: return icon_.empty() ? nullptr : icon_.c_str();
        case HGE_TITLE: return title_.c_str();
        case HGE_INIFILE: return iniFile_.empty() ? nullptr : iniFile_.c_str();
        case HGE_LOGFILE: return logFile_.empty() ? nullptr : logFile_.c_str();
        default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------
// Start-up and shut-down

void HGE_Impl::ResetTimer() {
    time_ = 0.0f;
    delta_ = 0.0f;
    fps_ = 0;
    cfps_ = 0;
    // The first frame's interval is counted from here, so the time spent on start-up is left out
    // of it.
    t0_ = t0fps_ = NowMs();
}

// window_ doubles as the initiated flag, so a repeated call succeeds without touching anything.
// The window must come first because the device is created on it, and a device failure takes the
// window down again.
bool HGE_Impl::System_Initiate() {
    if (window_) return true;
    quit_ = false;
    active_ = false;
    scheduledToggle_ = -1.0f;
    switchedByHook_ = false;
    frameNumber_ = 0;

    if (!CreateSdlWindow()) return false;

    std::string error;
    gfx_ = qfgl::GfxDevice::Create(this, window_, &error);
    if (!gfx_) {
        // PostError locks logLock_ itself, so only the other branch takes the lock here. That
        // branch stores the device's text without logging it.
        if (error.empty()) {
            PostError("Can't create the graphics device");
        } else {
            std::lock_guard<std::mutex> lock(logLock_);
            errorMessage_ = error;
        }
        DestroySdlWindow();
        return false;
    }

    InputReset();
    LoadReplay();
    // With a seed hook the sequence restarts here, so numbers drawn before start-up do not shift
    // those drawn after it.
    if (qf::Hooks().hasSeed) Random_Seed(0);
    ApplyCursor();
    ResetTimer();
    reentry_ = 0;
    return true;
}

// States and callbacks keep their values, so System_Initiate can be called again with the same
// setup.
void HGE_Impl::System_Shutdown() {
    if (!window_) return;
    ClearQueue();
    gfx_.reset();  // the GL context goes before its window
    DestroySdlWindow();
    active_ = false;
    reentry_ = 0;
    replay_.clear();
    replayNext_ = 0;
}

// ---------------------------------------------------------------------------------------
// The main loop

bool HGE_Impl::System_Start() {
    if (!window_) {
        PostError("System_Start: System_Initiate wasn't called");
        return false;
    }
    if (!frameFunc_) {
        PostError("System_Start: No frame function defined");
        return false;
    }

    // A callback may call System_Start again to run a nested loop. All levels share the clock, the
    // frame counter and the input queue, and reentry_ holds the depth.
    ++reentry_;
    active_ = true;
    const qf::TestHooks& hooks = qf::Hooks();

    for (;;) {
        // A close that was allowed ends every running loop, not just the innermost.
        if (quit_) break;
        // A negative count means no limit. The limit ends only the outermost loop; a nested one
        // runs until its own frame function or a close ends it.
        if (hooks.frames >= 0 && reentry_ == 1 && frameNumber_ >= hooks.frames) break;

        SDL_Event ev;
        // One event per pass, then back to the top: quit_ is checked between events, and no frame
        // starts until both the SDL queue and the replay for the coming frame are drained.
        if (SDL_PollEvent(&ev)) {
            HandleSdlEvent(ev);
            continue;
        }
        // Replayed input of the coming frame arrives like window messages.
        if (DeliverReplay(frameNumber_ + 1)) continue;

        UpdateMouseOver();

        if (!active_ && !dontSuspend_) {
            // Suspended: no frames run, so the replay moves on to its next frame's lines
            // (a later "focus gained" must still arrive).
            if (ReplayPending()) DeliverReplay(replay_[replayNext_].frame);
            // Gives up the processor while suspended. t0_ does not move meanwhile, so the first
            // frame after waking sees a long dt, which is cut down below.
            SDL_Delay(1);
            continue;
        }

        uint64_t dt;
        // Spins until at least 1 ms has passed, so a measured delta is never zero.
        do {
            dt = NowMs() - t0_;
        } while (dt < 1);

        // At 60 frames per second with an extra wait of 1 ms, a frame is due once 17 ms have
        // passed. With no fixed interval and no extra wait, every pass that gets here runs one.
        if (dt >= (uint64_t)(fixedDelta_ + extraWait_)) {
            delta_ = (float)dt / 1000.0f;
            // After a stall of more than 0.2 s the game advances by one nominal step, 0.016 s at
            // 60 frames per second or 0.01 s when unlimited, instead of jumping ahead.
            if (delta_ > 0.2f) delta_ = fixedDelta_ ? (float)fixedDelta_ / 1000.0f : 0.01f;
            // Comes after the cut so that it replaces both results: game time then advances by the
            // same step each frame, while pacing still follows the real clock.
            if (hooks.hasFixedDt) delta_ = (float)hooks.fixedDt;
            time_ += delta_;

            t0_ = NowMs();
            // fps_ holds the count of the last finished span of just over a second, so it stays
            // steady between updates.
            if (t0_ - t0fps_ <= 1000) {
                ++cfps_;
            } else {
                fps_ = cfps_;
                cfps_ = 0;
                t0fps_ = t0_;
            }

            ++frameNumber_;
            // A true result ends this loop level only and skips rendering. The pointer is tested
            // again because an earlier callback may have cleared it.
            if (frameFunc_ && frameFunc_()) break;
            if (renderFunc_) renderFunc_();
            if (adaptiveWait_) {
                if (!smoother_) smoother_.reset(new qf::FrameTimeSmoother);
                // Measures the two callbacks alone, since t0_ was set just before them. With a
                // fixed interval of 16 ms and an average of 17 ms, 1000 mod 17 is 14, 17 / 0.986
                // is cut to 17, and the extra wait is 1 ms.
                extraWait_ = smoother_->Update((int)(NowMs() - t0_), fixedDelta_);
            }
            // Done only after a frame has run, so input that arrives on passes without a frame is
            // kept for the next one.
            ClearQueue();
        } else if (fixedDelta_ && dt + 3 < (uint64_t)fixedDelta_) {
            // Sleeps only while more than 3 ms remain, because SDL_Delay may overrun. At 16 ms it
            // sleeps up to a dt of 12 and spins through the rest.
            SDL_Delay(1);
        }

        // Measured in game time, which stands still while suspended; a negative value means that
        // nothing is scheduled.
        if (scheduledToggle_ > 0.0f && Timer_GetTime() >= scheduledToggle_) {
            System_ToggleWindowed();
            scheduledToggle_ = -1.0f;
        }
    }

    // Leaving through the frame function skips the clearing inside the loop.
    ClearQueue();
    // Only the outermost level marks the program inactive. System_Shutdown called from a callback
    // has already zeroed the depth, so the count can reach -1 here and is set back to 0.
    if (--reentry_ <= 0) {
        reentry_ = 0;
        active_ = false;
    }
    return true;
}

bool HGE_Impl::System_IsActive() { return active_; }

bool HGE_Impl::System_ToggleWindowed() {
    scheduledToggle_ = -1.0f;
    switchedByHook_ = false;
    // The callback can refuse the switch by returning false; a scheduled toggle has been dropped
    // by then either way.
    if (canToggleFunc_ && !canToggleFunc_()) return false;
    System_SetState(HGE_WINDOWED, !windowed_);
    // Called after the state has changed, so the callback reads the new mode.
    if (fullscreenChangeFunc_) fullscreenChangeFunc_();
    return true;
}

// The callbacks run only on a real change and only while a window exists. active_ is set first, so
// System_IsActive already gives the new answer inside them.
void HGE_Impl::FocusChange(bool active) {
    if (active != active_) {
        active_ = active;
        if (window_) {
            if (active) {
                if (focusGainFunc_) focusGainFunc_();
            } else {
                if (focusLostFunc_) focusLostFunc_();
            }
        }
    }
    // The return to full screen after leaving it for the task switcher.
    if (active) {
        scheduledToggle_ = (switchedByHook_ && windowed_) ? Timer_GetTime() + 1.0f : -1.0f;
    } else {
        if (switchedByHook_ && windowed_ && scheduledToggle_ > 0.0f && window_) SDL_MinimizeWindow(window_);
        scheduledToggle_ = -1.0f;
    }
    if (window_) ApplyCursor();
}

// The exit callback can refuse by returning false. Otherwise the window is hidden at once but
// destroyed only by System_Shutdown, and quit_ stays set until System_Initiate builds a new
// window, so a System_Start before that ends immediately.
void HGE_Impl::RequestClose() {
    if (exitFunc_ && !exitFunc_()) return;
    quit_ = true;
    if (window_) SDL_HideWindow(window_);
}

// ---------------------------------------------------------------------------------------
// Timer and random numbers

float HGE_Impl::Timer_GetTime() { return time_; }
float HGE_Impl::Timer_GetDelta() { return delta_; }
int HGE_Impl::Timer_GetFPS() { return fps_; }

namespace {
uint64_t g_randomState = 0;

// splitmix64: small, fast and good enough for game randomness.
uint64_t NextRandom() {
    // The odd step takes the state through all 2^64 values before it repeats, so no seed, zero
    // included, gets stuck.
    uint64_t z = (g_randomState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void HGE_Impl::Random_Seed(int seed) {
    // Zero asks for a seed to be chosen: the hook's when there is one, for repeatable runs,
    // otherwise the system clock.
    if (seed == 0) {
        const qf::TestHooks& hooks = qf::Hooks();
        g_randomState = hooks.hasSeed ? (uint64_t)hooks.seed
                                      : (uint64_t)std::chrono::system_clock::now().time_since_epoch().count();
    } else {
        // Going through uint32_t avoids sign extension: -1 becomes 4294967295.
        g_randomState = (uint64_t)(uint32_t)seed;
    }
}

int HGE_Impl::Random_Int(int min, int max) {
    if (max <= min) return min;
    // Worked out in 64 bits because the full int range holds 2^32 values. For 1 to 6 the range is
    // 6, the remainder 0 to 5 and the result 1 to 6, both ends included.
    uint64_t range = (uint64_t)((int64_t)max - (int64_t)min) + 1;
    return (int)((int64_t)min + (int64_t)(NextRandom() % range));
}

float HGE_Impl::Random_Float(float min, float max) {
    // 24 random bits give every float step in [0, 1].
    float u = (float)(NextRandom() >> 40) / (float)((1u << 24) - 1);
    return min + u * (max - min);
}
