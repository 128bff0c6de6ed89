// The audio manager's frame update with a game's load of tracks (512 sounds, 16 music
// tracks, 64 ambient loops; a few dozen playing), on the null device: microseconds per
// update and per track, against a bare loop making the same OpenAL calls on as many
// sources (set the gain, read the state), and the heap allocations of a steady-state
// update (counted by replacing the global operator new).
#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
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
    audio.PlayMusic("m0", true);
    audio.PlayAmbientSound("a0", true);

    const int frames = 3000;
    for (int i = 0; i < 100; ++i) audio.Update(0.001f);  // warm up
    long allocsBefore = g_allocations;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        audio.SetSoundVolume(i % 2 ? 0.8f : 0.9f);  // every track changes its volume
        audio.Update(0.001f);
    }
    double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
    long allocs = g_allocations - allocsBefore;

    // The bare loop: as many sources, a gain and a state read each per frame.
    std::vector<ALuint> sources(static_cast<size_t>(tracks));
    alGenSources(tracks, sources.data());
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        for (ALuint s : sources) {
            alSourcef(s, AL_GAIN, i % 2 ? 0.8f : 0.9f);
            ALint state;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
        }
    }
    double bare = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
    alDeleteSources(tracks, sources.data());

    std::printf("AudioManager::Update, %d tracks (34 playing): %.1f us per update, %.3f us per track\n", tracks,
                ours * 1e6, ours * 1e6 / tracks);
    std::printf("bare OpenAL gain + state loop, %d sources:   %.1f us per frame\n", tracks, bare * 1e6);
    std::printf("ratio ours / bare: %.2f\n", bare > 0 ? ours / bare : 0.0);
    std::printf("heap allocations in %d steady-state updates: %ld\n", frames, allocs);
    return 0;
}
