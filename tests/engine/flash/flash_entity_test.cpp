// The Flash entity: the shipped build (no control: "Start" fails and everything is
// neutral) and the behaviour the player gives a control, driven by a synthetic one.
#include "engine/Flash/FlashEntity.h"

#include "engine/Flash/FlashListener.h"
#include "engine/Flash/FlashPlayer.h"
#include "engine_fixture.h"
#include "hgesprite.h"
#include "synthetic_flash_control_fixture.h"

namespace flashtest {
namespace {
using QuorFramework::CFlashEntity;
using QuorFramework::CFlashPlayer;

// Notes what reaches the listener. Each command is kept as "command(arguments)", so even a call
// with two empty strings leaves a visible "()" entry.
struct CountingListener : QuorFramework::CFlashListener {
    void OnMovieEnd() override { ++ends; }
    void OnFSCommand(const std::string& command, const std::string& arguments) override {
        commands.push_back(command + "(" + arguments + ")");
    }
    int ends = 0;
    std::vector<std::string> commands;
};

// The engine is started in SetUp, but no Flash control exists until a test declares a
// SyntheticFlashProvider. That has to happen before the entity's Start, because Start is what
// creates the player.
class FlashTest : public qfsupport::HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        Start();
    }

    // A managed entity of 200 x 100 at (300, 200): the movie covers (200, 150)-(400, 250).
    CFlashEntity* NewEntity(CountingListener* listener = nullptr) {
        auto* entity = new CFlashEntity();
        engine_->m_pEntityManager->AddEntity(entity);
        entity->Start("movie.swf", 300, 200, 200, 100, listener);
        // An added entity joins the manager at its next Update, and a step of zero lets it join
        // without any time passing.
        engine_->m_pEntityManager->Update(0.0f);  // joins
        return entity;
    }

    // Lets the entity poll its control: pictures are copied and the end is noticed here. It does
    // not advance the movie; only the control's Tick does.
    void UpdateAll() { engine_->m_pEntityManager->Update(0.01f); }

    // The colour drawn at the movie's centre.
    DWORD Shown() {
        // The grey background differs from every colour the tests expect of a movie, so getting
        // 0xFF808080 back means nothing opaque was drawn there.
        Draw([&] { engine_->m_pEntityManager->Render(); }, 0xFF808080);
        return At(300, 200);
    }
};

// ---------------------------------------------------------------- the shipped build

TEST_F(FlashTest, WithoutAControlStartFailsAndEverythingIsNeutral) {
    EXPECT_EQ(CFlashPlayer::GetFlashVersion(), 0.0f);
    EXPECT_EQ(CFlashPlayer::Create(nullptr), nullptr);

    // The entity comes back non-null even though its Start failed, so a caller learns of the
    // missing control from GetPlayer(), not from the result.
    CFlashEntity* entity = QuorFramework::CreateFlashEntity("movie.swf", 300, 200, 200, 100);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"FlashPlayer not created."});
    EXPECT_EQ(entity->GetPlayer(), nullptr);
    ASSERT_NE(entity->GetSprite(), nullptr);  // the empty texture
    EXPECT_EQ(entity->GetX(), 300.0f);
    EXPECT_EQ(entity->GetY(), 200.0f);

    // With no player each call must do nothing. The getters answer -1, which cannot be mistaken
    // for frame 0, and the loop flag stays false after being set because it lives in the control.
    entity->SetQuality(0);
    entity->Pause();
    entity->Unpause();
    entity->Back();
    entity->Rewind();
    entity->Forward();
    entity->GotoFrame(3);
    entity->SetLoopPlay(true);
    EXPECT_FALSE(entity->IsPlaying());
    EXPECT_EQ(entity->GetCurrentFrame(), -1);
    EXPECT_EQ(entity->GetTotalFrames(), -1);
    EXPECT_FALSE(entity->GetLoopPlay());

    engine_->m_pEntityManager->Update(0.0f);
    engine_->m_pEntityManager->Update(0.01f);
    EXPECT_EQ(Shown(), 0xFF808080u);  // transparent: nothing of a movie shows
    EXPECT_EQ(Warnings().size(), 1u);
}

// A width of 0 makes the texture fail. There is no control here either, yet the only warning is
// about the texture: Start makes the texture first and gives up before it tries the player. A
// missing player, by contrast, still leaves the entity a sprite.
TEST_F(FlashTest, ATextureThatCannotBeMadeFailsStart) {
    CFlashEntity entity;
    EXPECT_FALSE(entity.Start("movie.swf", 10, 10, 0, 100, nullptr));
    EXPECT_EQ(Warnings(), std::vector<std::string>{"Flash texture not created."});
    EXPECT_EQ(entity.GetSprite(), nullptr);
    EXPECT_EQ(entity.GetPlayer(), nullptr);
}

// ---------------------------------------------------------------- with a control

TEST_F(FlashTest, StartLoadsAndPlaysTheMovieFromFrameZero) {
    SyntheticFlashProvider provider;
    CFlashEntity* entity = NewEntity();
    ASSERT_NE(entity->GetPlayer(), nullptr);
    ASSERT_NE(provider.last, nullptr);
    const std::string path = hge_->Resource_MakePath("movie.swf");
    // The whole sequence is compared, so a call added or moved in the load path shows up here. The
    // first Play comes before the rectangles are set, which is why a control that refuses to play
    // ends up without a drawing surface. The second Play belongs to GotoFrame, which starts the
    // movie as well as moving it.
    EXPECT_EQ(provider.last->calls, (std::vector<std::string>{"Advise", "WMode Transparent", "Movie " + path, "Play",
                                                              "Rects 200x100", "Quality High", "GotoFrame 0", "Play"}));
    // The player's states as these tests see them: 0 paused, 1 playing, 2 ended.
    EXPECT_EQ(entity->GetPlayer()->GetState(), 1);
    EXPECT_TRUE(entity->IsPlaying());
    EXPECT_EQ(entity->GetTotalFrames(), 3);
    EXPECT_TRUE(Warnings().empty());

    // A second Start keeps the player and loads into it.
    CFlashPlayer* player = entity->GetPlayer();
    entity->Start("other.swf", 300, 200, 200, 100, nullptr);
    EXPECT_EQ(entity->GetPlayer(), player);
    EXPECT_EQ(provider.made, 1);
}

TEST_F(FlashTest, InvalidatedPicturesAreCopiedIntoTheTexture) {
    SyntheticFlashProvider provider;
    NewEntity();
    SyntheticFlashControl& control = *provider.last;
    UpdateAll();
    EXPECT_EQ(Shown(), 0xFFFF0000u);
    // Exactly the movie's rectangle.
    EXPECT_EQ(At(200, 150), 0xFFFF0000u);
    // The width of 200 around x 300 gives columns 200 to 399, and the height of 100 around y 200
    // gives rows 150 to 249. The points at 399 and 249 are the last inside, those at 199, 400, 149
    // and 250 the first outside, so a shift of one pixel fails.
    EXPECT_EQ(At(399, 249), 0xFFFF0000u);
    EXPECT_EQ(At(199, 200), 0xFF808080u);
    EXPECT_EQ(At(400, 200), 0xFF808080u);
    EXPECT_EQ(At(300, 149), 0xFF808080u);
    EXPECT_EQ(At(300, 250), 0xFF808080u);

    control.Tick();  // frame 1, invalidated
    UpdateAll();
    EXPECT_EQ(Shown(), 0xFF00FF00u);

    // A change the control does not report is not drawn.
    const int draws = control.draws;
    // Repaints the frame now showing without telling the entity. The draw count proves that the
    // update skipped the drawing, not merely that the old colour survived.
    control.SetColour(1, 0xFFFFFF00);
    UpdateAll();
    EXPECT_EQ(control.draws, draws);
    EXPECT_EQ(Shown(), 0xFF00FF00u);
    control.Invalidate();
    UpdateAll();
    EXPECT_EQ(Shown(), 0xFFFFFF00u);
}

TEST_F(FlashTest, AnOddSizedMovieIsCopiedRowByRow) {
    SyntheticFlashProvider provider;
    // The control takes its movie settings from the provider when it is created, so they are set
    // before Start. Row marks put the row number into the blue byte: row 75 is 0xFFFF004B.
    provider.movie.rowMarks = true;
    auto* entity = new CFlashEntity();
    engine_->m_pEntityManager->AddEntity(entity);
    ASSERT_TRUE(entity->Start("movie.swf", 500, 400, 130, 76, nullptr));
    engine_->m_pEntityManager->Update(0.0f);
    UpdateAll();
    Draw([&] { engine_->m_pEntityManager->Render(); }, 0xFF808080);
    // Left top at (435, 362): rows land where they belong.
    int wrong = 0;
    // Every row is checked but only each tenth column. A copy that used the picture's row length
    // where the texture's differs would put later rows in the wrong place, and their marks would
    // not match.
    for (int y = 0; y < 76; ++y)
        for (int x = 0; x < 130; x += 10)
            if (At(435 + x, 362 + y) != (0xFFFF0000u | DWORD(y))) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_F(FlashTest, QualityNames) {
    SyntheticFlashProvider provider;
    CFlashEntity* entity = NewEntity();
    // An index outside 0 to 2, on either side, falls back to High.
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "Low"}, {1, "Medium"}, {2, "High"}, {5, "High"}, {-1, "High"}};
    for (const auto& c : cases) {
        // Start has already logged a "Quality High", which would otherwise be counted with the
        // first case.
        provider.last->calls.clear();
        entity->SetQuality(c.index);
        EXPECT_EQ(provider.last->calls, std::vector<std::string>{std::string("Quality ") + c.name}) << c.index;
    }
}

TEST_F(FlashTest, PausesNest) {
    SyntheticFlashProvider provider;
    CFlashEntity* entity = NewEntity();
    SyntheticFlashControl& control = *provider.last;
    CFlashPlayer& player = *entity->GetPlayer();
    control.calls.clear();

    // Only the step from 0 to 1 pauses stops the control, and only the step back to 0 plays it
    // again; the calls between change the count alone.
    entity->Pause();
    entity->Pause();
    EXPECT_EQ(control.calls, std::vector<std::string>{"StopPlay"});
    EXPECT_EQ(player.GetState(), 0);
    entity->Unpause();
    EXPECT_FALSE(entity->IsPlaying());  // still paused once
    entity->Unpause();
    EXPECT_TRUE(entity->IsPlaying());
    EXPECT_EQ(player.GetState(), 1);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"StopPlay", "Play"}));

    // An unpause too many is ignored: the next pause still stops the movie.
    entity->Unpause();
    // The count stops at 0. At -1 the next Pause would only bring it back to 0, and the movie
    // would run on.
    EXPECT_EQ(player.GetPauseCount(), 0);
    entity->Pause();
    EXPECT_FALSE(entity->IsPlaying());
    EXPECT_EQ(control.calls, (std::vector<std::string>{"StopPlay", "Play", "StopPlay"}));

    // Going to a frame plays, paused or not; the count stays.
    entity->GotoFrame(2);
    EXPECT_TRUE(entity->IsPlaying());
    EXPECT_EQ(entity->GetCurrentFrame(), 2);
    EXPECT_EQ(player.GetPauseCount(), 1);
    for (auto move : {&CFlashEntity::Back, &CFlashEntity::Rewind, &CFlashEntity::Forward}) {
        // Stopped afresh before each move, so that IsPlaying afterwards can only come from the
        // move itself.
        control.StopPlay();
        (entity->*move)();
        EXPECT_TRUE(entity->IsPlaying());
    }
    EXPECT_EQ(entity->GetCurrentFrame(), 1);  // 2, back to 1, rewind to 0, forward to 1
}

TEST_F(FlashTest, TheEndIsHeardOnceAndNotWhilePaused) {
    SyntheticFlashProvider provider;
    CountingListener listener;
    CFlashEntity* entity = NewEntity(&listener);
    SyntheticFlashControl& control = *provider.last;
    CFlashPlayer& player = *entity->GetPlayer();

    // Paused: the control is stopped, and the end is not noticed.
    entity->Pause();
    // A paused control is not playing either, so a stopped control alone must not be taken for the
    // end; the player's own state decides.
    UpdateAll();
    EXPECT_EQ(listener.ends, 0);
    entity->Unpause();

    // The movie has three frames: the ticks go from 0 to 1, from 1 to 2, and then past the end.
    for (int i = 0; i < 3; ++i) control.Tick();  // past the last frame: stops by itself
    EXPECT_FALSE(control.IsPlaying());
    UpdateAll();
    // State 2 is what keeps the next update from reporting the same end again.
    EXPECT_EQ(player.GetState(), 2);
    EXPECT_EQ(listener.ends, 1);
    UpdateAll();
    EXPECT_EQ(listener.ends, 1);
    // Pausing and unpausing an ended movie does not start it.
    control.calls.clear();
    entity->Pause();
    entity->Unpause();
    EXPECT_TRUE(control.calls.empty());
    EXPECT_EQ(player.GetState(), 2);
}

TEST_F(FlashTest, AnEndWhilePausedStaysUnheard) {
    SyntheticFlashProvider provider;
    CountingListener listener;
    CFlashEntity* entity = NewEntity(&listener);
    SyntheticFlashControl& control = *provider.last;
    entity->Pause();
    entity->GotoFrame(1);  // plays although paused
    control.Tick();
    control.Tick();  // ended
    // The control has stopped at its end, but the player's state is still 0, since GotoFrame did
    // not change it. The end is looked for only in state 1.
    UpdateAll();
    EXPECT_EQ(listener.ends, 0);
    EXPECT_EQ(entity->GetPlayer()->GetState(), 0);
}

TEST_F(FlashTest, TheLoopFlag) {
    SyntheticFlashProvider provider;
    CountingListener listener;
    CFlashEntity* entity = NewEntity(&listener);
    SyntheticFlashControl& control = *provider.last;
    EXPECT_FALSE(entity->GetLoopPlay());
    control.SetLoopValue(5);
    EXPECT_TRUE(entity->GetLoopPlay());  // any value but 0
    entity->SetLoopPlay(false);
    EXPECT_EQ(control.GetLoop(), 0);
    entity->SetLoopPlay(true);
    EXPECT_EQ(control.GetLoop(), 1);
    // Ten ticks run past the end of a three-frame movie several times. Updating after every tick
    // would catch an end reported at any one of those passes.
    for (int i = 0; i < 10; ++i) {
        control.Tick();
        UpdateAll();
    }
    EXPECT_TRUE(entity->IsPlaying());
    EXPECT_EQ(listener.ends, 0);
}

TEST_F(FlashTest, CommandsReachTheListener) {
    SyntheticFlashProvider provider;
    CountingListener listener;
    NewEntity(&listener);
    // No update is run in this test: commands go straight to the listener during the control's
    // call.
    provider.last->Command("quit", "now");
    provider.last->Command("", "");
    EXPECT_EQ(listener.commands, (std::vector<std::string>{"quit(now)", "()"}));
}

TEST_F(FlashTest, AMovieTheControlWillNotPlayDrawsAnEmptyTexture) {
    SyntheticFlashProvider provider;
    provider.movie.refusePlay = true;
    CFlashEntity* entity = QuorFramework::CreateFlashEntity("movie.swf", 300, 200, 200, 100);
    ASSERT_NE(entity->GetPlayer(), nullptr);
    // Unlike a missing control, a refused play leaves a player and logs no warning. The null bits
    // are the only sign, and the update must check them before asking the control to draw.
    EXPECT_EQ(entity->GetPlayer()->GetBits(), nullptr);  // no drawing surface
    engine_->m_pEntityManager->Update(0.0f);
    UpdateAll();
    EXPECT_EQ(provider.last->draws, 0);
    EXPECT_EQ(Shown(), 0xFF808080u);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(FlashTest, ASmallerStartAfterAFailedLoadCopiesWhatBothHold) {
    SyntheticFlashProvider provider;
    CFlashEntity* entity = NewEntity();  // a 200 x 100 surface
    SyntheticFlashControl& control = *provider.last;
    // Set on the living control, because the second Start reuses the player and creates no new one
    // from the provider.
    control.SetRefusePlay(true);
    EXPECT_TRUE(entity->Start("small.swf", 300, 200, 100, 50, nullptr));
    // The surface is still 200 x 100 while the new texture is for 100 x 50, so the copy has to
    // keep to the smaller size in each direction. The movie then covers columns 250 to 349 and
    // rows 175 to 224.
    EXPECT_EQ(entity->GetPlayer()->GetWidth(), 200);  // the old surface stays
    UpdateAll();
    Draw([&] { engine_->m_pEntityManager->Render(); }, 0xFF808080);
    EXPECT_EQ(At(250, 175), 0xFFFF0000u);
    EXPECT_EQ(At(349, 224), 0xFFFF0000u);
    EXPECT_EQ(At(249, 200), 0xFF808080u);
    EXPECT_EQ(At(350, 200), 0xFF808080u);
    EXPECT_EQ(At(300, 225), 0xFF808080u);
}

TEST_F(FlashTest, TheFrameSavesAsABottomUpBmp) {
    SyntheticFlashProvider provider;
    provider.movie.rowMarks = true;
    CFlashEntity entity;
    ASSERT_TRUE(entity.Start("movie.swf", 10, 10, 3, 2, nullptr));
    CFlashPlayer& player = *entity.GetPlayer();
    EXPECT_FALSE(player.SaveFrameAsBmp(Path("none/frame.bmp")));  // no folder
    // This entity never joins the manager, so no update draws its frame; the surface is filled by
    // hand before it is saved.
    ASSERT_TRUE(player.Draw());
    ASSERT_TRUE(player.SaveFrameAsBmp(Path("frame.bmp")));
    const std::string bmp = qfsupport::ReadAll(Path("frame.bmp"));
    // Reads a little-endian number by starting at its highest byte: 4E 00 00 00 gives 78.
    auto word = [&](size_t at, int bytes) {
        uint32_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(bmp[at + size_t(i)]);
        return v;
    };
    // 54 bytes of headers (14 + 40), then 3 x 2 pixels of 4 bytes. Rows of 32-bit pixels need no
    // padding.
    ASSERT_EQ(bmp.size(), 54u + 24u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Among the fields, 78 is the file size, 54 the offset of the pixels, and 3 and 2 the
    // picture's size. The height is positive, which in a BMP means the bottom row is stored first.
    const struct {
        size_t at;
        int bytes;
        uint32_t value;
    } fields[] = {{2, 4, 78},  {6, 4, 0},  {10, 4, 54}, {14, 4, 40},   {18, 4, 3},    {22, 4, 2}, {26, 2, 1},
                  {28, 2, 32}, {30, 4, 0}, {34, 4, 0},  {38, 4, 3780}, {42, 4, 3780}, {46, 4, 0}, {50, 4, 0}};
    for (const auto& f : fields) EXPECT_EQ(word(f.at, f.bytes), f.value) << "at " << f.at;
    EXPECT_EQ(word(54, 4), 0xFFFF0001u);       // the bottom row first
    EXPECT_EQ(word(54 + 12, 4), 0xFFFF0000u);  // then the top row
}

TEST_F(FlashTest, TheVersionIsTheControlsOwn) {
    SyntheticFlashProvider provider;
    // The high 16 bits hold 10 and the low ones 2, so the result is about 10.00003. The comparison
    // is tight enough to tell that from a plain 10.
    EXPECT_FLOAT_EQ(CFlashPlayer::GetFlashVersion(), float(0x000A0002) / 65536.0f);
}

// Mouse moves and left-button presses reach the control relative to the movie's
// top-left corner, one event per update; other events are taken and dropped.
class FlashMouseTest : public FlashTest {
protected:
    // Skips FlashTest's SetUp on purpose: it would start the engine, and the replay has to be set
    // before Start.
    void SetUp() override { HeadlessEngineTest::SetUp(); }
};

TEST_F(FlashMouseTest, MouseMessagesArePackedRelativeToTheMovie) {
    Replay(
        "3 move 250 170\n"
        "4 down 1\n"
        "5 up 1\n"
        "6 down 2\n"
        "7 up 2\n"
        "8 move 150 100\n"
        "9 move 210.75 160.5\n",
        12);
    Start();
    SyntheticFlashProvider provider;
    NewEntity();
    Loop(nullptr);
    using QuorFramework::PackMousePosition;
    // The movie's corner is (200, 150), so (250, 170) becomes (50, 20), and (210.75, 160.5)
    // becomes (10, 10) with the fractions cut off. A negative coordinate keeps its low 16 bits:
    // -50 is 0xFFCE. Seven events are replayed but five messages expected, as the two of button 2
    // are dropped.
    const std::vector<WindowMessage> expected = {
        {QuorFramework::kWmMouseMove, 0, PackMousePosition(50, 20)},
        {QuorFramework::kWmLButtonDown, QuorFramework::kMkLButton, PackMousePosition(50, 20)},
        {QuorFramework::kWmLButtonUp, 0, PackMousePosition(50, 20)},
        {QuorFramework::kWmMouseMove, 0, intptr_t(0xFFCEFFCEu)},  // (-50, -50)
        {QuorFramework::kWmMouseMove, 0, PackMousePosition(10, 10)},
    };
    // Must stop the test on a mismatch, since the loop below indexes the messages by the expected
    // count.
    ASSERT_EQ(provider.last->messages.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(provider.last->messages[i].message, expected[i].message) << i;
        EXPECT_EQ(provider.last->messages[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(provider.last->messages[i].lParam, expected[i].lParam) << i;
    }
}

}  // namespace
}  // namespace flashtest
