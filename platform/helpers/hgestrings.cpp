/*
 * Holds name and text pairs, filled from a game file or a memory block, and looks texts up by
 * name. entries_ owns the strings while index_ points into it, so both have to be cleared
 * together.
 */
#include "hgestrings.h"

#include <vector>

#include "helpers/game_file.h"
#include "helpers/string_table_parser.h"

hgeStringTable::hgeStringTable() : hge_(hgeCreate(HGE_VERSION)) {}

// An unreadable file leaves the table empty and logs a warning.
hgeStringTable::hgeStringTable(const char* filename) : hgeStringTable() {
    std::string data;
    if (!filename || !qfres::ReadGameFile(filename, data)) {
        hge_->System_Log("-WARNING: String table %s can't be read.", filename ? filename : "(none)");
        return;
    }
    LoadFromMemory(data.data(), data.size(), filename);
}

hgeStringTable::~hgeStringTable() {
    if (hge_) hge_->Release();
}

// Old entries go before parsing starts, so a failed load leaves an empty table, and pointers from
// GetString end with any load.
bool hgeStringTable::LoadFromMemory(const char* data, size_t size, const char* name) {
    entries_.clear();
    index_.clear();
    loaded_ = false;
    if (!name) name = "(memory)";

    std::vector<qfres::StringTableEntry> parsed;
    std::vector<std::string> warnings;
    if (!qfres::ParseStringTable(data, size, parsed, &warnings)) {
        hge_->System_Log("String table %s has incorrect format.", name);
        return false;
    }
    for (const std::string& w : warnings) hge_->System_Log("-WARNING: String table %s, %s", name, w.c_str());
    for (const qfres::StringTableEntry& e : parsed) AddString(e.name.c_str(), e.text.c_str());
    loaded_ = true;
    return true;
}

const char* hgeStringTable::GetString(const char* name) const {
    if (!name) return nullptr;
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second->c_str();
}

// For a repeated name the index moves to the newest text; the older entry stays stored.
void hgeStringTable::AddString(const char* name, const char* text) {
    if (!name) return;
    entries_.emplace_front(name, text ? text : "");
    index_[entries_.front().first] = &entries_.front().second;
}
