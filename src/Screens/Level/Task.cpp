/*
 * Keeps a to-find line's object names in two sets, those still to find and those flying to the
 * panel, and checks its text keys when it is made. A name moves from the first set to the second
 * in OnObjectFound and leaves the second in OnObjectAddToPanel.
 */
#include "src/Screens/Level/Task.h"

#include "Tessel/Core/Console.h"
#include "Tessel/Core/Localization.h"

CTask::CTask(const std::string& textSingular) : m_textSingular(textSingular) { CheckText(m_textSingular); }

CTask::CTask(const std::string& textSingular, const std::string& textPlural)
    : m_textSingular(textSingular), m_textPlural(textPlural) {
    CheckText(m_textSingular);
    CheckText(m_textPlural);
}

CTask::CTask(const std::string& textSingular, const std::string& textPlural, bool active)
    : m_textSingular(textSingular), m_textPlural(textPlural), m_active(active) {
    CheckText(m_textSingular);
    CheckText(m_textPlural);
}

void CTask::AddObject(const std::string& name) { m_objects.insert(name); }

bool CTask::HasObject(const std::string& name) const { return m_objects.count(name) != 0; }

void CTask::OnObjectFound(const std::string& name) {
    // With three names, finding one leaves two remaining and one in flight, still three together
    // until the flight ends. A name not in the first set is still added to the second.
    m_objects.erase(name);
    m_objectsInFlight.insert(name);
}

void CTask::OnObjectAddToPanel(const std::string& name) { m_objectsInFlight.erase(name); }

void CTask::CheckText(const std::string& key) {
    if (key.empty()) return;
    const CLocalization& table = CLocalization::Instance();
    // Tested before GetString, so a missing key and an empty text get different messages.
    if (!table.HasString(key)) {
        Tessel::ConsolePrint("ERROR: std::string \"" + key + "\" was not found in localization");
        Tessel::ShowConsole();
    } else if (table.GetString(key).empty()) {
        Tessel::ConsolePrint("WARNING: std::string \"" + key + "\" has empty localization");
        Tessel::ShowConsole();
    }
}
