// First base of every entity: counts the live instances, so shut-down can report any
// that were never released.
#pragma once

namespace QuorFramework {

class CCountBase {
public:
    CCountBase() { ++s_liveCount; }
    CCountBase(const CCountBase&) { ++s_liveCount; }
    CCountBase& operator=(const CCountBase&) = default;
    virtual ~CCountBase() { --s_liveCount; }

    // Instances constructed and not yet destroyed.
    static int GetLiveCount() { return s_liveCount; }

private:
    inline static int s_liveCount = 0;
};

}  // namespace QuorFramework
