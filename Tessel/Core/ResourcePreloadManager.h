// Named groups of texture names, and a background worker that can bring them in one at
// a time while the frame rate stays high. Scripts reach the manager as the global
// "GResourcePreloadManager"; "IsPreloadManagerEnabled" answers whether preloading
// exists at all.
//
// The worker only starts on a machine with more than one processor (as the process's
// affinity mask counts them) and runs at idle priority; the thread that made the
// manager then takes the highest priority the system allows it (none without the
// privilege). The worker never touches the renderer: its part of a preload step is
// reading the texture's file ahead, off the main thread and outside the manager's
// lock; the tick, on the main thread, then loads that texture into the resource cache.
//
// Locks: the manager's own mutex, taken before the resource cache's, never after.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Tessel/Core/ResourceManager.h"

namespace Tessel {

class CResourcePreloadManager {
public:
    // The process's manager, made on first use and deleted at exit.
    static CResourcePreloadManager& Instance();
    static bool HasInstance();

    // publishToScripts: set the script global "GResourcePreloadManager" to this manager
    // (the process's manager does; scratch managers in tests need not).
    explicit CResourcePreloadManager(bool publishToScripts = true);
    // Stops and joins the worker, then lets go of the group's textures.
    ~CResourcePreloadManager();
    CResourcePreloadManager(const CResourcePreloadManager&) = delete;
    CResourcePreloadManager& operator=(const CResourcePreloadManager&) = delete;

    // --- Script interface ---
    // Records a group (name compared lower-cased). A group already known keeps its list
    // and only becomes young again. An empty list does nothing.
    void PreloadTextures(const std::string& group, const std::vector<std::string>& textures);
    // The pictures below the folder (walked recursively) small enough to preload: "png"
    // below MaxSizePNG, "jpg"/"jpeg" below MaxSizeJPG, "dds" below MaxSizeDDS bytes.
    // Paths are the folder joined with the name, lower-cased. "" gives nothing.
    std::vector<std::string> ParseFolder(const std::string& folder) const;
    void SetMaxSizeJPG(uint32_t bytes) { m_maxSizeJPG = bytes; }
    void SetMaxSizePNG(uint32_t bytes) { m_maxSizePNG = bytes; }
    void SetMaxSizeDDS(uint32_t bytes) { m_maxSizeDDS = bytes; }
    // A delay that is not a finite number is ignored (scripts get an error).
    void SetThreadResourceLoadDelay(float seconds);
    void SetFPSThrashold(uint32_t fps) { m_fpsThreshold = fps; }
    void SetDistanceToPurge(uint32_t distance) { m_distanceToPurge = distance ? distance : 1; }
    void SetFPSBufferSize(uint32_t samples) { m_fpsBufferSize = samples; }

    // --- Program interface ---
    // Ends the worker's loop (an early call is never lost) and waits for it. Safe to call
    // more than once and with no worker.
    void Stop();
    // Arms a preload: the worker may run once the delay (3 s) has run out on the tick.
    void RequestPreload();
    // The tick, once a frame on the main thread: counts the delay down, wakes the worker
    // when a step is due and the frame rate is steady, loads what the worker read ahead,
    // and samples the frame rate. The second form takes the sample instead of asking
    // the platform.
    void Update(float dt);
    void Update(float dt, uint32_t fpsSample);
    // The group becomes young again.
    void TouchGroup(const std::string& group);
    // Ages every group; one older than DistanceToPurge lets go of its textures and goes.
    void PurgeOldGroups();

    // Lets go of every group and the textures they hold (before the platform stops).
    void ReleaseAllGroups();

    // --- For diagnostics and tests ---
    bool HasWorker() const { return m_worker.joinable(); }
    // The worker's kernel thread id (0 without a worker).
    long WorkerThreadId() const { return m_workerTid; }
    // Processors this process may run on (its affinity mask).
    static int ProcessorCount();
    uint32_t GetMaxSizeJPG() const { return m_maxSizeJPG; }
    uint32_t GetMaxSizePNG() const { return m_maxSizePNG; }
    uint32_t GetMaxSizeDDS() const { return m_maxSizeDDS; }
    uint32_t GetDistanceToPurge() const { return m_distanceToPurge; }
    uint32_t GetFPSThrashold() const { return m_fpsThreshold; }
    uint32_t GetFPSBufferSize() const { return m_fpsBufferSize; }
    float GetDelay();
    bool IsPending();
    // The stability test as the tick runs it (it empties the sample buffer on success).
    bool IsFrameRateStable();
    void AddFpsSample(uint32_t sample);
    struct GroupView {
        std::string name;
        std::vector<std::string> textures;
        std::vector<bool> loaded;
        std::vector<bool> readAhead;
        int age;
    };
    std::vector<GroupView> Groups();
    // Runs one worker round on the calling thread (for a machine without a worker, and
    // for tests): reads the next texture ahead; true when one was.
    bool RunWorkerRound();

    // "CResourcePreloadManager" and "IsPreloadManagerEnabled".
    static bool RegisterLuaClass();

private:
    struct TextureEntry {
        std::string name;
        bool loaded = false;
        bool readAhead = false;               // the worker has read its file; the tick loads it
        bool reading = false;                 // the worker is reading it (without the lock)
        CResourceManager::TexturePtr handle;  // held while the group lives
    };
    struct Group {
        uint64_t id = 0;  // finds the group again after a read done without the lock
        std::string name;
        std::vector<TextureEntry> textures;
        int age = 0;
    };

    void WorkerLoop();
    // Called with the lock held; lets go of it while it reads.
    bool Step(std::unique_lock<std::mutex>& lock);
    // With the lock held.
    bool IsFrameRateStableLocked();
    void LoadReadAheadLocked();

    std::vector<Group> m_groups;
    uint32_t m_fpsThreshold = 40;
    bool m_pending = false;
    std::thread m_worker;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    float m_delay = 3.0f;
    uint32_t m_maxSizePNG = 500000;
    uint32_t m_maxSizeJPG = 300000;
    uint32_t m_maxSizeDDS = 2000000;
    uint32_t m_distanceToPurge = 4;
    uint32_t m_fpsBufferSize = 10;
    std::deque<uint32_t> m_fpsBuffer;
    bool m_workerReady = false;  // the worker runs (it lowers its priority right after)
    uint64_t m_lastGroupId = 0;
    long m_workerTid = 0;
};

// Always true: scripts may rely on the manager whether or not a worker runs.
bool IsPreloadManagerEnabled();

}  // namespace Tessel
