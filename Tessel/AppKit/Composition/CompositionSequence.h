// A composition: a list of elements run on one clock (duration, speed, start delay,
// optional stop time) and drawn inside an optional clip rectangle, the first added on
// top. At the end of its duration it starts again, stops or destroys itself, and calls
// a script action. It joins the entity manager the first time it is attached to a
// parent; until then it is neither updated nor drawn.
#pragma once

#include <luabind/object.hpp>

#include <map>
#include <string>
#include <vector>

#include "Tessel/AppKit/Composition/CompositionElement.h"
#include "Tessel/Core/RenderContext.h"

namespace Tessel {

class CCompositionSequence : public CCompositionElement, public CRenderClipper {
public:
    typedef std::shared_ptr<CCompositionSequence> SequencePtr;

    // No animation; paused until Play, PlayWithDelay, PlayFrom or Resume.
    CCompositionSequence();
    ~CCompositionSequence() override;

    // Held by shared pointers (script values, outer sequences) until it joins the
    // entity manager.
    static SequencePtr Create();

    void Update(float dt) override;
    void Render() override;
    // The first attachment makes the sequence join the entity manager, unless another
    // sequence holds it as an element (it is owned there already).
    void OnAttached() override;
    // Handed to the manager by another way (a screen's AttachElement): the manager owns
    // it from then on as after a first attachment, unless another sequence holds it.
    void OnAddedToManager() override;
    void SetTransformDirty(bool dirty) override;
    // With a parent element, the own flag; without, the entity's flag.
    void SetVisible(bool visible) override;
    void Rewind(float time) override;
    void Rewind(bool toEnd) override;

    void Play();
    void PlayWithDelay(float delay);
    // Stop time -1 is none; otherwise the sequence freezes when its time reaches it.
    void PlayFrom(float time, float stopTime = -1.0f);
    void Resume();
    void Pause() { m_stopped = true; }

    // Refused, with a Warning row and false: null; this sequence or a sequence that
    // holds it (the sequences would update and draw each other for ever); an object
    // not held by a shared pointer; one the entity manager owns. One that joined the
    // manager in this frame is taken back from it.
    bool AddElement(CCompositionElement* element);
    // Every entry of that element; it is deleted when nothing else holds it.
    void RemoveElement(const CCompositionElement* element);
    // Resolved (child's parent element = parent) at the next play, update or draw.
    // Empty or equal names are ignored; names that match nothing are dropped then.
    void RegisterParentInfo(const std::string& child, const std::string& parent);
    // The first element, in order of addition, of that entity name; null for none.
    Ptr GetElementByName(const std::string& name) const;
    const std::vector<Ptr>& GetElements() const { return m_elements; }

    float GetDuration() const { return m_duration; }
    void SetDuration(float seconds);
    bool HasDuration() const { return m_hasDuration; }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed);
    bool IsCyclic() const { return m_cyclic; }
    void SetCyclic(bool cyclic) { m_cyclic = cyclic; }
    bool IsDestroysOnEnd() const { return m_destroysOnEnd; }
    void SetDestroysOnEnd(bool destroys) { m_destroysOnEnd = destroys; }
    void SetConsiderParentOpacity(bool consider) { m_considerParentOpacity = consider; }
    bool IsConsiderParentOpacity() const { return m_considerParentOpacity; }
    float GetCurrentTime() const { return m_currentTime; }
    float GetStopTime() const { return m_stopTime; }
    bool IsStopped() const { return m_stopped; }
    bool HasJoinedManager() const { return m_joinedManager; }

    // The end action: obj:name() when the object is set and neither nil nor false,
    // else the global function name(). The first form keeps the object.
    void SetEndAction(const std::string& name) { m_endActionName = name; }
    void SetEndAction(const std::string& name, const luabind::object& object);

    // "CompositionSequence" and "CreateCompositionSequence".
    static bool RegisterLuaClass();

private:
    void ResolveParentNames();
    // Each element's effector runs at least as long as the sequence.
    void ExtendDurations();
    void CallEndAction();
    // Hands the ownership to the entity manager (shared owners only point at the
    // sequence from then on); false, with a Warning row, while another sequence or a
    // shared owner that deletes it holds it.
    bool TakeOverForManager();
    // Whether this sequence holds target, directly or through sequences it holds.
    bool Holds(const CCompositionElement* target) const;

    bool m_speedSet = false;
    bool m_hasDuration = false;
    bool m_cyclic = false;
    bool m_delayActive = false;
    bool m_destroysOnEnd = true;
    bool m_stopped = false;
    bool m_joinedManager = false;
    bool m_considerParentOpacity = true;
    std::vector<Ptr> m_elements;
    // Ordered, so parents are resolved in the same order every run.
    std::map<std::string, std::string> m_parentNames;
    float m_duration = 1.0f;
    float m_currentTime = 0.0f;
    float m_speed = 1.0f;
    float m_delayRemaining = 0.0f;
    float m_stopTime = -1.0f;
    std::string m_endActionName;
    luabind::object m_endActionObject;

    bool m_managerOwns = false;  // joined and not taken back
    int m_holders = 0;           // entries in other sequences' element lists
};

// A new sequence, not yet in the entity manager.
CCompositionSequence::SequencePtr CreateCompositionSequence();

}  // namespace Tessel
