// The play field's objects and clicks in a running test level: "CreateObject" with its
// duplicate-name Error row, clicks with and without a tool, objects found twice or
// destroyed by a script, and the choice of the hinted object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level_fixture.h"
#include "src/Screens/Level/Hint.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/PlayField/GameObject.h"
#include "src/Screens/Level/PlayField/PlayField.h"

namespace {

using namespace qflevel;

CPlayField* Field() {
    QuorFramework::CEntity* level = qfscript::Manager()->FindEntity("TestLevel");
    CLevelScreen* screen = dynamic_cast<CLevelScreen*>(level);
    return screen ? screen->GetPlayField() : nullptr;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

using PlayFieldObjects = SquareLevel;

TEST_F(PlayFieldObjects, ADuplicateNameGivesTheExistingObjectUnchangedAndOneErrorRow) {
    const char script[] = R"LUA(
function BuildLevel(level)
  local first = play_field:CreateObject("coin", CreateAnimationByTextureName("square.png"), 100, 120, 3, 90, 2, 1)
  local again = play_field:CreateObject("coin", CreateAnimationByTextureName("square.png"), 5, 6, 7, 0, 1, 1)
  Emit(string.format("%s at %g %g z %g angle %.4f scale %g %g", again:GetName(), again:GetX(), again:GetY(),
                     again:GetZ(), again:GetAngle(), again:GetScaleX(), again:GetScaleY()))
  Emit("has coin " .. tostring(play_field:HasObject("coin")) .. ", other " .. tostring(play_field:HasObject("other")))
  local limits = {string.format("%g", first:GetMaxOpacity())}
  for _, v in ipairs({1.5, -0.5, 0.25}) do
    again:SetMaxOpacity(v)
    limits[#limits + 1] = string.format("%g", again:GetMaxOpacity())
  end
  Emit("max opacity " .. table.concat(limits, " "))
  Emit("other " .. tostring(play_field:GetObject("other")))
  play_field:DeleteObject("other")
  play_field:DeleteObject("coin")
  Emit("after delete " .. tostring(play_field:HasObject("coin")))
end
StartTestLevel()
)LUA";
    ScriptRun run = RunScript(dir, LevelApp(script, 3));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "coin at 100 120 z 3 angle 1.5708 scale 2 1",  // degrees made radians
        "has coin true, other false",
        "max opacity 1 1 0 0.25",  // 1 at first, kept in [0, 1]
        "other nil",
        "after delete false",
    };
    EXPECT_EQ(run.lines, want);
    EXPECT_EQ(Count(run.html,
                    "Trying to create object with dublicating name, \t\t\t\t\t\t reference to existing object "
                    "returned instead - coin"),
              1);
}

// "coin" at (300, 300); the right button and the left one, then with a tool in hand.
TEST_F(PlayFieldObjects, ClicksWithAndWithoutATool) {
    const char script[] = R"LUA(
LOGGED = {OnObjectMouseDown = true, OnObjectMouseUp = true, OnToolApply = true, OnSetTool = true}
function BuildLevel(level)
  play_field:CreateObject("coin", CreateAnimationByTextureName("square.png"), 300, 300, 1, 0, 1, 1)
  local saw = play_field:CreateObject("saw", CreateAnimationByTextureName("square.png"), 600, 300, 1, 0, 1, 1)
  play_field:OnToolFound("saw", saw, nil)
end
StartTestLevel()
At(7, function() play_field:SetTool("saw") end)
At(10, function() play_field:SetTool("") ; Emit(frame .. " tool '" .. play_field:GetTool() .. "'") end)
)LUA";
    ScriptApp app = LevelApp(script, 12);
    app.input =
        "3 move 300 300\n4 down 2\n5 up 2\n6 down 1\n6 up 1\n"  // right, then left in one frame
        "8 down 1\n9 move 100 100\n9 up 1\n"                    // with the tool; released over nothing
        "11 move 300 300\n11 down 1\n12 up 1\n";                // tool put back
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "4 OnObjectMouseDown coin 2",
        "5 OnObjectMouseUp coin 2",
        "6 OnObjectMouseDown coin 1",
        "6 OnObjectMouseUp coin 1",
        "7 OnSetTool saw",
        "8 OnToolApply saw coin",
        "9 OnObjectMouseUp nil 1",
        "10 tool ''",
        "11 OnObjectMouseDown coin 1",
        "12 OnObjectMouseUp coin 1",
    };
    EXPECT_EQ(run.lines, want);
}

// Putting the tool back after the inventory let it go, and selecting a name that is no
// tool: both leave the inventory as it is.
TEST_F(PlayFieldObjects, SetToolWithAToolThatIsGone) {
    const char script[] = R"LUA(
LOGGED = {OnSetTool = true}
function BuildLevel(level)
  local saw = play_field:CreateObject("saw", CreateAnimationByTextureName("square.png"), 600, 300, 1, 0, 1, 1)
  play_field:OnToolFound("saw", saw, nil)
end
StartTestLevel()
At(3, function()
  local saw = INVENTORY:GetObject("saw")
  play_field:SetTool("saw")
  INVENTORY:RemoveTool("saw")
  play_field:SetTool("")
  play_field:SetTool("hammer")
  Emit(frame .. " tool '" .. play_field:GetTool() .. "' saw layer " .. saw:GetLayer() .. " tools " ..
       INVENTORY:GetNTools() .. " hammer " .. tostring(INVENTORY:IsTool("hammer")))
end)
)LUA";
    ScriptRun run = RunScript(dir, LevelApp(script, 3));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"3 OnSetTool saw", "3 tool '' saw layer 1 tools 0 hammer false"}));
    EXPECT_NE(run.html.find("CPlayField::SetTool: there is no tool \"hammer\"."), std::string::npos);
}

TEST_F(PlayFieldObjects, AFoundObjectIsFoundOnceAndNoOtherScreensObjectIsFound) {
    const char script[] = R"LUA(
LOGGED = {OnObjectFound = true, OnObjectMouseLeave = true, OnLastItemFound = true}
function BuildLevel(level)
  local task = CTask("key")
  task:AddObject("key1")
  task:AddObject("key2")
  LEVEL:AddTask(task)
  play_field:CreateObject("key1", CreateAnimationByTextureName("square.png"), 300, 300, 1, 0, 1, 1)
  play_field:CreateObject("key2", CreateAnimationByTextureName("square.png"), 400, 300, 1, 0, 1, 1)
end
StartTestLevel()
At(3, function()
  local key1 = play_field:GetObject("key1")
  play_field:OnObjectFound(key1)
  play_field:OnObjectFound(key1)  -- no longer in the field
  play_field:OnObjectFound(PANEL:GetObject("cornice"))  -- never in it
  Emit(frame .. " key1 in field " .. tostring(play_field:HasObject("key1")) .. ", remaining " ..
       LEVEL:GetTask("key2"):GetNumberOfObjects())
end)
)LUA";
    ScriptApp app = LevelApp(script, 4);
    app.afterFrame = [](qfapp::TestApp&, int frame) {
        if (frame != 3) return;
        CLevelScreen* level = Field()->GetLevelScreen();
        Emit("3 in flight " + std::to_string(level->GetInFlightCount()) + " " +
             std::to_string(level->GetObjectsInFlight().size()));
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "3 OnObjectMouseLeave key1",
        "3 OnObjectFound key1",
        "3 key1 in field false, remaining 1",
        "3 in flight 1 1",
    };
    EXPECT_EQ(run.lines, want);
}

// An object of the field that no task lists, declared found: no flight (a Warning row),
// and it stays in the field, so it goes with the level instead of being left behind with
// no parent.
TEST_F(PlayFieldObjects, AnObjectNoTaskListsStaysInTheFieldWhenDeclaredFound) {
    const char script[] = R"LUA(
LOGGED = {OnObjectFound = true, OnObjectMouseLeave = true, OnDestroy = true}
function BuildLevel(level)
  play_field:CreateObject("rock", CreateAnimationByTextureName("square.png"), 300, 300, 1, 0, 1, 1)
end
StartTestLevel()
At(3, function()
  play_field:OnObjectFound(play_field:GetObject("rock"))
  Emit(frame .. " rock in field " .. tostring(play_field:HasObject("rock")))
end)
At(4, function() LEVEL:DestroySelf() end)
At(6, function() Emit(frame .. " rock " .. tostring(Exists("rock"))) end)
)LUA";
    ScriptRun run = RunScript(dir, LevelApp(script, 6));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "3 OnObjectMouseLeave rock",  //
        "3 OnObjectFound rock",       //
        "3 rock in field true",       //
        "5 OnDestroy",                //
        "6 rock false",               // gone with the level
    };
    EXPECT_EQ(run.lines, want);
    EXPECT_NE(run.html.find("CLevelScreen::OnObjectFound: no task lists \"rock\"."), std::string::npos);
}

// A script destroys the object under the mouse, which is also the hinted one: the field
// forgets it when it is deleted, and nothing reaches the script for it any more.
TEST_F(PlayFieldObjects, AnObjectDestroyedByAScriptLeavesTheField) {
    const char script[] = R"LUA(
LOGGED = {OnObjectMouseEnter = true, OnObjectMouseLeave = true, OnObjectMouseDown = true, OnObjectMouseUp = true}
function BuildLevel(level)
  local task = CTask("key")
  task:AddObject("key1")
  LEVEL:AddTask(task)
  play_field:CreateObject("key1", CreateAnimationByTextureName("square.png"), 300, 300, 1, 0, 1, 1)
end
StartTestLevel()
At(4, function() play_field:GetObject("key1"):Destroy() end)
At(6, function()
  Emit(frame .. " has " .. tostring(play_field:HasObject("key1")) .. ", at its place " ..
       tostring(play_field:FindObjectByPos(Vector(300, 300))))
end)
)LUA";
    ScriptApp app = LevelApp(script, 7);
    app.input = "3 move 300 300\n7 down 1\n7 up 1\n";
    app.afterFrame = [](qfapp::TestApp&, int frame) {
        CPlayField* field = Field();
        if (frame == 3) field->ShowHint();
        if (frame == 3 || frame == 6)
            Emit(std::to_string(frame) + " hinted " +
                 (field->GetLastHintedObject() ? field->GetLastHintedObject()->GetName() : "none") + " under " +
                 (field->GetObjectUnderMouse() ? field->GetObjectUnderMouse()->GetName() : "none"));
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "3 OnObjectMouseEnter key1",     "3 OnObjectMouseEnter key1", "3 hinted key1 under key1",
        "4 OnObjectMouseEnter key1",  // destroyed after the frame's pass
        "6 has false, at its place nil", "6 hinted none under none",
        "7 OnObjectMouseUp nil 1",  // the press over nothing says nothing
    };
    EXPECT_EQ(run.lines, want);
}

// The hint lands on a visible task object, never twice in a row while another is there;
// "GetAdditionalHintObjects" drops names, and gives the candidates when none is left.
TEST_F(PlayFieldObjects, TheHintedObject) {
    qfapp::WritePng(dir / "spark.png", 4, 4, 0xFFFFFFFF);
    struct Case {
        const char* extra;  // the Lua list "GetAdditionalHintObjects" returns
        bool hideAB;        // no visible task object
        const char* want;   // the hinted object of five hints in a row
    };
    const Case cases[] = {
        {"{}", false, "a b a b a|b a b a b"},             // two candidates alternate (the first is random)
        {"{'b'}", false, "a a a a a"},                    // "b" dropped: one candidate, every time
        {"{'rock'}", true, "rock rock rock rock rock"},   // none left: the named ones
        {"{'ghost'}", true, "none none none none none"},  // a name that is no object gives none
    };
    for (const Case& c : cases) {
        const std::string script =
            std::string("HINT_EXTRA = ") + c.extra + "\nHIDE_AB = " + (c.hideAB ? "true" : "false") + R"LUA(
function BuildLevel(level)
  local task = CTask("key")
  task:AddObject("a")
  task:AddObject("b")
  task:AddObject("hidden")
  LEVEL:AddTask(task)
  play_field:CreateObject("a", CreateAnimationByTextureName("square.png"), 100, 100, 1, 0, 1, 1)
  play_field:CreateObject("b", CreateAnimationByTextureName("square.png"), 200, 100, 1, 0, 1, 1)
  play_field:CreateObject("hidden", CreateAnimationByTextureName("square.png"), 300, 100, 1, 0, 1, 1):Hide()
  play_field:CreateObject("rock", CreateAnimationByTextureName("square.png"), 400, 100, 1, 0, 1, 1)
  if HIDE_AB then
    play_field:GetObject("a"):Hide()
    play_field:GetObject("b"):SetVisible(false)
  end
end
StartTestLevel()
)LUA";
        ScriptApp app = LevelApp(script, 3);
        app.resources =
            "Texture spark\n{\n filename=spark.png\n}\n"
            "Sprite HintNewParticle\n{\n texture=spark\n rect=0,0,4,4\n hotspot=2,2\n}\n";
        app.afterFrame = [](qfapp::TestApp&, int frame) {
            if (frame != 3) return;
            std::string hinted;
            for (int i = 0; i < 5; ++i) {
                CPlayField* field = Field();
                field->ShowHint();
                hinted += (i ? " " : "") + (field->GetLastHintedObject() ? field->GetLastHintedObject()->GetName()
                                                                         : std::string("none"));
            }
            Emit(hinted);
        };
        ScriptRun run = RunScript(dir, app);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.lines.size(), 1u) << ::testing::PrintToString(run.lines);
        const std::string want = c.want;
        const size_t bar = want.find('|');
        if (bar == std::string::npos) EXPECT_EQ(run.lines[0], want) << c.extra;
        else EXPECT_TRUE(run.lines[0] == want.substr(0, bar) || run.lines[0] == want.substr(bar + 1)) << run.lines[0];
    }
}

}  // namespace
