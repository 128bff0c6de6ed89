// The engine started for real, headless, in a child process per run (the platform, SDL
// and OpenAL are process-wide): its logs, its frame loop and its picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Entity.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/Helpers.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Font/hgefont.h"
#include "file_text.h"
#include "gl/image_decode.h"
#include "hge.h"
#include "hgeresource.h"
#include "log_rows.h"
#include "png_files.h"
#include "qf_files.h"
#include "qf_hooks.h"
#include "temp_dir.h"
#include "xml/XMLDocument.h"

using namespace QuorFramework;

namespace {

using qfsupport::CountOf;
using qfsupport::Lines;
using qfsupport::ReadAll;
using qfsupport::TempDir;
using qfsupport::WriteAll;
using ChildRun = qfsupport::GameRun;

// Runs body in a child whose working folder and game folder are dir.
ChildRun InChild(const TempDir& dir, const qfsupport::Env& env, const std::function<int(std::ostream&)>& body) {
    // What body returns comes back as exitCode and what it streams comes back as results, so the
    // bodies below use small nonzero codes for a failed step and the tests check exitCode before
    // anything else.
    return qfsupport::RunGameInChild(dir.path(), env, body);
}

// The app.log lines the engine writes: its three prefixes and the production line.
std::vector<std::string> EngineLines(const std::string& appLog) {
    std::vector<std::string> out;
    // rfind with position 0 can match only at the very start, which makes it a starts-with test.
    // Other lines of app.log are dropped, so a caller may compare the rest as a whole list.
    for (const std::string& l : Lines(appLog))
        if (l.rfind("----HINT: ", 0) == 0 || l.rfind("-WARNING: ", 0) == 0 || l.rfind("ERORR: ", 0) == 0 ||
            l.rfind("Production name: ", 0) == 0)
            out.push_back(l);
    return out;
}

// The rows of the HTML log as "Level: text".
std::vector<std::string> HtmlRows(const std::string& html) {
    std::vector<std::string> out;
    for (const qfsupport::LogRow& r : qfsupport::ParseLogRows(html)) out.push_back(r.level + ": " + r.text);
    return out;
}

// Whether want appears in have in this order (other lines may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& have, const std::vector<std::string>& want) {
    // i counts the wanted lines found so far. A line of have moves it by at most one, so a text
    // wanted twice must also be logged twice. An empty want succeeds at once.
    size_t i = 0;
    for (const std::string& h : have)
        if (i < want.size() && h == want[i]) ++i;
    if (i == want.size()) return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& h : have) all += "  " + h + "\n";
    // i is still below want.size() here, since the full match has returned already, so want[i] is
    // the first line that was not found after its predecessors.
    return ::testing::AssertionFailure() << "missing \"" << want[i] << "\" (in order) among:\n" << all;
}

using qfsupport::ReadPng;

using qfsupport::WriteSolidPng;

// A filled rectangle at the entity's screen position.
class Box : public CEntity {
public:
    Box(const std::string& name, float w, float h, DWORD color) : w_(w), h_(h), color_(color) { SetName(name); }
    void Render() override {
        hgeQuad q;
        hgeQuadInit(q);
        // The screen position is read at each draw, so a box attached to a parent is drawn at its
        // composed place. The corners then run top left, top right, bottom right, bottom left, the
        // order in which the quad is joined up.
        float x = GetScrX(), y = GetScrY();
        const float xs[4] = {x, x + w_, x + w_, x};
        const float ys[4] = {y, y, y + h_, y + h_};
        for (int i = 0; i < 4; ++i) {
            q.v[i].x = xs[i];
            q.v[i].y = ys[i];
            q.v[i].col = color_;
        }
        q.blend = BLEND_DEFAULT;
        m_pEngine->m_pHGE->Gfx_RenderQuad(&q);
    }

private:
    float w_, h_;
    DWORD color_;
};

// Records the frame time it is given.
class DtProbe : public CEntity {
public:
    // The manager first updates an entity in the pass after the one it joined in, so seen starts
    // one frame later than the engine's own frame count.
    void Update(float dt) override { seen.push_back(dt); }
    std::vector<float> seen;
};

// The engine under test with hooks in place of a game. Update and Render count their calls and
// hand over to onFrame and onRender, so a test can change the scene or the engine at a chosen
// frame without a subclass of its own. The hooks are optional; set them before Run.
class TestEngine : public CEngine {
public:
    // The settings are put in place before Init, which builds the window from them. The version
    // turns up again in the production line that the log tests expect, "( version: 1.0 )".
    explicit TestEngine(const std::string& save) {
        m_saveFolder = save;
        m_screenWidth = 1024;
        m_screenHeight = 768;
        m_version = "1.0";
    }
    bool Update(float dt) override {
        // Counted before the hook runs, so onFrame sees 1 in the first frame, the same numbering
        // the QF_SHOTS entries of the picture tests rely on.
        ++frames;
        if (onFrame) onFrame(frames);
        return updateResult;
    }
    bool Render() override {
        ++renders;
        // What is drawn here lands on top of the entities of the same frame; the filled rectangle
        // test depends on that to darken a box already drawn.
        if (onRender) onRender();
        return false;
    }
    int frames = 0;
    int renders = 0;
    bool updateResult = false;
    std::function<void(int)> onFrame;
    std::function<void()> onRender;
};

// Each test gets a fresh folder laid out like a game's, with a save folder, an ini file and a
// resource script. A test changes the files and env first and then calls InChild, because the
// child finds its settings only through those two. The engine lives and dies in the child; the
// checks run in the parent on the returned logs and on the files left in dir.
class EngineRun : public ::testing::Test {
protected:
    void SetUp() override {
        qf::CreateFolders(dir / "save");
        qf::CreateFolders(dir / "data/Resource");
        // Windowed is on and the two volumes differ from each other, so a start that mixed them up
        // would show. SysCursor is left out, and the first test expects the system cursor to be
        // hidden then.
        WriteAll(dir / "app.ini", "[SYSTEM]\nWindowed=1\nSoundVolume=0.5\nMusicVolume=0.25\n");
        // Group 1 names a texture that is not there.
        WriteAll(dir / "data/Resource/main.res", "Texture missing\n{\n filename=data\\nothing.png\n resgroup=1\n}\n");
    }
    // The trailing slash is part of the value: it is handed to the engine as the folder prefix for
    // its files.
    std::string Save() const { return dir / "save/"; }
    TempDir dir;
    // A copy for each test. Tests append to it before the child starts; an entry added after
    // InChild would have no effect on that run.
    qfsupport::Env env = qfsupport::HeadlessEnv();
};

// Runs a whole life of the engine and checks both logs against the same sequence. The inner block
// destroys the engine before the body returns, so the rows about destruction belong to the
// finished run.
TEST_F(EngineRun, StartUpAndShutDownAreLoggedTwice) {
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        {
            TestEngine engine(Save());
            engine.m_resourceScript = "data\\Resource\\main.res";
            if (!engine.Init()) return 2;
            // These values trace the settings through: windowed and the volumes come from app.ini,
            // the width from TestEngine's constructor.
            out << "windowed=" << engine.m_pHGE->System_GetState(HGE_WINDOWED)
                << " hidemouse=" << engine.m_pHGE->System_GetState(HGE_HIDEMOUSE)
                << " fps=" << engine.m_pHGE->System_GetState(HGE_FPS)
                << " width=" << engine.m_pHGE->System_GetState(HGE_SCREENWIDTH)
                << " sound=" << engine.m_pAudioManager->GetSoundVolume()
                << " music=" << engine.m_pAudioManager->GetMusicVolume();
            engine.Run();
            // Read after Run has returned but inside the block, while the engine and its counters
            // still exist.
            out << " frames=" << engine.frames << " renders=" << engine.renders;
        }
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "windowed=1 hidemouse=1 fps=300 width=1024 sound=0.5 music=0.25 frames=3 renders=3");
    // The sound card message must appear only when no device opens, and this run has one.
    // WithoutSoundCardStartUpGoesOn checks the other side.
    EXPECT_EQ(run.err.find("Sound Card"), std::string::npos);

    // The resource manager's own warning about the missing file comes between.
    EXPECT_TRUE(
        InOrder(Lines(run.appLog), {
                                       "Production name: KRV Application ( version: 1.0 )",
                                       "----HINT: HGE is created.",
                                       "----HINT: AudioManager is created.",
                                       "----HINT: Audio device is created.",
                                       "----HINT: ResourceManager is created. Resource file: data\\Resource\\main.res",
                                       "-WARNING: Init resource group is NOT loaded.",
                                       "----HINT: EntityManager is created.",
                                       "----HINT: EntityManager is destroyed (0).",
                                       "----HINT: AudioManager is destroyed (0).",
                                       "----HINT: ResourceManager is destroyed.",
                                       "----HINT: HGE is destroyed.",
                                   }));
    // The HTML log words some rows differently: the level stands apart, and the count after
    // "destroyed" follows a colon instead of standing in brackets. It also opens with the path of
    // the executable.
    EXPECT_TRUE(
        InOrder(HtmlRows(run.html), {
                                        "Info: Executable file path: " + qf::ExecutablePath(),
                                        "Info: Production name: KRV Application ( version: 1.0 )",
                                        "Info: HGE is created.",
                                        "Info: AudioManager is created.",
                                        "Info: Audio device is created.",
                                        "Info: ResourceManager is created. Resource file: data\\Resource\\main.res",
                                        "Warning: Init resource group is NOT loaded.",
                                        "Info: EntityManager is created.",
                                        "Info: EntityManager is destroyed: 0",
                                        "Info: AudioManager is destroyed: 0",
                                        "Info: ResourceManager is destroyed.",
                                        "Info: HGE is destroyed.",
                                    }));
    // One page: the head once, the summary once, complete after the last row.
    EXPECT_EQ(CountOf(run.html, "<html>"), 1u);
    EXPECT_EQ(CountOf(run.html, "Computername:"), 1u);
    // rfind gives the start of the last closing text. That start lies exactly the text's own
    // length before the end only if nothing was written after it.
    EXPECT_EQ(run.html.rfind(CHtmlLog::kClosingText), run.html.size() - std::strlen(CHtmlLog::kClosingText));
    // The ini file was seeded into the save folder.
    EXPECT_EQ(ReadAll(dir / "save/app.ini"), ReadAll(dir / "app.ini"));
}

// Leads from a sheet through a font description to a resource script, then measures a string to
// prove that the glyph data arrived. Both A's come from one glyph, 8 wide with 1 before and 2
// after it, so each advances 11 and "AA" measures 22.
TEST_F(EngineRun, FontBlocksOfTheStartGroupLoadAsBitmapFonts) {
    std::vector<uint32_t> white(16 * 16, 0xFFFFFFFF);
    std::string png;
    ASSERT_TRUE(qfimg::EncodePng(white.data(), 16, 16, png));
    // The font file names its bitmap without a folder, so the sheet is placed beside it in data.
    WriteAll(dir / "data/sheet.png", png);
    WriteAll(dir / "data/small.fnt", "[HGEFONT]\nBitmap=sheet.png\nChar=\"A\",0,0,8,16,1,2\n");
    // Replaces the script from SetUp, whose missing texture makes the group fail. Here the group
    // has to load completely for the last check to find its row.
    WriteAll(dir / "data/Resource/main.res", "Font small\n{\n filename=data\\small.fnt\n resgroup=1\n}\n");
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestEngine engine(Save());
        engine.m_resourceScript = "data\\Resource\\main.res";
        if (!engine.Init()) return 2;
        hgeFont* font = engine.m_pResourceManager->GetFont("small");
        // A missing font is reported as -1, so the parent shows a readable mismatch instead of a
        // crashed child.
        out << (font ? font->GetStringWidth("AA") : -1.0f);
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "22");
    EXPECT_TRUE(InOrder(HtmlRows(run.html), {"Info: Init resource group is loaded."}));
}

TEST_F(EngineRun, WithoutSoundCardStartUpGoesOn) {
    // OpenAL Soft takes its list of backends from this variable; with none that it knows, no
    // device can be opened.
    env.push_back({"ALSOFT_DRIVERS", "no-such-driver"});
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestEngine engine(Save());
        // Init must still succeed without a device. The audio manager exists all the same, which
        // is why GetDevice can be asked below.
        if (!engine.Init()) return 2;
        out << "device=" << (engine.m_pAudioManager->GetDevice() ? 1 : 0)
            << " entities=" << (engine.m_pEntityManager ? 1 : 0);
        engine.Run();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "device=0 entities=1");
    EXPECT_NE(run.err.find("Warning: Sound Card not detected. The game will continue without audio.\n"),
              std::string::npos)
        << run.err;
    // Compared as a whole list, unlike the other log checks, so an extra engine line fails too. No
    // resource script was set, hence the warning that the file is not used and the absence of any
    // ResourceManager line.
    EXPECT_EQ(EngineLines(run.appLog), (std::vector<std::string>{
                                           "Production name: KRV Application ( version: 1.0 )",
                                           "----HINT: HGE is created.",
                                           "----HINT: AudioManager is created.",
                                           "-WARNING: Audio device is NOT created.",
                                           "-WARNING: Resource file is not used.",
                                           "----HINT: EntityManager is created.",
                                           "----HINT: EntityManager is destroyed (0).",
                                           "----HINT: AudioManager is destroyed (0).",
                                           "----HINT: HGE is destroyed.",
                                       }))
        << run.appLog;
    EXPECT_TRUE(
        InOrder(HtmlRows(run.html), {"Info: AudioManager is created.", "Warning: Audio device is NOT created.",
                                     "Warning: Resource file is not used.", "Info: EntityManager is created."}));
}

TEST_F(EngineRun, PlatformStartFailureEndsStartUp) {
    // SDL refuses a video driver name it does not know, so the platform cannot start.
    env.push_back({"SDL_VIDEODRIVER", "no-such-video"});
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestEngine engine(Save());
        // The result is streamed and the body returns 0 either way. Exit code 0 therefore shows
        // that the engine could also be destroyed after a failed Init.
        out << "init=" << engine.Init();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "init=0");
    std::vector<std::string> lines = EngineLines(run.appLog);
    EXPECT_TRUE(InOrder(lines, {"Production name: KRV Application ( version: 1.0 )", "ERORR: Error HGE creating.",
                                "----HINT: EntityManager is destroyed (0).", "----HINT: AudioManager is destroyed (0).",
                                "----HINT: HGE is destroyed."}));
    // Start-up stops at the platform, so no line may claim that a part was created, although the
    // destruction lines for the managers are written even then.
    for (const std::string& l : lines) EXPECT_EQ(l.find("is created"), std::string::npos) << l;
    EXPECT_TRUE(InOrder(HtmlRows(run.html), {"Error: Error HGE creating.", "Info: EntityManager is destroyed: 0"}));
}

// Init is never called here. The warning goes straight to the log's shared instance, and
// constructing and destroying the engine must be enough for it to reach the page, ahead of the
// destruction rows.
TEST_F(EngineRun, RowsOfAnEngineThatNeverStartedReachTheSaveFolder) {
    ChildRun run = InChild(dir, env, [&](std::ostream&) {
        {
            TestEngine engine(Save());
            CHtmlLog::Instance().Warning("Unable to find suitable folder to save data.");
        }
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(InOrder(HtmlRows(run.html),
                        {"Warning: Unable to find suitable folder to save data.", "Info: EntityManager is destroyed: 0",
                         "Info: AudioManager is destroyed: 0", "Info: HGE is destroyed."}))
        << run.html;
    EXPECT_EQ(CountOf(run.html, "Computername:"), 1u);
}

TEST_F(EngineRun, XmlSaveFailuresBecomeErrorRows) {
    // The XML document stands below the engine; the engine gives it the log.
    WriteAll(dir / "blocker", "x");
    // blocker is a plain file, so a path that uses it as a folder can never be opened for writing,
    // whatever rights the user has.
    const std::string blocked = dir / "blocker/state.xml";
    ChildRun run = InChild(dir, env, [&](std::ostream&) {
        {
            TestEngine engine(Save());
            // A save that succeeds is the failure here, so it ends the child with 1 and the exit
            // code check stops the test.
            if (Tessel::XMLDocument("State").Save(blocked)) return 1;
        }
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Only the start of the row is fixed. The reason that follows the colon comes from the system
    // and may differ between machines.
    const std::string row = "Error: Cannot save the XML file \"" + blocked + "\": ";
    std::vector<std::string> rows = HtmlRows(run.html);
    // Exactly one row: the failure must be neither lost nor reported twice.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.rfind(row, 0) == 0; }), 1)
        << run.html;
    EXPECT_EQ(run.err.find("Cannot save the XML file"), std::string::npos) << "not on standard error: " << run.err;
}

// Two starts share one folder. The first copies app.ini into the save folder, the second must use
// that copy although the file beside the program has changed by then.
TEST_F(EngineRun, IniSeedIsKeptAndMissingWindowedMeansFullScreen) {
    WriteAll(dir / "app.ini", "[SYSTEM]\nSysCursor=1\n");
    // Every call runs a new child with a new engine, so only the files in dir can carry anything
    // from one start to the next.
    auto start = [&] {
        return InChild(dir, env, [&](std::ostream& out) {
            TestEngine engine(Save());
            if (!engine.Init()) return 2;
            out << "windowed=" << engine.m_pHGE->System_GetState(HGE_WINDOWED)
                << " hidemouse=" << engine.m_pHGE->System_GetState(HGE_HIDEMOUSE);
            return 0;
        });
    };
    ChildRun first = start();
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.results, "windowed=0 hidemouse=0");
    // Edits beside the program no longer count once the save folder has its copy.
    WriteAll(dir / "app.ini", "[SYSTEM]\nWindowed=1\nSysCursor=0\n");
    ChildRun second = start();
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // Had the edited file been read, this would be windowed=1 hidemouse=1. The unchanged result
    // and the unchanged copy in the save folder together show that the seed is not refreshed.
    EXPECT_EQ(second.results, "windowed=0 hidemouse=0");
    EXPECT_EQ(ReadAll(dir / "save/app.ini"), "[SYSTEM]\nSysCursor=1\n");
}

// Follows the loop over five frames: what Update returns does not stop it, m_quit does, and
// m_timeScale scales the time that entities receive.
TEST_F(EngineRun, FrameLoopQuitFlagAndTimeScale) {
    // Emptied so that m_quit, set in frame 5, is what ends the loop.
    env.push_back({"QF_FRAMES", ""});
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestEngine engine(Save());
        if (!engine.Init()) return 2;
        DtProbe* probe = new DtProbe();
        // The manager owns the probe from here on and deletes it with the engine, so seen has to
        // be read before the body returns.
        engine.m_pEntityManager->AddEntity(probe);
        engine.updateResult = true;  // does not end the loop
        engine.m_timeScale = 0.5f;
        engine.onFrame = [&](int frame) {
            // The probe still receives 0.01 in frame 3, so a scale changed in the engine's Update
            // counts from the following frame.
            if (frame == 3) engine.m_timeScale = 0.0f;
            if (frame == 5) engine.m_quit = true;  // ends it after this frame, before its render
        };
        engine.Run();
        out << "frames=" << engine.frames << " renders=" << engine.renders << " dt=";
        for (float dt : probe->seen) out << dt << ",";
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The probe joined in frame 1 and is updated from frame 2; frames 4 and 5 run at scale 0.
    EXPECT_EQ(run.results, "frames=5 renders=4 dt=0.01,0.01,0,0,");
}

// Three overlapping boxes, stepped diagonally, show in one shot per frame which was drawn last.
// Frame 1 draws green, red, blue; frame 2 must look the same although red now has the highest z;
// frame 3 draws green, blue, red.
TEST_F(EngineRun, DrawOrderInThePicture) {
    // Each entry is a frame number, a colon and the file for that frame's picture, with commas
    // between entries.
    env.push_back({"QF_SHOTS", "1:" + (dir / "f1.png") + ",2:" + (dir / "f2.png") + ",3:" + (dir / "f3.png")});
    ChildRun run = InChild(dir, env, [&](std::ostream&) {
        TestEngine engine(Save());
        if (!engine.Init()) return 2;
        EntityManager* m = engine.m_pEntityManager;
        Box* green = new Box("green", 300, 300, 0xFF00FF00);  // layer 0, high z
        Box* red = new Box("red", 300, 300, 0xFFFF0000);      // layer 1, z 0
        Box* blue = new Box("blue", 300, 300, 0xFF0000FF);    // layer 1 (inherited), accumulated z 1
        CEntity* holder = new CEntity();
        CEntity* deep = new CEntity();
        green->SetZ(5);
        red->SetXY(100, 100);
        red->SetLayer(1);
        holder->SetLayer(1);
        holder->SetZ(2);
        // Blue has no layer of its own and takes 1 from holder; its z adds up to 2 - 1 = 1, just
        // above red's 0. Holder is not moved, so blue's 200, 200 is also its place on the screen.
        blue->AttachTo(holder);
        blue->SetXY(200, 200);
        blue->SetZ(-1);
        deep->SetZ(10);
        // The manager takes all five, parents included. Holder and deep only pass on layer and z,
        // and setting z on deep can mark the list only because it is managed too.
        for (CEntity* e : std::vector<CEntity*>{green, red, blue, holder, deep}) m->AddEntity(e);
        engine.onFrame = [&](int frame) {
            // Deep was never moved either, so red keeps its place on the screen and only the order
            // can change the picture.
            if (frame == 2) red->AttachTo(deep);  // accumulated z 10, but nothing marks the list
            if (frame == 3) deep->SetZ(11);       // now it is sorted again: red comes last
        };
        engine.Run();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each point lies in a different overlap. The boxes cover 0 to 299, 100 to 399 and 200 to 499
    // on both axes, so 250, 250 is inside all three and is the one point that tells red and blue
    // apart.
    struct Sample {
        int x, y;
        uint32_t f1, f2, f3;
    } samples[] = {
        {50, 50, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00},    // green alone
        {150, 150, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000},  // red over green: layer beats z
        {250, 250, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000},  // blue over red until red is re-sorted
        {450, 450, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF},  // blue alone
        {700, 700, 0xFF000000, 0xFF000000, 0xFF000000},  // cleared to black
    };
    const char* files[] = {"f1.png", "f2.png", "f3.png"};
    for (int f = 0; f < 3; ++f) {
        int w = 0, h = 0;
        std::vector<uint32_t> px = ReadPng(dir / files[f], w, h);
        // Checked with ASSERT, which leaves the test, because the pixel index below is valid only
        // for a picture of the full size.
        ASSERT_EQ(w, 1024) << files[f];
        ASSERT_EQ(h, 768) << files[f];
        for (const Sample& s : samples) {
            uint32_t want = f == 0 ? s.f1 : f == 1 ? s.f2 : s.f3;
            // Pixels are stored row by row. For 250, 250 the index is 250 * 1024 + 250 = 256250.
            EXPECT_EQ(px[size_t(s.y) * w + s.x], want) << files[f] << " at " << s.x << "," << s.y;
        }
    }
}

// Runs the same scene twice with only SysCursor changed, and looks at pixels in and around the 8
// by 8 sprite.
TEST_F(EngineRun, CursorSpriteFollowsTheMouse) {
    ASSERT_TRUE(WriteSolidPng(dir / "data/cursor.png", 8, 8, 0xFFFF0000));
    WriteAll(dir / "data/Resource/main.res",
             "Texture cursortex\n{\n filename=data\\cursor.png\n resgroup=1\n}\n"
             "Sprite Cursor\n{\n texture=cursortex\n rect=0,0,8,8\n resgroup=1\n}\n");
    // The mouse moves in frame 1 and the picture is taken in frame 2, when the new position is
    // sure to be known.
    WriteAll(dir / "input.txt", "1 move 300 200\n");
    env.push_back({"QF_INPUT", dir / "input.txt"});
    env.push_back({"QF_SHOTS", "2:" + (dir / "cursor.png")});
    auto start = [&](const char* ini) {
        // Written straight into the save folder: a copy there takes precedence over the file
        // beside the program, so no seeding takes place.
        WriteAll(dir / "save/app.ini", ini);
        return InChild(dir, env, [&](std::ostream& out) {
            TestEngine engine(Save());
            engine.m_resourceScript = "data\\Resource\\main.res";
            if (!engine.Init()) return 2;
            engine.Run();
            out << engine.m_mouseX << "," << engine.m_mouseY;
            return 0;
        });
    };
    ChildRun shown = start("[SYSTEM]\nSysCursor=0\n");
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.results, "300,200");
    EXPECT_TRUE(InOrder(EngineLines(shown.appLog), {"----HINT: Init resource group is loaded."}));
    int w = 0, h = 0;
    std::vector<uint32_t> px = ReadPng(dir / "cursor.png", w, h);
    ASSERT_EQ(w, 1024);
    // The sprite covers 300 to 307 across and 200 to 207 down. This point is 3 pixels inside; the
    // next two lie just before its first corner and just past its last.
    EXPECT_EQ(px[size_t(203) * w + 303], 0xFFFF0000u);  // the hot spot (0, 0) sits on the mouse
    EXPECT_EQ(px[size_t(199) * w + 299], 0xFF000000u);
    EXPECT_EQ(px[size_t(209) * w + 309], 0xFF000000u);

    // With the system cursor shown, no sprite is drawn.
    ChildRun hidden = start("[SYSTEM]\nSysCursor=1\n");
    ASSERT_EQ(hidden.exitCode, 0) << hidden.err;
    // The second run writes to the same file. Had it left the first picture in place, the red
    // pixel would still be there and the check below would fail.
    px = ReadPng(dir / "cursor.png", w, h);
    ASSERT_EQ(w, 1024);
    EXPECT_EQ(px[size_t(203) * w + 303], 0xFF000000u);
}

// Draws a translucent rectangle over a white box and checks its blended colour and its exact
// edges.
TEST_F(EngineRun, FilledRectangleDarkensWhatIsBelow) {
    env.push_back({"QF_SHOTS", "2:" + (dir / "rect.png")});
    ChildRun run = InChild(dir, env, [&](std::ostream&) {
        TestEngine engine(Save());
        if (!engine.Init()) return 2;
        // The box joins during frame 1 and the shot is of frame 2, so it is surely on screen. It
        // covers 0 to 399, which leaves black to the right of it.
        engine.m_pEntityManager->AddEntity(new Box("white", 400, 400, 0xFFFFFFFF));
        engine.onRender = [] { DrawFilledRect(100, 50, 200, 100); };
        engine.Run();
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int w = 0, h = 0;
    std::vector<uint32_t> px = ReadPng(dir / "rect.png", w, h);
    ASSERT_EQ(w, 1024);
    auto at = [&](int x, int y) { return px[size_t(y) * w + x]; };
    // 0xAA00000F at alpha 2/3 over white: about 0x55 in red and green, a little more blue.
    uint32_t inside = at(150, 100);
    // Alpha 0xAA is 170 of 255, or 2/3, so a third of the white stays: 85, or 0x55. Blue adds 15 *
    // 2/3 = 10 and reaches 95, or 0x5F. The margin of 2 allows for rounding in the renderer.
    EXPECT_NEAR(int(GETR(inside)), 0x55, 2);
    EXPECT_NEAR(int(GETG(inside)), 0x55, 2);
    EXPECT_NEAR(int(GETB(inside)), 0x5F, 2);
    // The arguments are left, top, width and height, so the rectangle fills x 100 to 299 and y 50
    // to 149. Both extreme corners must match the middle, and the neighbours one pixel outside
    // must still be white.
    EXPECT_EQ(at(100, 50), inside);
    EXPECT_EQ(at(299, 149), inside);
    EXPECT_EQ(at(99, 100), 0xFFFFFFFFu);
    EXPECT_EQ(at(300, 100), 0xFFFFFFFFu);
    EXPECT_EQ(at(150, 150), 0xFFFFFFFFu);
    EXPECT_EQ(at(500, 100), 0xFF000000u);  // outside the white box: black stays black
}

}  // namespace
