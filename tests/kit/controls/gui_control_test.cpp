// The GUI control base as scripts and players meet it: which control under the mouse
// wins, what a click, a drag or a key does, the action and its sound, and controls that
// are covered, paused, made or deleted while the contest runs.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Tessel/AppKit/Controls/GUIControl.h"
#include "engine/Audio/AudioManager.h"
#include "log_rows.h"
#include "script_app.h"
#include "sound_files.h"
#include "test_control_fixture.h"

using namespace qfscript;
using qfsupport::LogRow;
using qfsupport::OpenScratchLog;
using qfsupport::ReadLogRows;

namespace {

// Helpers every script below uses. Actions report "<frame> fired <name>"; At(f, fn)
// runs fn after frame f's entity pass.
const char kPrelude[] = R"LUA(
function Action(name)
  local o = { name = name }
  function o:Fired() Emit(frame .. " fired " .. self.name) end
  return o
end
-- A w x h control centred on (x, y).
function Make(name, x, y, w, h, parent)
  local c = CreateTestControl(name)
  c:SetRect(0, 0, w or 40, h or 40)
  if parent then c:AttachTo(parent) end
  c:SetXY(x, y)
  c:SetAction("Fired", Action(name))
  return c
end
)LUA";

ScriptApp ControlApp(const std::string& script, int frames, const std::string& input) {
    ScriptApp app;
    app.script = std::string(kPrelude) + script;
    app.frames = frames;
    app.input = input;
    app.setup = &controltest::Register;
    app.afterFrame = &controltest::NextFrame;
    return app;
}

// A move to (x, y) at frame f, the press at f + 1 and the release at f + 2.
std::string ClickAt(int f, int x, int y) {
    return std::to_string(f) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n" + std::to_string(f + 1) +
           " down 1\n" + std::to_string(f + 2) + " up 1\n";
}

std::vector<std::string> Fired(const ScriptRun& run) {
    std::vector<std::string> out;
    for (const std::string& l : run.lines)
        if (l.find(" fired ") != std::string::npos || l.compare(0, 8, "console:") == 0) out.push_back(l);
    return out;
}

class GUIControlRun : public ::testing::Test {
protected:
    TempDir dir;
};

// One click on each of six spots; each spot is one contest.
TEST_F(GUIControlRun, TheContestUnderTheMouse) {
    const std::string script = R"LUA(
-- 1: a higher layer beats any z on a lower one.
local a = Make("A", 100, 100) a:SetLayer(2)
local b = Make("B", 100, 100) b:SetLayer(1) b:SetZ(100)
-- 2: the accumulated z decides on equal layers (C: 5 + 1 = 6 beats D's 5.5).
local p = CreateAutoRegisterEntity() p:SetZ(5)
local c = Make("C", 200, 100, 40, 40, p) c:SetZ(1)
local d = Make("D", 200, 100) d:SetZ(5.5)
-- 3: equal layer and z: neither loses, both fire, in list order.
Make("E", 300, 100) Make("F", 300, 100)
-- 4: a hidden control still takes clicks, alone or over a visible one (which it does
-- not block).
Make("G", 400, 100):Hide()
Make("H", 400, 200)
local i = Make("I", 400, 200) i:SetZ(10) i:Hide()
-- 5: a paused control takes no click and blocks nothing.
local j = Make("J", 500, 100) j:SetZ(10) j:Stop()
Make("K", 500, 100)
)LUA";
    const std::string input = ClickAt(1, 100, 100) + ClickAt(4, 200, 100) + ClickAt(7, 300, 100) +
                              ClickAt(10, 400, 100) + ClickAt(13, 400, 200) + ClickAt(16, 500, 100);
    ScriptRun run = RunScript(dir, ControlApp(script, 18, input));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Fired(run), (std::vector<std::string>{"3 fired A", "6 fired C", "9 fired E", "9 fired F", "12 fired G",
                                                    "15 fired H", "15 fired I", "18 fired K"}));
}

// Equal layer and z: each takes the hover from the other every frame, so both see an
// enter and a leave each frame, and the one updated later holds the hover.
TEST_F(GUIControlRun, EqualControlsTradeTheHoverEveryFrame) {
    const std::string script = R"LUA(
local e = Make("E", 300, 300) e:SetTrace(true)
local f = Make("F", 300, 300) f:SetTrace(true)
At(4, function() Emit("end E=" .. tostring(e:IsHovered()) .. " F=" .. tostring(f:IsHovered())) end)
)LUA";
    ScriptRun run = RunScript(dir, ControlApp(script, 4, "1 move 300 300\n"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        run.lines,
        (std::vector<std::string>{
            // their first update (frame 2): E beats F (not hovered yet) and takes the
            // hover; F beats E back
            "2 F over false hovered=0 flag=0", "2 E over true hovered=0 flag=0", "2 E over false hovered=1 flag=1",
            "2 F over true hovered=0 flag=0", "3 F over false hovered=1 flag=1", "3 E over true hovered=0 flag=0",
            "3 E over false hovered=1 flag=1", "3 F over true hovered=0 flag=0", "4 F over false hovered=1 flag=1",
            "4 E over true hovered=0 flag=0", "4 E over false hovered=1 flag=1", "4 F over true hovered=0 flag=0",
            "end E=false F=true"}));
}

// Each call sees the flags from before it: a press sees "not pressed", a release
// "pressed", an over call the old hover.
TEST_F(GUIControlRun, ClickDragsRightButtonAndKeyEquivalent) {
    const std::string script = R"LUA(
local x = Make("X", 300, 300, 100, 100) x:SetTrace(true) x:SetKeyEquivalent(65)
Emit("key " .. x:GetKeyEquivalent())
)LUA";
    const std::string input =
        // a click
        "2 move 300 300\n3 down 1\n4 up 1\n"
        // press, drag out, release outside: nothing
        "5 down 1\n6 move 500 500\n7 up 1\n"
        // press outside, drag in, release inside: nothing
        "8 down 1\n9 move 300 300\n10 up 1\n"
        // the right button: calls, no action
        "11 down 2\n12 up 2\n"
        // the key, held for three frames, with the mouse elsewhere: once
        "13 move 600 600\n14 down 65\n17 up 65\n"
        // press, out, back in, release: a click
        "18 move 300 300\n19 down 1\n20 move 500 500\n21 move 349 349\n22 up 1\n"
        // the edges count: 350 is inside, 351 is not
        "23 move 350 250\n24 move 351 250\n";
    ScriptRun run = RunScript(dir, ControlApp(script, 24, input));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"key 65",
                                                   "2 X over true hovered=0 flag=0",
                                                   "3 X left true hovered=1 flag=0",
                                                   "4 X left false hovered=1 flag=1",
                                                   "4 fired X",
                                                   "5 X left true hovered=1 flag=0",
                                                   "6 X over false hovered=1 flag=1",
                                                   "7 X left false hovered=0 flag=1",
                                                   "9 X over true hovered=0 flag=0",
                                                   "11 X right true hovered=1 flag=0",
                                                   "12 X right false hovered=1 flag=1",
                                                   "13 X over false hovered=1 flag=1",
                                                   "14 fired X",
                                                   "18 X over true hovered=0 flag=0",
                                                   "19 X left true hovered=1 flag=0",
                                                   "20 X over false hovered=1 flag=1",
                                                   "21 X over true hovered=0 flag=0",
                                                   "22 X left false hovered=1 flag=1",
                                                   "22 fired X",
                                                   "24 X over false hovered=1 flag=1"}));
}

// What the action sound and the enabled flag do, and how the action is called.
TEST_F(GUIControlRun, DisabledControlsActionSoundsAndActionCalls) {
    audiotest::Tone silence;
    silence.rate = 22050;
    silence.seconds = 2.0;
    silence.amplitude = 0.0f;
    ASSERT_FALSE(audiotest::WriteTone(dir / "s.wav", silence).empty());
    const std::string script = R"LUA(
-- disabled: every call arrives, no action and no sound
local d = Make("D", 100, 100) d:SetTrace(true) d:SetActionSound("sD") d:SetEnabled(false)
Emit("D enabled " .. tostring(d:IsEnabled()))
-- the sound once, then the method; a name alone keeps the object
local e = Make("E", 200, 100) e:SetActionSound("sE")
local obj = { }
function obj:First() Emit(frame .. " First") end
function obj:Second() Emit(frame .. " Second on obj " .. tostring(self == obj)) end
e:SetAction("First", obj) e:SetAction("Second")
-- a sound without an action name: the sound and nothing else
local f = Make("F", 300, 100) f:SetActionSound("sF") f:SetAction("")
-- the object false: the global function; a failing action is reported and the
-- control beside it still fires in the same frame
function Global() Emit(frame .. " Global") end
local g = Make("G", 400, 100) g:SetAction("Global", false)
local h = Make("H", 500, 100) h:SetAction("NoSuchFunction")
local k = Make("K", 500, 100)
-- tags
d:SetTag(7) Emit("tag " .. d:GetTag() .. " " .. e:GetTag())
)LUA";
    ScriptApp app = ControlApp(script, 15,
                               ClickAt(1, 100, 100) + ClickAt(4, 200, 100) + ClickAt(7, 300, 100) +
                                   ClickAt(10, 400, 100) + ClickAt(13, 500, 100));
    app.setup = [&](TestApp& a) {
        controltest::Register(a);
        for (const char* s : {"sD", "sE", "sF"}) a.GetAudioManager()->LoadSound(s, dir / "s.wav", 1.0f);
    };
    // A sound is reported in the frame it starts.
    auto playing = std::make_shared<std::map<std::string, bool>>();
    app.afterFrame = [playing](TestApp& a, int frame) {
        controltest::NextFrame(a, frame);
        for (QuorFramework::CSoundTrack* s : a.GetAudioManager()->GetSounds()) {
            const bool now = s->GetStream() && s->GetStream()->isPlaying();
            if (now && !(*playing)[s->GetName()])
                Emit(std::to_string(frame) + " sound " + s->GetName() + (s->IsCyclic() ? " cyclic" : " once"));
            (*playing)[s->GetName()] = now;
        }
    };
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The failure's console line, and its Error row, then the frame goes on.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"D enabled false", "tag 7 -1", "2 D over true hovered=0 flag=0",
                                                   "2 D left true hovered=1 flag=0", "3 D left false hovered=1 flag=1",
                                                   "4 D over false hovered=1 flag=1", "6 Second on obj true",
                                                   "6 sound sE once", "9 sound sF once", "12 Global",
                                                   "console: attempt to call a nil value", "15 fired K"}));
    EXPECT_NE(run.html.find("Lua error:</strong> attempt to call a nil value"), std::string::npos);
}

// A press that a covering control interrupts, or a pause, is over: a release made
// meanwhile fires nothing later.
TEST_F(GUIControlRun, CoveredOrPausedPressesEndWithoutAClick) {
    const std::string script = R"LUA(
local a = Make("A", 200, 200) a:SetTrace(true)
local cover = Make("Cover", 200, 200) cover:SetZ(10) cover:Stop()
At(2, function() Emit("A pressed " .. tostring(a:IsLeftPressed())) cover:Go() end)
At(3, function() Emit("A pressed while covered " .. tostring(a:IsLeftPressed())) end)
At(4, function() cover:Stop() end)
-- a pause and a resume in the middle of a press
At(7, function() a:Stop() end)
At(9, function() a:Go() end)
-- a control below a plain entity below the paused control
local r = CreateAutoRegisterEntity() r:AttachTo(a)
local q = Make("Q", 400, 400, 40, 40, r) q:SetXY(200, 200) q:SetTrace(true)
At(12, function() a:Stop() end)
At(14, function() a:Go() end)
)LUA";
    const std::string input =
        "1 move 200 200\n2 down 1\n4 up 1\n"  // released while covered
        "7 down 1\n8 up 1\n"                  // released while paused
        "11 move 400 400\n12 down 1\n13 up 1\n";
    ScriptRun run = RunScript(dir, ControlApp(script, 16, input));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "2 A over true hovered=0 flag=0", "2 A left true hovered=1 flag=0", "A pressed true",
                             // A loses to the cover, then the cover beats it
                             "3 A over false hovered=1 flag=1", "3 A over false hovered=0 flag=0",
                             "A pressed while covered false", "4 A over false hovered=0 flag=0",
                             // on top again after the release: no click
                             "5 A over true hovered=0 flag=0",
                             // pressed, paused, released, resumed: no click
                             "7 A left true hovered=1 flag=0",
                             // the same for a control further down
                             "11 A over false hovered=1 flag=1", "11 Q over true hovered=0 flag=0",
                             "12 Q left true hovered=1 flag=0"}));
}

// Script calls during the contest make and delete controls (script-owned ones die in
// the collector at once); the walk goes on over the right controls.
TEST_F(GUIControlRun, ControlsMadeAndDeletedDuringTheContest) {
    const std::string script = R"LUA(
junk = {}
local hook = {}
function hook:Event(name, what, value)
  if what ~= "over" or value then return end
  -- drop every script-made control (deleted now, wherever it stands in the list) and
  -- make new ones under the mouse
  for k in pairs(junk) do junk[k] = nil end
  collectgarbage() collectgarbage()
  for n = 1, 3 do
    local c = TestControl() c:SetName("junk") c:SetRect(280, 280, 40, 40) c:SetHook(hook)
    junk[#junk + 1] = c
  end
  local m = Make("made", 300, 300) m:SetZ(-1)
end
for n = 1, 3 do
  local c = TestControl() c:SetName("junk") c:SetRect(280, 280, 40, 40) c:SetHook(hook)
  junk[#junk + 1] = c
end
local low = Make("Low", 300, 300) low:SetHook(hook)
local top = Make("Top", 300, 300) top:SetZ(5) top:SetHook(hook)
)LUA";
    ScriptRun run = RunScript(dir, ControlApp(script, 6, ClickAt(1, 300, 300) + ClickAt(4, 300, 300)));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Fired(run), (std::vector<std::string>{"3 fired Top", "6 fired Top"}));
}

// ---------------------------------------------------------------- without a platform

class GUIControlFields : public ::testing::Test {
protected:
    void SetUp() override { OpenScratchLog(dir / "Log.html"); }
    void TearDown() override { CHtmlLog::Instance().Reset(); }
    TempDir dir;
};

TEST_F(GUIControlFields, AttributesKeepTheFirstValueAndRefuseOtherTypes) {
    Tessel::CGUIControl c;
    c.SetAttribute("width", 12.5f);
    c.SetAttribute("width", 99.0f);
    c.SetAttribute("caption", std::string("Play"));
    c.SetAttribute("caption", std::string("Quit"));
    float f = -1.0f;
    std::string s = "untouched";
    c.GetAttribute("width", f);
    c.GetAttribute("caption", s);
    EXPECT_EQ(f, 12.5f);
    EXPECT_EQ(s, "Play");

    float missing = 3.0f;
    c.GetAttribute("none", missing);
    EXPECT_EQ(missing, 3.0f);
    std::string wrong = "untouched";
    c.GetAttribute("width", wrong);
    EXPECT_EQ(wrong, "untouched");
    EXPECT_EQ(ReadLogRows(dir / "Log.html").back(),
              (LogRow{"Error", "boost::bad_any_cast: failed conversion using boost::any_cast"}));
}

TEST_F(GUIControlFields, TheRectIsCentredOnTheScreenPositionAndInclusive) {
    QuorFramework::CEntity parent;
    parent.SetXY(100, 50);
    parent.SetScale(2.0f);
    Tessel::CGUIControl c;
    c.SetRect(0, 0, 20, 10);
    EXPECT_TRUE(c.TestPoint(0, 0));
    EXPECT_TRUE(c.TestPoint(20, 10));
    EXPECT_FALSE(c.TestPoint(20.01f, 10));
    c.AttachTo(&parent);
    EXPECT_TRUE(c.TestPoint(0, 0));  // no move yet: the rect stays
    c.SetXY(5, 5);                   // screen (110, 60); scale and angle do not size the rect
    EXPECT_EQ(c.GetRect().left, 100.0f);
    EXPECT_EQ(c.GetRect().top, 55.0f);
    EXPECT_EQ(c.GetRect().width, 20.0f);
    parent.SetXY(200, 50);  // passed on to the children
    EXPECT_EQ(c.GetRect().left, 200.0f);
    EXPECT_TRUE(c.TestPoint(200, 55));
    EXPECT_TRUE(c.TestPoint(220, 65));
    EXPECT_FALSE(c.TestPoint(199.9f, 60));
    c.Detach();
}

TEST_F(GUIControlFields, TheLiveListKeepsTheOrderOfTheOthers) {
    const size_t before = Tessel::CGUIControl::GetLiveControls().size();
    auto* a = new Tessel::CGUIControl();
    auto* b = new Tessel::CGUIControl();
    auto* c = new Tessel::CGUIControl();
    delete b;
    const std::vector<Tessel::CGUIControl*>& live = Tessel::CGUIControl::GetLiveControls();
    ASSERT_EQ(live.size(), before + 2);
    EXPECT_EQ(live[before], a);
    EXPECT_EQ(live[before + 1], c);
    delete a;
    delete c;
    EXPECT_EQ(Tessel::CGUIControl::GetLiveControls().size(), before);
}

}  // namespace
