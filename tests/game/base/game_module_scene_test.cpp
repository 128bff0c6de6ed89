// The global script module over an engine scene (entity manager, audio on OpenAL Soft's
// null device, the script host), where the test reads what scripts cannot: the keys the
// spline routine set, the state of the tracks the sound functions drive, and folders the
// file functions list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../kit/entities/sound_fixture.h"
#include "engine/Effectors/AnimationEffector.h"
#include "file_text.h"

namespace {

using audiotest::Tone;
using audiotest::WriteTone;
using QuorFramework::CAnimationEffector;
using QuorFramework::CMusicTrack;
using QuorFramework::CSoundTrack;
using soundtest::SoundScene;

// Paths as the file functions hand them back: every '/' a '\\'.
std::string Native(std::string path) {
    // The parameter is a copy, so changing it in place leaves the caller's string alone: "a/b.png"
    // comes back as "a\b.png".
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Both helpers paste their arguments into Lua source between single quotes or inside a function
// body, so a name or path passed in must hold no single quote.
class GameModuleScene : public SoundScene {
protected:
    // The script's error message of a call, "" when it succeeded.
    std::string ErrorOf(const std::string& statement) {
        // The statement runs inside a function, so a bare "return tools:get(1)" is legal there.
        // The pcall catches the error and keeps it from the scene's own error handling; the
        // outcome goes through the global __error because LuaText evaluates a separate expression.
        // An empty string counts as true in Lua, so the and/or choice does give "" on success.
        Lua("local ok, message = pcall(function() " + statement + " end) __error = ok and '' or tostring(message)");
        return LuaText("__error");
    }
    void LoadMusicAt(const std::string& name, int rate, double seconds) {
        // The wave file is written while the statement is still being put together, so it exists
        // by the time the script loads it. One name serves as both the track's name and the
        // file's.
        Lua("LoadMusic('" + name + "', '" + WriteTone(dir / (name + ".wav"), Tone{rate, 1, seconds}) + "')");
    }
};

TEST_F(GameModuleScene, SplineKeysFollowTheCurveWithTheEndPointThird) {
    // The arguments are start, first control, end, second control, then the segment count, the
    // duration and the start time. Four segments over 0.75 s put the keys 0.1875 s apart from 1.1
    // on, so the second is at 1.2875.
    Lua("e = AnimationEffector()\n"
        "MakePositionKeysBySpline(e, Vector(0, 0), Vector(10, 40), Vector(100, 0), Vector(60, -40), 4, 0.75, 1.1)\n");
    CAnimationEffector* e = LuaObject<CAnimationEffector>("e");
    ASSERT_NE(e, nullptr);
    const std::vector<CAnimationEffector::Key>* xs = e->GetKeys(CAnimationEffector::TRACK_X);
    const std::vector<CAnimationEffector::Key>* ys = e->GetKeys(CAnimationEffector::TRACK_Y);
    // Both tracks are checked before the size checks below dereference them.
    ASSERT_TRUE(xs && ys);
    // Four segments have five ends, and both the start and the end point get a key.
    ASSERT_EQ(xs->size(), 5u);
    ASSERT_EQ(ys->size(), 5u);
    // Bezier weights u^3, 3tu^2 (first control), 3t^2u (second control), t^3 (end).
    const float times[] = {1.1f, 1.2875f, 1.475f, 1.6625f, 1.85f};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The start point is the origin and the end's y is 0, so those terms are left out. For i =
        // 2, t and u are both 0.5 and x is 3.75 + 22.5 + 12.5 = 38.75; with the end and the second
        // control swapped it would be 48.75, so the loop notices a wrong argument order.
        const float t = i * 0.25f, u = 1.0f - t;
        const float x = 3 * t * u * u * 10 + 3 * t * t * u * 60 + t * t * t * 100;
        const float y = 3 * t * u * u * 40 + 3 * t * t * u * -40;
        EXPECT_NEAR((*xs)[i].time, times[i], 1e-5f);
        EXPECT_NEAR((*ys)[i].time, times[i], 1e-5f);
        EXPECT_NEAR((*xs)[i].value, x, 1e-3f);
        EXPECT_NEAR((*ys)[i].value, y, 1e-3f);
    }
    EXPECT_FLOAT_EQ(xs->front().value, 0.0f);      // p0
    EXPECT_NEAR(xs->back().value, 100.0f, 1e-3f);  // p2, the end
    EXPECT_NEAR(ys->back().value, 0.0f, 1e-3f);

    // No segments: one key pair at the start time, at the start point.
    Lua("z = AnimationEffector()\n"
        "MakePositionKeysBySpline(z, Vector(7, 8), Vector(1, 1), Vector(2, 2), Vector(3, 3), 0, 5, 0.5)\n"
        "MakePositionKeysBySpline(nil, Vector(), Vector(), Vector(), Vector(), 3, 1, 0)\n");
    CAnimationEffector* z = LuaObject<CAnimationEffector>("z");
    ASSERT_NE(z, nullptr);
    // With no segment to spread it over, the duration of 5 has no effect and the lone key sits at
    // the start time 0.5. The size is asserted first because the lines below index element 0.
    ASSERT_EQ(z->GetKeys(CAnimationEffector::TRACK_X)->size(), 1u);
    EXPECT_FLOAT_EQ((*z->GetKeys(CAnimationEffector::TRACK_X))[0].time, 0.5f);
    EXPECT_FLOAT_EQ((*z->GetKeys(CAnimationEffector::TRACK_X))[0].value, 7.0f);
    EXPECT_FLOAT_EQ((*z->GetKeys(CAnimationEffector::TRACK_Y))[0].value, 8.0f);

    // A negative count sets nothing.
    EXPECT_EQ(ErrorOf("MakePositionKeysBySpline(z, Vector(), Vector(), Vector(), Vector(), -3, 1, 0)"),
              "std::logic_error: 'MakePositionKeysBySpline: the key count -3 is negative'");
    // The count is refused before the keys are touched, so the one from the zero-segment call is
    // still there.
    EXPECT_EQ(z->GetKeys(CAnimationEffector::TRACK_X)->size(), 1u);
    // The error above was caught by ErrorOf's pcall, so it must not show up here; the call with a
    // nil effector must have passed without a message too.
    EXPECT_TRUE(console.empty());
}

TEST_F(GameModuleScene, TheMusicsDurationIsItsLengthAtItsOwnRate) {
    // Before any music has played, both getters answer with plain values, 0 and "", and raise no
    // error.
    EXPECT_EQ(LuaText("GetCurrentMusicTrackDuration()"), "0");
    EXPECT_EQ(LuaText("GetCurrentMusicTrackName()"), "");
    // The two rates differ so that a duration worked out with a wrong rate shows up: 0.5 s at
    // 22050 is 11025 samples, which would read as about 0.23 s at 48000.
    LoadMusicAt("slow", 22050, 0.5);
    LoadMusicAt("fast", 48000, 0.25);
    Lua("PlayMusic('slow', false)");
    EXPECT_EQ(LuaText("GetCurrentMusicTrackName()"), "slow");
    EXPECT_EQ(LuaText("string.format('%.4f', GetCurrentMusicTrackDuration())"), "0.5000");
    // The second track takes over as the current one without a StopMusic for the first.
    Lua("PlayMusic('fast', false)");
    EXPECT_EQ(LuaText("string.format('%.4f', GetCurrentMusicTrackDuration())"), "0.2500");
    EXPECT_TRUE(console.empty());
}

TEST_F(GameModuleScene, StopMusicStopsAtOnceOrFadesAndRestartMusicStartsOver) {
    LoadMusicAt("tune", 44100, 2.0);
    // The pointer is used to the end of the test, which holds only while the track stays loaded
    // under this name.
    CMusicTrack* tune = audio->GetMusic("tune");
    ASSERT_NE(tune, nullptr);

    Lua("PlayMusic('tune', false)");
    RunFor(0.1);
    // The second argument chooses between stopping now (false) and fading out (true). After the
    // immediate stop the track must not be left marked as fading.
    Lua("StopMusic('tune', false)");
    EXPECT_FALSE(tune->GetStream()->isPlaying());
    EXPECT_FALSE(tune->IsFadingOut());

    Lua("PlayMusic('tune', false)");
    RunFor(0.1);
    Lua("StopMusic('tune', true)");
    EXPECT_TRUE(tune->IsFadingOut());
    EXPECT_TRUE(tune->GetStream()->isPlaying());
    // This runs the scene for less time than the fade takes at the track's initial rate, so
    // TerminateMusic below has to cut off a fade in progress.
    RunFor(0.3);
    EXPECT_TRUE(tune->GetStream()->isPlaying());  // still fading
    Lua("TerminateMusic('tune')");
    EXPECT_FALSE(tune->GetStream()->isPlaying());

    Lua("PlayMusic('tune', false)");
    RunFor(0.4);
    // The position must have moved well past 0.05 first, otherwise the check after RestartMusic
    // would also pass for a track that never advanced. The tune lasts 2 s, so it cannot reach its
    // end in these 0.4 s.
    ASSERT_GT(tune->GetPosition(), 0.25f);
    Lua("RestartMusic('tune')");
    EXPECT_LT(tune->GetPosition(), 0.05f);
    EXPECT_TRUE(tune->GetStream()->isPlaying());
    EXPECT_EQ(audio->GetCurrentMusic(), tune);
    // A name that is not loaded changes nothing.
    Lua("RestartMusic('nothing') StopMusic('nothing', false) SetMusicFadeRate('nothing', 3)");
    EXPECT_EQ(audio->GetCurrentMusic(), tune);

    Lua("SetMusicFadeRate('tune', 0.001)");
    EXPECT_FLOAT_EQ(tune->GetFadingRate(), 0.01f);  // the track's minimum
    // A rate above the minimum is taken as given, so the clamp works only from below.
    Lua("SetMusicFadeRate('tune', 2.5)");
    EXPECT_FLOAT_EQ(tune->GetFadingRate(), 2.5f);
    EXPECT_TRUE(console.empty());
}

TEST_F(GameModuleScene, SoundsLoadOncePerNameAndOnlyWithADevice) {
    // The two lengths lie far apart, so the duration alone tells which file ended up behind the
    // name "click".
    const std::string shortFile = WriteTone(dir / "short.wav", Tone{44100, 1, 0.1});
    const std::string longFile = WriteTone(dir / "long.wav", Tone{44100, 1, 1.0});
    Lua("LoadSound('click', '" + shortFile + "') LoadSound('click', '" + longFile + "')");
    ASSERT_EQ(audio->GetSounds().size(), 1u);
    CSoundTrack* click = audio->GetSound("click");
    // About 0.1 s means the first file stayed; the second LoadSound under the same name neither
    // replaced it nor added an entry.
    EXPECT_NEAR(click->GetDuration(), 0.1f, 0.01f);
    EXPECT_FLOAT_EQ(click->GetVolume(), 1.0f);

    Lua("PlaySoundCyclic('click')");
    EXPECT_TRUE(click->IsCyclic());
    EXPECT_TRUE(click->GetStream()->isPlaying());
    // PlaySound has to clear the cyclic mode that PlaySoundCyclic left on the same track.
    Lua("StopSound('click') PlaySound('click')");
    EXPECT_FALSE(click->IsCyclic());
    EXPECT_TRUE(click->GetStream()->isPlaying());

    // No sound card: nothing is loaded.
    audio->SetDevice(qfal::DevicePtr());
    Lua("LoadSound('other', '" + longFile + "') LoadMusic('song', '" + longFile + "')");
    // The one sound is "click", loaded while there was a device; taking the device away does not
    // drop it.
    EXPECT_EQ(audio->GetSounds().size(), 1u);
    EXPECT_TRUE(audio->GetMusicTracks().empty());
    EXPECT_TRUE(console.empty());
}

TEST_F(GameModuleScene, FoldersAndToolsAsLists) {
    const std::string tools = dir / "Tools";
    for (const char* f :
         {"Tools/Key/invicon_key.png", "Tools/Key/WNDICON_key.png", "Tools/Key/EmptyIcon.png", "Tools/Rope/InvIcon.png",
          "Tools/Lamp/Other_lamp.png", "Tools/Lamp/Wnd_lamp.png", "Tools/readme.txt"}) {
        // create_directories accepts a folder that already exists, so several files may share one
        // parent.
        std::filesystem::create_directories(std::filesystem::path(dir / f).parent_path());
        qfsupport::WriteAll(dir / f, "x");
    }
    Lua("tools = ParseToolsDirectory('" + tools + "')");
    // Only Key has both icons, and their lower-case and upper-case names both count. Rope lacks
    // the window icon, Lamp's files start with other words, and readme.txt is no folder.
    EXPECT_EQ(LuaText("tools:size()"), "1");
    EXPECT_EQ(LuaText("tools:get(0).toolName"), "Key");
    EXPECT_EQ(LuaText("tools:get(0).toolInvPath"), Native(tools + "/Key/invicon_key.png"));
    EXPECT_EQ(LuaText("tools:get(0).toolWindowPath"), Native(tools + "/Key/WNDICON_key.png"));
    EXPECT_NE(ErrorOf("tools:get(0).toolName = 'Other'"), "");  // read only
    // Indexes start at 0, so a list of one accepts only 0; both neighbours, 1 and -1, raise an
    // error that names the valid range.
    EXPECT_EQ(ErrorOf("return tools:get(1)"), "std::logic_error: 'get: index 1 is outside 0..0'");
    EXPECT_EQ(ErrorOf("return tools:get(-1)"), "std::logic_error: 'get: index -1 is outside 0..0'");
    // Other prefixes, through a folder text of its own (the list is cached by the text).
    Lua("lamps = ParseToolsDirectory('" + tools + "/', 'Other', 'Wnd')");
    EXPECT_EQ(LuaText("lamps:size() .. ' ' .. lamps:get(0).toolName"), "1 Lamp");
    // A missing folder is an error here, while ParseDirectory below answers it with an empty list.
    EXPECT_NE(ErrorOf("return ParseToolsDirectory('" + dir / "NoSuchFolder" + "')"), "");

    Lua("files = ParseDirectory('" + tools + "/Key')");
    EXPECT_EQ(LuaText("files:size()"), "3");
    // EmptyIcon.png was written last of the three, so the list does not follow creation order. It
    // sorts first whether or not case counts.
    EXPECT_EQ(LuaText("files:get(0)"), Native(tools + "/Key/EmptyIcon.png"));
    EXPECT_EQ(LuaText("ParseDirectory('" + dir / "NoSuchFolder" + "'):size()"), "0");
    // Lua cannot join a boolean to a string, hence the tostring calls.
    EXPECT_EQ(LuaText("tostring(IsFileExists('" + tools + "/Rope/InvIcon.png')) .. ' ' .. tostring(IsFileExists('" +
                      tools + "/Rope/none'))"),
              "true false");
    // Only the last dot separates the extension: "a/b.tar.gz" gives "gz", and "Back.alpha.jpg"
    // keeps "Back.alpha" as its name. The path comes back with backslashes and without a trailing
    // one.
    EXPECT_EQ(LuaText("ExtractFileExtention('a/b.tar.gz') .. '|' .. ExtractFileName('data/Tex/Back.alpha.jpg') .. "
                      "'|' .. ExtractFilePath('data/Tex/Back.jpg')"),
              "gz|Back.alpha|data\\Tex");
    EXPECT_TRUE(console.empty());
}

}  // namespace
