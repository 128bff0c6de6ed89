// The texture preload manager: folder parsing, groups and settings (also from scripts),
// the frame-rate test, the worker's start, priority and stop, and a preload step whose
// texture reaches the cache only through the main thread; and what could stall or break
// it: numbers from scripts that do not fit its settings, a file read that takes long
// while the game wants the lock, the main thread's priority with and without the
// privilege to raise it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <luabind/luabind.hpp>

#include "Tessel/Core/ResourceManager.h"
#include "Tessel/Core/ResourcePreloadManager.h"
#include "Tessel/Core/ScriptManager.h"
#include "app_child.h"
#include "child_process.h"
#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "headless_platform.h"
#include "hge.h"
#include "qf_files.h"
#include "temp_dir.h"

using Tessel::CResourcePreloadManager;
using namespace qfapp;

namespace {

int ThreadCount() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ++n;
        ::closedir(d);
    }
    return n;
}

bool ThreadExists(long tid) {
    return tid != 0 && ::access(("/proc/self/task/" + std::to_string(tid)).c_str(), F_OK) == 0;
}

// A joined thread can still be listed for a moment while the kernel finishes it.
bool ThreadGone(long tid) {
    for (int i = 0; i < 200 && ThreadExists(tid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !ThreadExists(tid);
}
int ThreadCountSettled(int want) {
    int n = ThreadCount();
    for (int i = 0; i < 200 && n != want; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        n = ThreadCount();
    }
    return n;
}

// --- folders ---

TEST(PreloadParseFolder, SizeLimitsAreStrictAndPathsLowerCased) {
    TempDir dir;
    WriteAll(dir / "Tex/A.PNG", std::string(499999, 'x'));
    WriteAll(dir / "Tex/b.png", std::string(500000, 'x'));
    WriteAll(dir / "Tex/c.jpg", std::string(299999, 'x'));
    WriteAll(dir / "Tex/d.JPEG", std::string(300000, 'x'));
    WriteAll(dir / "Tex/e.jpeg", std::string(10, 'x'));
    WriteAll(dir / "Tex/F.dds", std::string(1999999, 'x'));
    WriteAll(dir / "Tex/g.dds", std::string(2000000, 'x'));
    WriteAll(dir / "Tex/h.tga", "x");
    WriteAll(dir / "Tex/noext", "x");
    WriteAll(dir / "Tex/Mid/Deep/i.png", "x");
    WriteAll(dir / "Tex/Mid/j.Jpg", "x");
    WriteAll(dir / "Tex/z.png", "x");

    CResourcePreloadManager m(false);
    const std::string base = dir / "Tex";
    std::string low = base;
    for (char& ch : low) ch = char(std::tolower((unsigned char)ch));
    std::replace(low.begin(), low.end(), '/', '\\');
    // Listing order (case-blind), a subfolder walked where it is met.
    EXPECT_EQ(m.ParseFolder(base),
              (std::vector<std::string>{low + "\\a.png", low + "\\c.jpg", low + "\\e.jpeg", low + "\\f.dds",
                                        low + "\\mid\\deep\\i.png", low + "\\mid\\j.jpg", low + "\\z.png"}));

    m.SetMaxSizePNG(500001);
    m.SetMaxSizeJPG(0);
    m.SetMaxSizeDDS(2000001);
    EXPECT_EQ(m.ParseFolder(base + "/Mid/"), (std::vector<std::string>{low + "\\mid\\deep\\i.png"}));
    std::vector<std::string> all = m.ParseFolder(base);
    EXPECT_NE(std::find(all.begin(), all.end(), low + "\\b.png"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), low + "\\g.dds"), all.end());
    EXPECT_EQ(std::find(all.begin(), all.end(), low + "\\c.jpg"), all.end());

    EXPECT_TRUE(m.ParseFolder("").empty());
    EXPECT_TRUE(m.ParseFolder(dir / "missing").empty());
}

TEST(PreloadParseFolder, ALinkBackUpTheTreeEndsTheWalk) {
    TempDir dir;
    WriteAll(dir / "Tex/a.png", "x");
    ASSERT_EQ(::symlink((dir / "Tex").c_str(), (dir / "Tex/loop").c_str()), 0);
    qf::InvalidateDirectoryCache();
    CResourcePreloadManager m(false);
    EXPECT_EQ(m.ParseFolder(dir / "Tex").size(), 1u);
}

// --- groups and settings ---

TEST(PreloadGroups, ARepeatedGroupKeepsItsFirstListAndBecomesYoung) {
    CResourcePreloadManager m(false);
    m.PreloadTextures("Level1", {});  // nothing
    EXPECT_TRUE(m.Groups().empty());
    m.PreloadTextures("Level1", {"a.png", "b.png"});
    m.PurgeOldGroups();
    m.PurgeOldGroups();
    ASSERT_EQ(m.Groups().size(), 1u);
    EXPECT_EQ(m.Groups()[0].age, 2);
    m.PreloadTextures("LEVEL1", {"c.png"});
    ASSERT_EQ(m.Groups().size(), 1u);
    EXPECT_EQ(m.Groups()[0].name, "level1");
    EXPECT_EQ(m.Groups()[0].textures, (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(m.Groups()[0].age, 0);
}

TEST(PreloadGroups, OldGroupsArePurgedAndTouchedOnesStay) {
    CResourcePreloadManager m(false);
    m.SetDistanceToPurge(0);
    EXPECT_EQ(m.GetDistanceToPurge(), 1u);
    m.SetDistanceToPurge(2);
    m.PreloadTextures("a", {"x"});
    m.PreloadTextures("b", {"y"});
    m.PurgeOldGroups();
    m.PurgeOldGroups();
    m.TouchGroup("A");
    m.PurgeOldGroups();  // b is 3 now: gone; a is 1
    auto groups = m.Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "a");
    EXPECT_EQ(groups[0].age, 1);
}

TEST(PreloadGroups, FrameRateMustBeSteadyAndHigh) {
    struct Case {
        uint32_t bufferSize, threshold;
        std::vector<uint32_t> samples;
        bool stable;
    } cases[] = {
        {10, 40, std::vector<uint32_t>(10, 46), true},
        {10, 40, std::vector<uint32_t>(10, 45), false},  // newest must beat threshold + 5
        {10, 40, std::vector<uint32_t>(9, 100), false},  // not full yet
        {10, 40, {100, 100, 100, 100, 100, 100, 100, 100, 100, 45}, false},
        {10, 40, {10, 10, 10, 10, 10, 10, 10, 10, 10, 200}, false},  // average 29
        {3, 0, {1, 1, 6}, true},
        {0, 1000, {}, true},  // no buffer: always
    };
    for (const Case& c : cases) {
        CResourcePreloadManager m(false);
        m.SetFPSBufferSize(c.bufferSize);
        m.SetFPSThrashold(c.threshold);
        for (uint32_t s : c.samples) m.AddFpsSample(s);
        EXPECT_EQ(m.IsFrameRateStable(), c.stable) << c.bufferSize << " " << c.samples.size();
        // A pass empties the buffer: the next test needs a full new one.
        if (c.stable && c.bufferSize) {
            EXPECT_FALSE(m.IsFrameRateStable());
        }
    }
    // Samples beyond the buffer size push the oldest out.
    CResourcePreloadManager m(false);
    for (int i = 0; i < 20; ++i) m.AddFpsSample(i < 10 ? 10 : 60);
    EXPECT_TRUE(m.IsFrameRateStable());
}

TEST(PreloadGroups, TheTickCountsTheDelayDown) {
    CResourcePreloadManager m(false);
    EXPECT_FLOAT_EQ(m.GetDelay(), 3.0f);
    m.Update(1.0f, 60);
    EXPECT_FLOAT_EQ(m.GetDelay(), 2.0f);
    m.Update(5.0f, 60);
    EXPECT_EQ(m.GetDelay(), 0.0f);
    m.RequestPreload();
    EXPECT_TRUE(m.IsPending());
    EXPECT_FLOAT_EQ(m.GetDelay(), 3.0f);
    m.SetThreadResourceLoadDelay(0.5f);
    EXPECT_FLOAT_EQ(m.GetDelay(), 0.5f);
}

TEST(PreloadScript, TheGlobalAndItsMethods) {
    TempDir dir;
    WriteAll(dir / "t/a.png", "x");
    WriteAll(dir / "t/b.png", std::string(20, 'x'));
    CHtmlLog::Instance().Reset();
    std::vector<std::string> console;
    Tessel::CScriptManager::SetConsoleSink([&](const std::string& l) { console.push_back(l); });
    {
        CResourcePreloadManager m(true);
        Tessel::CScriptManager& host = Tessel::CScriptManager::Instance();
        host.DoString(
            "local m = GResourcePreloadManager\n"
            "m:SetDistanceToPurge(0) m:SetMaxSizePNG(10) m:SetMaxSizeJPG(7) m:SetMaxSizeDDS(9)\n"
            "m:SetFPSThrashold(33) m:SetFPSBufferSize(4) m:SetThreadResourceLoadDelay(1.5)\n"
            "m:PreloadTextures('G', {'one.png', 'two.png', 3, 'four.png'})\n"
            "m:PreloadTextures('g', {'other.png'})\n"
            "m:PreloadTextures('empty', {})\n"
            "m:PreloadTextures('notalist', 'x.png')\n"
            "found = m:ParseFolder('" +
            dir / "t" +
            "')\n"
            "enabled = IsPreloadManagerEnabled()\n");
        EXPECT_TRUE(console.empty()) << console[0];
        EXPECT_EQ(m.GetDistanceToPurge(), 1u);
        EXPECT_EQ(m.GetMaxSizePNG(), 10u);
        EXPECT_EQ(m.GetMaxSizeJPG(), 7u);
        EXPECT_EQ(m.GetMaxSizeDDS(), 9u);
        EXPECT_EQ(m.GetFPSThrashold(), 33u);
        EXPECT_EQ(m.GetFPSBufferSize(), 4u);
        EXPECT_FLOAT_EQ(m.GetDelay(), 1.5f);
        auto groups = m.Groups();
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].name, "g");
        EXPECT_EQ(groups[0].textures, (std::vector<std::string>{"one.png", "two.png", "four.png"}));
        lua_State* L = Tessel::CScriptManager::GetLuaState();
        luabind::object found = luabind::globals(L)["found"];
        ASSERT_EQ(luabind::type(found), LUA_TTABLE);
        std::string low = dir / "t";
        for (char& ch : low) ch = char(std::tolower((unsigned char)ch));
        std::replace(low.begin(), low.end(), '/', '\\');
        EXPECT_EQ(luabind::object_cast<std::string>(found[1]), low + "\\a.png");
        EXPECT_EQ(luabind::type(found[2]), LUA_TNIL);
        EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(L)["enabled"]));
    }
    Tessel::CScriptManager::Reset();
    Tessel::CScriptManager::SetConsoleSink(nullptr);
}

// --- the worker ---

// The processors this process may run on decide; the one-processor case itself is below.
TEST(PreloadWorker, WorkerOnlyWithMoreThanOneProcessor) {
    const int cpus = CResourcePreloadManager::ProcessorCount();
    const int before = ThreadCount();
    CResourcePreloadManager m(false);
    EXPECT_EQ(m.HasWorker(), cpus > 1);
    EXPECT_EQ(ThreadCount() - before, cpus > 1 ? 1 : 0);
    EXPECT_TRUE(Tessel::IsPreloadManagerEnabled());
    m.Stop();  // with no worker it joins nothing
    EXPECT_FALSE(m.HasWorker());
    EXPECT_EQ(ThreadCountSettled(before), before);
}

// The one-processor path: a child bound to one processor, as taskset does it, starts no
// thread at all.
TEST(PreloadWorker, OneProcessorStartsNoThread) {
    TempDir dir;
    ChildRun run = InChild(dir, HeadlessEnv(), [](std::ostream&) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(0, &one);
        if (::sched_setaffinity(0, sizeof one, &one) != 0) return 2;
        if (CResourcePreloadManager::ProcessorCount() != 1) return 3;
        const int before = ThreadCount();
        {
            CResourcePreloadManager m(false);
            m.RequestPreload();
            m.Update(5.0f, 100);
            if (m.HasWorker() || ThreadCount() != before) return 4;
        }
        return 0;
    });
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// The main thread's priority is checked in preload_safety_test.cpp.
TEST(PreloadWorker, WorkerRunsIdle) {
    if (CResourcePreloadManager::ProcessorCount() < 2) GTEST_SKIP() << "one processor: no worker";
    CResourcePreloadManager m(false);
    ASSERT_TRUE(m.HasWorker());
    const long tid = m.WorkerThreadId();
    ASSERT_NE(tid, 0);
    ASSERT_NE(tid, long(::syscall(SYS_gettid)));
    // The worker lowers itself just after it reported that it runs.
    auto idle = [&] {
        return ::sched_getscheduler(pid_t(tid)) == SCHED_IDLE || ::getpriority(PRIO_PROCESS, id_t(tid)) == 19;
    };
    for (int i = 0; i < 500 && !idle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(idle()) << ::sched_getscheduler(pid_t(tid));
}

TEST(PreloadWorker, StartFollowedAtOnceByExitNeverHangs) {
    for (int i = 0; i < 50; ++i) {
        CResourcePreloadManager m(false);
        const long tid = m.WorkerThreadId();
        switch (i % 3) {
            case 0: break;  // the destructor stops it
            case 1: m.Stop(); break;
            case 2:
                // A wake that is due, racing with the stop.
                m.SetFPSBufferSize(0);
                m.RequestPreload();
                m.Update(10.0f, 100);
                m.Stop();
                break;
        }
        m.Stop();  // again: harmless
        EXPECT_FALSE(m.HasWorker());
        EXPECT_TRUE(ThreadGone(tid));
    }
}

// The worker reads ahead; the texture reaches the cache only when the main thread's
// tick loads it, and a purged group gives its textures back.
TEST(PreloadWorker, PreloadedTexturesComeThroughTheMainThread) {
    TempDir dir;
    PrepareGameFolder(dir);
    ASSERT_TRUE(WritePng(dir / "tex/one.png", 4, 4, 0xFF00FF00));
    ASSERT_TRUE(WritePng(dir / "tex/two.png", 4, 4, 0xFF0000FF));
    ChildRun run = InChild(dir, HeadlessEnv(), [&](std::ostream& out) {
        HGE* hge = qfsupport::StartHeadlessPlatform();
        if (!hge) return 2;
        Tessel::CResourceManager& cache = Tessel::CResourceManager::GetInstance();
        {
            CResourcePreloadManager m(false);
            m.SetFPSBufferSize(0);
            m.SetDistanceToPurge(1);
            const std::string one = dir / "tex/one.png", two = dir / "tex/two.png";
            m.PreloadTextures("level", {one, two});
            auto readAhead = [&](size_t index) {
                // The worker's own step, or on this thread where no worker exists.
                if (!m.HasWorker()) m.RunWorkerRound();
                for (int i = 0; i < 500 && !m.Groups()[0].readAhead[index]; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return bool(m.Groups()[0].readAhead[index]);
            };
            m.RequestPreload();
            m.Update(3.5f, 60);  // the delay runs out: the worker wakes
            out << "read=" << readAhead(0) << " cached=" << cache.IsTextureCached(one);
            m.Update(0.0f, 60);  // the tick loads it
            out << " loaded=" << m.Groups()[0].loaded[0] << " cached=" << cache.IsTextureCached(one)
                << " count=" << cache.TextureCount(one) << " delay=" << m.GetDelay();
            m.Update(0.1f, 60);  // 0.3 s must pass before the next step
            out << " second=" << cache.IsTextureCached(two);
            m.Update(0.25f, 60);
            out << " read=" << readAhead(1);
            m.Update(0.0f, 60);
            out << " cached=" << cache.IsTextureCached(two) << "\n";
            m.PurgeOldGroups();
            m.PurgeOldGroups();
            out << "purged=" << m.Groups().empty() << " cached=" << cache.IsTextureCached(one)
                << cache.IsTextureCached(two);
        }
        qfsupport::StopPlatform(hge);
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "read=1 cached=0 loaded=1 cached=1 count=1 delay=0.3 second=0 read=1 cached=1\n"
              "purged=1 cached=00");
}

int OwnNice() { return ::getpriority(PRIO_PROCESS, (id_t)::syscall(SYS_gettid)); }

TEST(PreloadSafety, ScriptNumbersOutsideTheSettingsAreScriptErrors) {
    CHtmlLog::Instance().Reset();
    std::string console;
    Tessel::CScriptManager::SetConsoleSink([&](const std::string& l) { console += l + "\n"; });
    {
        CResourcePreloadManager m(true);
        struct Row {
            const char* call;
            const char* error;  // "" when the call is fine
        } rows[] = {
            {"m:SetMaxSizePNG(-1)", "SetMaxSizePNG: -1 is not a number from 0 to 4294967295"},
            {"m:SetMaxSizeJPG(-0.5)", "SetMaxSizeJPG: -0.5 is not a number from 0 to 4294967295"},
            {"m:SetMaxSizeDDS(4294967296)", "SetMaxSizeDDS: 4294967296 is not a number from 0 to 4294967295"},
            {"m:SetFPSThrashold(0/0)", "SetFPSThrashold: "},
            {"m:SetDistanceToPurge(-3)", "SetDistanceToPurge: -3 is not"},
            {"m:SetFPSBufferSize(-1)", "SetFPSBufferSize: -1 is not"},
            {"m:SetThreadResourceLoadDelay(0/0)", "SetThreadResourceLoadDelay: "},
            {"m:SetThreadResourceLoadDelay(math.huge)", "SetThreadResourceLoadDelay: inf is not a number of seconds"},
            {"m:SetMaxSizeDDS(4294967295)", ""},
            {"m:SetFPSBufferSize(0)", ""},
            {"m:SetThreadResourceLoadDelay(-1)", ""},  // already run out
        };
        Tessel::CScriptManager& host = Tessel::CScriptManager::Instance();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.call);
            host.DoString(std::string("local m = GResourcePreloadManager\n"
                                      "local ok, err = pcall(function() ") +
                          row.call + " end)\nresult = ok and '' or tostring(err)");
            lua_State* L = Tessel::CScriptManager::GetLuaState();
            const std::string result = luabind::object_cast<std::string>(luabind::globals(L)["result"]);
            if (*row.error) {
                EXPECT_NE(result.find(row.error), std::string::npos) << result;
            } else {
                EXPECT_EQ(result, "");
            }
        }
        // The refused values changed nothing.
        EXPECT_EQ(m.GetMaxSizePNG(), 500000u);
        EXPECT_EQ(m.GetMaxSizeJPG(), 300000u);
        EXPECT_EQ(m.GetMaxSizeDDS(), 4294967295u);
        EXPECT_EQ(m.GetFPSThrashold(), 40u);
        EXPECT_EQ(m.GetDistanceToPurge(), 4u);
        EXPECT_EQ(m.GetFPSBufferSize(), 0u);
        EXPECT_FLOAT_EQ(m.GetDelay(), -1.0f);
        // So preloading still runs: the delay counts out and the next request arms it.
        m.RequestPreload();
        m.Update(3.5f, 60);
        EXPECT_FLOAT_EQ(m.GetDelay(), 0.0f);
        // The program's own setter ignores a delay that would never run out.
        m.SetThreadResourceLoadDelay(std::nanf(""));
        EXPECT_FLOAT_EQ(m.GetDelay(), 0.0f);
    }
    EXPECT_EQ(console, "");
    Tessel::CScriptManager::Reset();
    Tessel::CScriptManager::SetConsoleSink(nullptr);
}

// The worker's read of a texture's file blocks (the file's alpha half is a pipe nobody
// writes to yet). The main thread must still get the manager's lock meanwhile; a
// watchdog ends the child if it cannot.
TEST(PreloadSafety, AFileBeingReadLeavesTheLockFree) {
    if (CResourcePreloadManager::ProcessorCount() < 2) GTEST_SKIP() << "one processor: no worker";
    qfsupport::TempDir dir("qf-preload-");
    qfsupport::WriteAll(dir / "pic.rgb.jpg", "not really a picture");
    ASSERT_EQ(::mkfifo((dir / "pic.alpha.jpg").c_str(), 0600), 0);
    const qfsupport::ChildOutput run = qfsupport::RunInChild(dir.path(), {}, [&](std::ostream& out) {
        ::alarm(10);
        CResourcePreloadManager m(false);
        m.SetFPSBufferSize(0);
        m.PreloadTextures("g", {dir / "pic"});
        m.RequestPreload();
        m.Update(3.5f, 60);  // the worker wakes and reads
        // Wait until it is inside the open of the pipe.
        const std::string syscallFile = "/proc/self/task/" + std::to_string(m.WorkerThreadId()) + "/syscall";
        const std::string openat = std::to_string(SYS_openat) + " ";
        bool blocked = false;
        for (int i = 0; i < 1000 && !blocked; ++i) {
            blocked = qfsupport::ReadAll(syscallFile).rfind(openat, 0) == 0;
            if (!blocked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        out << "blocked=" << blocked;
        // Both take the lock.
        out << " groups=" << m.Groups().size();
        m.Update(0.01f, 60);
        out << " ticked=1";
        // Let the read finish: the worker marks the entry.
        const int fd = ::open((dir / "pic.alpha.jpg").c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        bool read = false;
        for (int i = 0; i < 1000 && !read; ++i) {
            read = m.Groups()[0].readAhead[0];
            if (!read) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        out << " readAhead=" << read;
        return 0;
    });
    EXPECT_EQ(run.exitCode, 0) << "the main thread waited for the read (killed by the watchdog)\n" << run.err;
    EXPECT_EQ(run.results, "blocked=1 groups=1 ticked=1 readAhead=1");
}

// Drops the privilege to raise priorities: the capability, and a nice limit of 0.
bool DropNicePrivilege() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (auto& d : data) d.effective &= ~(1u << CAP_SYS_NICE);
    data[0].permitted &= ~(1u << CAP_SYS_NICE);
    data[0].effective &= ~(1u << CAP_SYS_NICE);
    if (::syscall(SYS_capset, &header, data) != 0) return false;
    rlimit none{0, 0};
    return ::setrlimit(RLIMIT_NICE, &none) == 0;
}

struct PriorityCase {
    const char* name;
    bool privileged;
};

// With the privilege the thread that made the manager (the main thread) goes to the
// top nice level once the worker runs; without it the system refuses and the start
// goes on silently: same priority, no row, a working worker.
TEST(PreloadSafety, TheMainThreadIsRaisedWhereTheSystemAllowsIt) {
    if (CResourcePreloadManager::ProcessorCount() < 2) GTEST_SKIP() << "one processor: no worker";
    const PriorityCase cases[] = {{"privileged", true}, {"without the privilege", false}};
    for (const PriorityCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.privileged && ::geteuid() != 0) continue;  // only root may raise here
        qfsupport::TempDir dir("qf-preload-");
        const qfsupport::ChildOutput run = qfsupport::RunInChild(dir.path(), {}, [&](std::ostream& out) {
            if (!c.privileged && !DropNicePrivilege()) return 3;
            const int before = OwnNice();
            CResourcePreloadManager m(false);
            const int after = OwnNice();
            out << "worker=" << m.HasWorker() << " ";
            if (c.privileged) out << "nice=" << after;
            else out << "unchanged=" << (after == before);
            return 0;
        });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.results, c.privileged ? "worker=1 nice=-20" : "worker=1 unchanged=1");
        EXPECT_EQ(run.err, "");
        EXPECT_FALSE(qf::FileExists(dir / "Log.html"));  // no row was written
    }
}

}  // namespace
