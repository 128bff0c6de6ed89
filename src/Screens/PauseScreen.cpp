#include "src/Screens/PauseScreen.h"

#include <cmath>

#include "Tessel/Core/Localization.h"
#include "Tessel/Core/ResourceManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Entities/GUIEntity.h"
#include "engine/Entities/SpriteEntity.h"
#include "engine/Font/hgefont.h"
#include "src/Base/QuestionListener.h"

namespace {
HGE* Platform() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetHGE() : nullptr;
}
}  // namespace

CPauseScreen::CPauseScreen(CQuestionListener* owner) : Tessel::CScreenEx("PauseScreen"), m_owner(owner) {
    SetOpacity(0.0f);
    QuorFramework::EntityManager* manager = GetManager();

    QuorFramework::CSpriteEntity* dim = new QuorFramework::CSpriteEntity();
    dim->SetSpriteFromTexture("");
    dim->AttachTo(this);
    dim->SetZ(-10.0f);
    dim->SetColor(0x99000000);
    dim->SetScaleX(1024.0f);
    dim->SetScaleY(768.0f);
    if (manager) manager->AddEntity(dim);

    QuorFramework::CGUIEntity* mouseTrap = new QuorFramework::CGUIEntity();
    mouseTrap->AttachTo(this);
    mouseTrap->SetRect(0.0f, 0.0f, 1024.0f, 768.0f);
    if (manager) manager->AddEntity(mouseTrap);

    ScreenShow();
    m_focusLost = false;
}

CPauseScreen::~CPauseScreen() {}

void CPauseScreen::Update(float dt) {
    Tessel::CScreenEx::Update(dt);
    HGE* hge = Platform();
    if (!hge || IsDestroy() || IsDestroyed()) return;
    if (hge->Input_GetKey() != 0 && !m_focusLost) {
        if (m_owner) m_owner->OnNotify("SetPaused", 0);
        ScreenDestroy();
    }
}

void CPauseScreen::Render() {
    Tessel::CResourceManager::FontPtr font =
        Tessel::CResourceManager::GetInstance().GetFont("data/FontUnicode/default.fnt");
    hgeFont* f = font.Get();
    if (!f) return;
    const DWORD before = f->GetColor();
    const float opacity = GetScrOpacity();
    const DWORD alpha = DWORD(std::trunc(255.0f * (opacity < 0.0f ? 0.0f : opacity > 1.0f ? 1.0f : opacity)));
    f->SetColor((alpha << 24) | 0x00FF0000);
    f->Render(512.0f, 284.0f, HGETEXT_CENTER, CLocalization::Instance().GetString("PAUSE").c_str());
    f->SetColor(before);
}

void CPauseScreen::OnGainFocus() {
    Tessel::CScreenEx::OnGainFocus();
    m_focusLost = false;
}

void CPauseScreen::OnLostFocus() {
    Tessel::CScreenEx::OnLostFocus();
    m_focusLost = true;
    ScreenDestroy();
}
