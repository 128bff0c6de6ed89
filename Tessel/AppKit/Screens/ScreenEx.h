// A screen: a screen layer with its own timer (advanced while the screen runs), the
// animations it makes for its pictures, the button and list-box listener interfaces,
// and a finish it reports once to its delegate. A screen joins the entity manager when
// it is made and is deleted by it only (after Destroy); nothing else deletes a screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tessel/AppKit/Screens/ScreenEntity.h"
#include "Tessel/AppKit/Screens/ScreenExDelegate.h"
#include "Tessel/Core/Timer/Timer.h"
#include "engine/Entities/Listeners.h"

namespace Tessel {

class CAnimation;
class CAnimExEntity;

class CScreenEx : public CScreenEntity, public QuorFramework::CButtonListener, public QuorFramework::CListboxListener {
public:
    // Joins the entity manager (after the current update pass).
    explicit CScreenEx(const std::string& name);
    // Reports the finish if it was not reported yet (the derived hook is gone by then),
    // tells the delegate, frees the animations and ends the timer's actions unrun.
    ~CScreenEx() override;

    // The fades, then the timer unless it is paused.
    void Update(float dt) override;
    // OnScreenShow, then ScreenShow.
    void Show() override;
    // Fade out and destroy, with the finish reported at once.
    void ScreenDestroy() override;

    // Hooks for derived screens; nothing here.
    virtual void OnScreenShow();
    virtual void OnScreenFinish();

    // "ScreenButtonMouseEnter" / "ScreenButtonMouseLeave" with the button's name.
    void OnButtonMouseEnter(const std::string& name) override;
    void OnButtonMouseLeave(const std::string& name) override;

    Timer& GetTimer() { return m_timer; }

    // An animation entity attached to the screen, showing the whole named texture. The
    // screen and the entity share the animation, so neither can leave the other
    // pointing at a freed one.
    CAnimExEntity* CreateAnimation(const std::string& textureName);
    // An animation entity attached to the screen with its own copy of the resource
    // script's animation of that name. The screen does not track it.
    CAnimExEntity* CreateAnimationByRef(const std::string& name);

    // Reports the finish (once): the hook, then the delegate. Changes nothing shown.
    void Finish();
    bool IsFinished() const { return m_finished; }

    // Hands an entity that a script built to the entity manager and attaches it.
    void AttachElement(QuorFramework::CEntity* entity);
    // Whether the entity manager owns the entity already (joined, or joining).
    static bool IsManaged(const QuorFramework::CEntity* entity);

    void SetDelegate(CScreenExDelegate* delegate) { m_delegate = delegate; }
    CScreenExDelegate* GetDelegate() const { return m_delegate; }

    // The animations the screen made (and shares with their entities).
    const std::vector<std::shared_ptr<CAnimation>>& GetAnimations() const { return m_animations; }

    // "CScreenEx", "ButtonListener", "ListboxListener" and "CreateScreen".
    static bool RegisterLuaClass();

protected:
    bool m_finished = false;
    Timer m_timer;
    std::vector<std::shared_ptr<CAnimation>> m_animations;
    CScreenExDelegate* m_delegate = nullptr;
    // Set while the destructor runs: scripts told of the finish from there may call
    // ScreenDestroy on the screen, which then does nothing.
    bool m_inDestructor = false;
};

// A new screen with an empty name, owned by the entity manager.
CScreenEx* CreateScreen();

}  // namespace Tessel
