// Calls into Lua through the script host against bare lua_pcall of the same
// functions, in the same run. Prints nanoseconds per call and the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "Tessel/Core/ScriptManager.h"

namespace {
// Times seven rounds and keeps the fastest, because interruptions can only add time. A round of
// 200000 calls that takes 20 ms gives 20000000 / 200000 = 100 ns. The count must not be zero, as
// it is the divisor. The cost of calling through std::function is in each figure, bare or host.
double BestNsPerCall(int calls, const std::function<void()>& body) {
    double best = 1e30;
    for (int round = 0; round < 7; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) body();
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(stop - start).count() / calls);
    }
    return best;
}
}  // namespace

int main() {
    using Tessel::CScriptManager;
    CScriptManager& host = CScriptManager::Instance();
    host.DoString(
        "n = 0\n"
        "function Tick() n = n + 1 end\n"
        "function Add(a, b) return a + b end\n"
        "class 'Level'\n"
        "function Level:__init() self.n = 0 end\n"
        "function Level:OnUpdate() self.n = self.n + 1 end\n"
        "level = Level()");
    lua_State* L = CScriptManager::GetLuaState();
    luabind::object level = luabind::globals(L)["level"];
    const int calls = 200000;

    const double bareFn = BestNsPerCall(calls, [&] {
        lua_getglobal(L, "Tick");
        // On success nothing is left on the stack; a failure leaves the error message, which has
        // to go or the stack would grow with each call.
        if (lua_pcall(L, 0, 0, 0) != LUA_OK) lua_pop(L, 1);
    });
    const double hostFn = BestNsPerCall(calls, [&] { host.CallFunction("Tick"); });

    const double bareArgs = BestNsPerCall(calls, [&] {
        lua_getglobal(L, "Add");
        lua_pushinteger(L, 2);
        lua_pushinteger(L, 3);
        if (lua_pcall(L, 2, 1, 0) == LUA_OK) (void)lua_tointeger(L, -1);
        // One pop fits both outcomes: the stack holds either the sum or the error message.
        lua_pop(L, 1);
    });
    const double hostArgs = BestNsPerCall(calls, [&] { (void)host.CallFunction<int>("Add", 2, 3); });

    const double bareMember = BestNsPerCall(calls, [&] {
        level.push(L);
        lua_getfield(L, -1, "OnUpdate");
        // lua_pcall wants the function below its arguments, so the fetched method is moved under
        // the object, which then serves as self.
        lua_insert(L, -2);
        if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);
    });
    const double hostMember = BestNsPerCall(calls, [&] { host.CallMember(level, "OnUpdate"); });

    std::printf("%-34s %10s %10s %8s\n", "call", "bare ns", "host ns", "ratio");
    std::printf("%-34s %10.1f %10.1f %8.2f\n", "CallFunction(\"Tick\")", bareFn, hostFn, hostFn / bareFn);
    std::printf("%-34s %10.1f %10.1f %8.2f\n", "CallFunction<int>(\"Add\", 2, 3)", bareArgs, hostArgs,
                hostArgs / bareArgs);
    std::printf("%-34s %10.1f %10.1f %8.2f\n", "CallMember(level, \"OnUpdate\")", bareMember, hostMember,
                hostMember / bareMember);
    // The target is only printed: the program returns 0 whatever the ratios are.
    std::printf("target: ratio at most 3\n");
    CScriptManager::Shutdown();
    return 0;
}
