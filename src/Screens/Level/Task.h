// One line of the level's to-find list: the scene objects shown under one text (a single
// object, or several of a kind shown with their count). A plain value: the level screen
// keeps copies, scripts pass tasks by value, and the panel reads the text keys and the
// counts to draw the line.
#pragma once

#include <set>
#include <string>

class CTask {
public:
    // Each key given is checked against the string table (CheckText), singular first.
    explicit CTask(const std::string& textSingular);
    CTask(const std::string& textSingular, const std::string& textPlural);
    CTask(const std::string& textSingular, const std::string& textPlural, bool active);

    // A name already there stays once.
    void AddObject(const std::string& name);
    // Among the remaining objects (objects in flight do not count).
    bool HasObject(const std::string& name) const;
    // From the remaining objects (if there) to the objects in flight to the panel.
    void OnObjectFound(const std::string& name);
    // The object's flight to the panel has ended.
    void OnObjectAddToPanel(const std::string& name);

    unsigned int GetNumberOfObjects() const { return (unsigned int)m_objects.size(); }
    // The remaining objects' names, in name order.
    const std::set<std::string>& GetObjects() const { return m_objects; }
    // Found objects still on their way; the panel counts them with the remaining ones.
    unsigned int GetNumberOfObjectsInFlight() const { return (unsigned int)m_objectsInFlight.size(); }
    bool IsActiveObjectTask() const { return m_active; }
    // The keys as given (the task's identity is the singular key), not their texts.
    const std::string& GetTextSingular() const { return m_textSingular; }
    const std::string& GetTextPlural() const { return m_textPlural; }

    // A key the string table lacks, or holds with an empty text, is reported on the
    // console, which is shown; an empty key is skipped. Only reports.
    static void CheckText(const std::string& key);

    // "CTask".
    static bool RegisterLuaClass();

private:
    std::string m_textSingular;  // used while one object is left
    std::string m_textPlural;    // used while two or more are left; may be empty
    std::set<std::string> m_objects;
    std::set<std::string> m_objectsInFlight;
    bool m_active = false;  // the panel draws the active task in its own font
};
