// "MovieEntity" and "CreateMovieEntity" as scripts use them.
#include "Tessel/Core/ScriptManager.h"
#include "engine/Movie/MovieEntity.h"
#include "lua_text.h"
#include "movie_fixture.h"

namespace movietest {
namespace {

// Drives a movie from Lua chunks and reads the outcome back through Lua globals, the collected
// console lines and the engine's warnings. The script creates and sets up the entity; the C++ side
// then updates and draws it through the entity manager and checks a pixel. Console output goes to
// a sink that points into the fixture, so TearDown lets the engine go down first and drops the
// sink afterwards, before the fixture itself is gone.
class MovieLuaTest : public MovieTest {
protected:
    void SetUp() override {
        MovieTest::SetUp();
        Tessel::CScriptManager::SetConsoleSink([this](const std::string& line) { console_.push_back(line); });
        // The engine's order: the entities go, then the Lua state (reset: the next test needs a fresh host).
        engine_->m_afterEntityManagerDestroyed = [] { Tessel::CScriptManager::Reset(); };
    }
    void TearDown() override {
        MovieTest::TearDown();
        Tessel::CScriptManager::SetConsoleSink(nullptr);
    }
    void Run(const std::string& chunk) { Tessel::CScriptManager::Instance().DoString(chunk); }
    static std::string Global(const std::string& expr) { return qfsupport::LuaText(expr); }
    std::vector<std::string> console_;
};

TEST_F(MovieLuaTest, ScriptsPlayAndSetUpMovies) {
    MovieSpec spec;
    spec.colours = {{81, 90, 240}};
    const std::string path = Movie("m.ogv", spec);
    Run("m = CreateMovieEntity()\n"
        "m:SetXY(512, 384)\n"
        "m:SetRepeat(false)\n"
        "m:SetDestroyOnEnd(false)\n"
        "m:SetAlpha(true, 7)\n"
        "m:SetAlphaSettings(40, 5, 180)\n"
        "m:SetSoftEdges(false)\n"
        "m:SetSoftSizeXY(4, 4)\n"
        "m:SetUseSfxVolume(true)\n"
        "missing = m:PlayMovie('" +
        Path("none.ogv") +
        "', '')\n"
        "first = m:PlayMovie('" +
        path +
        "', '')\n"
        "again = m:PlayMovie('" +
        path +
        "', '')\n"
        "playing = m:IsPlaying()\n");
    EXPECT_TRUE(console_.empty()) << console_.front();
    EXPECT_EQ(Global("missing"), "0");
    EXPECT_EQ(Global("first"), "1");
    EXPECT_EQ(Global("again"), "-1");
    EXPECT_EQ(Global("playing"), "true");
    // Just the missing file leaves a warning; the second PlayMovie on the running movie answers -1
    // without one.
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Can't open movie file: " + Path("none.ogv")});

    // The entity manager owns it and updates it; keyed on blue, the red movie stays.
    engine_->m_pEntityManager->Update(0.0f);
    // 0.05 s is half a frame at the default 10 per second, so the five-frame movie is still
    // running when drawn.
    engine_->m_pEntityManager->Update(0.05f);
    Draw([&] { engine_->m_pEntityManager->Render(); });
    EXPECT_TRUE(qfsupport::Near(At(512, 384), 0xFFFF0000, 3));
    Run("m:StopMovie()\nstopped = m:IsPlaying()\nm:Stop()\nm:Go()");
    EXPECT_EQ(Global("stopped"), "false");
    EXPECT_TRUE(console_.empty());
}

}  // namespace
}  // namespace movietest
