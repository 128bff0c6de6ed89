// Frames per second of a 1024 x 768 movie played by the movie entity (decode, colour
// conversion, texture update) beside libtheora decoding the same frames alone, measured
// in the same run, and the ratio of the two frame times (the conversion and the upload
// together should cost less than the decode: a ratio of at most 2).
// Prints the figures. Not a test: nothing here fails on a slow machine.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Movie/MovieEntity.h"
#include "headless_platform.h"
#include "hge.h"
#include "movie_writer.h"
#include "temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1024, kHeight = 768, kFrames = 60, kFps = 30, kRounds = 5;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Moving waves with some grain: picture content a video codec has work with.
void Fill(int frame, th_ycbcr_buffer planes) {
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < planes[p].height; ++y) {
            unsigned char* row = planes[p].data + y * planes[p].stride;
            for (int x = 0; x < planes[p].width; ++x) {
                double v;
                if (p == 0) {
                    v = 128 + 70 * std::sin((x + 4.0 * frame) / 23.0) * std::cos((y - 3.0 * frame) / 17.0);
                    v += double((unsigned(x * 7919 + y * 104729 + frame * 31) >> 3) % 17) - 8;
                } else {
                    v = 128 + 50 * std::sin((x * (p == 1 ? 1 : -1) + 2.0 * frame) / 41.0 + y / 57.0);
                }
                row[x] = static_cast<unsigned char>(std::clamp(v, 16.0, 235.0));
            }
        }
}

// libtheora alone: the file read in the same 4096-byte pieces, every packet decoded and
// its picture fetched (post-processing off, libtheora's default).
int DecodeAlone(const std::string& path) {
    th_info info;
    int pictures = 0;
    movietest::DecodePictures(path, info, [&](th_ycbcr_buffer) {
        ++pictures;
        return true;
    });
    th_info_clear(&info);
    return pictures;
}

// The entity: one frame due per update (its clock halfway into it), converted into the
// texture, which the renderer then takes: drawn into a small render target, so the
// upload is timed and neither the fill nor presenting a frame.
int PlayThrough(HGE* hge, HTARGET target, QuorFramework::CMovieEntity& movie, const std::string& path) {
    if (movie.PlayMovie(path, "") != 1) return 0;
    movie.SetXY(8, 8);
    movie.SetScale(0.01f);
    int frames = 0;
    float dt = 0.5f / kFps;  // halfway into each frame
    while (movie.IsPlaying()) {
        movie.Update(dt);
        dt = 1.0f / kFps;
        hge->Gfx_BeginScene(target);
        movie.Render();
        hge->Gfx_EndScene();
        ++frames;
    }
    return frames - 1;  // the last update only finds the end
}

}  // namespace

int main() {
    setenv("QF_HEADLESS", "1", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    qfsupport::TempDir dir("qf-movie-bench-");
    const std::string path = dir / "bench.ogv";
    movietest::MovieSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.frames = kFrames;
    spec.fpsNumerator = kFps;
    spec.quality = 48;
    spec.fill = Fill;
    std::printf("writing a %dx%d movie of %d frames...\n", kWidth, kHeight, kFrames);
    if (!movietest::WriteMovie(path, spec)) {
        std::fprintf(stderr, "the encoder refused the movie\n");
        return 1;
    }

    auto* engine = new QuorFramework::CEngine();
    HGE* hge = engine->GetHGE();
    qfsupport::SetHeadlessStates(hge, dir / "app.log");
    engine->m_pEntityManager = new QuorFramework::EntityManager();
    if (!hge->System_Initiate()) {
        std::fprintf(stderr, "platform: %s\n", hge->System_GetErrorMessage());
        return 1;
    }

    const HTARGET target = hge->Target_Create(16, 16, false);
    double bestDecode = 1e9, bestEntity = 1e9;
    int decoded = 0, played = 0;
    for (int round = 0; round < kRounds; ++round) {
        auto t0 = Clock::now();
        decoded = DecodeAlone(path);
        auto t1 = Clock::now();
        QuorFramework::CMovieEntity movie;
        played = PlayThrough(hge, target, movie, path);
        auto t2 = Clock::now();
        bestDecode = std::min(bestDecode, Seconds(t0, t1));
        bestEntity = std::min(bestEntity, Seconds(t1, t2));
    }
    if (decoded != kFrames || played != kFrames) {
        std::fprintf(stderr, "decoded %d and played %d of %d frames\n", decoded, played, kFrames);
        return 1;
    }
    const double decodeFps = kFrames / bestDecode, entityFps = kFrames / bestEntity;
    const double ratio = bestEntity / bestDecode;
    std::printf("libtheora decode alone:                       %7.1f frames/s (%.2f ms a frame)\n", decodeFps,
                1000.0 / decodeFps);
    std::printf("movie entity (decode, conversion, upload):    %7.1f frames/s (%.2f ms a frame)\n", entityFps,
                1000.0 / entityFps);
    std::printf("ratio of frame times (entity / decode alone): %7.2f (limit 2.00): %s\n", ratio,
                ratio <= 2.0 ? "within" : "OVER");
    hge->Target_Free(target);
    delete engine;
    return 0;
}
