// The game manager from inside a running game: the integrity check and the checksum, the
// player list operations and the preferences they apply, the delayed script calls, and
// the one instance.
#include <gtest/gtest.h>

#include "Tessel/AppKit/Screens/ScreenEx.h"
#include "Tessel/Core/ScriptManager.h"
#include "Tessel/Core/Singleton.h"
#include "Tessel/Saving/Player.h"
#include "engine/Audio/AudioManager.h"
#include "game_folder.h"
#include "log_rows.h"
#include "src/Base/GameManager/GameManager.h"

using qfgame::GameFolder;
using qfgame::InGame;
using qfgame::RunOptions;
using Tessel::XMLDocument;

namespace {

CGameManager& Manager() { return Tessel::CSingleton<CGameManager>::Instance(); }

// Runs body in a started game; fails the test when the child did not end cleanly.
std::vector<std::string> InStartedGame(const GameFolder& game,
                                       const std::function<void(GameApp&, std::ostream&)>& body) {
    // What body writes to its stream comes back as run.results, so the tests below print values
    // inside the running game and compare the lines here after the child has ended.
    const qfgame::GameChild run = InGame(game, RunOptions(), body);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns the lines. A failed child therefore still hands its partial output to the
    // caller's comparison.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return qfsupport::Lines(run.results);
}

XMLDocument::ElementPtr Element(const std::string& name, const std::string& value = "") {
    XMLDocument::ElementPtr e = std::make_shared<XMLDocument::XMLElement>(name);
    e->SetValue(value);
    return e;
}

}  // namespace

TEST(GameManagerCheck, IntegrityTable) {
    const XMLDocument::ElementPtr profiles = Element("Profiles");
    // The sum is taken from an element built in memory and must equal the one for a parsed
    // <Profiles/>, so the table needs no fixed checksum number.
    const std::string sum = std::to_string(CGameManager::ComputeChecksum(profiles));
    // One more than the right sum, so it mismatches whatever the algorithm yields.
    const std::string other = std::to_string(CGameManager::ComputeChecksum(profiles) + 1);
    struct Case {
        const char* name;
        std::string text;  // "" for a file that is not there
        bool corrupt;
    } cases[] = {
        {"no file", "", false},
        {"neither section nor checksum", "<Players><Other/></Players>", false},
        {"matching", "<Players><Profiles/><Checksum Value=\"" + sum + "\"/></Players>", false},
        {"checksum first", "<Players><Checksum Value=\"" + sum + "\"/><Profiles/></Players>", false},
        {"not matching", "<Players><Profiles/><Checksum Value=\"" + other + "\"/></Players>", true},
        {"section without checksum", "<Players><Profiles/></Players>", true},
        {"checksum without section", "<Players><Checksum Value=\"-1\"/></Players>", false},
        {"first checksum has no value: the second counts",
         "<Players><Profiles/><Checksum/><Checksum Value=\"" + sum + "\"/></Players>", false},
        {"only the first checksum with a value counts",
         "<Players><Profiles/><Checksum Value=\"" + other + "\"/><Checksum Value=\"" + sum + "\"/></Players>", true},
        {"two sections: the last one is checked",
         "<Players><Profiles><Player Name=\"X\"/></Profiles><Profiles/><Checksum Value=\"" + sum + "\"/></Players>",
         false},
        {"value no number", "<Players><Profiles/><Checksum Value=\"abc\"/></Players>", true},
        {"not parsed", "<Players><Profiles>", true},
    };
    // One directory serves all cases, and each case reuses the same users.xml.
    qfsupport::TempDir dir("qf-check-");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "users.xml";
        // Takes away the previous case's file, so a case with empty text really meets a missing
        // file wherever it stands in the table.
        std::remove(path.c_str());
        if (!c.text.empty()) qfsupport::WriteAll(path, c.text);
        // The file was just removed or rewritten directly on disk, so what is remembered about the
        // directory has to go before Load looks for the path.
        qf::InvalidateDirectoryCache();
        XMLDocument doc("");
        // The outcome of Load is not looked at: a missing file must count as intact and an
        // unparsable one as corrupt, and IsFileCorrupt has to tell them apart from the document
        // alone.
        doc.Load(path);
        EXPECT_EQ(CGameManager::IsFileCorrupt(doc, "Profiles"), c.corrupt);
    }
}

TEST(GameManagerCheck, ChecksumOfTheElementsText) {
    EXPECT_EQ(CGameManager::ComputeChecksum(XMLDocument::ElementPtr()), -1);
    // The same element gives the same value wherever it stands.
    XMLDocument::ElementPtr data = Element("Data");
    // The child makes the sum cover a nested element. Below, data moves two levels down, so a sum
    // influenced by depth or by the parents would no longer equal the one taken here.
    data->AddElement(Element("Tags"));
    const int alone = CGameManager::ComputeChecksum(data);
    XMLDocument::ElementPtr root = Element("GameState");
    XMLDocument::ElementPtr outer = Element("Deeper");
    outer->AddElement(data);
    root->AddElement(outer);
    EXPECT_EQ(CGameManager::ComputeChecksum(data), alone);
    // Bytes above 127 count as negative numbers: "AA" adds 65 + 65, "é" (C3 A9) -61 - 87.
    EXPECT_EQ(
        CGameManager::ComputeChecksum(Element("N", "AA")) - CGameManager::ComputeChecksum(Element("N", "\xC3\xA9")),
        278);
    // A long text stays within the fold.
    const int big = CGameManager::ComputeChecksum(Element("N", std::string(100000, '~')));
    // '~' is 126, so the text alone adds 12,600,000. Together the two bounds demand a result above
    // kChecksumThreshold - kChecksumFold and at most kChecksumThreshold, a window kChecksumFold
    // values wide.
    EXPECT_LE(big, CGameManager::kChecksumThreshold);
    EXPECT_GT(big, CGameManager::kChecksumThreshold - CGameManager::kChecksumFold);
}

TEST(GameManagerPlayers, DeleteAndSwitchApplyThePreferences) {
    GameFolder game;
    const std::vector<std::string> lines = InStartedGame(game, [](GameApp& app, std::ostream& out) {
        CGameManager& gm = Manager();
        QuorFramework::AudioManager* audio = app.GetAudioManager();
        for (const char* name : {"Ann", "Bob", "Cid"}) gm.AddPlayer(name);
        // The lower-case name must find Cid: the 0.75 set here is the volume that shows up once
        // Cid becomes current. GetPlayer thus ignores letter case, while DeletePlayer further down
        // refuses "bob" and takes only "Bob".
        gm.GetPlayer("cid")->preferences.MusicVolume = 0.75f;
        gm.GetPlayer("Cid")->preferences.CustomCursor = false;
        gm.SetCurrPlayer("Bob", true);
        out << "current " << gm.GetCurrPlayer()->name << " music " << audio->GetMusicVolume() << "\n";
        // The current one goes: the last of the list takes over, with its preferences.
        out << "delete bob " << gm.DeletePlayer("bob") << " delete Bob " << gm.DeletePlayer("Bob") << "\n";
        // Of Ann, Bob and Cid, deleting Bob leaves Cid last, so Cid's 0.75 must have reached the
        // audio manager without a call to SetCurrPlayer.
        out << "current " << gm.GetCurrPlayer()->name << " music " << audio->GetMusicVolume() << " cursor mode "
            << app.GetCursorMode() << "\n";
        // No current one: a deletion changes nothing else.
        gm.SetCurrPlayer("", false);
        // The two volumes part here: the audio manager keeps the 0.75 that Cid left behind, while
        // the game manager, with no player to ask, answers 0.5.
        out << "none " << (gm.GetCurrPlayer() == nullptr) << " music " << audio->GetMusicVolume() << " get "
            << gm.GetMusicVolume() << " cursor mode " << app.GetCursorMode() << "\n";
        // Cid is now last in the list but must not take over, since a successor is chosen only
        // when the deleted player was the current one.
        gm.DeletePlayer("Ann");
        out << "left " << gm.GetProfilesCount() << " " << gm.GetLastPlayer()->name << " current "
            << (gm.GetCurrPlayer() == nullptr) << "\n";
        // A name nobody bears leaves none current.
        gm.SetCurrPlayer("Cid", true);
        // Cid was made current just before, so a null result shows that the unknown name displaced
        // a current player and did not merely leave an empty state as it was.
        gm.SetCurrPlayer("Nobody", true);
        out << "nobody " << (gm.GetCurrPlayer() == nullptr) << "\n";
    });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "current Bob music 0.5",
                         "delete bob 0 delete Bob 1",
                         "current Cid music 0.75 cursor mode 3",
                         "none 1 music 0.75 get 0.5 cursor mode 3",
                         "left 1 Cid current 1",
                         "nobody 1",
                     }));
    EXPECT_FALSE(game.SavedExists("data/Bob_state.xml"));
}

TEST(GameManagerPlayers, VolumesAboveOneAreKeptForThePlayer) {
    GameFolder game;
    const std::vector<std::string> lines = InStartedGame(game, [](GameApp& app, std::ostream& out) {
        CGameManager& gm = Manager();
        gm.AddPlayer("Ann");
        gm.SetCurrPlayer("Ann", true);
        // One value above the range and one below it: the audio manager limits them to 1 and 0,
        // while the getters return 1.5 and -0.5 as they were set.
        gm.SetMusicVolume(1.5f);
        gm.SetSoundVolume(-0.5f);
        out << app.GetAudioManager()->GetMusicVolume() << " " << gm.GetMusicVolume() << " "
            << app.GetAudioManager()->GetSoundVolume() << " " << gm.GetSoundVolume() << "\n";
        gm.SavePlayers();
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"1 1.5 0 -0.5"}));
    const std::string ann = game.ReadSaved("data/Ann_state.xml");
    // The file holds the values as set, not the limited ones the audio manager plays with.
    EXPECT_NE(ann.find("<MusicVolume>1.5</MusicVolume>"), std::string::npos) << ann;
    EXPECT_NE(ann.find("<SoundVolume>-0.5</SoundVolume>"), std::string::npos) << ann;
}

TEST(GameManagerPlayers, AddPlayerTakesNoStaleFileOver) {
    GameFolder game;
    // Left in the save folder before the game starts, as if an earlier player called Ann had
    // existed.
    game.WriteSaved("data/Ann_state.xml",
                    "<GameState><Data><Tags><Tag Name=\"Default\"><State Name=\"Old\" "
                    "Value=\"1\"/></Tag></Tags></Data></GameState>");
    const std::vector<std::string> lines = InStartedGame(game, [](GameApp&, std::ostream& out) {
        CGameManager& gm = Manager();
        // Since C++17 the operands of chained << are evaluated from left to right, so Ann is added
        // before GetPlayer looks her up and its result is dereferenced.
        out << gm.AddPlayer("Ann") << " " << gm.GetPlayer("Ann")->gameState.HasState("Old") << "\n";
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"1 0"}));
    // The old file must be gone from the disk as well, not just ignored when the player is made.
    EXPECT_FALSE(game.SavedExists("data/Ann_state.xml"));
}

TEST(GameManagerTimers, DelayedScriptCalls) {
    GameFolder game;
    game.SetGameInit("function Later() Say('Later', inGameMenuTimer.frame) end\n");
    RunOptions options;
    options.frames = 4;
    const qfgame::GameChild run = InGame(game, options, [](GameApp& app, std::ostream& out) {
        CGameManager& gm = Manager();
        // No current screen and no timer: dropped.
        gm.DelayScriptFunctionCall("Later", 0.0f, nullptr);
        gm.DelayScriptDoString("Say('dropped')", 0.0f, nullptr);
        lua_State* L = Tessel::CScriptManager::GetLuaState();
        // The script stores the screen in a Lua global, which is how the next line gets at the C++
        // object.
        Tessel::CScriptManager::Instance().DoString("screen = CreateScreen()");
        Tessel::CScreenEx* screen = luabind::object_cast<Tessel::CScreenEx*>(luabind::globals(L)["screen"]);
        // From here on a null timer means this screen's timer; the same kind of call was dropped
        // above because no screen was current.
        gm.SetCurrentScreen(screen);
        gm.DelayScriptFunctionCall("Later", 0.5f, nullptr);
        gm.DelayScriptDoString("Say('text', inGameMenuTimer.frame)", 0.25f, nullptr);
        gm.DelayGlobalScriptDoString("Say('global', inGameMenuTimer.frame)", 0.75f);
        // A timer given explicitly is used whether or not a screen is current. The unknown name is
        // accepted and counted now, and fails only when the call is run.
        gm.DelayScriptFunctionCall("NoSuchFunction", 0.0f, &gm.GetGlobalTimer());
        out << "screen " << screen->GetTimer().GetActionCount() << " global " << gm.GetGlobalTimer().GetActionCount()
            << "\n";
        app.Run();
        // Later and the global text run in the fourth and last frame, so each is still counted.
        // The two calls that ran earlier have already left their timers.
        out << "left " << screen->GetTimer().GetActionCount() << " " << gm.GetGlobalTimer().GetActionCount() << "\n";
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A run-once action leaves its timer at the update after its run.
    EXPECT_EQ(qfsupport::Lines(run.results), (std::vector<std::string>{"screen 2 global 2", "left 1 1"}));
    // The screen joins the entity pass in the second frame; its timer runs there, before
    // the frame's script objects. Each action runs at the update after its delay is used.
    EXPECT_EQ(qfsupport::Lines(run.out), (std::vector<std::string>{"text 2", "Later 3", "global 3"}));
    const std::string html = qfsupport::ReadAll(game.SaveFolder() + "Log.html");
    EXPECT_NE(html.find("No current screen: the delayed script call Later is dropped."), std::string::npos);
    // The missing function is reported by the script host, and the game goes on.
    EXPECT_NE(html.find("Lua error"), std::string::npos);
}

namespace {

// A type whose constructor asks for its own instance, as GameInit.lua may.
struct SelfAsking {
    SelfAsking() {
        // Announces the object before its constructor has finished. The Instance call on the next
        // line depends on it: if that call began another construction, it would come back here
        // without end.
        Tessel::CSingleton<SelfAsking>::BeingMade(this);
        seenDuringConstruction = &Tessel::CSingleton<SelfAsking>::Instance();
        ++made;
    }
    // The initialiser runs before the constructor's body, so it does not wipe the pointer stored
    // there.
    SelfAsking* seenDuringConstruction = nullptr;
    static inline int made = 0;
};

}  // namespace

TEST(GameManagerInstance, ARequestWhileBeingMadeGetsThatObject) {
    // Asking HasInstance must not create the object. This has to come before the first Instance
    // call in the process.
    EXPECT_FALSE(Tessel::CSingleton<SelfAsking>::HasInstance());
    SelfAsking& one = Tessel::CSingleton<SelfAsking>::Instance();
    EXPECT_TRUE(Tessel::CSingleton<SelfAsking>::HasInstance());
    EXPECT_EQ(&Tessel::CSingleton<SelfAsking>::Instance(), &one);
    EXPECT_EQ(one.seenDuringConstruction, &one);
    // Instance was called three times, once of them from inside the constructor, and the
    // constructor ran once.
    EXPECT_EQ(SelfAsking::made, 1);
}
