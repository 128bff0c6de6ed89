#include "Tessel/Core/LuaRegistration.h"

#include <algorithm>

namespace Tessel
{
const std::vector<LuaRegistrationRow>& LuaRegistrationRows()
{
    static const std::vector<LuaRegistrationRow> rows = {
#define QF_LUA_REGISTRATION_ROW_(rank, id, names) {rank, #id, names},
        QF_LUA_REGISTRATION_ROWS(QF_LUA_REGISTRATION_ROW_)
#undef QF_LUA_REGISTRATION_ROW_
    };
    return rows;
}

LuaRegistrationRegistry& LuaRegistrationRegistry::Instance()
{
    // Made by the first static initialiser that queues; never destroyed before
    // the script manager, which is made later.
    static LuaRegistrationRegistry instance;
    return instance;
}

void LuaRegistrationRegistry::Add(const LuaRegistrationCallback& callback)
{
    Add(LuaRegistrationRank::Unranked, callback);
}

void LuaRegistrationRegistry::Add(LuaRegistrationRank rank, const LuaRegistrationCallback& callback)
{
    const int r = static_cast<int>(rank);
    // After every entry of the same or a lower rank: equal ranks keep queue order.
    auto at = std::upper_bound(m_pending.begin(), m_pending.end(), r,
                               [](int value, const Entry& e) { return value < e.rank; });
    m_pending.insert(at, Entry{r, callback});
    m_queued.push_back(r);
}

void LuaRegistrationRegistry::RunPending()
{
    if (m_pending.empty())
        return;
    // A callback may queue more; those wait for the next entry into Lua.
    std::vector<Entry> batch;
    batch.swap(m_pending);
    for (const Entry& e : batch)
    {
        m_ran.push_back(e.rank);
        if (e.callback)
            e.callback();
    }
}

bool LuaRegistrationRegistry::WasQueued(LuaRegistrationRank rank) const
{
    return std::find(m_queued.begin(), m_queued.end(), static_cast<int>(rank)) != m_queued.end();
}

bool QueueLuaRegistration(const LuaRegistrationCallback& callback)
{
    LuaRegistrationRegistry::Instance().Add(callback);
    return true;
}

bool QueueLuaRegistration(LuaRegistrationRank rank, const LuaRegistrationCallback& callback)
{
    LuaRegistrationRegistry::Instance().Add(rank, callback);
    return true;
}

void RunPendingRegistrations()
{
    LuaRegistrationRegistry& queue = LuaRegistrationRegistry::Instance();
    if (!queue.IsEmpty())
        queue.RunPending();
}
} // namespace Tessel
