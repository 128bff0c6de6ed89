// The application halts a playing movie, with its sound, while the window has no focus,
// and lets it go on when the focus comes back.
#include "app_child.h"
#include "engine/Core/EntityManager.h"
#include "engine/Movie/MovieEntity.h"
#include "movie_writer.h"

namespace {
using namespace qfapp;

// Plays a movie with a separate sound in a child application for six frames, while an input script
// takes the focus away and gives it back. The parent writes the movie, the sound and the script
// beforehand. In the child, the onFocus hook prints the state of both at each change, and the
// parent compares those lines.
TEST(MovieFocus, APlayingMovieAndItsSoundHaltWithTheFocus) {
    TempDir dir;
    PrepareGameFolder(dir);
    movietest::MovieSpec spec;
    // 40 frames at the default 10 per second make 4 seconds, as long as the sound and far more
    // than six steps of 0.01 need.
    spec.frames = 40;
    ASSERT_TRUE(movietest::WriteMovie(dir / "movie.ogv", spec));
    ASSERT_TRUE(movietest::WriteSound(dir / "sound.wav", 4.0));
    Env env = HeadlessEnv();
    SetEnv(env, "QF_FRAMES", "6");
    SetEnv(env, "QF_FIXED_DT", "0.01");
    WriteAll(dir / "input.txt", "3 focus lost\n5 focus gained\n");
    SetEnv(env, "QF_INPUT", dir / "input.txt");
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        auto* screen = new QuorFramework::CEntity();
        auto* movie = new QuorFramework::CMovieEntity();
        app.GetEntityManager()->AddEntity(screen);
        app.GetEntityManager()->AddEntity(movie);
        movie->AttachTo(screen);
        if (movie->PlayMovie(dir / "movie.ogv", dir / "sound.wav") != 1 || !movie->GetSound()) return 3;
        app.onFocus = [&](bool gained) {
            out << (gained ? "gained" : "lost") << " paused=" << movie->IsPaused()
                << " sound=" << movie->GetSound()->isPlaying() << " playing=" << movie->IsPlaying() << "\n";
        };
        app.Run();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "lost paused=1 sound=0 playing=1\n"
              "gained paused=0 sound=1 playing=1\n");
}

}  // namespace
