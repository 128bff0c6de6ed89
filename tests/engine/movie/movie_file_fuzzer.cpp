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
#include "file_text.h"
#include "headless_platform.h"
#include "hge.h"
#include "temp_dir.h"

namespace {
QuorFramework::CEngine* StartEngine() {
    setenv("QF_HEADLESS", "1", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    auto* engine = new QuorFramework::CEngine();
    HGE* hge = engine->GetHGE();
    qfsupport::SetHeadlessStates(hge, "/dev/null");
    engine->m_pEntityManager = new QuorFramework::EntityManager();
    if (!hge->System_Initiate()) std::abort();
    CHtmlLog::Instance().SetPath("/dev/null");
    return engine;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuorFramework::CEngine* engine = StartEngine();
    (void)engine;
    // The fuzzing process's scratch folder, removed when it exits.
    static const qfsupport::TempDir dir("qf-movie-fuzz-");
    static const std::string path = dir / "movie.ogv";
    if (!qfsupport::WriteAll(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;

    QuorFramework::CMovieEntity movie;
    const bool effects = size > 0 && (data[size - 1] & 1);
    movie.SetAlpha(effects, 1);
    movie.SetSoftEdges(effects);
    movie.SetDestroyOnEnd(size > 0 && (data[size - 1] & 2));
    if (movie.PlayMovie(path, "") == 1)
        for (int i = 0; i < 200 && movie.IsPlaying(); ++i) movie.Update(0.25f);
    return 0;
}
