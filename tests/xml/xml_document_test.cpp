// The XML document: the text form byte for byte, loading as TinyXML reads files,
// round trips of awkward values, and saves that never destroy the previous file.
#include <gtest/gtest.h>
#include <pthread.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "xml/XMLDocument.h"
#include "xml_fixture.h"

using Tessel::XMLDocument;
typedef XMLDocument::XMLElement XMLElement;
typedef XMLDocument::ElementPtr ElementPtr;
using namespace xmltest;

namespace {

// An empty value leaves the element without text, and such an element with no children is written
// as a self-closing tag, which the expected strings below rely on.
ElementPtr Element(const std::string& name, const std::string& value = std::string()) {
    ElementPtr e = std::make_shared<XMLElement>(name);
    e->SetValue(value);
    return e;
}

// The profile checksum's shape: every byte added as a signed 8-bit value.
int32_t SignedByteSum(const std::string& text) {
    // Whether plain char is signed depends on the platform, so the cast fixes the result: byte
    // 0xC5 counts as -59 everywhere, not as 197 on some machines.
    int32_t sum = 0;
    for (char c : text) sum += (int8_t)c;
    return sum;
}

}  // namespace

TEST(XmlText, ExactForms) {
    ElementPtr music = Element("MusicVolume");
    music->SetValue(0.5f);
    EXPECT_EQ(music->GetString(""), "<MusicVolume>0.5</MusicVolume>");

    ElementPtr profiles = Element("Profiles");
    ElementPtr player = Element("Player");
    player->AddAttribute("Name", "Ann");
    profiles->AddElement(player);
    EXPECT_EQ(profiles->GetString(""), "<Profiles>\n    <Player Name=\"Ann\"/>\n</Profiles>");

    // Text and children in one element: the first child's indent follows the text directly, with
    // no line break between them. Without text, the opening tag ends its line instead.
    ElementPtr a = Element("A", "t");
    a->AddElement(Element("B"));
    EXPECT_EQ(a->GetString(""), "<A>t    <B/>\n</A>");

    // Two levels, attributes in insertion order, an indent given by the caller.
    ElementPtr root = Element("Root");
    root->AddAttribute("b", "2");
    root->AddAttributeInt("a", -12);
    ElementPtr mid = Element("Mid");
    mid->AddElement(Element("Leaf", "x"));
    mid->AddElement(Element("Empty"));
    root->AddElement(mid);
    EXPECT_EQ(root->GetString(""),
              "<Root b=\"2\" a=\"-12\">\n"
              "    <Mid>\n"
              "        <Leaf>x</Leaf>\n"
              "        <Empty/>\n"
              "    </Mid>\n"
              "</Root>");
    // The caller's indent goes in front of every line, closing tags included, and each level's
    // four spaces come after it.
    EXPECT_EQ(root->GetString("\t"),
              "\t<Root b=\"2\" a=\"-12\">\n"
              "\t    <Mid>\n"
              "\t        <Leaf>x</Leaf>\n"
              "\t        <Empty/>\n"
              "\t    </Mid>\n"
              "\t</Root>");
}

TEST(XmlText, ValuesAreEscaped) {
    // Carriage return, tab and, in the attribute, line feed become numeric references. Written
    // raw, they would count as white space to a loader that folds it.
    ElementPtr e = Element("E", "a&b<c>\"d\r\t");
    e->AddAttribute("v", "1 & 2 < \"3\"\n");
    EXPECT_EQ(e->GetString(""), "<E v=\"1 &amp; 2 &lt; &quot;3&quot;&#10;\">a&amp;b&lt;c&gt;&quot;d&#13;&#9;</E>");
    // Blanks that the reader would trim or fold.
    EXPECT_EQ(Element("E", " a  b ")->GetString(""), "<E>&#32;a &#32;b&#32;</E>");
}

TEST(XmlText, NumbersAndFlags) {
    // One element is reused throughout, because each SetValue replaces the value before it.
    ElementPtr e = Element("E");
    struct {
        float value;
        const char* text;
    } floats[] = {{0.5f, "0.5"}, {1.0f, "1"}, {0.25f, "0.25"}, {0.75f, "0.75"}, {1.0f / 3.0f, "0.333333"}};
    for (auto& f : floats) {
        e->SetValue(f.value);
        EXPECT_EQ(e->GetValue(), f.text);
    }
    e->SetValue(true);
    EXPECT_EQ(e->GetValue(), "1");
    e->SetValue(false);
    EXPECT_EQ(e->GetValue(), "0");
    e->SetValue("text");  // a literal is text, not a flag
    EXPECT_EQ(e->GetValue(), "text");

    // The match is exact and case-sensitive: "True" reads as false, and so does an empty value.
    struct {
        const char* text;
        bool value;
    } bools[] = {{"true", true}, {"false", false}, {"1", true}, {"0", false}, {"True", false}, {"", false}};
    for (auto& b : bools) {
        e->SetValue(std::string(b.text));
        EXPECT_EQ(e->GetBool(), b.value) << b.text;
    }

    // A trailing "d" marks degrees, and the result is in radians: 90 * pi / 180 = 1.5707963.
    e->SetValue(std::string("90d"));
    EXPECT_NEAR(e->GetFloat(), 1.5707963f, 1e-6f);
    e->SetValue(std::string("2.5"));
    EXPECT_FLOAT_EQ(e->GetFloat(), 2.5f);
    // Text that is no number gives zero, not an error.
    e->SetValue(std::string("nope"));
    EXPECT_EQ(e->GetFloat(), 0.0f);

    e->AddAttribute("n", "42");
    e->AddAttribute("bad", "x");
    // A malformed number and a missing attribute both read as 0, so a caller who must tell them
    // apart has to look at the attribute itself.
    EXPECT_EQ(e->GetAttributeInt("n"), 42);
    EXPECT_EQ(e->GetAttributeInt("bad"), 0);
    EXPECT_EQ(e->GetAttributeInt("missing"), 0);
    EXPECT_EQ(e->GetAttributeValue("missing"), "");
}

TEST(XmlText, DuplicateAttributeNameReplacesValue) {
    TempDir dir;
    XMLDocument doc("R");
    doc.GetRoot()->AddAttribute("Name", "first");
    doc.GetRoot()->AddAttribute("Other", "o");
    // Adding a name that exists changes the value in place, so Name stays ahead of Other in the
    // output.
    doc.GetRoot()->AddAttribute("Name", "second");
    EXPECT_EQ(doc.GetRoot()->GetString(""), "<R Name=\"second\" Other=\"o\"/>");
    // An attribute renamed into a clash afterwards is not written twice either.
    doc.GetRoot()->GetAttribute("Other")->name = "Name";
    // Setting the name field directly goes past the replacement done by AddAttribute, so the tree
    // now holds two attributes called Name. The writer keeps the first and drops the one holding
    // "o". This matters for the reload below, since the loader refuses an element with a repeated
    // attribute.
    EXPECT_EQ(doc.GetRoot()->GetString(""), "<R Name=\"second\"/>");
    ASSERT_TRUE(doc.Save(dir / "d.xml"));
    XMLDocument back("");
    ASSERT_TRUE(back.Load(dir / "d.xml"));
    EXPECT_EQ(back.GetRoot()->GetAttributeValue("Name"), "second");
}

TEST(XmlSave, WritesTextFormIntoNewFolders) {
    TempDir dir;
    XMLDocument doc("GameState");
    ElementPtr data = Element("Data");
    data->AddElement(Element("Tags"));
    doc.GetRoot()->AddElement(data);
    // Neither folder exists yet, so Save has to make both. The text compared below also shows that
    // no XML declaration and no final line break are written.
    const std::string path = dir / "one/two/state.xml";
    ASSERT_TRUE(doc.Save(path));
    EXPECT_EQ(ReadAll(path), "<GameState>\n    <Data>\n        <Tags/>\n    </Data>\n</GameState>");
}

TEST(XmlSave, RelativePathsUseTheWorkingFolderBothWays) {
    TempDir dir;
    // Declared after the scratch folder and so destroyed before it: the process steps back out
    // before the folder is removed.
    WorkingFolder cwd(dir.folder());
    XMLDocument doc("Players");
    doc.GetRoot()->AddAttribute("x", "1");
    ASSERT_TRUE(doc.Save("data\\Sub\\users.xml"));
    EXPECT_EQ(ReadAll(dir / "data/Sub/users.xml"), "<Players x=\"1\"/>");
    XMLDocument back("");
    ASSERT_TRUE(back.Load("DATA\\sub\\Users.xml"));  // either separator, any case
    EXPECT_EQ(back.GetRoot()->GetString(""), "<Players x=\"1\"/>");
}

// One row of the load table. The name is added to each failure message, since all rows share one
// loop and one input file.
struct LoadCase {
    const char* name;
    const char* file;
    const char* text;  // the root's text form after the load
};

TEST(XmlLoad, ReadsAsTinyXmlDoes) {
    // Each row loads a text and compares the tree written out again, so a difference may come from
    // the reader or the writer. The apostrophe row shows both: &apos; is decoded on loading and
    // then written as a plain ', which the writer does not escape.
    const LoadCase cases[] = {
        {"declaration and comment before the root", "<?xml version=\"1.0\"?>\n<!-- c -->\n<Root a=\"1\"/>",
         "<Root a=\"1\"/>"},
        {"text condensed", "<R>  one   two\n\tthree  </R>", "<R>one two three</R>"},
        {"text after a child ignored", "<R><C/>late</R>", "<R>\n    <C/>\n</R>"},
        {"text before a child kept", "<R>early<C/>late</R>", "<R>early    <C/>\n</R>"},
        {"white space only dropped", "<R>  \n  </R>", "<R/>"},
        {"entities decoded", "<R v=\"&lt;&amp;&gt;&quot;&apos;\">&#65;&#x42;</R>",
         "<R v=\"&lt;&amp;&gt;&quot;'\">AB</R>"},
        {"comments and other nodes skipped", "<R><!-- x --><A/><!-- y --><B>v</B></R>",
         "<R>\n    <A/>\n    <B>v</B>\n</R>"},
        {"our own indented form", "<R>\n    <A x=\"1\"/>\n    <B>t</B>\n</R>",
         "<R>\n    <A x=\"1\"/>\n    <B>t</B>\n</R>"},
        {"second top-level element ignored", "<A/><B/>", "<A/>"},
        {"CRLF lines", "<R>\r\n    <A>x</A>\r\n</R>", "<R>\n    <A>x</A>\n</R>"},
    };
    TempDir dir;
    for (const LoadCase& c : cases) {
        WriteAll(dir / "in.xml", c.file);
        // The root starts under a name no row uses, so a load that left the old root in place
        // would show in the comparison.
        XMLDocument doc("Fresh");
        EXPECT_TRUE(doc.Load(dir / "in.xml")) << c.name;
        EXPECT_EQ(doc.GetErrorId(), 0) << c.name;
        EXPECT_EQ(doc.GetRoot()->GetString(""), c.text) << c.name;
    }
}

TEST(XmlLoad, MissingFileKeepsTheRoot) {
    TempDir dir;
    XMLDocument doc("Mine");
    // Held to compare identity below: a failed load must leave the very same root object, not an
    // equal copy.
    ElementPtr before = doc.GetRoot();
    EXPECT_FALSE(doc.Load(dir / "nothing.xml"));
    EXPECT_EQ(doc.GetErrorId(), 2);
    EXPECT_EQ(doc.GetRoot(), before);
    EXPECT_EQ(doc.GetRoot()->GetName(), "Mine");
    // A folder is no file either.
    EXPECT_FALSE(doc.Load(dir.folder()));
    EXPECT_EQ(doc.GetErrorId(), 2);
}

TEST(XmlLoad, MalformedFileKeepsThePreviousTree) {
    TempDir dir;
    WriteAll(dir / "good.xml", "<Good><A/></Good>");
    // In order: a child never closed, a repeated attribute, an unclosed quote, an empty file, text
    // without an element, and an unclosed comment.
    const char* bad[] = {"<R><A></R>", "<R a=\"1\" a=\"2\"/>", "<R a=\"1></R>", "", "plain text", "<R><!-- open"};
    for (const char* text : bad) {
        XMLDocument doc("");
        ASSERT_TRUE(doc.Load(dir / "good.xml"));
        WriteAll(dir / "bad.xml", text);
        EXPECT_FALSE(doc.Load(dir / "bad.xml")) << text;
        EXPECT_NE(doc.GetErrorId(), 0) << text;
        // Error 2 is what a missing file or a folder gives, so a file that was read but is
        // malformed must report something else.
        EXPECT_NE(doc.GetErrorId(), 2) << text;
        EXPECT_EQ(doc.GetRoot()->GetString(""), "<Good>\n    <A/>\n</Good>") << text;
        // The next good load clears the error.
        EXPECT_TRUE(doc.Load(dir / "good.xml"));
        EXPECT_EQ(doc.GetErrorId(), 0);
    }
}

TEST(XmlLoad, FileWithoutElementIsAFailedLoad) {
    TempDir dir;
    WriteAll(dir / "c.xml", "<?xml version=\"1.0\"?><!-- only a comment -->");
    XMLDocument doc("Kept");
    EXPECT_FALSE(doc.Load(dir / "c.xml"));
    EXPECT_EQ(doc.GetRoot()->GetName(), "Kept");
}

TEST(XmlRoundTrip, AwkwardValuesComeBackIdentical) {
    // The entry with a NUL gives its length of 8, because building the string from the literal
    // alone would stop at the NUL. The "&amp;" entry must have its ampersand escaped again, or it
    // would come back as a bare "&".
    const std::string values[] = {
        "a & b",
        "<tag>",
        "say \"hi\"",
        "line\rreturn",
        "tab\there",
        "Žluťoučký kůň — ü ß 日本",
        "&amp; stays literal",
        " lead",
        "trail ",
        "two  blanks",
        "a\nb",
        std::string("nul\0byte", 8),
        "%s %d",
        "]]> --> <!--",
    };
    TempDir dir;
    XMLDocument doc("Root");
    ElementPtr data = Element("Data");
    doc.GetRoot()->AddElement(data);
    for (const std::string& v : values) {
        // Each value is stored as element text and again as an attribute, so both ways through the
        // writer and the reader are tried.
        ElementPtr e = Element("State", v);
        e->AddAttribute("Value", v);
        data->AddElement(e);
    }
    ASSERT_TRUE(doc.Save(dir / "rt.xml"));

    XMLDocument back("");
    ASSERT_TRUE(back.Load(dir / "rt.xml"));
    ElementPtr backData = back.GetRoot()->GetChildren().at(0);
    // Fatal on purpose, because the loop below indexes the children without a bounds check.
    ASSERT_EQ(backData->GetChildren().size(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(backData->GetChildren()[i]->GetValue(), values[i]) << i;
        EXPECT_EQ(backData->GetChildren()[i]->GetAttributeValue("Value"), values[i]) << i;
    }
    EXPECT_EQ(backData->GetString(""), data->GetString(""));
    EXPECT_EQ(SignedByteSum(backData->GetString("")), SignedByteSum(data->GetString("")));
}

// All opening tags come first, at three characters each: Nested(2) is "<a><a></a></a>". Cutting
// Nested(100000) to 300000 characters therefore leaves only the opening tags.
std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

TEST(XmlLoad, NestingLimit) {
    TempDir dir;
    WriteAll(dir / "ok.xml", Nested(256));
    XMLDocument doc("");
    ASSERT_TRUE(doc.Load(dir / "ok.xml"));
    // Starts at 1 for the root, then adds one for each step to a first child until a leaf is
    // reached. The limit is inclusive: 256 levels load and 257 do not.
    int levels = 1;
    for (XMLElement* e = doc.GetRootElement(); !e->GetChildren().empty(); e = e->GetChildren()[0].get()) ++levels;
    EXPECT_EQ(levels, 256);

    // Far deeper than TinyXML could recurse on a normal stack: refused, no crash.
    for (int depth : {257, 100000}) {
        WriteAll(dir / "deep.xml", Nested(depth));
        XMLDocument deep("Kept");
        EXPECT_FALSE(deep.Load(dir / "deep.xml")) << depth;
        EXPECT_EQ(deep.GetErrorId(), XMLDocument::kTooLargeErrorId) << depth;
        EXPECT_EQ(deep.GetRoot()->GetName(), "Kept");
    }
    // Unclosed, and depth hidden in comments, quotes and CDATA does not count.
    WriteAll(dir / "open.xml", Nested(100000).substr(0, 300000));
    XMLDocument open("Kept");
    EXPECT_FALSE(open.Load(dir / "open.xml"));
    EXPECT_EQ(open.GetErrorId(), XMLDocument::kTooLargeErrorId);
    // The real depth is 201, the root plus 200 nested elements. Each hidden run of 300 would pass
    // the limit of 256 if its tags were counted.
    std::string hidden = "<r v=\"" + Nested(300) + "\"><!--" + Nested(300) + "--><![CDATA[" + Nested(300) + "]]>";
    hidden += Nested(200) + "</r>";
    WriteAll(dir / "hidden.xml", hidden);
    XMLDocument shallow("");
    EXPECT_TRUE(shallow.Load(dir / "hidden.xml"));
}

TEST(XmlLoad, LargeFlatDocument) {
    TempDir dir;
    XMLDocument doc("Tags");
    for (int i = 0; i < 20000; ++i) {
        ElementPtr e = Element("State");
        // Numbered names let the check on the last child show that order survived as well as the
        // count. Siblings add no depth, so the nesting limit does not apply.
        e->AddAttributeInt("Name", i);
        doc.GetRoot()->AddElement(e);
    }
    ASSERT_TRUE(doc.Save(dir / "flat.xml"));
    XMLDocument back("");
    ASSERT_TRUE(back.Load(dir / "flat.xml"));
    ASSERT_EQ(back.GetRoot()->GetChildren().size(), 20000u);
    EXPECT_EQ(back.GetRoot()->GetChildren()[19999]->GetAttributeInt("Name"), 19999);
}

// On a thread with a small stack, where a writer or a destructor that recursed once per
// level would overflow: a chain of 3 000 elements is written whole (its text grows with
// the square of the depth, so deeper chains are only freed) and one of 100 000 is freed.
TEST(XmlText, DeepTreesBuiltInMemoryAreWrittenAndFreed) {
    // Builds the chain from the root down in a loop. The raw pointer only marks the current
    // innermost element; each parent owns its child, and the returned root owns them all. The loop
    // starts at 1 because the root is the first level.
    auto chain = [](int depth) {
        ElementPtr root = Element("a");
        XMLElement* e = root.get();
        for (int i = 1; i < depth; ++i) {
            ElementPtr c = Element("a");
            e->AddElement(c);
            e = c.get();
        }
        e->SetValue("x");
        return root;
    };
    const int depth = 3000;
    std::string expected;
    // The expected text is built without recursion. For a depth of 3 it is two opening lines
    // indented by 0 and 4, then "<a>x</a>" indented by 8, then the closing tags at 4 and 0. At
    // 3000 levels the indentation alone is about 36 million characters.
    for (int i = 0; i < depth - 1; ++i) expected += std::string(size_t(4 * i), ' ') + "<a>\n";
    expected += std::string(size_t(4 * (depth - 1)), ' ') + "<a>x</a>";
    for (int i = depth - 2; i >= 0; --i) expected += "\n" + std::string(size_t(4 * i), ' ') + "</a>";

    // Shared with the thread through a pointer. Both chains are built here on the normal stack, so
    // only writing and freeing run on the small one.
    struct Work {
        ElementPtr written, freed;
        std::string text;
    } work{chain(depth), chain(100000), std::string()};
    auto run = [](void* arg) -> void* {
        Work* w = static_cast<Work*>(arg);
        w->text = w->written->GetString("");
        // These drop the last references, so the chains are freed on the small stack. Left to the
        // end of the test, they would be freed on the main thread and prove nothing.
        w->written.reset();
        w->freed.reset();
        return nullptr;
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 128 KiB leaves about 43 bytes a level for the written chain and little more than one for the
    // freed chain, far too little for a call per level. std::thread has no setting for the stack
    // size, hence pthreads.
    pthread_attr_setstacksize(&attr, 128 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, run, &work), 0);
    // The results may be read only after the join, which also keeps work alive while the thread
    // uses it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(work.text.size(), expected.size());
    // Compared as a bool so that a failure does not print two texts of many megabytes; the size
    // check before it gives a readable first hint.
    EXPECT_TRUE(work.text == expected) << "the text differs from the chain's";
    EXPECT_EQ(work.freed, nullptr);
}
