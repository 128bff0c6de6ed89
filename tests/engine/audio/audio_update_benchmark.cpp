// The audio manager's frame update with a game's load of tracks (512 sounds, 16 music
// tracks, 64 ambient loops; a few dozen playing), on the null device: microseconds per
// update and per track, against a bare loop that makes the same sound-layer calls on the
// same streams (the state reads, so the same streams are serviced, the volumes, the
// restarts of the looping sounds) with no tracks, fades or volume arithmetic in between;
// and the heap allocations per steady-state update (counted by replacing the global
// operator new). The two sides take turns over several runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "alloc_counter.h"
#include "engine/Audio/AudioManager.h"
#include "sound_files.h"

using qfsupport::g_allocations;

using namespace audiotest;
using QuorFramework::AudioManager;
using QuorFramework::CTrack;

namespace {

using Clock = std::chrono::steady_clock;

// The two sound master volumes the runs alternate between, so every track's volume
// changes every frame.
float Master(int frame) { return frame % 2 ? 0.8f : 0.9f; }

// The stream volume a track gets: whole hundredths of volume x fade level x master.
float StreamVolume(const CTrack& t, float master) {
    return std::floor(t.GetVolume() * t.GetFadeLevel() * master * 100.0f) / 100.0f;
}

// What the manager's update comes down to for one track, worked out beforehand.
struct BareTrack {
    qfal::OutputStreamPtr stream;
    bool music;       // played on only while its stream plays
    bool restarts;    // a looping sound: played again when its stream has stopped
    float volume[2];  // for frames with the master at Master(0) and Master(1)
};

std::vector<BareTrack> BarePlan(const AudioManager& audio) {
    std::vector<BareTrack> plan;
    // The update's order: music, ambient, sounds. Music keeps its own master.
    for (const auto* t : audio.GetMusicTracks())
        plan.push_back({t->GetStream(),
                        true,
                        false,
                        {StreamVolume(*t, audio.GetMusicVolume()), StreamVolume(*t, audio.GetMusicVolume())}});
    for (const auto* t : audio.GetAmbientSounds())
        plan.push_back({t->GetStream(), true, false, {StreamVolume(*t, Master(0)), StreamVolume(*t, Master(1))}});
    for (const auto* t : audio.GetSounds())
        plan.push_back(
            {t->GetStream(), false, t->IsCyclic(), {StreamVolume(*t, Master(0)), StreamVolume(*t, Master(1))}});
    return plan;
}

void BareUpdate(std::vector<BareTrack>& plan, int frame) {
    for (BareTrack& t : plan) {
        if (t.music) {
            if (!t.stream->isPlaying()) continue;
        } else if (t.restarts && !t.stream->isPlaying()) {
            t.stream->play();
        }
        t.stream->setVolume(t.volume[frame % 2]);
    }
}

int PlayingStreams(const AudioManager& audio) {
    int n = 0;
    for (const auto* t : audio.GetMusicTracks()) n += t->GetStream()->isPlaying();
    for (const auto* t : audio.GetAmbientSounds()) n += t->GetStream()->isPlaying();
    for (const auto* t : audio.GetSounds()) n += t->GetStream()->isPlaying();
    return n;
}

template <class F>
double SecondsPerFrame(int frames, F frame) {
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) frame(i);
    return std::chrono::duration<double>(Clock::now() - t0).count() / frames;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    TempDir dir;
    std::string click = WriteTone(dir / "click.wav", Tone{44100, 1, 0.5, 441, 0.3f, kWav});
    std::string theme = WriteTone(dir / "theme.ogg", Tone{48000, 2, 5.0, 600, 0.3f, kOgg});

    AudioManager audio;
    if (!audio.OpenDevice()) {
        std::printf("no audio device (set ALSOFT_DRIVERS=null)\n");
        return 1;
    }
    for (int i = 0; i < 512; ++i) audio.LoadSound("s" + std::to_string(i), click, 1.0f);
    for (int i = 0; i < 16; ++i) audio.LoadMusic("m" + std::to_string(i), theme, 1.0f);
    for (int i = 0; i < 64; ++i) audio.LoadAmbientSound("a" + std::to_string(i), theme, 1.0f);
    const int tracks = static_cast<int>(audio.GetTrackCount());
    for (int i = 0; i < 32; ++i) audio.PlaySound("s" + std::to_string(i), true);
    // Without fades, so the volumes the bare loop sets are the manager's in every frame.
    audio.PlayMusic("m0", false);
    audio.PlayAmbientSound("a0", false);

    auto managerFrame = [&](int i) {
        audio.SetSoundVolume(Master(i));  // every sound and ambient track changes its volume
        audio.Update(0.001f);
    };
    for (int i = 0; i < 100; ++i) managerFrame(i);  // warm up
    std::vector<BareTrack> plan = BarePlan(audio);
    auto bareFrame = [&](int i) { BareUpdate(plan, i); };
    for (int i = 0; i < 100; ++i) bareFrame(i);
    const int playingBefore = PlayingStreams(audio);

    const int frames = 1000, rounds = 7;
    std::vector<double> ours, bare, paired;
    long allocations = 0;
    for (int round = 0; round < rounds; ++round) {
        const long before = g_allocations;
        const double seconds = SecondsPerFrame(frames, managerFrame);
        allocations += g_allocations - before;
        ours.push_back(seconds);
        bare.push_back(SecondsPerFrame(frames, bareFrame));
        paired.push_back(ours.back() / bare.back());
    }
    const int playingAfter = PlayingStreams(audio);

    const double o = Median(ours), b = Median(bare);
    std::printf("%d rounds of %d frames a side, taking turns (medians)\n", rounds, frames);
    std::printf(
        "AudioManager::Update, %d tracks (%d playing before the runs, %d after): %.1f us per update, %.3f us "
        "per track\n",
        tracks, playingBefore, playingAfter, o * 1e6, o * 1e6 / tracks);
    std::printf("bare loop of the same stream calls:                        %.1f us per frame\n", b * 1e6);
    std::printf("ratio ours / bare: %.2f (the rounds' ratios from %.2f to %.2f)\n", Median(paired),
                *std::min_element(paired.begin(), paired.end()), *std::max_element(paired.begin(), paired.end()));
    std::printf("heap allocations per steady-state update: %.3f (%ld in %d updates)\n",
                double(allocations) / (double(frames) * rounds), allocations, frames * rounds);
    return 0;
}
