/*
 * Keeps the tag, name and values tree in memory and moves it to and from XML. Reading goes through
 * LoadTags and writing through SaveToElement, whichever public method starts it. Three flags
 * decide what the destructor does with the file: m_ownsFile is set only by the constructor that
 * takes a path, m_fileUnreadable records that this file exists but did not load, and m_changed
 * records that the state was altered since. A successful SaveFile resets the last two.
 */
#include "Tessel/Saving/GameState.h"

#include <algorithm>

#include "engine/Core/HtmlLog.h"
#include "qf_files.h"

namespace Tessel {

const std::string DEFAULT_TAG_NAME = "Default";

namespace {

typedef XMLDocument::ElementPtr ElementPtr;

// The assertion row of SetState on a state with several values. The signature is
// fixed text, so the row reads the same whatever compiler built the program.
const char* const kSetStateAssertRow =
    "Assertion failed: (rec.GetSize() == 1)<br>"
    ".\\Tessel\\Saving\\GameState(86) "
    "void Tessel::CGameState::SetState(const std::string &, const std::string &, const std::string &): ";

ElementPtr NewElement(const char* name) { return std::make_shared<XMLDocument::XMLElement>(name); }

}  // namespace

// --- CGameStateRecord ------------------------------------------------------------

bool CGameState::CGameStateRecord::HasValue(const std::string& value) const {
    return std::find(m_values.begin(), m_values.end(), value) != m_values.end();
}

std::string CGameState::CGameStateRecord::Get(int index) const {
    if (index < 0 || (size_t)index >= m_values.size()) return std::string();
    return m_values[(size_t)index];
}

// --- CGameState ------------------------------------------------------------------

CGameState::CGameState(const std::string& path) : m_path(path), m_ownsFile(true) {
    if (!LoadTags(path)) {
        // Missing: the state starts empty and writes the file later. There but not
        // loadable: keep it, it may be the only copy of someone's progress.
        m_fileUnreadable = qf::FileExists(path);
    }
}

// The flags are not copied and take their defaults, all false. With m_ownsFile false the
// destructor of the copy writes nothing.
CGameState::CGameState(const CGameState& other) : m_states(CopyOf(other.m_states)), m_path(other.m_path) {}

// Assigning a state to itself must not mark it as changed, hence the test. Otherwise m_changed is
// set, so an owner whose file was unreadable will now write the tags it took over.
CGameState& CGameState::operator=(const CGameState& other) {
    if (this != &other) {
        m_states = CopyOf(other.m_states);
        m_changed = true;
    }
    return *this;
}

CGameState::TagMap CGameState::CopyOf(const TagMap& tags) {
    // Records of its own: a change through one state's record must not reach the other.
    TagMap copy;
    for (const TagMap::value_type& t : tags) {
        // The tag is made before its states are walked, so a tag without states is copied too.
        StateMap& states = copy[t.first];
        for (const StateMap::value_type& s : t.second) states[s.first] = std::make_shared<CGameStateRecord>(*s.second);
    }
    return copy;
}

// The [] operator puts a null pointer in the map for a new name, and it is filled before
// returning. CopyOf, GetState and the saving code dereference records without a test and rely on
// this.
CGameState::CGameStateRecord& CGameState::RecordOf(StateMap& states, const std::string& name) {
    RecordPtr& record = states[name];
    if (!record) record = std::make_shared<CGameStateRecord>();
    return *record;
}

CGameState::~CGameState() {
    // An owner whose file loaded or was missing writes it even when nothing changed. One whose
    // file was unreadable writes only after a change.
    if (m_ownsFile && (!m_fileUnreadable || m_changed)) SaveFile();
}

// Equal values are kept: adding "a" twice gives a size of 2, and RemoveStateValue with "a" then
// takes out both and drops the state.
void CGameState::AddState(const std::string& name, const std::string& value, const std::string& tag) {
    RecordOf(Tag(tag), name).AddValue(value);
    m_changed = true;
}

void CGameState::SetState(const std::string& name, const std::string& value, const std::string& tag) {
    StateMap& states = Tag(tag);
    StateMap::iterator it = states.find(name);
    if (it == states.end()) {
        RecordOf(states, name).AddValue(value);
    } else {
        // The record is changed in place, so whoever holds it sees the new value. With the values
        // a, b, setting c logs the row and leaves c, b.
        std::vector<std::string>& values = it->second->m_values;
        if (values.size() != 1) CHtmlLog::Instance().Error(kSetStateAssertRow);
        if (values.empty()) values.push_back(value);
        else values[0] = value;
    }
    m_changed = true;
}

bool CGameState::HasState(const std::string& name, const std::string& tag) const {
    TagMap::const_iterator t = m_states.find(tag);
    return t != m_states.end() && t->second.count(name) != 0;
}

// The reference points into the state's own record and must not be used after that record is gone.
// For a missing state it is one shared empty record, const so that no caller can fill it for the
// others. Looking up with find keeps a query from making tags.
const CGameState::CGameStateRecord& CGameState::GetState(const std::string& name, const std::string& tag) const {
    static const CGameStateRecord empty;
    TagMap::const_iterator t = m_states.find(tag);
    if (t == m_states.end()) return empty;
    StateMap::const_iterator s = t->second.find(name);
    return s == t->second.end() ? empty : *s->second;
}

CGameState::RecordPtr CGameState::GetStateRecord(const std::string& name, const std::string& tag) {
    TagMap::iterator t = m_states.find(tag);
    if (t == m_states.end()) return RecordPtr();
    StateMap::iterator s = t->second.find(name);
    return s == t->second.end() ? RecordPtr() : s->second;
}

void CGameState::RemoveState(const std::string& name, const std::string& tag) {
    // Only the map's share of the record is released; a holder of the RecordPtr keeps its values.
    Tag(tag).erase(name);
    m_changed = true;
}

void CGameState::RemoveStateValue(const std::string& name, const std::string& value, const std::string& tag) {
    TagMap::iterator t = m_states.find(tag);
    if (t == m_states.end()) return;
    StateMap::iterator s = t->second.find(name);
    if (s == t->second.end()) return;
    std::vector<std::string>& values = s->second->m_values;
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
    // Erasing the entry may destroy the record, and the values reference with it, so it comes
    // last.
    if (values.empty()) t->second.erase(s);
    m_changed = true;
}

void CGameState::Clear(const std::string& tag) {
    // The empty string stands for all tags here, so a tag whose name is empty cannot be cleared
    // alone.
    if (tag.empty()) m_states.clear();
    else Tag(tag).clear();
    m_changed = true;
}

bool CGameState::Load(const std::string& path) {
    if (!LoadTags(path)) return false;
    // LoadTags leaves this flag alone because the constructor uses it too, and reading the own
    // file is no change. Tags taken in through Load do count as one.
    m_changed = true;
    return true;
}

bool CGameState::LoadTags(const std::string& path) {
    XMLDocument doc("");
    if (!doc.Load(path)) return false;
    // The old tags go only once the document has loaded, which is what keeps them on failure.
    m_states.clear();
    const ElementPtr root = doc.GetRoot();
    for (const ElementPtr& data : root->GetChildren()) {
        if (data->GetName() != "Data") continue;
        for (const ElementPtr& tags : data->GetChildren()) {
            if (tags->GetName() != "Tags") continue;
            for (const ElementPtr& tag : tags->GetChildren()) {
                XMLDocument::AttributePtr tagName = tag->GetAttribute("Name");
                if (!tagName) continue;
                for (const ElementPtr& state : tag->GetChildren()) {
                    XMLDocument::AttributePtr name = state->GetAttribute("Name");
                    XMLDocument::AttributePtr value = state->GetAttribute("Value");
                    // A tag is made here, at its first complete state, so a "Tag" element without
                    // one leaves no tag behind. Repeated names append to one record, which is how
                    // a state with several values is restored in order.
                    if (name && value) RecordOf(m_states[tagName->value], name->value).AddValue(value->value);
                }
            }
        }
        break;  // only the first "Data"
    }
    return true;
}

void CGameState::SaveToElement(const XMLDocument::ElementPtr& element) const {
    if (!element) return;
    ElementPtr data = NewElement("Data");
    ElementPtr tags = NewElement("Tags");
    data->AddElement(tags);
    for (const TagMap::value_type& t : m_states) {
        ElementPtr tag = NewElement("Tag");
        tag->AddAttribute("Name", t.first);
        for (const StateMap::value_type& s : t.second) {
            // Each value becomes a "State" element of its own: a state x with the values 1 and 2
            // gives two elements named x.
            for (const std::string& value : s.second->m_values) {
                ElementPtr state = NewElement("State");
                state->AddAttribute("Name", s.first);
                state->AddAttribute("Value", value);
                tag->AddElement(state);
            }
        }
        tags->AddElement(tag);
    }
    element->AddElement(data);
}

bool CGameState::Save(const std::string& path) const {
    XMLDocument doc("GameState");
    SaveToElement(doc.GetRoot());
    return doc.Save(path);
}

bool CGameState::SaveFile() {
    // On failure the flags stay as they were, so a pending change still makes the destructor try
    // again.
    if (!Save(m_path)) return false;
    m_changed = false;
    m_fileUnreadable = false;
    return true;
}

}  // namespace Tessel
