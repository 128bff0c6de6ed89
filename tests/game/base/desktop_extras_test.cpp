// The desktop extras as a script calls them, in the running application (headless
// platform, real texture loading) on faked desktops. The desktop of this machine is
// never touched: PATH starts with a stand-in gsettings that writes down its arguments,
// and HOME and the XDG folders point into the test's scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "Tessel/Core/ExternalProgram.h"
#include "Tessel/Core/ScriptManager.h"
#include "app_child.h"
#include "engine/Core/Helpers.h"
#include "log_rows.h"
#include "src/Base/DesktopExtras.h"

using namespace qfapp;

namespace {

const char kDesktopKey[] = "Control Panel\\Desktop";

// The value as the save folder's registry stand-in holds it ("-" when absent).
std::string RegistryValue(const std::string& saveFolder, const std::string& name) {
    CRegistryKey key(kDesktopKey, saveFolder);
    std::string value;
    return key.GetString(name, value) ? value : "-";
}

// Whether the log holds a row of the level ("Warning", "Error") with exactly the text.
bool HasRow(const std::string& html, const std::string& level, const std::string& text) {
    // The whole text of a row has to match. A message whose end is not known beforehand has to be
    // searched for in the raw log instead.
    const std::vector<std::string> texts = qfsupport::RowTexts(qfsupport::ParseLogRows(html), level);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The pixels of a 24-bit bottom-up BMP as opaque ARGB words, top row first; empty when
// the header is not that form.
std::vector<uint32_t> ReadBmp24(const std::string& bytes, int& w, int& h) {
    // Reads n bytes as a little-endian number, from the last byte to the first: 36 04 00 00 gives
    // 0x436. The cast keeps bytes from 0x80 up from being sign-extended. There is no bounds check
    // here, so the size must be tested before the first use.
    auto le = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | (unsigned char)bytes[at + size_t(i)];
        return v;
    };
    std::vector<uint32_t> px;
    w = h = 0;
    // 54 is the 14-byte file header plus the 40-byte info header; with that many bytes present,
    // the header reads below stay inside the string.
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return px;
    if (le(2, 4) != bytes.size() || le(10, 4) != 54 || le(14, 4) != 40 || le(26, 2) != 1 || le(28, 2) != 24 ||
        le(30, 4) != 0)
        return px;
    w = int(le(18, 4));
    h = int(le(22, 4));
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes in a row of 16, 7 pixels
    // take 21 in a row of 24.
    const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
    // A failure here gives no pixels but leaves w and h set, whereas the header checks above leave
    // both at 0. A top-down file fails here too, because its negative height turns into a huge row
    // count.
    if (le(34, 4) != row * size_t(h) || bytes.size() != 54 + row * size_t(h)) return px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Picture row 0 is the last one stored. With h = 3 and row = 16, pixel (1, 0) is at 54
            // + 2 * 16 + 3 = 89.
            const size_t at = 54 + size_t(h - 1 - y) * row + size_t(x) * 3;
            // The bytes are stored blue, green, red, so the little-endian read already gives
            // 0xRRGGBB and just the alpha is added.
            px.push_back(0xFF000000u | le(at, 3));
        }
    return px;
}

// Holds the scratch folder, the child's environment and the expected pixels of the two PNG files.
// Tests change env before they call Run, which hands it on to the child.
class DesktopExtras : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareGameFolder(dir);
        // The stand-in: one line per call, each argument in brackets. GSETTINGS_EXIT
        // makes it fail.
        WriteAll(dir / "bin/gsettings",
                 "#!/bin/sh\n"
                 "out=\"$(dirname \"$0\")/../gsettings.txt\"\n"
                 "for a in \"$@\"; do printf '[%s]' \"$a\" >> \"$out\"; done\n"
                 "printf '\\n' >> \"$out\"\n"
                 "exit ${GSETTINGS_EXIT:-0}\n");
        ::chmod((dir / "bin/gsettings").c_str(), 0755);
        const char* path = std::getenv("PATH");
        SetEnv(env, "PATH", dir / "bin:" + (path ? path : "/usr/bin:/bin"));
        SetEnv(env, "HOME", dir / "home");
        SetEnv(env, "XDG_CONFIG_HOME", "");
        SetEnv(env, "XDG_DATA_HOME", dir / "home/.local/share");
        SetEnv(env, "GSETTINGS_EXIT", "");
    }

    // Runs the application on the desktop and hands each script line to Lua; the result
    // lines read "<line> -> <value> | <Wallpaper> | <SCRNSAVE.EXE>" with the values as the
    // registry stand-in holds them after the line.
    ChildRun Run(const std::string& desktop, const std::vector<std::string>& lines) {
        SetEnv(env, "QF_DESKTOP", desktop);
        return InChild(dir, env, [&](std::ostream& out) {
            // Safety first: nothing below may reach the real desktop's tool.
            const std::string tool = Tessel::FindProgramOnPath("gsettings");
            // An empty result passes, since one test takes gsettings off PATH on purpose. A tool
            // found anywhere but in the scratch folder ends the child with code 3 before the
            // application starts.
            if (!tool.empty() && tool != dir / "bin/gsettings") return 3;
            TestApp app(dir / "save/");
            if (!app.Init()) return 2;
            Tessel::CScriptManager& lua = Tessel::CScriptManager::Instance();
            for (const std::string& line : lines) {
                // The inner parentheses cut the line to exactly one value. A call that returns
                // nothing thus gives nil, where tostring without an argument would raise an error.
                lua.DoString("result = tostring((" + line + "))");
                luabind::object result = luabind::globals(lua.GetLuaState())["result"];
                out << line << " -> " << (result ? luabind::object_cast<std::string>(result) : "(failed)") << " | "
                    << RegistryValue(dir / "save/", "Wallpaper") << " | "
                    << RegistryValue(dir / "save/", "SCRNSAVE.EXE") << "\n";
            }
            return 0;
        });
    }

    std::string Setter(const std::string& key, const std::string& path) {
        return "[set][org.gnome.desktop.background][" + key + "]['file://" + path + "']\n";
    }
    // A change that succeeds makes two calls, first for the light picture and then for the dark
    // one.
    std::string BothSetters(const std::string& path) {
        return Setter("picture-uri", path) + Setter("picture-uri-dark", path);
    }

    void WriteGameFiles() {
        // These files hold plain text, not pictures: the one- and four-name forms pass on the path
        // of an existing file without decoding it. The two-picture form decodes its file, so it
        // needs the real PNG files below.
        for (const char* name :
             {"Walls/Castle-1024x768.bmp", "Walls/Castle-800x600.bmp", "Walls/Castle-1280x960.bmp",
              "Walls/Castle-1280x800.bmp", "Walls/std.jpg", "Walls/small.jpg", "Walls/large.jpg", "Walls/wide.jpg"})
            WriteAll(dir / name, std::string("picture ") + name);
        // Odd widths, so the BMP rows need padding; one pixel only partly opaque.
        square = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF102030, 0xFF405060, 0x40708090,
                  0xFFA0B0C0, 0xFFD0E0F0, 0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444, 0xFF555555};
        wide = {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112, 0xFF131415,
                0xFFF1F2F3, 0xFFE1E2E3, 0xFFD1D2D3, 0xFFC1C2C3, 0xFFB1B2B3, 0xFFA1A2A3, 0xFF919293};
        boost::filesystem::create_directories(dir / "Pictures");
        ASSERT_TRUE(qfsupport::WritePngFile(dir / "Pictures/Square.png", 5, 3, square));
        ASSERT_TRUE(qfsupport::WritePngFile(dir / "Pictures/Wide.png", 7, 2, wide));
        qf::InvalidateDirectoryCache();
    }

    TempDir dir;
    Env env = HeadlessEnv();
    std::vector<uint32_t> square, wide;
};

// One desktop size and the files it has to lead to. The suffix follows the base name Castle, and
// chosen is a file in Walls.
struct ShapeCase {
    const char* desktop;
    const char* suffix;  // the name form's file
    const char* chosen;  // the four-name form's file
    bool square;         // the two-picture form takes the 4:3 picture
};

class WallpaperShapes : public DesktopExtras, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(WallpaperShapes, EveryFormPicksByTheDesktopsShape) {
    WriteGameFiles();
    const ShapeCase& c = GetParam();
    // Names as game scripts write them: backslashes, any letter case.
    const std::string byName = "SetSystemWallpaper('walls\\\\CASTLE')";
    const std::string byFour =
        "SetSystemWallpaper('Walls/std.jpg', 'Walls/small.jpg', 'Walls/large.jpg', 'Walls/wide.jpg')";
    const std::string byTwo = "SetSystemWallpaper('pictures\\\\square.PNG', 'Pictures/Wide.png')";
    ChildRun run = Run(c.desktop, {byName, byFour, byTwo});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string first = dir / "Walls/Castle" + c.suffix;
    const std::string second = dir / "Walls/" + c.chosen;
    // The BMP is named after the script's spelling, not the file on disk: square.PNG gives
    // square.bmp although the file is Square.png.
    const std::string bmp = dir / (c.square ? "save/square.bmp" : "save/Wide.bmp");
    // The one- and four-name forms return nothing and record the game's own file. The two-picture
    // form returns true and records the converted copy in the save folder.
    EXPECT_EQ(run.results, byName + " -> nil | " + first + " | -\n" + byFour + " -> nil | " + second + " | -\n" +
                               byTwo + " -> true | " + bmp + " | -\n");
    // The record grows over the whole run, so it holds three pairs of calls in script order.
    EXPECT_EQ(ReadAll(dir / "gsettings.txt"), BothSetters(first) + BothSetters(second) + BothSetters(bmp));

    // The picture itself, converted: exactly the chosen one, nothing else written.
    int w = 0, h = 0;
    std::vector<uint32_t> px = ReadBmp24(ReadAll(bmp), w, h);
    const std::vector<uint32_t>& want = c.square ? square : wide;
    EXPECT_EQ(w, c.square ? 5 : 7);
    EXPECT_EQ(h, c.square ? 3 : 2);
    ASSERT_EQ(px.size(), want.size());
    // The partly opaque pixel 0x40708090 has to come back as 0xFF708090: its colour is neither
    // blended nor scaled by the alpha.
    for (size_t i = 0; i < px.size(); ++i) EXPECT_EQ(px[i], want[i] | 0xFF000000u) << "pixel " << i;
    EXPECT_FALSE(boost::filesystem::exists(dir / (c.square ? "save/Wide.bmp" : "save/square.bmp")));
}

INSTANTIATE_TEST_SUITE_P(Desktops, WallpaperShapes,
                         ::testing::Values(ShapeCase{"640x480", "-800x600.bmp", "small.jpg", true},  // 4:3 below 1024
                                           ShapeCase{"800x600", "-800x600.bmp", "small.jpg", true},
                                           ShapeCase{"1024x768", "-1024x768.bmp", "std.jpg", true},    // 4:3 at 1024
                                           ShapeCase{"1280x960", "-1280x960.bmp", "large.jpg", true},  // above
                                           ShapeCase{"1600x1200", "-1280x960.bmp", "large.jpg", true},
                                           ShapeCase{"1280x1024", "-1280x800.bmp", "wide.jpg", false},  // 5:4
                                           ShapeCase{"1920x1080", "-1280x800.bmp", "wide.jpg", false},  // 16:9
                                           ShapeCase{"1024x600", "-1280x800.bmp", "wide.jpg", false}),  // not 4:3
                         [](const ::testing::TestParamInfo<ShapeCase>& info) {
                             return std::string("Desktop") + info.param.desktop;
                         });

TEST_F(DesktopExtras, MissingOrUnreadablePicturesLeaveTheWallpaperAsItWas) {
    WriteGameFiles();
    WriteAll(dir / "Pictures/Broken.png", "not a picture at all");
    // This call succeeds and comes first, so there is a wallpaper to keep; every later line has to
    // leave its value in the registry.
    const std::string good = "SetSystemWallpaper('Walls/Castle')";
    const std::vector<std::string> lines = {
        good,
        "SetSystemWallpaper('Walls/Nothing')",  // no such file
        "SetSystemWallpaper('Walls/gone.jpg', 'Walls/small.jpg', 'Walls/large.jpg', 'Walls/wide.jpg')",
        "SetSystemWallpaper('Walls', 'Walls', 'Walls', 'Walls')",           // a folder
        "SetSystemWallpaper('Pictures/Missing.png', 'Pictures/Wide.png')",  // the 4:3 one is chosen
        "SetSystemWallpaper('Pictures/Missing.png', 'Pictures/Gone.png')",
        "SetSystemWallpaper('Pictures/Broken.png', 'Pictures/Wide.png')",
    };
    // On this size the four- and two-picture forms choose their first name, so a bad first name
    // has to fail although the other files may exist.
    ChildRun run = Run("1024x768", lines);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string kept = dir / "Walls/Castle-1024x768.bmp";
    // The one- and four-name forms give nil on failure as well as on success; just the two-picture
    // form reports false.
    const std::string results[] = {"nil", "nil", "nil", "nil", "false", "false", "false"};
    std::string want;
    for (size_t i = 0; i < lines.size(); ++i) want += lines[i] + " -> " + results[i] + " | " + kept + " | -\n";
    EXPECT_EQ(run.results, want);
    EXPECT_EQ(ReadAll(dir / "gsettings.txt"), BothSetters(kept));  // only the first call reached the desktop
    // The warning names the file with the suffix for this desktop, not the shorter name from the
    // script.
    EXPECT_TRUE(HasRow(run.html, "Warning",
                       "SetSystemWallpaper: the picture " + dir / "Walls/Nothing-1024x768.bmp" +
                           " does not exist; the wallpaper is unchanged."));
    EXPECT_TRUE(HasRow(
        run.html, "Warning",
        "SetSystemWallpaper: the picture " + dir / "Walls/gone.jpg" + " does not exist; the wallpaper is unchanged."));
    EXPECT_TRUE(HasRow(run.html, "Warning",
                       "SetSystemWallpaper: the picture " + dir / "Pictures/Broken.png" +
                           " could not be loaded; the wallpaper is unchanged."));
    // Wide.bmp is in the list because the other picture must not step in when the chosen one is
    // missing or broken.
    for (const char* name : {"Missing.bmp", "Gone.bmp", "Broken.bmp", "Wide.bmp"})
        EXPECT_FALSE(boost::filesystem::exists(dir / "save/" + name)) << name;
}

TEST_F(DesktopExtras, NamesOutsideTheGameFolderAreRefused) {
    WriteGameFiles();
    std::vector<std::string> lines;
    // The backslashes are doubled once for C++ and once more for Lua, so four in this list reach
    // the game as one. The list further down holds the same names as the game sees them.
    for (const char* n : {"../outside", "..\\\\outside", "Walls/../../outside", "/etc/hostname", "\\\\etc\\\\hostname",
                          "C:\\\\Windows\\\\img0.jpg", "Walls/..", ".."}) {
        const std::string q = std::string("'") + n + "'";
        lines.push_back("SetSystemWallpaper(" + q + ")");
        lines.push_back("SetSystemWallpaper(" + q + ", 'Walls/small.jpg', 'Walls/large.jpg', 'Walls/wide.jpg')");
        lines.push_back("SetSystemWallpaper(" + q + ", 'Pictures/Wide.png')");
        // Here the bad name is the second one, which a 1024x768 desktop would not choose. The pair
        // still has to be refused, so both names are checked before the choice counts.
        lines.push_back("SetSystemWallpaper('Pictures/Square.png', " + q + ")");
        lines.push_back("SetSystemScreenSaver(" + q + ")");
    }
    lines.push_back("SetSystemWallpaper('Walls/Castle\\0/../x')");  // a zero byte would cut the name short
    ChildRun run = Run("1024x768", lines);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string want;
    for (const std::string& line : lines) {
        // The two-picture lines are recognised by PNG names that no other line uses. They return
        // false, the other forms nil.
        const bool twoPictures =
            line.find("Wide.png") != std::string::npos || line.find("Square.png") != std::string::npos;
        want += line + " -> " + (twoPictures ? "false" : "nil") + " | - | -\n";
    }
    EXPECT_EQ(run.results, want);
    EXPECT_EQ(ReadAll(dir / "gsettings.txt"), "");
    for (const char* n : {"../outside", "..\\outside", "Walls/../../outside", "/etc/hostname", "\\etc\\hostname",
                          "C:\\Windows\\img0.jpg", "Walls/..", ".."}) {
        // The row repeats the name as the script gave it, with its backslashes and dots, not as a
        // resolved path.
        const std::string tail = std::string(" is refused; only names inside the game folder are allowed.");
        EXPECT_TRUE(HasRow(run.html, "Warning", std::string("SetSystemWallpaper: the name ") + n + tail)) << n;
        EXPECT_TRUE(HasRow(run.html, "Warning", std::string("SetSystemScreenSaver: the name ") + n + tail)) << n;
    }
    EXPECT_FALSE(boost::filesystem::exists(dir / "save/hostname.bmp"));
}

TEST_F(DesktopExtras, TheChoiceIsRecordedWhenTheDesktopHasNoSetterOrItFails) {
    WriteGameFiles();
    const std::vector<std::string> lines = {"SetSystemWallpaper('Walls/Castle')",
                                            "SetSystemWallpaper('Pictures/Square.png', 'Pictures/Wide.png')"};
    {
        // A PATH without any gsettings.
        SCOPED_TRACE("no setter");
        Env saved = env;
        // PATH names this folder alone, so no system directory is left in which a gsettings could
        // be found.
        SetEnv(env, "PATH", dir / "empty-bin");
        ChildRun run = Run("1024x768", lines);
        env = saved;
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.results, lines[0] + " -> nil | " + dir / "Walls/Castle-1024x768.bmp" + " | -\n" + lines[1] +
                                   " -> true | " + dir / "save/Square.bmp" + " | -\n");
        EXPECT_FALSE(boost::filesystem::exists(dir / "gsettings.txt"));
    }
    {
        SCOPED_TRACE("failing setter");
        SetEnv(env, "GSETTINGS_EXIT", "1");
        // Both runs share one save folder. The different desktop shape leads to different files,
        // so values left in the registry by the first run cannot pass for new ones.
        ChildRun run = Run("1920x1080", lines);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string first = dir / "Walls/Castle-1280x800.bmp", bmp = dir / "save/Wide.bmp";
        // A failing gsettings does not change the script's result: the two-picture form still
        // returns true once the picture is converted and recorded.
        EXPECT_EQ(run.results, lines[0] + " -> nil | " + first + " | -\n" + lines[1] + " -> true | " + bmp + " | -\n");
        // The dark picture is not tried after the first call failed.
        EXPECT_EQ(ReadAll(dir / "gsettings.txt"), Setter("picture-uri", first) + Setter("picture-uri", bmp));
        EXPECT_TRUE(HasRow(
            run.html, "Warning",
            "SetSystemWallpaper: gsettings could not show " + first + " on the desktop; the choice is recorded."));
    }
}

// A folder of the setter's name earlier on PATH is no program: the stand-in after it
// is the one that runs.
TEST_F(DesktopExtras, TheSetterIsTheFirstProgramOnPathNotAFolder) {
    WriteGameFiles();
    boost::filesystem::create_directories(dir / "shadow/gsettings");
    const char* path = std::getenv("PATH");
    SetEnv(env, "PATH", dir / "shadow:" + dir / "bin:" + (path ? path : "/usr/bin:/bin"));
    ChildRun run = Run("1024x768", {"SetSystemWallpaper('Walls/Castle')"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string first = dir / "Walls/Castle-1024x768.bmp";
    EXPECT_EQ(ReadAll(dir / "gsettings.txt"), BothSetters(first));
}

TEST_F(DesktopExtras, FileNamesReachTheSetterAsOneEscapedArgument) {
    // Quotes, blanks, a backslash-free shell trap and non-ASCII text in a game file name.
    const std::string name = "Walls/it's a \"wall\"; $(touch pwned) \xC3\xA9.jpg";
    WriteAll(dir / name, "picture");
    // Lua's long brackets take the name without escapes, which it needs because it holds both
    // kinds of quotes. The three 'x' names are no files, but this desktop size uses just the first
    // name.
    ChildRun run = Run("1024x768", {"SetSystemWallpaper([[" + name + "]], 'x', 'x', 'x')"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Escaping works byte by byte: the two UTF-8 bytes C3 A9 become %C3%A9, and the apostrophe
    // becomes %27, so it cannot end the quoted value early. The scratch folder's own path is
    // expected unescaped and must therefore hold no character that needs it.
    const std::string uri = "file://" + dir / "Walls/it%27s%20a%20%22wall%22%3B%20%24%28touch%20pwned%29%20%C3%A9.jpg";
    EXPECT_EQ(ReadAll(dir / "gsettings.txt"), "[set][org.gnome.desktop.background][picture-uri]['" + uri +
                                                  "']\n"
                                                  "[set][org.gnome.desktop.background][picture-uri-dark]['" +
                                                  uri + "']\n");
    // The registry keeps the plain path; the URI form is for gsettings alone.
    EXPECT_NE(run.results.find(" -> nil | " + dir / name + " | -\n"), std::string::npos) << run.results;
    EXPECT_FALSE(boost::filesystem::exists(dir / "pwned"));
}

TEST_F(DesktopExtras, ScreenSaversAreRecordedAndInstallersNeverRun) {
    WriteAll(dir / "Savers/Aurora.scr", "screen saver");
    // Installers that would leave a mark if anything ran them.
    for (const char* name : {"Savers/Setup.exe", "Savers/SETUP2.EXE", "Savers/Setup3.Exe"}) {
        WriteAll(dir / name, std::string("#!/bin/sh\ntouch \"") + dir / "ran" + "\"\n");
        ::chmod((dir / name).c_str(), 0755);
    }
    // The one valid saver comes first, so each later line has to leave Aurora.scr recorded: the
    // installers with .exe in three spellings, a missing file and a folder.
    const std::vector<std::string> lines = {
        "SetSystemScreenSaver('savers\\\\AURORA.SCR')", "SetSystemScreenSaver('Savers/Setup.exe')",
        "SetSystemScreenSaver('Savers/SETUP2.EXE')",    "SetSystemScreenSaver('Savers/Setup3.Exe')",
        "SetSystemScreenSaver('Savers/Missing.scr')",   "SetSystemScreenSaver('Savers')",
    };
    ChildRun run = Run("1024x768", lines);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string saver = dir / "Savers/Aurora.scr";
    std::string want;
    for (const std::string& line : lines) want += line + " -> nil | - | " + saver + "\n";
    EXPECT_EQ(run.results, want);
    for (const char* name : {"Savers/Setup.exe", "Savers/SETUP2.EXE", "Savers/Setup3.Exe"})
        EXPECT_TRUE(
            HasRow(run.html, "Warning",
                   "SetSystemScreenSaver: " + dir / name + " is a Windows installer; it is not run on this system."))
            << name;
    EXPECT_FALSE(boost::filesystem::exists(dir / "ran"));
    // Even the accepted saver is just recorded; no screen saver call reaches gsettings.
    EXPECT_FALSE(boost::filesystem::exists(dir / "gsettings.txt"));
}

TEST_F(DesktopExtras, CopiesIntoTheDocumentsFolder) {
    // The length of 15 is given because a string made from the bare literal would end at the zero
    // byte. Together with the 0xFF byte it shows that the copy is binary.
    WriteAll(dir / "Extras/Poster.png", std::string("poster \0 bytes\xFF", 15));
    WriteAll(dir / "Extras/Note.txt", "note");
    WriteAll(dir / "home/Documents/Poster.png", "an older copy");
    // Run is not used here, because files and environment have to change between the script calls.
    ChildRun run = InChild(dir, env, [&](std::ostream& out) {
        TestApp app(dir / "save/");
        if (!app.Init()) return 2;
        Tessel::CScriptManager& lua = Tessel::CScriptManager::Instance();
        // No user-dirs.dirs: ~/Documents, the old copy replaced.
        lua.DoString("SaveResourceIntoMyDocumetsFolder('extras\\\\POSTER.png', 'Poster.png')");
        // The user's own folder, from the XDG user directories; missing folders are made.
        WriteAll(dir / "home/.config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        // The settings file appeared after the first copy, so the documents folder has to be
        // worked out anew for each call. The backslash in the target separates a folder from the
        // file name.
        lua.DoString("SaveResourceIntoMyDocumetsFolder('Extras/Poster.png', 'Art\\\\Poster copy.png')");
        // XDG_CONFIG_HOME wins over ~/.config; an absolute folder with shell escapes.
        WriteAll(dir / "cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + dir / "elsewhere/My \\\"Docs\\\"\"\n");
        ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
        lua.DoString("SaveResourceIntoMyDocumetsFolder('Extras/Note.txt', 'Note.txt')");
        // Failures: a missing source, a target that names no file, a folder that cannot
        // be made (a file is in the way), names that leave their folders.
        lua.DoString("SaveResourceIntoMyDocumetsFolder('Extras/Nothing.png', 'Nothing.png')");
        lua.DoString("SaveResourceIntoMyDocumetsFolder('Extras/Note.txt', '')");
        // This depends on the copy of Note.txt made above: that file now stands where a folder
        // would be needed.
        lua.DoString("SaveResourceIntoMyDocumetsFolder('Extras/Note.txt', 'Note.txt/inside.txt')");
        // Two levels up from the current documents folder is the scratch folder itself, which is
        // where the check below looks for escape.txt.
        lua.DoString("SaveResourceIntoMyDocumetsFolder('Extras/Note.txt', '../../escape.txt')");
        lua.DoString("SaveResourceIntoMyDocumetsFolder('../save/registry.ini', 'registry.ini')");
        out << "ok";
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadAll(dir / "home/Documents/Poster.png"), std::string("poster \0 bytes\xFF", 15));
    EXPECT_EQ(ReadAll(dir / "home/Dokumente/Art/Poster copy.png"), std::string("poster \0 bytes\xFF", 15));
    // The settings file writes the quotes as \", while the folder's real name holds them bare.
    const std::string docs = dir / "elsewhere/My \"Docs\"";
    EXPECT_EQ(ReadAll(docs + "/Note.txt"), "note");
    EXPECT_FALSE(boost::filesystem::exists(docs + "/Nothing.png"));
    EXPECT_FALSE(boost::filesystem::exists(dir / "escape.txt"));
    EXPECT_FALSE(boost::filesystem::exists(docs + "/registry.ini"));
    const std::string fn = "SaveResourceIntoMyDocumetsFolder: ";
    // Copies that fail are logged as errors, refused names as warnings.
    EXPECT_TRUE(HasRow(run.html, "Error", fn + "cannot read " + dir / "Extras/Nothing.png" + "; nothing was copied."));
    EXPECT_TRUE(HasRow(run.html, "Error", fn + "the target names no file (); nothing was copied."));
    // The text after the opening bracket is left unchecked, so this searches the raw log for the
    // beginning of the message instead of matching a whole row.
    EXPECT_NE(run.html.find(fn + "cannot copy " + dir / "Extras/Note.txt" + " to " + docs + "/Note.txt/inside.txt ("),
              std::string::npos);
    EXPECT_TRUE(HasRow(run.html, "Warning",
                       fn + "the name ../../escape.txt is refused; only names inside the game folder are allowed."));
    EXPECT_TRUE(
        HasRow(run.html, "Warning",
               fn + "the name ../save/registry.ini is refused; only names inside the game folder are allowed."));
}

// The documents folder from the XDG user directories, read in this process.
TEST(DocumentsFolder, FromTheUserDirectories) {
    TempDir dir;
    const char* oldHome = std::getenv("HOME");
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // The values are copied because the pointers from getenv may no longer be valid once setenv
    // has changed the variables. Afterwards the old pointers serve just to tell a set variable
    // from an unset one.
    const std::string savedHome = oldHome ? oldHome : "", savedConfig = oldConfig ? oldConfig : "";
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    const std::string home = dir / "home";
    // Lines that cannot be used fall back to Documents in the home folder. $HOMEWORK is one of
    // them: it must not be read as $HOME followed by more text. A trailing slash is dropped, so
    // $HOME/Docs/ gives Docs and $HOME/ gives the home folder itself.
    struct Case {
        const char* file;  // user-dirs.dirs, or null for none
        std::string want;
    } cases[] = {
        {nullptr, home + "/Documents"},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home + "/Dokumente"},
        {"  XDG_DOCUMENTS_DIR=\"$HOME/Docs/\"", home + "/Docs"},  // no final line feed, trailing slash
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home},                 // documents kept in the home folder
        {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", home + "/B"},  // the last one wins
        {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", home + "/Documents"},                   // not a valid form
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK\"\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", home + "/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/unclosed\n", home + "/Documents"},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/commented\"\n", home + "/Documents"},
    };
    // The cases share one process and differ just in the file, so the function must not keep an
    // answer from an earlier call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        ::unlink((dir / "home/.config/user-dirs.dirs").c_str());
        if (c.file) WriteAll(dir / "home/.config/user-dirs.dirs", c.file);
        EXPECT_EQ(GetDocumentsFolder(), c.want);
    }
    // A failed EXPECT does not leave the test, so these lines still run and later tests get their
    // environment back.
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
    // Nothing is needed when it was unset before, since the test itself unset it at the start.
    if (oldConfig) ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

TEST(DesktopShape, FourThreeIsAnExactRatio) {
    // 1024x767 misses the ratio by one line: 1024 * 3 is 3072, but 767 * 4 is 3068. 0x0 would pass
    // a bare cross-multiplication, as both sides are 0, yet it has to count as another shape.
    // 768x1024 shows that the sides may not be swapped.
    const struct {
        int w, h;
        EDesktopShape shape;
    } cases[] = {
        {1024, 768, DESKTOP_4X3_1024},     {800, 600, DESKTOP_4X3_SMALLER},  {640, 480, DESKTOP_4X3_SMALLER},
        {1280, 960, DESKTOP_4X3_LARGER},   {1600, 1200, DESKTOP_4X3_LARGER}, {1280, 1024, DESKTOP_OTHER_SHAPE},
        {1920, 1080, DESKTOP_OTHER_SHAPE}, {1024, 767, DESKTOP_OTHER_SHAPE}, {768, 1024, DESKTOP_OTHER_SHAPE},
        {0, 0, DESKTOP_OTHER_SHAPE},       {1024, 0, DESKTOP_OTHER_SHAPE},
    };
    for (const auto& c : cases) EXPECT_EQ(GetDesktopShape(c.w, c.h), c.shape) << c.w << "x" << c.h;
}

}  // namespace
