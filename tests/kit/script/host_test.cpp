/*
 * Tests the script host: running files and strings, calling functions and methods, reporting
 * errors and running queued registrations. An error ends in two places, as plain text in console_
 * and as a marked-up row in the HTML log, and most tests compare both. Calls that fail return a
 * default value and the host goes on. Many tests also check that the Lua stack is as high
 * afterwards as before, since one leftover value per call would pile up over a game's run.
 */
#include <malloc.h>

#include "script_fixture.h"

namespace {
using Tessel::CScriptManager;

// The log's form of the marker in front of an error; the console gets the message without it.
const char kStrong[] = "<strong>Lua error:</strong> ";
const char kBr[] = "<br />\n";

TEST_F(ScriptTest, SyntaxErrorInFileIsReportedWithTheMessageAloneAndTheGameGoesOn) {
    WriteFile("bad.lua", "x = 1\ny = = 2\n");
    Host().DoFile("bad.lua");

    const std::string msg = "bad.lua:2: unexpected symbol near '='";
    EXPECT_EQ(console_, std::vector<std::string>{msg});
    // The row is compared as a whole: a syntax error is logged with no traceback behind it.
    EXPECT_EQ(ErrorRows(), std::vector<std::string>{kStrong + msg});
    EXPECT_EQ(Global("x"), "nil");  // nothing of the chunk ran

    Host().DoString("function Ok() return 'fine' end");
    EXPECT_EQ(Host().CallFunction<std::string>("Ok"), "fine");
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptTest, MissingFileIsReported) {
    Host().DoFile("data/Scripts/Missing.lua");
    const std::string msg = "cannot open data/Scripts/Missing.lua: No such file or directory";
    EXPECT_EQ(console_, std::vector<std::string>{msg});
    EXPECT_EQ(ErrorRows(), std::vector<std::string>{kStrong + msg});
}

TEST_F(ScriptTest, FilesAreFoundWhateverTheSeparatorAndLetterCase) {
    WriteFile("data/Scripts/Constants.lua", "#!ignored first line\nSCR_W = 1024\nerror('line three')\n");
    Host().DoFile("DATA\\scripts\\constants.lua");
    EXPECT_EQ(Global("SCR_W"), "1024");
    // Messages name the file as the caller gave it; the skipped line still counts.
    EXPECT_EQ(console_, std::vector<std::string>{"DATA\\scripts\\constants.lua:3: line three"});
}

TEST_F(ScriptTest, RunTimeErrorInChunkRunsWhatCameBefore) {
    Host().DoString("before = 1\nerror('late')\nafter = 1");
    EXPECT_EQ(Global("before"), "1");
    EXPECT_EQ(Global("after"), "nil");
    // A chunk run from a string has no file name, so Lua names it after its first line and
    // shortens that with dots.
    const std::string msg = "[string \"before = 1...\"]:2: late";
    EXPECT_EQ(console_, std::vector<std::string>{msg});
    // Errors raised directly in a chunk are logged without a traceback; only called functions get
    // one, as the next test shows.
    EXPECT_EQ(ErrorRows(), std::vector<std::string>{kStrong + msg});
}

TEST_F(ScriptTest, RunTimeErrorInCalledFunctionCarriesTheTraceback) {
    WriteFile("game.lua",
              "function Outer()\n"
              "  Inner()\n"
              "end\n"
              "function Inner()\n"
              "  error('boom')\n"
              "end\n");
    // Loading only defines the functions. Outer may call Inner, which is defined further down,
    // because the global is looked up when the call runs.
    Host().DoFile("game.lua");
    ASSERT_TRUE(console_.empty());

    Host().CallFunction("Outer");
    const std::string msg = "game.lua:5: boom";
    EXPECT_EQ(console_, std::vector<std::string>{msg});
    // One log row carries message and traceback together, with a break before each line of the
    // trace. The console above got the message alone.
    EXPECT_EQ(ErrorRows(),
              std::vector<std::string>{std::string(kStrong) + msg + kBr + "<strong>stack traceback:</strong>" + kBr +
                                       "\t[C]: in function 'error'" + kBr + "\tgame.lua:5: in function 'Inner'" + kBr +
                                       "\tgame.lua:2: in function <game.lua:1>"});
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptTest, MarkupOfMessagesThatCarryTheMarkersOrLineFeeds) {
    // Level 0 keeps error() from putting the file and line in front, so the messages really begin
    // with the marker text.
    WriteFile("m.lua",
              "function Marked() error('Lua error: twice', 0) end\n"
              "function Shout() error('LUA ERROR: a\\nstack: b', 0) end\n");
    Host().DoFile("m.lua");
    Host().CallFunction("Marked");
    Host().CallFunction("Shout");
    // The part both rows share, up to the line number of the failing function.
    const std::string trace =
        std::string(kBr) + "<strong>stack traceback:</strong>" + kBr + "\t[C]: in function 'error'" + kBr + "\tm.lua:";
    // Both rows open with the marker twice: once from the report itself and once made from the
    // text of the message.
    const std::vector<std::string> rows = ErrorRows();
    ASSERT_EQ(rows.size(), 2u);
    // A message that already starts with the marker is not given a second one.
    EXPECT_EQ(rows[0], std::string(kStrong) + kStrong + "twice" + trace + "1: in function <m.lua:1>");
    // Letter case is ignored; a line feed gets a break; the console keeps the plain
    // message with its line feed.
    EXPECT_EQ(rows[1], std::string(kStrong) + kStrong + "a" + kBr + "stack: b" + trace + "2: in function <m.lua:2>");
    EXPECT_EQ(console_, (std::vector<std::string>{"Lua error: twice", "LUA ERROR: a\nstack: b"}));
}

TEST_F(ScriptTest, ReplacedOrMissingTracebackStillGivesAReport) {
    // Each setup line changes or removes debug.traceback, which scripts are free to do. A result
    // that does not contain the message is added under a heading of its own; a result that begins
    // with the message is used as it is, here also showing that level 2 is passed in. With nil, an
    // error inside the handler, a number or no debug table at all, the message stands alone.
    struct Case {
        const char* setup;
        std::string row;
    } cases[] = {
        {"debug.traceback = function(m, l) return 'custom trace' end",
         std::string(kStrong) + "oops" + kBr + "<strong>stack:</strong>" + kBr + "custom trace"},
        {"debug.traceback = function(m, l) return m .. ' (level ' .. l .. ')' end",
         std::string(kStrong) + "oops (level 2)"},
        {"debug.traceback = function() return nil end", std::string(kStrong) + "oops"},
        {"debug.traceback = function() error('inner') end", std::string(kStrong) + "oops"},
        {"debug.traceback = 5", std::string(kStrong) + "oops"},
        {"debug = nil", std::string(kStrong) + "oops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        // Each case spoils the debug table of its state, so the next one needs a new state.
        CScriptManager::Reset();
        console_.clear();
        // The log is closed and its file deleted before it is opened again; otherwise ErrorRows
        // would still find the rows of the earlier cases.
        CHtmlLog::Instance().Reset();
        CHtmlLog::Instance().SetPath(dir_ / "Log.html");
        std::remove((dir_ / "Log.html").c_str());
        ASSERT_TRUE(CHtmlLog::Instance().Open());

        Host().DoString(c.setup);
        Host().DoString("function Fail() error('oops', 0) end");
        Host().CallFunction("Fail");
        // Whatever happens to the traceback, the console line stays the same.
        EXPECT_EQ(console_, std::vector<std::string>{"oops"});
        EXPECT_EQ(ErrorRows(), std::vector<std::string>{c.row});
        EXPECT_EQ(lua_gettop(L()), 0);
    }
}

// Values that are not text are described by their type, except numbers, which Lua can turn into
// text.
TEST_F(ScriptTest, ErrorValuesWithoutText) {
    Host().DoString("function Nil() error(nil) end function Tab() error({}) end function Num() error(42, 0) end");
    Host().CallFunction("Nil");
    Host().CallFunction("Tab");
    Host().CallFunction("Num");
    EXPECT_EQ(console_,
              (std::vector<std::string>{"(error object is a nil value)", "(error object is a table value)", "42"}));
    const std::vector<std::string> rows = ErrorRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], std::string(kStrong) + "(error object is a nil value)");
    // Compares only the start of the row: the marker, the 2 characters of 42 and the 7 of the
    // break. What follows is the traceback.
    EXPECT_EQ(rows[2].substr(0, std::string(kStrong).size() + 2 + 7), std::string(kStrong) + "42" + kBr);
}

TEST_F(ScriptTest, FailedCallsGiveTheirDefaults) {
    Host().DoString(
        "function Fail() error('x') end\n"
        "function Nil() return nil end\n"
        "function Str() return 'text' end\n"
        "function Num() return 2.5 end\n"
        "function Yes() return true end\n"
        "function Obj() return {k = 7} end");
    // Each of these seven calls fails, and each result type has its own default: empty text, zero,
    // false or an invalid object.
    EXPECT_EQ(Host().CallFunction<std::string>("Fail", std::string("a")), "");
    EXPECT_EQ(Host().CallFunction<int>("Fail"), 0);
    EXPECT_EQ(Host().CallFunction<float>("Fail", 1.5f), 0.0f);
    EXPECT_FALSE(Host().CallFunction<bool>("Fail"));
    EXPECT_FALSE(Host().CallFunction<luabind::object>("Fail").is_valid());
    Host().CallFunction("Fail");
    Host().CallFunction("NoSuchFunction", std::string("a"), 3);
    EXPECT_EQ(console_.size(), 7u);
    // The message does not name the function, because the host calls a value it has fetched and
    // Lua knows no name for it.
    EXPECT_EQ(console_.back(), "attempt to call a nil value");
    EXPECT_EQ(ErrorRows().size(), 7u);

    // Results that do not convert are no script error: the default, no report.
    console_.clear();
    EXPECT_EQ(Host().CallFunction<std::string>("Nil"), "");
    // A string counts as true in Lua conditions, but it is not a boolean, so the conversion gives
    // false.
    EXPECT_FALSE(Host().CallFunction<bool>("Str"));
    EXPECT_EQ(Host().CallFunction<float>("Str"), 0.0f);
    EXPECT_TRUE(console_.empty());
    // Still the seven rows from before: a result of the wrong type was not logged either.
    EXPECT_EQ(ErrorRows().size(), 7u);

    EXPECT_EQ(Host().CallFunction<std::string>("Str"), "text");
    EXPECT_EQ(Host().CallFunction<float>("Num"), 2.5f);
    EXPECT_TRUE(Host().CallFunction<bool>("Yes"));
    luabind::object o = Host().CallFunction<luabind::object>("Obj");
    ASSERT_TRUE(o.is_valid());
    EXPECT_EQ(luabind::object_cast<int>(o["k"]), 7);
    // The object above is still held, yet takes no stack slot, as luabind keeps its reference
    // elsewhere.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptTest, ArgumentsReachTheScript) {
    Host().DoString("function Join(a, b, n) return a .. '|' .. b .. '|' .. n end");
    EXPECT_EQ(Host().CallFunction<std::string>("Join", std::string("x"), std::string("y"), 3), "x|y|3");
}

TEST_F(ScriptTest, StackIsRestoredAroundEveryEntry) {
    lua_State* s = L();
    lua_pushstring(s, "caller's value");  // a caller's own value must survive
    Host().DoString("function F() error('e') end");
    // The three results are of no use to the host and must not stay on the stack.
    Host().DoString("return 1, 2, 3");
    Host().DoString("syntax error here");
    Host().CallFunction("F");
    Host().CallFunction<std::string>("F");
    Host().CallFunction<std::string>("Missing");
    Host().CallMember(luabind::object(), "M");
    // One value, not zero: the host has to return to the height it found and not simply empty the
    // stack.
    ASSERT_EQ(lua_gettop(s), 1);
    EXPECT_STREQ(lua_tostring(s, 1), "caller's value");
    // And the tracebacks still describe the failing call, not the leftover value.
    const std::vector<std::string> rows = ErrorRows();
    // Row 0 is the syntax error and row 1 the first call of F, so the index depends on the order
    // of the calls above.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_NE(rows[1].find("e<br />\n<strong>stack traceback:</strong>"), std::string::npos) << rows[1];
    lua_settop(s, 0);
}

TEST_F(ScriptTest, GuardedGlobalsDoNotEndTheProgram) {
    // A strict-mode global table raises on unknown names: still just a reported error.
    Host().DoString(
        "setmetatable(_G, {__index = function(t, k) error('undeclared ' .. k, 2) end,"
        " __newindex = function(t, k) error('no new globals', 2) end})");
    // Here the mere lookup of the function raises an error. It therefore has to happen inside the
    // protected call; outside of one, Lua would panic and end the process.
    Host().CallFunction("Unknown");
    EXPECT_EQ(console_.size(), 1u);
    EXPECT_NE(console_[0].find("undeclared Unknown"), std::string::npos);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptTest, LuaSideClassesAreCreatedAndCalledByName) {
    Host().DoString(
        "class 'Level'\n"
        "function Level:__init(name, n) self.name = name; self.n = n; self.updates = 0 end\n"
        "function Level:OnUpdate() self.updates = self.updates + 1 end\n"
        "function Level:Describe(prefix) return prefix .. self.name .. self.n + self.updates end\n"
        "function Level:Broken() error('broken level') end\n"
        "function CreateLevel(name, n) return Level(name, n) end");
    ASSERT_TRUE(console_.empty()) << console_[0];
    luabind::object level = Host().CallFunction<luabind::object>("CreateLevel", std::string("L1-"), 10);
    ASSERT_TRUE(level.is_valid());
    Host().CallMember(level, "OnUpdate");
    Host().CallMember(level, "OnUpdate");
    // In Lua + binds tighter than the joining dots, so n + updates = 10 + 2 is added up first and
    // then joined to give >L1-12.
    EXPECT_EQ(Host().CallMethod<std::string>(level, "Describe", std::string(">")), ">L1-12");
    EXPECT_TRUE(console_.empty());

    Host().CallMember(level, "Broken");
    Host().CallMember(level, "NoSuchMethod");
    Host().CallMember(luabind::object(), "OnUpdate");
    // A method that raises, a method that does not exist and an invalid object give one report
    // each.
    EXPECT_EQ(console_.size(), 3u);
    EXPECT_NE(console_[0].find("broken level"), std::string::npos);
    EXPECT_EQ(ErrorRows().size(), 3u);
    EXPECT_NE(
        ErrorRows()[0].find("broken level<br />\n<strong>stack traceback:</strong><br />\n\t[C]: in function 'error'"),
        std::string::npos)
        << ErrorRows()[0];
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptTest, Lua51Globals) {
    // Covers old names such as table.getn, math.mod and string.gfind, and the function
    // environments. Both small readers come from the same chunk, so giving one a new environment
    // must leave the other with the real globals. Module changes its own environment while it
    // runs, at level 1, so the assignment after it goes into the new table.
    Host().DoString(
        "n = table.getn({1, 2, 3})\n"
        "m = math.mod(7, 3)\n"
        "words = ''\n"
        "for w in string.gfind('a bc d', '%a+') do words = words .. w .. ',' end\n"
        "x = 'global'\n"
        "local function reader() return x end\n"
        "local function other() return x end\n"
        "env = {x = 'sandbox'}\n"
        "same = (setfenv(reader, env) == reader)\n"
        "r1 = reader(); r2 = other()\n"
        "envOk = (getfenv(reader) == env) and (getfenv(other) == _G) and (getfenv(0) == _G)\n"
        "function Module()\n"
        "  setfenv(1, {tostring = tostring})\n"
        "  hidden = 1\n"
        "end\n"
        "Module()\n"
        "u = unpack({4, 5})\n");
    EXPECT_TRUE(console_.empty()) << console_[0];
    EXPECT_EQ(Global("n"), "3");
    EXPECT_EQ(Global("m"), "1");
    EXPECT_EQ(Global("words"), "a,bc,d,");
    EXPECT_EQ(Global("same"), "true");
    EXPECT_EQ(Global("r1"), "sandbox");
    EXPECT_EQ(Global("r2"), "global");
    EXPECT_EQ(Global("envOk"), "true");
    EXPECT_EQ(Global("hidden"), "nil");  // went into the function's own table
    // The assignment takes just the first of the two unpacked values.
    EXPECT_EQ(Global("u"), "4");
}

TEST_F(ScriptTest, RegistrationsQueuedLateRunAtTheNextEntryOnce) {
    int outer = 0, inner = 0;
    // Without this, registrations still waiting would run together with the test's own at the next
    // entry.
    Host().DoString("x = 1");  // the queue is drained
    // Transient: the callbacks point at this test's locals.
    Tessel::LuaRegistrationRegistry& queue = Tessel::LuaRegistrationRegistry::Instance();
    const auto unranked = Tessel::LuaRegistrationRank::Unranked;
    queue.AddTransient(unranked, [&] {
        ++outer;
        // Queued from inside a registration: waits for the next entry.
        queue.AddTransient(unranked, [&] {
            ++inner;
            return true;
        });
        return true;
    });
    // Queueing alone runs nothing; it takes an entry into the host.
    EXPECT_EQ(outer, 0);
    Host().DoString("x = 2");
    EXPECT_EQ(outer, 1);
    // The queue is taken as it stood at the start of the drain. Running new arrivals in the same
    // pass could go on without end if a registration kept queueing others.
    EXPECT_EQ(inner, 0);
    // A function call is an entry just as DoString is, so it drains the queue too.
    Host().CallFunction<std::string>("tostring", 1);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
    Host().DoString("x = 3");
    EXPECT_EQ(inner, 1);
}

// A failing call of every kind, again and again: nothing may build up.
TEST_F(ScriptTest, HundredThousandFailingCallsLeaveStackAndMemoryFlat) {
    // Reports run in full: console lines and rows in the log file.
    int lines = 0;
    // Counts the lines and does not store them: a growing vector of messages would show up in the
    // heap figures below.
    CScriptManager::SetConsoleSink([&](const std::string&) { ++lines; });
    Host().DoString(
        "class 'Obj'\nfunction Obj:__init() end\nfunction Obj:M() error('method') end\n"
        "function Fail(a) error('fail ' .. tostring(a)) end\n"
        "function Nil() return nil end\n"
        "obj = Obj()");
    lua_State* s = L();
    luabind::object obj = luabind::globals(s)["obj"];

    // Takes turns through five kinds of call. Four of them raise an error; case 2 returns nil
    // where a bool is wanted, which gives the default without a report.
    auto round = [&](int i) {
        switch (i % 5) {
            case 0: Host().CallFunction("Fail", i); break;
            case 1: (void)Host().CallFunction<std::string>("Missing"); break;
            case 2: (void)Host().CallFunction<bool>("Nil"); break;
            case 3: Host().CallMember(obj, "M"); break;
            case 4: Host().DoString("error('chunk')"); break;
        }
    };
    // Collects first, so that only live memory counts. Lua gives the size in two parts, whole
    // kilobytes and the remaining bytes, which are put together here.
    auto luaBytes = [&] {
        lua_gc(s, LUA_GCCOLLECT, 0);
        return lua_gc(s, LUA_GCCOUNT, 0) * 1024 + lua_gc(s, LUA_GCCOUNTB, 0);
    };
    // The first 20000 calls let buffers and tables reach their working size before the first
    // measurement, so that growth at the start is not taken for a leak.
    const int warm = 20000, total = 100000;
    for (int i = 0; i < warm; ++i) round(i);
    const int luaBefore = luaBytes();
    // Bytes the C heap has handed out, which catches leaks on the C++ side that Lua's own figure
    // does not show.
    const size_t heapBefore = mallinfo2().uordblks;
    for (int i = warm; i < total; ++i) {
        round(i);
        if (lua_gettop(s) != 0) FAIL() << "stack grew to " << lua_gettop(s) << " at call " << i;
    }
    const int luaAfter = luaBytes();
    const size_t heapAfter = mallinfo2().uordblks;
    // One call in five is the silent case, which leaves 100000 - 20000 = 80000 lines. The warm-up
    // calls are included.
    EXPECT_EQ(lines, total - total / 5);
    EXPECT_LE(luaAfter - luaBefore, 4096) << luaBefore << " -> " << luaAfter;
    // The subtraction is signed because the heap may have shrunk, and an unsigned difference would
    // then wrap to a huge number. 256 KB over 80000 measured calls is about 3 bytes per call, so
    // even a tiny block leaked each time would exceed it.
    EXPECT_LE(static_cast<long long>(heapAfter) - static_cast<long long>(heapBefore), 256 * 1024);
}
}  // namespace

namespace {
TEST_F(ScriptTest, RegistrationsRunByRankWhateverTheQueueOrder) {
    using Tessel::LuaRegistrationRank;
    Host().DoString("x = 1");  // drain what the program queued
    std::vector<std::string> ran;
    // Makes a registration that writes down its name when it runs; returning true reports success.
    auto note = [&](const char* what) {
        return [&ran, what] {
            ran.push_back(what);
            return true;
        };
    };
    Tessel::LuaRegistrationRegistry& queue = Tessel::LuaRegistrationRegistry::Instance();
    queue.AddTransient(LuaRegistrationRank::Unranked, note("unranked"));
    queue.AddTransient(LuaRegistrationRank::DesktopExtras, note("49"));
    queue.AddTransient(LuaRegistrationRank::Console, note("22a"));
    queue.AddTransient(LuaRegistrationRank::Timer, note("1"));
    queue.AddTransient(LuaRegistrationRank::Console, note("22b"));
    Tessel::RunPendingRegistrations();
    // Lower ranks run first and the unranked one last. The two of equal rank keep the order in
    // which they were queued, 22a before 22b.
    EXPECT_EQ(ran, (std::vector<std::string>{"1", "22a", "22b", "49", "unranked"}));
    Tessel::RunPendingRegistrations();  // empty: nothing
    // Transient registrations are gone once they have run, so the second pass adds nothing.
    EXPECT_EQ(ran.size(), 5u);
}
}  // namespace

namespace {
// luabind places 16-byte aligned objects in userdata: every payload must be aligned.
TEST_F(ScriptTest, UserdataPayloadsAre16ByteAligned) {
    lua_State* s = L();
    // Sizes below, between and above multiples of 16, so that a payload is not aligned just
    // because its size happens to fit.
    for (size_t size : {1u, 8u, 24u, 100u, 4096u}) {
        void* p = lua_newuserdata(s, size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        lua_pop(s, 1);
    }
    // Also creates a hundred objects through luabind itself, which places its own data in such
    // blocks.
    Host().DoString("class 'A'\nfunction A:__init() self.x = 1 end\nlist = {}\nfor i = 1, 100 do list[i] = A() end");
    EXPECT_TRUE(console_.empty());
}
}  // namespace

namespace {
// No binding names this type, so luabind has no way to hand it to Lua.
struct NotRegistered {
    int x = 0;
};

TEST_F(ScriptTest, SetGlobalHandsProgramObjectsToScriptsAndRefusesUnknownClasses) {
    NotRegistered unknown;
    Host().SetGlobal("unknown", &unknown);
    ASSERT_EQ(console_.size(), 1u);
    EXPECT_NE(console_[0].find("unregistered class"), std::string::npos) << console_[0];
    // The refused object leaves no half-made global behind, and the line below shows that the
    // stack is clean as well.
    EXPECT_EQ(Global("unknown"), "nil");
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptTest, BrokenRegistrationIsReportedAndTheOthersStillRun) {
    Host().DoString("x = 1");
    Tessel::LuaRegistrationRegistry& queue = Tessel::LuaRegistrationRegistry::Instance();
    bool later = false;
    // Its rank puts it ahead of the unranked one, so the failure comes first and the check below
    // shows that the pass went on after it.
    queue.AddTransient(Tessel::LuaRegistrationRank::Console, []() -> bool { throw std::runtime_error("bad binding"); });
    // The assignment is also the return value, so this one reports success.
    queue.AddTransient(Tessel::LuaRegistrationRank::Unranked, [&] { return later = true; });
    Host().DoString("x = 2");
    EXPECT_TRUE(later);
    const std::vector<std::string> rows = ErrorRows();
    ASSERT_EQ(rows.size(), 1u);
    // The row names the registration by rank number and name, followed by the text of the
    // exception.
    EXPECT_EQ(rows[0], "Lua registration 22 (Console) failed: bad binding");
}

TEST_F(ScriptTest, FolderIsNoScript) {
    ASSERT_EQ(system("mkdir -p data"), 0);
    Host().DoFile("data");
    // On Linux a folder can be opened for reading and only the read fails, so the message says
    // read, where a missing file gives cannot open.
    EXPECT_EQ(console_, std::vector<std::string>{"cannot read data: Is a directory"});
}
}  // namespace
