// A Flash control of our own for the tests: a movie of solid-coloured frames that
// advances one frame per Tick, loops or stops at its end, invalidates its site on every
// change, and records the calls and window messages it received.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Flash/FlashControl.h"

namespace flashtest {

// Stands in for a real Flash control by holding a movie as a list of colours and filling the
// caller's bitmap with the current one. The provider registers itself globally, copies its movie
// into each control it makes and keeps a raw pointer to the latest one. A test drives that control
// by hand, since no timer runs: Tick moves the frame, and Command reaches the event sink. Both
// site and sink arrive through Advise, and until then notifications are dropped.
struct SyntheticMovie {
    std::vector<uint32_t> colours{0xFFFF0000, 0xFF00FF00, 0xFF0000FF};  // one per frame, ARGB
    int loop = 0;
    bool refusePlay = false;  // Play fails (the movie cannot play)
    bool refuseDraw = false;
    bool rowMarks = false;  // each pixel's low byte is its row number
};

struct WindowMessage {
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
    // Lets a test compare a recorded message list with an expected one in a single check.
    bool operator==(const WindowMessage& o) const {
        return message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

class SyntheticFlashControl : public QuorFramework::IFlashControl {
public:
    // The movie is copied, so later changes to the provider's movie do not reach this control. Any
    // nonzero loop value makes it loop.
    explicit SyntheticFlashControl(const SyntheticMovie& movie) : movie_(movie), loop_(movie.loop) {}

    // The movie's own clock: the next frame; at the last one it stops unless it loops.
    void Tick() {
        if (!playing_) return;
        if (frame_ + 1 < int(movie_.colours.size())) ++frame_;
        else if (loop_) frame_ = 0;
        else playing_ = false;
        // The tick that merely stops the movie invalidates too, although the frame stays the same;
        // ticks after that return early and do not.
        Invalidate();
    }
    void Invalidate() {
        if (site_) site_->InvalidateRect();
    }
    void Command(const std::string& command, const std::string& arguments) {
        if (sink_) sink_->OnFSCommand(command, arguments);
    }
    // Only stores the colour: frame must be an existing index, and a test that wants a repaint
    // calls Invalidate itself.
    void SetColour(int frame, uint32_t colour) { movie_.colours[size_t(frame)] = colour; }
    void SetLoopValue(int value) { loop_ = value; }
    void SetRefusePlay(bool refuse) { movie_.refusePlay = refuse; }

    // Neither pointer is owned. A null site is recorded as "Unadvise", and both pointers are
    // replaced together, so a detached control notifies nobody.
    void Advise(QuorFramework::IFlashControlSite* site, QuorFramework::IFlashEventSink* sink) override {
        site_ = site;
        sink_ = sink;
        calls.push_back(site ? "Advise" : "Unadvise");
    }
    void PutWMode(const std::string& mode) override { calls.push_back("WMode " + mode); }
    // The path is recorded but never opened; the colours stay those of the copied movie. Play has
    // to follow before Tick does anything.
    void PutMovie(const std::string& path) override {
        calls.push_back("Movie " + path);
        frame_ = 0;
        playing_ = false;
    }
    // The call is recorded before the refusal, so a test can tell a refused Play from one that was
    // not made.
    bool Play() override {
        calls.push_back("Play");
        if (movie_.refusePlay) return false;
        playing_ = true;
        return true;
    }
    void StopPlay() override {
        calls.push_back("StopPlay");
        playing_ = false;
    }
    bool IsPlaying() override { return playing_; }
    void Back() override { Goto(frame_ - 1, "Back"); }
    void Rewind() override { Goto(0, "Rewind"); }
    void Forward() override { Goto(frame_ + 1, "Forward"); }
    void GotoFrame(int frame) override { Goto(frame, "GotoFrame " + std::to_string(frame)); }
    int CurrentFrame() override { return frame_; }
    int TotalFrames() override { return int(movie_.colours.size()); }
    int GetLoop() override { return loop_; }
    void PutLoop(int loop) override { loop_ = loop; }
    void PutQuality2(const std::string& quality) override { calls.push_back("Quality " + quality); }
    int32_t GetBackgroundColor() override { return background_; }
    void PutBackgroundColor(int32_t colour) override { background_ = colour; }
    std::string TCurrentLabel(const std::string& target) override { return "label of " + target; }
    void TCallFrame(const std::string& target, int frame) override {
        calls.push_back("CallFrame " + target + " " + std::to_string(frame));
    }
    void TCallLabel(const std::string& target, const std::string& label) override {
        calls.push_back("CallLabel " + target + " " + label);
    }
    std::string GetVariable(const std::string& name) override { return "value of " + name; }
    void SetVariable(const std::string& name, const std::string& value) override {
        calls.push_back("SetVariable " + name + " " + value);
    }
    void SetObjectRects(int width, int height) override {
        calls.push_back("Rects " + std::to_string(width) + "x" + std::to_string(height));
    }
    // Counts refused draws as well, and a refusal leaves the bitmap untouched. Rows are packed,
    // width pixels each, with no padding.
    bool Draw(uint32_t* bits, int width, int height) override {
        ++draws;
        if (movie_.refuseDraw) return false;
        // The row number is ORed into the colour: row 5 of the red frame becomes 0xFFFF0005, while
        // the blue frame's low byte is already FF and shows no marks.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bits[y * width + x] = movie_.colours[size_t(frame_)] | (movie_.rowMarks ? uint32_t(y & 0xFF) : 0u);
        return true;
    }
    void OnWindowMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override {
        messages.push_back({message, wParam, lParam});
    }

    // Holds calls in order of arrival. Loop and background changes, queries and draws leave no
    // entry here.
    std::vector<std::string> calls;
    std::vector<WindowMessage> messages;
    int draws = 0;

private:
    // Records the request as made, then clamps it: with three frames GotoFrame(7) lands on 2 and
    // Back from 0 stays at 0. A playing movie goes on playing from the new frame.
    void Goto(int frame, const std::string& call) {
        calls.push_back(call);
        frame_ = std::max(0, std::min(frame, int(movie_.colours.size()) - 1));
        Invalidate();
    }

    SyntheticMovie movie_;
    int loop_;
    int frame_ = 0;
    bool playing_ = false;
    int32_t background_ = 0;
    QuorFramework::IFlashControlSite* site_ = nullptr;
    QuorFramework::IFlashEventSink* sink_ = nullptr;
};

// Installed for the life of the object; makes synthetic controls of its movie.
class SyntheticFlashProvider : public QuorFramework::IFlashControlProvider {
public:
    // There is one global provider, so the destructor puts null back rather than a previous
    // provider.
    SyntheticFlashProvider() { QuorFramework::SetFlashControlProvider(this); }
    ~SyntheticFlashProvider() override { QuorFramework::SetFlashControlProvider(nullptr); }

    // Set movie before a control is made, as it is copied here. last points to the newest control
    // only and is valid just as long as the owner of the returned pointer keeps it.
    std::unique_ptr<QuorFramework::IFlashControl> CreateControl() override {
        auto control = std::make_unique<SyntheticFlashControl>(movie);
        last = control.get();
        ++made;
        return control;
    }
    long GetFlashVersion() override { return 0x000A0002; }  // 10.2 as the control counts

    SyntheticMovie movie;
    SyntheticFlashControl* last = nullptr;  // owned by its player
    int made = 0;
};

}  // namespace flashtest
