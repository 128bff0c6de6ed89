// A keyframe effector: seven tracks (x, y, angle, opacity, scale, scale x, scale y) of
// (time, value) keys played over a time line on the entity it is attached to (its
// parent), forward or backward, once, looping or ping-pong, each track interpolated
// linearly or stepped. Made paused; Play starts it.
#pragma once

#include <vector>

#include "engine/Effectors/Effector.h"

namespace QuorFramework {

class CAnimationEffector : public CEffector {
public:
    // Track numbers, as SetKey takes them.
    enum {
        TRACK_X = 1,
        TRACK_Y = 2,
        TRACK_ANGLE = 3,
        TRACK_OPACITY = 4,
        TRACK_SCALE = 5,
        TRACK_SCALE_X = 6,
        TRACK_SCALE_Y = 7,
        TRACK_COUNT = 7
    };
    // Mode bits; nothing else has an effect.
    enum { MODE_BACKWARD = 1, MODE_LOOP = 4, MODE_PINGPONG = 8 };

    CAnimationEffector();
    ~CAnimationEffector() override;

    void Update(float dt) override;

    // Replaces the key at exactly that time (or appends one) and stretches the duration
    // to it. Track numbers outside 1..7 and times that are no finite number are ignored.
    void SetKey(int track, float time, float value);
    // Sorts every track by time and trims keys before 0 (a key at 0 is interpolated
    // when the first key at or after 0 comes later).
    void SortKeys();
    // When attached: sorts, goes to the finish (backward) or the start, and runs.
    void Play();
    // When attached: sorts and runs from the current time.
    void Resume();
    // Every track to its first key (applied), time 0, stopped.
    void SetToStart();
    // Every track to its last key (applied), time = duration, stopped.
    void SetToFinish();
    // Removes every key; the duration stays.
    void EraseAllKeys();

    void SetAnimationTime(float seconds) { m_duration = seconds; }
    float GetAnimationTime() const { return m_duration; }
    // Moves the time line; the tracks follow from the next update on.
    void SetCurrentTime(float seconds);
    float GetCurrentTime() const { return m_time; }
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    bool IsSmoothMode(int track) const;
    void SetSmoothMode(int track, bool smooth);
    bool IsDestroysOnEnd() const { return m_destroyOnEnd; }
    void SetDestroysOnEnd(bool destroy) { m_destroyOnEnd = destroy; }
    // Tracks 1 and 2 write the target's screen position instead of its local one.
    void SetScreenCoordinates(bool screen) { m_screenCoordinates = screen; }
    bool IsScreenCoordinates() const { return m_screenCoordinates; }

    // For inspection: a track's keys (in their current order) and current key.
    struct Key {
        float time;
        float value;
    };
    const std::vector<Key>* GetKeys(int track) const;
    int GetCurrentKey(int track) const;

protected:
    struct Track {
        std::vector<Key> keys;
        int current = -1;  // -1 before the first key; the key count after the last (backward)
        bool smooth = true;
    };

    Track* TrackAt(int track);
    const Track* TrackAt(int track) const;
    // Writes a value of a track (index 0..6) into the target.
    void Apply(int index, float value);
    // Each track's current key as the time says, for the direction of the mode.
    void SyncCurrentKeys();
    void UpdateForward(float dt);
    void UpdateBackward(float dt);
    // The end of a time line that stops: the tracks at their end values, stopped, and
    // destroyed when asked.
    void StopAtEnd(bool last);

    std::vector<Track> m_tracks;
    float m_duration = 0.0f;
    float m_time = 0.0f;
    int m_mode = 2;
    bool m_screenCoordinates = false;
    bool m_destroyOnEnd = false;
};

}  // namespace QuorFramework
