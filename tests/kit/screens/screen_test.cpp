// Screens as scripts drive them: fades (read from the picture), hiding and showing,
// destruction and the finish report, the controller's focus and its fall-back, the
// button events, the game screen's objects, and screens handed back to scripts while
// they are deleted.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/AppKit/Screens/GameScreen.h"
#include "Tessel/AppKit/Screens/ScreenController.h"
#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/Application.h"
#include "log_rows.h"
#include "picture.h"
#include "script_app.h"

using namespace qfscript;
using Tessel::CScreenEntity;
using Tessel::CScreenEx;

namespace {

const char kPrelude[] = R"LUA(
function Screen(name)
  local s = CreateScreen() s:SetName(name)
  return s
end
)LUA";

Tessel::CScreenController*& Controller() {
    static Tessel::CScreenController* controller = nullptr;
    return controller;
}

// The fade and focus state of a screen, as one line.
std::string ScreenState(CScreenEntity* s) {
    char text[160];
    std::snprintf(text, sizeof text, "op=%g in=%d out=%d hidden=%d paused=%d focus=%d", s->GetOpacity(),
                  s->IsFadingIn(), s->IsFadingOut(), s->IsHidden(), s->IsPaused(), s->HasFocus());
    return text;
}

// The names of the controller's screens, in order.
std::string ControllerScreens() {
    std::string names;
    for (CScreenEx* s : Controller()->GetScreens()) names += (names.empty() ? "" : " ") + s->GetName();
    return names;
}

// Makes game objects as the game's factory would, reporting the values it was given.
class TestFactory : public Tessel::CFactoryBase {
public:
    Tessel::CGameObjectBase* CreateObject(const std::string& name, Tessel::CAnimation* animation, float x, float y,
                                          float z, float angle, float scaleX, float scaleY) override {
        char text[200];
        std::snprintf(text, sizeof text, "factory %s %g %g %g %.9g %g %g", name.c_str(), x, y, z, angle, scaleX,
                      scaleY);
        Emit(text);
        return new Tessel::CGameObjectBase(name, animation, x, y, z, angle, scaleX, scaleY);
    }
};

void SetUpScreens(TestApp& app) {
    using namespace luabind;
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    module(L)[def("ScreenState", &ScreenState), def("ControllerScreens", &ControllerScreens)];
    // The game-object class's own registration may not be linked in yet.
    if (type(globals(L)["CGameObjectBase"]) == LUA_TNIL)
        module(L)[class_<Tessel::CGameObjectBase, Tessel::CAutoRegisterEntity>("CGameObjectBase")];
    Controller() = new Tessel::CScreenController();
    Tessel::CScriptManager::Instance().SetGlobal("Controller", Controller());
    (void)app;
}

// As the game shuts down: the controller lets go of its screens and goes first.
void ReleaseController(TestApp&) {
    Controller()->ReleaseScreens();
    delete Controller();
    Controller() = nullptr;
}

ScriptApp ScreenApp(const std::string& script, int frames) {
    ScriptApp app;
    app.script = std::string(kPrelude) + script;
    app.frames = frames;
    app.setup = &SetUpScreens;
    app.beforeShutdown = &ReleaseController;
    return app;
}

// The brightness of a white picture drawn at the given opacity over black.
uint32_t Grey(int level) { return 0xFF000000u | uint32_t(level) * 0x010101u; }

class ScreenRun : public ::testing::Test {
protected:
    void SetUp() override { qfapp::WritePng(dir / "white.png", 16, 16, 0xFFFFFFFF); }
    TempDir dir;
};

// At dt 0.25 a fade takes four updates; it starts from the screen's own opacity, also
// for a screen inside a half-transparent parent. Hiding fades out to hidden and paused
// with the children stopped; showing brings it all back.
TEST_F(ScreenRun, FadeTableHideAndShow) {
    const std::string script = R"LUA(
local s = Screen("S") s:SetOpacity(0)
local pic = s:CreateAnimation("white.png") pic:SetXY(100, 100)
s:ScreenShow()
local parent = Screen("Parent") parent:SetOpacity(0.5)
local inner = Screen("Inner") inner:AttachTo(parent) inner:SetOpacity(0)
inner:CreateAnimation("white.png"):SetXY(300, 100)
inner:ScreenShow()
function OnFrame(f)
  Emit(f .. " S " .. ScreenState(s) .. " pic paused=" .. tostring(pic:IsPaused()) ..
       " | Inner op=" .. inner:GetOpacity())
  if f == 6 then s:ScreenHide() end
  if f == 11 then s:ScreenShow() end
end
)LUA";
    ScriptApp app = ScreenApp(script, 15);
    app.shots = {2, 3, 4, 5, 9, 10, 12, 15};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             // made in the script: joins after the first pass
                             "1 S op=0 in=1 out=0 hidden=0 paused=0 focus=0 pic paused=false | Inner op=0",
                             "2 S op=0.25 in=1 out=0 hidden=0 paused=0 focus=0 pic paused=false | Inner op=0.25",
                             "3 S op=0.5 in=1 out=0 hidden=0 paused=0 focus=0 pic paused=false | Inner op=0.5",
                             "4 S op=0.75 in=1 out=0 hidden=0 paused=0 focus=0 pic paused=false | Inner op=0.75",
                             // the fourth update ends the fade
                             "5 S op=1 in=0 out=0 hidden=0 paused=0 focus=0 pic paused=false | Inner op=1",
                             "6 S op=1 in=0 out=0 hidden=0 paused=0 focus=0 pic paused=false | Inner op=1",
                             "7 S op=0.75 in=0 out=1 hidden=0 paused=0 focus=0 pic paused=true | Inner op=1",
                             "8 S op=0.5 in=0 out=1 hidden=0 paused=0 focus=0 pic paused=true | Inner op=1",
                             "9 S op=0.25 in=0 out=1 hidden=0 paused=0 focus=0 pic paused=true | Inner op=1",
                             "10 S op=0 in=0 out=0 hidden=1 paused=1 focus=0 pic paused=true | Inner op=1",
                             "11 S op=0 in=0 out=0 hidden=1 paused=1 focus=0 pic paused=true | Inner op=1",
                             "12 S op=0.25 in=1 out=0 hidden=0 paused=0 focus=0 pic paused=false | Inner op=1",
                             "13 S op=0.5 in=1 out=0 hidden=0 paused=0 focus=0 pic paused=false | Inner op=1",
                             "14 S op=0.75 in=1 out=0 hidden=0 paused=0 focus=0 pic paused=false | Inner op=1",
                             "15 S op=1 in=0 out=0 hidden=0 paused=0 focus=0 pic paused=false | Inner op=1"}));
    // The pictures: the screen's picture at its opacity, the inner one at half of its own.
    struct Shot {
        int frame, s, inner;
    } shots[] = {{2, 64, 32},  {3, 128, 64}, {4, 191, 96},  {5, 255, 128},
                 {9, 64, 128}, {10, 0, 128}, {12, 64, 128}, {15, 255, 128}};
    for (const Shot& shot : shots) {
        SCOPED_TRACE("frame " + std::to_string(shot.frame));
        EXPECT_TRUE(qfsupport::Near(run.Pixel(shot.frame, 100, 100), Grey(shot.s), 2));
        EXPECT_TRUE(qfsupport::Near(run.Pixel(shot.frame, 300, 100), Grey(shot.inner), 2));
    }
}

// "ScreenDidFinish" comes inside the ScreenDestroy call, once; the screen fades out and
// is deleted in the pass after it reached 0, and the controller falls back to the
// screen made current before it.
TEST_F(ScreenRun, ScreenDestroyReportsOnceAndDeletesAfterTheFade) {
    const std::string script = R"LUA(
function ScreenDidFinish(s) Emit("ScreenDidFinish " .. s:GetName()) end
local a = Screen("A") Controller:SetCurrentScreen(a)
local s = Screen("S") Controller:SetCurrentScreen(s)
function OnFrame(f)
  local alive = Exists("S")
  Emit(f .. " exists=" .. tostring(alive) .. (alive and (" " .. ScreenState(s)) or ""))
  if f == 2 then
    Emit("focus " .. FocusTop() .. " [" .. ControllerScreens() .. "]")
    Emit("before") s:ScreenDestroy() Emit("after " .. tostring(s:IsDestroy()))
    s:Finish()
  end
  if f == 7 then
    Emit("current " .. Controller:GetCurrentScreen():GetName() .. " focus " .. FocusTop() .. " [" ..
         ControllerScreens() .. "] " .. ScreenState(a))
  end
end
)LUA";
    ScriptRun run = RunScript(dir, ScreenApp(script, 8));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{
                  "1 exists=true op=1 in=0 out=0 hidden=0 paused=0 focus=1",
                  "2 exists=true op=1 in=0 out=0 hidden=0 paused=0 focus=1", "focus S [A S]", "before",
                  "ScreenDidFinish S", "after true", "3 exists=true op=0.75 in=0 out=1 hidden=0 paused=0 focus=1",
                  "4 exists=true op=0.5 in=0 out=1 hidden=0 paused=0 focus=1",
                  "5 exists=true op=0.25 in=0 out=1 hidden=0 paused=0 focus=1",
                  // hidden and destroyed at 0, deleted by the next pass
                  "6 exists=true op=0 in=0 out=0 hidden=1 paused=0 focus=1", "7 exists=false",
                  "current A focus A [A] op=1 in=0 out=0 hidden=0 paused=0 focus=1", "8 exists=false"}));
}

// A screen deleted without a finish reports it once, from its deletion; the
// controller then falls back to the last screen left, through every repeat of the list.
TEST_F(ScreenRun, TheControllerFallsBackToTheLastScreenLeft) {
    const std::string script = R"LUA(
function ScreenDidFinish(s) Emit(frame .. " ScreenDidFinish " .. s:GetName()) end
local a, b, c = Screen("A"), Screen("B"), Screen("C")
Controller:SetCurrentScreen(a) Controller:SetCurrentScreen(b) Controller:SetCurrentScreen(c)
Controller:SetCurrentScreen(c)  -- the current one: nothing
function Report(what)
  local cur = Controller:GetCurrentScreen()
  Emit(frame .. " " .. what .. ": current " .. (cur and cur:GetName() or "nil") .. " focus " .. FocusTop() ..
       " [" .. ControllerScreens() .. "]")
end
Report("start")
At(2, function() c:Destroy() end)
At(3, function()
  Report("C gone")
  Emit("B " .. ScreenState(b))
  Controller:SetCurrentScreen(a)  -- made current before: appended again
  Controller:SetCurrentScreen(b)
  Controller:SetCurrentScreen(a)
  Report("again")
  a:Destroy()
end)
At(4, function()
  Report("A gone")
  Controller:SetCurrentScreen(nil)
  Report("none")
  Emit("B " .. ScreenState(b))
  -- without the global, nothing is called and nothing is reported
  ScreenDidFinish = nil
  b:Finish()
  ScreenDidFinish = false
  b:Destroy()
end)
)LUA";
    ScriptRun run = RunScript(dir, ScreenApp(script, 5));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "1 start: current C focus C [A B C]",
                             "3 ScreenDidFinish C",
                             "3 C gone: current B focus B [A B]",
                             "B op=1 in=0 out=0 hidden=0 paused=0 focus=1",
                             "3 again: current A focus A [A B A B A]",
                             "4 ScreenDidFinish A",
                             "4 A gone: current B focus B [B B]",
                             "4 none: current nil focus  [B B]",
                             "B op=1 in=0 out=0 hidden=0 paused=0 focus=0",
                         }));
}

// A finish reported while the screen is being deleted hands the scripts a screen on its
// way out: destroying it again, finishing it or making it current does no harm, and
// it leaves the focus stack all the same.
TEST_F(ScreenRun, AScreenHandedToScriptsWhileItIsDeleted) {
    const std::string script = R"LUA(
function ScreenDidFinish(s)
  Emit(frame .. " ScreenDidFinish " .. s:GetName())
  s:ScreenDestroy() s:Destroy() s:Finish()
  Controller:SetCurrentScreen(s)
  Emit("focus " .. FocusTop() .. " " .. ScreenState(s))
end
local keep = Screen("Keep")
local dying = Screen("Dying")
Controller:SetCurrentScreen(dying) Controller:SetCurrentScreen(keep)
dying:CreateAnimation("white.png")
At(2, function() dying:Destroy() end)
At(4, function() Emit(frame .. " Dying in focus stack " .. FocusCount("Dying") .. ", top " .. FocusTop()) end)
)LUA";
    ScriptRun run = RunScript(dir, ScreenApp(script, 4));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"3 ScreenDidFinish Dying",
                                                   "focus Dying op=1 in=0 out=0 hidden=0 paused=0 focus=1",
                                                   "4 Dying in focus stack 0, top Keep"}));
}

// Buttons report their enter and leave events to the screen they listen to; the screen
// passes them on to the scripts with the button's name, and a failing function is
// reported without stopping anything.
TEST_F(ScreenRun, ButtonEnterAndLeaveGoToTheScripts) {
    const std::string script = R"LUA(
function ScreenButtonMouseEnter(name) Emit(frame .. " enter " .. name) end
function ScreenButtonMouseLeave(name) Emit(frame .. " leave " .. name) error("leave failed") end
Screen("Menu")
)LUA";
    ScriptApp app = ScreenApp(script, 3);
    app.afterFrame = [](TestApp& a, int frame) {
        auto* listener = dynamic_cast<QuorFramework::CButtonListener*>(a.GetEntityManager()->FindEntity("Menu"));
        if (!listener || frame != 2) return;
        listener->OnButtonMouseEnter("PlayButton");
        listener->OnButtonMouseLeave("PlayButton");
        listener->OnButtonPress("PlayButton");  // nothing here
        Emit("went on");
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_GE(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[0], "3 enter PlayButton");
    EXPECT_EQ(run.lines[1], "3 leave PlayButton");
    EXPECT_EQ(run.lines[2].find("console: test.lua:"), 0u) << run.lines[2];
    EXPECT_NE(run.lines[2].find("leave failed"), std::string::npos);
    EXPECT_EQ(run.lines.back(), "went on");
}

// The screen's timer runs only while the screen is updated and the timer not paused:
// the same action runs three updates after it was added on a screen that always runs,
// and three running updates later on one that was stopped and had its timer paused.
TEST_F(ScreenRun, TheTimerRunsWithTheScreen) {
    const std::string script = R"LUA(
local s = Screen("S")
Screen("Always")
At(2, function() Emit("timer " .. tostring(s:GetTimer() ~= nil)) end)
At(3, function() s:Stop() end)
At(6, function() s:Go() end)
)LUA";
    ScriptApp app = ScreenApp(script, 10);
    app.afterFrame = [](TestApp& a, int frame) {
        for (const char* name : {"S", "Always"}) {
            auto* s = dynamic_cast<CScreenEx*>(a.GetEntityManager()->FindEntity(name));
            if (!s) continue;
            if (frame == 2) {
                const std::string label = name;
                s->GetTimer().Add([label] { Emit("ran on " + label); }, 0.5f, "test");
            }
            if (frame == 6) s->GetTimer().SetPaused(s->GetName() == "S");
            if (frame == 7) s->GetTimer().SetPaused(false);
        }
        Emit(std::to_string(frame));
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // S's timer runs in frames 3, 8, 9 (stopped in 4 to 6, timer paused in 7).
    EXPECT_EQ(run.lines, (std::vector<std::string>{"1", "timer true", "2", "3", "4", "ran on Always", "5", "6", "7",
                                                   "8", "ran on S", "9", "10"}));
}

// An entity from CreateAnimation shares its picture with the screen: detached and left
// behind, it still draws after the screen is gone.
TEST_F(ScreenRun, CreateAnimationEntitiesOutliveTheirScreen) {
    const std::string script = R"LUA(
local s = Screen("S")
pic = s:CreateAnimation("white.png") pic:SetXY(200, 200)
local kept = s:CreateAnimation("white.png") kept:SetXY(400, 200)
At(2, function() kept:Detach() s:Destroy() end)
At(4, function() Emit("screen " .. tostring(Exists("S")) .. ", picture " .. tostring(kept:IsVisible())) end)
)LUA";
    ScriptApp app = ScreenApp(script, 4);
    app.shots = {1, 4};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"screen false, picture true"}));
    EXPECT_EQ(run.Pixel(1, 200, 200), 0xFFFFFFFFu);
    EXPECT_EQ(run.Pixel(1, 400, 200), 0xFFFFFFFFu);
    EXPECT_EQ(run.Pixel(4, 200, 200), 0xFF000000u);  // destroyed with the screen
    EXPECT_EQ(run.Pixel(4, 400, 200), 0xFFFFFFFFu);
}

// Stop and Go of a screen reach its movie children (their own pause), not the others.
TEST_F(ScreenRun, MovieChildrenStopAndGoWithTheScreen) {
    const std::string script = R"LUA(
local s = Screen("S")
local movie = CreateMovieEntity() movie:AttachTo(s)
local plain = CreateAutoRegisterEntity() plain:AttachTo(s)
function Own(e) e:Detach() local p = e:IsPaused() e:AttachTo(s) return tostring(p) end
s:Stop() Emit("stopped: movie " .. Own(movie) .. ", plain " .. Own(plain))
s:Go() Emit("going: movie " .. Own(movie) .. ", plain " .. Own(plain))
)LUA";
    ScriptRun run = RunScript(dir, ScreenApp(script, 1));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"stopped: movie true, plain false", "going: movie false, plain false"}));
}

// A script-made entity handed to a screen belongs to the entity manager from then on:
// dropping the script's reference leaves it drawn, and the screen's end deletes it once.
TEST_F(ScreenRun, AttachElementTakesOverAScriptMadeEntity) {
    const std::string script = R"LUA(
local s = Screen("S")
local sprite = Sprite() sprite:SetSprite("white.png") sprite:SetXY(100, 300)
s:AttachElement(sprite)
sprite = nil
collectgarbage() collectgarbage()
local made = CreateSpriteEntity() made:SetSprite("white.png") made:SetXY(300, 300)
s:AttachElement(made)  -- owned by the manager already: only attached
local again = Sprite() again:SetSprite("white.png") again:SetXY(500, 300)
s:AttachElement(again) s:AttachElement(again)  -- taken over once
again:SetXY(500, 320)
At(3, function() s:Destroy() end)
)LUA";
    ScriptApp app = ScreenApp(script, 5);
    app.shots = {2, 5};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.lines.empty()) << run.lines[0];
    EXPECT_EQ(run.html.find("already managed"), std::string::npos);
    EXPECT_EQ(run.Pixel(2, 100, 300), 0xFFFFFFFFu);
    EXPECT_EQ(run.Pixel(2, 300, 300), 0xFFFFFFFFu);
    EXPECT_EQ(run.Pixel(2, 500, 320), 0xFFFFFFFFu);
    EXPECT_EQ(run.Pixel(5, 100, 300), 0xFF000000u);
    EXPECT_EQ(run.Pixel(5, 500, 320), 0xFF000000u);
}

// The game screen's registry, and objects made through the application's factory with
// the angle in degrees.
TEST_F(ScreenRun, GameScreenObjects) {
    const std::string script = R"LUA(
vase = G:CreateObject("vase", CreateAnimationByTextureName("white.png"), 10, 20, 3, 180, 1, 2)
Emit("angle " .. string.format("%.9g", vase:GetAngle()) .. " parent " .. vase:GetParent():GetName())
Emit("has " .. tostring(G:HasObject("vase")) .. " " .. tostring(G:HasObject("Vase")) .. " same " ..
     tostring(G:GetObject("vase") == vase))
lamp = G:CreateObject("lamp", CreateAnimationByTextureName("white.png"), 0, 0, 0, 90, 1, 1)
G:RemoveObject("lamp")
Emit("removed: has " .. tostring(G:HasObject("lamp")) .. " parent " .. tostring(lamp:GetParent()) ..
     " alive " .. tostring(Exists("lamp")))
G:DeleteObject("vase")
Emit("deleted: has " .. tostring(G:HasObject("vase")) .. " parent " .. tostring(vase:GetParent()))
G:UnregisterGameObject(lamp) G:RemoveObject("nothing") G:DeleteObject("nothing")
Emit("unknown " .. tostring(G:GetObject("nothing")))
G:RegisterGameObject(lamp)
Emit("registered again: " .. lamp:GetParent():GetName())
At(2, function()
  Emit("vase alive " .. tostring(Exists("vase")))
  lamp:Detach()  -- still registered, no longer a child
  G:Destroy()
end)
At(3, function() Emit("G alive " .. tostring(Exists("G")) .. ", lamp alive " .. tostring(Exists("lamp"))) end)
At(4, function() lamp:Destroy() end)
At(5, function() Emit("lamp alive " .. tostring(Exists("lamp"))) end)
)LUA";
    ScriptApp app = ScreenApp(script, 5);
    app.setup = [](TestApp& a) {
        SetUpScreens(a);
        a.SetFactory(new TestFactory());
        Tessel::CScriptManager::Instance().SetGlobal("G", new Tessel::CGameScreen("G"));
    };
    // The registry's screen pointer, as the objects hold it.
    app.afterFrame = [](TestApp& a, int frame) {
        auto* lamp = dynamic_cast<Tessel::CAutoRegisterEntity*>(a.GetEntityManager()->FindEntity("lamp"));
        if (lamp && (frame == 2 || frame == 3))
            Emit(std::string("lamp's screen ") +
                 (lamp->GetOwningScreen() ? lamp->GetOwningScreen()->GetName() : "none"));
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"factory vase 10 20 3 3.14159274 1 2", "angle 3.14159274 parent G",
                                        "has true false same true", "factory lamp 0 0 0 1.57079637 1 1",
                                        "removed: has false parent nil alive true", "deleted: has false parent nil",
                                        "unknown nil", "registered again: G", "vase alive false", "lamp's screen G",
                                        "G alive false, lamp alive true", "lamp's screen none", "lamp alive false"}));
}

// An object's deletion takes it out of one registry entry, its owning screen's: so an
// object registered again (with another screen, or with the same one) leaves the entry
// it had, and no screen is left naming a deleted object.
TEST_F(ScreenRun, AnObjectIsInOneRegistryAtATime) {
    const std::string script = R"LUA(
local function Names(s) local t = {} for _, n in ipairs({"cup", "key"}) do
  if s:HasObject(n) then t[#t + 1] = n end end return table.concat(t, ",") end
local function Report(what) Emit(what .. ": A [" .. Names(A) .. "] B [" .. Names(B) .. "]") end
cup = A:CreateObject("cup", CreateAnimationByTextureName("white.png"), 0, 0, 0, 0, 1, 1)
key = A:CreateObject("key", CreateAnimationByTextureName("white.png"), 0, 0, 0, 0, 1, 1)
B:RegisterGameObject(cup)  -- moved to B
A:RegisterGameObject(key)  -- again with its own screen: still one entry
Report("moved")
Emit("cup's parent " .. cup:GetParent():GetName())
A:UnregisterGameObject(key)
Report("key unregistered")
A:RegisterGameObject(key)
At(2, function() cup:Destroy() key:Destroy() end)
At(4, function() Report("deleted") end)
)LUA";
    ScriptApp app = ScreenApp(script, 4);
    app.setup = [](TestApp& a) {
        SetUpScreens(a);
        a.SetFactory(new TestFactory());
        Tessel::CScriptManager::Instance().SetGlobal("A", new Tessel::CGameScreen("A"));
        Tessel::CScriptManager::Instance().SetGlobal("B", new Tessel::CGameScreen("B"));
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines,
              (std::vector<std::string>{"factory cup 0 0 0 0 1 1", "factory key 0 0 0 0 1 1", "moved: A [key] B [cup]",
                                        "cup's parent B", "key unregistered: A [] B [cup]", "deleted: A [] B []"}));
}

TEST_F(ScreenRun, CreateObjectWithoutAFactoryOrAnimationIsRefused) {
    const std::string script = R"LUA(
Emit("no factory: " .. tostring(G:CreateObject("vase", CreateAnimationByTextureName("white.png"), 0, 0, 0, 0, 1, 1)))
At(2, function() Emit("no animation: " .. tostring(G:CreateObject("lamp", nil, 0, 0, 0, 0, 1, 1))) end)
)LUA";
    ScriptApp app = ScreenApp(script, 2);
    app.setup = [](TestApp& a) {
        SetUpScreens(a);
        Tessel::CScriptManager::Instance().SetGlobal("G", new Tessel::CGameScreen("G"));
    };
    app.afterFrame = [](TestApp& a, int) { a.SetFactory(new TestFactory()); };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"no factory: nil", "no animation: nil"}));
    EXPECT_NE(run.html.find("CGameScreen::CreateObject: no game-object factory is installed; \"vase\" was not made."),
              std::string::npos);
    EXPECT_NE(run.html.find("CGameScreen::CreateObject: \"lamp\" has no animation and was not made."),
              std::string::npos);
}

// What derived screens get: the show hook before the fade, the finish hook before the
// delegate (once), and no hook for a finish reported from the deletion.
class HookScreen : public CScreenEx {
public:
    explicit HookScreen(const std::string& name) : CScreenEx(name) {}
    void OnScreenShow() override { Emit("OnScreenShow " + m_name + " " + ScreenState(this)); }
    void OnScreenFinish() override { Emit("OnScreenFinish " + m_name); }
};

HookScreen* CreateHookScreen(const std::string& name) { return new HookScreen(name); }

TEST_F(ScreenRun, HooksOfDerivedScreens) {
    const std::string script = R"LUA(
function ScreenDidFinish(s) Emit("ScreenDidFinish " .. s:GetName()) end
local h = CreateHookScreen("H") h:SetOpacity(0) h:Hide()
h:Show()
Emit("shown " .. ScreenState(h))
Controller:SetCurrentScreen(h)
h:Finish() h:Finish()
local k = CreateHookScreen("K") Controller:SetCurrentScreen(k)
k:Destroy()
)LUA";
    ScriptApp app = ScreenApp(script, 2);
    app.setup = [](TestApp& a) {
        SetUpScreens(a);
        using namespace luabind;
        module(Tessel::CScriptManager::GetLuaState())[class_<HookScreen, CScreenEx>("HookScreen"),
                                                      def("CreateHookScreen", &CreateHookScreen)];
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"OnScreenShow H op=0 in=0 out=0 hidden=1 paused=0 focus=0",
                                                   "shown op=0 in=1 out=0 hidden=0 paused=0 focus=0",
                                                   "OnScreenFinish H", "ScreenDidFinish H", "ScreenDidFinish K"}));
}

}  // namespace
