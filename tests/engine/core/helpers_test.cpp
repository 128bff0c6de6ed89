/*
 * Runs tables of inputs through the engine's text and number conversions and its path completion.
 * Reading text is lenient and gives 0 where no number starts, whereas turning a float into an int
 * throws when the value does not fit. The path cases depend on an environment variable that takes
 * effect through qf::ReloadHooks, so each change to it is followed by a reload.
 */
#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/Core/Helpers.h"
#include "qf_hooks.h"

namespace {

TEST(Conversions, Table) {
    // Text out.
    EXPECT_EQ(ToString(42), "42");
    EXPECT_EQ(ToString(-7), "-7");
    // The percent sign shows that text is copied and not taken as a format.
    EXPECT_EQ(ToString<const char*>("50% off"), "50% off");
    EXPECT_EQ(ToString<const char*>(nullptr), "");
    EXPECT_EQ(ToString(1.5f), "1.5");
    EXPECT_EQ(ToString(0.1f), "0.1");
    // Floats keep six significant digits, and larger numbers switch to an exponent.
    EXPECT_EQ(ToString(1234567.0f), "1.23457e+06");
    EXPECT_EQ(ToString(3.14159265f), "3.14159");

    // Integers in.
    struct IntCase {
        const char* text;
        int value;
    } ints[] = {{"42", 42}, {"  17abc", 17}, {"-3", -3}, {"abc", 0}, {"", 0}, {"+8", 8}};
    for (const auto& c : ints) EXPECT_EQ(FromString<int>(c.text), c.value) << '"' << c.text << '"';

    // Floats in; a trailing "d" means degrees.
    struct FloatCase {
        const char* text;
        float value;
    } floats[] = {
        {"90d", 1.5707963f},
        {"-180d", -3.1415926f},
        {"45.5d", 45.5f * 0.017453292f},
        {"1.5", 1.5f},
        {"2.5e1", 25.0f},
        {"1d5", 1.0f},  // "d" not last: read as it stands
        {"d", 0.0f},
        {"", 0.0f},
        {"x", 0.0f},
    };
    // The suffix scales by pi / 180: "90d" is 90 * 0.0174533 = 1.5707963.
    for (const auto& c : floats) EXPECT_FLOAT_EQ(FromString<float>(c.text), c.value) << '"' << c.text << '"';

    // Truncation toward zero with a range test.
    EXPECT_EQ(FloatToInt(2.9f), 2);
    EXPECT_EQ(FloatToInt(-2.9f), -2);
    EXPECT_EQ(FloatToInt(0.0f), 0);
    // 3e9 lies beyond INT_MAX, 2147483647. NaN is refused as well.
    EXPECT_THROW(FloatToInt(3e9f), boost::numeric::bad_numeric_cast);
    EXPECT_THROW(FloatToInt(-3e9f), boost::numeric::bad_numeric_cast);
    EXPECT_THROW(FloatToInt(std::numeric_limits<float>::quiet_NaN()), boost::numeric::bad_numeric_cast);

    // Hexadecimal digits in, no prefix.
    struct HexCase {
        const char* text;
        int value;
    } hexes[] = {
        {"ff", 255},
        {"FF", 255},
        {"fF", 255},
        {"0", 0},
        {"", 0},
        {"A", 10},
        {"7fffffff", INT_MAX},
        {"FFFFFFFF", -1},
        {"123456789", 0x23456789},  // ninth digit pushes the first out
        {"80000000", INT_MIN},
    };
    // Digits fill 32 bits that are then read as signed, so "FFFFFFFF" is -1 and "80000000" is
    // INT_MIN.
    for (const auto& c : hexes) EXPECT_EQ(HexToInt(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(HexToInt(nullptr), 0);

    // Hexadecimal text out.
    EXPECT_EQ(UIntToHexString(0), "0x00000000");
    EXPECT_EQ(UIntToHexString(255), "0x000000FF");
    EXPECT_EQ(UIntToHexString(0xFFFFFFFFu), "0xFFFFFFFF");
    EXPECT_EQ(UIntToHexString(0xDEADBEEFu), "0xDEADBEEF");
    EXPECT_EQ(UIntToHexString(0xA28u), "0x00000A28");
}

TEST(MakeAbsolutePath, Cases) {
    ::setenv("QF_GAME_DIR", "/game/dir", 1);
    qf::ReloadHooks();
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"data/users.xml", "/game/dir/data/users.xml"}, {"data\\Sub\\x.xml", "/game/dir/data/Sub/x.xml"},
        {"/var/save/x.xml", "/var/save/x.xml"},  // rooted: stays as it is
        {"\\var\\save\\x.xml", "/var/save/x.xml"},      {"", "/game/dir/"},
    };
    for (const auto& c : cases) {
        std::string p = c.in;
        // The string is changed in place. Backslashes count as slashes when deciding whether a
        // path is rooted, so "\\var" is not put below the game folder.
        MakeAbsolutePath(p);
        EXPECT_EQ(p, c.out) << '"' << c.in << '"';
    }
    ::unsetenv("QF_GAME_DIR");
    // Puts the hooks back for the tests that follow.
    qf::ReloadHooks();
}

}  // namespace
