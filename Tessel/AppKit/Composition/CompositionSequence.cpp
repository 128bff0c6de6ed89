/*
 * Runs a list of elements on one clock and draws them as a group. Play resolves the registered
 * parent names, stretches the effectors, rewinds everything and starts; Update then counts down
 * the delay, moves the clock, handles its end or stop time and passes the scaled step to the
 * elements. Render hands opacity and blend colour down and raises the shared draw depth, without
 * which elements do not draw. Ownership lies either with shared pointers or with the entity
 * manager, and m_holders, m_joinedManager and the shared deleter together decide which. Sequences
 * may hold sequences, but never in a circle.
 */
#include "Tessel/AppKit/Composition/CompositionSequence.h"

#include <algorithm>

#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"

namespace Tessel {

namespace {
bool Listed(const std::vector<QuorFramework::CEntity*>& list, const QuorFramework::CEntity* entity) {
    return std::find(list.begin(), list.end(), entity) != list.end();
}

// Returns false so that AddElement can log and leave in one statement.
bool Refuse(const std::string& why) {
    CHtmlLog::Instance().Warning("AddElement refused: " + why);
    return false;
}

std::string Quoted(const QuorFramework::CEntity& entity) { return "\"" + entity.GetName() + "\""; }
}  // namespace

// A sequence inside another is skipped by the outer Update while it is paused, so it waits for its
// own start.
CCompositionSequence::CCompositionSequence() : CCompositionElement(nullptr) { m_paused = true; }

CCompositionSequence::~CCompositionSequence() {
    // Gives back one count per entry, as AddElement took it. Otherwise an inner sequence that
    // outlives this one would still count as held and could not join the entity manager.
    for (const Ptr& element : m_elements)
        if (CCompositionSequence* sequence = dynamic_cast<CCompositionSequence*>(element.get())) --sequence->m_holders;
}

CCompositionSequence::SequencePtr CCompositionSequence::Create() {
    return SequencePtr(new CCompositionSequence(), SharedDeleter());
}

CCompositionSequence::SequencePtr CreateCompositionSequence() { return CCompositionSequence::Create(); }

// ---------------------------------------------------------------- ownership

void CCompositionSequence::OnAttached() {
    // Without a manager the flag stays false, so a later attachment tries again.
    if (m_joinedManager) return;
    QuorFramework::EntityManager* manager = GetManager();
    if (!manager) return;
    // TakeOverForManager sets m_joinedManager before AddEntity runs, so OnAddedToManager sees a
    // finished handover and does not start a second one.
    if (TakeOverForManager()) manager->AddEntity(this);
}

void CCompositionSequence::OnAddedToManager() {
    // Calls the CEntity version on purpose: the one in CCompositionElement would take the sequence
    // off the manager's lists again.
    CEntity::OnAddedToManager();
    // Joined through its first attachment: the manager owns it already.
    if (m_joinedManager) return;
    // Handed to the manager from outside (a screen's AttachElement) while an owner that
    // deletes it holds it: it leaves the manager's lists again, or it would be deleted
    // twice. It never joins later either.
    if (!TakeOverForManager()) {
        m_joinedManager = true;
        if (QuorFramework::EntityManager* manager = GetManager()) manager->Forget(this);
    }
}

bool CCompositionSequence::TakeOverForManager() {
    if (m_holders > 0) {
        CHtmlLog::Instance().Warning("CompositionSequence " + Quoted(*this) +
                                     " is an element of another sequence, which owns it: it does not join the "
                                     "entity manager.");
        return false;
    }
    // An empty result means that no shared pointer owns the sequence, so there is no deleter to
    // disarm and the manager can simply take it.
    if (Ptr self = weak_from_this().lock()) {
        SharedDeleter* deleter = std::get_deleter<SharedDeleter>(self);
        if (!deleter) {
            CHtmlLog::Instance().Warning("CompositionSequence " + Quoted(*this) +
                                         " is held by shared pointers that delete it: it does not join the entity "
                                         "manager.");
            return false;
        }
        // The manager deletes it from now on; script values only point at it.
        deleter->managerOwns = true;
    }
    m_joinedManager = true;
    m_managerOwns = true;
    return true;
}

// Searches nested sequences depth first. The recursion ends because AddElement refuses each entry
// that would close a circle.
bool CCompositionSequence::Holds(const CCompositionElement* target) const {
    for (const Ptr& element : m_elements) {
        if (element.get() == target) return true;
        const CCompositionSequence* sequence = dynamic_cast<const CCompositionSequence*>(element.get());
        if (sequence && sequence->Holds(target)) return true;
    }
    return false;
}

bool CCompositionSequence::AddElement(CCompositionElement* element) {
    if (!element) return Refuse("the element is nil.");
    CCompositionSequence* sequence = dynamic_cast<CCompositionSequence*>(element);
    // If A holds B, B.AddElement(A) finds B through A.Holds and is refused; Update and Render
    // would otherwise recurse without end.
    if (element == this || (sequence && sequence->Holds(this)))
        return Refuse("sequence " + Quoted(*this) + " cannot hold " + Quoted(*element) +
                      ", which is itself or holds it.");
    // The list must share the existing ownership. A new shared pointer made from the raw one would
    // delete the element a second time.
    Ptr shared = element->weak_from_this().lock();
    if (!shared)
        return Refuse(Quoted(*element) +
                      " is not held by a shared pointer (CreateCompositionElement and CreateCompositionSequence "
                      "make elements that are).");
    if (QuorFramework::EntityManager* manager = GetManager()) {
        // An element already in the manager's main list is refused; one that is only waiting in
        // this frame's additions can still be withdrawn.
        if (Listed(manager->GetEntities(), element))
            return Refuse(Quoted(*element) + " belongs to the entity manager.");
        if (Listed(manager->GetAddedThisFrame(), element)) {
            // Handed over in this frame: taken back before it joins.
            manager->Forget(element);
            if (sequence) {
                // Undoes the handover: the shared pointers delete the sequence again.
                // m_joinedManager stays set, so OnAttached does not hand it over later.
                sequence->m_managerOwns = false;
                if (SharedDeleter* deleter = std::get_deleter<SharedDeleter>(shared)) deleter->managerOwns = false;
            }
        }
    }
    m_elements.push_back(shared);
    // Counts entries, not holders: a sequence added twice to one list counts 2, and RemoveElement
    // takes off both.
    if (sequence) ++sequence->m_holders;
    return true;
}

void CCompositionSequence::RemoveElement(const CCompositionElement* element) {
    if (!element) return;
    Ptr kept;  // the element may die only once the list is consistent again
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        if (it->get() != element) {
            ++it;
            continue;
        }
        if (CCompositionSequence* sequence = dynamic_cast<CCompositionSequence*>(it->get())) --sequence->m_holders;
        kept = *it;
        // erase returns the entry after the removed one, so the loop goes on without skipping a
        // neighbour.
        it = m_elements.erase(it);
    }
}

CCompositionElement::Ptr CCompositionSequence::GetElementByName(const std::string& name) const {
    for (const Ptr& element : m_elements)
        if (element && element->GetName() == name) return element;
    return nullptr;
}

void CCompositionSequence::RegisterParentInfo(const std::string& child, const std::string& parent) {
    if (child.empty() || parent.empty() || child == parent) return;
    // Each child name has one parent name; a later registration replaces the earlier one.
    m_parentNames[child] = parent;
}

void CCompositionSequence::ResolveParentNames() {
    // This runs in every update and draw, so the usual case of nothing pending leaves at once.
    if (m_parentNames.empty()) return;
    for (const auto& entry : m_parentNames) {
        Ptr child = GetElementByName(entry.first);
        Ptr parent = GetElementByName(entry.second);
        if (child && parent) child->SetParentElement(parent.get());  // a cycle is refused there
    }
    // Pairs are dropped whether they matched or not, so both elements must be in the list before
    // the next play, update or draw.
    m_parentNames.clear();
}

// ---------------------------------------------------------------- settings

void CCompositionSequence::SetDuration(float seconds) {
    m_duration = seconds;
    // Until this is set, Update leaves the clock alone, and neither the end nor a stop time is
    // reached, although m_duration starts at 1.
    m_hasDuration = true;
}

void CCompositionSequence::SetSpeed(float speed) {
    if (speed == m_speed) return;
    m_speed = speed;
    m_speedSet = true;
}

void CCompositionSequence::SetEndAction(const std::string& name, const luabind::object& object) {
    m_endActionName = name;
    m_endActionObject = object;
}

void CCompositionSequence::SetTransformDirty(bool dirty) {
    m_transformDirty = dirty;
    // Only setting the flag is passed on, and through the virtual call it reaches the elements of
    // inner sequences. Clearing concerns this sequence alone, as the elements clear theirs when
    // they rebuild.
    if (!dirty) return;
    for (const Ptr& element : m_elements) element->SetTransformDirty(true);
}

void CCompositionSequence::SetVisible(bool visible) {
    if (m_parentElement) m_ownVisible = visible;
    else CEntity::SetVisible(visible);
}

// ---------------------------------------------------------------- playing

void CCompositionSequence::ExtendDurations() {
    if (!m_hasDuration) return;
    for (const Ptr& element : m_elements) {
        CAnimationEffectorEx& effector = *element->GetEffector();
        // Times are raised, never cut: with a duration of 3, effectors of 2 and 5 seconds end up
        // at 3 and 5.
        if (effector.GetAnimationTime() < m_duration) effector.SetAnimationTime(m_duration);
    }
}

void CCompositionSequence::Play() {
    // Parents and durations are settled before the rewind, so that the start state is set on the
    // final hierarchy and times.
    ResolveParentNames();
    ExtendDurations();
    Rewind(false);
    Go();
}

void CCompositionSequence::PlayWithDelay(float delay) {
    // Play rewinds at once, but Update holds everything back until the delay is used up. A delay
    // of 0.5 with steps of 0.2 leaves 0.3, 0.1, then -0.1, so the third update runs.
    m_delayRemaining = delay;
    m_delayActive = true;
    Play();
}

void CCompositionSequence::PlayFrom(float time, float stopTime) {
    m_currentTime = time;
    m_stopTime = stopTime;
    // With m_stopped set, Resume only clears the flag and returns, so nothing is rewound to the
    // start before the jump to the given time.
    if (m_stopped) Resume();
    Rewind(m_currentTime);
    Go();
}

void CCompositionSequence::Resume() {
    // After a pause or a reached stop time the sequence goes on from where it froze. In any other
    // state Resume starts from the beginning, as Play does.
    if (m_stopped) {
        m_stopped = false;
        return;
    }
    ResolveParentNames();
    ExtendDurations();
    Rewind(false);
    Go();
}

void CCompositionSequence::Rewind(bool toEnd) {
    CCompositionElement::Rewind(toEnd);
    // The virtual call takes inner sequences along, which rewind their own elements in turn.
    for (const Ptr& element : m_elements) element->Rewind(toEnd);
    m_currentTime = toEnd ? m_duration : 0.0f;
}

void CCompositionSequence::Rewind(float time) {
    m_effector->SetCurrentTime(time);
    CCompositionElement::Update(0.0f);
    m_effector->Go();
    // Elements get the time as given and only the clock is limited: Rewind(5) with a duration of 3
    // puts the elements at 5 and the clock at 3.
    for (const Ptr& element : m_elements) element->Rewind(time);
    m_currentTime = std::min(time, m_duration);
}

void CCompositionSequence::CallEndAction() {
    if (m_endActionName.empty()) return;
    // Copies: the action may set another one.
    const std::string name = m_endActionName;
    const luabind::object object = m_endActionObject;
    // An unset, nil or false object tests as false, and the name is then called as a global
    // function.
    if (object) CScriptManager::Instance().CallMember(object, name);
    else CScriptManager::Instance().CallFunction(name);
}

void CCompositionSequence::Update(float dt) {
    if (m_delayActive) {
        m_delayRemaining -= dt;
        if (m_delayRemaining > 0.0f) return;
        m_delayActive = false;
    }
    if (m_stopped) return;
    // The sequence's own effector gets the unscaled step; the speed applies to the clock and the
    // elements. It runs before the visibility test because its life window may switch the sequence
    // on or off.
    CCompositionElement::Update(dt);
    const float scaled = m_speedSet ? dt * m_speed : dt;
    if (!m_ownVisible) return;

    if (m_hasDuration) {
        m_currentTime += scaled;
        // The end must be passed, not just reached: with a duration of 1, a clock at 0.9 and a
        // step of 0.2 gives 1.1 and ends.
        if (m_currentTime > m_duration) {
            if (m_cyclic) {
                // A new round starts from the elements' first state with the clock at zero. The
                // end action is not called between rounds.
                for (const Ptr& element : m_elements) element->Rewind(false);
                m_currentTime = 0.0f;
                Go();
                return;
            }
            if (m_destroysOnEnd) Destroy();
            else Stop();
            // Called last, so that Destroy or Stop does not override what the action does to this
            // sequence.
            CallEndAction();
            return;
        }
        // A stop time works once and is then cleared, so Resume can run past it. The clock is not
        // set back: stop time 2 reached from 1.9 with a step of 0.2 freezes at 2.1, and the
        // elements still get this step.
        if (m_stopTime != -1.0f && m_currentTime >= m_stopTime) {
            m_stopTime = -1.0f;
            m_stopped = true;
        }
    }
    ResolveParentNames();
    // By index, each element held while it runs: an end action of a sequence inside
    // may add or remove elements of this one. A sequence that ended in here stays in
    // the list; it is neither updated nor drawn again.
    for (size_t i = 0; i < m_elements.size(); ++i) {
        Ptr element = m_elements[i];
        if (!element->IsPaused() && !element->IsDestroyed()) element->Update(scaled);
    }
}

// ---------------------------------------------------------------- drawing

void CCompositionSequence::Render() {
    // The manager draws it only while it owns it; otherwise only a holding sequence.
    if (s_sequenceDrawDepth == 0 && !m_managerOwns) return;
    ResolveParentNames();
    ComputeTransform();
    // When the sequence's transform was rebuilt in this frame, its elements must rebuild too, even
    // those whose parent element is another one. At rest the flag is left alone and they keep
    // their cached quads.
    if (ComputedThisFrame())
        for (const Ptr& element : m_elements) element->SetTransformDirty(true);

    const float f = m_opacityFactor;
    // With f = 0.5 and a screen opacity of 0.5, g is 0.25, and each element multiplies its own
    // opacity by that. With m_considerParentOpacity off, g is neither tested nor passed on.
    const float g = f * GetScrOpacity();
    if (!(f >= 0.01f) || (m_considerParentOpacity && !(g >= 0.01f))) return;

    BeginClipping();
    // A counter rather than a flag: an inner sequence raises it to 2 and returns it to 1, so the
    // outer elements that follow still draw. No return may come between here and the matching
    // decrement and EndClipping.
    ++s_sequenceDrawDepth;
    // The last added first, so the first added lies on top.
    for (size_t i = m_elements.size(); i-- > 0;) {
        Ptr element = m_elements[i];
        if (!element->IsOwnVisible() || element->IsDestroyed()) continue;
        if (m_considerParentOpacity) element->SetOpacityFactor(g);
        // An inner sequence stores the colour as its own and so passes it on to its elements when
        // it draws.
        if (m_usesBlendColor) element->SetBlendColor(m_blendColor);
        element->Render();
    }
    --s_sequenceDrawDepth;
    EndClipping();
}

}  // namespace Tessel
