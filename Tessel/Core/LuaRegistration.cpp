/*
 * Holds the registration callbacks in two lists: the pending ones, sorted by rank, and a lasting
 * record from which RequeueAll refills them for a new Lua state. RunPending takes the whole
 * pending list, runs it in order and notes each rank. Rank order holds within one such batch; a
 * callback queued later runs in a later batch even if its rank is lower.
 */
#include "Tessel/Core/LuaRegistration.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/Core/HtmlLog.h"

namespace Tessel {
namespace {
// Rank 39 is reported as "Lua registration 39 (GameState) failed: ..."; rank 1000 matches no row,
// so only its number appears.
void ReportFailure(int rank, const char* what) {
    std::string row = "Lua registration " + std::to_string(rank);
    for (const LuaRegistrationRow& r : LuaRegistrationRows())
        if (r.rank == rank) row += std::string(" (") + r.id + ")";
    row += std::string(" failed: ") + what;
    std::fprintf(stderr, "%s\n", row.c_str());
    CHtmlLog::Instance().Error(row);
}
}  // namespace

const std::vector<LuaRegistrationRow>& LuaRegistrationRows() {
    static const std::vector<LuaRegistrationRow> rows = {
#define QF_LUA_REGISTRATION_ROW_(rank, id, names) {rank, #id, names},
        QF_LUA_REGISTRATION_ROWS(QF_LUA_REGISTRATION_ROW_)
#undef QF_LUA_REGISTRATION_ROW_
    };
    return rows;
}

LuaRegistrationRegistry& LuaRegistrationRegistry::Instance() {
    // Made by the first static initialiser that queues; never destroyed before
    // the script manager, which is made later.
    static LuaRegistrationRegistry instance;
    return instance;
}

void LuaRegistrationRegistry::Add(const LuaRegistrationCallback& callback) {
    Add(LuaRegistrationRank::Unranked, callback);
}

void LuaRegistrationRegistry::Add(LuaRegistrationRank rank, const LuaRegistrationCallback& callback) {
    Entry e{static_cast<int>(rank), callback};
    m_all.push_back(e);
    Insert(e);
}

// Stays out of m_all, so RequeueAll cannot bring it back and WasQueued does not see it.
void LuaRegistrationRegistry::AddTransient(LuaRegistrationRank rank, const LuaRegistrationCallback& callback) {
    Insert(Entry{static_cast<int>(rank), callback});
}

void LuaRegistrationRegistry::Insert(const Entry& e) {
    // After every entry of the same or a lower rank: equal ranks keep queue order.
    auto at = std::upper_bound(m_pending.begin(), m_pending.end(), e.rank,
                               [](int value, const Entry& x) { return value < x.rank; });
    // With pending ranks 3, 8, 8, 1000, a new 8 goes in just before the 1000.
    m_pending.insert(at, e);
}

void LuaRegistrationRegistry::RequeueAll() {
    m_pending.clear();
    // Goes through Insert, since Add would append to m_all while this loop walks it.
    for (const Entry& e : m_all) Insert(e);
    m_ran.clear();
}

void LuaRegistrationRegistry::RunPending() {
    if (m_pending.empty()) return;
    // A callback may queue more; those wait for the next entry into Lua.
    std::vector<Entry> batch;
    // Emptying the member first lets callbacks insert into it without disturbing the loop below.
    batch.swap(m_pending);
    for (const Entry& e : batch) {
        // Noted before the call, so an empty or failing callback still shows in RunOrder.
        m_ran.push_back(e.rank);
        if (!e.callback) continue;
        // One broken registration must not keep the others from running.
        try {
            e.callback();
        } catch (const std::exception& ex) {
            ReportFailure(e.rank, ex.what());
        } catch (...) {
            ReportFailure(e.rank, "unknown exception");
        }
    }
}

bool LuaRegistrationRegistry::WasQueued(LuaRegistrationRank rank) const {
    const int r = static_cast<int>(rank);
    return std::any_of(m_all.begin(), m_all.end(), [r](const Entry& e) { return e.rank == r; });
}

bool QueueLuaRegistration(const LuaRegistrationCallback& callback) {
    LuaRegistrationRegistry::Instance().Add(callback);
    return true;
}

bool QueueLuaRegistration(LuaRegistrationRank rank, const LuaRegistrationCallback& callback) {
    LuaRegistrationRegistry::Instance().Add(rank, callback);
    return true;
}

void RunPendingRegistrations() {
    LuaRegistrationRegistry& queue = LuaRegistrationRegistry::Instance();
    if (!queue.IsEmpty()) queue.RunPending();
}
}  // namespace Tessel
