// Player records: first values, the Preferences block as the state file holds it,
// and reading it back with whatever is missing or unreadable left alone.
#include <gtest/gtest.h>

#include "Tessel/Saving/Player.h"
#include "saving_fixture.h"

using Tessel::SPlayer;
using Tessel::XMLDocument;
using namespace savingtest;

namespace {

// Checks how a player's preferences travel between memory and the state file. They live in a
// Preferences block inside the Data element that the game state writes, so the two are saved into
// one document in a fixed order. Loading is tested with small hand-made files, each leaving
// something out or holding unreadable text, and the fields are compared before and after. The text
// rules for flags are checked separately on ParseBool.
class PlayerTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_ / name; }
    TempDir dir_;
};

// The state document as the profile code builds it: the game state's Data, then the
// preferences inside it.
std::string StateDocument(const SPlayer& p) {
    XMLDocument doc("GameState");
    p.gameState.SaveToElement(doc.GetRoot());
    // Has to come after SaveToElement, which makes the Data element: without one, SavePreferences
    // writes nothing.
    p.SavePreferences(doc.GetRoot());
    return doc.GetRoot()->GetString("");
}

// The inner text goes in as it is, without escaping, so callers can pass whole elements.
void WritePrefs(const std::string& path, const std::string& inner) {
    WriteAll(path, "<GameState><Data><Tags/><Preferences>" + inner + "</Preferences></Data></GameState>");
}

}  // namespace

TEST_F(PlayerTest, NewPlayerStartsWithTheFirstValues) {
    SPlayer p("Ann", Path("data/Ann_state.xml"));
    EXPECT_EQ(p.name, "Ann");
    EXPECT_EQ(p.preferences.MusicVolume, 0.5f);
    EXPECT_EQ(p.preferences.SoundVolume, 0.5f);
    EXPECT_TRUE(p.preferences.Fullscreen);
    EXPECT_TRUE(p.preferences.CustomCursor);
    EXPECT_TRUE(p.gameState.GetTags().empty());
    EXPECT_EQ(p.gameState.GetPath(), Path("data/Ann_state.xml"));
}

TEST_F(PlayerTest, PreferencesBlockBytes) {
    SPlayer p("Ann", Path("Ann_state.xml"));
    p.gameState.AddState("visited", "1");
    // 0.75 and 0.5 are exact in binary, so both the written text and the equality checks after
    // loading are free of rounding.
    p.preferences.MusicVolume = 0.75f;
    p.preferences.SoundVolume = 0.5f;
    p.preferences.Fullscreen = false;
    p.preferences.CustomCursor = true;
    EXPECT_EQ(StateDocument(p),
              "<GameState>\n"
              "    <Data>\n"
              "        <Tags>\n"
              "            <Tag Name=\"Default\">\n"
              "                <State Name=\"visited\" Value=\"1\"/>\n"
              "            </Tag>\n"
              "        </Tags>\n"
              "        <Preferences>\n"
              "            <MusicVolume>0.75</MusicVolume>\n"
              "            <SoundVolume>0.5</SoundVolume>\n"
              "            <Fullscreen>0</Fullscreen>\n"
              "            <CustomCursor>1</CustomCursor>\n"
              "        </Preferences>\n"
              "    </Data>\n"
              "</GameState>");

    WriteAll(Path("saved.xml"), StateDocument(p));
    SPlayer back("Ann", Path("saved.xml"));
    // Music at 0.75 and Fullscreen off differ from a new player's 0.5 and on, so these two prove
    // the file was read; the other two fields would match even without loading.
    back.LoadPreferences(Path("saved.xml"));
    EXPECT_EQ(back.preferences.MusicVolume, 0.75f);
    EXPECT_EQ(back.preferences.SoundVolume, 0.5f);
    EXPECT_FALSE(back.preferences.Fullscreen);
    EXPECT_TRUE(back.preferences.CustomCursor);
    EXPECT_TRUE(back.gameState.HasState("visited"));
}

TEST_F(PlayerTest, SavePreferencesUpdatesAnExistingBlockOnly) {
    SPlayer p("Bob", Path("Bob_state.xml"));
    p.preferences.SoundVolume = 0.25f;
    XMLDocument doc("GameState");
    // The block is built by hand with one known entry and one foreign entry, to show what an
    // existing block goes through.
    XMLDocument::ElementPtr data = std::make_shared<XMLDocument::XMLElement>("Data");
    XMLDocument::ElementPtr prefs = std::make_shared<XMLDocument::XMLElement>("Preferences");
    XMLDocument::ElementPtr sound = std::make_shared<XMLDocument::XMLElement>("SoundVolume");
    XMLDocument::ElementPtr other = std::make_shared<XMLDocument::XMLElement>("Other");
    sound->SetValue(std::string("0.9"));
    other->SetValue(std::string("keep"));
    prefs->AddElement(sound);
    prefs->AddElement(other);
    data->AddElement(prefs);
    doc.GetRoot()->AddElement(data);
    p.SavePreferences(doc.GetRoot());
    // An existing block is not completed: SoundVolume goes from 0.9 to 0.25, Other is kept, and
    // the three missing preferences are not added.
    EXPECT_EQ(data->GetString(""),
              "<Data>\n    <Preferences>\n        <SoundVolume>0.25</SoundVolume>\n        <Other>keep</Other>\n"
              "    </Preferences>\n</Data>");

    // Without a "Data" child nothing is written.
    XMLDocument bare("GameState");
    p.SavePreferences(bare.GetRoot());
    EXPECT_EQ(bare.GetRoot()->GetString(""), "<GameState/>");
}

TEST_F(PlayerTest, LoadPreferencesChangesOnlyWhatIsThere) {
    SPlayer p("Cid", Path("Cid_state.xml"));
    // Differs from the starting 0.5, so a load that reset missing entries to their first values
    // would be caught.
    p.preferences.MusicVolume = 0.3f;
    WritePrefs(Path("only_sound.xml"), "<SoundVolume>1</SoundVolume>");
    p.LoadPreferences(Path("only_sound.xml"));
    EXPECT_EQ(p.preferences.MusicVolume, 0.3f);
    EXPECT_EQ(p.preferences.SoundVolume, 1.0f);
    EXPECT_TRUE(p.preferences.Fullscreen);

    // Readable texts start from the opposite value, so a change proves they were applied. "maybe"
    // is tried from both values, since keeping the old one is the rule and a fixed fallback would
    // fail one of the two rows.
    struct {
        const char* text;
        bool before;
        bool after;
    } flags[] = {{"true", false, true}, {"1", false, true},      {"false", true, false}, {"0", true, false},
                 {"maybe", true, true}, {"maybe", false, false}, {"", true, true}};
    for (auto& f : flags) {
        p.preferences.Fullscreen = f.before;
        WritePrefs(Path("flag.xml"), std::string("<Fullscreen>") + f.text + "</Fullscreen>");
        p.LoadPreferences(Path("flag.xml"));
        EXPECT_EQ(p.preferences.Fullscreen, f.after) << f.text;
    }

    // A volume that is no number, a missing file, a file without Data: nothing changes.
    WritePrefs(Path("bad.xml"), "<MusicVolume>loud</MusicVolume><CustomCursor>0</CustomCursor>");
    p.LoadPreferences(Path("bad.xml"));
    EXPECT_EQ(p.preferences.MusicVolume, 0.3f);
    // The unreadable volume before it does not stop the load: the cursor flag from the same file
    // is still applied.
    EXPECT_FALSE(p.preferences.CustomCursor);
    p.LoadPreferences(Path("missing.xml"));
    WriteAll(Path("nodata.xml"), "<GameState><Preferences><MusicVolume>1</MusicVolume></Preferences></GameState>");
    p.LoadPreferences(Path("nodata.xml"));
    // The last file has Preferences directly under the root with a volume of 1. Still seeing 0.3
    // shows that the block counts only inside Data.
    EXPECT_EQ(p.preferences.MusicVolume, 0.3f);
}

// Only the exact texts "true" and "1" give true here, and capitals do not match. Unknown text
// gives false, whereas LoadPreferences keeps the old flag for it, so the loader cannot go by this
// result alone.
TEST(ParseBoolTest, Texts) {
    struct {
        const char* text;
        bool value;
    } cases[] = {{"true", true},  {"false", false}, {"1", true}, {"0", false},
                 {"TRUE", false}, {"yes", false},   {"", false}};
    for (auto& c : cases) EXPECT_EQ(Tessel::ParseBool(c.text), c.value) << c.text;
}
