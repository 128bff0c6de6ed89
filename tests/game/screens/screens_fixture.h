// The shell's screens in the game: a small game folder of the test's own (the sample's
// fonts, a text table with the screens' texts, a resource script of plain coloured
// pictures, silent sounds), run by the program itself or by the game application in a
// forked child. In the child the scripts get a few helpers for what a script cannot see
// on its own: which sounds started, which entities live, who holds the focus; and the
// pause screen, which has no script class, is made for them with an owner that reports
// to the script function "OwnerNotified".
#pragma once

#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Core/Singleton.h"
#include "engine/Audio/AudioManager.h"
#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "game_folder.h"
#include "png_files.h"
#include "sound_files.h"
#include "src/Base/GameManager/GameManager.h"
#include "src/Base/QuestionListener.h"
#include "src/Screens/PauseScreen.h"

namespace screenstest {

using qfgame::RunOptions;

// Colours of the pictures in the resource script.
const uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kCyan = 0xFF00FFFFu,
               kYellow = 0xFFFFFF00u, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// The sounds the screens play.
const char* const kSounds[] = {"BtnOver", "BtnPress", "MouseOver"};

class ScreensGame : public qfgame::GameFolder {
public:
    ScreensGame() {
        CopySampleFonts();
        Write("data/text/EnglishUnicode.txt",
              "[HGESTRINGTABLE]\n"
              "PAUSE=\"PAUSE\"\n"
              "LOADING=\"Load\"\n"
              "PRESS_ANY_KEY=\"Press any key to go on\"\n"
              "CREDITS_PRODUCERS=\"Producers\"\n"
              "CREDITS_GAME_DESIGN=\"Game design\"\n"
              "CREDITS_HEAD_OF_PROGRAMMING=\"Head of programming\"\n"
              "CREDITS_PROGRAMMING=\"Programming\"\n"
              "CREDITS_ART_DIRECTOR=\"Art director\"\n"
              "CREDITS_LEAD_ARTIST=\"Lead artist\"\n"
              "CREDITS_ARTISTS=\"Artists\"\n"
              "CREDITS_3D=\"3D\"\n"
              "CREDITS_QUALITY_ASSURANCE=\"Quality assurance\"\n"
              "CREDITS_MUSIC_SOUND=\"Music and sound\"\n"
              "ALL_RIGHTS=\"All rights reserved\"\n");
        const struct {
            const char* name;
            int w, h;
            uint32_t color;
        } pictures[] = {{"krv", 40, 40, kRed},  {"vrx", 40, 40, kGreen},   {"up", 60, 40, kBlue},
                        {"lit", 60, 40, kCyan}, {"down", 60, 40, kYellow}, {"white", 8, 8, kWhite},
                        {"fill", 4, 4, kRed}};
        std::filesystem::create_directories(*this / "data/Pictures");
        std::filesystem::create_directories(*this / "data/Sounds");
        std::string res = "; the screens' pictures\n";
        for (const auto& p : pictures) {
            qfsupport::WriteSolidPng(*this / ("data/Pictures/" + std::string(p.name) + ".png"), p.w, p.h, p.color);
            res += "Texture " + std::string(p.name) + "Tex\n{\n filename=data\\Pictures\\" + p.name + ".png\n}\n";
        }
        const struct {
            const char* name;
            const char* texture;
            int w, h;
        } sprites[] = {{"KRVLogoMini", "krvTex", 40, 40},
                       {"VRXLogoCredits", "vrxTex", 40, 40},
                       {"ButtonUp", "upTex", 60, 40},
                       {"ButtonLit", "litTex", 60, 40},
                       {"ButtonDown", "downTex", 60, 40}};
        for (const auto& s : sprites)
            res += "Sprite " + std::string(s.name) + "\n{\n texture=" + s.texture + "\n rect=0,0," +
                   std::to_string(s.w) + "," + std::to_string(s.h) + "\n hotspot=" + std::to_string(s.w / 2) + "," +
                   std::to_string(s.h / 2) + "\n}\n";
        Write("data/Resource/main.res", res);
        audiotest::Tone silence;
        silence.rate = 22050;
        silence.seconds = 2.0;
        silence.amplitude = 0.0f;
        for (const char* s : kSounds) audiotest::WriteTone(*this / ("data/Sounds/" + std::string(s) + ".wav"), silence);
    }
};

// The pause screen's owner as the level is one: a screen that listens to questions.
class PauseOwner : public Tessel::CScreenEx, public CQuestionListener {
public:
    PauseOwner() : Tessel::CScreenEx("PauseOwner") {}
    void OnAnswer(const std::string&, int) override {}
    void OnNotify(const std::string& notice, int value) override {
        Tessel::CScriptManager::Instance().CallFunction("OwnerNotified", notice, value);
    }
};

inline QuorFramework::EntityManager* Manager() {
    QuorFramework::CEngine* engine = QuorFramework::CEngine::Instance();
    return engine ? engine->GetEntityManager() : nullptr;
}

// The sounds that are playing, by name, in load order. Each is stopped once told, so a
// later play shows again (a sound played while it plays goes on where it is).
inline std::string SoundsStarted() {
    std::string started;
    QuorFramework::AudioManager* audio = QuorFramework::CEngine::Instance()->GetAudioManager();
    for (const char* name : kSounds) {
        QuorFramework::CSoundTrack* track = audio->GetSound(name);
        if (!track || !track->GetStream() || !track->GetStream()->isPlaying()) continue;
        started += (started.empty() ? "" : " ") + std::string(name);
        audio->StopSound(name);
    }
    return started;
}

// Whether an entity of that dotted name is in the entity manager and not destroyed.
inline bool Exists(const std::string& fullName) {
    for (const auto* list : {&Manager()->GetEntities(), &Manager()->GetAddedThisFrame()})
        for (QuorFramework::CEntity* e : *list)
            if (e && !e->IsDestroyed() && e->FullNameEquals(fullName)) return true;
    return false;
}

// The name of the entity that holds the focus, "" for none.
inline std::string FocusTop() {
    QuorFramework::CEntity* e = Manager()->GetFocused();
    return e ? e->GetName() : "";
}

inline void FocusTo(QuorFramework::CEntity* entity) { Manager()->SetFocusTo(entity); }

// The screen becomes the game manager's current screen (so it reports its finish).
inline void MakeCurrent(Tessel::CScreenEx* screen) {
    Tessel::CSingleton<CGameManager>::Instance().SetCurrentScreen(screen);
}

// A pause screen holding the focus above everything, as the level opens it, with an
// owner unless asked for none; the owner (or nil) is returned so the script can end it.
inline Tessel::CScreenEx* MakePause(bool withOwner) {
    PauseOwner* owner = withOwner ? new PauseOwner() : nullptr;
    CPauseScreen* pause = new CPauseScreen(owner);
    pause->SetLayer(50000.0f);
    FocusTo(pause);
    return owner;
}

inline void RegisterHelpers() {
    lua_State* L = Tessel::CScriptManager::GetLuaState();
    luabind::module(L)[luabind::def("SoundsStarted", &SoundsStarted), luabind::def("Exists", &Exists),
                       luabind::def("FocusTop", &FocusTop), luabind::def("FocusTo", &FocusTo),
                       luabind::def("MakeCurrent", &MakeCurrent), luabind::def("MakePause", &MakePause)];
}

// The game in a forked child with the helpers and the screens' sounds; then the loop.
// After it, extra(out) may write what the test reads from the child's results.
inline qfgame::GameChild RunScreens(const ScreensGame& game, const RunOptions& options,
                                    const std::function<void(std::ostream&)>& extra = nullptr) {
    return qfgame::InGame(game, options, [&](GameApp& app, std::ostream& out) {
        RegisterHelpers();
        for (const char* s : kSounds)
            app.GetAudioManager()->LoadSound(s, game / ("data/Sounds/" + std::string(s) + ".wav"), 1.0f);
        app.Run();
        if (extra) extra(out);
    });
}

// A picture the run wrote (QF_SHOTS), 1024 x 768 ARGB.
struct Picture {
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px.empty() ? 0u : px[size_t(y) * 1024 + size_t(x)]; }
};

inline Picture Shot(const ScreensGame& game, int frame) {
    int w = 0, h = 0;
    Picture p{qfsupport::ReadPng(game / ("shot" + std::to_string(frame) + ".png"), w, h)};
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    return p;
}

// The QF_SHOTS text for those frames.
inline std::string Shots(const ScreensGame& game, const std::vector<int>& frames) {
    std::string shots;
    for (int f : frames)
        shots += (shots.empty() ? "" : ",") + std::to_string(f) + ":" + (game / ("shot" + std::to_string(f) + ".png"));
    return shots;
}

// The lines a program run printed that begin with the prefix.
inline std::vector<std::string> SaidWith(const qfsupport::ProgramOutput& run, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : qfgame::Said(run))
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

}  // namespace screenstest
