// A player profile: the name, the game state and four preferences. The preferences
// travel in the player's state file as a "Preferences" element inside "Data".
#pragma once

#include <string>

#include "Tessel/Saving/GameState.h"
#include "xml/XMLDocument.h"

namespace Tessel {

// Element names of the preferences.
extern const std::string PREFERENCES_ELEMENT;    // "Preferences"
extern const std::string MUSIC_VOLUME_ELEMENT;   // "MusicVolume"
extern const std::string SOUND_VOLUME_ELEMENT;   // "SoundVolume"
extern const std::string FULLSCREEN_ELEMENT;     // "Fullscreen"
extern const std::string CUSTOM_CURSOR_ELEMENT;  // "CustomCursor"
extern const std::string DATA_ELEMENT;           // "Data"

// "true" and "false" exactly; any other text as a stream reads a bool ("1" true,
// "0" false); false when it is neither.
bool ParseBool(const std::string& text);

struct SPlayer {
    struct SPreferences {
        float MusicVolume = 0.5f;
        float SoundVolume = 0.5f;
        bool Fullscreen = true;
        bool CustomCursor = true;
    };

    // The game state loads the state file at once.
    SPlayer(const std::string& name, const std::string& statePath);

    // Writes the preferences into the "Data" children of a state document's root:
    // into their existing "Preferences" element, else as a new one.
    void SavePreferences(const XMLDocument::ElementPtr& root) const;
    // Reads them from a state file; what is missing or unreadable keeps its value.
    void LoadPreferences(const std::string& path);

    static bool RegisterLuaClass();

    std::string name;
    CGameState gameState;
    SPreferences preferences;
};

}  // namespace Tessel
