// Numbers in saved files under a process locale with a decimal comma (a library may
// switch the locale to the user's): the XML document, the player's preferences and the
// game state a script fills still write "0.5" and read it back, in C++ and from Lua.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>

#include "Tessel/Saving/GameState.h"
#include "Tessel/Saving/Player.h"
#include "lua_saving_fixture.h"
#include "xml/XMLDocument.h"

using namespace savingtest;
using Tessel::SPlayer;
using Tessel::XMLDocument;

namespace {

const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"};

// The C and C++ locales of the process switched to one that writes 0,5 and 1.234,5.
class DecimalComma : public LuaSavingTest {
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
        LuaSavingTest::SetUp();
    }
    void TearDown() override {
        LuaSavingTest::TearDown();
        std::locale::global(savedCpp_);
        std::setlocale(LC_ALL, savedC_.c_str());
    }

    std::string savedC_;
    std::locale savedCpp_;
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
        local back = CGameState("state.xml")
        readBack = tonumber(back:GetState("volume"):Get(0)) + tonumber(back:GetState("score"):Get(0))
    )");
    EXPECT_EQ(Console(), "");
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
    EXPECT_EQ(Eval("0.125"), "0.125");
    EXPECT_EQ(Eval("tonumber('0.75') * 2"), "1.5");
    EXPECT_EQ(Eval("readBack"), "1234.75");
}

// The process locale is left as the program found it: only the scripts' own work runs
// in the C locale.
TEST_F(DecimalComma, TheProcessLocaleIsLeftAsItWas) {
    EXPECT_EQ(Eval("0.5"), "0.5");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    EXPECT_EQ(std::string(text), "0,5");
}

}  // namespace
