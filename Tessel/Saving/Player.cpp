/*
 * Copies four preferences between a player record and an XML tree, matching elements by name.
 * Saving edits a tree the caller supplies and leaves writing it out to the caller, while loading
 * opens a file of its own. Both walk the root's Data children and handle each one that holds a
 * Preferences element, so with several of them a save updates them all and a load lets the last
 * readable value win.
 */
#include "Tessel/Saving/Player.h"

#include "xml/SavingText.h"

namespace Tessel {

// A namespace-scope const is private to its file by default; the extern declarations in the header
// included above are what let other files link to these names.
const std::string PREFERENCES_ELEMENT = "Preferences";
const std::string MUSIC_VOLUME_ELEMENT = "MusicVolume";
const std::string SOUND_VOLUME_ELEMENT = "SoundVolume";
const std::string FULLSCREEN_ELEMENT = "Fullscreen";
const std::string CUSTOM_CURSOR_ELEMENT = "CustomCursor";
const std::string DATA_ELEMENT = "Data";

namespace {

typedef XMLDocument::ElementPtr ElementPtr;

// Gives the first match in document order, or an empty pointer when there is none, which callers
// test before use.
ElementPtr FirstChildNamed(const XMLDocument::XMLElement& parent, const std::string& name) {
    for (const ElementPtr& c : parent.GetChildren())
        if (c && c->GetName() == name) return c;
    return ElementPtr();
}

// Sets the element's text from the preference of its name; false for other names.
bool WritePreference(XMLDocument::XMLElement& e, const SPlayer::SPreferences& p) {
    const std::string& n = e.GetName();
    if (n == MUSIC_VOLUME_ELEMENT) e.SetValue(p.MusicVolume);
    else if (n == SOUND_VOLUME_ELEMENT) e.SetValue(p.SoundVolume);
    else if (n == FULLSCREEN_ELEMENT) e.SetValue(p.Fullscreen);
    else if (n == CUSTOM_CURSOR_ELEMENT) e.SetValue(p.CustomCursor);
    else return false;
    return true;
}

}  // namespace

// The parser's own result is dropped: v starts false, so text that can't be read comes out as
// false.
bool ParseBool(const std::string& text) {
    bool v = false;
    SavingText::ParseBool(text, v);
    return v;
}

SPlayer::SPlayer(const std::string& playerName, const std::string& statePath)
    : name(playerName), gameState(statePath) {}

void SPlayer::SavePreferences(const XMLDocument::ElementPtr& root) const {
    if (!root) return;
    bool found = false;
    for (const ElementPtr& data : root->GetChildren()) {
        if (!data || data->GetName() != DATA_ELEMENT) continue;
        ElementPtr prefs = FirstChildNamed(*data, PREFERENCES_ELEMENT);
        if (!prefs) continue;
        // One Preferences element anywhere is enough to skip the creation below, even if other
        // Data children have none.
        found = true;
        // Elements with other names are left as they are.
        for (const ElementPtr& e : prefs->GetChildren())
            if (e) WritePreference(*e, preferences);
    }
    if (found) return;

    // Built once with all four values, then shared by pointer with each Data child. A root without
    // Data children gets nothing.
    ElementPtr prefs = std::make_shared<XMLDocument::XMLElement>(PREFERENCES_ELEMENT);
    for (const std::string* n :
         {&MUSIC_VOLUME_ELEMENT, &SOUND_VOLUME_ELEMENT, &FULLSCREEN_ELEMENT, &CUSTOM_CURSOR_ELEMENT}) {
        ElementPtr e = std::make_shared<XMLDocument::XMLElement>(*n);
        WritePreference(*e, preferences);
        prefs->AddElement(e);
    }
    for (const ElementPtr& data : root->GetChildren())
        if (data && data->GetName() == DATA_ELEMENT) data->AddElement(prefs);
}

void SPlayer::LoadPreferences(const std::string& path) {
    XMLDocument doc("");
    // A failed load returns before anything is touched, so a fresh record keeps its defaults.
    if (!doc.Load(path)) return;
    for (const ElementPtr& data : doc.GetRoot()->GetChildren()) {
        if (!data || data->GetName() != DATA_ELEMENT) continue;
        ElementPtr prefs = FirstChildNamed(*data, PREFERENCES_ELEMENT);
        if (!prefs) continue;
        for (const ElementPtr& e : prefs->GetChildren()) {
            const std::string& n = e->GetName();
            if (n == MUSIC_VOLUME_ELEMENT) SavingText::ParseFloat(e->GetValue(), preferences.MusicVolume);
            else if (n == SOUND_VOLUME_ELEMENT) SavingText::ParseFloat(e->GetValue(), preferences.SoundVolume);
            else if (n == FULLSCREEN_ELEMENT) SavingText::ParseBool(e->GetValue(), preferences.Fullscreen);
            else if (n == CUSTOM_CURSOR_ELEMENT) SavingText::ParseBool(e->GetValue(), preferences.CustomCursor);
        }
    }
}

}  // namespace Tessel
