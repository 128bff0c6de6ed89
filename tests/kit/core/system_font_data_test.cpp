/*
 * Checks the built-in system font as raw data: the PNG through its signature and header bytes, the
 * description by parsing it line by line. The cell bounds in the second test use the 512 x 512
 * size that the first reads from the header.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "Tessel/Core/SystemFontData.h"

namespace {

// The cast before the shift keeps a first byte of 0x80 or more out of the sign bit; 00 00 02 00
// gives 512.
unsigned BigEndian32(const unsigned char* p) { return (unsigned(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

}  // namespace

TEST(SystemFontData, SheetIsA512SquarePng) {
    // The signature (8) and the IHDR chunk (25) make 33 bytes, so the reads below stay inside the
    // array.
    ASSERT_GT(Tessel::kSystemFontPngSize, 33u);
    const unsigned char* p = Tessel::kSystemFontPng;
    EXPECT_EQ(std::memcmp(p, "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(std::memcmp(p + 12, "IHDR", 4), 0);
    EXPECT_EQ(BigEndian32(p + 16), 512u);
    EXPECT_EQ(BigEndian32(p + 20), 512u);
}

TEST(SystemFontData, DescriptionCoversCodes32To255InCellsOnTheSheet) {
    std::istringstream in(Tessel::kSystemFontDescription);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "[HGEFONT]");
    std::set<int> codes;
    while (std::getline(in, line)) {
        ASSERT_EQ(line.compare(0, 5, "Char="), 0) << line;  // no Bitmap line, nothing else
        int code;
        size_t rest;
        if (line[5] == '"') {
            code = (unsigned char)line[6];
            ASSERT_EQ(line[7], '"') << line;
            rest = 8;
            EXPECT_LT(code, 127);
        } else {
            code = std::stoi(line.substr(5), &rest, 16);
            // stoi counts from the substring: for "Char=7F" it gives 2, which is index 7 of the
            // line.
            rest += 5;
            EXPECT_GE(code, 127);
        }
        int x, y, w, h, pre, post;
        ASSERT_EQ(std::sscanf(line.c_str() + rest, " , %d , %d , %d , %d , %d , %d", &x, &y, &w, &h, &pre, &post), 6)
            << line;
        EXPECT_TRUE(codes.insert(code).second) << "code twice: " << code;
        EXPECT_EQ(h, 32);
        EXPECT_GE(w, 10);
        EXPECT_LE(w, 32);
        EXPECT_EQ(x % 32, 0);
        EXPECT_EQ(y % 32, 0);
        EXPECT_LE(x + w, 512);
        EXPECT_LE(y + h, 512);
        EXPECT_EQ(pre, -1);
        EXPECT_EQ(post, -1);
    }
    // Distinct codes from 32 to 255 without a gap number 255 - 32 + 1 = 224.
    EXPECT_EQ(codes.size(), 224u);
    EXPECT_EQ(*codes.begin(), 32);
    EXPECT_EQ(*codes.rbegin(), 255);
}
