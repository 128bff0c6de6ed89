// Focus changes heard on OpenAL Soft's wave-file writer: the application halts the
// current music while the window has no focus and brings it back after, and the
// ambient loop plays on through both.
#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "app_child.h"
#include "engine/Audio/AudioManager.h"
#include "sound_files.h"
#include "wave_recording.h"

using namespace qfapp;

namespace {

constexpr double kMusicPitch = 450.0, kAmbientPitch = 600.0;

TEST(AppFocusSound, MusicHaltsWithTheFocusWhileTheAmbientLoopPlaysOn) {
    TempDir dir;
    PrepareGameFolder(dir);
    qfsupport::WaveRecorder wave;
    // Three-second loops, music the louder, so either is told apart by level and pitch.
    audiotest::WriteTone(dir / "music.wav", audiotest::Tone{44100, 2, 3.0, kMusicPitch, 0.3f});
    audiotest::WriteTone(dir / "wind.wav", audiotest::Tone{48000, 2, 3.0, kAmbientPitch, 0.1f});
    Env env = HeadlessEnv();
    for (const auto& kv : wave.Environment()) SetEnv(env, kv.first, kv.second);
    SetEnv(env, "QF_FRAMES", "70");
    WriteAll(dir / "input.txt", "20 focus lost\n50 focus gained\n");
    SetEnv(env, "QF_INPUT", dir / "input.txt");

    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        app.SetDontSuspend(true);  // frames, and so audio updates, go on without the focus
        QuorFramework::AudioManager* audio = app.GetAudioManager();
        if (!audio || !audio->GetDevice()) return 3;
        if (!audio->LoadMusic("tune", "music.wav", 1.0f) || !audio->LoadAmbientSound("wind", "wind.wav", 1.0f))
            return 4;
        audio->PlayMusic("tune", false);
        audio->PlayAmbientSound("wind", false);
        const auto start = std::chrono::steady_clock::now();
        auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        app.onFrame = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
        app.onFocus = [&](bool gained) {
            QuorFramework::CMusicTrack* music = audio->GetMusic("tune");
            QuorFramework::CAmbientSoundTrack* wind = audio->GetAmbientSound("wind");
            out << (gained ? "gained " : "lost ") << seconds() << " music "
                << (music->GetStream()->isPlaying() ? "playing" : "halted") << " ambient "
                << (wind->GetStream()->isPlaying() ? "playing" : "halted") << "\n";
        };
        app.Run();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.results);
    std::string lostWord, gainedWord, musicLost, ambientLost, musicGained, ambientGained, w;
    double lost = -1, gained = -1;
    lines >> lostWord >> lost >> w >> musicLost >> w >> ambientLost;
    lines >> gainedWord >> gained >> w >> musicGained >> w >> ambientGained;
    ASSERT_EQ(lostWord, "lost") << run.results;
    ASSERT_EQ(gainedWord, "gained") << run.results;
    EXPECT_EQ(musicLost, "halted");
    EXPECT_EQ(ambientLost, "playing");
    EXPECT_EQ(musicGained, "playing");
    EXPECT_EQ(ambientGained, "playing");
    ASSERT_GT(gained - lost, 0.15) << "too short a stretch without focus to hear";

    audiotest::Recording r = audiotest::ReadRecording(wave.Recording());
    ASSERT_TRUE(r.ok) << "the child's device wrote no recording";
    const double start = r.FirstLoud(0.005, 0.02);
    ASSERT_GE(start, 0.0) << "nothing was heard";
    const double before = r.Rms(start + 0.05, lost - 0.1);
    const double alone = r.Rms(start + lost + 0.05, gained - lost - 0.1);
    const double after = r.Rms(start + gained + 0.05, 0.1);
    // Without the focus: the ambient loop alone, at its own pitch and well under the
    // level of both; with it: both, before and after alike.
    EXPECT_NEAR(r.Frequency(start + lost + 0.05, gained - lost - 0.1), kAmbientPitch, kAmbientPitch * 0.02);
    EXPECT_GT(alone, 0.02) << "the ambient loop went on";
    EXPECT_LT(alone, 0.5 * before) << "the music was halted";
    EXPECT_NEAR(after / before, 1.0, 0.15) << "the music came back";
    double quietest = 1;
    for (double t = start + 0.05; t < start + gained + 0.1; t += 0.005) quietest = std::min(quietest, r.Rms(t, 0.02));
    EXPECT_GT(quietest, 0.5 * alone) << "the ambient loop never stopped";
}

}  // namespace
