/*
 * Turns elapsed time into frame numbers of one game object's animation. AttachToGameObject picks
 * the animation and stops its own playing, SetKey fills a map sorted by time, and Play chooses the
 * first key and the wait before it. Update then spends the elapsed time in equal intervals and, at
 * each key, lets the mode decide whether to go on, turn back, stop or restart. m_current is the
 * key being approached; m_step and m_interval describe the way to it and must change with it.
 */
#include "Tessel/AppKit/Effectors/FramesEffector.h"

#include <cmath>
#include <iterator>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/Core/Animation.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"

namespace Tessel {
namespace {
// Tested as a bit, so modes 1, 5, 9 and 13 all begin at the end, while Update compares whole mode
// values.
enum { MODE_FROM_END = 1 };

void ToStartingEnd(CAnimation& target, int mode) {
    target.SetFrame((mode & MODE_FROM_END) ? target.GetFrames() - 1 : 0);
}
}  // namespace

// m_keys is declared before m_current and so exists when its end is taken here.
CFramesEffector::CFramesEffector() : m_current(m_keys.end()) {}

CFramesEffector::~CFramesEffector() = default;

CAnimation* CFramesEffector::GetTarget() const {
    // The object may be gone (the tree cleared the parent) or the effector moved on:
    // only the object it was attached to still owns the animation it points at.
    CGameObjectBase* object = dynamic_cast<CGameObjectBase*>(GetParent());
    return object && m_target == &object->GetAnimation() ? m_target : nullptr;
}

void CFramesEffector::AttachToGameObject(CGameObjectBase* object) {
    if (!object) {
        CHtmlLog::Instance().Warning("Attaching to a NULL object");
        return;
    }
    AttachTo(object);
    if (GetParent() != object) return;  // refused
    // Set only once the parent is accepted, so a refused attachment keeps the former target.
    m_target = &object->GetAnimation();
    m_target->Stop();
    ToStartingEnd(*m_target, m_mode);
}

void CFramesEffector::SetMode(int mode) {
    m_mode = mode;
    m_direction = (mode & MODE_FROM_END) ? -1 : 1;
    if (CAnimation* target = GetTarget()) ToStartingEnd(*target, mode);
}

void CFramesEffector::SetKey(float time, int frame) {
    // A time that is no finite number would never be reached, or reached at once by
    // every step.
    if (!std::isfinite(time)) return;
    // Inserting into a std::map invalidates no iterator, so m_current survives a key added during
    // play. An interval already computed is not worked out again.
    m_keys[time] = frame;
}

int CFramesEffector::FrameOf(Keys::const_iterator key, const CAnimation& target) const {
    // A frame the animation does not have could never be reached.
    const int last = target.GetFrames() - 1;
    return key->second < 0 ? 0 : (key->second > last ? last : key->second);
}

void CFramesEffector::Approach(int fromFrame, int toFrame, float timeBetween) {
    if (toFrame == fromFrame) {
        m_step = 0;
        m_interval = std::fabs(timeBetween);
    } else {
        // From frame 2 to 6 over 1.0 gives step 1 and interval 0.25; the way back, 6 to 2 over
        // -1.0, gives step -1 and the same interval. The absolute value is needed because going
        // backward the time difference is negative.
        m_step = toFrame > fromFrame ? 1 : -1;
        m_interval = std::fabs(timeBetween / float(toFrame - fromFrame));
    }
}

bool CFramesEffector::Play() {
    if (m_playing) return true;
    CAnimation* target = GetTarget();
    if (m_keys.empty() || !GetParent() || !target) return false;
    const bool fromEnd = (m_mode & MODE_FROM_END) != 0;
    m_direction = fromEnd ? -1 : 1;
    m_current = fromEnd ? std::prev(m_keys.end()) : m_keys.begin();
    ToStartingEnd(*target, m_mode);
    const int c = target->GetFrame();
    const int k = FrameOf(m_current, *target);
    if (k == c) {
        m_step = 0;
        m_interval = m_current->first;
        if (fromEnd && m_keys.size() > 1) m_interval = m_current->first - std::prev(m_current)->first;
    } else {
        Approach(c, k, m_current->first);
    }
    // Marks a fresh start: the first Update turns it into 0, so that update's dt is not counted.
    m_elapsed = -1.0f;
    m_playing = true;
    Go();
    return true;
}

void CFramesEffector::Update(float dt) {
    if (!m_playing) return;
    if (m_restartPending) {
        m_restartPending = false;
        // Play returns at once while this flag is set, so it must be cleared for the restart to
        // happen.
        m_playing = false;
        if (!Play()) return;
    }
    CAnimation* target = GetTarget();
    if (!target) return;
    m_elapsed = m_elapsed == -1.0f ? 0.0f : m_elapsed + dt;
    // One long dt may cross several steps and keys: with interval 0.1 and 0.25 elapsed, two steps
    // are made and 0.05 is kept.
    while (m_elapsed >= m_interval) {
        const int keyFrame = FrameOf(m_current, *target);
        if (m_interval > 0.0f) {
            m_elapsed -= m_interval;
            target->SetFrame(target->GetFrame() + m_step);
        } else {
            // No time to step through: the frame goes straight to the key.
            target->SetFrame(keyFrame);
        }
        if (target->GetFrame() != keyFrame) continue;

        // The key is reached. A single key is both ends: it stops there in every mode.
        if (m_keys.size() <= 1) {
            Stop();
            return;
        }
        if (m_direction > 0 && std::next(m_current) == m_keys.end()) {
            if (m_mode == 4) {
                // The last frame stays until the next update, and the time left over is dropped,
                // because Play resets m_elapsed.
                m_restartPending = true;
                return;
            }
            if (m_mode == 8 || m_mode == 12 || m_mode == 13) {
                // Only the direction changes here; the code below then heads for the previous key
                // in the same pass.
                m_direction = -1;
            } else {
                Stop();
                return;
            }
        } else if (m_direction < 0 && m_current == m_keys.begin()) {
            if (m_mode == 5) {
                m_restartPending = true;
                return;
            }
            if (m_mode == 9 || m_mode == 12 || m_mode == 13) {
                m_direction = 1;
            } else {
                Stop();
                return;
            }
        }
        const Keys::iterator left = m_current;
        m_current = m_direction > 0 ? std::next(m_current) : std::prev(m_current);
        Approach(FrameOf(left, *target), FrameOf(m_current, *target), m_current->first - left->first);
    }
}

CFramesEffector* CreateFramesEffector() {
    CFramesEffector* effector = new CFramesEffector();
    if (QuorFramework::EntityManager* manager = effector->GetManager()) manager->AddEntity(effector);
    else CHtmlLog::Instance().Warning("CreateFramesEffector: there is no entity manager; the effector is not managed.");
    return effector;
}

}  // namespace Tessel
