// Script functions that reach outside the game, for an extras menu: the desktop
// wallpaper and the screen saver from files shipped with the game, and a copy of a game
// file into the user's documents folder. The choices are kept in the registry stand-in
// under "Control Panel\Desktop" ("Wallpaper", "SCRNSAVE.EXE") and the wallpaper is
// also handed to the desktop's own setter where there is one (GNOME's gsettings).
//
// Names are relative to the game folder (either separator, any letter case). Names that
// are absolute or hold a ".." part are refused with a Warning row: a script must not
// reach files outside the game, nor write outside the documents folder.
#pragma once

#include <string>

// The desktop's shape as the wallpaper choice sees it: 4:3 at 1024 wide, 4:3 smaller or
// larger, or any other shape.
enum EDesktopShape {
    DESKTOP_4X3_1024 = 0,
    DESKTOP_4X3_SMALLER = 1,
    DESKTOP_4X3_LARGER = 2,
    DESKTOP_OTHER_SHAPE = 3,
};

EDesktopShape GetDesktopShape(int width, int height);
// The shape of the desktop the platform reports.
EDesktopShape GetDesktopShape();

// The game file name + "-1024x768.bmp", "-800x600.bmp", "-1280x960.bmp" or
// "-1280x800.bmp" by the desktop's shape. A file that does not exist leaves the
// wallpaper as it is (a Warning row).
void SetSystemWallpaper(const std::string& name);
// One of four game files by the desktop's shape, used as it is.
void SetSystemWallpaper(const std::string& for1024, const std::string& forSmaller, const std::string& forLarger,
                        const std::string& forOtherShape);
// The picture for 4:3 desktops or the one for other shapes, in any format the platform
// loads, written as a BMP into the save folder (its name without folder and extension +
// ".bmp"), which becomes the wallpaper. False, with the wallpaper unchanged, when
// neither file exists, the chosen one cannot be loaded or the BMP cannot be written.
bool SetSystemWallpaper(const std::string& pictureFor4x3, const std::string& pictureForOtherShapes);

// Records the game file as the screen saver. A Windows installer (extension "exe" in
// any letter case) is not run on this system (a Warning row); a missing file changes
// nothing.
void SetSystemScreenSaver(const std::string& name);

// Copies the game file to the documents folder + "/" + target, replacing what is there
// and making missing folders. Failures are Error rows.
void SaveResourceIntoMyDocumetsFolder(const std::string& source, const std::string& target);

// The user's documents folder: XDG_DOCUMENTS_DIR of the XDG user directories
// ($XDG_CONFIG_HOME/user-dirs.dirs, default ~/.config), else ~/Documents. No trailing
// separator; "" when there is no home folder.
std::string GetDocumentsFolder();

// The three script functions.
bool RegisterDesktopExtrasLua();
