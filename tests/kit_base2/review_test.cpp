// Cases found in review of the kit base: each one a fault that slipped past the tests
// beside it.
#include <gtest/gtest.h>

#include <string>

#include "Tessel/Core/Localization.h"

namespace {

// A string table that no file has filled yet still answers the kit's own four keys:
// the window check may show its box before the game loads its table.
TEST(ReviewLocalization, BuiltInTextsBeforeAnyLoad) {
    CLocalization loc;
    EXPECT_EQ(loc.GetString("WARNING"), "Warning!");
    EXPECT_EQ(loc.GetString("NO_SOUND_CARD"), "Sound card not detected. The game will continue without audio.");
    EXPECT_EQ(loc.GetString("FORCING_FULLSCREEN"),
              "Your screen resolution is not supported for windowed game mode.\nGame will be automatically "
              "switched to full screen.");
    EXPECT_EQ(loc.GetString("CANNOT_SWITCH_WINDOWED"),
              "The game cannot be switched to windowed mode\nbecause your screen resolution is not supported.");
    EXPECT_EQ(loc.GetString("OTHER"), "$ NO STRING $OTHER");
    EXPECT_EQ(CLocalization::Instance().GetString("WARNING"), "Warning!");
}

}  // namespace
