// The panel's task list: one text per task of the level, in up to four columns of three
// on the background part, with the count while two or more objects are left and a
// faded, lined look once a task is done.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/AppKit/Entities/TextEntity.h"
#include "Tessel/Core/Localization.h"
#include "Tessel/Core/ResourceManager.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "engine/Entities/SpriteEntity.h"
#include "src/Screens/Level/LevelScreen.h"
#include "src/Screens/Level/Panel.h"
#include "src/Screens/Level/Task.h"
#include "src/Screens/LiveEntity.h"

using Tessel::CGameObjectBase;
using Tessel::CTextEntity;

namespace {

const char kActiveFont[] = "data/FontUnicode/items_active.fnt";
const float kTextScale = 0.9f;
const float kRowStep = 20.0f;
const float kFirstX = -300.0f;
const float kFirstY = -10.0f;
const float kSecondPairX = 10.0f;
// Two columns share a band this wide, the second centred in what the first leaves.
const float kBand = 295.0f;
const float kOverflowX = -500.0f;
const float kOverflowY = -680.0f;
const float kOverflowLastY = -130.0f;
const float kOverflowColumnStep = 120.0f;
// How far below the background part's top the last row may start.
const float kRowsDepth = 40.0f;
const size_t kFullLayoutTasks = 12;
const size_t kRowsPerColumn = 3;

Tessel::CResourceManager::FontPtr Font(const char* name) {
    return Tessel::CResourceManager::GetInstance().GetFont(name, true, false);
}

}  // namespace

CTextEntity* CPanel::GetTaskText(const std::string& taskKey) const {
    const auto it = m_taskTexts.find(taskKey);
    return it != m_taskTexts.end() && IsLiveEntity(it->second) ? it->second : nullptr;
}

void CPanel::WriteTaskLine(const CTask& task, CTextEntity* text, bool markDone) {
    const unsigned int n = task.GetNumberOfObjects() + task.GetNumberOfObjectsInFlight();
    const CLocalization& strings = CLocalization::Instance();
    // Built as a string: a long plural text is kept whole.
    if (n >= 2) text->SetText(std::to_string(n) + " " + strings.GetString(task.GetTextPlural()));
    else text->SetText(strings.GetString(task.GetTextSingular()));
    if (n == 0 && markDone) MarkTaskTextDone(text);
    text->SetScale(kTextScale);
    if (task.IsActiveObjectTask()) {
        text->SetFontHandle(Font(kActiveFont));
        text->SetTextColor(0xFFFFFFFF);
    }
    if (text->GetText().empty()) CHtmlLog::Instance().Warning("Task text is empty for " + task.GetTextSingular());
}

void CPanel::UpdateTaskText(const CTask& task, CTextEntity* text) {
    if (text) WriteTaskLine(task, text, true);
}

void CPanel::RefreshTaskText(const CTask& task) { UpdateTaskText(task, GetTaskText(task.GetTextSingular())); }

void CPanel::MarkTaskTextDone(CTextEntity* text) {
    if (!text) return;
    QuorFramework::CSpriteEntity* line = new QuorFramework::CSpriteEntity();
    line->SetSpriteFromTexture("");
    line->AttachTo(text);
    line->SetY(0.0f);
    line->SetZ(2.0f);
    line->SetScaleX(text->GetWidth() * kTextScale);
    line->SetColor(0xFF000000);
    text->SetTextColor((text->GetCurrentColor() & 0x00FFFFFFu) | 0xAA000000u);
    if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(line);
}

void CPanel::ShowTaskTexts(bool visible) {
    m_textsVisible = visible;
    for (const auto& entry : m_taskTexts) {
        if (!IsLiveEntity(entry.second)) continue;
        if (visible) entry.second->Show();
        else entry.second->Hide();
    }
}

hgeVector CPanel::GetTaskTextPos(const std::string& taskKey) const {
    if (const CTextEntity* text = GetTaskText(taskKey)) return hgeVector(text->GetScrX(), text->GetScrY());
    CHtmlLog::Instance().Warning("CPanel::GetTaskTextPos: no task text for \"" + taskKey + "\"; (0, 0) is used.");
    return hgeVector(0.0f, 0.0f);
}

float CPanel::MeasureTask(const CTask& task) {
    // Never handed to the entity manager, and written without the finished look, so
    // nothing of it stays behind.
    CTextEntity probe(task.GetTextSingular());
    probe.SetFontHandle(Font(kItemsFont));
    WriteTaskLine(task, &probe, false);
    return probe.GetWidth() * kTextScale;
}

void CPanel::ComputeTaskOrder() {
    // Ascending width; tasks of equal width keep the level's order.
    std::multimap<float, const CTask*> byWidth;
    for (const CTask& task : m_levelScreen->GetTasks()) byWidth.insert({MeasureTask(task), &task});

    if (byWidth.size() >= kFullLayoutTasks) {
        for (int pair = 0; pair < 2; ++pair) {
            // The three widest, widest first (the later of equal widths first).
            float widest = 0.0f;
            for (size_t i = 0; i < kRowsPerColumn; ++i) {
                auto last = std::prev(byWidth.end());
                widest = std::max(widest, last->first);
                m_taskOrder.push_back(last->second);
                byWidth.erase(last);
            }
            m_columnWidths.push(widest);
            // The three narrowest, narrowest first (the earlier of equal widths first).
            widest = 0.0f;
            for (size_t i = 0; i < kRowsPerColumn; ++i) {
                auto first = byWidth.begin();
                widest = std::max(widest, first->first);
                m_taskOrder.push_back(first->second);
                byWidth.erase(first);
            }
            m_columnWidths.push(widest);
        }
    }
    for (const auto& entry : byWidth) m_taskOrder.push_back(entry.second);
}

void CPanel::FillTaskList() {
    for (const auto& entry : m_taskTexts)
        if (IsLiveEntity(entry.second)) entry.second->Destroy();
    m_taskTexts.clear();
    if (!m_levelScreen || m_levelScreen->GetTasks().empty()) return;
    if (m_taskOrder.empty()) ComputeTaskOrder();

    // The widths of the columns. With fewer than 12 tasks none were kept; the columns
    // are then measured as they are laid out, three tasks each, so a fourth line starts
    // a column of its own instead of covering the first.
    std::vector<float> widths;
    for (std::queue<float> kept = m_columnWidths; !kept.empty(); kept.pop()) widths.push_back(kept.front());
    if (widths.empty()) {
        size_t row = 0;
        for (const CTask* task : m_taskOrder) {
            if (row++ % kRowsPerColumn == 0) widths.push_back(0.0f);
            widths.back() = std::max(widths.back(), MeasureTask(*task));
        }
    }
    auto width = [&widths](int column) {
        return column >= 0 && size_t(column) < widths.size() ? widths[column] : 0.0f;
    };

    CGameObjectBase* background = GetBackground();
    float x = kFirstX, y = kFirstY;
    int column = 0;
    for (const CTask* task : m_taskOrder) {
        CTextEntity* text = new CTextEntity(task->GetTextSingular());
        if (m_textsVisible) text->Show();
        else text->Hide();
        text->SetZ(1.0f);
        text->SetFontHandle(Font(kItemsFont));
        text->SetTextAlignment(0);
        text->AttachTo(background ? static_cast<QuorFramework::CEntity*>(background) : this);
        if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(text);
        // A second task of the same key keeps its text on screen, never refreshed.
        m_taskTexts.insert({task->GetTextSingular(), text});

        for (const CTask& each : m_levelScreen->GetTasks()) {
            const auto it = m_taskTexts.find(each.GetTextSingular());
            if (it != m_taskTexts.end()) UpdateTaskText(each, it->second);
        }

        text->SetXY(x, y);
        y += kRowStep;
        if (column > 3 && y > kOverflowLastY) {
            y = kOverflowY;
            x += kOverflowColumnStep;
        }
        const float limit = background ? background->GetY() + kRowsDepth - background->GetScrY() : kRowsDepth;
        if (y > limit) {
            ++column;
            if (column > 3) {
                x = kOverflowX;
                y = kOverflowY;
            } else if (column == 2) {
                x = kSecondPairX;
                y = kFirstY;
            } else {
                x = x + width(column - 1) + (kBand - width(column - 1) - width(column)) * 0.5f;
                y = kFirstY;
            }
        }

        if (task->GetNumberOfObjects() == 0) MarkTaskTextDone(text);
    }
}
