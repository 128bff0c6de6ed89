// Flights into a slot that another call interrupts, in a running test level: a second
// flight of the same tool, the tool removed while it flies, an earlier tool removed while
// a later one flies (the later one jumps down a slot). None of them leaves the first
// flight moving the tool or ending later. A pause of the inventory or the level holds a
// flight home where it is, and its end with it. And the bar's fade in and out.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "inventory_fixture.h"

namespace {

using namespace qfinventory;

constexpr uint32_t kHammer = 0xFFFF2020, kSaw = 0xFF2020FF, kSawIcon = 0xFFFFFF20, kChisel = 0xFF20FF20;

// A hammer (slot 0) and a saw (slot 1) found at frame 3, no icons; a chisel waits in the
// scene. TakeOut lifts a tool out of the bar to a screen point and puts it back in hand,
// as a player's use of it does, ready to fly home.
const char kBench[] = R"LUA(
function BuildLevel(level)
  play_field:CreateObject("hammer", CreateAnimationByTextureName("hammer.png"), 500, 60, 1, 0, 1, 1)
  play_field:CreateObject("saw", CreateAnimationByTextureName("saw.png"), 540, 60, 1, 0, 1, 1)
  play_field:CreateObject("chisel", CreateAnimationByTextureName("chisel.png"), 580, 60, 1, 0, 1, 1)
end
At(3, function()
  play_field:OnToolFound("hammer", play_field:GetObject("hammer"), nil)
  play_field:OnToolFound("saw", play_field:GetObject("saw"), nil)
end)
function TakeOut(name, x, y)
  play_field:SetTool(name)
  Tool(name):SetXY(x, y)
  play_field:SetTool("")
end
function State(name, object)
  Where(name, object)
  Emit(string.format("%d state %s tools %d moving %s locked %s parent %s", frame, name, INVENTORY:GetNTools(),
    tostring(INVENTORY:IsToolMoving(name)), tostring(INVENTORY:IsToolLocked(object)),
    object:GetParent() and object:GetParent():GetName() or "-"))
end
)LUA";

// The bench's game folder, and its level followed by the test's script.
ScriptApp Bench(const TempDir& dir, const std::string& script, int frames) {
    qfinventory::WriteInventoryFolder(
        dir, {Picture{"hammer.png", 12, 12, kHammer}, Picture{"saw.png", 12, 12, kSaw},
              Picture{"chisel.png", 12, 12, kChisel}, Picture{"sawIcon.png", 12, 12, kSawIcon}});
    return InventoryApp(kBench + script, frames);
}

void Slot(int i, double* x, double* y) { SlotOnScreen(i, qfinventory::kAnchorX, qfinventory::kAnchorY, 0, x, y); }

std::string StateLine(const ScriptRun& run, int frame, const std::string& name) {
    const std::string prefix = std::to_string(frame) + " state " + name + " ";
    for (const std::string& line : run.lines)
        if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
    return "";
}

// Resting on the anchor in slot i, in the anchor's frame and on the screen.
void ExpectInSlot(const Pos& p, int i) {
    double x = 0, y = 0;
    Slot(i, &x, &y);
    EXPECT_NEAR(p.scrX, x, 1e-3);
    EXPECT_NEAR(p.scrY, y, 1e-3);
    EXPECT_NEAR(p.x, x - qfinventory::kInventoryX - qfinventory::kAnchorX, 1e-3);
    EXPECT_NEAR(p.y, y - qfinventory::kInventoryY - qfinventory::kAnchorY, 1e-3);
}

TEST(InventoryFlight, ASecondFlightOfTheSameToolCallsTheFirstOff) {
    TempDir dir;
    // A one-second flight home from (600, 300), and after a quarter of it a flight of
    // 0.25 s: the second ends at frame 14, the first would have gone on to frame 22.
    ScriptApp app = Bench(dir, R"LUA(
During(4, function() TakeOut("hammer", 600, 300) end)
During(5, function() INVENTORY:MoveToolToFreeSlot("hammer", 1.0) end)
During(9, function() INVENTORY:MoveToolToFreeSlot("hammer", 0.25) end)
function EveryFrame(f) if f >= 5 then State("hammer", Tool("hammer")) end end
StartTestLevel()
)LUA",
                          26);
    app.shots = {26};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // Both flights keep slot 0; the second starts where the first had got to (three of its
    // sixteen updates: the second comes before the first's effector in frame 9).
    const Pos quarter = PosAt(run, 9, "hammer");
    EXPECT_NEAR(quarter.scrX, 600.0 + (45.0 - 600.0) * 3 / 16, 1e-3);
    EXPECT_NEAR(quarter.scrY, 300.0 + (473.0 - 300.0) * 3 / 16, 1e-3);
    EXPECT_EQ(StateLine(run, 13, "hammer"), "tools 2 moving true locked true parent -");
    EXPECT_EQ(StateLine(run, 14, "hammer"), "tools 2 moving false locked false parent anchor");
    // From the timer's next update after the end, it rests, and nothing moves it again.
    for (int f = 15; f <= 26; ++f) {
        SCOPED_TRACE(f);
        ExpectInSlot(PosAt(run, f, "hammer"), 0);
        EXPECT_EQ(StateLine(run, f, "hammer"), "tools 2 moving false locked false parent anchor");
    }
    EXPECT_EQ(run.Pixel(26, 41, 469), kHammer);
}

TEST(InventoryFlight, RemovingAToolInFlightLeavesItWhereItIsAndForgetsIt) {
    TempDir dir;
    ScriptApp app = Bench(dir, R"LUA(
During(4, function() TakeOut("saw", 600, 300) end)
During(5, function() INVENTORY:MoveToolToFreeSlot("saw", 1.0) end)
During(9, function() INVENTORY:RemoveTool("saw") end)
function EveryFrame(f) if f >= 5 then State("saw", play_field:GetObject("saw")) end end
StartTestLevel()
)LUA",
                          26);
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(StateLine(run, 8, "saw"), "tools 2 moving true locked true parent -");
    // Called off where it stands: the flight's end would have come at frame 22 and brought
    // the name back as an empty entry.
    const Pos removed = PosAt(run, 9, "saw");
    EXPECT_GT(removed.scrX, 400.0);
    for (int f = 9; f <= 26; ++f) {
        SCOPED_TRACE(f);
        const Pos p = PosAt(run, f, "saw");
        EXPECT_EQ(p.scrX, removed.scrX);
        EXPECT_EQ(p.scrY, removed.scrY);
        EXPECT_FALSE(p.hidden);
        EXPECT_EQ(StateLine(run, f, "saw"), "tools 1 moving false locked false parent -");
    }
}

TEST(InventoryFlight, AToolInFlightThatMovesDownASlotRestsThere) {
    TempDir dir;
    // The saw flies home to slot 1; the hammer in slot 0 goes meanwhile, so the saw jumps
    // into slot 0 at once and stays; the chisel found next takes slot 1. The script takes
    // the hammer's picture away, as a game does with a used-up tool.
    ScriptApp app = Bench(dir, R"LUA(
During(4, function() TakeOut("saw", 600, 300) end)
During(5, function() INVENTORY:MoveToolToFreeSlot("saw", 1.0) end)
During(9, function()
  INVENTORY:RemoveTool("hammer")
  play_field:DeleteObject("hammer")
end)
During(10, function() play_field:OnToolFound("chisel", play_field:GetObject("chisel"), nil) end)
function EveryFrame(f)
  if f >= 9 then
    State("saw", Tool("saw"))
    if INVENTORY:IsTool("chisel") then Where("chisel", Tool("chisel")) end
  end
end
StartTestLevel()
)LUA",
                          26);
    app.shots = {26};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (int f = 9; f <= 26; ++f) {
        SCOPED_TRACE(f);
        ExpectInSlot(PosAt(run, f, "saw"), 0);
        EXPECT_EQ(StateLine(run, f, "saw"),
                  "tools " + std::string(f < 10 ? "1" : "2") + " moving false locked false parent anchor");
    }
    ExpectInSlot(PosAt(run, 26, "chisel"), 1);
    double x = 0, y = 0;
    Slot(1, &x, &y);
    EXPECT_EQ(run.Pixel(26, 41, 469), kSaw);
    EXPECT_EQ(run.Pixel(26, int(std::lround(x)), int(std::lround(y))), kChisel);
}

// A flight home as each frame ended: where the tool was, whether its flight was still
// under way and whether the inventory was paused.
struct FlightFrame {
    Pos pos;
    bool moving = false;
    bool paused = false;
};

std::map<int, FlightFrame> FlightFrames(const ScriptRun& run, int frames) {
    std::map<int, FlightFrame> out;
    for (int f = 5; f <= frames; ++f) {
        FlightFrame& frame = out[f];
        frame.pos = PosAt(run, f, "hammer");
        const std::string state = StateLine(run, f, "hammer");
        frame.moving = state.find("moving true") != std::string::npos;
        const std::string prefix = std::to_string(f) + " paused ";
        for (const std::string& line : run.lines)
            if (line.compare(0, prefix.size(), prefix) == 0) frame.paused = line.substr(prefix.size()) == "true";
    }
    return out;
}

struct PauseRoute {
    const char* name;
    const char* script;  // pauses after frame 8's entity pass
    const char* input;
};

// The hammer taken out to (600, 300) flies home in one second (sixteen frames) from frame
// 5; each route pauses it from frame 8 on for a while.
TEST(InventoryFlight, APauseHoldsAFlightHomeWhereItIsAndItsEndWithIt) {
    const int kFrames = 44, kShot = 13;
    const char* const flight = R"LUA(
During(4, function() TakeOut("hammer", 600, 300) end)
During(5, function() INVENTORY:MoveToolToFreeSlot("hammer", 1.0) end)
function EveryFrame(f)
  if f < 5 then return end
  State("hammer", Tool("hammer"))
  Emit(f .. " paused " .. tostring(INVENTORY:IsPaused()))
end
)LUA";
    const PauseRoute routes[] = {
        {"none", "", ""},
        // The player's pause: the pause screen takes the focus until a key closes it.
        {"pause screen", "At(8, function() INVENTORY:ButtonPress(\"Pause\") end)\n", "16 down 32\n17 up 32\n"},
        {"inventory stopped", "At(8, function() INVENTORY:Stop() end)\nAt(18, function() INVENTORY:Go() end)\n", ""},
        // The level's own pause reaches the inventory only as its parent's.
        {"level stopped", "At(8, function() LEVEL:Stop() end)\nAt(18, function() LEVEL:Go() end)\n", ""},
    };
    std::map<std::string, std::map<int, FlightFrame>> runs;
    std::map<std::string, ScriptRun> shots;
    for (const PauseRoute& route : routes) {
        SCOPED_TRACE(route.name);
        TempDir dir;
        ScriptApp app = Bench(dir, std::string(flight) + route.script + "StartTestLevel()\n", kFrames);
        app.input = route.input;
        app.shots = {kShot};
        ScriptRun run = RunScript(dir, app);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        runs[route.name] = FlightFrames(run, kFrames);
        shots[route.name] = run;
    }

    // The flight without a pause: where it went, and how many frames after its last step
    // its end came.
    auto steps = [](const std::map<int, FlightFrame>& frames) {
        std::vector<std::pair<double, double>> out;
        for (const auto& f : frames)
            if (out.empty() || out.back() != std::make_pair(f.second.pos.scrX, f.second.pos.scrY))
                out.emplace_back(f.second.pos.scrX, f.second.pos.scrY);
        return out;
    };
    auto lastStep = [](const std::map<int, FlightFrame>& frames) {
        int last = 0;
        for (const auto& f : frames) {
            const auto before = frames.find(f.first - 1);
            if (before != frames.end() && f.second.moving &&
                (f.second.pos.scrX != before->second.pos.scrX || f.second.pos.scrY != before->second.pos.scrY))
                last = f.first;
        }
        return last;
    };
    auto end = [](const std::map<int, FlightFrame>& frames) {
        for (const auto& f : frames)
            if (!f.second.moving) return f.first;
        return 0;
    };
    const std::map<int, FlightFrame>& plain = runs["none"];
    ASSERT_GT(end(plain), 0);
    const std::vector<std::pair<double, double>> plainSteps = steps(plain);

    for (const PauseRoute& route : routes) {
        if (std::string(route.name) == "none") continue;
        SCOPED_TRACE(route.name);
        const std::map<int, FlightFrame>& frames = runs[route.name];
        int pausedFrames = 0;
        for (const auto& f : frames) {
            if (!f.second.paused) continue;
            ++pausedFrames;
            SCOPED_TRACE(f.first);
            // Held where the frame before left it, shown and still on its way.
            const FlightFrame& before = frames.at(f.first - 1);
            EXPECT_EQ(f.second.pos.scrX, before.pos.scrX);
            EXPECT_EQ(f.second.pos.scrY, before.pos.scrY);
            EXPECT_TRUE(f.second.moving);
        }
        EXPECT_GE(pausedFrames, 5);
        EXPECT_TRUE(frames.at(kShot).paused);
        // It goes on from there along the same steps; its end comes as many frames later
        // as the pause lasted, and follows its last step as closely as without the pause.
        EXPECT_EQ(steps(frames), plainSteps);
        EXPECT_EQ(end(frames), end(plain) + pausedFrames);
        EXPECT_EQ(end(frames) - lastStep(frames), end(plain) - lastStep(plain));
        ExpectInSlot(frames.at(kFrames).pos, 0);
        // The picture in the pause: the hammer where it stopped, the slot still empty.
        const ScriptRun& run = shots[route.name];
        const Pos held = frames.at(kShot).pos;
        EXPECT_NE(run.Pixel(kShot, int(std::lround(held.scrX)), int(std::lround(held.scrY))) & 0x00FFFFFFu, 0u);
        EXPECT_EQ(run.Pixel(kShot, 41, 469), 0xFF000000u);
    }
}

TEST(InventoryFade, TheBarFadesEveryToolOnceAndOnlyOnAChange) {
    TempDir dir;
    // Hidden at first: the hammer (no icon) and the saw's icon fade in over 0.5 s from
    // frame 4 (eight updates, 5 to 12); asking again at 8 changes nothing; hiding at once
    // at 14 takes effect as the fade starts.
    ScriptApp app = Bench(dir, R"LUA(
TOOLS_HIDDEN = true
function BuildLevel(level)
  play_field:CreateObject("hammer", CreateAnimationByTextureName("hammer.png"), 500, 60, 1, 0, 1, 1)
  play_field:CreateObject("saw", CreateAnimationByTextureName("saw.png"), 540, 60, 1, 0, 1, 1)
  play_field:CreateObject("sawIcon", CreateAnimationByTextureName("sawIcon.png"), 580, 60, 1, 0, 1, 1)
end
At(3, function()
  play_field:OnToolFound("hammer", play_field:GetObject("hammer"), nil)
  play_field:OnToolFound("saw", play_field:GetObject("saw"), play_field:GetObject("sawIcon"))
end)
During(4, function() INVENTORY:SetToolsVisible(true, 0.5) end)
During(8, function() INVENTORY:SetToolsVisible(true, 0.5) end)
During(14, function() INVENTORY:SetToolsVisible(false, 0) end)
function EveryFrame(f)
  if f >= 3 then
    Emit(string.format("%d opacity %.3f %.3f %.3f %s", f, Tool("hammer"):GetOpacity(),
      INVENTORY:GetToolInfo("saw").m_icon:GetOpacity(), Tool("saw"):GetOpacity(), tostring(INVENTORY:IsToolsVisible())))
  end
end
StartTestLevel()
)LUA",
                          15);
    app.shots = {3, 8, 12, 15};
    ScriptRun run = RunScript(dir, app);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        "4 opacity 0.000 0.000 0.000 true",    //
        "5 opacity 0.125 0.125 0.000 true",    //
        "6 opacity 0.250 0.250 0.000 true",    //
        "7 opacity 0.375 0.375 0.000 true",    //
        "8 opacity 0.500 0.500 0.000 true",    // the second call does not start again
        "9 opacity 0.625 0.625 0.000 true",    //
        "10 opacity 0.750 0.750 0.000 true",   //
        "11 opacity 0.875 0.875 0.000 true",   //
        "12 opacity 1.000 1.000 0.000 true",   //
        "13 opacity 1.000 1.000 0.000 true",   //
        "14 opacity 0.000 0.000 0.000 false",  // starting puts the one key in place
        "15 opacity 0.000 0.000 0.000 false",
    };
    EXPECT_EQ(LinesOf(run, "opacity"), want);
    double x = 0, y = 0;
    Slot(1, &x, &y);
    const int sx = int(std::lround(x)), sy = int(std::lround(y));
    EXPECT_EQ(run.Pixel(3, 41, 469), 0xFF000000u);
    EXPECT_EQ(run.Pixel(3, sx, sy), 0xFF000000u);
    // Half-way: half of each colour over the black ground.
    const uint32_t half = run.Pixel(8, 41, 469);
    EXPECT_NEAR(double((half >> 16) & 0xFF), 0xFF / 2.0, 2.0);
    EXPECT_NEAR(double((half >> 8) & 0xFF), 0x20 / 2.0, 2.0);
    EXPECT_EQ(run.Pixel(12, 41, 469), kHammer);
    EXPECT_EQ(run.Pixel(12, sx, sy), kSawIcon);
    EXPECT_EQ(run.Pixel(15, 41, 469), 0xFF000000u);
    EXPECT_EQ(run.Pixel(15, sx, sy), 0xFF000000u);
}

}  // namespace
