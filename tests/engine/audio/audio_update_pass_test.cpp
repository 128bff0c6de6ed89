// An end callback that unloads tracks while the audio manager's update walks them:
// every track still loaded gets that frame's update (its fade step), none is updated
// after it was unloaded, and nothing is read after deletion.
#include <gtest/gtest.h>

#include <string>

#include "engine/Audio/AudioManager.h"
#include "engine/Core/HtmlLog.h"
#include "sound_files.h"

using namespace audiotest;
using QuorFramework::AudioManager;
using QuorFramework::CMusicTrack;
using QuorFramework::CTrack;

namespace {

class UpdatePass : public ::testing::Test {
protected:
    void SetUp() override {
        CHtmlLog::Instance().Reset();
        ASSERT_TRUE(audio_.OpenDevice()) << "the null device must open";
    }
    void TearDown() override { CHtmlLog::Instance().Reset(); }
    std::string File(const std::string& name, double seconds) {
        return WriteTone(dir_ / name, Tone{44100, 2, seconds, 441, 0.5f, kWav});
    }

    TempDir dir_;
    AudioManager audio_;
};

struct UnloadCase {
    const char* name;
    const char* unloads;    // what the end callback of "end" unloads
    const char* faderGone;  // the fading track that is gone after the frame, or ""
};

// Load order: "before" (fading in), "end" (ends, with the callback), "after" (fading
// in). The fading tracks are started on the tracks themselves, so they do not take
// the current music from "end".
TEST_F(UpdatePass, CallbackUnloadsDoNotCostOtherTracksTheirFrame) {
    const UnloadCase cases[] = {
        {"its own track", "end", ""},
        {"an earlier track", "before", "before"},
        {"a later track", "after", "after"},
    };
    for (const UnloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        CHtmlLog::Instance().Reset();
        TempDir dir;
        AudioManager audio;
        ASSERT_TRUE(audio.OpenDevice());
        std::string loop = WriteTone(dir / "loop.wav", Tone{44100, 2, 3.0, 441, 0.5f, kWav});
        ASSERT_TRUE(audio.LoadMusic("before", loop, 1.0f));
        ASSERT_TRUE(audio.LoadMusic("end", WriteTone(dir / "end.wav", Tone{44100, 2, 0.05, 441, 0.5f, kWav}), 1.0f));
        ASSERT_TRUE(audio.LoadMusic("after", loop, 1.0f));
        CMusicTrack* before = audio.GetMusic("before");
        CMusicTrack* after = audio.GetMusic("after");
        before->Play();  // fading (music's default): fades in from near silence
        after->Play();
        int fired = 0;
        std::string unloads = c.unloads;
        audio.PlayMusicWithCallback("end", false, [&] {
            ++fired;
            audio.UnloadMusic(unloads);
        });
        ASSERT_TRUE(WaitFor([&] { return !audio.GetMusic("end")->GetStream()->isPlaying(); }, 2.0));
        const float beforeLevel = before->GetFadeLevel();
        const float afterLevel = after->GetFadeLevel();
        const float step = audio.GetFadeRate() * 1.0f * 0.5f;
        audio.Update(0.5f);
        ASSERT_EQ(fired, 1);
        EXPECT_FALSE(audio.IsMusicLoaded(unloads));
        // Whatever is still loaded moved one fade step this frame.
        if (std::string(c.faderGone) != "before") {
            EXPECT_NEAR(audio.GetMusic("before")->GetFadeLevel(), beforeLevel + step, 1e-5);
        }
        if (std::string(c.faderGone) != "after") {
            EXPECT_NEAR(audio.GetMusic("after")->GetFadeLevel(), afterLevel + step, 1e-5);
        } else {
            EXPECT_EQ(audio.GetTrackCount(), 2u);
        }
    }
}

// An unloaded track is not updated in the rest of the frame: a second track's end
// callback, which would fire in the same frame, does not run once a first one
// unloaded it.
TEST_F(UpdatePass, UnloadedTrackGetsNoLaterUpdate) {
    ASSERT_TRUE(audio_.LoadAmbientSound("a", File("a.wav", 0.05), 1.0f));
    ASSERT_TRUE(audio_.LoadAmbientSound("b", File("b.wav", 0.05), 1.0f));
    std::string order;
    audio_.GetAmbientSound("a")->SetFading(false);
    audio_.GetAmbientSound("b")->SetFading(false);
    audio_.GetAmbientSound("b")->PlayWithCallback([&] { order += "b"; });
    audio_.GetAmbientSound("a")->PlayWithCallback([&] {
        order += "a";
        audio_.UnloadAmbientSound("b");
    });
    ASSERT_TRUE(WaitFor(
        [&] {
            return !audio_.GetAmbientSound("a")->GetStream()->isPlaying() &&
                   !audio_.GetAmbientSound("b")->GetStream()->isPlaying();
        },
        2.0));
    const int live = CTrack::GetLiveCount();
    audio_.Update(0.01f);
    EXPECT_EQ(order, "a");
    EXPECT_EQ(CTrack::GetLiveCount(), live - 1);
    audio_.Update(0.01f);
    EXPECT_EQ(order, "a");
}

}  // namespace
