/*
 * Lays a dimming quad and a mouse-catching rectangle over the picture, draws the text and waits
 * for a key. The key path in Update notifies the owner and then calls ScreenDestroy; OnLostFocus
 * calls ScreenDestroy without a notice. m_focusLost shuts the key path once the focus has gone.
 * LiveOwner checks the stored owner before it is used, because an owner can disappear before this
 * screen does.
 */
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
#include "src/Screens/LiveEntity.h"

namespace {
const char kFontName[] = "data/FontUnicode/default.fnt";
const DWORD kDimColor = 0x99000000;   // black at alpha 153
const DWORD kTextColor = 0x00FF0000;  // red; the alpha follows the screen
const float kScreenWidth = 1024.0f;
const float kScreenHeight = 768.0f;
}  // namespace

CPauseScreen::CPauseScreen(CQuestionListener* owner) : Tessel::CScreenEx("PauseScreen") {
    SetOwner(owner);
    m_text = CLocalization::Instance().GetString("PAUSE");
    m_font = Tessel::CResourceManager::GetInstance().GetFont(kFontName);
    SetOpacity(0.0f);
    QuorFramework::EntityManager* manager = GetManager();

    // An untextured 1 x 1 quad with its hot spot at the corner, stretched over the screen.
    QuorFramework::CSpriteEntity* dim = new QuorFramework::CSpriteEntity();
    dim->SetSpriteFromTexture("");
    dim->AttachTo(this);
    dim->SetZ(-10.0f);
    dim->SetColor(kDimColor);
    dim->SetScaleX(kScreenWidth);
    dim->SetScaleY(kScreenHeight);
    if (manager) manager->AddEntity(dim);

    // Attached first: a GUI entity centres its rectangle when its position changes.
    QuorFramework::CGUIEntity* mouseTrap = new QuorFramework::CGUIEntity();
    mouseTrap->AttachTo(this);
    mouseTrap->SetRect(0.0f, 0.0f, kScreenWidth, kScreenHeight);
    if (manager) manager->AddEntity(mouseTrap);

    ScreenShow();
    m_focusLost = false;
}

CPauseScreen::~CPauseScreen() = default;

void CPauseScreen::SetOwner(CQuestionListener* owner) {
    m_owner = owner;
    // The owner must be alive here, since the cast reads the object; that is why the result is
    // stored and not worked out later. It is null for a null owner or one that is not an entity.
    m_ownerEntity = dynamic_cast<QuorFramework::CEntity*>(owner);
}

CQuestionListener* CPauseScreen::LiveOwner() const {
    if (!m_owner) return nullptr;
    // An owner that is not an entity cannot be looked up in the manager, so its pointer is
    // returned as stored.
    if (m_ownerEntity && !IsLiveEntity(m_ownerEntity)) return nullptr;
    return m_owner;
}

void CPauseScreen::Update(float dt) {
    Tessel::CScreenEx::Update(dt);
    // Ending already (or ended): a second key must not tell the owner again.
    if (IsDestroy() || IsDestroyed() || m_focusLost) return;
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    HGE* hge = engine ? engine->GetHGE() : nullptr;
    if (!hge || hge->Input_GetKey() == 0) return;
    if (CQuestionListener* owner = LiveOwner()) owner->OnNotify("SetPaused", 0);
    ScreenDestroy();
}

void CPauseScreen::Render() {
    hgeFont* font = m_font.Get();
    if (!font) return;
    const DWORD before = font->GetColor();
    // Opacity 0.5 gives 127.5, cut to 127 (0x7F), and so the colour 0x7FFF0000. The text colour
    // has no alpha bits of its own, which lets the OR put these in. The opacity must lie in 0 to 1
    // for the alpha to fit its byte.
    const DWORD alpha = DWORD(std::trunc(255.0f * GetScrOpacity()));
    font->SetColor((alpha << 24) | kTextColor);
    font->Render(512.0f, 284.0f, HGETEXT_CENTER, m_text.c_str());
    font->SetColor(before);
}

void CPauseScreen::OnGainFocus() {
    Tessel::CScreenEx::OnGainFocus();
    m_focusLost = false;
}

void CPauseScreen::OnLostFocus() {
    Tessel::CScreenEx::OnLostFocus();
    // Set before ScreenDestroy, so updates that still follow ignore keys and the owner gets no
    // notice.
    m_focusLost = true;
    ScreenDestroy();
}
