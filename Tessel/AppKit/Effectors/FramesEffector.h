// Drives the frame of a game object's animation through keys that map times to frame
// numbers: between two keys the frame steps one at a time, evenly over the time
// between them. Eight play modes choose the starting end and what happens at each end
// (stop, restart, turn back).
#pragma once

#include <map>

#include "engine/Effectors/Effector.h"

namespace Tessel {
class CAnimation;
class CGameObjectBase;

class CFramesEffector : public QuorFramework::CEffector {
public:
    // Bit 0 starts at the last key and frame; the other values act by the table below.
    //   0 / 1: stop at the far end; 4 / 5: restart; 8: turn back at the last key, stop at
    //   the first; 9: the other way round; 12 / 13: turn back at both ends. Any other
    //   value stops at whichever end it reaches.
    CFramesEffector();
    ~CFramesEffector() override;

    void Update(float dt) override;

    virtual void SetMode(int mode);
    // keys[time] = frame (a key at an existing time is replaced).
    virtual void SetKey(float time, int frame);
    // True when playing already (also after stopping at an end); false without keys or
    // without a game object to drive.
    virtual bool Play();

    // Attaches to the object and drives its animation; the animation's own playing is
    // switched off and its frame set to the starting end. A null object is refused with
    // a Warning row.
    void AttachToGameObject(CGameObjectBase* object);

    int GetMode() const { return m_mode; }
    bool IsPlaying() const { return m_playing; }
    // The animation driven now, or null when the effector no longer sits on the game
    // object it was attached to.
    CAnimation* GetTarget() const;

    // "FramesEffector" and "CreateFramesEffector".
    static bool RegisterLuaClass();

private:
    typedef std::map<float, int> Keys;

    // A key's frame within the target's frames.
    int FrameOf(Keys::const_iterator key, const CAnimation& target) const;
    // Step and interval towards the key "to", coming from a frame at a time distance.
    void Approach(int fromFrame, int toFrame, float timeBetween);

    Keys m_keys;
    Keys::iterator m_current;
    int m_mode = 0;
    float m_elapsed = -1.0f;
    bool m_restartPending = false;
    bool m_playing = false;
    float m_interval = 0.0f;
    int m_direction = 1;
    int m_step = 0;
    CAnimation* m_target = nullptr;
};

// A new frames effector, owned by the entity manager.
CFramesEffector* CreateFramesEffector();

}  // namespace Tessel
