// Composition sequences as scripts run them, at a fixed dt of 0.25 s: the clock after
// SetDuration, the end action (once, then the sequence is destroyed or stopped), the
// start delay, PlayFrom with a stop time, cyclic rewinds and speed; end actions by
// global function and by a table's method. What a script makes joins the entity
// manager at the end of frame 1's pass, so frame 2 holds the first update.
#include "composition_fixture.h"

using namespace qfcomposition;

namespace {

TEST_F(CompositionScene, ClockEndActionDelayAndNoClockWithoutDuration) {
    const std::string script = R"LUA(
root = CreateAutoRegisterEntity() root:SetName('root')
ends = {}
function Ended() table.insert(ends, 'Ended ' .. now .. ' ' .. timed:GetCurrentTime()) end

-- Ends when its time passes 1.0 (not at 1.0): destroyed, then the action, once.
timed = CreateCompositionSequence() timed:SetName('timed')
local e = CreateCompositionElement('white.png') e:SetXY(100, 100)
timed:AddElement(e) e = nil
timed:SetDuration(1) timed:SetEndAction('Ended') timed:AttachTo(root) timed:Play()

-- Played without SetDuration: the clock stands and the end never comes.
untimed = CreateCompositionSequence() untimed:SetName('untimed') untimed:SetEndAction('Ended')
untimed:AttachTo(root) untimed:Play()
-- Attached but never played: drawn, not updated.
idle = CreateCompositionSequence() idle:SetDuration(0.5) idle:AttachTo(root)
local i = CreateCompositionElement('white.png') i:SetXY(200, 100) idle:AddElement(i)
-- Played but never attached: neither updated nor drawn.
loose = CreateCompositionSequence() loose:SetDuration(0.5) loose:Play()
local l = CreateCompositionElement('white.png') l:SetXY(300, 100) loose:AddElement(l)
-- 0.5 s of delay: frame 2 counts it to 0.25, frame 3 to 0 and runs its full 0.25 s.
delayed = CreateCompositionSequence() delayed:SetDuration(5) delayed:AttachTo(root) delayed:PlayWithDelay(0.5)

rows = { timed = {}, untimed = {}, idle = {}, loose = {}, delayed = {} }
now = 1  -- the frame being run, for the actions
function OnFrame(f)
  now = f + 1
  table.insert(rows.timed, Exists('root.timed') and tostring(timed:GetCurrentTime()) or '-')
  for _, name in ipairs({ 'untimed', 'idle', 'loose', 'delayed' }) do
    table.insert(rows[name], _G[name]:GetCurrentTime())
  end
  if f == 6 then collectgarbage() collectgarbage() before = LiveEntities() end
  if f == 7 then released = before - LiveEntities() end
  if f == 8 then
    for _, name in ipairs({ 'timed', 'untimed', 'idle', 'loose', 'delayed' }) do
      Emit(name .. ' ' .. table.concat(rows[name], ' '))
    end
    Emit(table.concat(ends, ', '))
    Emit('released ' .. released .. ', untimed duration ' .. untimed:GetDuration())
  end
end
)LUA";
    ScriptRun run = Run(script, 8, {5, 6});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "timed 0 0.25 0.5 0.75 1 1.25 - -",
                             "untimed 0 0 0 0 0 0 0 0",
                             "idle 0 0 0 0 0 0 0 0",
                             "loose 0 0 0 0 0 0 0 0",
                             "delayed 0 0 0.25 0.5 0.75 1 1.25 1.5",
                             "Ended 6 1.25",
                             // The sequence, its element and their two effectors.
                             "released 4, untimed duration 1",
                         }));
    EXPECT_EQ(run.Pixel(5, 104, 104), kWhite);
    EXPECT_EQ(run.Pixel(6, 104, 104), kBlack);  // destroyed: not drawn again
    EXPECT_EQ(run.Pixel(5, 204, 104), kWhite);
    EXPECT_EQ(run.Pixel(5, 304, 104), kBlack);
}

// PlayFrom moves the clock and the elements' effectors to its time at once; the sequence
// freezes in the first frame that reaches the stop time, after that frame's element
// updates, until Resume. Pause freezes it too; Rewind goes to a time (at most the
// duration) or to either end. An element's x runs 0 .. 200 over the sequence's 2 s.
TEST_F(CompositionScene, PlayFromWithStopTimeThenResume) {
    const std::string script = R"LUA(
root = CreateAutoRegisterEntity()
seq = CreateCompositionSequence() seq:SetDuration(2) seq:AttachTo(root)
el = CreateCompositionElement('white.png')
local fx = el:GetEffector() fx:SetKey(1, 0, 0) fx:SetKey(1, 2, 200)
seq:AddElement(el)
seq:PlayFrom(0.5, 1)
rows = {}
function OnFrame(f)
  table.insert(rows, seq:GetCurrentTime() .. '/' .. el:GetX())
  if f == 5 then seq:Resume() end
  if f == 7 then seq:PlayFrom(0.25) end
  if f == 8 then seq:Pause() end
  if f == 9 then
    Emit(table.concat(rows, ' '))
    local function Now() return seq:GetCurrentTime() .. '/' .. el:GetX() end
    seq:Rewind(true) local atEnd = Now()
    seq:Rewind(5) local beyond = Now()
    seq:Rewind(false) Emit(atEnd .. ' ' .. beyond .. ' ' .. Now())
  end
end
)LUA";
    ScriptRun run = Run(script, 9);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Paused in frame 8's OnFrame. Rewinding to a time past the end gives the end.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"0.5/50 0.75/75 1/100 1/100 1/100 1.25/125 1.5/150 0.5/50 0.5/50",
                                                   "2/200 2/200 0/0"}));
}

// Cyclic: the update that passes the duration rewinds every element to its start and
// sets the time to 0, without the end action. A speed of 2 doubles the sequence's time
// and its elements' dt.
TEST_F(CompositionScene, CyclicRewindAndSpeed) {
    const std::string script = R"LUA(
root = CreateAutoRegisterEntity()
function Never() Emit('end action') end
cyclic = CreateCompositionSequence() cyclic:SetDuration(0.5) cyclic:SetCyclic(true) cyclic:SetEndAction('Never')
c = CreateCompositionElement('white.png')
local fx = c:GetEffector() fx:SetKey(1, 0, 0) fx:SetKey(1, 0.5, 100)
cyclic:AddElement(c) cyclic:AttachTo(root) cyclic:Play()

fast = CreateCompositionSequence() fast:SetDuration(10) fast:SetSpeed(2)
d = CreateCompositionElement('white.png')
local fy = d:GetEffector() fy:SetKey(2, 0, 0) fy:SetKey(2, 10, 100)
fast:AddElement(d) fast:AttachTo(root) fast:Play()

rows = {}
function OnFrame(f)
  table.insert(rows, cyclic:GetCurrentTime() .. '/' .. c:GetX() .. '/' .. fast:GetCurrentTime() .. '/' .. d:GetY())
  if f == 8 then
    Emit(table.concat(rows, ' '))
    Emit(tostring(cyclic:IsCyclic()) .. ' ' .. fast:GetSpeed())
  end
end
)LUA";
    ScriptRun run = Run(script, 8);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"0/0/0/0 0.25/50/0.5/5 0.5/100/1/10 0/0/1.5/15 0.25/50/2/20 "
                                                   "0.5/100/2.5/25 0/0/3/30 0.25/50/3.5/35",
                                                   "true 2"}));
}

// The end action as obj:name() on a table; SetEndAction with a name alone keeps the
// object; false as the object calls the global function. A sequence that does not
// destroy itself is stopped (paused) at its end and can be played again. An action that
// names nothing is reported by the script host, and the sequence is gone all the same.
TEST_F(CompositionScene, EndActionOnATableMethodAndOtherwise) {
    const std::string script = R"LUA(
root = CreateAutoRegisterEntity() root:SetName('root')
Owner = { name = 'owner' }
function Owner:Finish() Emit('method ' .. self.name .. ' ' .. now) end
function Finish() Emit('function ' .. now) end

local function Make(name, duration)
  local s = CreateCompositionSequence() s:SetName(name) s:SetDuration(duration) s:AttachTo(root) s:Play()
  return s
end
kept = Make('kept', 0.25) kept:SetEndAction('Finish', Owner) kept:SetDestroysOnEnd(false)
renamed = Make('renamed', 0.25) renamed:SetEndAction('Other', Owner) renamed:SetEndAction('Finish')
global = Make('global', 0.25) global:SetEndAction('Finish', false)
missing = Make('missing', 0.25) missing:SetEndAction('NoSuchFunction')

now = 1  -- the frame being run, for the actions
function OnFrame(f)
  now = f + 1
  if f == 4 then
    Emit('kept paused ' .. tostring(kept:IsPaused()) .. ', destroys ' .. tostring(kept:IsDestroysOnEnd()) ..
         ', missing ' .. tostring(Exists('root.missing')) .. ', renamed ' .. tostring(Exists('root.renamed')))
    kept:Play()
  end
end
)LUA";
    ScriptRun run = Run(script, 7);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.lines.size(), 6u);
    EXPECT_EQ(run.lines[0], "method owner 3");
    EXPECT_EQ(run.lines[1], "method owner 3");
    EXPECT_EQ(run.lines[2], "function 3");
    EXPECT_EQ(run.lines[3], "console: attempt to call a nil value");
    EXPECT_EQ(run.lines[4], "kept paused true, destroys false, missing false, renamed false");
    EXPECT_EQ(run.lines[5], "method owner 6");  // played again from 0 in frame 4's OnFrame
}

}  // namespace
