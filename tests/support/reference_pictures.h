// Screenshots compared with stored reference pictures. Both are compared at half size (each
// 2 x 2 block averaged), so an edge or a letter drawn a little differently by another
// version of the renderer does not count, while anything moved, missing or recoloured does.
// With QF_UPDATE_REFERENCES=1 in the environment the references are written anew from the
// shots instead (on purpose only: the new pictures are then reviewed and committed).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_files.h"

namespace qfsupport {

inline bool UpdatingReferences() {
    const char* v = std::getenv("QF_UPDATE_REFERENCES");
    return v && std::string(v) == "1";
}

// Each 2 x 2 block of the picture as one pixel, its channels averaged.
inline std::vector<uint32_t> HalfSize(const std::vector<uint32_t>& px, int w, int h) {
    std::vector<uint32_t> out(size_t(w / 2) * size_t(h / 2));
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                unsigned sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += (px[size_t(2 * y + k / 2) * w + size_t(2 * x + k % 2)] >> shift) & 0xFF;
                pixel |= uint32_t((sum + 2) / 4) << shift;
            }
            out[size_t(y) * (w / 2) + x] = pixel;
        }
    return out;
}

struct ReferenceTolerance {
    int channel = 16;                // a half-size pixel differs when a channel is off by more
    double differingShare = 0.0005;  // the share that may differ: ~100 pixels, less than a button
    double meanDifference = 0.5;     // the mean channel difference over the whole picture
};

// Whether the shot (a PNG file) matches the reference (a half-size PNG file). A shot that
// does not match is kept at half size beside itself (".half.png") for a look.
inline ::testing::AssertionResult MatchesReference(const std::string& shot, const std::string& reference,
                                                   const ReferenceTolerance& tolerance = ReferenceTolerance()) {
    int w = 0, h = 0;
    const std::vector<uint32_t> full = ReadPng(shot, w, h);
    if (full.empty()) return ::testing::AssertionFailure() << "no shot " << shot;
    const std::vector<uint32_t> half = HalfSize(full, w, h);
    if (UpdatingReferences()) {
        if (!WritePngFile(reference, w / 2, h / 2, half))
            return ::testing::AssertionFailure() << "cannot write " << reference;
        return ::testing::AssertionSuccess() << "wrote " << reference;
    }
    int rw = 0, rh = 0;
    const std::vector<uint32_t> want = ReadPng(reference, rw, rh);
    if (want.empty() || rw != w / 2 || rh != h / 2) {
        WritePngFile(shot + ".half.png", w / 2, h / 2, half);
        return ::testing::AssertionFailure() << "no reference " << reference << " of " << w / 2 << " x " << h / 2
                                             << " (set QF_UPDATE_REFERENCES=1 to write it)";
    }
    size_t differing = 0;
    double total = 0;
    for (size_t i = 0; i < half.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = std::abs(int((half[i] >> shift) & 0xFF) - int((want[i] >> shift) & 0xFF));
            worst = std::max(worst, d);
            total += d;
        }
        if (worst > tolerance.channel) ++differing;
    }
    const double share = double(differing) / double(half.size()), mean = total / double(half.size() * 4);
    if (share <= tolerance.differingShare && mean <= tolerance.meanDifference) return ::testing::AssertionSuccess();
    WritePngFile(shot + ".half.png", w / 2, h / 2, half);
    return ::testing::AssertionFailure() << shot << " differs from " << reference << ": " << differing << " pixels ("
                                         << share * 100 << "%), mean channel difference " << mean << "; kept as "
                                         << shot << ".half.png";
}

}  // namespace qfsupport
