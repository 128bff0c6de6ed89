// The preload manager against what could stall or break it: numbers from scripts that
// do not fit its settings, a file read that takes long while the game wants the lock,
// and the main thread's priority with and without the privilege to raise it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include <luabind/luabind.hpp>

#include "Tessel/Core/ResourcePreloadManager.h"
#include "Tessel/Core/ScriptManager.h"
#include "child_process.h"
#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "qf_files.h"
#include "temp_dir.h"

using Tessel::CResourcePreloadManager;

namespace {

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
