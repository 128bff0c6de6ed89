// The movie entity as a player sees it: the picture read back from the renderer, the
// Warning rows of the HTML log, the sound on OpenAL Soft's null device.
#include "engine/Movie/MovieEntity.h"

#include <sys/stat.h>

#include "hgesprite.h"
#include "movie_fixture.h"

namespace movietest {
namespace {
using QuorFramework::CMovieEntity;

// Solid colours and what BT.601 makes of them.
constexpr YCbCr kRed{81, 90, 240}, kGreen{145, 54, 34}, kBlue{41, 240, 110}, kWhite{235, 128, 128},
    kYellow{210, 16, 146};
// Opaque ARGB values, compared with a tolerance of a few steps in each channel. The lone 1 in
// green is real rounding: BT.601 gives blue 1.164 * (145 - 16) + 2.018 * (54 - 128), about 0.8,
// which rounds to 1.
constexpr DWORD kRedRgb = 0xFFFF0000, kGreenRgb = 0xFF00FF01, kBlueRgb = 0xFF0000FF, kWhiteRgb = 0xFFFFFFFF,
                kYellowRgb = 0xFFFFFF00;
// Frame n of a movie made from this list shows entry n % 5, so neighbouring frames differ strongly
// and a frame shown too early or too late is seen at once.
const std::vector<YCbCr> kFive{kRed, kGreen, kBlue, kWhite, kYellow};
// Same order as kFive: the tests index both by frame number, so a colour added or moved in one has
// to be added or moved in the other.
const DWORD kFiveRgb[] = {kRedRgb, kGreenRgb, kBlueRgb, kWhiteRgb, kYellowRgb};

// Must stay equal to the 0x80 that Over() blends with in each channel, since it is also the
// background of the alpha tests.
constexpr DWORD kGrey = 0xFF808080;

// The tests step a movie by calling Update themselves, then draw one frame and read pixels back.
// That makes the clock exact: time moves only by the dt passed in, except where a sound supplies
// the position.
class MovieEntityTest : public MovieTest {
protected:
    // A managed movie at the centre of the screen.
    CMovieEntity* NewMovie() {
        // The entity is handed to the engine's entity manager, and no test deletes it. Tests that
        // call the movie's own Update leave the manager out of the stepping.
        auto* movie = new CMovieEntity();
        engine_->m_pEntityManager->AddEntity(movie);
        // The centre of the 1024 x 768 screen, and the movie is drawn centred on its position: a
        // 400 x 300 picture begins at (512 - 200, 384 - 150) = (312, 234).
        movie->SetXY(512, 384);
        return movie;
    }

    // The colour at the centre of the screen with the movie drawn.
    DWORD Centre(CMovieEntity* movie) {
        // Nothing is presented to the player: Draw renders a frame holding the movie only, and At
        // then reads from that frame. With no picture to draw, the result is the black background.
        Draw([&] { movie->Render(); });
        return At(512, 384);
    }

    // At 10 frames a second, the default 5 frames last 0.5 s and 20 frames last 2 s, going four
    // times through the colours. The name is fixed, so a second call in one test writes the same
    // file again.
    std::string FiveColours(int frames = 5) {
        MovieSpec spec;
        spec.colours = kFive;
        spec.frames = frames;
        return Movie("five.ogv", spec);
    }
};

// ---------------------------------------------------------------- starting

TEST_F(MovieEntityTest, FilesThatCannotPlayGiveTheirWarningRowAndZero) {
    const std::string folder = Path("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // A valid Ogg file without video: it opens and its pages parse, so it reaches the search for a
    // theora stream and not the failure to open.
    ASSERT_TRUE(WriteSound(Path("vorbis.ogg"), 0.3, SF_FORMAT_OGG | SF_FORMAT_VORBIS));
    qfsupport::WriteAll(Path("empty.ogv"), "");
    qfsupport::WriteAll(Path("garbage.ogv"), std::string(10000, 'x'));
    MovieSpec incomplete;
    incomplete.headersOnlyFirst = true;
    Movie("incomplete.ogv", incomplete);

    // The two texts separate a path that cannot be opened as a file from one that opens but yields
    // no usable video. An empty file belongs to the second group.
    const std::string cannotOpen = "Can't open movie file: ", noTheora = "Can't find theora stream in file: ";
    const struct {
        std::string path, warning;
    } cases[] = {
        {Path("missing.ogv"), cannotOpen},  {folder, cannotOpen},          {"", cannotOpen},
        {Path("vorbis.ogg"), noTheora},     {Path("empty.ogv"), noTheora}, {Path("garbage.ogv"), noTheora},
        {Path("incomplete.ogv"), noTheora},  // a header that never completes: no decoder
    };
    // One entity goes through all the cases, so anything a failed start left behind would disturb
    // the next case or the good movie at the end.
    CMovieEntity* movie = NewMovie();
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(movie->PlayMovie(c.path, ""), 0);
        EXPECT_FALSE(movie->IsPlaying());
        EXPECT_EQ(movie->GetSprite(), nullptr);
        expected.push_back(c.warning + c.path);
    }
    // The whole list is compared once, so a missing row, a second row for one failure or a changed
    // order fails as well as a wrong text.
    EXPECT_EQ(Warnings(), expected);
    // The entity is still usable.
    EXPECT_EQ(movie->PlayMovie(FiveColours(), ""), 1);
}

TEST_F(MovieEntityTest, PlayMovieAnswersOneThenMinusOneWhilePlaying) {
    const std::string path = FiveColours();
    CMovieEntity* movie = NewMovie();
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(movie->PlayMovie(path, ""), 1);
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_TRUE(movie->IsRunningForFocus());
    // 0.15 s lies in the middle of frame 1 (0.1 to 0.2 s), which is green. If the refused second
    // start had rewound the movie, the clock would be 0 and the picture would not be green.
    movie->Update(0.15f);
    EXPECT_EQ(movie->PlayMovie(path, ""), -1);  // changes nothing
    EXPECT_NEAR(movie->GetClock(), 0.15, 1e-6);
    EXPECT_TRUE(qfsupport::Near(Centre(movie), kGreenRgb, 3));

    movie->StopMovie();
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_FALSE(movie->IsRunningForFocus());
    EXPECT_EQ(movie->GetSprite(), nullptr);
    EXPECT_EQ(movie->PlayMovie(path, ""), 1);
    EXPECT_TRUE(Warnings().empty());
}

// ---------------------------------------------------------------- the clock

TEST_F(MovieEntityTest, WithoutSoundTheFramesFollowTheSumOfDt) {
    CMovieEntity* movie = NewMovie();
    ASSERT_EQ(movie->PlayMovie(FiveColours(), ""), 1);  // 10 frames a second
    // The clock reads 0.05, 0.09, 0.11, 0.36 and 0.46 after the steps, and ten times that, rounded
    // down, is the frame: 0, 0, 1, 3 and 4.
    const struct {
        float dt;
        DWORD colour;
    } steps[] = {
        {0.05f, kRedRgb},    // frame 0 is due
        {0.04f, kRedRgb},    // 0.09: still frame 0
        {0.02f, kGreenRgb},  // 0.11: frame 1
        {0.25f, kWhiteRgb},  // 0.36: frame 2 is decoded but only frame 3 is shown
        {0.10f, kYellowRgb},
    };
    for (const auto& s : steps) {
        movie->Update(s.dt);
        SCOPED_TRACE(movie->GetClock());
        EXPECT_TRUE(qfsupport::Near(Centre(movie), s.colour, 3));
    }
    EXPECT_TRUE(movie->IsPlaying());
    // The clock comes to 0.56 s and the five frames end at 0.5 s. The entity releases its picture
    // here because SetDestroyOnEnd was left at its default.
    movie->Update(0.1f);  // past the last frame: the movie ends and is released
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(movie->GetSprite(), nullptr);
    EXPECT_EQ(Centre(movie), 0xFF000000u);
}

TEST_F(MovieEntityTest, APausedMovieGainsNoTime) {
    CMovieEntity* movie = NewMovie();
    ASSERT_EQ(movie->PlayMovie(FiveColours(), ""), 1);
    QuorFramework::EntityManager& manager = *engine_->m_pEntityManager;
    // Zero time, so that joining the manager does not move the movie's clock and the next call
    // puts it at exactly 0.05.
    manager.Update(0.0f);  // joins the manager
    manager.Update(0.05f);
    EXPECT_TRUE(qfsupport::Near(Centre(movie), kRedRgb, 3));
    movie->Stop();
    // A full second would carry the half-second movie past its end if the pause did not hold the
    // clock.
    manager.Update(1.0f);
    EXPECT_NEAR(movie->GetClock(), 0.05, 1e-6);
    EXPECT_TRUE(qfsupport::Near(Centre(movie), kRedRgb, 3));
    movie->Go();
    manager.Update(0.1f);
    EXPECT_TRUE(qfsupport::Near(Centre(movie), kGreenRgb, 3));
}

TEST_F(MovieEntityTest, WithSoundTheSoundPositionIsTheClock) {
    ASSERT_TRUE(WriteSound(Path("sound.wav"), 2.0));
    CMovieEntity* movie = NewMovie();
    ASSERT_EQ(movie->PlayMovie(FiveColours(20), Path("sound.wav")), 1);
    const qfal::OutputStreamPtr& sound = movie->GetSound();
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FALSE(sound->getRepeat());
    const int rate = sound->getSampleRate();

    // Positions count samples, hence the product with the rate. 1.05 s is the middle of frame 10
    // (1.0 to 1.1 s), which leaves 0.05 s for the sound to run on in real time before Update reads
    // it.
    sound->setPosition(int64_t(1.05 * rate));
    movie->Update(0.0f);  // frame 10 although no time passed
    EXPECT_TRUE(qfsupport::Near(Centre(movie), kFiveRgb[10 % 5], 3));
    sound->setPosition(int64_t(1.05 * rate));  // drawing took time, and the sound went on
    movie->Update(5.0f);                       // dt is ignored while the sound plays
    EXPECT_TRUE(qfsupport::Near(Centre(movie), kFiveRgb[10 % 5], 3));
    // Frame 13 now, and 13 % 5 = 3 is white: the picture follows a jump of the sound with dt still
    // 0.
    sound->setPosition(int64_t(1.35 * rate));
    movie->Update(0.0f);
    EXPECT_TRUE(qfsupport::Near(Centre(movie), kFiveRgb[13 % 5], 3));

    // The sound ends first: the rest of the video goes in the same update and the last
    // picture is held.
    movie->SetDestroyOnEnd(false);
    // The sound stops near 1.35 s of a 2 s video. Frame 19, the last, is then expected after a
    // single update with no time passed, and 19 % 5 = 4 is yellow.
    sound->stop();
    movie->Update(0.0f);
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_TRUE(qfsupport::Near(Centre(movie), kFiveRgb[19 % 5], 3));
}

TEST_F(MovieEntityTest, StopAndGoHaltAndResumeTheSound) {
    ASSERT_TRUE(WriteSound(Path("sound.wav"), 2.0));
    CMovieEntity* movie = NewMovie();
    ASSERT_EQ(movie->PlayMovie(FiveColours(20), Path("sound.wav")), 1);
    // A handle of the test's own, because StopMovie empties the entity's and the stream is still
    // asked afterwards whether it is playing.
    qfal::OutputStreamPtr sound = movie->GetSound();
    ASSERT_TRUE(sound);
    movie->Stop();
    EXPECT_TRUE(movie->IsPaused());
    EXPECT_FALSE(sound->isPlaying());
    // Read while halted, so it is a fixed lower bound: resuming must go on from here, and a
    // restart from the beginning would give a smaller position.
    const int64_t held = sound->getPosition();
    movie->Go();
    EXPECT_FALSE(movie->IsPaused());
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_GE(sound->getPosition(), held);

    movie->StopMovie();
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(movie->GetSound());
}

TEST_F(MovieEntityTest, TheSoundFollowsTheChosenMasterVolume) {
    ASSERT_TRUE(WriteSound(Path("sound.wav"), 1.0));
    QuorFramework::AudioManager& audio = *engine_->m_pAudioManager;
    // Two different volumes, so the value found on the stream tells which of the two masters the
    // movie took. The sound effects volume is the default.
    audio.SetSoundVolume(0.3f);
    audio.SetMusicVolume(0.6f);
    CMovieEntity* movie = NewMovie();
    ASSERT_EQ(movie->PlayMovie(FiveColours(), Path("sound.wav")), 1);
    ASSERT_TRUE(movie->GetSound());
    EXPECT_FLOAT_EQ(movie->GetSound()->getVolume(), 0.3f);
    movie->SetUseSfxVolume(false);
    // No Update lies between the switch and this check: choosing the other master reaches the
    // running sound at once.
    EXPECT_FLOAT_EQ(movie->GetSound()->getVolume(), 0.6f);
    audio.SetMusicVolume(0.5f);
    movie->Update(0.0f);  // each update takes the master volume again
    EXPECT_FLOAT_EQ(movie->GetSound()->getVolume(), 0.5f);
}

TEST_F(MovieEntityTest, ASoundThatCannotOpenLeavesTheMovieOnDt) {
    qfsupport::WriteAll(Path("broken.wav"), "RIFF nothing");
    // One path does not exist and the other opens but holds no sound data. In both cases PlayMovie
    // still answers 1, and 0.15 s of dt leads to frame 1.
    for (const std::string& sound : {Path("missing.wav"), Path("broken.wav")}) {
        CMovieEntity* movie = NewMovie();
        ASSERT_EQ(movie->PlayMovie(FiveColours(), sound), 1);
        EXPECT_FALSE(movie->GetSound());
        movie->Update(0.15f);
        EXPECT_TRUE(qfsupport::Near(Centre(movie), kGreenRgb, 3));
        movie->StopMovie();
    }
}

// ---------------------------------------------------------------- the end

TEST_F(MovieEntityTest, WithoutDestroyOnEndTheLastFrameStays) {
    const std::string path = FiveColours();
    for (float dt : {0.1f, 2.0f}) {  // frame by frame, and past the end in one step
        SCOPED_TRACE(dt);
        CMovieEntity* movie = NewMovie();
        movie->SetDestroyOnEnd(false);
        ASSERT_EQ(movie->PlayMovie(path, ""), 1);
        // The limit of 8 updates is more than the movie needs at 0.1 s each, and it keeps a movie
        // that never ends from hanging the test. With 2.0 s the first update already passes the
        // end.
        for (int i = 0; i < 8 && movie->IsPlaying(); ++i) movie->Update(dt);
        EXPECT_FALSE(movie->IsPlaying());
        EXPECT_FALSE(movie->IsRunningForFocus());
        ASSERT_NE(movie->GetSprite(), nullptr);
        EXPECT_TRUE(qfsupport::Near(Centre(movie), kYellowRgb, 3));
        // Playing again releases the held movie first.
        EXPECT_EQ(movie->PlayMovie(path, ""), 1);
        movie->Update(0.05f);
        EXPECT_TRUE(qfsupport::Near(Centre(movie), kRedRgb, 3));
        movie->StopMovie();
        EXPECT_EQ(movie->GetSprite(), nullptr);
    }
}

TEST_F(MovieEntityTest, RepeatStartsAgainWithoutAGap) {
    MovieSpec spec;
    spec.colours = {kRed, kGreen, kBlue};
    spec.frames = 3;
    CMovieEntity* movie = NewMovie();
    movie->SetRepeat(true);
    ASSERT_EQ(movie->PlayMovie(Movie("three.ogv", spec), ""), 1);
    // The second round plays the movie after it has reopened itself, so the return to the start is
    // shown to work more than once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        float dt = 0.05f;  // halfway into each frame
        for (DWORD colour : {kRedRgb, kGreenRgb, kBlueRgb}) {
            movie->Update(dt);
            dt = 0.1f;
            EXPECT_TRUE(qfsupport::Near(Centre(movie), colour, 3));
        }
        // The clock would be 0.35 s, past the 0.3 s of video. It goes back to exactly 0 and the
        // 0.05 s left over is dropped, so each round can begin with the same half step.
        movie->Update(0.1f);  // the end: reopened, the last picture still shown
        EXPECT_TRUE(movie->IsPlaying());
        EXPECT_NEAR(movie->GetClock(), 0.0, 1e-9);
        EXPECT_TRUE(qfsupport::Near(Centre(movie), kBlueRgb, 3));
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(MovieEntityTest, RepeatRestartsTheSound) {
    ASSERT_TRUE(WriteSound(Path("sound.wav"), 2.0));
    CMovieEntity* movie = NewMovie();
    movie->SetRepeat(true);
    ASSERT_EQ(movie->PlayMovie(FiveColours(), Path("sound.wav")), 1);  // half a second of video
    qfal::OutputStreamPtr sound = movie->GetSound();
    ASSERT_TRUE(sound);
    // 0.7 s is past the 0.5 s of video but well inside the 2 s sound, so it is the video that ends
    // and has to take the sound back with it.
    sound->setPosition(int64_t(0.7 * sound->getSampleRate()));
    movie->Update(0.0f);
    movie->Update(0.0f);
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_TRUE(sound->isPlaying());
    // Without a restart the position would be at least 0.7 s. The margin of 0.3 s allows for the
    // sound running on in real time since it began again.
    EXPECT_LT(sound->getPosition(), int64_t(0.3 * sound->getSampleRate()));
}

// ---------------------------------------------------------------- the picture

TEST_F(MovieEntityTest, APictureInsideAPaddedFrameIsPlacedExactly) {
    // 400 x 300 at (16, 16) of a 416 x 320 frame whose padding is red.
    MovieSpec spec;
    spec.width = 400;
    spec.height = 300;
    spec.picX = 16;
    spec.picY = 16;
    spec.padding = kRed;
    spec.colours = {kBlue};
    spec.frames = 1;
    CMovieEntity* movie = NewMovie();
    ASSERT_EQ(movie->PlayMovie(Movie("placed.ogv", spec), ""), 1);
    movie->Update(0.01f);
    // The flag asks for the size the texture was created with, not its real size, which may be
    // larger. It has to be the picture's size, without the padding.
    EXPECT_EQ(hge_->Texture_GetWidth(movie->GetTexture(), true), 400);
    EXPECT_EQ(hge_->Texture_GetHeight(movie->GetTexture(), true), 300);
    Draw([&] { movie->Render(); });
    int lit = 0, off = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            // Half-open bounds around the centre: 512 - 200 to 512 + 200 across and 384 - 150 to
            // 384 + 150 down. The two counts then catch a shift of one pixel, or red padding
            // showing at a border.
            const bool inside = x >= 312 && x < 712 && y >= 234 && y < 534;
            if (inside) lit += qfsupport::Near(At(x, y), kBlueRgb, 3) ? 1 : 0;
            else off += At(x, y) != 0xFF000000u ? 1 : 0;
        }
    EXPECT_EQ(lit, 400 * 300);
    EXPECT_EQ(off, 0);

    // Half of blue's 255 over the black background leaves 127, which is 0x7F.
    movie->SetOpacity(0.5f);
    Draw([&] { movie->Render(); });
    EXPECT_TRUE(qfsupport::Near(At(512, 384), 0xFF00007F, 2));
}

TEST_F(MovieEntityTest, ChromaFollowsThePixelFormat) {
    // Quadrants: red, green / blue, white; a chroma plane read at the wrong scale mixes them.
    const YCbCr quadrant[4] = {kRed, kGreen, kBlue, kWhite};
    const DWORD expected[4] = {kRedRgb, kGreenRgb, kBlueRgb, kWhiteRgb};
    for (th_pixel_fmt format : {TH_PF_420, TH_PF_422, TH_PF_444}) {
        SCOPED_TRACE(format);
        MovieSpec spec;
        spec.width = 128;
        spec.height = 128;
        spec.frames = 1;
        spec.format = format;
        // Bit 0 of the format is set when chroma has full width, and bit 1 when it has full
        // height. 4:2:0 is 0 and halves both, 4:2:2 is 2 and halves the width only, 4:4:4 is 3 and
        // halves neither.
        const int xShift = (format & 1) ? 0 : 1, yShift = (format & 2) ? 0 : 1;
        spec.fill = [&](int, th_ycbcr_buffer planes) {
            for (int p = 0; p < 3; ++p) {
                const int xs = p ? xShift : 0, ys = p ? yShift : 0;
                for (int y = 0; y < planes[p].height; ++y)
                    for (int x = 0; x < planes[p].width; ++x) {
                        // Plane coordinates are scaled up to picture coordinates before the
                        // quadrant is chosen. In 4:2:0 the chroma sample (40, 10) stands for pixel
                        // (80, 20), which is in the right half at the top, so it takes green.
                        const YCbCr c = quadrant[((y << ys) >= 64 ? 2 : 0) + ((x << xs) >= 64 ? 1 : 0)];
                        planes[p].data[y * planes[p].stride + x] = p == 0 ? c.y : (p == 1 ? c.cb : c.cr);
                    }
            }
        };
        CMovieEntity* movie = NewMovie();
        ASSERT_EQ(movie->PlayMovie(Movie("format.ogv", spec), ""), 1);
        movie->Update(0.01f);
        Draw([&] { movie->Render(); });
        // Picture (32, 32), (96, 32), (32, 96), (96, 96) on screen.
        for (int q = 0; q < 4; ++q)
            EXPECT_TRUE(qfsupport::Near(At(448 + 32 + (q & 1) * 64, 320 + 32 + (q >> 1) * 64), expected[q], 4))
                << "quadrant " << q;
        movie->StopMovie();
    }
}

TEST_F(MovieEntityTest, EveryPixelIsTheFormulasColour) {
    // Grain over the whole range, odd sizes and offsets: every path of the conversion.
    const struct {
        th_pixel_fmt format;
        int width, height, picX, picY;
    } cases[] = {
        {TH_PF_420, 70, 38, 3, 1}, {TH_PF_420, 64, 32, 0, 0}, {TH_PF_422, 45, 20, 2, 5}, {TH_PF_444, 61, 17, 7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height);
        MovieSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.picX = c.picX;
        spec.picY = c.picY;
        spec.format = c.format;
        spec.frames = 1;
        spec.fill = [](int, th_ycbcr_buffer planes) {
            for (int p = 0; p < 3; ++p)
                for (int y = 0; y < planes[p].height; ++y)
                    for (int x = 0; x < planes[p].width; ++x)
                        planes[p].data[y * planes[p].stride + x] =
                            static_cast<unsigned char>((x * 37 + y * 91 + p * 53 + (x * y) % 7 * 29) & 0xFF);
        };
        const std::string path = Movie("grain.ogv", spec);
        // Theora is lossy, so the planes written by fill are not what a player gets. The expected
        // values come from a separate decode of the same file.
        const DecodedPicture picture = DecodeFirstPicture(path);
        ASSERT_TRUE(picture.ok);
        CMovieEntity* movie = NewMovie();
        ASSERT_EQ(movie->PlayMovie(path, ""), 1);
        movie->Update(0.01f);
        const HTEXTURE texture = movie->GetTexture();
        // The real width in texels, which is the distance between rows in the locked memory. The
        // picture's width would be wrong where the texture is wider.
        const int pitch = hge_->Texture_GetWidth(texture);
        const DWORD* texels = hge_->Texture_Lock(texture, true);
        ASSERT_NE(texels, nullptr);
        const int xs = (c.format & 1) ? 0 : 1, ys = (c.format & 2) ? 0 : 1;
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // Chroma is looked up by the column in the frame, not in the picture. With picX 3
                // in 4:2:0, picture columns 0 and 1 are frame columns 3 and 4 and use chroma
                // samples 1 and 2, although they would share one if counted from the picture's
                // edge.
                const int fx = c.picX + x, fy = c.picY + y;
                const uint32_t packed =
                    uint32_t(picture.planes[0][size_t(fy * picture.strides[0] + fx)]) << 16 |
                    uint32_t(picture.planes[1][size_t((fy >> ys) * picture.strides[1] + (fx >> xs))]) << 8 |
                    picture.planes[2][size_t((fy >> ys) * picture.strides[2] + (fx >> xs))];
                // Compared exactly, with no tolerance: the texture has to agree bit for bit with
                // the single-pixel function. Misses are counted so that a failure prints one
                // number and not thousands of lines.
                if (texels[y * pitch + x] != CMovieEntity::ConvertYCbCr(packed)) ++wrong;
            }
        hge_->Texture_Unlock(texture);
        EXPECT_EQ(wrong, 0);
        movie->StopMovie();
    }
}

TEST_F(MovieEntityTest, AFirstPackedValueOfZeroIsStillConverted) {
    MovieSpec spec;
    // All three components at 0 pack to the value 0. The formula then gives negative red and blue,
    // clamped to 0, and green of about 135, which is 0x87, so an unconverted pixel cannot pass for
    // a converted one.
    spec.colours = {{0, 0, 0}};
    spec.frames = 1;
    CMovieEntity* movie = NewMovie();
    ASSERT_EQ(movie->PlayMovie(Movie("zero.ogv", spec), ""), 1);
    movie->Update(0.01f);
    Draw([&] { movie->Render(); });
    EXPECT_TRUE(qfsupport::Near(At(512 - 32, 384 - 24), 0xFF008700, 2));  // the first pixel
    EXPECT_TRUE(qfsupport::Near(At(512, 384), 0xFF008700, 2));
}

// A 200 x 100 movie of one colour, keyed and edged as asked, drawn over grey.
class MovieAlphaTest : public MovieEntityTest {
protected:
    // setup runs before PlayMovie, so key and edge settings are in place before the first picture
    // is converted. The function returns void because the ASSERT macros leave it with a plain
    // return.
    void Play(YCbCr colour, const std::function<void(CMovieEntity*)>& setup) {
        MovieSpec spec;
        spec.width = 200;
        spec.height = 100;
        spec.colours = {colour};
        spec.frames = 1;
        const std::string path = Movie("alpha.ogv", spec);
        CMovieEntity* movie = NewMovie();
        setup(movie);
        ASSERT_EQ(movie->PlayMovie(path, ""), 1);
        movie->Update(0.01f);
        Draw([&] { movie->Render(); }, kGrey);
        // Releasing the movie does not affect the frame already drawn, which Pixel reads
        // afterwards. It also lets a test call Play again, as the colour key cases do.
        movie->StopMovie();
    }
    // The picture's pixel on screen (the picture's top-left corner is at (412, 334)).
    DWORD Pixel(int x, int y) const { return At(412 + x, 334 + y); }
    // colour (opaque ARGB) at alpha over the grey background.
    static DWORD Over(DWORD colour, int alpha) {
        DWORD out = 0xFF000000;
        // Blue, green and red in turn, rounded down. White at alpha 127 gives (255 * 127 + 128 *
        // 128) / 255 = 191. Alpha 0 leaves the grey and alpha 255 the colour itself.
        for (int shift = 0; shift < 24; shift += 8) {
            const int c = int((colour >> shift) & 0xFF);
            out |= DWORD((c * alpha + 0x80 * (255 - alpha)) / 255) << shift;
        }
        return out;
    }
};

TEST_F(MovieAlphaTest, TheColourKeyMakesTheKeyColourTransparent) {
    // (71, 149, 59): green leads by 84, plus the boost 10: alpha 161, green set to 65.
    const YCbCr greenish{115, 100, 100};
    // 0xFF47413B is (71, 65, 59): green was lowered to the average of the other two, (71 + 59) / 2
    // = 65. Its lead was 149 - 65 = 84, and 255 - 84 - 10 = 161.
    const struct {
        const char* name;
        YCbCr colour;
        bool keyed;
        int channel;
        DWORD seen;
    } cases[] = {
        {"pure green keyed", kGreen, true, 1, kGrey},
        {"green not keyed", kGreen, false, 1, kGreenRgb},
        {"greenish partly keyed", greenish, true, 1, Over(0xFF47413B, 161)},
        {"channel 7 keys on blue", kBlue, true, 7, kGrey},
        {"blue kept by a green key", kBlue, true, 1, kBlueRgb},
        {"red keyed on red", kRed, true, 0, kGrey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.colour, [&](CMovieEntity* m) { m->SetAlpha(c.keyed, c.channel); });
        EXPECT_TRUE(qfsupport::Near(Pixel(100, 50), c.seen, 3));
    }
}

TEST_F(MovieAlphaTest, KeySettingsOutsideAByteAreClamped) {
    // Threshold 255: nothing leads by more, so pure green stays opaque (its green spilled
    // down to the others' average, 0). Cut to a byte, 300 and 1000 would key it away.
    Play(kGreen, [](CMovieEntity* m) {
        m->SetAlpha(true, 1);
        // Clamping gives 255, 0 and 255, while keeping only the low byte would give 44, 251 and
        // 232. Pure green leads by 255, which does not exceed a threshold of 255.
        m->SetAlphaSettings(300, -5, 1000);
    });
    EXPECT_TRUE(qfsupport::Near(Pixel(100, 50), 0xFF000001, 3));
}

TEST_F(MovieAlphaTest, SoftEdgesFadeTheBorders) {
    Play(kWhite, [](CMovieEntity* m) { m->SetSoftEdges(true); });
    // In this picture the fading band is 20 pixels wide on all four sides. Right and bottom count
    // from the far edge: x = 195 is 5 from 200, so 5 * 255 / 20 = 63. Where two bands meet both
    // factors apply: (10, 10) has 127 halved again, 63.
    const struct {
        int x, y, alpha;
    } points[] = {
        {0, 0, 0},     {10, 30, 127},  // the band: 10 * 255 / 20
        {10, 10, 63},  {100, 50, 255}, {195, 50, 63},
        {100, 95, 63}, {100, 18, 229}, {19, 50, 255},  // 242 in a band becomes 255
        {195, 95, 15},                                 // a corner keeps its value
    };
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(qfsupport::Near(Pixel(p.x, p.y), Over(kWhiteRgb, p.alpha), 2));
    }
}

TEST_F(MovieAlphaTest, KeyAndSoftEdgesTogetherKeepTheSmallerAlpha) {
    const YCbCr greenish{115, 100, 100};  // keyed to alpha 161
    Play(greenish, [](CMovieEntity* m) {
        m->SetAlpha(true, 1);
        m->SetSoftEdges(true);
    });
    const DWORD spilled = 0xFF47413B;
    // Row 50 is clear of the top and bottom bands, so only the distance from the left edge counts
    // here.
    EXPECT_TRUE(qfsupport::Near(Pixel(10, 50), Over(spilled, 127), 3));   // the edge is smaller
    EXPECT_TRUE(qfsupport::Near(Pixel(15, 50), Over(spilled, 161), 3));   // edge 191: the key is smaller
    EXPECT_TRUE(qfsupport::Near(Pixel(100, 50), Over(spilled, 161), 3));  // inside: the key

    Play(kGreen, [](CMovieEntity* m) {
        m->SetAlpha(true, 1);
        m->SetSoftEdges(true);
    });
    // The key gives alpha 0 across the picture, and that is smaller than the edge value at x = 5,
    // 15 and 190 as well as inside, so the bands must not bring the green back.
    for (int x : {5, 15, 100, 190}) EXPECT_TRUE(qfsupport::Near(Pixel(x, 50), kGrey, 2)) << x;
}

// ---------------------------------------------------------------- damaged files

TEST_F(MovieEntityTest, PagesOfStreamsThatBeganLateAreDropped) {
    MovieSpec spec;
    spec.colours = kFive;
    spec.lateStream = true;
    CMovieEntity* movie = NewMovie();
    movie->SetDestroyOnEnd(false);
    ASSERT_EQ(movie->PlayMovie(Movie("late.ogv", spec), ""), 1);
    // The clock runs 0.05, 0.15 up to 0.45, the middle of each frame. The colours and the end just
    // after are those of an undamaged five-frame movie.
    for (int i = 0; i < 5; ++i) {
        movie->Update(i == 0 ? 0.05f : 0.1f);
        EXPECT_TRUE(qfsupport::Near(Centre(movie), kFiveRgb[i], 3)) << i;
    }
    movie->Update(0.1f);
    EXPECT_FALSE(movie->IsPlaying());
}

TEST_F(MovieEntityTest, AMovieCutShortEndsAtTheCut) {
    const std::string path = FiveColours(20);
    std::string bytes = qfsupport::ReadAll(path);
    // Ogg pages state their own length, so a page short of its last 20 bytes never becomes
    // complete and the packets that end in it are not delivered.
    qfsupport::WriteAll(Path("cut.ogv"), bytes.substr(0, bytes.size() - 20));  // into the last page
    CMovieEntity* movie = NewMovie();
    movie->SetDestroyOnEnd(false);
    ASSERT_EQ(movie->PlayMovie(Path("cut.ogv"), ""), 1);
    // Far beyond the 2 s of video, so one update has to read up to the cut and stop there. The
    // checks ask only that some picture is held, not which frame it is.
    movie->Update(10.0f);
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_NE(movie->GetSprite(), nullptr);
}

}  // namespace
}  // namespace movietest
