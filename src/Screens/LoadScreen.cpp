/*
 * Fills a bar from a random counter, then waits for a key. Update raises m_total to kFullTotal,
 * lets ShowPrompt turn the loading text into the pulsing prompt, and on a key calls Finish and
 * then Destroy. The prompt starts as a separate entity in the manager and is attached in
 * OnScreenShow. Other methods reach the prompt and the bar through GetPrompt and GetProgressBar,
 * which return null once the entity is gone.
 */
#include "src/Screens/LoadScreen.h"

#include "Tessel/AppKit/Controls/ProgressBar.h"
#include "Tessel/AppKit/Entities/TextEntity.h"
#include "Tessel/Core/Localization.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Effectors/AnimationEffector.h"
#include "src/Screens/LiveEntity.h"
#include "xml/XMLDocument.h"

namespace {
const char kResourceList[] = "data/Screens/LoadScreen.xml";
const char kPromptFont[] = "data/FontUnicode/comics_big.fnt";
const float kPromptScale = 0.6f;

HGE* Platform() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetHGE() : nullptr;
}

std::vector<std::string> ReadResourceList() {
    std::vector<std::string> names;
    Tessel::XMLDocument document("LoadScreen");
    if (!document.Load(kResourceList)) return names;
    // Other elements are skipped, and a list that fails to load gives an empty vector, so the
    // constructor goes on either way.
    for (const Tessel::XMLDocument::ElementPtr& child : document.GetRoot()->GetChildren())
        if (child && child->GetName() == "ResourceToCache") names.push_back(child->GetValue());
    return names;
}
}  // namespace

CLoadScreen::CLoadScreen(const std::string& name) : Tessel::CScreenEx(name) {
    SetOpacity(1.0f);
    ScreenShow();
    m_resourcesToCache = ReadResourceList();

    Tessel::CTextEntity* prompt = new Tessel::CTextEntity("Press any key");
    prompt->SetFont(kPromptFont);
    // Replaces the text given to the constructor at once; the key prompt itself appears only in
    // ShowPrompt.
    prompt->SetText(CLocalization::Instance().GetString("LOADING"));
    prompt->SetScale(kPromptScale);
    prompt->SetXY(512.0f, 698.0f);
    prompt->SetZ(100.0f);
    if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(prompt);
    m_prompt = prompt;
}

CLoadScreen::~CLoadScreen() {
    // A screen that was never shown holds its prompt as a root entity: ended without its
    // finish, it must not leave the prompt on the picture.
    if (Tessel::CTextEntity* prompt = GetPrompt()) prompt->Destroy();
}

Tessel::CTextEntity* CLoadScreen::GetPrompt() const {
    // The liveness test must come first: dynamic_cast reads the object's type information, which a
    // deleted entity no longer has.
    return IsLiveEntity(m_prompt) ? dynamic_cast<Tessel::CTextEntity*>(m_prompt) : nullptr;
}

Tessel::CProgressBar* CLoadScreen::GetProgressBar() const {
    return IsLiveEntity(m_progressBar) ? dynamic_cast<Tessel::CProgressBar*>(m_progressBar) : nullptr;
}

void CLoadScreen::Update(float dt) {
    Tessel::CScreenEntity::Update(dt);
    // A screen that is already ending stops here, so a later key cannot run Finish and Destroy
    // again.
    if (IsDestroy() || IsDestroyed()) return;
    HGE* hge = Platform();
    if (!hge) return;
    if (m_total < kFullTotal) {
        // The step ignores dt, so the pace follows the number of updates: 870 is reached after 35
        // (all 25s) to 174 (all 5s). The last step may overshoot; 869 + 25 gives 894, a ratio of
        // about 1.03.
        m_total += hge->Random_Int(5, 25);
        if (Tessel::CProgressBar* bar = GetProgressBar()) bar->SetProgress(float(m_total) / float(kFullTotal));
    }
    if (m_total < kFullTotal) return;
    if (!m_promptShown) ShowPrompt();
    if (hge->Input_GetKey() != 0) {
        Finish();
        Destroy();
    }
}

void CLoadScreen::ShowPrompt() {
    // Set before the null test, so a prompt that is gone is not looked for again on each update; a
    // key still ends the screen.
    m_promptShown = true;
    Tessel::CTextEntity* prompt = GetPrompt();
    if (!prompt) return;
    prompt->SetFont(kPromptFont);
    prompt->SetScale(kPromptScale);
    prompt->SetText(CLocalization::Instance().GetString("PRESS_ANY_KEY"));

    using QuorFramework::CAnimationEffector;
    CAnimationEffector* pulse = new CAnimationEffector();
    const float times[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    // The scale peaks at the middle key, and the equal first and last values let the loop restart
    // without a jump.
    const float scales[] = {0.95f, 0.95f, 1.0f, 0.95f, 0.95f};
    for (int i = 0; i < 5; ++i) pulse->SetKey(CAnimationEffector::TRACK_SCALE, times[i], scales[i]);
    pulse->SetMode(CAnimationEffector::MODE_LOOP);
    pulse->AttachTo(prompt);
    if (QuorFramework::EntityManager* manager = GetManager()) manager->AddEntity(pulse);
    pulse->Play();
}

void CLoadScreen::OnScreenShow() {
    Tessel::CTextEntity* prompt = GetPrompt();
    // The parent test keeps a repeated show from attaching the prompt twice.
    if (prompt && prompt->GetParent() != this) prompt->AttachTo(this);
}

void CLoadScreen::OnScreenFinish() {
    RemoveProgressBar();
    if (Tessel::CTextEntity* prompt = GetPrompt()) prompt->Destroy();
    m_prompt = nullptr;
}

void CLoadScreen::RemoveProgressBar() {
    if (Tessel::CProgressBar* old = GetProgressBar()) {
        old->Detach();
        old->Destroy();
    }
    m_progressBar = nullptr;
}

void CLoadScreen::SetProgressBar(Tessel::CProgressBar* bar) {
    // Without this return, RemoveProgressBar would destroy the very bar being set. Null goes on,
    // so that the old bar is still removed.
    if (bar && bar == GetProgressBar()) return;
    RemoveProgressBar();
    if (!bar) return;
    AttachElement(bar);
    m_progressBar = bar;
}

CLoadScreen* CreateLoadScreen(const std::string& name) { return new CLoadScreen(name); }
