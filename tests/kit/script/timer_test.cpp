#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Tessel/Core/Timer/Timer.h"
#include "script_fixture.h"

namespace {
using Tessel::IAction;
using Tessel::Timer;

// Frame times that add up without rounding, so "exactly 0" cases are exact.
const float kDt = 0.25f;

// Updates the timer n times and gives, per update, how many times the body ran.
std::vector<int> Advance(Timer& t, int& calls, int n, float dt = kDt) {
    std::vector<int> perUpdate;
    for (int i = 0; i < n; ++i) {
        const int before = calls;
        t.Update(dt);
        perUpdate.push_back(calls - before);
    }
    return perUpdate;
}

TEST(TimerTest, OnceWithoutDelayRunsInTheFirstUpdateAndLeavesInTheSecond) {
    Timer t;
    int calls = 0;
    t.Add([&] { ++calls; });
    t.Update(kDt);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.GetActionCount(), 1u);
    t.Update(kDt);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.GetActionCount(), 0u);
}

TEST(TimerTest, DelayDurationAndRepeatCases) {
    struct Case {
        const char* name;
        float delay;
        bool repeat;
        float interval;
        float duration;
        std::vector<int> calls;
        size_t leftAfter;
    } cases[] = {
        // The delay falls to 0 in the second update; the body runs in the third.
        {"delay", 0.5f, false, 0.0f, -1.0f, {0, 0, 1, 0, 0}, 0},
        // Called while the remaining duration was not below 0: d / dt + 1 calls.
        {"duration", 0.0f, false, 0.0f, 0.5f, {1, 1, 1, 0, 0}, 0},
        {"delay and duration", 0.25f, false, 0.0f, 0.25f, {0, 1, 1, 0, 0}, 0},
        // One run, then the interval runs down to 0 and a new one-frame run starts.
        {"repeat", 0.0f, true, 1.0f, -1.0f, {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, 1},
        {"endless", 0.0f, false, 0.0f, IAction::kEndless, std::vector<int>(40, 1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timer t;
        int calls = 0;
        t.Add([&] { ++calls; }, c.delay, "test: ", c.repeat, c.interval, c.duration);
        EXPECT_EQ(Advance(t, calls, static_cast<int>(c.calls.size())), c.calls);
        EXPECT_EQ(t.GetActionCount(), c.leftAfter);
    }
}

TEST(TimerTest, RepeatWithAnIntervalThatIsNoMultipleOfTheFrameTime) {
    Timer t;
    int calls = 0;
    t.Add([&] { ++calls; }, 0.0f, "", true, 1.0f, -1.0f);
    // 1.0 s at 0.3 s: run, four frames of interval, the restart frame, run again.
    const std::vector<int> perUpdate = Advance(t, calls, 13, 0.3f);
    EXPECT_EQ(perUpdate, (std::vector<int>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(t.GetActionCount(), 1u);  // never finishes by itself
}

TEST(TimerTest, ZeroIntervalKeepsRepeating) {
    Timer t;
    int calls = 0;
    t.Add([&] { ++calls; }, 0.0f, "", true, 0.0f, -1.0f);
    EXPECT_EQ(Advance(t, calls, 6), (std::vector<int>{1, 0, 1, 0, 1, 0}));
}

TEST(TimerTest, TimeDependentActionGetsTheFrameTime) {
    Timer t;
    std::vector<float> seen;
    t.Add([&](float dt) { seen.push_back(dt); }, 0.5f, 0.0f);
    for (int i = 0; i < 5; ++i) t.Update(kDt);
    EXPECT_EQ(seen, (std::vector<float>{kDt, kDt, kDt}));
    EXPECT_EQ(t.GetActionCount(), 0u);
}

TEST(TimerTest, FinishEndsEarlyAndTwiceIsHarmless) {
    Timer t;
    int calls = 0;
    boost::shared_ptr<IAction> a = t.Add([&] { ++calls; }, 0.0f, "", false, 0.0f, IAction::kEndless);
    t.Update(kDt);
    a->Finish();
    a->Finish();
    EXPECT_TRUE(a->IsFinished());
    EXPECT_EQ(t.GetActionCount(), 0u);
    t.Update(kDt);
    EXPECT_EQ(calls, 1);
}

TEST(TimerTest, ClearFromInsideABodyStillAdvancesTheRestOfThePassOnce) {
    Timer t;
    std::vector<std::string> log;
    t.Add([&] { log.push_back("first"); }, 0.0f, "", false, 0.0f, IAction::kEndless);
    t.Add([&] {
        log.push_back("clearer");
        t.Clear();
    });
    t.Add([&] { log.push_back("after"); }, 0.0f, "", false, 0.0f, IAction::kEndless);
    t.Update(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "clearer", "after"}));
    EXPECT_EQ(t.GetActionCount(), 0u);
    t.Update(kDt);
    EXPECT_EQ(log.size(), 3u);
}

TEST(TimerTest, ActionAddedByABodyRunsOneUpdateLater) {
    Timer t;
    std::vector<std::string> log;
    t.Add([&] {
        log.push_back("outer");
        t.Add([&] { log.push_back("inner"); });
    });
    t.Update(kDt);
    EXPECT_EQ(log, std::vector<std::string>{"outer"});
    t.Update(kDt);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST(TimerTest, PausedOwnerLeavesEveryCountAsItWas) {
    Timer t;
    int calls = 0;
    boost::shared_ptr<IAction> a = t.Add([&] { ++calls; }, 0.5f, "", true, 1.0f, 0.25f);
    t.Update(kDt);
    t.SetPaused(true);
    EXPECT_TRUE(t.IsPaused());
    // The owner's frame: the timer is advanced only when not paused.
    for (int i = 0; i < 10; ++i)
        if (!t.IsPaused()) t.Update(kDt);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(a->GetDelay(), 0.25f);
    EXPECT_EQ(a->GetDuration(), 0.25f);
    EXPECT_EQ(a->GetIntervalLeft(), 1.0f);
    t.SetPaused(false);
    Advance(t, calls, 3);
    EXPECT_EQ(calls, 2);
}

TEST(TimerTest, ClearAndDestructionCallNoBody) {
    int calls = 0;
    boost::shared_ptr<IAction> kept;
    {
        Timer t;
        t.Clear();  // empty: nothing
        kept = t.Add([&] { ++calls; });
        t.Add([&] { ++calls; }, 1.0f);
        t.Clear();
        EXPECT_EQ(t.GetActionCount(), 0u);
        kept = t.Add([&] { ++calls; });
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(kept->IsFinished());
    kept->Finish();  // the timer is gone: nothing to call
}

TEST(TimerTest, LabelNamesTheTimerAndTheCaller) {
    Timer t;
    const std::string here = TESSEL_ACTION_HERE;
    boost::shared_ptr<IAction> a = t.Add([] {}, 0.0f, here);
    const std::string label = a->GetLabel();
    EXPECT_EQ(label.rfind(".\\Tessel\\Core\\Timer\\Timer(", 0), 0u) << label;
    EXPECT_NE(label.find("Tessel::Timer::Add("), std::string::npos) << label;
    EXPECT_EQ(label.substr(label.size() - here.size()), here);
    EXPECT_NE(here.find("timer_test.cpp("), std::string::npos);
    EXPECT_EQ(here.substr(here.size() - 2), ": ");
}

TEST_F(ScriptTest, ScriptsClearATimerTheyAreGiven) {
    Timer t;
    int calls = 0;
    t.Add([&] { ++calls; }, 1.0f);
    Host().SetGlobal("screenTimer", &t);
    Host().DoString("screenTimer:Clear()");
    EXPECT_TRUE(console_.empty()) << console_[0];
    EXPECT_EQ(t.GetActionCount(), 0u);
    // No constructor: scripts cannot make timers.
    Host().DoString("local t = Timer()");
    EXPECT_EQ(console_.size(), 1u);
}

// The owner of a timer can be deleted by one of the timer's bodies (a screen
// closed by its own delayed call): the pass stops there, no later body runs and
// nothing touches the freed timer.
TEST(TimerTest, BodyThatDeletesItsTimerEndsThePass) {
    std::unique_ptr<Timer> owner(new Timer);
    std::vector<std::string> log;
    boost::shared_ptr<IAction> kept =
        owner->Add([&] { log.push_back("before"); }, 0.0f, "", false, 0.0f, IAction::kEndless);
    owner->Add([&] {
        log.push_back("delete");
        owner.reset();
    });
    owner->Add([&] { log.push_back("after"); }, 0.0f, "", false, 0.0f, IAction::kEndless);
    owner->Update(0.25f);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"before", "delete"}));
    EXPECT_TRUE(kept->IsFinished());
}

// The same from a pass nested in another (a body that updates its own timer).
TEST(TimerTest, DeletionInsideANestedPassEndsBothPasses) {
    std::unique_ptr<Timer> owner(new Timer);
    std::vector<std::string> log;
    bool nested = false;
    owner->Add(
        [&] {
            log.push_back("outer");
            if (!nested) {
                nested = true;
                owner->Update(0.25f);
            }
        },
        0.0f, "", false, 0.0f, IAction::kEndless);
    owner->Add([&] {
        log.push_back("delete");
        owner.reset();
    });
    owner->Add([&] { log.push_back("after"); }, 0.0f, "", false, 0.0f, IAction::kEndless);
    owner->Update(0.25f);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "outer", "delete"}));
}
}  // namespace
