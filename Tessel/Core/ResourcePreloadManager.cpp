#include "Tessel/Core/ResourcePreloadManager.h"

#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <stdexcept>

#include "Tessel/Core/FileUtils.h"
#include "Tessel/Core/KitPlatform.h"
#include "Tessel/Core/ScriptManager.h"
#include "engine/Core/HtmlLog.h"
#include "qf_files.h"
#include "qf_text.h"

namespace Tessel {

namespace {

std::unique_ptr<CResourcePreloadManager>& ProcessManager() {
    static std::unique_ptr<CResourcePreloadManager> manager;
    return manager;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// folder + '\' + name with every separator as '\', the form the kit hands out.
std::string Join(const std::string& folder, const std::string& name) {
    std::string out = folder;
    if (!out.empty() && !IsSeparator(out.back())) out += '\\';
    out += name;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

// The file a texture name stands for, found as the texture loader finds it: the path
// itself, else the last extension of its list that exists beside it.
std::string TextureFileFor(const std::string& name, std::string& ext) {
    static const char* const kExtensions[] = {"png", "jpg", "rgb.jpg", "dds", "bmp", "dib", "jpeg", "tga"};
    ext = ExtractFileExtention(name);
    if (qf::FileExists(name)) return name;
    const std::string stem = ExtractFileName(name), folder = ExtractFilePath(name);
    std::string found;
    if (stem.empty() || folder.empty()) return found;
    for (const char* candidate : kExtensions) {
        const std::string path = folder + "/" + stem + "." + candidate;
        if (qf::FileExists(path)) {
            found = path;
            ext = candidate;
        }
    }
    return found;
}

// Brings a texture's files into memory once, so the load on the main thread finds
// them in the system's file cache. No renderer call.
void ReadTextureFilesAhead(const std::string& name) {
    std::string ext;
    const std::string file = TextureFileFor(name, ext);
    if (file.empty()) return;
    std::string bytes;
    qf::ReadFile(file, bytes);
    if (ext == "rgb.jpg") {
        bytes.clear();
        qf::ReadFile(ExtractFilePath(name) + "/" + ExtractFileName(name) + ".alpha.jpg", bytes);
    }
}

// Background work must never slow the game: idle scheduling, else the lowest nice
// level of this thread alone.
void LowerOwnPriority() {
    sched_param param{};
    param.sched_priority = 0;
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &param) != 0)
        (void)setpriority(PRIO_PROCESS, (id_t)syscall(SYS_gettid), 19);
}

// The game's own thread goes first while a worker runs beside it: the highest nice
// level this thread may take. Without the privilege the system refuses, and the game
// goes on at the priority it has.
void RaiseOwnPriority() {
    const id_t self = (id_t)syscall(SYS_gettid);
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, self);
    if (current == -1 && errno != 0) return;
    if (setpriority(PRIO_PROCESS, self, -20) == 0) return;
    // As far as the nice limit allows (20 - limit is the lowest value it lets through).
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0) return;
    const long floor = limit.rlim_cur == RLIM_INFINITY ? -20 : 20 - long(std::min<rlim_t>(limit.rlim_cur, 40));
    if (floor < current) (void)setpriority(PRIO_PROCESS, self, int(std::max(floor, -20L)));
}

}  // namespace

// ---------------------------------------------------------------- life

CResourcePreloadManager& CResourcePreloadManager::Instance() {
    std::unique_ptr<CResourcePreloadManager>& manager = ProcessManager();
    if (!manager) manager.reset(new CResourcePreloadManager(true));
    return *manager;
}

bool CResourcePreloadManager::HasInstance() { return ProcessManager() != nullptr; }

int CResourcePreloadManager::ProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

CResourcePreloadManager::CResourcePreloadManager(bool publishToScripts) {
    if (publishToScripts) CScriptManager::Instance().SetGlobal("GResourcePreloadManager", this);
    if (ProcessorCount() <= 1) return;  // one processor: no worker, nothing in the background
    try {
        m_worker = std::thread(&CResourcePreloadManager::WorkerLoop, this);
    } catch (const std::exception& e) {
        CHtmlLog::Instance().Warning(std::string("CResourcePreloadManager: the preload thread did not start: ") +
                                     e.what());
        return;
    }
    // The worker reports before it lowers its priority, so this wait never depends on
    // an idle thread getting time on a busy machine.
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_wake.wait(lock, [this] { return m_workerReady; });
    }
    RaiseOwnPriority();
}

CResourcePreloadManager::~CResourcePreloadManager() {
    Stop();
    ReleaseAllGroups();
}

void CResourcePreloadManager::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) m_worker.join();
}

void CResourcePreloadManager::ReleaseAllGroups() {
    std::vector<Group> groups;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        groups.swap(m_groups);
    }
    // The handles go here, outside the manager's lock.
}

// ---------------------------------------------------------------- worker

void CResourcePreloadManager::WorkerLoop() {
#if defined(__GLIBC__)
    pthread_setname_np(pthread_self(), "qf-preload");
#endif
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_workerTid = long(syscall(SYS_gettid));
        m_workerReady = true;
    }
    m_wake.notify_all();
    LowerOwnPriority();
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        // The stop flag is part of the condition: a stop set before this wait, even
        // before the worker first ran, ends the loop at once.
        m_wake.wait(lock, [this] { return m_stop || (m_pending && m_delay == 0.0f); });
        if (m_stop) return;
        m_pending = false;
        Step(lock);
    }
}

bool CResourcePreloadManager::Step(std::unique_lock<std::mutex>& lock) {
    // Pick the next entry under the lock, read its files without it (the main thread's
    // tick and script calls must not wait for the disk), then mark it under the lock.
    uint64_t groupId = 0;
    size_t index = 0;
    std::string name;
    bool found = false;
    for (Group& group : m_groups) {
        for (size_t i = 0; i < group.textures.size() && !found; ++i) {
            TextureEntry& entry = group.textures[i];
            if (entry.loaded || entry.readAhead || entry.reading) continue;
            entry.reading = true;
            groupId = group.id;
            index = i;
            name = entry.name;
            found = true;
        }
        if (found) break;
    }
    if (!found) return false;
    lock.unlock();
    ReadTextureFilesAhead(name);
    lock.lock();
    // The group may have been purged meanwhile; then nothing is left to mark.
    for (Group& group : m_groups) {
        if (group.id != groupId) continue;
        group.textures[index].reading = false;
        group.textures[index].readAhead = true;
    }
    m_pending = true;
    m_delay = 0.3f;
    return true;
}

bool CResourcePreloadManager::RunWorkerRound() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_pending = false;
    return Step(lock);
}

// ---------------------------------------------------------------- main thread

void CResourcePreloadManager::PreloadTextures(const std::string& group, const std::vector<std::string>& textures) {
    if (textures.empty()) return;
    const std::string name = qf::LowerAscii(group);
    std::lock_guard<std::mutex> lock(m_lock);
    for (Group& g : m_groups) {
        if (g.name == name) {
            g.age = 0;
            return;
        }
    }
    Group g;
    g.id = ++m_lastGroupId;
    g.name = name;
    for (const std::string& t : textures) {
        TextureEntry e;
        e.name = t;
        g.textures.push_back(std::move(e));
    }
    m_groups.push_back(std::move(g));
}

std::vector<std::string> CResourcePreloadManager::ParseFolder(const std::string& folder) const {
    std::vector<std::string> out;
    if (folder.empty()) return out;
    std::set<std::string> visited;  // real folders walked, so a link loop ends
    struct Walker {
        const CResourcePreloadManager& self;
        std::vector<std::string>& out;
        std::set<std::string>& visited;
        void Walk(const std::string& given) {
            const std::string real = qf::ResolvePath(given);
            char* canonical = ::realpath(real.c_str(), nullptr);
            if (!canonical) return;
            const bool fresh = visited.insert(canonical).second;
            std::free(canonical);
            if (!fresh) return;
            for (const std::string& name : qf::ListDirectory(real, true, true)) {
                const std::string onDisk = real + "/" + name;
                const std::string path = Join(given, name);
                if (qf::DirectoryExists(onDisk)) {
                    Walk(path);
                    continue;
                }
                const std::string ext = qf::LowerAscii(ExtractFileExtention(name));
                const long long size = qf::FileSize(onDisk);
                if (size < 0) continue;
                bool keep = false;
                if (ext == "png") keep = size < (long long)self.m_maxSizePNG;
                else if (ext == "jpg" || ext == "jpeg") keep = size < (long long)self.m_maxSizeJPG;
                else if (ext == "dds") keep = size < (long long)self.m_maxSizeDDS;
                if (keep) out.push_back(qf::LowerAscii(path));
            }
        }
    } walker{*this, out, visited};
    walker.Walk(folder);
    return out;
}

void CResourcePreloadManager::SetThreadResourceLoadDelay(float seconds) {
    if (!std::isfinite(seconds)) return;  // a delay that never runs out would end preloading
    std::lock_guard<std::mutex> lock(m_lock);
    m_delay = seconds;
}

void CResourcePreloadManager::RequestPreload() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pending = true;
    m_delay = 3.0f;
}

void CResourcePreloadManager::Update(float dt) {
    HGE* hge = KitPlatform();
    const int fps = hge ? hge->Timer_GetFPS() : 0;
    Update(dt, fps > 0 ? uint32_t(fps) : 0u);
}

void CResourcePreloadManager::Update(float dt, uint32_t fpsSample) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        LoadReadAheadLocked();
        m_delay -= dt;
        if (m_delay < 0.0f) {
            m_delay = 0.0f;
            if (IsFrameRateStableLocked() && m_pending) m_wake.notify_one();
        }
    }
    AddFpsSample(fpsSample);
}

void CResourcePreloadManager::LoadReadAheadLocked() {
    for (Group& group : m_groups) {
        for (TextureEntry& entry : group.textures) {
            if (!entry.readAhead || entry.loaded) continue;
            // The group's handle keeps the texture cached while the group lives.
            entry.handle = CResourceManager::GetInstance().GetTexture(entry.name);
            entry.loaded = true;
        }
    }
}

void CResourcePreloadManager::AddFpsSample(uint32_t sample) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_fpsBuffer.push_back(sample);
    while (m_fpsBuffer.size() > m_fpsBufferSize) m_fpsBuffer.pop_front();
}

bool CResourcePreloadManager::IsFrameRateStable() {
    std::lock_guard<std::mutex> lock(m_lock);
    return IsFrameRateStableLocked();
}

bool CResourcePreloadManager::IsFrameRateStableLocked() {
    if (m_fpsBufferSize == 0) return true;
    if (m_fpsBuffer.size() != m_fpsBufferSize) return false;
    unsigned long long sum = 0;
    for (uint32_t s : m_fpsBuffer) sum += s;
    const unsigned long long average = sum / m_fpsBuffer.size();
    const unsigned long long threshold = m_fpsThreshold;
    if (!(average > threshold) || !((unsigned long long)m_fpsBuffer.back() > threshold + 5)) return false;
    m_fpsBuffer.clear();
    return true;
}

void CResourcePreloadManager::TouchGroup(const std::string& group) {
    const std::string name = qf::LowerAscii(group);
    std::lock_guard<std::mutex> lock(m_lock);
    for (Group& g : m_groups)
        if (g.name == name) g.age = 0;
}

void CResourcePreloadManager::PurgeOldGroups() {
    std::vector<Group> purged;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (size_t i = 0; i < m_groups.size();) {
            Group& g = m_groups[i];
            if (++g.age > int(m_distanceToPurge)) {
                purged.push_back(std::move(g));
                m_groups.erase(m_groups.begin() + long(i));
            } else {
                ++i;
            }
        }
    }
    // Their handles give the textures back to the cache here.
}

float CResourcePreloadManager::GetDelay() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_delay;
}

bool CResourcePreloadManager::IsPending() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pending;
}

std::vector<CResourcePreloadManager::GroupView> CResourcePreloadManager::Groups() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<GroupView> out;
    for (const Group& g : m_groups) {
        GroupView v{g.name, {}, {}, {}, g.age};
        for (const TextureEntry& e : g.textures) {
            v.textures.push_back(e.name);
            v.loaded.push_back(e.loaded);
            v.readAhead.push_back(e.readAhead);
        }
        out.push_back(std::move(v));
    }
    return out;
}

bool IsPreloadManagerEnabled() { return true; }

// ---------------------------------------------------------------- script

namespace {

// A script list: the values at 1, 2, ... up to the first nil; strings only.
std::vector<std::string> StringList(const luabind::object& list) {
    std::vector<std::string> out;
    if (luabind::type(list) != LUA_TTABLE) return out;
    for (int i = 1;; ++i) {
        luabind::object v = list[i];
        const int t = luabind::type(v);
        if (t == LUA_TNIL) break;
        if (t == LUA_TSTRING) out.push_back(luabind::object_cast<std::string>(v));
    }
    return out;
}

std::string NumberText(lua_Number v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14g", double(v));
    return text;
}

// A count or a size from a script: a whole number in the unsigned 32-bit range (a
// fraction is cut off); anything else is the script's error.
uint32_t ScriptUnsigned(const char* method, lua_Number value) {
    if (!(value >= 0.0 && value < 4294967296.0))
        throw std::out_of_range(std::string(method) + ": " + NumberText(value) +
                                " is not a number from 0 to 4294967295");
    return uint32_t(value);
}

void ScriptSetMaxSizeJPG(CResourcePreloadManager& self, lua_Number v) {
    self.SetMaxSizeJPG(ScriptUnsigned("SetMaxSizeJPG", v));
}
void ScriptSetMaxSizePNG(CResourcePreloadManager& self, lua_Number v) {
    self.SetMaxSizePNG(ScriptUnsigned("SetMaxSizePNG", v));
}
void ScriptSetMaxSizeDDS(CResourcePreloadManager& self, lua_Number v) {
    self.SetMaxSizeDDS(ScriptUnsigned("SetMaxSizeDDS", v));
}
void ScriptSetFPSThrashold(CResourcePreloadManager& self, lua_Number v) {
    self.SetFPSThrashold(ScriptUnsigned("SetFPSThrashold", v));
}
void ScriptSetDistanceToPurge(CResourcePreloadManager& self, lua_Number v) {
    self.SetDistanceToPurge(ScriptUnsigned("SetDistanceToPurge", v));
}
void ScriptSetFPSBufferSize(CResourcePreloadManager& self, lua_Number v) {
    self.SetFPSBufferSize(ScriptUnsigned("SetFPSBufferSize", v));
}
void ScriptSetThreadResourceLoadDelay(CResourcePreloadManager& self, lua_Number v) {
    if (!std::isfinite(v))
        throw std::domain_error("SetThreadResourceLoadDelay: " + NumberText(v) + " is not a number of seconds");
    self.SetThreadResourceLoadDelay(float(v));
}

void ScriptPreloadTextures(CResourcePreloadManager& self, const std::string& group, const luabind::object& list) {
    self.PreloadTextures(group, StringList(list));
}

luabind::object ScriptParseFolder(const CResourcePreloadManager& self, const std::string& folder) {
    luabind::object table = luabind::newtable(CScriptManager::GetLuaState());
    int i = 1;
    for (const std::string& path : self.ParseFolder(folder)) table[i++] = path;
    return table;
}

}  // namespace

bool CResourcePreloadManager::RegisterLuaClass() {
    using namespace luabind;
    lua_State* L = CScriptManager::GetLuaState();
    module(L)[class_<CResourcePreloadManager>("CResourcePreloadManager")
                  .def("PreloadTextures", &ScriptPreloadTextures)
                  .def("ParseFolder", &ScriptParseFolder)
                  .def("SetMaxSizeJPG", &ScriptSetMaxSizeJPG)
                  .def("SetMaxSizePNG", &ScriptSetMaxSizePNG)
                  .def("SetMaxSizeDDS", &ScriptSetMaxSizeDDS)
                  .def("SetThreadResourceLoadDelay", &ScriptSetThreadResourceLoadDelay)
                  .def("SetFPSThrashold", &ScriptSetFPSThrashold)
                  .def("SetDistanceToPurge", &ScriptSetDistanceToPurge)
                  .def("SetFPSBufferSize", &ScriptSetFPSBufferSize),
              def("IsPreloadManagerEnabled", &IsPreloadManagerEnabled)];
    return true;
}

}  // namespace Tessel

QF_LUA_REGISTRATION(ResourcePreloadManager, &Tessel::CResourcePreloadManager::RegisterLuaClass);
