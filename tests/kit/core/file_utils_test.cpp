/*
 * Checks the string, path and folder helpers. The first three tests are tables of plain text and
 * touch no files; the others build real files in a temporary folder. Paths go in with either
 * separator and come out with backslashes, so the folder tests convert their root before
 * comparing. In the tools test the order of steps matters, because later calls depend on what
 * earlier ones left in the cache.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Tessel/Core/FileUtils.h"
#include "temp_dir.h"

using Strings = std::vector<std::string>;

// Each character of delims separates on its own. An empty piece is kept between two delimiters but
// not before a leading or after a trailing one: "a,," gives "a" and the empty piece between the
// commas. Empty text still gives one empty piece, and without delimiters the text stays whole.
TEST(ExplodeString, Cases) {
    struct Case {
        std::string text, delims;
        Strings out;
    } cases[] = {
        {"a;;b;", ";", {"a", "b", ""}},   {"", ";", {""}},         {"abc", ";", {"abc"}}, {";a", ";", {"a"}},
        {"a b,c", " ,", {"a", "b", "c"}}, {"a,,", ",", {"a", ""}}, {"a;b", "", {"a;b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ExplodeString(c.text, c.delims), c.out) << "text '" << c.text << "'";
}

// A separator stays at the end of its piece, and blanks after it open the next one: "Hello.
// World..." gives "Hello." and " World...". Text after the last separator becomes a final piece.
// Text of blanks alone gives an empty list, unlike ExplodeString with empty text.
TEST(SplitStringByDelimiters, Cases) {
    struct Case {
        std::string text;
        Strings seps, out;
    } cases[] = {
        // At one position the longer separator wins; outer blanks are trimmed first.
        {"Hello. World...  ", {".", "..."}, {"Hello.", " World..."}},
        {"Hello. World...", {"...", "."}, {"Hello.", " World..."}},
        {"  one! two? three", {"!", "?"}, {"one!", " two?", " three"}},
        {"no separators", {"."}, {"no separators"}},
        {"   ", {"."}, {}},
        {"a.b", {"", "."}, {"a.", "b"}},  // an empty separator is ignored
        // Equal length at one position: the one listed first.
        {"x?!y", {"?!", "?!"}, {"x?!", "y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitStringByDelimiters(c.text, c.seps), c.out) << "text '" << c.text << "'";
}

// The extension starts after the last dot of the file name; dots in folder names do not count, as
// "dir.d/readme" shows. The folder loses its trailing separators, so "a//b.c" gives "a", but the
// root keeps its single one. The name ".." is left whole, with no extension.
TEST(PathParts, Cases) {
    struct Case {
        std::string path, ext, name, folder;
    } cases[] = {
        {"data/Tex/Back.alpha.jpg", "jpg", "Back.alpha", "data\\Tex"},
        {"data\\Tex\\Back.alpha.jpg", "jpg", "Back.alpha", "data\\Tex"},
        {"data\\Tex/Mixed.png", "png", "Mixed", "data\\Tex"},
        {"English.csv", "csv", "English", ""},
        {"archive.tar.gz", "gz", "archive.tar", ""},
        {"readme", "", "readme", ""},
        {"dir.d/readme", "", "readme", "dir.d"},
        {"/abs/file.txt", "txt", "file", "\\abs"},
        {"/file.txt", "txt", "file", "\\"},
        {"folder/", "", "", "folder"},
        {"a//b.c", "c", "b", "a"},
        {"", "", "", ""},
        {"x/..", "", "..", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileExtention(c.path), c.ext) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
    }
}

// Letter case is ignored even where the file system itself minds it. Folders count as existing,
// with or without a trailing separator, and an empty path does not exist.
TEST(IsFileExists, FilesFoldersBothSeparatorsAndCase) {
    qfsupport::TempDir tmp;
    tmp.Write("Data/Sub/Pic.PNG", "x");
    const std::string& root = tmp.folder();
    struct Case {
        std::string path;
        bool exists;
    } cases[] = {
        {root + "/Data/Sub/Pic.PNG", true}, {root + "\\Data\\Sub\\Pic.PNG", true},
        {root + "/data/sub/pic.png", true}, {root + "/Data/Sub", true},
        {root + "\\DATA\\sub\\", true},     {root + "/Data/Sub/Other.png", false},
        {root + "/Nowhere/Pic.PNG", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsFileExists(c.path), c.exists) << c.path;
}

TEST(ParseDirectory, FilesOnlySortedCaseBlindInNativeForm) {
    qfsupport::TempDir tmp;
    tmp.Write("pics/b.png", "");
    tmp.Write("pics/A.png", "");
    tmp.Write("pics/c.txt", "");
    // Neither this folder nor the picture inside it may appear in the list: subfolders are not
    // listed and not entered.
    tmp.MakeFolder("pics/Zsub");
    tmp.Write("pics/Zsub/inner.png", "");
    std::string nativeRoot = tmp.folder();
    for (char& c : nativeRoot)
        if (c == '/') c = '\\';

    EXPECT_EQ(ParseDirectory(tmp / "pics"),
              (Strings{nativeRoot + "\\pics\\A.png", nativeRoot + "\\pics\\b.png", nativeRoot + "\\pics\\c.txt"}));
    // The folder text is kept as given (letter case, trailing separator), in native form.
    EXPECT_EQ(ParseDirectory(tmp.folder() + "\\PICS\\").front(), nativeRoot + "\\PICS\\A.png");
    // A missing folder gives an empty list here, while ParseToolsDirectory throws.
    EXPECT_TRUE(ParseDirectory(tmp / "missing").empty());
}

// Each subfolder is one tool, named by its folder up to the dot, so "Key.v1" becomes "Key".
// Pictures are matched by the start of their names, ignoring case. The inventory and window
// pictures are required; the empty one may be missing and then leaves an empty path.
TEST(ParseToolsDirectory, FindsToolsCachesAndThrowsOnMissingFolder) {
    qfsupport::TempDir tmp;
    tmp.Write("tools/Key.v1/invicon_key.png", "");
    tmp.Write("tools/Key.v1/WNDICON_key.png", "");
    tmp.Write("tools/Key.v1/EmptyIcon.png", "");
    tmp.Write("tools/Axe/InvIcon_axe.png", "");
    tmp.Write("tools/Axe/WndIcon_a.png", "");
    tmp.Write("tools/Axe/WndIcon_b.png", "");   // a later match replaces an earlier one
    tmp.Write("tools/Broken/InvIcon.png", "");  // no window picture: left out
    tmp.Write("tools/loose.png", "");           // not a folder
    std::string n = tmp.folder();
    for (char& c : n)
        if (c == '/') c = '\\';

    const std::string folder = tmp / "tools";
    // The list belongs to the cache. The pointer is kept to show below that a repeated call
    // returns the same list.
    const std::vector<Tessel::SToolInfo>* tools = ParseToolsDirectory(folder);
    ASSERT_EQ(tools->size(), 2u);
    EXPECT_EQ((*tools)[0].toolName, "Axe");
    EXPECT_EQ((*tools)[0].toolInvPath, n + "\\tools\\Axe\\InvIcon_axe.png");
    EXPECT_EQ((*tools)[0].toolWindowPath, n + "\\tools\\Axe\\WndIcon_b.png");
    EXPECT_EQ((*tools)[0].toolEmptyPath, "");
    EXPECT_EQ((*tools)[1].toolName, "Key");
    EXPECT_EQ((*tools)[1].toolInvPath, n + "\\tools\\Key.v1\\invicon_key.png");
    EXPECT_EQ((*tools)[1].toolWindowPath, n + "\\tools\\Key.v1\\WNDICON_key.png");
    EXPECT_EQ((*tools)[1].toolEmptyPath, n + "\\tools\\Key.v1\\EmptyIcon.png");
    EXPECT_EQ((*tools)[1].reserved, "");

    // Same folder text: the cached list, even though the folder changed.
    tmp.Write("tools/Saw/InvIconSaw.png", "");
    tmp.Write("tools/Saw/WndIconSaw.png", "");
    // The new prefixes have no effect, since the folder text alone finds the entry. A fresh read
    // with "x" and "y" would match none of these pictures.
    EXPECT_EQ(ParseToolsDirectory(folder, "x", "y"), tools);
    // The list already handed out did not grow when Saw was added.
    EXPECT_EQ(tools->size(), 2u);
    // Another text for it is a new entry with its own prefixes.
    EXPECT_EQ(ParseToolsDirectory(folder + "/", "Wnd", "Inv")->size(), 3u);

    EXPECT_THROW(ParseToolsDirectory(tmp / "absent"), std::runtime_error);
    // Nothing was cached for the failed call: once the folder exists it is read.
    tmp.Write("absent/T/InvIcon.png", "");
    tmp.Write("absent/T/WndIcon.png", "");
    EXPECT_EQ(ParseToolsDirectory(tmp / "absent")->size(), 1u);
}
