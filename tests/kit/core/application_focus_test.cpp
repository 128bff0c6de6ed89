// Focus loss and gain on a real (headless) platform with the null sound device: music
// and movies halted and resumed, only what the focus loss halted coming back; and the
// mouse holder following and moving the pointer.
#include "Tessel/Core/MouseHolder.h"
#include "Tessel/Core/ScriptManager.h"
#include "app_child.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/FocusPausable.h"

using namespace qfapp;
using QuorFramework::CEntity;

namespace {

// Two seconds of a 16-bit mono tone.
std::string ToneWav() {
    // 44100 samples of two bytes each make 88200 bytes of sound; every size in the header below
    // follows from these two numbers.
    const int rate = 22050, frames = rate * 2;
    std::string d;
    // Lowest byte first, as the wave format wants, whatever the byte order of the machine: 22050
    // (0x5622) goes out as 22 56 00 00.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) d.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](uint16_t v) {
        d.push_back(char(v & 0xFF));
        d.push_back(char(v >> 8));
    };
    d += "RIFF";
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's header, then the samples, 88236 in all.
    put32(36 + frames * 2);
    d += "WAVEfmt ";
    put32(16);
    // Uncompressed PCM, then one channel. The order and width of these fields are fixed by the
    // format, so none can be moved or dropped.
    put16(1);
    put16(1);
    put32(rate);
    // Bytes per second: one channel of two bytes at 22050 Hz gives 44100. It has to agree with the
    // block size of 2 and the 16 bits written next.
    put32(rate * 2);
    put16(2);
    put16(16);
    d += "data";
    put32(frames * 2);
    // The peak of 8000 stays well inside the 16-bit range. Going through int16_t first keeps the
    // sign of the negative half as two's complement bits. 440 Hz over two seconds is 880 whole
    // cycles.
    for (int i = 0; i < frames; ++i) put16(uint16_t(int16_t(8000.0 * std::sin(i * 2.0 * 3.14159265 * 440.0 / rate))));
    return d;
}

// Stands for a movie: halts with the focus through the kit's interface.
class FakeMovie : public CEntity, public QuorFramework::CFocusPausable {
public:
    explicit FakeMovie(const std::string& name) { SetName(name); }
    // Set to false, it makes the movie look finished, so that a focus loss has nothing to halt.
    bool IsRunningForFocus() const override { return playing; }
    // The entity's own flag alone: under a stopped parent it still reads false, which lets the
    // test see which movies the focus handling itself touched.
    bool OwnPaused() const { return m_paused; }
    bool playing = true;
};

// By default the focus is away from frame 3 to frame 5 of six. A test that needs other timing
// writes the frame count and the input file again before it starts the child.
class AppFocus : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareGameFolder(dir);
        WriteAll(dir / "music.wav", ToneWav());
        SetEnv(env, "QF_FRAMES", "6");
        WriteAll(dir / "input.txt", "3 focus lost\n5 focus gained\n");
        SetEnv(env, "QF_INPUT", dir / "input.txt");
    }
    TempDir dir;
    Env env = HeadlessEnv();
};

// The track's pause flag and its stream are reported apart because they can differ: a terminated
// track is "unpaused silent", which neither value would show alone.
std::string MusicState(QuorFramework::AudioManager* audio) {
    QuorFramework::CMusicTrack* m = audio->GetCurrentMusic();
    if (!m) return "none";
    return std::string(m->IsPaused() ? "paused" : "unpaused") + (m->GetStream()->isPlaying() ? " playing" : " silent");
}

TEST_F(AppFocus, MusicHaltsWithTheFocusAndOnlyWhatWasHaltedComesBack) {
    enum Before { kPlaying, kTerminated, kPausedByScript };
    struct Case {
        Before before;
        const char* want;
    } cases[] = {
        {kPlaying, "start unpaused playing|lost paused silent|gained unpaused playing|"},
        // Halted by TerminateMusic before the window lost the focus: stays halted.
        {kTerminated, "start unpaused silent|lost paused silent|gained unpaused silent|"},
        // Paused by the game itself: the focus gain leaves it paused.
        {kPausedByScript, "start paused silent|lost paused silent|gained paused silent|"},
    };
    // Each case gets a fresh child, so no music state carries over. The child reports through its
    // stream and exit code, and the checks are made out here.
    for (const Case& c : cases) {
        ChildRun run = InChild(dir, env, [&](std::ostream& out) {
            TestApp app(dir / "save/");
            if (!app.Init()) return 2;
            QuorFramework::AudioManager* audio = app.GetAudioManager();
            if (!audio || !audio->GetDevice()) return 3;
            if (!audio->LoadMusic("tune", "music.wav", 1.0f)) return 4;
            audio->PlayMusic("tune", false);
            app.onFrame = [&](int frame) {
                // The last frame before the focus goes at 3. The state is written after the
                // change, so "start" shows what the focus loss will find.
                if (frame == 2) {
                    if (c.before == kTerminated) audio->TerminateMusic("tune");
                    if (c.before == kPausedByScript) audio->PauseMusic();
                    out << "start " << MusicState(audio) << "|";
                }
            };
            // The expected "lost paused silent" holds only if this callback runs after the
            // application has dealt with the music.
            app.onFocus = [&](bool gained) { out << (gained ? "gained " : "lost ") << MusicState(audio) << "|"; };
            app.Run();
            return 0;
        });
        SCOPED_TRACE(c.want);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.results, c.want);
    }
}

TEST_F(AppFocus, MoviesHaltWithTheFocusUnlessTheyStandAloneOrWereStopped) {
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        QuorFramework::EntityManager* manager = app.GetEntityManager();
        auto* screen = new CEntity();
        auto* pausedScreen = new CEntity();
        auto* running = new FakeMovie("running");
        auto* alone = new FakeMovie("alone");
        auto* stopped = new FakeMovie("stopped");
        auto* underPaused = new FakeMovie("underPaused");
        auto* ended = new FakeMovie("ended");
        auto* plain = new CEntity();  // not a movie: never touched
        // All eight are handed to the manager before they are attached to one another; the test
        // deletes none of them. "alone" is left without a parent on purpose.
        for (CEntity* e :
             std::vector<CEntity*>{screen, pausedScreen, running, alone, stopped, underPaused, ended, plain})
            manager->AddEntity(e);
        running->AttachTo(screen);
        stopped->AttachTo(screen);
        ended->AttachTo(screen);
        plain->AttachTo(screen);
        underPaused->AttachTo(pausedScreen);
        // This sets the movie's own flag, so it reads 1 both at the loss and at the gain: the gain
        // must not clear a pause it did not cause.
        stopped->Stop();       // the script stopped it
        // "underPaused" is already held by its parent, so the focus loss leaves its own flag at 0.
        pausedScreen->Stop();  // its screen is paused
        ended->playing = false;
        std::vector<FakeMovie*> movies = {running, alone, stopped, underPaused, ended};
        app.onFocus = [&](bool gained) {
            out << (gained ? "gained" : "lost");
            for (FakeMovie* m : movies) out << " " << m->GetName() << "=" << m->OwnPaused();
            out << " plain=" << plain->IsPaused() << "\n";
        };
        app.Run();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "lost running=1 alone=0 stopped=1 underPaused=0 ended=0 plain=0\n"
              "gained running=0 alone=0 stopped=1 underPaused=0 ended=0 plain=0\n");
}

// A movie that goes away while the window has no focus leaves nothing behind.
TEST_F(AppFocus, MovieDestroyedWhileHaltedIsForgotten) {
    // The focus now returns at frame 6 instead of 5, leaving room for the deletion at frame 4 and
    // the frames that carry it out.
    SetEnv(env, "QF_FRAMES", "7");
    WriteAll(dir / "input.txt", "3 focus lost\n6 focus gained\n");
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        app.SetDontSuspend(true);  // frames go on, so the deletion happens meanwhile
        QuorFramework::EntityManager* manager = app.GetEntityManager();
        auto* screen = new CEntity();
        auto* movie = new FakeMovie("movie");
        manager->AddEntity(screen);
        manager->AddEntity(movie);
        movie->AttachTo(screen);
        app.onFrame = [&](int frame) {
            if (frame == 4) movie->Destroy();
        };
        app.onFocus = [&](bool gained) {
            // Only the entities are counted, 2 and then 1; the movie's pointer must not be used
            // here, since it is dangling by the time the focus returns.
            out << (gained ? "gained " : "lost ") << manager->GetEntities().size() << " ";
        };
        app.Run();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "lost 2 gained 1 ");
}

TEST_F(AppFocus, MouseHolderFollowsThePointerAndMovesIt) {
    // The focus is lost at frame 5 and never comes back, so frames 6 and 7 both run in an inactive
    // window.
    SetEnv(env, "QF_FRAMES", "8");
    WriteAll(dir / "input.txt", "1 move 100 100\n5 focus lost\n");
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        app.SetDontSuspend(true);
        Tessel::CMouseHolder* holder = Tessel::CMouseHolder::Instance();
        // Repeated calls have to give the same object, since the script global and the checks
        // below share it.
        if (!holder || Tessel::CMouseHolder::Instance() != holder) return 3;
        Tessel::CScriptManager::Instance().SetGlobal("MouseHolder", holder);
        // Three positions are compared: the pointer as HGE reports it, the engine's stored mouse
        // position, and the holder's own coordinates.
        auto mouse = [&] {
            float x = 0, y = 0;
            app.m_pHGE->Input_GetMousePos(&x, &y);
            return std::to_string(int(std::lround(x))) + "," + std::to_string(int(std::lround(y)));
        };
        auto engineMouse = [&] { return std::to_string(int(app.m_mouseX)) + "," + std::to_string(int(app.m_mouseY)); };
        auto own = [&] {
            return std::to_string(int(std::lround(holder->GetX()))) + "," +
                   std::to_string(int(std::lround(holder->GetY())));
        };
        app.onFrame = [&](int frame) {
            switch (frame) {
                case 2:
                    out << "follows " << own() << " visible=" << holder->IsVisible()
                        << " drawn=" << holder->IsInRenderList() << "\n";
                    break;
                case 3:
                    // With the window active, one call from the script moves both the engine's
                    // position and the real pointer, within the same frame.
                    Tessel::CScriptManager::Instance().DoString("MouseHolder:SetXY(300, 200)");
                    out << "moved engine=" << engineMouse() << " pointer=" << mouse() << "\n";
                    break;
                // Still 300,200 a frame later: the holder follows the pointer, which went along
                // with it.
                case 4: out << "next " << own() << "\n"; break;
                case 6:
                    // Inactive window: the engine sees the move, the pointer stays.
                    Tessel::CScriptManager::Instance().DoString("MouseHolder:SetXY(500, 400)");
                    out << "inactive engine=" << engineMouse() << " pointer=" << mouse() << "\n";
                    break;
                // The holder has dropped 500,400 and is back at 300,200, where the pointer stayed.
                case 7: out << "lost " << own() << "\n"; break;
                default: break;
            }
        };
        app.Run();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results,
              "follows 100,100 visible=0 drawn=0\n"
              "moved engine=300,200 pointer=300,200\n"
              "next 300,200\n"
              "inactive engine=500,400 pointer=300,200\n"
              "lost 300,200\n");
}

}  // namespace
