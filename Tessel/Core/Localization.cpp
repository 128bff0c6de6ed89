/*
 * Answers text lookups by key from one of two stores: the string table while one is set, otherwise
 * the map. Load empties both, lets the file's extension choose the store, then fills in the
 * built-in texts that are still missing. Reading, testing and writing all make the same choice of
 * store, so a text set later lands where lookups will search for it.
 */
#include "Tessel/Core/Localization.h"

#include "Tessel/Core/CSVData.h"
#include "Tessel/Core/FileUtils.h"
#include "hgestrings.h"
#include "qf_text.h"

const std::string kLocNoSoundCardKey = "NO_SOUND_CARD";
const std::string kLocNoSoundCardText = "Sound card not detected. The game will continue without audio.";
const std::string kLocWarningKey = "WARNING";
const std::string kLocWarningText = "Warning!";
const std::string kLocForcingFullscreenKey = "FORCING_FULLSCREEN";
const std::string kLocForcingFullscreenText =
    "Your screen resolution is not supported for windowed game mode.\nGame will be automatically switched to full "
    "screen.";
const std::string kLocCannotSwitchWindowedKey = "CANNOT_SWITCH_WINDOWED";
const std::string kLocCannotSwitchWindowedText =
    "The game cannot be switched to windowed mode\nbecause your screen resolution is not supported.";
const std::string kLocNoStringPrefix = "$ NO STRING $";

CLocalization& CLocalization::Instance() {
    static CLocalization instance;
    return instance;
}

// The kit's own texts are there from the start: a message box shown before any table
// is loaded (a window check at start-up) reads them, not placeholders.
CLocalization::CLocalization() { AddDefaults(); }
CLocalization::~CLocalization() = default;

void CLocalization::Load(const std::string& path) {
    texts_.clear();
    // The old table has to go before the CSV branch runs: while it is set, SetString would send
    // the new rows into it instead of the map.
    table_.reset();
    const std::string ext = qf::LowerAscii(ExtractFileExtention(path));
    if (ext == "csv") {
        LoadCSV(path);
    } else {
        // A missing or malformed file gives an empty table; the defaults still go in.
        table_ = std::make_shared<hgeStringTable>(path.c_str());
    }
    // Comes last because AddDefaults skips keys that already have a text: a CSV row
    // WARNING;Achtung! keeps its own wording.
    AddDefaults();
}

bool CLocalization::LoadCSV(const std::string& path) {
    CCSVData data(';', '"');
    bool ok = data.Load(path);
    // Rows are taken over even when the load reports failure; only the return value tells. Nothing
    // is cleared here, so a direct call adds to the current content.
    for (size_t row = 0; row < data.GetRowCount(); ++row) {
        const std::string& key = data.GetCell(row, 0);
        if (key.empty() || key[0] == '#') continue;
        SetString(key, data.GetCell(row, 1));
    }
    return ok;
}

std::string CLocalization::GetString(const std::string& key) const {
    // The map is not consulted while a table is set. In either store a missing key FOO comes back
    // as "$ NO STRING $FOO".
    if (table_) {
        const char* text = table_->GetString(key.c_str());
        return text ? std::string(text) : kLocNoStringPrefix + key;
    }
    auto it = texts_.find(key);
    if (it != texts_.end()) return it->second;
    return kLocNoStringPrefix + key;
}

bool CLocalization::HasString(const std::string& key) const {
    if (table_) return table_->GetString(key.c_str()) != nullptr;
    return texts_.count(key) != 0;
}

void CLocalization::SetString(const std::string& key, const std::string& text) {
    if (table_) table_->AddString(key.c_str(), text.c_str());
    else texts_[key] = text;
}

void CLocalization::AddDefaults() {
    const std::pair<const std::string*, const std::string*> defaults[] = {
        {&kLocNoSoundCardKey, &kLocNoSoundCardText},
        {&kLocWarningKey, &kLocWarningText},
        {&kLocForcingFullscreenKey, &kLocForcingFullscreenText},
        {&kLocCannotSwitchWindowedKey, &kLocCannotSwitchWindowedText},
    };
    for (const auto& d : defaults)
        if (!HasString(*d.first)) SetString(*d.first, *d.second);
}
