// A game state: named string values grouped under tags, saved as an XML tree
// (GameState / Data / Tags / Tag Name=... / State Name=... Value=...).
//
// Tags and state names are kept in byte order, a state's values in insertion order.
// The instance made from a path owns that file: it loads it when made and writes it
// back when destroyed. Copies keep the path for GetPath but never write, and a file
// that is there but does not load is left alone at destruction unless the state was
// changed, so a damaged file is not replaced by an empty tree.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "xml/XMLDocument.h"

namespace Tessel {

// "Default": the tag used when none is given.
extern const std::string DEFAULT_TAG_NAME;

class CGameState {
public:
    class CGameStateRecord {
    public:
        void AddValue(const std::string& value) { m_values.push_back(value); }
        bool HasValue(const std::string& value) const;
        int GetSize() const { return (int)m_values.size(); }
        // A copy of the value; "" outside 0 .. size - 1.
        std::string Get(int index) const;
        const std::vector<std::string>& GetValues() const { return m_values; }

    private:
        friend class CGameState;
        std::vector<std::string> m_values;
    };

    // Records are shared, so a record a script holds stays valid after the state
    // drops it (it is then no longer part of the state).
    typedef std::shared_ptr<CGameStateRecord> RecordPtr;
    typedef std::map<std::string, RecordPtr> StateMap;
    typedef std::map<std::string, StateMap> TagMap;

    // Loads the file at path (a missing file leaves the state empty).
    explicit CGameState(const std::string& path);
    // Same tags (records of its own) and path; the copy never writes the file.
    CGameState(const CGameState& other);
    // Takes a copy of the other's tags; the path and the file this state owns stay
    // its own.
    CGameState& operator=(const CGameState& other);
    ~CGameState();

    // Appends a value to the state, making the tag and the state when missing.
    void AddState(const std::string& name, const std::string& value, const std::string& tag = DEFAULT_TAG_NAME);
    // Makes the state or replaces its one value. A state with several values gets an
    // Error row in the HTML log and its first value replaced.
    void SetState(const std::string& name, const std::string& value, const std::string& tag = DEFAULT_TAG_NAME);
    bool HasState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME) const;
    // The state's record; an empty record when there is no such state.
    const CGameStateRecord& GetState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME) const;
    // The state's record itself, to change in place (scripts get this); null when
    // there is no such state.
    RecordPtr GetStateRecord(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME);
    // Removes the state; the tag is made (empty) when missing.
    void RemoveState(const std::string& name, const std::string& tag = DEFAULT_TAG_NAME);
    // Removes every equal value; a state left without values goes. No such state:
    // nothing happens.
    void RemoveStateValue(const std::string& name, const std::string& value, const std::string& tag = DEFAULT_TAG_NAME);
    // "" removes every tag; otherwise the tag is emptied (and made when missing).
    void Clear(const std::string& tag);

    const std::string& GetPath() const { return m_path; }
    const TagMap& GetTags() const { return m_states; }

    // Replaces the tags with those of the file (relative to the working folder).
    // False, and nothing changed, when the file does not load.
    bool Load(const std::string& path);
    // Writes the tree to the own path / another path. False on failure (logged).
    bool SaveFile();
    bool Save(const std::string& path) const;
    // Appends the "Data" subtree to the element.
    void SaveToElement(const XMLDocument::ElementPtr& element) const;

    static bool RegisterLuaClass();

private:
    bool LoadTags(const std::string& path);
    StateMap& Tag(const std::string& tag) { return m_states[tag]; }
    // The record of the state, made when missing.
    static CGameStateRecord& RecordOf(StateMap& states, const std::string& name);
    static TagMap CopyOf(const TagMap& tags);

    TagMap m_states;
    std::string m_path;
    bool m_ownsFile = false;
    // The own file exists but did not load: keep it unless the state changes.
    bool m_fileUnreadable = false;
    bool m_changed = false;
};

}  // namespace Tessel
