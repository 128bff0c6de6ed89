/*
 * Lets scripts set the desktop wallpaper, record a screen saver and copy a game file into the
 * documents folder. Each name from a script first passes CheckName and is then turned into a full
 * path by GamePath. The wallpaper functions pick a file by the desktop's shape and end in
 * ApplyWallpaper, which records the path before it asks the desktop to show it. The copy finds its
 * destination through GetDocumentsFolder, which reads the XDG user directories file. Problems are
 * reported to the HTML log, and no state is kept here between calls.
 */
#include "src/Base/DesktopExtras.h"

#include <cstdlib>
#include <vector>

#include "Tessel/Core/ExternalProgram.h"
#include "Tessel/Core/FileUtils.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Helpers.h"
#include "engine/Core/HtmlLog.h"
#include "hge.h"
#include "qf_files.h"
#include "qf_image.h"
#include "qf_os.h"
#include "qf_text.h"

namespace {

const char kDesktopKey[] = "Control Panel\\Desktop";
const char kWallpaperFn[] = "SetSystemWallpaper";
// The desktop's settings tool answers at once; a hung one must not hang the game.
const double kSetterTimeout = 10.0;

// Relative to the game folder and staying inside it: no root, no drive letter, no ".."
// part, and no zero byte that would cut the name short.
bool IsGameRelativeName(const std::string& name) {
    if (name.find('\0') != std::string::npos) return false;
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return false;
    // Any colon in second place is refused, whatever stands before it.
    if (name.size() >= 2 && name[1] == ':') return false;
    size_t start = 0;
    // The test is <= so that an empty last part, as in "a/", is still a valid position for
    // compare. Whole parts are compared: "a/../b" is refused, "a..b" passes.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Callers must return when this is false; the Warning row has been written by then, with the
// script function's name in front.
bool CheckName(const char* function, const std::string& name) {
    if (IsGameRelativeName(name)) return true;
    CHtmlLog::Instance().Warning(std::string(function) + ": the name " + name +
                                 " is refused; only names inside the game folder are allowed.");
    return false;
}

std::string GamePath(const std::string& name) {
    // The join refuses nothing by itself, so the name must have passed CheckName before.
    return qf::ResolvePath(qf::GameFolder() + qf::NormalizeSeparators(name));
}

// file:// and the path with everything but unreserved characters and '/' escaped, so
// it has no quote or backslash either.
std::string FileUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // The byte has to be unsigned: 0xC3 gives the digits 12 and 3, so "%C3", while a negative char
    // would index outside kHex.
    for (unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Records the wallpaper and hands it to the desktop's setter when there is one. False
// when the choice could not be recorded (nothing is changed then).
bool ApplyWallpaper(const std::string& path) {
    CRegistryKey key(kDesktopKey);
    // Recording comes first, so a failure here returns before the desktop has been touched.
    if (!key.SetString(path, "Wallpaper")) {
        CHtmlLog::Instance().Error(std::string(kWallpaperFn) + ": the wallpaper choice could not be recorded in " +
                                   (key.GetFile().empty() ? std::string("the save folder") : key.GetFile()) +
                                   "; the wallpaper is unchanged.");
        return false;
    }
    const std::string gsettings = Tessel::FindProgramOnPath("gsettings");
    if (gsettings.empty()) return true;  // no setter on this desktop: the record is all there is
    // A quoted GVariant string, so the tool never guesses at the value's type.
    const std::string value = "'" + FileUri(path) + "'";
    if (!Tessel::RunProgramAndWait({gsettings, "set", "org.gnome.desktop.background", "picture-uri", value},
                                   kSetterTimeout)) {
        CHtmlLog::Instance().Warning(std::string(kWallpaperFn) + ": gsettings could not show " + path +
                                     " on the desktop; the choice is recorded.");
        // Still true, because the recorded choice is what counts as success.
        return true;
    }
    // The dark style shows a picture of its own; older desktops lack the key.
    Tessel::RunProgramAndWait({gsettings, "set", "org.gnome.desktop.background", "picture-uri-dark", value},
                              kSetterTimeout);
    // The outcome for the dark key is not looked at, since a desktop without it has already taken
    // the main picture.
    return true;
}

// A game file used as it is.
void SetWallpaperFile(const std::string& name) {
    if (!CheckName(kWallpaperFn, name)) return;
    const std::string path = GamePath(name);
    if (!qf::FileExists(path)) {
        CHtmlLog::Instance().Warning(std::string(kWallpaperFn) + ": the picture " + path +
                                     " does not exist; the wallpaper is unchanged.");
        return;
    }
    // The result can be dropped: a failure has already been logged inside.
    ApplyWallpaper(path);
}

std::string TrimmedTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // The root "/" keeps its only slash, while "/data//" becomes "/data".
    return path;
}

// The value of an XDG_DOCUMENTS_DIR line: "$HOME/..." or an absolute path, in double
// quotes with shell escapes. "" for anything else.
std::string DocumentsFromUserDirs(const std::string& text, const std::string& home) {
    std::string found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Moved on before any of the checks below, so each continue goes to the next line instead
        // of reading this one again.
        start = end + 1;
        size_t p = line.find_first_not_of(" \t");
        static const std::string kKey = "XDG_DOCUMENTS_DIR=";
        // Leading blanks are allowed, but the key must come right after them and its "=" must
        // follow without a space. A line that starts with "#" therefore never matches.
        if (p == std::string::npos || line.compare(p, kKey.size(), kKey) != 0) continue;
        p += kKey.size();
        if (p >= line.size() || line[p] != '"') continue;
        std::string value;
        bool closed = false;
        for (++p; p < line.size(); ++p) {
            if (line[p] == '"') {
                closed = true;
                break;
            }
            // The backslash is dropped and the character after it is taken as it is, so an escaped
            // quote becomes part of the value and does not end it.
            if (line[p] == '\\' && p + 1 < line.size()) ++p;
            value += line[p];
        }
        // A value without its closing quote is ignored, and an earlier good line stays in force.
        if (!closed) continue;
        // Only a whole "$HOME" is replaced: with the home folder "/home/u", "$HOME/Docs" gives
        // "/home/u/Docs". "$HOMES/Docs" goes to the other branch and is skipped, as it does not
        // start with a slash.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
            if (home.empty()) continue;
            value = home + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            continue;  // not a form the file may hold
        }
        found = TrimmedTrailingSlashes(value);  // the last line wins, as in the shell
    }
    return found;
}

}  // namespace

EDesktopShape GetDesktopShape(int width, int height) {
    if (width <= 0 || height <= 0) return DESKTOP_OTHER_SHAPE;
    // The exact comparison works because both divisions round the same true quotient: 1024/768,
    // 800/600 and 1280/960 all give the double of 4/3. 1280/1024 is 1.25 and counts as another
    // shape.
    if (double(width) / double(height) != 4.0 / 3.0) return DESKTOP_OTHER_SHAPE;
    if (width == 1024) return DESKTOP_4X3_1024;
    return width < 1024 ? DESKTOP_4X3_SMALLER : DESKTOP_4X3_LARGER;
}

EDesktopShape GetDesktopShape() {
    qf::DisplayMode mode;
    if (!qf::GetDesktopMode(mode)) {
        CHtmlLog::Instance().Warning(std::string(kWallpaperFn) +
                                     ": the desktop size is unknown; the picture for other shapes is taken.");
        return DESKTOP_OTHER_SHAPE;
    }
    return GetDesktopShape(mode.width, mode.height);
}

void SetSystemWallpaper(const std::string& name) {
    if (!CheckName(kWallpaperFn, name)) return;
    // In the order of the EDesktopShape values, which are used as the index. A new shape needs an
    // entry here and in the four-name overload.
    static const char* const kSuffixes[] = {"-1024x768.bmp", "-800x600.bmp", "-1280x960.bmp", "-1280x800.bmp"};
    SetWallpaperFile(name + kSuffixes[GetDesktopShape()]);
}

void SetSystemWallpaper(const std::string& for1024, const std::string& forSmaller, const std::string& forLarger,
                        const std::string& forOtherShape) {
    // Same order as EDesktopShape. Only the chosen name is checked, inside SetWallpaperFile.
    const std::string* const names[] = {&for1024, &forSmaller, &forLarger, &forOtherShape};
    SetWallpaperFile(*names[GetDesktopShape()]);
}

bool SetSystemWallpaper(const std::string& pictureFor4x3, const std::string& pictureForOtherShapes) {
    // Both names must pass, although only one of them will be used.
    if (!CheckName(kWallpaperFn, pictureFor4x3) || !CheckName(kWallpaperFn, pictureForOtherShapes)) return false;
    const std::string path4x3 = GamePath(pictureFor4x3);
    const std::string pathOther = GamePath(pictureForOtherShapes);
    // With neither file there the function gives up without a log row. One existing file is enough
    // to go on, but the shape alone decides which is loaded; the other is no fallback.
    if (!IsFileExists(path4x3) && !IsFileExists(pathOther)) return false;

    const bool is4x3 = GetDesktopShape() != DESKTOP_OTHER_SHAPE;
    const std::string& name = is4x3 ? pictureFor4x3 : pictureForOtherShapes;
    const std::string& path = is4x3 ? path4x3 : pathOther;

    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    HGE* hge = engine ? engine->GetHGE() : nullptr;
    const std::string folder = engine ? engine->GetSaveFolder() : std::string();
    if (!hge || folder.empty()) {
        CHtmlLog::Instance().Error(std::string(kWallpaperFn) +
                                   ": there is no running platform or save folder; the wallpaper is unchanged.");
        return false;
    }
    // Each step yields 0 or null when the one before it failed, so the single test of pixels below
    // covers a missing file, a failed load, an empty size and a failed lock.
    HTEXTURE tex = qf::FileExists(path) ? hge->Texture_Load(path.c_str()) : 0;
    const int width = tex ? hge->Texture_GetWidth(tex) : 0;
    const int height = tex ? hge->Texture_GetHeight(tex) : 0;
    const DWORD* pixels = width > 0 && height > 0 ? hge->Texture_Lock(tex, true) : nullptr;
    if (!pixels) {
        // The texture may have loaded even though its pixels could not be had, so it is freed
        // here.
        if (tex) hge->Texture_Free(tex);
        CHtmlLog::Instance().Warning(std::string(kWallpaperFn) + ": the picture " + path +
                                     " could not be loaded; the wallpaper is unchanged.");
        return false;
    }
    std::string bmp;
    const bool encoded = qf::EncodeBmp(pixels, width, height, bmp);
    // The pixels are needed only for the encoding. Unlocking and freeing before the result is
    // tested keeps the failure path from leaking the texture.
    hge->Texture_Unlock(tex);
    hge->Texture_Free(tex);
    if (!encoded) {
        CHtmlLog::Instance().Warning(std::string(kWallpaperFn) + ": the picture " + path +
                                     " is too large for a wallpaper; the wallpaper is unchanged.");
        return false;
    }

    // The folder is joined without a separator and so must end in one. "pics/wall.jpg" becomes
    // "wall.bmp" in it, so two pictures with the same bare name overwrite each other.
    const std::string target = qf::ResolvePath(folder + ExtractFileName(name) + ".bmp");
    std::string error;
    const bool written = qf::WriteFileAtomic(target, bmp, &error);
    // Done after a failed write as well, before the result is tested.
    qf::InvalidateDirectoryCache();
    if (!written) {
        CHtmlLog::Instance().Error(std::string(kWallpaperFn) + ": cannot write " + target + " (" + error +
                                   "); the wallpaper is unchanged.");
        return false;
    }
    // Reached only once the BMP is written, so the recorded path names a finished file.
    return ApplyWallpaper(target);
}

void SetSystemScreenSaver(const std::string& name) {
    static const char kFn[] = "SetSystemScreenSaver";
    if (!CheckName(kFn, name)) return;
    const std::string path = GamePath(name);
    // Tested before the file is looked for, so an installer gets its Warning row even when it is
    // missing.
    if (qf::EqualsCaseBlind(ExtractFileExtention(name), "exe")) {
        CHtmlLog::Instance().Warning(std::string(kFn) + ": " + path +
                                     " is a Windows installer; it is not run on this system.");
        return;
    }
    if (!qf::FileExists(path)) return;  // as a path that has no short form: nothing happens
    CRegistryKey key(kDesktopKey);
    // The path is only recorded; nothing is started from here.
    if (!key.SetString(path, "SCRNSAVE.EXE"))
        CHtmlLog::Instance().Error(std::string(kFn) + ": the screen saver choice could not be recorded in " +
                                   (key.GetFile().empty() ? std::string("the save folder") : key.GetFile()) + ".");
}

std::string GetDocumentsFolder() {
    const std::string home = HomeFolder();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and the default below the home
    // folder is used.
    const std::string configFolder = config && config[0] == '/' ? std::string(config) : home + "/.config";
    std::string text;
    // Without an absolute config folder or a home folder the path would be "/.config", so no file
    // is read. With the config folder alone, the file can still give an absolute documents path.
    if ((config && config[0] == '/') || !home.empty()) {
        if (qf::ReadFile(TrimmedTrailingSlashes(configFolder) + "/user-dirs.dirs", text)) {
            const std::string documents = DocumentsFromUserDirs(text, home);
            if (!documents.empty()) return documents;
        }
    }
    return home.empty() ? std::string() : TrimmedTrailingSlashes(home) + "/Documents";
}

void SaveResourceIntoMyDocumetsFolder(const std::string& source, const std::string& target) {
    static const char kFn[] = "SaveResourceIntoMyDocumetsFolder";
    if (!CheckName(kFn, source) || !CheckName(kFn, target)) return;
    // Separators are unified before the test below, so a target ending in a backslash is also
    // recognised as a folder.
    const std::string targetName = qf::NormalizeSeparators(target);
    if (targetName.empty() || targetName.back() == '/') {
        CHtmlLog::Instance().Error(std::string(kFn) + ": the target names no file (" + target +
                                   "); nothing was copied.");
        return;
    }
    const std::string documents = GetDocumentsFolder();
    if (documents.empty()) {
        CHtmlLog::Instance().Error(std::string(kFn) + ": there is no documents folder; nothing was copied.");
        return;
    }
    const std::string from = GamePath(source);
    std::string data;
    // The whole source is in memory before the target is touched, so an unreadable source leaves
    // an existing target as it was.
    if (!qf::FileExists(from) || !qf::ReadFile(from, data)) {
        CHtmlLog::Instance().Error(std::string(kFn) + ": cannot read " + from + "; nothing was copied.");
        return;
    }
    const std::string to = documents + "/" + targetName;
    std::string error;
    // The last argument asks for missing folders to be made, which a target such as
    // "Extras/guide.txt" may need.
    const bool written = qf::WriteFileAtomic(to, data, &error, true);
    qf::InvalidateDirectoryCache();
    if (!written)
        CHtmlLog::Instance().Error(std::string(kFn) + ": cannot copy " + from + " to " + to + " (" + error + ").");
}
