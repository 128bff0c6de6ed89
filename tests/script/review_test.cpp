// Review cases: a timer that goes away inside its own update.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "Tessel/Core/Timer/Timer.h"

namespace {
using Tessel::IAction;
using Tessel::Timer;

// The owner of a timer can be deleted by one of the timer's bodies (a screen
// closed by its own delayed call): the pass stops there, no later body runs and
// nothing touches the freed timer.
TEST(TimerReviewTest, BodyThatDeletesItsTimerEndsThePass) {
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
TEST(TimerReviewTest, DeletionInsideANestedPassEndsBothPasses) {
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
