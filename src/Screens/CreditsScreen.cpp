/*
 * Scrolls a fixed list of names and translated headings upwards, with everything placed relative
 * to one falling offset. The constructor translates the headings in the order of the section
 * table, and Render pairs the two by index. Update lowers the offset and decides when the roll has
 * ended, but the height it compares with is measured by Render, so the end cannot be detected
 * before a first draw. A button press plays a sound, destroys the screen and releases the focus.
 */
#include "src/Screens/CreditsScreen.h"

#include <cmath>

#include "Tessel/Core/Localization.h"
#include "Tessel/Core/ResourceManager.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Font/hgefont.h"
#include "hgeresource.h"
#include "hgesprite.h"

namespace {
const char kFontName[] = "data/FontUnicode/default.fnt";
const DWORD kHeadingColor = 0x00FFFF9B;  // light yellow; the alpha follows the screen
const DWORD kNameColor = 0x00FFFFFF;

// Points at static arrays and owns nothing; count must match the array, which the macro below
// takes care of.
struct SSection {
    const char* key;
    int count;
    const char* const* names;
};

// The roll's content.
const char* const kProducers[] = {"Alina Varga", "Tomas Brenner", "Ines Halloway"};
const char* const kGameDesign[] = {"Petra Lind"};
const char* const kHeadOfProgramming[] = {"Marek Osgood"};
const char* const kProgramming[] = {"Jonas Keller", "Rui Tavares", "Emil Stroud", "Hana Novak"};
const char* const kArtDirector[] = {"Clara Wendt"};
const char* const kLeadArtist[] = {"Oskar Dahl"};
const char* const kArtists[] = {"Lena Moreau", "Viktor Sanz", "Nadia Ferris", "Ivo Marsh",
                                "Greta Holm",  "Paulo Reyes", "Mila Corder",  "Anton Weiss"};
const char* const k3D[] = {"Sven Arlow", "Katia Bloom", "Dario Fenn", "Olga Strand",
                           "Felix Hart", "Rosa Quill",  "Lukas Vey",  "Elin Marr"};
const char* const kQualityAssurance[] = {"Bruno Castell", "Yara Nilsen"};
const char* const kMusicSound[] = {"Teo Lindqvist", "Maren Solberg"};
const char kRightsHolder[] = "Copyright (c) Korvane";

// Works only with a real array, since a pointer would give the wrong size. For kArtists it yields
// 8, so adding a name needs no other change.
#define QF_SECTION(key, names) \
    { key, int(sizeof(names) / sizeof(names[0])), names }
// The order here is the order on screen, and also the index that ties each entry to its heading.
const SSection kSections[] = {
    QF_SECTION("CREDITS_PRODUCERS", kProducers),
    QF_SECTION("CREDITS_GAME_DESIGN", kGameDesign),
    QF_SECTION("CREDITS_HEAD_OF_PROGRAMMING", kHeadOfProgramming),
    QF_SECTION("CREDITS_PROGRAMMING", kProgramming),
    QF_SECTION("CREDITS_ART_DIRECTOR", kArtDirector),
    QF_SECTION("CREDITS_LEAD_ARTIST", kLeadArtist),
    QF_SECTION("CREDITS_ARTISTS", kArtists),
    QF_SECTION("CREDITS_3D", k3D),
    QF_SECTION("CREDITS_QUALITY_ASSURANCE", kQualityAssurance),
    QF_SECTION("CREDITS_MUSIC_SOUND", kMusicSound),
};
#undef QF_SECTION

void PlaySound(const char* name) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    if (QuorFramework::AudioManager* audio = engine ? engine->GetAudioManager() : nullptr)
        audio->PlaySound(name, false);
}

// The resource script's sprite drawn in white at the alpha, its own colours put back.
void DrawLogo(const char* name, DWORD alpha, float x, float y, float scale) {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    hgeResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    hgeSprite* sprite = resources ? resources->GetSprite(name) : nullptr;
    if (!sprite) return;
    // The sprite is shared and its four corners may have different colours, so each is saved and
    // restored separately. SetColor without an index sets all four.
    DWORD before[4];
    for (int i = 0; i < 4; ++i) before[i] = sprite->GetColor(i);
    sprite->SetColor((alpha << 24) | 0x00FFFFFF);
    sprite->RenderEx(x, y, 0.0f, scale, scale);
    for (int i = 0; i < 4; ++i) sprite->SetColor(before[i], i);
}
}  // namespace

CreditsScreen::CreditsScreen() : Tessel::CScreenEx("credits") {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    // Also places the roll just below the picture, since SetRect resets the offset: a height of
    // 768 starts it at 768.
    SetRect(0.0f, 0.0f, engine ? engine->m_screenWidth : 0.0f, engine ? engine->m_screenHeight : 0.0f);
    m_font = Tessel::CResourceManager::GetInstance().GetFont(kFontName);
    const CLocalization& texts = CLocalization::Instance();
    // Translated once, so a later change of language shows only in a new screen.
    for (const SSection& section : kSections) m_headings.push_back(texts.GetString(section.key));
    m_closing = std::string(kRightsHolder) + "\n\n" + texts.GetString("ALL_RIGHTS");
}

CreditsScreen::~CreditsScreen() = default;

void CreditsScreen::SetRect(float x, float y, float w, float h) {
    m_rect = {x, y, w, h};
    SetClippingRect(x, y, w, h);
    m_scrollOffset = y + h;
}

void CreditsScreen::Update(float dt) {
    Tessel::CScreenEx::Update(dt);
    // Pixels per second times seconds. At the default speed of 30, a 768 high rectangle and a 2930
    // high roll take about 123 seconds: (768 + 2930) / 30.
    m_scrollOffset -= dt * m_speed;
    // The roll height is known from the first draw on; the roll has ended once all of
    // it has passed the top edge.
    if (m_rollHeight > 0.0f && m_scrollOffset < m_rect.y - m_rollHeight) {
        if (m_cyclic) m_scrollOffset = m_rect.y + m_rect.h;
        else Stop();
    }
}

void CreditsScreen::Render() {
    BeginClipping();
    const float s = GetScrScale();
    // Cuts off the fraction: an opacity of 0.5 gives 127, or 0x7F in the top byte. The opacity has
    // to lie in 0..1 for the value to fit that byte.
    const DWORD a = DWORD(std::trunc(255.0f * GetScrOpacity())) << 24;
    const float cx = m_rect.x + m_rect.w / 2.0f;
    const float o = m_scrollOffset;

    hgeFont* font = m_font.Get();
    const DWORD colorBefore = font ? font->GetColor() : 0;
    const float scaleBefore = font ? font->GetScale() : 1.0f;
    if (font) font->SetScale(1.2f * s);
    auto line = [&](DWORD color, float y, const char* text) {
        // Without a font only the drawing is skipped; the layout still advances, so the height is
        // measured and the roll can end.
        if (!font) return;
        font->SetColor(a | color);
        font->Render(cx, y, HGETEXT_CENTER, text);
    };

    DrawLogo("KRVLogoMini", a >> 24, cx, o + 64.0f * s, s);
    DrawLogo("VRXLogoCredits", a >> 24, cx, o + 270.0f * s, s);

    // At scale 1 a section takes 115 pixels plus 40 for each name. Ten sections with 31 names make
    // 2390.
    float y = o + 420.0f * s;
    for (size_t k = 0; k < m_headings.size(); ++k) {
        const SSection& section = kSections[k];
        line(kHeadingColor, y, m_headings[k].c_str());
        y += 15.0f * s;
        for (int i = 0; i < section.count; ++i) {
            y += 40.0f * s;
            line(kNameColor, y, section.names[i]);
        }
        y += 100.0f * s;
    }
    line(kHeadingColor, y, m_closing.c_str());
    // Subtracting the offset makes the height independent of the scroll position. At scale 1 it is
    // 120 + 420 + 2390 = 2930.
    m_rollHeight = 120.0f * s + y - o;

    if (font) {
        font->SetColor(colorBefore);
        font->SetScale(scaleBefore);
    }
    EndClipping();
}

void CreditsScreen::OnGainFocus() {}
void CreditsScreen::OnLostFocus() {}

void CreditsScreen::ButtonPress(const std::string&) {
    PlaySound("BtnPress");
    // The focus is released after Destroy, so this relies on the object staying usable until the
    // function returns.
    Destroy();
    if (QuorFramework::EntityManager* manager = GetManager()) manager->ReleaseFocus(this);
}

void CreditsScreen::OnButtonPress(const std::string& name) { ButtonPress(name); }
void CreditsScreen::OnButtonMouseEnter(const std::string&) { PlaySound("BtnOver"); }

CreditsScreen* CreateCreditsScreen() { return new CreditsScreen(); }
