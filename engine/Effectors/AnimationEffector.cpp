/*
 * Drives properties of the parent entity from per-track key lists that share one clock. Keys may
 * be added in any order; Play and Resume sort them before running, because stepping relies on
 * ascending times. Each track keeps a cursor to its current key, which every update advances by at
 * most one segment, so no search is needed while playing. Jumps in time or direction must
 * therefore reset the cursors, through SetToStart, SetToFinish or SyncCurrentKeys. When the clock
 * passes an end, the mode bits decide between turning round, starting over and stopping.
 */
#include "engine/Effectors/AnimationEffector.h"

#include <algorithm>
#include <cmath>

namespace QuorFramework {

CAnimationEffector::CAnimationEffector() : m_tracks(TRACK_COUNT) { m_paused = true; }

CAnimationEffector::~CAnimationEffector() { EraseAllKeys(); }

// Maps the public numbers 1 to 7 to indexes 0 to 6 and gives null for others, which callers check.
// Apply takes the index, not the number.
CAnimationEffector::Track* CAnimationEffector::TrackAt(int track) {
    return track >= 1 && track <= TRACK_COUNT ? &m_tracks[size_t(track - 1)] : nullptr;
}

const CAnimationEffector::Track* CAnimationEffector::TrackAt(int track) const {
    return track >= 1 && track <= TRACK_COUNT ? &m_tracks[size_t(track - 1)] : nullptr;
}

// Points at the live list, so later SetKey, SortKeys or EraseAllKeys calls change what the caller
// sees.
const std::vector<CAnimationEffector::Key>* CAnimationEffector::GetKeys(int track) const {
    const Track* t = TrackAt(track);
    return t ? &t->keys : nullptr;
}

// The result -1 has two meanings: no such track, or a valid track still before its first key.
int CAnimationEffector::GetCurrentKey(int track) const {
    const Track* t = TrackAt(track);
    return t ? t->current : -1;
}

bool CAnimationEffector::IsSmoothMode(int track) const {
    const Track* t = TrackAt(track);
    return t ? t->smooth : false;
}

void CAnimationEffector::SetSmoothMode(int track, bool smooth) {
    if (Track* t = TrackAt(track)) t->smooth = smooth;
}

void CAnimationEffector::SetKey(int track, float time, float value) {
    Track* t = TrackAt(track);
    // A NaN time would break the ordering that sorting and playing rely on.
    if (!t || !std::isfinite(time)) return;
    // Removing the old key keeps times unique within a track; interpolation divides by the gap
    // between neighbours and would otherwise divide by zero. The comparison is exact, so nearly
    // equal times remain separate keys.
    auto same = std::find_if(t->keys.begin(), t->keys.end(), [time](const Key& k) { return k.time == time; });
    if (same != t->keys.end()) t->keys.erase(same);
    t->keys.push_back(Key{time, value});
    // The duration only grows here: replacing or erasing the latest key does not shorten it.
    if (time > m_duration) m_duration = time;
}

// Cursors are not adjusted to the new order, so Play and Resume set them right afterwards.
void CAnimationEffector::SortKeys() {
    for (Track& t : m_tracks) {
        std::vector<Key>& keys = t.keys;
        if (keys.empty()) continue;
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        if (keys.front().time >= 0.0f) continue;
        size_t k = 0;
        while (k < keys.size() && keys[k].time < 0.0f) ++k;
        if (k == keys.size()) continue;  // every key before 0: left as it is
        if (keys[k].time > 0.0f) {
            const Key a = keys[k - 1], b = keys[k];
            // Puts a key at 0 on the line between the neighbours: (-1, 10) and (3, 50) give 10 +
            // 40 * 1 / 4 = 20. It overwrites the last negative key, and stepping k back keeps it
            // from the erase below.
            keys[k - 1] = Key{0.0f, a.value + (b.value - a.value) * (0.0f - a.time) / (b.time - a.time)};
            --k;
        }
        keys.erase(keys.begin(), keys.begin() + std::ptrdiff_t(k));
    }
}

void CAnimationEffector::Apply(int index, float value) {
    CEntity* target = GetParent();
    if (!target) return;
    switch (index) {
        case 0:
            if (m_screenCoordinates) target->SetScrX(value);
            else target->SetX(value);
            break;
        case 1:
            if (m_screenCoordinates) target->SetScrY(value);
            else target->SetY(value);
            break;
        case 2: target->SetAngle(value); break;
        case 3: target->SetOpacity(value); break;
        case 4: target->SetScale(value); break;
        case 5: target->SetScaleX(value); break;
        case 6: target->SetScaleY(value); break;
        default: break;
    }
}

// The order matters: the jump to an end uses the first or last key of the sorted list, and it also
// stops the effector, so Go comes last.
void CAnimationEffector::Play() {
    if (!GetParent()) return;
    SortKeys();
    if (m_mode & MODE_BACKWARD) SetToFinish();
    else SetToStart();
    Go();
}

void CAnimationEffector::Resume() {
    if (!GetParent()) return;
    SortKeys();
    // Sorting may have moved or removed keys, so the old cursors cannot be trusted. No value is
    // applied until the next update.
    SyncCurrentKeys();
    Go();
}

void CAnimationEffector::SetToStart() {
    for (int i = 0; i < TRACK_COUNT; ++i) {
        Track& t = m_tracks[size_t(i)];
        // The cursor waits before the first key although that key's value is applied at once; a
        // track whose first key is at 2 seconds shows its value from time 0.
        t.current = -1;
        if (!t.keys.empty()) Apply(i, t.keys.front().value);
    }
    m_time = 0.0f;
    Stop();
}

void CAnimationEffector::SetToFinish() {
    for (int i = 0; i < TRACK_COUNT; ++i) {
        Track& t = m_tracks[size_t(i)];
        // The key count marks "after the last key", the mirror of -1 at the start.
        t.current = int(t.keys.size());
        if (!t.keys.empty()) Apply(i, t.keys.back().value);
    }
    m_time = m_duration;
    Stop();
}

void CAnimationEffector::EraseAllKeys() {
    for (Track& t : m_tracks) {
        t.keys.clear();
        t.current = -1;
    }
}

void CAnimationEffector::SetCurrentTime(float seconds) {
    // The time is not clamped; one beyond the duration makes the next forward update handle the
    // end of the time line.
    m_time = seconds;
    SyncCurrentKeys();
}

void CAnimationEffector::SyncCurrentKeys() {
    // The segment the time falls in: forward it starts at the last key at or before the
    // time; backward it ends at the first key at or after it.
    const bool backward = (m_mode & MODE_BACKWARD) != 0;
    // With keys at 0, 1 and 2 and the time at 1.5, forward gives index 1 and backward index 2.
    // Exactly on a key both give that key. With no key on the needed side, the result is -1
    // forward or the key count backward.
    for (Track& t : m_tracks) {
        const int n = int(t.keys.size());
        if (backward) {
            int k = 0;
            while (k < n && t.keys[size_t(k)].time < m_time) ++k;
            t.current = k;
        } else {
            int k = -1;
            while (k + 1 < n && t.keys[size_t(k + 1)].time <= m_time) ++k;
            t.current = k;
        }
    }
}

void CAnimationEffector::StopAtEnd(bool last) {
    for (int i = 0; i < TRACK_COUNT; ++i) {
        const Track& t = m_tracks[size_t(i)];
        if (!t.keys.empty()) Apply(i, last ? t.keys.back().value : t.keys.front().value);
    }
    m_time = last ? m_duration : 0.0f;
    Stop();
    // Destroy comes last, so no member is used after it.
    if (m_destroyOnEnd) Destroy();
}

void CAnimationEffector::Update(float dt) {
    // Without a parent the clock stands still as well.
    if (!GetParent()) return;
    if (m_mode & MODE_BACKWARD) UpdateBackward(dt);
    else UpdateForward(dt);
}

void CAnimationEffector::UpdateForward(float dt) {
    m_time += dt;
    // A time exactly at the duration still belongs to the line, so the end is handled only once
    // the clock has passed it.
    if (m_time <= m_duration) {
        for (int idx = 0; idx < TRACK_COUNT; ++idx) {
            Track& t = m_tracks[size_t(idx)];
            const int n = int(t.keys.size());
            if (t.current == -1 && n > 0 && t.keys[0].time <= m_time) t.current = 0;
            const int i = t.current;
            // Nothing is applied before the first key or after the last one is reached, so the
            // target keeps the value it has.
            if (i < 0 || i >= n - 1) continue;
            const Key& a = t.keys[size_t(i)];
            const Key& b = t.keys[size_t(i + 1)];
            float value = a.value;
            // Between keys (1, 10) and (3, 50) at time 2 this gives 10 + 40 * 1 / 2 = 30; a
            // stepped track stays at 10.
            if (t.smooth) value += (b.value - a.value) * (m_time - a.time) / (b.time - a.time);
            Apply(idx, value);
            // Once the next key is reached its exact value replaces any overshoot. After a long
            // step the cursor still moves one segment, and later updates catch up.
            if (b.time <= m_time) {
                t.current = i + 1;
                Apply(idx, b.value);
            }
        }
        return;
    }
    // Ping-pong wins over loop when both bits are set, and the assignment drops the other bits.
    // The jump resets the clock, so time beyond the end is not carried over. It also stops the
    // effector, hence Go.
    if (m_mode & MODE_PINGPONG) {
        m_mode = MODE_PINGPONG | MODE_BACKWARD;
        SetToFinish();
        Go();
    } else if (m_mode & MODE_LOOP) {
        SetToStart();
        Go();
    } else {
        StopAtEnd(true);
    }
}

void CAnimationEffector::UpdateBackward(float dt) {
    m_time -= dt;
    if (m_time >= 0.0f) {
        for (int idx = 0; idx < TRACK_COUNT; ++idx) {
            Track& t = m_tracks[size_t(idx)];
            const int n = int(t.keys.size());
            // Enters the track from behind: the cursor moves from the key count to the last key
            // once the falling time reaches it.
            if (n > 0 && t.current == n && t.keys[size_t(n - 1)].time >= m_time) t.current = n - 1;
            const int i = t.current;
            if (i <= 0 || i >= n) continue;
            const Key& a = t.keys[size_t(i)];
            const Key& b = t.keys[size_t(i - 1)];
            float value = a.value;
            // Here a is the later key and b the earlier, so both time differences are negative and
            // the formula still holds: from (3, 50) to (1, 10) at time 2 it gives 50 - 20 = 30.
            if (t.smooth) value += (b.value - a.value) * (m_time - a.time) / (b.time - a.time);
            Apply(idx, value);
            if (b.time >= m_time) {
                t.current = i - 1;
                Apply(idx, b.value);
            }
        }
        return;
    }
    // Clearing the backward bit starts the next forward pass, so ping-pong keeps turning at both
    // ends and does not stop by itself.
    if (m_mode & MODE_PINGPONG) {
        m_mode = MODE_PINGPONG;
        SetToStart();
        Go();
    } else if (m_mode & MODE_LOOP) {
        SetToFinish();
        Go();
    } else {
        StopAtEnd(false);
    }
}

}  // namespace QuorFramework
