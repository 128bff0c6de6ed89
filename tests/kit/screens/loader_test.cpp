// The loading screen: its place in the draw order, the background fading in to its
// opacity and out again (read back from the pictures), the loading work at T and the
// removal at 2T, with no background, with T = 0, with a missing picture and paused.
#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/AppKit/Screens/ScreenLoader.h"
#include "game_object_fixture.h"
#include "picture.h"

using namespace qfscene;
using qfapp::TempDir;
using qfapp::WritePng;
using qfscript::RunScript;
using qfscript::ScriptRun;

namespace {

// The loading work calls the script's "OnLoadStep".
class TestLoader : public Tessel::CScreenLoader {
public:
    using CScreenLoader::CScreenLoader;
    void LoadStep() override { Tessel::CScriptManager::Instance().CallFunction("OnLoadStep"); }
};

Tessel::CGameScreen* StartTestLoader(bool noBackground, const std::string& texture, float time, float opacity) {
    return new TestLoader(noBackground, texture, time, opacity);
}

// The own opacity of the entity of that dotted name, or -1 when there is none.
float OpacityOf(const std::string& fullName) {
    QuorFramework::CEntity* e = qfscript::Manager() ? qfscript::Manager()->FindEntity(fullName) : nullptr;
    return e ? e->GetOpacity() : -1.0f;
}

void Install(TestApp& app) {
    InstallGameObjects(app);
    luabind::module(Tessel::CScriptManager::GetLuaState())[luabind::def("StartTestLoader", &StartTestLoader),
                                                           luabind::def("OpacityOf", &OpacityOf)];
}

// Records, after each frame's entity pass, the background's opacity ("-" once gone),
// whether the loader exists, and the frames in which the loading work ran.
const char* const kRecorder = R"(
    rows = { opacity = {}, loader = {}, loads = {} }
    frame = 1
    function OnLoadStep()
        table.insert(rows.loads, frame .. (Exists('Loading screen') and '' or '?'))
    end
    function OnFrame(n)
        local o = OpacityOf('Loading screen.LoadingScreenBack')
        table.insert(rows.opacity, o < 0 and '-' or string.format('%g', o))
        table.insert(rows.loader, Exists('Loading screen') and 1 or 0)
        if Pause then Pause(n) end
        frame = n + 1
    end
    function Report()
        return 'opacity ' .. table.concat(rows.opacity, ' ') .. '\nloader ' .. table.concat(rows.loader, ' ') ..
               '\nloads ' .. table.concat(rows.loads, ' ') .. '\n' .. (extra or '')
    end
)";

class LoaderScene : public ::testing::Test {
protected:
    void SetUp() override { WritePng(dir / "red.png", 64, 64, 0xFFFF0000); }
    ScriptRun Run(const std::string& script, int frames, std::vector<int> shots = {}) {
        ScriptApp app = SceneApp(frames);
        app.setup = &Install;
        app.shots = std::move(shots);
        app.script = std::string(kRecorder) + script;
        return RunScript(dir, app);
    }
    TempDir dir;
};

TEST_F(LoaderScene, BackgroundFadesInLoadsAtTFadesOutAndGoesAt2T) {
    // T = 0.5 s, B = 0.5, dt = 0.125: the loader joins in frame 1 and runs from frame 2.
    ScriptRun run = Run(R"(
        loader = StartTestLoader(false, 'red.png', 0.5, 0.5)
        extra = string.format('%s z %g layer %g\n', loader:GetName(), loader:GetZ(), loader:GetLayer())
        function Pause(n) if n == 8 then extra = extra .. 'own opacity ' .. loader:GetOpacity() .. '\n' end end
    )",
                        12, {3, 5, 8, 10});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> want = {
        // In over T (frames 2-5); the fade-out starts from B with the loading work and
        // has not ended when the loader (with its background) is destroyed at 2T.
        "opacity 0 0.125 0.25 0.375 0.5 0.5 0.375 0.25 0.125 0.125 - -",
        "loader 1 1 1 1 1 1 1 1 1 1 0 0",
        // The timer's delay of T runs out in frame 5; the action runs in its next update.
        "loads 6",
        "Loading screen z 700 layer 7",
        "own opacity 1",
    };
    EXPECT_EQ(run.lines, want);

    // The whole 64 x 64 texture from the top-left corner, alpha = opacity x 255.
    struct Probe {
        int frame, x, y;
        uint32_t want;
    } probes[] = {
        {3, 10, 10, 0xFF3F0000}, {5, 10, 10, 0xFF7F0000}, {5, 0, 0, 0xFF7F0000},   {5, 63, 63, 0xFF7F0000},
        {5, 64, 10, 0xFF000000}, {5, 10, 64, 0xFF000000}, {8, 10, 10, 0xFF3F0000}, {10, 10, 10, 0xFF000000},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(qfsupport::Near(run.Pixel(p.frame, p.x, p.y), p.want, 2))
            << "frame " << p.frame << " at " << p.x << "," << p.y;
}

TEST_F(LoaderScene, TimingsWithoutBackgroundAtZeroMissingPictureAndPaused) {
    struct Case {
        const char* name;
        const char* script;
        int frames;
        std::vector<std::string> want;
    } cases[] = {
        {"no background",
         "StartTestLoader(true, 'red.png', 0.5, 1)",
         12,
         {"opacity - - - - - - - - - - - -", "loader 1 1 1 1 1 1 1 1 1 1 0 0", "loads 6"}},
        // T = 0: the work, the fade-out and the destruction all in the first update, in
        // that order (the loader still exists during the work); a fade over 0 s jumps.
        {"zero time",
         "StartTestLoader(false, 'red.png', 0, 0.75)",
         4,
         {"opacity 0.75 0 - -", "loader 1 1 0 0", "loads 2"}},
        // A picture that does not load: the loader goes on with what loading gave.
        {"missing picture",
         "StartTestLoader(false, 'nosuch.png', 0.25, 1)",
         8,
         {"opacity 0 0.5 1 1 0.5 0.5 - -", "loader 1 1 1 1 1 1 0 0", "loads 4"}},
        // Paused after frame 2 and resumed after frame 5: frames 3-5 do not count.
        {"paused",
         "l = StartTestLoader(false, 'red.png', 0.25, 1)\n"
         "function Pause(n) if n == 2 then l:Stop() elseif n == 5 then l:Go() end end",
         10,
         {"opacity 0 0.5 0.5 0.5 0.5 1 1 0.5 0.5 -", "loader 1 1 1 1 1 1 1 1 1 0", "loads 7"}},
    };
    for (const Case& c : cases) {
        ScriptRun run = Run(c.script, c.frames);
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.lines, c.want) << c.name;
    }
}
}  // namespace
