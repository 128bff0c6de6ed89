// Numbers in saved files under a process locale with a decimal comma (a library may
// switch the locale to the user's): the XML document, the player's preferences and the
// game state a script fills still write "0.5" and read it back, in C++ and from Lua.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <memory>
#include <string>

#include "SavingTestSupport.h"
#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Saving/GameState.h"
#include "Tessel/Saving/Player.h"
#include "Tessel/Saving/XMLDocument.h"

using namespace savingtest;
using Tessel::CGameState;
using Tessel::SPlayer;
using Tessel::XMLDocument;

namespace {

const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};

// The C and C++ locales of the process switched to one that writes 0,5 and 1.234,5.
class DecimalComma : public ::testing::Test {
protected:
    void SetUp() override {
        savedC_ = std::setlocale(LC_ALL, nullptr);
        savedCpp_ = std::locale();
        for (const char* name : kCommaLocales) {
            try {
                std::locale::global(std::locale(name));  // sets the C locale too
                break;
            } catch (const std::runtime_error&) {}
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        if (std::string(text) != "0,5") GTEST_SKIP() << "no locale with a decimal comma installed";
        cwd_.reset(new WorkingFolder(dir_.path()));
        log_.reset(new LogFile(dir_ / "Log.html"));
        Tessel::CScriptManager::SetConsoleSink([this](const std::string& line) { console_ += line + "\n"; });
    }
    void TearDown() override {
        Tessel::CScriptManager::Shutdown();
        Tessel::CScriptManager::SetConsoleSink(nullptr);
        log_.reset();
        cwd_.reset();
        std::locale::global(savedCpp_);
        std::setlocale(LC_ALL, savedC_.c_str());
    }

    void Run(const std::string& chunk) { Tessel::CScriptManager::Instance().DoString(chunk); }
    // A global the script set to a text.
    std::string Global(const std::string& name) {
        lua_State* L = Tessel::CScriptManager::GetLuaState();
        lua_getglobal(L, name.c_str());
        std::string v = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "<not a text>";
        lua_pop(L, 1);
        return v;
    }

    std::string savedC_;
    std::locale savedCpp_;
    TempFolder dir_;
    std::unique_ptr<WorkingFolder> cwd_;
    std::unique_ptr<LogFile> log_;
    std::string console_;
};

TEST_F(DecimalComma, XmlNumbersAreWrittenAndReadWithAPoint) {
    XMLDocument doc("Numbers");
    auto e = std::make_shared<XMLDocument::XMLElement>("Volume");
    e->SetValue(0.75f);
    e->AddAttributeInt("Count", 1234567);
    doc.GetRoot()->AddElement(e);
    auto big = std::make_shared<XMLDocument::XMLElement>("Big");
    big->SetValue(12345.5f);
    doc.GetRoot()->AddElement(big);
    ASSERT_TRUE(doc.Save("numbers.xml"));
    EXPECT_EQ(ReadAll(dir_ / "numbers.xml"),
              "<Numbers>\n"
              "    <Volume Count=\"1234567\">0.75</Volume>\n"
              "    <Big>12345.5</Big>\n"
              "</Numbers>");

    WriteAll(dir_ / "read.xml", "<R a=\"-42\"><F>0.25</F><D>90d</D><C>0,5</C></R>");
    XMLDocument read("");
    ASSERT_TRUE(read.Load("read.xml"));
    const auto& children = read.GetRoot()->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(read.GetRoot()->GetAttributeInt("a"), -42);
    EXPECT_EQ(children[0]->GetFloat(), 0.25f);
    EXPECT_NEAR(children[1]->GetFloat(), 1.5707963f, 1e-6f);
    EXPECT_EQ(children[2]->GetFloat(), 0.0f) << "a comma ends the number, as in any locale";
}

TEST_F(DecimalComma, PlayerPreferencesKeepTheirPoint) {
    SPlayer p("Ann", "Ann_state.xml");
    p.preferences.MusicVolume = 0.75f;
    p.preferences.SoundVolume = 0.25f;
    XMLDocument doc("GameState");
    p.gameState.SaveToElement(doc.GetRoot());
    p.SavePreferences(doc.GetRoot());
    const std::string text = doc.GetRoot()->GetString("");
    EXPECT_NE(text.find("<MusicVolume>0.75</MusicVolume>"), std::string::npos) << text;
    EXPECT_NE(text.find("<SoundVolume>0.25</SoundVolume>"), std::string::npos) << text;
    ASSERT_TRUE(doc.Save("prefs.xml"));

    SPlayer back("Ann", "other_state.xml");
    back.LoadPreferences("prefs.xml");
    EXPECT_EQ(back.preferences.MusicVolume, 0.75f);
    EXPECT_EQ(back.preferences.SoundVolume, 0.25f);
}

// Scripts hand the game state numbers as Lua's text for them (tostring, or joined to a
// text); what lands in the file has a point and reads back as the same numbers.
TEST_F(DecimalComma, NumbersFromScriptsAreSavedWithAPoint) {
    Run(R"(
        local gs = CGameState("state.xml")
        gs:AddState("volume", tostring(0.5))
        gs:AddState("score", "" .. 1234.25)
        gs:SetState("third", tostring(1 / 3))
        gs:AddState("label", "v" .. 2.5)
        gs:Save("state.xml")
        text = tostring(0.125)
        parsed = tostring(tonumber("0.75") * 2)
        local back = CGameState("state.xml")
        readBack = tostring(tonumber(back:GetState("volume"):Get(0)) + tonumber(back:GetState("score"):Get(0)))
    )");
    EXPECT_EQ(console_, "");
    EXPECT_EQ(ReadAll(dir_ / "state.xml"),
              "<GameState>\n"
              "    <Data>\n"
              "        <Tags>\n"
              "            <Tag Name=\"Default\">\n"
              "                <State Name=\"label\" Value=\"v2.5\"/>\n"
              "                <State Name=\"score\" Value=\"1234.25\"/>\n"
              "                <State Name=\"third\" Value=\"0.33333333333333\"/>\n"
              "                <State Name=\"volume\" Value=\"0.5\"/>\n"
              "            </Tag>\n"
              "        </Tags>\n"
              "    </Data>\n"
              "</GameState>");
    EXPECT_EQ(Global("text"), "0.125");
    EXPECT_EQ(Global("parsed"), "1.5");
    EXPECT_EQ(Global("readBack"), "1234.75");
}

// The process locale is left as the program found it: only the scripts' own work runs
// in the C locale.
TEST_F(DecimalComma, TheProcessLocaleIsLeftAsItWas) {
    Run("x = tostring(0.5)");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    EXPECT_EQ(std::string(text), "0,5");
    EXPECT_EQ(Global("x"), "0.5");
}

}  // namespace
