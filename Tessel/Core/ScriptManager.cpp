#include "Tessel/Core/ScriptManager.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "engine/Core/HtmlLog.h"
#include "qf_files.h"
#include "qf_text.h"

namespace Tessel {
namespace {
std::unique_ptr<CScriptManager>& InstanceSlot() {
    static std::unique_ptr<CScriptManager> slot;
    return slot;
}

CScriptManager::ConsoleSink& ConsoleSinkSlot() {
    static CScriptManager::ConsoleSink sink;
    return sink;
}

bool g_hadState = false;
bool g_shutDown = false;         // Shutdown ran: no new state is made
bool g_refusalReported = false;  // the Warning row about it is written

// luabind keeps its objects (16-byte aligned types) inside Lua userdata, whose
// payload follows a header of Lua's own; with plain malloc blocks the payload is only
// 8-byte aligned. Blocks handed to Lua are therefore offset so that every userdata
// payload lands on a 16-byte boundary. The offset is measured once on a probe state.
const size_t kLuaAlign = 16;

// ud: the block offset of the state (a size_t that outlives it).
void* AlignedLuaAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    const size_t offset = *static_cast<const size_t*>(ud);
    if (nsize == 0) {
        if (ptr) std::free(static_cast<char*>(ptr) - offset);
        return nullptr;
    }
    void* base = nullptr;
    if (posix_memalign(&base, kLuaAlign, nsize + offset) != 0) {
        // Lua counts on shrinking never failing: the old block is big enough.
        return (ptr && nsize <= osize) ? ptr : nullptr;
    }
    char* block = static_cast<char*>(base) + offset;
    if (ptr) {
        std::memcpy(block, ptr, osize < nsize ? osize : nsize);
        std::free(static_cast<char*>(ptr) - offset);
    }
    return block;
}

size_t MeasureBlockOffset() {
    static const size_t none = 0;
    lua_State* probe = lua_newstate(&AlignedLuaAlloc, const_cast<size_t*>(&none));
    if (!probe) return 0;
    const uintptr_t payload = reinterpret_cast<uintptr_t>(lua_newuserdata(probe, 1));
    lua_close(probe);
    return (kLuaAlign - payload % kLuaAlign) % kLuaAlign;
}

int LuaPanic(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", msg ? msg : "?");
    return 0;
}

// "add a line to the console and show it"
void ConsoleLine(const std::string& line) {
    CScriptManager::ConsoleSink& sink = ConsoleSinkSlot();
    if (sink) sink(line);
    else std::cerr << line << '\n';
}

// The one place that writes script errors to the HTML log.
void WriteHtmlErrorRow(const std::string& text) { CHtmlLog::Instance().Error(text); }

// The Lua 5.1 globals that game scripts use and 5.2 dropped. Only what is missing
// is added, so a Lua built with its compatibility switches keeps its own.
const char kLua51Globals[] = R"LUA(
local debug, type, error, rawget = debug, type, error, rawget
local G = _G
if table.getn == nil then
  table.getn = function(t)
    if type(t) ~= "table" then error("bad argument #1 to 'getn' (table expected, got " .. type(t) .. ")", 2) end
    return rawlen(t)
  end
end
if math.mod == nil then math.mod = math.fmod end
if string.gfind == nil then string.gfind = string.gmatch end
if G.unpack == nil then G.unpack = table.unpack end
if G.loadstring == nil then G.loadstring = load end

-- A function's environment is its _ENV upvalue.
local function envslot(f)
  local i = 1
  while true do
    local name = debug.getupvalue(f, i)
    if name == "_ENV" then return i end
    if name == nil then return nil end
    i = i + 1
  end
end

local function target(f, level, fname)
  if type(f) == "function" then return f end
  if f == nil then f = 1 end
  if type(f) ~= "number" then
    error("bad argument #1 to '" .. fname .. "' (number expected, got " .. type(f) .. ")", level + 1)
  end
  if f < 0 then error("bad argument #1 to '" .. fname .. "' (level must be non-negative)", level + 1) end
  if f == 0 then return nil end
  local info = debug.getinfo(f + level, "f")
  if info == nil then error("bad argument #1 to '" .. fname .. "' (invalid level)", level + 1) end
  return info.func
end

if G.getfenv == nil then
  G.getfenv = function(f)
    local fn = target(f, 2, "getfenv")
    if fn == nil then return G end
    local i = envslot(fn)
    if i == nil then return G end
    local _, env = debug.getupvalue(fn, i)
    return env
  end
end

if G.setfenv == nil then
  G.setfenv = function(f, t)
    if type(t) ~= "table" then
      error("bad argument #2 to 'setfenv' (table expected, got " .. type(t) .. ")", 2)
    end
    local fn = target(f, 2, "setfenv")
    if fn == nil then error("'setfenv' cannot change the global environment", 2) end
    local i = envslot(fn)
    if i ~= nil then
      -- A fresh upvalue: other closures that shared the old one keep theirs.
      debug.upvaluejoin(fn, i, function() return t end, 1)
    elseif debug.getinfo(fn, "S").what == "C" then
      error("'setfenv' cannot change environment of given object", 2)
    end
    return fn
  end
end
)LUA";

// The value at idx as report text: strings unchanged, numbers in Lua's own form.
std::string ValueText(lua_State* L, int idx) {
    const int t = lua_type(L, idx);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
        lua_pushvalue(L, idx);  // converting a copy keeps the value itself a number
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        std::string text(s, len);
        lua_pop(L, 1);
        return text;
    }
    return std::string("(error object is a ") + lua_typename(L, t) + " value)";
}

// Every occurrence, left to right, letter case ignored; inserted text is not searched.
std::string ReplaceAllNoCase(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (qf::StartsWithCaseBlind(std::string_view(text).substr(i), from)) {
            out += to;
            i += from.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Runs the pushing work of PreparePushed under protection. C++ exceptions become
// Lua errors here: none may cross Lua's C frames.
struct PushRequest {
    void (*push)(lua_State*, void*);
    void* data;
};

int PushInProtection(lua_State* L) {
    PushRequest* req = static_cast<PushRequest*>(lua_touserdata(L, 1));
    lua_remove(L, 1);
    char what[512];
    try {
        req->push(L, req->data);
        return lua_gettop(L);
    } catch (const std::exception& e) {
        std::snprintf(what, sizeof what, "%s", e.what());
    } catch (...) {
        std::snprintf(what, sizeof what, "%s", "unknown exception");
    }
    lua_pushstring(L, what);
    return lua_error(L);
}

// Reads a script file the way luaL_loadfile does (a leading '#' line and a UTF-8
// mark are skipped), through the resolver, naming the chunk by the path as given.
int LoadScriptFile(lua_State* L, const std::string& path) {
    const std::string real = qf::ResolvePath(path);
    std::string text;
    if (!qf::ReadFile(real, text)) {
        // Lua's own wording for files it cannot open or read.
        std::string msg;
        if (qf::DirectoryExists(real)) msg = "cannot read " + path + ": " + std::strerror(EISDIR);
        else if (qf::FileExists(real)) msg = "cannot read " + path + ": " + std::strerror(EIO);
        else msg = "cannot open " + path + ": " + std::strerror(ENOENT);
        lua_pushlstring(L, msg.data(), msg.size());
        return LUA_ERRFILE;
    }
    size_t start = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    if (start < text.size() && text[start] == '#') {
        // Drop the line, keep its line feed so line numbers stay right.
        const size_t nl = text.find('\n', start);
        start = nl == std::string::npos ? text.size() : nl;
    }
    const std::string chunkName = "@" + path;
    return luaL_loadbufferx(L, text.data() + start, text.size() - start, chunkName.c_str(), nullptr);
}
}  // namespace

// ---------------------------------------------------------------------------

CScriptManager& CScriptManager::Instance() {
    std::unique_ptr<CScriptManager>& slot = InstanceSlot();
    if (slot) return *slot;
    if (g_shutDown) {
        // A late caller (a destructor at exit, say) must not build a second state and
        // rerun every registration behind the shut-down.
        static CScriptManager closed{NoState()};
        if (!g_refusalReported) {
            g_refusalReported = true;
            CHtmlLog::Instance().Warning(
                "CScriptManager: the script host is shut down; later script calls are ignored.");
        }
        return closed;
    }
    slot.reset(new CScriptManager());
    return *slot;
}

bool CScriptManager::HasInstance() { return InstanceSlot() != nullptr; }

lua_State* CScriptManager::GetLuaState() {
    CScriptManager& m = Instance();
    if (!m.m_state) return nullptr;
    RunPendingRegistrations();
    return m.m_state;
}

void CScriptManager::Shutdown() {
    InstanceSlot().reset();
    g_shutDown = true;
}

void CScriptManager::Reset() {
    InstanceSlot().reset();
    g_shutDown = false;
    g_refusalReported = false;
}

void CScriptManager::SetConsoleSink(ConsoleSink sink) { ConsoleSinkSlot() = std::move(sink); }

CScriptManager::CScriptManager() {
    static size_t offset = MeasureBlockOffset();
    m_state = lua_newstate(&AlignedLuaAlloc, &offset);
    if (!m_state) throw std::bad_alloc();
    lua_atpanic(m_state, &LuaPanic);
    luaL_openlibs(m_state);
    if (luaL_loadbuffer(m_state, kLua51Globals, sizeof kLua51Globals - 1, "=lua51") != LUA_OK ||
        lua_pcall(m_state, 0, 0, 0) != LUA_OK) {
        // Only a broken Lua build gets here; the scripts will say what is missing.
        std::cerr << "Lua 5.1 globals: " << lua_tostring(m_state, -1) << '\n';
        lua_settop(m_state, 0);
    }
    luabind::open(m_state);
    luabind::set_pcall_callback(&OnLuaError);
    // A state made after an earlier one was closed needs every class again.
    if (g_hadState) LuaRegistrationRegistry::Instance().RequeueAll();
    g_hadState = true;
}

CScriptManager::~CScriptManager() {
    if (m_state) lua_close(m_state);
    m_state = nullptr;
}

CScriptManager::LocaleScope::LocaleScope() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (c) m_previous = uselocale(c);
}

CScriptManager::LocaleScope::~LocaleScope() {
    if (m_previous) uselocale(m_previous);
}

void CScriptManager::DoFile(const std::string& path) {
    LocaleScope cLocale;
    lua_State* L = GetLuaState();
    if (!L) return;
    StackGuard guard(L);
    int status = LoadScriptFile(L, path);
    if (status == LUA_OK) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status != LUA_OK) ReportError(L, false);
}

void CScriptManager::DoString(const std::string& chunk) {
    LocaleScope cLocale;
    lua_State* L = GetLuaState();
    if (!L) return;
    StackGuard guard(L);
    int status = luaL_loadbuffer(L, chunk.data(), chunk.size(), chunk.c_str());
    if (status == LUA_OK) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status != LUA_OK) ReportError(L, false);
}

void CScriptManager::CallMember(const luabind::object& obj, const std::string& name) { CallMethod<void>(obj, name); }

void CScriptManager::ReportLuaError() {
    if (m_state && lua_gettop(m_state) > 0) ReportError(m_state, false);
}

int CScriptManager::PreparePushed(lua_State* L, PushThunk push, void* data) {
    const int base = lua_gettop(L);
    PushRequest req{push, data};
    lua_pushcfunction(L, &PushInProtection);
    lua_pushlightuserdata(L, &req);
    if (lua_pcall(L, 1, LUA_MULTRET, 0) != LUA_OK) {
        ReportError(L, false);
        lua_settop(L, base);
        return -1;
    }
    return lua_gettop(L) - base;
}

bool CScriptManager::ProtectedCall(lua_State* L, int nargs, int nresults, int errIndex) {
    return lua_pcall(L, nargs, nresults, errIndex) == LUA_OK;
}

void CScriptManager::PushGlobalFunction(lua_State* L, const std::string& name) { lua_getglobal(L, name.c_str()); }

void CScriptManager::PushMethod(lua_State* L, const luabind::object& obj, const std::string& name) {
    if (obj.is_valid()) obj.push(L);
    else lua_pushnil(L);
    lua_pushlstring(L, name.data(), name.size());
    lua_gettable(L, -2);  // obj, method
    lua_insert(L, -2);    // method, obj
}

void CScriptManager::ReportUnexpected(const char* what) {
    const std::string message = what ? what : "unknown exception";
    ConsoleLine(message);
    WriteHtmlErrorRow("<strong>Lua error:</strong> " + message);
}

void CScriptManager::ReportError(lua_State* L, bool withTraceback) {
    const int top = lua_gettop(L);
    if (top < 1) return;
    try {
        const std::string message = ValueText(L, top);
        ConsoleLine(message);

        std::string traceback = message;
        if (withTraceback) {
            LuaTraceback(L);
            if (lua_gettop(L) > top) {
                const int t = lua_type(L, -1);
                if (t == LUA_TSTRING || t == LUA_TNUMBER) traceback = ValueText(L, -1);
            }
            lua_settop(L, top);
        }

        std::string report;
        if (traceback.compare(0, message.size(), message) == 0) {
            report = "Lua error: " + traceback;
        } else {
            report = "Lua error: " + message + "\nstack:\n" + traceback;
            report = ReplaceAllNoCase(report, "stack:", "<strong>stack:</strong>");
        }
        report = ReplaceAllNoCase(report, "\n", "<br />\n");
        report = ReplaceAllNoCase(report, "Lua error:", "<strong>Lua error:</strong>");
        report = ReplaceAllNoCase(report, "stack traceback:", "<strong>stack traceback:</strong>");
        WriteHtmlErrorRow(report);
    } catch (...) {
        // Reporting must never take the program down (this may run inside Lua).
    }
    lua_settop(L, top);
}

int OnLuaError(lua_State* L) {
    // Inside the failing call: index 1 is the error value, which stays as it is.
    if (lua_gettop(L) < 1) lua_pushnil(L);
    lua_settop(L, 1);
    CScriptManager::ReportError(L, true);
    lua_settop(L, 1);
    return 1;
}

void LuaTraceback(lua_State* L) {
    if (lua_gettop(L) < 1) return;
    const int t = lua_type(L, 1);
    if (t != LUA_TSTRING && t != LUA_TNUMBER) return;
    const int top = lua_gettop(L);
    // Raw look-ups: a guarded global table must not raise inside the error handler.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushliteral(L, "debug");
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_settop(L, top);
        return;
    }
    lua_pushliteral(L, "traceback");
    lua_rawget(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        return;
    }
    // debug.traceback(message, 2): level 2 skips this handler. The call runs
    // protected: a replaced traceback that fails gives no traceback.
    lua_pushvalue(L, 1);
    lua_pushinteger(L, 2);
    if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
        lua_settop(L, top);
        return;
    }
    lua_replace(L, top + 1);
    lua_settop(L, top + 1);
}
}  // namespace Tessel
