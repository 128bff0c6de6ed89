// The panel's six layouts: what each change of mode slides, shows, hides and switches.
#include <string>
#include <vector>

#include "Tessel/AppKit/Effectors/AutoRegisterAnimationEffector.h"
#include "Tessel/AppKit/Entities/GameObjectBase.h"
#include "Tessel/Core/Animation.h"
#include "Tessel/Core/ScriptManager.h"
#include "src/Screens/Level/Panel.h"

using QuorFramework::CAnimationEffector;
using Tessel::CGameObjectBase;

namespace {

const char* const kLeftGroup[] = {"left", "button_l_inventory", "button_l_hint", "button_down_l"};
const char* const kRightGroup[] = {"button_r", "right", "button_down_r"};
// How far each of the right group slides out on entering modes 2 and 5.
const float kRightSlide[] = {199.0f, 198.0f, 197.0f};
const char* const kPickGroup[] = {"button_l_hint", "button_l_inventory", "button_l_skip", "button_r"};
const char* const kLoweredGroup[] = {"background_comics", "Shadow", "drop_curtain", "background"};
const float kSideSlide = 200.0f;
// Leaving mode 5 for mode 2 slides the sides back in by this much only.
const float kSideSlideFrom5To2 = 197.0f;
const float kLowered = 50.0f;

float ValueOf(const CGameObjectBase& part, int track) {
    switch (track) {
        case CAnimationEffector::TRACK_X: return part.GetX();
        case CAnimationEffector::TRACK_Y: return part.GetY();
        default: return part.GetOpacity();
    }
}

void SetValue(CGameObjectBase& part, int track, float value) {
    switch (track) {
        case CAnimationEffector::TRACK_X: part.SetX(value); break;
        case CAnimationEffector::TRACK_Y: part.SetY(value); break;
        default: part.SetOpacity(value); break;
    }
}

// One slide of one part on one track, made by a mode change. It knows its track, so a
// later change finds it; it goes when it ends.
class CPartMove : public Tessel::CAutoRegisterAnimationEffector {
public:
    CPartMove(CGameObjectBase& part, int track, float from, float to) : m_track(track), m_target(to) {
        AttachTo(&part);
        SetKey(track, 0.0f, from);
        SetKey(track, CPanel::kMoveTime, to);
        SetDestroysOnEnd(true);
        Play();
    }
    int GetTrack() const { return m_track; }
    float GetTarget() const { return m_target; }

private:
    int m_track;
    float m_target;
};

// The part's slide on the track that still runs (from an earlier change), or null.
CPartMove* RunningMove(const CGameObjectBase& part, int track) {
    for (QuorFramework::CEntity* child : part.GetChildren())
        if (CPartMove* move = dynamic_cast<CPartMove*>(child))
            if (move->GetTrack() == track && !move->IsDestroyed()) return move;
    return nullptr;
}

// The slides of one mode change. Two moves of one part on one track add up to one slide
// (each made from the same start, they would fight over the part, the later one winning);
// a slide still running from an earlier change is taken over, its target the new start
// of the sum. All start together when the change is done.
class CMoveBatch {
public:
    explicit CMoveBatch(CPanel& panel) : m_panel(panel) {}

    void MoveBy(const std::string& name, int track, float delta) {
        if (Entry* e = Find(name, track)) e->to += delta;
    }
    void MoveTo(const std::string& name, int track, float value) {
        if (Entry* e = Find(name, track)) e->to = value;
    }
    void Fade(const std::string& name, float from, float to) {
        if (Entry* e = Find(name, CAnimationEffector::TRACK_OPACITY)) {
            e->from = from;
            e->hasFrom = true;
            e->to = to;
        }
    }
    // A set at once ends every slide of the part on the track, this change's and any
    // still running.
    void SetNow(const std::string& name, int track, float value) {
        CGameObjectBase* part = m_panel.Part(name);
        if (!part) return;
        Drop(part, track);
        if (CPartMove* running = RunningMove(*part, track)) running->Destroy();
        SetValue(*part, track, value);
    }
    void SetNowBy(const std::string& name, int track, float delta) {
        CGameObjectBase* part = m_panel.Part(name);
        if (!part) return;
        float base = ValueOf(*part, track);
        if (CPartMove* running = RunningMove(*part, track)) base = running->GetTarget();
        for (const Entry& e : m_entries)
            if (e.part == part && e.track == track) base = e.to;
        SetNow(name, track, base + delta);
    }

    void Start() {
        for (const Entry& e : m_entries) {
            CGameObjectBase* part = e.part;
            if (CPartMove* running = RunningMove(*part, e.track)) running->Destroy();
            const float from = e.hasFrom ? e.from : ValueOf(*part, e.track);
            if (from == e.to) {
                SetValue(*part, e.track, e.to);
                continue;
            }
            new CPartMove(*part, e.track, from, e.to);
        }
        m_entries.clear();
    }

private:
    struct Entry {
        CGameObjectBase* part;
        int track;
        float from;
        bool hasFrom;
        float to;
    };

    Entry* Find(const std::string& name, int track) {
        CGameObjectBase* part = m_panel.Part(name);
        if (!part) return nullptr;
        for (Entry& e : m_entries)
            if (e.part == part && e.track == track) return &e;
        float start = ValueOf(*part, track);
        if (CPartMove* running = RunningMove(*part, track)) start = running->GetTarget();
        m_entries.push_back(Entry{part, track, 0.0f, false, start});
        return &m_entries.back();
    }
    void Drop(const CGameObjectBase* part, int track) {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->part == part && it->track == track) {
                m_entries.erase(it);
                return;
            }
    }

    CPanel& m_panel;
    std::vector<Entry> m_entries;
};

void SlideSidesOut(CMoveBatch& moves) {
    for (const char* name : kLeftGroup) moves.MoveBy(name, CAnimationEffector::TRACK_X, -kSideSlide);
    for (size_t i = 0; i < 3; ++i) moves.MoveBy(kRightGroup[i], CAnimationEffector::TRACK_X, kRightSlide[i]);
}

void SlideSidesIn(CMoveBatch& moves, float distance) {
    for (const char* name : kLeftGroup) moves.MoveBy(name, CAnimationEffector::TRACK_X, distance);
    for (const char* name : kRightGroup) moves.MoveBy(name, CAnimationEffector::TRACK_X, -distance);
}

}  // namespace

void CPanel::UpdateHeldSlides(float dt) {
    // Only while the panel itself runs (this is its update): a part that is paused then
    // was stopped on its own, and a slide of its layout must not wait for it.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        CGameObjectBase* part = m_objects[i];
        if (!part->IsPaused()) continue;
        const std::vector<QuorFramework::CEntity*>& children = part->GetChildren();
        for (size_t k = 0; k < children.size(); ++k)
            if (CPartMove* move = dynamic_cast<CPartMove*>(children[k]))
                if (!move->IsDestroyed()) move->Update(dt);
    }
}

void CPanel::SetMode(EPanelMode mode) {
    const EPanelMode old = m_mode;
    if (mode == old) return;
    CMoveBatch moves(*this);
    const int kY = CAnimationEffector::TRACK_Y;

    if (old == 2) {
        SlideSidesIn(moves, kSideSlide);
        moves.Fade("background_comics", 1.0f, 0.0f);
    }
    if (mode == 5) {
        SlideSidesOut(moves);
        for (const char* name : kLoweredGroup) {
            if (old == -1) moves.SetNowBy(name, kY, kLowered);
            else moves.MoveBy(name, kY, kLowered);
        }
    } else if (mode == 2) {
        SlideSidesOut(moves);
        ShowTaskTexts(false);
        moves.Fade("background_comics", 0.0f, 1.0f);
        SetPartVisible("background", false);
        SetPartVisible("background_comics", true);
        for (const char* name : {"button_down_l", "button_down_r", "drop_curtain", "cornice"}) HidePart(name);
    }
    if (old == 2 || old == 5)
        for (const char* name : kPickGroup) DoNotIgnoreOnTestPoint(name);
    if (mode == 2 || mode == 5)
        for (const char* name : kPickGroup) IgnoreOnTestPoint(name);
    if (old == 5) {
        SlideSidesIn(moves, mode == 2 ? kSideSlideFrom5To2 : kSideSlide);
        for (const char* name : kLoweredGroup) moves.MoveBy(name, kY, -kLowered);
    }
    if (mode == 4) {
        moves.MoveTo("background", kY, kBackShownY);
        ShowPart("cornice");
    }

    m_mode = mode;

    if (mode == 0) {
        m_miniGame = false;
        SetDelayTimer(0.0f);
        ShowTaskTexts(false);
        moves.MoveTo("background", kY, kBackHiddenY);
        SetPartVisible("background", false);
        HidePart("button_l_hint");
        ShowPart("button_l_inventory");
        for (const char* name : {"button_l_skip", "button_down_l", "button_down_r", "drop_curtain"}) HidePart(name);
        ShowPart("cornice");
    } else if (mode == 1) {
        m_miniGame = false;
        ShowTaskTexts(true);
        moves.MoveTo("background", kY, kBackShownY);
        SetPartVisible("background", true);
        HidePart("button_l_inventory");
        ShowPart("button_l_hint");
        HidePart("button_l_skip");
        HidePart("button_down_r");
        ShowPart("drop_curtain");
        // Each entry into mode 1 draws the cornice 6 px higher again.
        if (CGameObjectBase* cornice = Part("cornice")) {
            float hx = 0.0f, hy = 0.0f;
            cornice->GetAnimation().GetHotSpot(&hx, &hy);
            cornice->GetAnimation().SetHotSpot(hx, hy + 6.0f);
        }
    } else if (mode == 3) {
        const bool wasMiniGame = m_miniGame;
        m_miniGame = true;
        if (m_delay <= 0.0f && !wasMiniGame) SetDelayTimer(GetStartMiniGameTimer());
        ShowTaskTexts(false);
        moves.SetNow("background", kY, kBackHiddenY);
        SetPartVisible("background", false);
        SetPartVisible("background_comics", false);
        HidePart("button_l_hint");
        HidePart("button_l_inventory");
        ShowPart("button_l_skip");
        for (const char* name : {"button_down_l", "button_down_r", "drop_curtain"}) HidePart(name);
    }
    if (mode == 3) ShowPart("button_help");
    else HidePart("button_help");

    moves.Start();
    Tessel::CScriptManager::Instance().CallFunction("PanelOnModeChanged", this);
}
