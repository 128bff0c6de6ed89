// The Lua host: the one lua_State of the process and the only door between the
// program and the scripts.
//
// Every entry into Lua (GetLuaState and every operation below) first runs the
// registrations still queued (LuaRegistration.h) and leaves the Lua stack as it
// found it. A failing call is reported once (a console line and an Error row in the
// HTML log) and gives the default of its result type: "" for strings, 0 for
// numbers, false for bool, a nil object for luabind::object, nothing for void.
//
// Calling from other code:
//   Tessel::CScriptManager::Instance().CallFunction("StartApplication");
//   std::string s = Tessel::CScriptManager::Instance().CallFunction<std::string>("F", text);
//   Tessel::CScriptManager::Instance().CallMethod(levelObject, "OnUpdate", dt);
// Prefer CallMethod over luabind::call_member: luabind looks the method up outside
// a protected call, so a nil object or a failing __index ends the process.
#pragma once

#include <locale.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "Tessel/Core/LuaRegistration.h"

namespace Tessel {
class CScriptManager {
public:
    // Makes the manager, and so the Lua state, on first use. After Shutdown it makes
    // nothing: it writes one Warning row and gives a host without a state, whose
    // operations run nothing and give their defaults.
    static CScriptManager& Instance();
    // Whether the state exists now (makes nothing).
    static bool HasInstance();
    // Runs the pending registrations, then returns the state. Registration
    // functions and code that works on the state directly go through here. Null
    // after Shutdown.
    static lua_State* GetLuaState();

    // Closes the Lua state and frees the manager, for good. The engine calls this in
    // its shut-down, after the entities are deleted and before audio, resources and
    // the platform go, so finalisers of script-owned objects still find the engine.
    static void Shutdown();
    // Closes the state like Shutdown, but the next Instance() makes a fresh state
    // that gets every registration again. For test fixtures, which run many hosts in
    // one process; the program never calls it.
    static void Reset();

    // Where "add a line to the console and show it" goes. The console
    // (Tessel/Core/Console.h) installs itself here before main() and makes itself
    // on the first line once there is an entity manager; without a sink (after
    // SetConsoleSink(nullptr)) lines go to standard error.
    typedef std::function<void(const std::string&)> ConsoleSink;
    static void SetConsoleSink(ConsoleSink sink);

    // Loads and runs a script file (either separator, any letter case; messages name
    // the path as given) or a chunk (the text is its own chunk name). Failures are
    // reported with Lua's message alone.
    void DoFile(const std::string& path);
    void DoString(const std::string& chunk);

    // Calls the global function `name`; see the top of the file for the defaults.
    template <class R = void, class... A>
    R CallFunction(const std::string& name, const A&... args);

    // obj:name() and obj:name(args...), with the same protection and defaults.
    void CallMember(const luabind::object& obj, const std::string& name);
    template <class R = void, class... A>
    R CallMethod(const luabind::object& obj, const std::string& name, const A&... args);

    // globals[name] = object, as a reference to the program's object (the program
    // keeps ownership). A class that is not registered is reported, not fatal.
    template <class T>
    void SetGlobal(const std::string& name, T* object);

    // Reports the error value on top of the manager's stack (message alone, no
    // traceback); the value stays where it is.
    void ReportLuaError();

    // Reports the value on top of L's stack; with a traceback when called inside the
    // failing call (the error callback). Leaves L's stack as it was.
    static void ReportError(lua_State* L, bool withTraceback);

    ~CScriptManager();

private:
    CScriptManager();
    struct NoState {};
    explicit CScriptManager(NoState) {}  // the host handed out after Shutdown
    CScriptManager(const CScriptManager&) = delete;
    CScriptManager& operator=(const CScriptManager&) = delete;

    // Lua formats and reads numbers with the C library in the calling thread's locale.
    // A library may switch the process to the user's locale, where 0.5 is written
    // "0,5" and "0.5" no longer reads as a number; so scripts run in the C locale on
    // their thread, and the thread gets back the locale it had.
    class LocaleScope {
    public:
        LocaleScope();
        ~LocaleScope();
        LocaleScope(const LocaleScope&) = delete;
        LocaleScope& operator=(const LocaleScope&) = delete;

    private:
        locale_t m_previous = nullptr;
    };

    // Restores the stack top it found.
    struct StackGuard {
        lua_State* L;
        int top;
        explicit StackGuard(lua_State* s) : L(s), top(lua_gettop(s)) {}
        ~StackGuard() { lua_settop(L, top); }
    };

    // Runs `push` inside a protected call (it pushes the function and its
    // arguments, or does any other work that may raise). On success what it pushed
    // stays on the stack; returns the count, or -1 after reporting the failure.
    typedef void (*PushThunk)(lua_State* L, void* data);
    static int PreparePushed(lua_State* L, PushThunk push, void* data);
    // The call itself, with OnLuaError as the error function at errIndex. False
    // when it failed (already reported).
    static bool ProtectedCall(lua_State* L, int nargs, int nresults, int errIndex);
    static void PushGlobalFunction(lua_State* L, const std::string& name);
    static void PushMethod(lua_State* L, const luabind::object& obj, const std::string& name);
    static void ReportUnexpected(const char* what);

    template <class... A>
    static void PushArgs(lua_State* L, const A&... args) {
        (void)L;
        int dummy[] = {0, (luabind::detail::convert_to_lua(L, args), 0)...};
        (void)dummy;
    }

    template <class R>
    static R ConvertTop(lua_State* L);

    template <class R, class PushF>
    R Call(PushF& pushCallee);

    lua_State* m_state = nullptr;
};

// luabind's protected-call error callback: reports the error while the failing
// stack is intact and leaves the error value unchanged.
int OnLuaError(lua_State* L);
// Pushes debug.traceback(message, 2) for the first value of the current call
// frame, or nothing (no message, no debug table or no traceback function, or the
// traceback itself failed).
void LuaTraceback(lua_State* L);

// ---------------------------------------------------------------------------

template <class R>
R CScriptManager::ConvertTop(lua_State* L) {
    typedef typename boost::mpl::apply_wrap2<luabind::detail::default_policy, R, luabind::detail::lua_to_cpp>::type
        Converter;
    Converter converter;
    // A value that does not convert is no error of the script: the default.
    if (converter.match(L, LUABIND_DECORATE_TYPE(R), -1) < 0) return R();
    return converter.apply(L, LUABIND_DECORATE_TYPE(R), -1);
}

template <class R, class PushF>
R CScriptManager::Call(PushF& pushCallee) {
    LocaleScope cLocale;
    lua_State* L = GetLuaState();
    if (!L) return R();
    StackGuard guard(L);
    try {
        lua_pushcfunction(L, &OnLuaError);
        const int errIndex = lua_gettop(L);
        const int n = PreparePushed(
            L, [](lua_State* s, void* data) { (*static_cast<PushF*>(data))(s); }, &pushCallee);
        if (n < 1) return R();
        const int nresults = std::is_void<R>::value ? 0 : 1;
        if (!ProtectedCall(L, n - 1, nresults, errIndex)) return R();
        if constexpr (std::is_void<R>::value) return;
        else return ConvertTop<R>(L);
    } catch (const luabind::cast_failed&) {
    } catch (const luabind::error&) {
    } catch (const std::exception& e) {
        ReportUnexpected(e.what());
    } catch (...) {
        ReportUnexpected("unknown exception");
    }
    return R();
}

template <class R, class... A>
R CScriptManager::CallFunction(const std::string& name, const A&... args) {
    auto push = [&](lua_State* L) {
        PushGlobalFunction(L, name);
        PushArgs(L, args...);
    };
    return Call<R>(push);
}

template <class R, class... A>
R CScriptManager::CallMethod(const luabind::object& obj, const std::string& name, const A&... args) {
    auto push = [&](lua_State* L) {
        PushMethod(L, obj, name);  // the method, then obj as self
        PushArgs(L, args...);
    };
    return Call<R>(push);
}

template <class T>
void CScriptManager::SetGlobal(const std::string& name, T* object) {
    lua_State* L = GetLuaState();
    if (!L) return;
    StackGuard guard(L);
    struct Set {
        const std::string& name;
        T* object;
    } set{name, object};
    // Converting the pointer and assigning (a guarded _G) both run protected.
    PreparePushed(
        L,
        [](lua_State* s, void* data) {
            Set& a = *static_cast<Set*>(data);
            luabind::detail::convert_to_lua(s, a.object);
            lua_setglobal(s, a.name.c_str());
        },
        &set);
}
}  // namespace Tessel
