// Who owns composition elements and sequences, and what is refused: parent elements
// that would form a cycle (given directly or by names), nil and cyclic AddElement, and
// an element that is owned elsewhere already, also when a screen adopts it. Elements
// live as long as a script value or a sequence holds them; a sequence that joined the
// entity manager belongs to it.
#include "composition_fixture.h"

using namespace qfcomposition;
using qfsupport::Near;

namespace {

// Before these were refused, the transform of a and b recursed for ever at the first
// draw, and the nil element crashed the first update.
TEST_F(CompositionScene, CyclesAndNilAreRefused) {
    const std::string script = R"LUA(
root = CreateAutoRegisterEntity()
seq = CreateCompositionSequence() seq:SetName('seq') seq:SetDuration(5) seq:AttachTo(root)
local function El(name, x, y)
  local e = CreateCompositionElement('white.png') e:SetName(name) e:SetXY(x, y) seq:AddElement(e)
  return e
end
a = El('a', 100, 100) b = El('b', 0, 0) c = El('c', 300, 100) d = El('d', 0, 0)
a:SetParentElement(b)
b:SetParentElement(a)  -- refused
a:SetParentElement(a)  -- refused
-- Resolved in name order at Play: c below d, then d below c is refused.
seq:RegisterParentInfo('c', 'd') seq:RegisterParentInfo('d', 'c') seq:RegisterParentInfo('d', 'd')
seq:AddElement(nil)
seq:AddElement(seq)
outer = CreateCompositionSequence() outer:SetName('outer')
inner = CreateCompositionSequence() inner:SetName('inner')
outer:AddElement(inner)
inner:AddElement(outer)  -- outer holds inner already
seq:Play()
local function Name(e) local p = e:GetParentElement() return p and p:GetName() or 'none' end
Emit('a ' .. Name(a) .. ', b ' .. Name(b) .. ', c ' .. Name(c) .. ', d ' .. Name(d))
)LUA";
    ScriptRun run = Run(script, 3, {3});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"a b, b none, c d, d none"}));
    EXPECT_EQ(WarningRows(run.html, "SetParentElement refused: \"a\" cannot be the parent element of \"b\""), 1);
    EXPECT_EQ(WarningRows(run.html, "SetParentElement refused: \"a\" cannot be the parent element of \"a\""), 1);
    EXPECT_EQ(WarningRows(run.html, "SetParentElement refused: \"c\" cannot be the parent element of \"d\""), 1);
    EXPECT_EQ(WarningRows(run.html, "AddElement refused: the element is nil."), 1);
    EXPECT_EQ(WarningRows(run.html, "AddElement refused: sequence \"seq\" cannot hold \"seq\""), 1);
    EXPECT_EQ(WarningRows(run.html, "AddElement refused: sequence \"inner\" cannot hold \"outer\""), 1);
    EXPECT_EQ(WarningRows(run.html, "AddElement refused"), 3);
    // Drawn where their accepted parents put them.
    EXPECT_EQ(run.Pixel(3, 104, 104), kWhite);
    EXPECT_EQ(run.Pixel(3, 304, 104), kWhite);
}

// A sequence owned by the entity manager is not taken by another sequence; one handed
// to the manager in this frame is taken back before it joins; one that a sequence holds
// does not join the manager when it is attached. Each is drawn once, by its one owner:
// elements at half opacity show 0x7F drawn once and 0xBF drawn twice.
TEST_F(CompositionScene, AnElementOwnedElsewhereIsNotOwnedTwice) {
    const std::string script = R"LUA(
root = CreateAutoRegisterEntity() root:SetName('root')
local function Seq(name, x)
  local s = CreateCompositionSequence() s:SetName(name)
  local e = CreateCompositionElement('white.png') e:SetXY(x, 100) e:SetOpacity(0.5) s:AddElement(e)
  return s
end
outer = Seq('outer', 100) outer:AttachTo(root) outer:Play()
early = Seq('early', 200) early:AttachTo(root)
same = Seq('same', 300) same:AttachTo(root) outer:AddElement(same)
held = Seq('held', 400) outer:AddElement(held) held:AttachTo(root)
-- Ends inside outer: destroyed and its action called once, then no longer drawn.
inner = Seq('inner', 500) inner:SetDuration(0.25) inner:SetEndAction('InnerEnded') outer:AddElement(inner) inner:Play()
-- In the entity tree (and so in the render list) but drawn by its sequence alone.
tree = CreateCompositionElement('white.png') tree:SetXY(600, 100) tree:SetOpacity(0.5) tree:AttachTo(root)
outer:AddElement(tree)
ended = 0
function InnerEnded() ended = ended + 1 end
At(2, function() outer:AddElement(early) end)
At(5, function()
  Emit('early ' .. tostring(Exists('root.early')) .. ', same ' .. tostring(Exists('root.same')) ..
       ', held ' .. tostring(Exists('root.held')) .. ', inner ended ' .. ended)
end)
)LUA";
    ScriptRun run = Run(script, 5, {2, 5});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.lines, (std::vector<std::string>{"early true, same false, held false, inner ended 1"}));
    EXPECT_EQ(WarningRows(run.html, "AddElement refused: \"early\" belongs to the entity manager."), 1);
    EXPECT_EQ(WarningRows(run.html, "CompositionSequence \"held\" is an element of another sequence"), 1);
    for (int x : {100, 200, 300, 400, 600}) {
        SCOPED_TRACE("x " + std::to_string(x));
        EXPECT_TRUE(Near(run.Pixel(5, x + 4, 104), 0xFF7F7F7Fu));
    }
    EXPECT_TRUE(Near(run.Pixel(2, 504, 104), 0xFF7F7F7Fu));
    EXPECT_EQ(run.Pixel(5, 504, 104), kBlack);
}

// A screen's AttachElement hands what it adopts to the entity manager. An element stays
// with the sequences and script values that hold it (it leaves the manager's lists
// again), and so does a sequence that another sequence holds; a sequence nothing else
// holds joins the manager as at its first attachment. So each is deleted once, by its
// one owner: destroying the screen leaves the element and the held sequence to the
// script values, which take them when they go.
TEST_F(CompositionScene, AScreenAdoptingAnElementOrAHeldSequenceDoesNotOwnIt) {
    const std::string script = R"LUA(
local function Collect() collectgarbage() collectgarbage() end
Collect() base = LiveEntities()
screen = CreateScreen()
outer = CreateCompositionSequence() outer:SetName('outer')
e = CreateCompositionElement('white.png') e:SetName('e') outer:AddElement(e)
inner = CreateCompositionSequence() inner:SetName('inner') outer:AddElement(inner)
free = CreateCompositionSequence() free:SetName('free') free:AddElement(CreateCompositionElement('red.png'))
screen:AttachElement(e)
screen:AttachElement(inner)
screen:AttachElement(free)
screen:AttachElement(outer)
outer:Play()
outer = nil free = nil Collect()
At(2, function() screen:Destroy() screen = nil Collect() end)
At(3, function()
  Emit('held by the script ' .. LiveEntities() - base .. ', e ' .. e:GetName() .. ', inner ' .. inner:GetName())
  e = nil inner = nil Collect()
  Emit('left ' .. LiveEntities() - base)
end)
)LUA";
    ScriptRun run = Run(script, 3);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The element and the inner sequence, each with its effector.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"held by the script 4, e e, inner inner", "left 0"}));
    EXPECT_EQ(WarningRows(run.html, "CompositionElement \"e\" belongs to the sequences that hold it"), 1);
    EXPECT_EQ(WarningRows(run.html, "CompositionSequence \"inner\" is an element of another sequence"), 1);
    EXPECT_EQ(WarningRows(run.html, "CompositionSequence \"free\""), 0);
    EXPECT_EQ(WarningRows(run.html, "CompositionSequence \"outer\""), 0);
}

// Script values and sequences share the elements: an element outlives a dropped value
// while a sequence holds it and goes with the last holder; a sequence that never joined
// goes when collected. An element whose parent element is deleted has no parent.
TEST_F(CompositionScene, ElementsLiveWhileHeld) {
    const std::string script = R"LUA(
local function Collect() collectgarbage() collectgarbage() end
Collect() base = LiveEntities()
seq = CreateCompositionSequence()
local p = CreateCompositionElement('white.png') p:SetName('p')
child = CreateCompositionElement('white.png') child:SetParentElement(p)
seq:AddElement(p) seq:AddElement(p) seq:AddElement(child)
p = nil Collect()
local held = LiveEntities() - base
Emit('held ' .. held .. ', p ' .. seq:GetElementByName('p'):GetName() .. ', none ' ..
     tostring(seq:GetElementByName('nobody')))
seq:RemoveElement(seq:GetElementByName('p')) Collect()
Emit('removed ' .. held - (LiveEntities() - base) .. ', parent ' .. tostring(child:GetParentElement()))
local lone = CreateCompositionSequence() lone:AddElement(CreateCompositionElement('white.png'))
lone = nil seq = nil child = nil Collect()
Emit('left ' .. LiveEntities() - base)
-- Still held at shut-down: a sequence with an action object that never joined, and an
-- element that a joined sequence holds; the one goes with the Lua state, the other
-- outlives the entity manager until then.
kept = CreateCompositionSequence() kept:SetEndAction('Finish', {}) kept:AddElement(CreateCompositionElement('white.png'))
shared = CreateCompositionElement('white.png')
joined = CreateCompositionSequence() joined:AddElement(shared) joined:SetEndAction('Finish', {})
joined:AttachTo(CreateAutoRegisterEntity())
)LUA";
    ScriptRun run = Run(script, 1);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each element and sequence counts with its effector.
    EXPECT_EQ(run.lines, (std::vector<std::string>{"held 6, p p, none nil", "removed 2, parent nil", "left 0"}));
}

}  // namespace
