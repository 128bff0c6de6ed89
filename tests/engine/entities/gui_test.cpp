// GUI entities and the list box, with the mouse replayed through the platform's input
// hook and the frames run by the engine's own frame function.
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Entities/GUIEntity.h"
#include "engine/Entities/ListboxEntity.h"
#include "engine/Font/hgefont.h"
#include "engine_fixture.h"

using namespace drawtest;
using namespace QuorFramework;

namespace {

// What the GUI entities report, one entry per frame: "A:over+ B:left+".
struct Journal {
    std::string pending;
    std::vector<std::string> frames;
    void Add(const std::string& e) { pending += (pending.empty() ? "" : " ") + e; }
    void EndFrame() {
        frames.push_back(pending);
        pending.clear();
    }
};

using Frames = std::vector<std::string>;

class Probe : public CGUIEntity {
public:
    Probe(Journal* j, const std::string& name) : journal_(j) { SetName(name); }
    void OnMouseOver(bool entered) override { journal_->Add(GetName() + (entered ? ":over+" : ":over-")); }
    void OnLeftButton(bool pressed) override { journal_->Add(GetName() + (pressed ? ":left+" : ":left-")); }
    void OnRightButton(bool pressed) override { journal_->Add(GetName() + (pressed ? ":right+" : ":right-")); }

private:
    Journal* journal_;
};

class GuiTest : public EngineTest {
protected:
    // A managed probe over (x, y, w, h) at depth z that has joined the manager.
    Probe* Add(const std::string& name, float x, float y, float w, float h, float z, float layer = 0.0f) {
        Probe* p = new Probe(&journal_, name);
        p->SetRect(x, y, w, h);
        p->SetZ(z);
        p->SetLayer(layer);
        engine_->GetEntityManager()->AddEntity(p);
        engine_->GetEntityManager()->Update(0.0f);
        return p;
    }
    // Runs the replayed frames; extra runs after each frame's journal entry.
    void Run(const std::function<void(int)>& extra = nullptr) {
        journal_ = Journal();
        Loop([&](int n) {
            journal_.EndFrame();
            if (extra) extra(n);
        });
    }
    Journal journal_;
};

// One replayed case: the entities its set-up lays out (after the platform started), the
// input by frame, what the GUI entities report frame by frame, and which of them still
// hold the left button at the end.
struct GuiScene {
    std::function<Probe*(const std::string& name, float x, float y, float w, float h, float z, float layer)> add;
    EntityManager* manager;
    std::function<void(int)> onFrame;  // runs after each frame's report
};

struct ReplayCase {
    const char* name;
    const char* replay;
    int frames;
    std::function<void(GuiScene&)> setUp;
    Frames reports;
    std::vector<std::string> heldAtEnd;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

const ReplayCase kReplays[] = {
    {"on_equal_layers_the_greater_accumulated_z_wins",
     "1 move 175 175\n2 down 1\n3 up 1\n4 move 120 120\n",
     4,
     [](GuiScene& s) {
         CEntity* holder = new CEntity();
         holder->SetZ(1.5f);
         s.manager->AddEntity(holder);
         s.add("A", 100, 100, 100, 100, 2.0f, 0.0f);
         s.add("B", 150, 150, 100, 100, 1.0f, 0.0f)->AttachTo(holder);  // accumulated z 2.5 beats A's 2
     },
     {"B:over+", "B:left+", "B:left-", "A:over+ B:over-"},
     {}},
    {"the_higher_layer_wins_whatever_the_z",
     "1 move 175 175\n2 down 1\n3 up 1\n",
     3,
     [](GuiScene& s) {
         s.add("A", 100, 100, 100, 100, 0.0f, 2.0f);
         s.add("B", 150, 150, 100, 100, 50.0f, 1.0f);
     },
     {"A:over+", "A:left+", "A:left-"},
     {}},
    {"equal_layer_and_z_both_react",
     "1 move 175 175\n2 down 2\n3 up 2\n",
     3,
     [](GuiScene& s) {
         s.add("A", 100, 100, 100, 100, 1.0f, 0.0f);
         s.add("B", 150, 150, 100, 100, 1.0f, 0.0f);
     },
     {"A:over+ B:over+", "A:right+ B:right+", "A:right- B:right-"},
     {}},
    // H is hidden but still updated: it reacts itself, it just does not cover A.
    {"hidden_or_paused_entities_do_not_cover",
     "1 move 175 175\n",
     1,
     [](GuiScene& s) {
         s.add("A", 100, 100, 100, 100, 1.0f, 0.0f);
         s.add("H", 150, 150, 100, 100, 5.0f, 0.0f)->Hide();
         CEntity* pausedParent = new CEntity();
         s.manager->AddEntity(pausedParent);
         s.add("P", 150, 150, 100, 100, 5.0f, 0.0f)->AttachTo(pausedParent);
         pausedParent->Stop();
     },
     {"A:over+ H:over+"},
     {}},
    {"release_outside_is_still_reported",
     "1 move 150 150\n2 down 1\n3 move 500 500\n4 up 1\n",
     4,
     [](GuiScene& s) { s.add("A", 100, 100, 100, 100, 1.0f, 0.0f); },
     {"A:over+", "A:left+", "A:over-", "A:left-"},
     {}},
    // The release came while A was covered: A still holds the button.
    {"covered_while_held_sees_no_release",
     "1 move 150 150\n2 down 1\n4 up 1\n",
     5,
     [](GuiScene& s) {
         s.add("A", 100, 100, 100, 100, 1.0f, 0.0f);
         Probe* cover = s.add("C", 0, 0, 1024, 768, 9.0f, 0.0f);
         cover->Stop();  // neither updated nor covering until it runs
         s.onFrame = [cover](int n) {
             if (n == 2) cover->Go();
         };
     },
     {"A:over+", "A:left+", "A:over- C:over+", "", ""},
     {"A"}},
};

class GuiReplay : public GuiTest, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(GuiReplay, ReportsFrameByFrame) {
    const ReplayCase& c = GetParam();
    Replay(c.replay, c.frames);
    Start();
    std::map<std::string, Probe*> probes;
    GuiScene scene{[&](const std::string& name, float x, float y, float w, float h, float z, float layer) {
                       return probes[name] = Add(name, x, y, w, h, z, layer);
                   },
                   engine_->GetEntityManager(), nullptr};
    c.setUp(scene);
    Run(scene.onFrame);
    EXPECT_EQ(journal_.frames, c.reports);
    std::vector<std::string> held;
    for (const auto& p : probes)
        if (p.second->IsLeftPressed()) held.push_back(p.first);
    EXPECT_EQ(held, c.heldAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Replays, GuiReplay, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<ReplayCase>& i) { return std::string(i.param.name); });

TEST(GuiEntity, MovingRecentresTheRectangleAndTheListIsKept) {
    size_t before = CGUIEntity::GetAll().size();
    {
        CGUIEntity e;
        EXPECT_EQ(CGUIEntity::GetAll().size(), before + 1);
        EXPECT_EQ(CGUIEntity::GetAll().back(), &e);
        e.SetRect(0, 0, 100, 50);
        EXPECT_TRUE(e.IsInside(0, 0));
        EXPECT_FALSE(e.IsInside(100, 10));
        e.SetXY(300, 200);
        EXPECT_EQ(e.GetRect().x1, 250.0f);
        EXPECT_EQ(e.GetRect().y1, 175.0f);
        EXPECT_EQ(e.GetRect().x2, 350.0f);
        EXPECT_EQ(e.GetRect().y2, 225.0f);
    }
    EXPECT_EQ(CGUIEntity::GetAll().size(), before);
}

// ---------------------------------------------------------------- list box

// "Main": one glyph X, 10 wide and 40 high, opaque in its top 10 rows only, so every
// row's text is a 10 x 10 block. "Small" is 16 high.
class ListboxTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(
            WritePngFile(Path("tall.png"), 16, 40, [](int x, int y) { return x < 10 && y < 10 ? 0xFFFFFFFFu : 0u; }));
        WriteFile(Path("tall.fnt"), "[HGEFONT]\nBitmap=tall.png\nChar=\"X\",0,0,10,40,0,0\n");
        WriteFile(Path("small.fnt"), "[HGEFONT]\nBitmap=tall.png\nChar=\"X\",0,0,10,16,0,0\n");
    }
    void Resources() {
        hgeFont::InstallResourceLoader();
        UseResources("Font Main\n{\n filename=" + Path("tall.fnt") +
                     "\n}\nFont Small\n{\n filename=" + Path("small.fnt") + "\n}\n");
    }
    struct Clicks : CListboxListener {
        std::vector<std::pair<std::string, std::string>> calls;
        void OnListboxClicked(const std::string& name, const std::string& text) override {
            calls.emplace_back(name, text);
        }
    };
};

TEST_F(ListboxTest, RowHeightComesFromTheFont) {
    Start();
    {
        CListboxEntity without("L", nullptr);
        EXPECT_EQ(without.GetRowHeight(), 35.0f);
        EXPECT_EQ(without.GetFontName(), "Main");
    }
    Resources();
    CListboxEntity box("L", nullptr);
    EXPECT_EQ(box.GetRowHeight(), 35.0f);  // 40 x 0.5 + 15
    box.SetFont("Small");
    EXPECT_EQ(box.GetRowHeight(), 23.0f);
    box.SetFont("Nope");
    EXPECT_EQ(box.GetRowHeight(), 35.0f);
}

TEST_F(ListboxTest, ItemsAndSelection) {
    Start();
    CListboxEntity box("L", nullptr);
    box.AddItem("one", 1);
    box.AddItem("", 2);
    box.AddItem("two", 3);
    ASSERT_EQ(box.GetItemCount(), 2u);
    EXPECT_EQ(box.GetSelectedItem(), nullptr);
    box.SetSelectedIndex(1);
    ASSERT_NE(box.GetSelectedItem(), nullptr);
    EXPECT_EQ(box.GetSelectedItem()->text, "two");
    EXPECT_EQ(box.GetSelectedItem()->id, 3);
    box.SetSelectedIndex(2);
    box.SetSelectedIndex(-1);
    EXPECT_EQ(box.GetSelectedIndex(), 1);
    box.Clear();
    EXPECT_EQ(box.GetItemCount(), 0u);
    EXPECT_EQ(box.GetSelectedIndex(), -1);
}

TEST_F(ListboxTest, ShowsOneRowFewerThanFitsExactly) {
    Start();
    Resources();
    CListboxEntity box("L", nullptr);
    box.SetXY(512, 384);
    box.SetSize(300, 350);  // 350 / 35 = 10 rows fit; 9 are shown
    for (int i = 0; i < 12; ++i) box.AddItem("X", i);
    Draw([&] { box.Render(); });
    int bands = 0;
    for (int y = 1; y < 768; ++y) bands += Lit(512, y) && !Lit(512, y - 1);
    EXPECT_EQ(bands, 9);
    // Row r's text is centred at x 512 and starts at 384 - 175 - 7 + 35 r + 3.
    EXPECT_EQ(LitBox(0, 0, 1024, 240), MakeBox(507, 205, 517, 215));
}

TEST_F(ListboxTest, SelectionBarAndTextFadeWithTheOpacity) {
    Start();
    Resources();
    CEntity parent;
    parent.SetOpacity(0.5f);
    CListboxEntity box("L", nullptr);
    box.AttachTo(&parent);
    box.SetXY(512, 384);
    box.SetSize(300, 350);
    for (int i = 0; i < 3; ++i) box.AddItem("X", i);
    box.SetSelectedIndex(1);
    box.SetSelectionColor(0x96B4AD92);
    Draw([&] { box.Render(); });
    // The bar of row 1 spans 362..662 and 244..279; alpha 150 x 0.5 = 75.
    const DWORD bar = At(400, 260);
    EXPECT_NEAR(int(GETR(bar)), 0xB4 * 75 / 255, 1);
    EXPECT_NEAR(int(GETG(bar)), 0xAD * 75 / 255, 1);
    EXPECT_NEAR(int(GETB(bar)), 0x92 * 75 / 255, 1);
    EXPECT_FALSE(Lit(400, 243));
    EXPECT_FALSE(Lit(400, 280));
    EXPECT_NEAR(int(GETR(At(512, 210))), 127, 1) << "text in white at alpha 127";
    EXPECT_EQ(engine_->GetResourceManager()->GetFont("Main")->GetColor(), 0xFFFFFFFFu);
}

TEST_F(ListboxTest, WithoutItsFontTheBarStillShows) {
    Start();
    CListboxEntity box("L", nullptr);
    box.SetXY(512, 384);
    box.SetSize(300, 350);
    box.AddItem("X", 0);
    box.SetSelectedIndex(0);
    box.SetSelectionColor(0xFF00FF00);
    Draw([&] { box.Render(); });
    EXPECT_EQ(LitBox(), MakeBox(362, 209, 662, 244));
    EXPECT_EQ(At(512, 212), 0xFF00FF00u);
}

TEST_F(ListboxTest, PressSelectsTheRowUnderTheMouseAndTellsTheListener) {
    // Rows start at y 199 (384 - 370 / 2) and are 35 high.
    Replay("1 move 512 314\n2 down 1\n3 move 512 244\n4 up 1\n5 move 512 449\n6 down 1\n7 up 1\n", 7);
    Start();
    Resources();
    Clicks clicks;
    CListboxEntity* box = new CListboxEntity("PL", &clicks);
    box->SetXY(512, 384);
    box->SetSize(450, 370);
    for (int i = 0; i < 5; ++i) box->AddItem("X", i);
    engine_->GetEntityManager()->AddEntity(box);
    engine_->GetEntityManager()->Update(0.0f);
    std::vector<int> selected;
    Loop([&](int) { selected.push_back(box->GetSelectedIndex()); });
    // Row 3 on the press; the release over row 1 changes nothing; a press below the
    // last row changes nothing either but is reported.
    EXPECT_EQ(selected, (std::vector<int>{-1, 3, 3, 3, 3, 3, 3}));
    ASSERT_EQ(clicks.calls.size(), 2u);
    EXPECT_EQ(clicks.calls[0], std::make_pair(std::string("PL"), std::string("11111")));
    EXPECT_EQ(clicks.calls[1], std::make_pair(std::string("PL"), std::string("11111")));
}

}  // namespace
