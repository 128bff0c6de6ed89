// A table of named texts read from a string-table file ("[HGESTRINGTABLE]" on the first
// line, then name="text" lines). Usable before System_Initiate: it reads its file
// directly from the game folder.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

#include "hge.h"

class hgeStringTable {
public:
    // Reads the file, resolved against the game folder. A missing file or one without
    // the header gives an empty table (and a line in the log); IsLoaded tells.
    explicit hgeStringTable(const char* filename);
    hgeStringTable();  // empty
    ~hgeStringTable();
    hgeStringTable(const hgeStringTable&) = delete;
    hgeStringTable& operator=(const hgeStringTable&) = delete;

    // Replaces the content with the table in the buffer; name is for the log.
    bool LoadFromMemory(const char* data, size_t size, const char* name);

    // The text of the name, or null. When a name is defined twice the later definition
    // wins. The pointer stays valid as long as the table.
    const char* GetString(const char* name) const;
    // Inserts an entry in front of the others, so it wins over an earlier one of the
    // same name; texts handed out before stay valid.
    void AddString(const char* name, const char* text);

    bool IsLoaded() const { return loaded_; }
    size_t Count() const { return index_.size(); }  // distinct names

private:
    HGE* hge_;
    bool loaded_ = false;
    std::list<std::pair<std::string, std::string>> entries_;     // newest first
    std::unordered_map<std::string, const std::string*> index_;  // name -> newest text
};
