// A scripted game screen's events in the running application, moved by replayed input:
// the frame, the mouse entering and leaving its objects (picked only when the mouse
// moves), presses and releases, the pick rule, no click on an object that stopped being
// pickable since the last pick, buttons and list boxes, and the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/EntityManager.h"
#include "engine/Entities/ListboxEntity.h"
#include "scripted_screen_fixture.h"
#include "src/Screens/Level/ScriptedGameScreen.h"

namespace {

using namespace qfscreen;

const char kMakeScreen[] = R"LUA(
SCREEN = CreateScriptedScreen("data/Scripts/closeup.lua", "CloseUp")
function Make(name, picture, x, y, z, degrees, scale)
  return SCREEN:CreateObject(name, CreateAnimationByTextureName(picture), x, y, z, degrees or 0, scale or 1, scale or 1)
end
)LUA";

TEST(ScriptedScreenMouse, TheObjectHearsTheFrameThenTheMouseOverItsObjects) {
    TempDir dir;
    qfscreen::WriteScreenFolder(dir, {Picture{"square.png"}});
    ScriptApp app = ScreenApp(std::string(kMakeScreen) + R"LUA(
Make("A", "square.png", 200, 300, 1)
Make("B", "square.png", 240, 300, 1)
)LUA",
                              11);
    // Onto A at 3, resting at 4, straight onto B at 5, into empty space at 6, onto A at 7;
    // a press at 8, its release at 9, a press and a release in frame 10; 11 moves on B
    // with the button up.
    app.input =
        "3 move 200 300\n5 move 245 300\n6 move 100 500\n7 move 195 295\n8 down 1\n9 up 1\n10 down 1\n"
        "10 up 1\n11 move 250 300\n";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "1 new CloseUp for CloseUp",  // made at once by the class
        "2 OnUpdate 0.25",            // the screen's first update
        "3 OnUpdate 0.25",            //
        "3 OnObjectMouseEnter A",     // after the frame's update
        "4 OnUpdate 0.25",            // no pick while the mouse rests
        "5 OnUpdate 0.25",            //
        "5 OnObjectMouseLeave A",     //
        "5 OnObjectMouseEnter B",     //
        "6 OnUpdate 0.25",            //
        "6 OnObjectMouseLeave B",     // nothing entered
        "7 OnUpdate 0.25",            //
        "7 OnObjectMouseEnter A",     //
        "8 OnUpdate 0.25",            //
        "8 OnObjectMouseDown A",      //
        "9 OnUpdate 0.25",            //
        "9 OnObjectMouseUp A",        //
        "10 OnUpdate 0.25",           //
        "10 OnObjectMouseDown A",     // the release of the same frame is not reported
        "11 OnUpdate 0.25",           //
        "11 OnObjectMouseLeave A",    //
        "11 OnObjectMouseEnter B",    //
        "12 OnBeforeDestroy",         // the engine's shut-down deletes the screen
    };
    EXPECT_EQ(run.lines, want);
}

TEST(ScriptedScreenMouse, AnObjectMovingUnderARestingMouseChangesNothing) {
    TempDir dir;
    qfscreen::WriteScreenFolder(dir, {Picture{"square.png"}});
    ScriptApp app = ScreenApp(std::string(kMakeScreen) + R"LUA(
QUIET = {OnUpdate = true}
A = Make("A", "square.png", 200, 300, 1)
B = Make("B", "square.png", 600, 300, 1)
At(3, function()
  A:SetXY(600, 300)
  B:SetXY(200, 300)
end)
At(4, function() Emit("4 under " .. SCREEN:GetObjectUnderMouse():GetName()) end)
)LUA",
                              7);
    app.input = "3 move 200 300\n5 down 1\n6 up 1\n7 move 201 300\n";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "1 new CloseUp for CloseUp", "3 OnObjectMouseEnter A", "4 under A",
        "5 OnObjectMouseDown A",     "6 OnObjectMouseUp A",    "7 OnObjectMouseLeave A",
        "7 OnObjectMouseEnter B",    "8 OnBeforeDestroy",
    };
    EXPECT_EQ(run.lines, want);
}

// Each row: where the mouse goes and what the screen then says is under it.
struct PickCase {
    int x, y;
    const char* under;
    const char* why;
};

const PickCase kPickCases[] = {
    {210, 100, "z7", "the greater screen z wins"},
    {190, 100, "z5", "only the lower one there"},
    {500, 100, "tie1", "equal z: the one registered first"},
    {200, 200, "under1", "opacity 0 is never picked"},
    {300, 200, "under2", "an ignored name is skipped"},
    {400, 200, "under3", "a hidden object is skipped"},
    {500, 200, "under4", "an invisible object is skipped"},
    {600, 200, "under5", "a transparent pixel is no hit"},
    {585, 200, "holed", "an opaque pixel of the same picture is"},
    {700, 335, "bar", "a picture turned by 90 degrees, as drawn"},
    {735, 300, "-", "where it would be unturned"},
    {875, 300, "scaled", "a picture scaled by 3, as drawn"},
    {100, 600, "-", "nothing there"},
};

TEST(ScriptedScreenMouse, ThePickRule) {
    TempDir dir;
    qfscreen::WriteScreenFolder(dir, {Picture{"square.png"}, Picture{"holed.png", 40, 40, 0xFFFFFFFF, 10, 10, 20, 20},
                                      Picture{"bar.png", 80, 20}, Picture{"small.png", 20, 20}});
    ScriptApp app = ScreenApp(std::string(kMakeScreen) + R"LUA(
QUIET = {OnUpdate = true, OnObjectMouseEnter = true, OnObjectMouseLeave = true}
Make("z5", "square.png", 200, 100, 5)
Make("z7", "square.png", 220, 100, 7)
Make("tie1", "square.png", 500, 100, 3)
Make("tie2", "square.png", 500, 100, 3)
for i = 1, 5 do Make("under" .. i, "square.png", 100 + 100 * i, 200, 1) end
Make("faded", "square.png", 200, 200, 9):SetOpacity(0)
Make("skipped", "square.png", 300, 200, 9)
SCREEN:IgnoreOnTestPoint("skipped")
Make("hidden", "square.png", 400, 200, 9):Hide()
Make("invisible", "square.png", 500, 200, 9):SetVisible(false)
Make("holed", "holed.png", 600, 200, 9)
Make("bar", "bar.png", 700, 300, 1, 90)
Make("scaled", "small.png", 850, 300, 1, 0, 3)
function OnFrame(f)
  if f >= 3 then
    local o = SCREEN:GetObjectUnderMouse()
    Emit(f .. " " .. (o and o:GetName() or "-"))
  end
  frame = f + 1
end
)LUA",
                              2 + int(std::size(kPickCases)));
    std::vector<std::string> want = {"1 new CloseUp for CloseUp"};
    for (size_t i = 0; i < std::size(kPickCases); ++i) {
        const int frame = 3 + int(i);
        app.input += std::to_string(frame) + " move " + std::to_string(kPickCases[i].x) + " " +
                     std::to_string(kPickCases[i].y) + "\n";
        want.push_back(std::to_string(frame) + " " + kPickCases[i].under);
    }
    want.push_back(std::to_string(3 + std::size(kPickCases)) + " OnBeforeDestroy");
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.lines.size(), want.size()) << ::testing::PrintToString(run.lines);
    for (size_t i = 0; i < std::size(kPickCases); ++i) EXPECT_EQ(run.lines[i + 1], want[i + 1]) << kPickCases[i].why;
}

// Each row: what the script does to the object under the mouse after the pick, whether a
// click on it is then reported, whether its leave is when the mouse moves off, and what
// the screen then says is under the mouse (a deleted object is never named again).
struct ChangeCase {
    const char* change;  // Lua, with O the object
    bool clicked;
    bool leave;
    const char* underAfter;  // what GetObjectUnderMouse says after the change
};

const ChangeCase kChanges[] = {
    {"", true, true, "O"},
    {"O:Hide()", false, true, "O"},
    {"O:SetVisible(false)", false, true, "O"},
    {"O:SetOpacity(0)", false, true, "O"},
    {"SCREEN:IgnoreOnTestPoint(O:GetName())", false, true, "O"},
    {"SCREEN:DeleteObject(O:GetName())", false, false, "nil"},
    {"O:Destroy()", false, false, "nil"},
};

TEST(ScriptedScreenMouse, NoClickOnAnObjectThatStoppedBeingPickableSinceThePick) {
    TempDir dir;
    qfscreen::WriteScreenFolder(dir, {Picture{"square.png"}});
    std::string script = std::string(kMakeScreen) + "QUIET = {OnUpdate = true}\n";
    std::string input;
    std::vector<std::string> want = {"1 new CloseUp for CloseUp"};
    // Object i at (100 + 130 i, 300): onto it at b, changed after that frame, pressed at
    // b + 1, released at b + 2, left at b + 3.
    for (size_t i = 0; i < std::size(kChanges); ++i) {
        const ChangeCase& c = kChanges[i];
        const std::string name = "O" + std::to_string(i);
        const int x = 100 + 130 * int(i), b = 3 + 5 * int(i);
        script += "Make(\"" + name + "\", \"square.png\", " + std::to_string(x) + ", 300, 1)\n";
        script += "At(" + std::to_string(b) + ", function() local O = SCREEN:GetObject(\"" + name + "\") " + c.change +
                  " end)\n";
        script += "At(" + std::to_string(b + 1) + ", function() local o = SCREEN:GetObjectUnderMouse() Emit(\"" +
                  std::to_string(b + 1) + " under \" .. (o and o:GetName() or \"nil\")) end)\n";
        input += std::to_string(b) + " move " + std::to_string(x) + " 300\n" + std::to_string(b + 1) + " down 1\n" +
                 std::to_string(b + 2) + " up 1\n" + std::to_string(b + 3) + " move " + std::to_string(x) + " 600\n";
        want.push_back(std::to_string(b) + " OnObjectMouseEnter " + name);
        if (c.clicked) want.push_back(std::to_string(b + 1) + " OnObjectMouseDown " + name);
        want.push_back(std::to_string(b + 1) + " under " + (c.underAfter == std::string("O") ? name : "nil"));
        if (c.clicked) want.push_back(std::to_string(b + 2) + " OnObjectMouseUp " + name);
        if (c.leave) want.push_back(std::to_string(b + 3) + " OnObjectMouseLeave " + name);
    }
    const int frames = 3 + 5 * int(std::size(kChanges));
    want.push_back(std::to_string(frames + 1) + " OnBeforeDestroy");
    ScriptApp app = ScreenApp(script, frames);
    app.input = input;
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, want);
}

// A button and a list box that report to the screen; the plain screen's global functions
// for button enter and leave are there to show that nothing calls them.
const char kControls[] = R"LUA(
QUIET = {OnUpdate = true}
function ScreenButtonMouseEnter(name) Emit(frame .. " global enter " .. name) end
function ScreenButtonMouseLeave(name) Emit(frame .. " global leave " .. name) end
local button = CreateButton("btn", "btn", "btn", "Play", SCREEN)
button:SetXY(800, 100)
)LUA";

TEST(ScriptedScreenControls, ButtonAndListBoxEventsGoToTheObjectOnly) {
    TempDir dir;
    qfscreen::WriteScreenFolder(dir, {});
    qfapp::WritePng(dir / "btn.png", 40, 40, 0xFFA0A0A0);
    ScriptApp app = ScreenApp(std::string(kMakeScreen) + kControls, 10);
    app.resources =
        "Texture btntex\n{\n filename=btn.png\n}\nSprite btn\n{\n texture=btntex\n rect=0,0,40,40\n"
        " hotspot=20,20\n}\n";
    app.afterFrame = [](qfapp::TestApp&, int frame) {
        if (frame != 1) return;
        QuorFramework::EntityManager* manager = qfscript::Manager();
        CScriptedGameScreen* screen = nullptr;
        for (QuorFramework::CEntity* e : manager->GetAddedThisFrame())
            if (!screen) screen = dynamic_cast<CScriptedGameScreen*>(e);
        for (QuorFramework::CEntity* e : manager->GetEntities())
            if (!screen) screen = dynamic_cast<CScriptedGameScreen*>(e);
        ASSERT_NE(screen, nullptr);
        QuorFramework::CListboxEntity* list = new QuorFramework::CListboxEntity("list", screen);
        list->AddItem("Alpha", 1);
        list->SetXY(400, 600);
        list->SetSize(200, 100);
        manager->AddEntity(list);
    };
    app.input = "3 move 800 100\n4 down 1\n5 up 1\n6 move 800 300\n8 move 400 570\n9 down 1\n10 up 1\n";
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "1 new CloseUp for CloseUp",      //
        "3 OnButtonMouseEnter Play",      //
        "4 OnButtonPress Play",           //
        "5 OnButtonDepress Play",         //
        "6 OnButtonMouseLeave Play",      //
        "9 OnListboxClicked list 11111",  // the list box's own item text
        "11 OnBeforeDestroy",
    };
    EXPECT_EQ(run.lines, want);
}

TEST(ScriptedScreenFocus, TheObjectHearsTheFocusComeAndGo) {
    TempDir dir;
    qfscreen::WriteScreenFolder(dir, {});
    ScriptApp app = ScreenApp(std::string(kMakeScreen) + R"LUA(
QUIET = {OnUpdate = true}
At(3, function() SetFocusTo(SCREEN) end)
At(4, function()
  OTHER = CreateScreen()
  SetFocusTo(OTHER)
end)
At(5, function() ReleaseFocus(OTHER) end)
At(6, function() ReleaseFocus(SCREEN) end)
)LUA",
                              6);
    app.afterFrame = [](qfapp::TestApp&, int frame) {
        QuorFramework::EntityManager* manager = qfscript::Manager();
        for (const auto* list : {&manager->GetEntities(), &manager->GetAddedThisFrame()})
            for (QuorFramework::CEntity* e : *list)
                if (CScriptedGameScreen* screen = dynamic_cast<CScriptedGameScreen*>(e))
                    Emit(std::to_string(frame) + " has focus " + (screen->HasFocus() ? "yes" : "no"));
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "1 new CloseUp for CloseUp", "1 has focus no", "2 has focus no", "3 OnGainFocus",
        "3 has focus yes",           "4 OnLostFocus",  "4 has focus no", "5 OnGainFocus",
        "5 has focus yes",           "6 OnLostFocus",  "6 has focus no", "7 OnBeforeDestroy",
    };
    EXPECT_EQ(run.lines, want);
}

}  // namespace
