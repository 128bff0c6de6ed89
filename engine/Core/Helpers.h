// Small helpers shared by start-up and many subsystems: the display check, the save
// folder, a key-value store standing in for the registry, text and number conversions,
// absolute paths and a translucent filled rectangle.
#pragma once

#include <cstdint>
#include <locale>
#include <map>
#include <sstream>
#include <string>

// True when the game can run on this display: a desktop that is not taller than wide and
// a mode of exactly width x height at 32 bits (4 bytes) per pixel. Otherwise shows the
// portrait or the resolution message box and gives false.
bool CheckDisplay(int width, int height);

// The first writable per-user folder for the game's files: $XDG_DATA_HOME (when set and
// absolute), then ~/.local/share, each followed by subPath (either separator). The
// folders are made as needed; the result is absolute and ends in '/'. When none can be
// written: a warning row in the HTML log and the fallback, unchanged.
std::string FindSaveFolder(const std::string& subPath, const std::string& fallback);

// The user's home folder: $HOME when it is absolute, else the password database's entry;
// "" when neither gives one.
std::string HomeFolder();

// A named group of string values, kept in "registry.ini" in the save folder (the
// engine's, unless a folder is given). The file is rewritten whole on every write.
class CRegistryKey {
public:
    explicit CRegistryKey(const std::string& subKey, const std::string& folder = std::string());
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Sets the named value to text. False when the key is not open or the file cannot
    // be written.
    bool SetString(const std::string& text, const std::string& valueName);
    // Reads a value back; false when it is not there.
    bool GetString(const std::string& valueName, std::string& text) const;

    bool IsOpen() const { return m_open; }
    bool IsCreated() const { return m_created; }
    const std::string& GetPath() const { return m_path; }
    const std::string& GetFile() const { return m_file; }

private:
    std::string m_file;  // the store's file
    std::string m_path;  // the key's path as given
    bool m_open = false;
    bool m_created = false;
};

// Text of a value through a stream with default formatting, in the C locale: ints in
// decimal, texts unchanged, floats in the general form with six significant digits.
template <class T>
std::string ToString(const T& value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

template <>
inline std::string ToString<const char*>(const char* const& value) {
    return value ? std::string(value) : std::string();
}

// A value read from text by a stream in the C locale (leading blanks skipped, reading
// stops at the first character that does not fit). A text that is no number gives 0.
template <class T>
T FromString(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value{};
    in >> value;
    return in.fail() ? T{} : value;
}
// A text ending in "d" is in degrees and comes back in radians ("90d" -> pi/2).
template <>
float FromString<float>(const std::string& text);

// Truncation toward zero; a value outside the int range (or NaN) throws
// boost::numeric::bad_numeric_cast.
int FloatToInt(float value);

// Hexadecimal digits (either case, no prefix) to a number; later digits push earlier
// ones out of the 32 bits.
int HexToInt(const char* text);

// "0x" and exactly eight upper-case hexadecimal digits.
std::string UIntToHexString(uint32_t value);

// A relative path gets the game folder in front; a path that starts with a separator
// stays rooted. Separators become '/'.
void MakeAbsolutePath(std::string& path);

// One translucent dark quad over the rectangle, through the engine's platform object.
void DrawFilledRect(float x, float y, float width, float height);
