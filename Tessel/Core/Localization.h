// The localised texts of the program and the scripts, by key. Filled from one file: a
// ';'-separated table when its extension is "csv", otherwise the platform's string
// table. The four keys the kit itself shows always have a text; a key without one gives
// "$ NO STRING $" followed by the key, so it shows on screen.
#pragma once

#include <map>
#include <memory>
#include <string>

class hgeStringTable;

// The built-in keys and their texts, and the missing-key prefix.
extern const std::string kLocNoSoundCardKey, kLocNoSoundCardText;
extern const std::string kLocWarningKey, kLocWarningText;
extern const std::string kLocForcingFullscreenKey, kLocForcingFullscreenText;
extern const std::string kLocCannotSwitchWindowedKey, kLocCannotSwitchWindowedText;
extern const std::string kLocNoStringPrefix;

class CLocalization {
public:
    // Made on first use, destroyed at exit.
    static CLocalization& Instance();

    CLocalization();
    ~CLocalization();
    CLocalization(const CLocalization&) = delete;
    CLocalization& operator=(const CLocalization&) = delete;

    // Replaces the whole content with the file's texts, then adds the built-in texts
    // the file lacks.
    void Load(const std::string& path);
    bool LoadCSV(const std::string& path);

    std::string GetString(const std::string& key) const;
    bool HasString(const std::string& key) const;
    // A new text for the key; it wins over any earlier one.
    void SetString(const std::string& key, const std::string& text);

private:
    void AddDefaults();

    std::map<std::string, std::string> texts_;
    std::shared_ptr<hgeStringTable> table_;  // set while a platform table is loaded
};
