// "CFlashEntity" and "CreateFlashEntity" as scripts use them: neutral without a
// control, and a script listener hearing a synthetic control's end and commands.
#include "Tessel/Core/ScriptManager.h"
#include "engine/Flash/FlashEntity.h"
#include "engine/Flash/FlashPlayer.h"
#include "engine_fixture.h"
#include "lua_text.h"
#include "synthetic_flash_control_fixture.h"

namespace flashtest {
namespace {

// Runs Lua chunks in the engine's script state and compares what they leave in Lua globals, read
// back as text by Global, with the expected values. SetUp starts the engine first, then collects
// every line the script console gets in console_, so an empty console_ means the console reported
// nothing. The first test runs with no control provider installed. The second installs a synthetic
// one and plays the movie's part itself with Command and Tick.
class FlashLuaTest : public qfsupport::HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        Start();
        Tessel::CScriptManager::SetConsoleSink([this](const std::string& line) { console_.push_back(line); });
        // Ties the script manager's reset to the moment the entity manager is gone, so entities
        // are destroyed while the Lua state still exists.
        engine_->m_afterEntityManagerDestroyed = [] { Tessel::CScriptManager::Reset(); };
    }
    // The sink captures this, so it has to be cleared before the fixture dies. It goes after the
    // base teardown, so lines printed during engine shutdown still land in console_.
    void TearDown() override {
        HeadlessEngineTest::TearDown();
        Tessel::CScriptManager::SetConsoleSink(nullptr);
    }
    void Run(const std::string& chunk) { Tessel::CScriptManager::Instance().DoString(chunk); }
    static std::string Global(const std::string& expr) { return qfsupport::LuaText(expr); }
    std::vector<std::string> console_;
};

TEST_F(FlashLuaTest, WithoutAControlEveryMethodIsNeutral) {
    Run("f = CFlashEntity()\n"
        "started = f:Start('movie.swf', 10, 20, 64, 32, nil)\n"
        "f:SetQuality(1) f:Pause() f:Unpause() f:Back() f:Rewind() f:Forward() f:GotoFrame(2) f:SetLoopPlay(true)\n"
        "playing, frame, total, loop = f:IsPlaying(), f:GetCurrentFrame(), f:GetTotalFrames(), f:GetLoopPlay()\n"
        "g = CreateFlashEntity('movie.swf', 100, 100, 64, 32)\n"
        "made = g ~= nil\n");
    // The streamed message is evaluated only when the check fails, that is when console_ holds a
    // line, so front() is not called on an empty vector.
    EXPECT_TRUE(console_.empty()) << console_.front();
    EXPECT_EQ(Global("started"), "false");
    EXPECT_EQ(Global("playing"), "false");
    EXPECT_EQ(Global("frame"), "-1");
    EXPECT_EQ(Global("total"), "-1");
    EXPECT_EQ(Global("loop"), "false");
    EXPECT_EQ(Global("made"), "true");
    // Start returned false, yet the entity kept the position it was given.
    EXPECT_EQ(Global("f:GetX()"), "10");
    // One warning comes from f:Start and one from CreateFlashEntity; the neutral calls in between
    // add none.
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"FlashPlayer not created.", "FlashPlayer not created."}));
    // The script's entity goes with the Lua state, the factory's with the entity manager.
    Run("f = nil collectgarbage()");
    EXPECT_TRUE(console_.empty());
}

TEST_F(FlashLuaTest, AScriptListenerHearsTheEndAndCommands) {
    SyntheticFlashProvider provider;
    Run("heard = {}\n"
        "listener = {}\n"
        "function listener:OnMovieEnd() table.insert(heard, 'end') end\n"
        "function listener:OnFSCommand(c, a) table.insert(heard, c .. '=' .. a) end\n"
        "f = CFlashEntity()\n"
        "started = f:Start('movie.swf', 10, 20, 64, 32, listener)\n"
        "total = f:GetTotalFrames()\n");
    EXPECT_EQ(Global("started"), "true");
    EXPECT_EQ(Global("total"), "3");
    ASSERT_NE(provider.last, nullptr);
    provider.last->Command("score", "10");
    // The default movie has three frames and no loop: two ticks go from frame 0 to 2 and the third
    // stops it.
    for (int i = 0; i < 3; ++i) provider.last->Tick();
    auto* entity = luabind::object_cast<QuorFramework::CFlashEntity*>(
        luabind::globals(Tessel::CScriptManager::GetLuaState())["f"]);
    ASSERT_NE(entity, nullptr);
    entity->Update(0.01f);  // not managed: its owner updates it
    EXPECT_EQ(Global("table.concat(heard, ',')"), "score=10,end");
    EXPECT_TRUE(console_.empty()) << console_.front();
}

}  // namespace
}  // namespace flashtest
