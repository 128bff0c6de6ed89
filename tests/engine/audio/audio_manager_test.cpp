// The audio manager and its tracks on OpenAL Soft's null device: loading and its
// Warning rows, the volume rule, fades, cyclic sounds, the current music and its end
// callbacks, focus pause and resume.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/Audio/AudioManager.h"
#include "engine/Core/HtmlLog.h"
#include "sound_files.h"

using namespace audiotest;
using qfsupport::CountOf;
using QuorFramework::AudioManager;
using QuorFramework::CMusicTrack;
using QuorFramework::CSoundTrack;
using QuorFramework::CTrack;

namespace {

// Gives each test its own folder, log file and manager on an open device. Two clocks matter in
// these tests: fades advance by the seconds passed to Update, while streams advance in real time.
// A test that needs only fades can call Update in a tight loop; one that needs playback to move
// has to sleep as well.
class Manager : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is one instance shared by the whole process, so what an earlier test left is
        // dropped before the path is set and the file opened.
        CHtmlLog::Instance().Reset();
        CHtmlLog::Instance().SetPath(dir_ / "Log.html");
        ASSERT_TRUE(CHtmlLog::Instance().Open());
        ASSERT_TRUE(audio_.OpenDevice()) << "the null device must open";
    }
    // Runs before the fixture's members are destroyed, so the log lets go of its file while the
    // folder still exists.
    void TearDown() override { CHtmlLog::Instance().Reset(); }

    std::string File(const std::string& name, double seconds, int rate = 44100, int format = kWav) {
        return WriteTone(dir_ / name, Tone{rate, 2, seconds, 441, 0.5f, format});
    }
    std::string Log() const { return ReadBytes(dir_ / "Log.html"); }
    // Frames of dt seconds, slept for real so the streams move on.
    void RunFor(double seconds, double dt = 0.01) {
        // The same step goes to Update and to Sleep. A sleep may overrun, so the streams can get a
        // little ahead of the time counted for fades.
        for (double t = 0; t < seconds; t += dt) {
            audio_.Update(static_cast<float>(dt));
            Sleep(dt);
        }
    }
    // The volume that reached the stream, after fade and master, as opposed to the track's own
    // GetVolume.
    static float StreamVolume(CTrack* t) { return t->GetStream()->getVolume(); }

    // Declared before the manager so that it is destroyed after it: the tracks are gone before
    // their files are removed.
    TempDir dir_;
    AudioManager audio_;
};

TEST_F(Manager, LoadFailuresWriteTheWarningRows) {
    std::string empty = dir_.Write("empty.ogg", "");
    std::string garbage = dir_.Write("garbage.wav", std::string(3000, '\x5a'));
    std::string whole = ToneBytes(Tone{44100, 1, 0.5, 441, 0.5f, kOgg});
    // A file that starts as valid Ogg but breaks off after 100 bytes. The "%s" in its name must
    // come out unchanged in the log row, which it would not if the path were used as a format
    // string.
    std::string truncated = dir_.Write("cut 100%s.ogg", whole.substr(0, 100));
    std::string missing = dir_ / "no such file.wav";

    // The names are reused for every path, so a single load that wrongly succeeded would show in
    // the loaded checks and the track count below.
    for (const std::string& path : {empty, garbage, truncated, missing}) {
        EXPECT_FALSE(audio_.LoadSound("s", path, 1.0f)) << path;
        EXPECT_FALSE(audio_.LoadMusic("m", path, 1.0f)) << path;
        EXPECT_FALSE(audio_.LoadAmbientSound("a", path, 1.0f)) << path;
    }
    EXPECT_FALSE(audio_.IsSoundLoaded("s"));
    EXPECT_FALSE(audio_.IsMusicLoaded("m"));
    EXPECT_FALSE(audio_.IsAmbientSoundLoaded("a"));
    EXPECT_EQ(audio_.GetTrackCount(), 0u);

    std::string log = Log();
    for (const std::string& path : {empty, garbage, truncated, missing}) {
        // The full path is part of the search text, so each row is tied to its own file and must
        // appear exactly once. The wording is matched letter for letter and has to change together
        // with the manager's.
        EXPECT_EQ(CountOf(log, "Can't load sound. file = " + path), 1u) << path;
        EXPECT_EQ(CountOf(log, "Can't load music. file = " + path), 1u) << path;
        EXPECT_EQ(CountOf(log, "Can't load ambiend sound. file = " + path), 1u) << path;
    }
    // Four files through three loaders make twelve rows, with no further warning from anywhere
    // else.
    EXPECT_EQ(CountOf(log, "Warning:"), 12u);
}

TEST_F(Manager, LoadsFilesAtTheirOwnRate) {
    ASSERT_TRUE(audio_.LoadSound("click", File("click.wav", 0.5, 44100), 0.7f));
    ASSERT_TRUE(audio_.LoadMusic("theme", File("theme.ogg", 1.5, 48000, kOgg), 2.0f));
    // The three volumes cover the range rule: 0.7 is kept, 2.0 is cut to 1 and -1 is raised to 0.
    ASSERT_TRUE(audio_.LoadAmbientSound("wind", File("wind.flac", 0.75, 48000, kFlac), -1.0f));
    CSoundTrack* s = audio_.GetSound("click");
    CMusicTrack* m = audio_.GetMusic("theme");
    ASSERT_TRUE(s && m && audio_.GetAmbientSound("wind"));
    EXPECT_EQ(s->GetSampleRate(), 44100);
    EXPECT_EQ(m->GetSampleRate(), 48000);
    EXPECT_NEAR(s->GetDuration(), 0.5f, 1e-4);
    EXPECT_NEAR(m->GetDuration(), 1.5f, 1e-4);
    EXPECT_NEAR(audio_.GetAmbientSound("wind")->GetDuration(), 0.75f, 1e-4);
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.7f);
    EXPECT_FLOAT_EQ(m->GetVolume(), 1.0f);  // clamped
    EXPECT_FLOAT_EQ(audio_.GetAmbientSound("wind")->GetVolume(), 0.0f);
    // A newly loaded sound does not fade unless told to, while music does from the start.
    EXPECT_FALSE(s->IsFading());
    EXPECT_TRUE(m->IsFading());
    EXPECT_FALSE(m->GetStream()->isPlaying());
    // Music is streamed and a sound is held in a buffer; here the kind of track decides it, as
    // both files are short.
    EXPECT_TRUE(m->GetStream()->isStreaming());
    EXPECT_FALSE(s->GetStream()->isStreaming());
    EXPECT_EQ(CountOf(Log(), "Warning:"), 0u);
    // The resolver serves the game's paths.
    std::string gameStyle = dir_.folder() + "\\CLICK.WAV";
    // The file was written as click.wav, so this load works only if the backslash and the capitals
    // are both resolved.
    EXPECT_TRUE(audio_.LoadSound("click2", gameStyle, 1.0f));
}

// The stream volume is floor(volume x fade level x master x 100) / 100, picked up by
// playing tracks at the next update.
TEST_F(Manager, MasterVolumeReachesPlayingTracksInHundredths) {
    ASSERT_TRUE(audio_.LoadSound("click", File("click.wav", 2.0), 1.0f));
    ASSERT_TRUE(audio_.LoadMusic("theme", File("theme.ogg", 2.0, 48000, kOgg), 1.0f));
    audio_.PlaySound("click", false);
    audio_.PlayMusic("theme", false);
    CSoundTrack* s = audio_.GetSound("click");
    CMusicTrack* m = audio_.GetMusic("theme");
    EXPECT_FLOAT_EQ(StreamVolume(s), 0.99f);  // full volume is 0.99: the fade level stops at 0.999
    // 1.0 x 0.999 x 0.8 x 100 is 79.92, and the floor makes it 79 hundredths. Rounding to nearest
    // would give 0.80.
    EXPECT_FLOAT_EQ(StreamVolume(m), 0.79f);  // music master 0.8

    audio_.SetSoundVolume(0.5f);
    audio_.SetMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(StreamVolume(s), 0.99f);  // not before the next update
    audio_.Update(0.01f);
    // 0.999 x 0.5 x 100 is 49.95, floored to 49; for the music, 0.999 x 0.25 x 100 is 24.975,
    // floored to 24.
    EXPECT_FLOAT_EQ(StreamVolume(s), 0.49f);
    EXPECT_FLOAT_EQ(StreamVolume(m), 0.24f);

    s->SetVolume(0.4995f);  // what a sound entity at 0.999 sets under a 0.5 master
    audio_.Update(0.01f);
    // 0.4995 x 0.999 x 0.5 x 100 is about 24.95, so the stream gets 0.24.
    EXPECT_FLOAT_EQ(StreamVolume(s), 0.24f);

    audio_.SetSoundVolume(7.0f);
    EXPECT_FLOAT_EQ(audio_.GetSoundVolume(), 1.0f);
    audio_.SetMusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio_.GetMusicVolume(), 0.0f);
    audio_.SetFadeRate(0.0f);
    // The fade rate has a floor of 0.01 rather than 0; at a rate of zero a fade would never
    // finish.
    EXPECT_FLOAT_EQ(audio_.GetFadeRate(), 0.01f);
}

TEST_F(Manager, FadingSoundFadesInOverFiveSecondsAndOutToAHalt) {
    ASSERT_TRUE(audio_.LoadSound("hum", File("hum.wav", 3.0), 1.0f));
    CSoundTrack* s = audio_.GetSound("hum");
    s->SetFading(true);
    audio_.PlaySound("hum", false);
    EXPECT_FLOAT_EQ(s->GetFadeLevel(), 0.001f);
    // The starting level of 0.001 is a tenth of a hundredth, which the floor turns into silence.
    EXPECT_FLOAT_EQ(StreamVolume(s), 0.0f);
    // Nothing sleeps here: the fade follows the seconds given to Update, so five seconds of it
    // pass before the three-second file can run out. At the default rate each 0.1 s adds 0.02, and
    // 25 steps lead from 0.001 to 0.501.
    for (int i = 0; i < 25; ++i) audio_.Update(0.1f);  // 2.5 s of frames
    EXPECT_NEAR(s->GetFadeLevel(), 0.501f, 1e-3);
    EXPECT_TRUE(s->IsFadingIn());
    for (int i = 0; i < 25; ++i) audio_.Update(0.1f);
    // Another 25 steps would reach 1.001, so the level is capped at 0.999 and the fade-in ends.
    EXPECT_FLOAT_EQ(s->GetFadeLevel(), 0.999f);
    EXPECT_FALSE(s->IsFadingIn());
    EXPECT_FLOAT_EQ(StreamVolume(s), 0.99f);

    audio_.StopSound("hum");
    EXPECT_TRUE(s->GetStream()->isPlaying());  // fading out, still heard
    EXPECT_TRUE(s->IsFadingOut());
    // 49 steps of 0.02 down from 0.999 leave about 0.019, so the sound is still playing. The next
    // two steps take it past zero, where the track halts and rewinds.
    for (int i = 0; i < 49; ++i) audio_.Update(0.1f);
    EXPECT_TRUE(s->GetStream()->isPlaying());
    audio_.Update(0.1f);
    audio_.Update(0.1f);
    EXPECT_FALSE(s->GetStream()->isPlaying());
    EXPECT_FALSE(s->IsFadingOut());
    EXPECT_EQ(s->GetStream()->getPosition(), 0);
}

TEST_F(Manager, CyclicSoundRestartsItselfUntilStopped) {
    ASSERT_TRUE(audio_.LoadSound("tick", File("tick.wav", 0.1), 1.0f));
    CSoundTrack* s = audio_.GetSound("tick");
    audio_.PlaySound("tick", true);
    int restarts = 0;
    int64_t last = 0;
    for (int i = 0; i < 90; ++i) {
        audio_.Update(0.005f);
        int64_t p = s->GetStream()->getPosition();
        // The position only falls when the sound has started again from the top, so each drop
        // counts as one restart.
        if (p < last) ++restarts;
        last = p;
        Sleep(0.005);
    }
    // The 90 frames last at least 0.45 s against a tone of 0.1 s. Asking for only two restarts
    // leaves room for slow mixer updates.
    EXPECT_GE(restarts, 2);
    EXPECT_TRUE(s->IsCyclic());
    audio_.StopSound("tick");
    EXPECT_FALSE(s->IsCyclic());
    // Longer than the tone itself: had the cyclic flag survived the stop, one of these updates
    // would have started the sound again.
    RunFor(0.25);
    EXPECT_FALSE(s->GetStream()->isPlaying());
}

TEST_F(Manager, SameNameTwicePlaysTheFirstAndStopsBoth) {
    ASSERT_TRUE(audio_.LoadSound("dup", File("a.wav", 2.0), 1.0f));
    ASSERT_TRUE(audio_.LoadSound("dup", File("b.wav", 2.0), 0.5f));
    EXPECT_EQ(audio_.GetTrackCount(), 2u);
    CSoundTrack* first = audio_.GetSound("dup");
    // The two tracks differ in volume, which shows that the lookup returns the one loaded first.
    EXPECT_FLOAT_EQ(first->GetVolume(), 1.0f);
    CSoundTrack* second = audio_.GetSounds()[1];
    ASSERT_NE(first, second);
    audio_.PlaySound("dup", false);
    EXPECT_TRUE(first->GetStream()->isPlaying());
    EXPECT_FALSE(second->GetStream()->isPlaying());
    // Started through the track itself, because playing by name reaches only the first. The stop
    // and the unload by name then have to act on both.
    second->Play(false);
    audio_.StopSound("dup");
    EXPECT_FALSE(first->GetStream()->isPlaying());
    EXPECT_FALSE(second->GetStream()->isPlaying());
    audio_.UnloadSound("dup");
    EXPECT_EQ(audio_.GetTrackCount(), 0u);
}

TEST_F(Manager, CurrentMusicRules) {
    ASSERT_TRUE(audio_.LoadMusic("a", File("a.ogg", 3.0, 44100, kOgg), 1.0f));
    ASSERT_TRUE(audio_.LoadMusic("b", File("b.ogg", 3.0, 48000, kOgg), 1.0f));
    CMusicTrack* a = audio_.GetMusic("a");
    CMusicTrack* b = audio_.GetMusic("b");

    audio_.PlayMusic("a", false);
    EXPECT_EQ(audio_.GetCurrentMusicTrackName(), "a");
    EXPECT_TRUE(a->GetStream()->getRepeat());  // no callback: it loops

    // An unknown name keeps the current music playing and current.
    audio_.PlayMusic("nothing", false);
    EXPECT_EQ(audio_.GetCurrentMusicTrackName(), "a");
    EXPECT_TRUE(a->GetStream()->isPlaying());

    // Stopping a track that is not current clears current but leaves the playing one.
    audio_.StopMusic("b", false);
    EXPECT_EQ(audio_.GetCurrentMusicTrackName(), "");
    EXPECT_TRUE(a->GetStream()->isPlaying());
    // Pause and resume act on the current music. There is none now, so the track that is still
    // playing must not be touched.
    audio_.PauseMusic();
    audio_.ResumeMusic();
    EXPECT_TRUE(a->GetStream()->isPlaying());
    EXPECT_FALSE(a->IsPaused());

    // A new current music stops the old one.
    audio_.PlayMusic("a", false);
    audio_.PlayMusic("b", false);
    EXPECT_EQ(audio_.GetCurrentMusicTrackName(), "b");
    EXPECT_FALSE(a->GetStream()->isPlaying());
    EXPECT_EQ(a->GetStream()->getPosition(), 0);

    // Terminate halts and rewinds at once, fading or not, and the track stays current.
    b->SetFading(true);
    // Moves the position away from 0, so that the rewind checked below proves something.
    RunFor(0.2);
    audio_.TerminateMusic("b");
    EXPECT_FALSE(b->GetStream()->isPlaying());
    EXPECT_EQ(b->GetStream()->getPosition(), 0);
    EXPECT_EQ(audio_.GetCurrentMusicTrackName(), "b");
    EXPECT_FALSE(b->IsFading());
}

TEST_F(Manager, PlayMusicOfTheCurrentTrackRestartsOrFadesBackIn) {
    ASSERT_TRUE(audio_.LoadMusic("a", File("a.ogg", 3.0, 44100, kOgg), 1.0f));
    CMusicTrack* a = audio_.GetMusic("a");
    audio_.PlayMusic("a", false);
    RunFor(0.3);
    audio_.PlayMusic("a", false);
    // About 0.3 s had been played, so a position this small means that the track started over.
    EXPECT_LT(a->GetPosition(), 0.05f);
    EXPECT_TRUE(a->GetStream()->isPlaying());

    // With fade, a playing current track keeps playing and fades back in from where
    // it is; a halted one fades in from silence.
    RunFor(0.1);
    float pos = a->GetPosition();
    audio_.PlayMusic("a", true);
    EXPECT_TRUE(a->GetStream()->isPlaying());
    EXPECT_TRUE(a->IsFadingIn());
    EXPECT_FALSE(a->IsFadingOut());
    // The level stays where it was instead of dropping to 0.001, so fading back in causes no dip
    // in the sound.
    EXPECT_FLOAT_EQ(a->GetFadeLevel(), 0.999f);
    EXPECT_GE(a->GetPosition(), pos);
    audio_.TerminateMusic("a");
    audio_.PlayMusic("a", true);
    EXPECT_FLOAT_EQ(a->GetFadeLevel(), 0.001f);
    EXPECT_FLOAT_EQ(StreamVolume(a), 0.0f);
    RunFor(0.3);
    // 0.3 s at the default rate of 0.2 per second adds about 0.06, giving a level near 0.061.
    EXPECT_GT(a->GetFadeLevel(), 0.04f);
    EXPECT_LT(a->GetFadeLevel(), 0.1f);
}

TEST_F(Manager, MusicWithoutCallbackLoopsAndIsLeftAloneWhileHalted) {
    ASSERT_TRUE(audio_.LoadMusic("loop", File("loop.wav", 0.15), 1.0f));
    CMusicTrack* m = audio_.GetMusic("loop");
    audio_.PlayMusic("loop", false);
    // At least 0.4 s of frames over a file of 0.15 s, so the loop point is passed at least twice.
    // Checking on every frame catches a gap at either.
    for (int i = 0; i < 40; ++i) {
        audio_.Update(0.01f);
        ASSERT_TRUE(m->GetStream()->isPlaying()) << i;
        Sleep(0.01);
    }
    audio_.TerminateMusic("loop");
    float before = StreamVolume(m);
    audio_.SetMusicVolume(0.3f);
    audio_.Update(0.01f);
    // Updates pass a new master volume on to playing tracks only, so the halted stream keeps its
    // old value.
    EXPECT_FLOAT_EQ(StreamVolume(m), before);
}

// Each test of the suite runs once with fading and once without.
struct EndCase {
    const char* name;
    bool fading;
};

// Printed by its name in test listings.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class MusicEnd : public Manager, public ::testing::WithParamInterface<EndCase> {};

// With fading the callback fires once the remaining time drops below fade rate x
// fading rate (0.2 s); without, once the stream has ended (and it is rewound). Either
// way exactly once.
TEST_P(MusicEnd, CallbackFiresOnceAtItsMoment) {
    const bool fading = GetParam().fading;
    ASSERT_TRUE(audio_.LoadMusic("m", File("m.ogg", 0.6, 48000, kOgg), 1.0f));
    CMusicTrack* m = audio_.GetMusic("m");
    int fired = 0;
    float firedAt = -1;
    bool playingAtFire = false;
    // The callback records the track's state at the moment of the call, since by the end of the
    // test the track has halted in both cases.
    audio_.PlayMusicWithCallback("m", fading, [&] {
        ++fired;
        firedAt = m->GetPosition();
        playingAtFire = m->GetStream()->isPlaying();
    });
    // A callback turns repeating off; a looping stream would never reach the end that the callback
    // waits for.
    EXPECT_FALSE(m->GetStream()->getRepeat());
    auto start = std::chrono::steady_clock::now();
    // Runs well past the 0.6 s of music, so a second call would be counted too.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1100)) {
        audio_.Update(0.005f);
        Sleep(0.005);
    }
    EXPECT_EQ(fired, 1);
    if (fading) {
        EXPECT_TRUE(playingAtFire);  // it plays out
        // With 0.2 s left of 0.6 s the call is due at 0.4 s. The margin of 0.02 s either way
        // allows for the update step and the mixer.
        EXPECT_GT(firedAt, 0.6f - 0.2f - 0.02f);
        EXPECT_LE(firedAt, 0.6f - 0.2f + 0.02f);
    } else {
        EXPECT_FALSE(playingAtFire);
        EXPECT_EQ(firedAt, 0.0f);  // rewound before the call
    }
    EXPECT_FALSE(m->GetStream()->isPlaying());
    EXPECT_FALSE(m->HasCallback());
}

// The end fell between two updates (a long frame): the callback still fires.
TEST_P(MusicEnd, CallbackFiresWhenTheEndFellBetweenUpdates) {
    ASSERT_TRUE(audio_.LoadMusic("m", File("m.wav", 0.2), 1.0f));
    int fired = 0;
    audio_.PlayMusicWithCallback("m", GetParam().fading, [&] { ++fired; });
    // No update runs while the 0.2 s track plays out, so in the fading case no update ever sees
    // the remaining time drop below the limit. The second update then checks that the call is not
    // repeated.
    Sleep(0.5);
    audio_.Update(0.5f);
    audio_.Update(0.01f);
    EXPECT_EQ(fired, 1);
}

INSTANTIATE_TEST_SUITE_P(Fading, MusicEnd, ::testing::Values(EndCase{"fading", true}, EndCase{"not_fading", false}),
                         [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

TEST_F(Manager, CallbackThatRestartsItsTrackKeepsTheNewCallback) {
    ASSERT_TRUE(audio_.LoadMusic("m", File("m.wav", 0.15), 1.0f));
    std::vector<int> calls;
    audio_.PlayMusicWithCallback("m", false, [&] {
        calls.push_back(1);
        // The new callback is set while the old one is still running. If the manager cleared the
        // callback after the call returned, it would drop this one and 2 would never be recorded.
        audio_.PlayMusicWithCallback("m", false, [&] { calls.push_back(2); });
    });
    // Leaves time for both plays of 0.15 s and for a third call, if there were one, to show.
    RunFor(0.8, 0.005);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

// Focus loss and gain after TerminateMusic: the halted music stays halted.
TEST_F(Manager, FocusPauseAndResumeLeaveTerminatedMusicHalted) {
    ASSERT_TRUE(audio_.LoadMusic("m", File("m.ogg", 2.0, 44100, kOgg), 1.0f));
    CMusicTrack* m = audio_.GetMusic("m");
    audio_.PlayMusic("m", true);
    RunFor(0.1);
    audio_.TerminateMusic("m");
    // The terminated track is still the current music, so pause and resume do reach it. It was not
    // playing, so it is not marked as paused and the resume has nothing to restart.
    audio_.PauseMusic();
    audio_.ResumeMusic();
    RunFor(0.1);
    EXPECT_FALSE(m->GetStream()->isPlaying());
    EXPECT_FALSE(m->IsPaused());
    EXPECT_EQ(m->GetStream()->getPosition(), 0);
}

TEST_F(Manager, FocusPauseAndResumePlayOnFromWhereTheMusicWas) {
    ASSERT_TRUE(audio_.LoadMusic("m", File("m.ogg", 2.0, 44100, kOgg), 1.0f));
    CMusicTrack* m = audio_.GetMusic("m");
    int fired = 0;
    audio_.PlayMusicWithCallback("m", false, [&] { ++fired; });
    RunFor(0.3);
    audio_.PauseMusic();
    EXPECT_TRUE(m->IsPaused());
    float held = m->GetPosition();
    // Updates go on during the pause: the stream is not playing, yet the track must not be taken
    // for one that has ended, which would fire the callback.
    RunFor(0.2);
    EXPECT_FALSE(m->GetStream()->isPlaying());
    EXPECT_FLOAT_EQ(m->GetPosition(), held);
    EXPECT_EQ(fired, 0);  // a paused track has not ended
    audio_.ResumeMusic();
    EXPECT_TRUE(m->GetStream()->isPlaying());
    EXPECT_TRUE(m->HasCallback());
    RunFor(0.1);
    EXPECT_GT(m->GetPosition(), held);
}

// Stop on a paused track halts and rewinds it; a later play starts from the top and
// fades in, not out.
TEST_F(Manager, StopOfAPausedTrackHaltsAndRewindsIt) {
    ASSERT_TRUE(audio_.LoadMusic("m", File("m.ogg", 3.0, 44100, kOgg), 1.0f));
    ASSERT_TRUE(audio_.LoadSound("s", File("s.wav", 3.0), 1.0f));
    CMusicTrack* m = audio_.GetMusic("m");
    CSoundTrack* s = audio_.GetSound("s");
    // Both tracks are set to fade, so an ordinary stop would begin a fade-out. On a paused track
    // the stop must halt at once instead.
    s->SetFading(true);
    audio_.PlayMusic("m", true);
    audio_.PlaySound("s", false);
    RunFor(0.3);
    audio_.PauseMusic();
    s->Pause();
    audio_.StopMusic("m", true);
    audio_.StopSound("s");
    for (CTrack* t : {static_cast<CTrack*>(m), static_cast<CTrack*>(s)}) {
        EXPECT_FALSE(t->IsPaused());
        EXPECT_FALSE(t->IsFadingOut());
        EXPECT_FALSE(t->GetStream()->isPlaying());
        EXPECT_EQ(t->GetStream()->getPosition(), 0);
    }
    audio_.PlayMusic("m", true);
    s->Play(false);
    for (CTrack* t : {static_cast<CTrack*>(m), static_cast<CTrack*>(s)}) {
        EXPECT_TRUE(t->IsFadingIn());
        EXPECT_FALSE(t->IsFadingOut());
        // The earlier play had raised the level, so 0.001 shows that the new fade starts afresh.
        EXPECT_FLOAT_EQ(t->GetFadeLevel(), 0.001f);
        EXPECT_LT(t->GetPosition(), 0.05f);
    }
    RunFor(0.2);
    // 0.2 s at the default rate brings the level to about 0.041; had the track still been fading
    // out, it would have fallen instead.
    EXPECT_GT(m->GetFadeLevel(), 0.02f);
}

// Music first, then ambient, then sounds: a change a music callback makes is seen by
// the sounds in the same update.
TEST_F(Manager, UpdateRunsMusicThenAmbientThenSounds) {
    ASSERT_TRUE(audio_.LoadSound("s", File("s.wav", 2.0), 1.0f));
    ASSERT_TRUE(audio_.LoadAmbientSound("a", File("a.wav", 2.0), 1.0f));
    ASSERT_TRUE(audio_.LoadMusic("m", File("m.wav", 0.1), 1.0f));
    audio_.PlaySound("s", false);
    audio_.PlayAmbientSound("a", false);
    EXPECT_EQ(audio_.GetCurrentAmbientTrackName(), "a");
    audio_.PlayMusicWithCallback("m", false, [&] { audio_.SetSoundVolume(0.5f); });
    // Waits without calling Update, so the end of the music is first noticed by the single update
    // that follows. That update has to fire the callback and then apply the new volume to the
    // other tracks.
    ASSERT_TRUE(WaitFor([&] { return !audio_.GetMusic("m")->GetStream()->isPlaying(); }, 2.0));
    audio_.Update(0.01f);
    EXPECT_FLOAT_EQ(audio_.GetSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(StreamVolume(audio_.GetSound("s")), 0.49f);
    // Ambient tracks follow the sound master too: 0.999 x 0.5 gives 0.49 after the floor.
    EXPECT_FLOAT_EQ(StreamVolume(audio_.GetAmbientSound("a")), 0.49f);
}

// A callback may load many tracks (the vectors move) or unload its own track.
TEST_F(Manager, CallbacksMayLoadAndUnloadTracks) {
    std::string click = File("click.wav", 0.05);
    ASSERT_TRUE(audio_.LoadMusic("m", File("m.wav", 0.1), 1.0f));
    ASSERT_TRUE(audio_.LoadMusic("n", File("n.wav", 0.1), 1.0f));
    audio_.PlayMusicWithCallback("m", false, [&] {
        // So many loads make the track vectors reallocate while the manager is in the middle of
        // its update, so it cannot rely on references into them after the call.
        for (int i = 0; i < 600; ++i) audio_.LoadSound("click" + std::to_string(i), click, 1.0f);
        for (int i = 0; i < 20; ++i) audio_.LoadMusic("more" + std::to_string(i), click, 1.0f);
        audio_.UnloadMusic("m");
    });
    ASSERT_TRUE(WaitFor([&] { return !audio_.GetMusic("m")->GetStream()->isPlaying(); }, 2.0));
    // The live count covers all tracks in the process, so the test compares it with an earlier
    // reading instead of a fixed number.
    const int live = CTrack::GetLiveCount();
    audio_.Update(0.01f);
    EXPECT_FALSE(audio_.IsMusicLoaded("m"));
    EXPECT_TRUE(audio_.IsMusicLoaded("n"));
    // Unloading the current music also clears its name.
    EXPECT_EQ(audio_.GetCurrentMusicTrackName(), "");
    EXPECT_EQ(audio_.GetTrackCount(), 1u + 600u + 20u);
    // 600 sounds and 20 music tracks were added, and the callback's own track was deleted.
    EXPECT_EQ(CTrack::GetLiveCount(), live + 620 - 1);
}

TEST_F(Manager, ReleaseAllStopsAndDeletesEveryTrack) {
    const int live = CTrack::GetLiveCount();
    ASSERT_TRUE(audio_.LoadSound("s", File("s.wav", 2.0), 1.0f));
    ASSERT_TRUE(audio_.LoadMusic("m", File("m.ogg", 2.0, 48000, kOgg), 1.0f));
    ASSERT_TRUE(audio_.LoadAmbientSound("a", File("a.wav", 2.0), 1.0f));
    EXPECT_EQ(CTrack::GetLiveCount(), live + 3);
    int fired = 0;
    audio_.PlaySound("s", true);
    audio_.PlayMusicWithCallback("m", true, [&] { ++fired; });
    audio_.PlayAmbientSound("a", true);
    // Keeps a handle of its own to the device, so that its streams can still be counted after the
    // manager has released everything.
    qfal::DevicePtr device = audio_.GetDevice();
    EXPECT_EQ(device->getStreamCount(), 3);
    audio_.ReleaseAll();
    EXPECT_EQ(CTrack::GetLiveCount(), live);
    EXPECT_EQ(device->getStreamCount(), 0);  // every sound ended, fade-outs included
    EXPECT_EQ(audio_.GetCurrentMusicTrackName(), "");
    EXPECT_EQ(audio_.GetCurrentAmbientTrackName(), "");
    // An update after the release must find no leftover callback to fire.
    audio_.Update(0.01f);
    EXPECT_EQ(fired, 0);
}

// Operations on a name nobody loaded change nothing: no track is made, the loaded tracks
// play on, the current music and ambient track stay, and no row is written.
TEST_F(Manager, UnknownNamesAreIgnored) {
    // Run twice, first with nothing loaded and then with one playing track of each kind, to show
    // that neither state is disturbed.
    auto unknown = [&] {
        audio_.PlaySound("x", true);
        audio_.StopSound("x");
        audio_.PlayMusic("x", true);
        audio_.StopMusic("x", true);
        audio_.TerminateMusic("x");
        audio_.PlayAmbientSound("x", false);
        audio_.StopAmbientSound("x", false);
        audio_.TerminateAmbientSound("x");
        audio_.UnloadSound("x");
        audio_.UnloadMusic("x");
        audio_.UnloadAmbientSound("x");
        audio_.Update(0.01f);
    };
    // Nothing loaded; pausing and resuming no music is as harmless.
    unknown();
    audio_.PauseMusic();
    audio_.ResumeMusic();
    EXPECT_EQ(audio_.GetTrackCount(), 0u);
    EXPECT_EQ(audio_.GetSound("x"), nullptr);
    EXPECT_FALSE(audio_.IsMusicLoaded("x"));
    EXPECT_FALSE(audio_.IsAmbientSoundLoaded("x"));
    EXPECT_EQ(audio_.GetCurrentMusicTrackName(), "");
    EXPECT_EQ(audio_.GetCurrentAmbientTrackName(), "");

    ASSERT_TRUE(audio_.LoadSound("click", File("click.wav", 2.0), 1.0f));
    ASSERT_TRUE(audio_.LoadMusic("theme", File("theme.ogg", 2.0, 48000, kOgg), 1.0f));
    ASSERT_TRUE(audio_.LoadAmbientSound("wind", File("wind.wav", 2.0), 1.0f));
    audio_.PlaySound("click", true);
    audio_.PlayMusic("theme", false);
    audio_.PlayAmbientSound("wind", false);
    unknown();
    EXPECT_EQ(audio_.GetTrackCount(), 3u);
    EXPECT_TRUE(audio_.GetSound("click")->GetStream()->isPlaying());
    EXPECT_TRUE(audio_.GetMusic("theme")->GetStream()->isPlaying());
    EXPECT_TRUE(audio_.GetAmbientSound("wind")->GetStream()->isPlaying());
    // Stopping an unknown name leaves the current music alone, unlike stopping a loaded track that
    // is not current, which clears it.
    EXPECT_EQ(audio_.GetCurrentMusicTrackName(), "theme");
    EXPECT_EQ(audio_.GetCurrentAmbientTrackName(), "wind");
    EXPECT_EQ(CountOf(Log(), "Warning:"), 0u);
    EXPECT_EQ(CountOf(Log(), "Error:"), 0u);
}

}  // namespace
