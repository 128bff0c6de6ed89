// Plays arbitrary bytes as a movie file on the headless platform, keyed and edged or
// plain by turns, until it ends (or a bounded number of updates).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Movie/MovieEntity.h"
#include "hge.h"

namespace {
QuorFramework::CEngine* StartEngine() {
    setenv("QF_HEADLESS", "1", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto* engine = new QuorFramework::CEngine();
    HGE* hge = engine->GetHGE();
    hge->System_SetState(HGE_WINDOWED, true);
    hge->System_SetState(HGE_LOGFILE, "/dev/null");
    engine->m_pEntityManager = new QuorFramework::EntityManager();
    if (!hge->System_Initiate()) std::abort();
    CHtmlLog::Instance().SetPath("/dev/null");
    return engine;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuorFramework::CEngine* engine = StartEngine();
    (void)engine;
    static const std::string path = "/tmp/qf-movie-fuzz-" + std::to_string(getpid()) + ".ogv";
    static const int removed = std::atexit([] { std::remove(path.c_str()); });
    (void)removed;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    QuorFramework::CMovieEntity movie;
    const bool effects = size > 0 && (data[size - 1] & 1);
    movie.SetAlpha(effects, 1);
    movie.SetSoftEdges(effects);
    movie.SetDestroyOnEnd(size > 0 && (data[size - 1] & 2));
    if (movie.PlayMovie(path, "") == 1)
        for (int i = 0; i < 200 && movie.IsPlaying(); ++i) movie.Update(0.25f);
    return 0;
}
