// The readers of the kit's text formats, on memory buffers: string tables and resource
// scripts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "helpers/resource_script.h"
#include "helpers/string_table_parser.h"
#include "hgeanim.h"
#include "hgeresource.h"

namespace {

// ---------------------------------------------------------------- string tables

std::vector<qfres::StringTableEntry> Table(const std::string& text, bool* ok = nullptr,
                                           std::vector<std::string>* warnings = nullptr) {
    std::vector<qfres::StringTableEntry> out;
    // A caller that leaves out warnings hands the parser a null pointer there, so such tests check
    // the entries alone.
    bool r = qfres::ParseStringTable(text.data(), text.size(), out, warnings);
    if (ok) *ok = r;
    return out;
}

// The sources are raw strings, so their backslashes reach the parser just as they would stand in a
// file. Known escapes give one character, while an unknown one such as \q keeps its backslash. In
// \\n the two backslashes must be taken as a pair: read singly, the second one and the n would
// turn into a line break.
TEST(StringTableParser, EscapesGiveTheirCharacters) {
    struct Case {
        const char* source;  // the quoted text as written in the file
        const char* text;    // what it reads as
    } cases[] = {
        {R"("two\nlines")", "two\nlines"},
        {R"("a\tb")", "a\tb"},
        {R"("say \"hi\"")", "say \"hi\""},
        {R"("back\\slash")", "back\\slash"},
        {R"("\\n is not a line break")", "\\n is not a line break"},
        {R"("100% \q kept")", "100% \\q kept"},
        {R"("")", ""},
        {R"("; not a comment")", "; not a comment"},
    };
    for (const Case& c : cases) {
        auto t = Table(std::string("[HGESTRINGTABLE]\nkey=") + c.source + "\n");
        // An ASSERT, since t[0] below would be out of range on an empty result.
        ASSERT_EQ(t.size(), 1u) << c.source;
        EXPECT_EQ(t[0].name, "key");
        EXPECT_EQ(t[0].text, c.text) << c.source;
    }
}

// The input starts with a UTF-8 byte order mark and ends its lines with CRLF. Neither may spoil
// the header check or leak into a name or a value.
TEST(StringTableParser, CommentsBlankLinesAndSpacingAreSkipped) {
    auto t = Table(
        "\xEF\xBB\xBF[HGESTRINGTABLE]\r\n"
        "; the menu\r\n"
        "\r\n"
        "MENU_PLAY = \"Play\"   ; trailing comment\r\n"
        "\t; indented comment\r\n"
        "MENU_QUIT=\"Quit\"\r\n"
        "MULTI=\"first\r\nsecond\"\r\n");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].name, "MENU_PLAY");
    EXPECT_EQ(t[0].text, "Play");
    // Lines count from 1 and skipped ones count too: header 1, comment 2, blank 3, MENU_PLAY 4.
    EXPECT_EQ(t[0].line, 4);
    EXPECT_EQ(t[1].name, "MENU_QUIT");
    EXPECT_EQ(t[1].text, "Quit");
    // A line break inside the quotes belongs to the value, and both its bytes, CR and LF, are
    // kept.
    EXPECT_EQ(t[2].text, "first\r\nsecond");
}

// The inputs are an empty buffer, a key with no header, a header without its closing bracket and a
// header inside a comment. The parse must fail as a whole, although the KEY lines themselves are
// well formed.
TEST(StringTableParser, WithoutTheHeaderNothingIsRead) {
    for (const char* text : {"", "KEY=\"x\"\n", "[HGESTRINGTABLE\nKEY=\"x\"\n", "; [HGESTRINGTABLE]\nKEY=\"x\"\n"}) {
        // Starts as true, so the false expected below can only come from the parser.
        bool ok = true;
        auto t = Table(text, &ok);
        EXPECT_FALSE(ok) << text;
        EXPECT_TRUE(t.empty()) << text;
    }
}

// Five of the six key lines draw a warning but only three are lost. Junk after a closing quote and
// a missing closing quote are reported, yet their entries are kept.
TEST(StringTableParser, BadLinesAreReportedByLineAndTheRestIsRead) {
    std::vector<std::string> warnings;
    bool ok = false;
    auto t = Table(
        "[HGESTRINGTABLE]\n"
        "GOOD1=\"one\"\n"
        "NOEQUALS \"x\"\n"
        "NOQUOTE=bare\n"
        "=\"no name\"\n"
        "GOOD2=\"two\" junk\n"
        "OPEN=\"runs to the end\n",
        &ok, &warnings);
    EXPECT_TRUE(ok);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, "one");
    EXPECT_EQ(t[1].text, "two");
    EXPECT_EQ(t[2].name, "OPEN");
    // With no closing quote the value takes everything up to the end of the buffer, the final line
    // break included.
    EXPECT_EQ(t[2].text, "runs to the end\n");
    ASSERT_EQ(warnings.size(), 5u);
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(warnings[0].rfind("line 3:", 0), 0u) << warnings[0];
    EXPECT_EQ(warnings[1].rfind("line 4:", 0), 0u) << warnings[1];
    EXPECT_EQ(warnings[2].rfind("line 5:", 0), 0u) << warnings[2];
    EXPECT_EQ(warnings[3].rfind("line 6:", 0), 0u) << warnings[3];
    EXPECT_EQ(warnings[4].rfind("line 7:", 0), 0u) << warnings[4];
}

// ---------------------------------------------------------------- resource scripts

struct Parsed {
    std::vector<qfres::ResBlock> blocks;
    std::vector<std::string> log;

    // Gives the first block with this type and name, or null. The pointer leads into blocks, so it
    // holds only while this Parsed lives and its vector is unchanged.
    const qfres::ResBlock* Find(int type, const std::string& name) const {
        for (const auto& b : blocks)
            if (b.type == type && b.name == name) return &b;
        return nullptr;
    }
    bool Logged(const std::string& part) const {
        for (const auto& l : log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Every row, one a line, for failure messages ("(no rows)" when there are none).
    std::string Rows() const {
        std::string out;
        for (const auto& l : log) out += l + "\n";
        return out.empty() ? "(no rows)" : out;
    }
};

// Includes are served from the files map in place of the disk, and what the parser reports is
// gathered in log.
Parsed Parse(const std::string& text, const std::map<std::string, std::string>& files = {}) {
    Parsed p;
    qfres::ParseResourceScript(
        "main.res", text.data(), text.size(),
        [&files](const std::string& name, std::string& out) {
            // The lookup is by exact key, so a test must spell the key as the parser passes it,
            // backslashes included.
            auto it = files.find(name);
            if (it == files.end()) return false;
            out = it->second;
            return true;
        },
        [&p](const std::string& m) { p.log.push_back(m); }, p.blocks);
    return p;
}

// The script mixes the accepted layouts: the opening brace on its own line or after the name, a
// whole block on one line, quoted and bare file names.
TEST(ResourceScriptParser, EveryBlockTypeWithItsKeys) {
    Parsed p = Parse(R"(; the game's resources
Texture bg
{
  filename=data\Textures\Back Ground.png
  mipmap=true
  resgroup=1
}
Sprite cursor
{
  texture=bg
  rect=1,2.5,32,48
  hotspot=4,5
  blendmode=COLORADD,ALPHAADD,ZWRITE
  color=80FF0010
  z=0.25
  flip=true,false
  resgroup=1
}
Animation walk
{
  texture=walk.png
  rect=0,0,16,16
  frames=8
  fps=12.5
  mode=REVERSE,PINGPONG,NOLOOP
}
Font Main
{
  filename=data\Fonts\main.fnt
  tracking=1.5
  spacing=2
  color=FF102030
  z=0.1
  blendmode=COLORMUL,ALPHABLEND,NOZWRITE
  scale=0.75
  proportion=1.25
  rotation=0.5
}
Particle sparks { 
  filename="data/ParticleSystem/sparks.psi"
  sprite=cursor
}
StringTable texts
{
  filename=data\text\English.txt
  resgroup=2
}
Music theme
{
  filename=theme.ogg
  amplify=50
}
Target rt { size=256,256 }
)");
    // An empty log shows that the keys of Music and Target pass without a warning too.
    EXPECT_TRUE(p.log.empty()) << p.Rows();

    const qfres::ResBlock* bg = p.Find(RES_TEXTURE, "bg");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->filename, "data\\Textures\\Back Ground.png");
    EXPECT_TRUE(bg->mipmap);
    EXPECT_EQ(bg->resgroup, 1);
    EXPECT_EQ(bg->line, 2);
    EXPECT_EQ(bg->file, "main.res");

    const qfres::ResBlock* cur = p.Find(RES_SPRITE, "cursor");
    ASSERT_TRUE(cur);
    EXPECT_EQ(cur->texture, "bg");
    EXPECT_TRUE(cur->hasRect);
    EXPECT_FLOAT_EQ(cur->rect[0], 1.0f);
    EXPECT_FLOAT_EQ(cur->rect[1], 2.5f);
    EXPECT_FLOAT_EQ(cur->rect[2], 32.0f);
    EXPECT_FLOAT_EQ(cur->rect[3], 48.0f);
    EXPECT_FLOAT_EQ(cur->hotX, 4.0f);
    EXPECT_FLOAT_EQ(cur->hotY, 5.0f);
    // The names in the list are combined into one set of flags.
    EXPECT_EQ(cur->blend, BLEND_COLORADD | BLEND_ALPHAADD | BLEND_ZWRITE);
    EXPECT_EQ(cur->color, 0x80FF0010u);
    EXPECT_FLOAT_EQ(cur->z, 0.25f);
    EXPECT_TRUE(cur->flipX);
    EXPECT_FALSE(cur->flipY);

    const qfres::ResBlock* walk = p.Find(RES_ANIMATION, "walk");
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->frames, 8);
    EXPECT_FLOAT_EQ(walk->fps, 12.5f);
    EXPECT_EQ(walk->mode, HGEANIM_REV | HGEANIM_PINGPONG | HGEANIM_NOLOOP);
    // The script gives walk no blend mode, colour, depth or group, so these four checks pin the
    // defaults.
    EXPECT_EQ(walk->blend, BLEND_DEFAULT);
    EXPECT_EQ(walk->color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(walk->z, 0.5f);
    EXPECT_EQ(walk->resgroup, 0);

    const qfres::ResBlock* font = p.Find(RES_FONT, "Main");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->filename, "data\\Fonts\\main.fnt");
    EXPECT_FLOAT_EQ(font->tracking, 1.5f);
    EXPECT_FLOAT_EQ(font->spacing, 2.0f);
    EXPECT_EQ(font->color, 0xFF102030u);
    EXPECT_FLOAT_EQ(font->z, 0.1f);
    EXPECT_EQ(font->blend, BLEND_DEFAULT);
    EXPECT_FLOAT_EQ(font->scale, 0.75f);
    EXPECT_FLOAT_EQ(font->proportion, 1.25f);
    EXPECT_FLOAT_EQ(font->rotation, 0.5f);

    const qfres::ResBlock* sparks = p.Find(RES_PARTICLE, "sparks");
    ASSERT_TRUE(sparks);
    // The quotes are dropped, while the forward slashes stay as written.
    EXPECT_EQ(sparks->filename, "data/ParticleSystem/sparks.psi");
    EXPECT_EQ(sparks->sprite, "cursor");

    const qfres::ResBlock* texts = p.Find(RES_STRTABLE, "texts");
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->resgroup, 2);

    // Music and Target are read and dropped.
    EXPECT_EQ(p.blocks.size(), 6u);
}

// A derived block starts as a copy of its base's settings and its own keys then replace some of
// them. The base may come from an included file.
TEST(ResourceScriptParser, IncludeAndInheritance) {
    std::map<std::string, std::string> files = {
        {"data\\Resource\\base.res",
         "Sprite base\n{\n texture=atlas.png\n rect=10,20,30,40\n hotspot=15,20\n color=FF00FF00\n resgroup=3\n}\n"},
    };
    // The spaces round the colon are optional, and the closing brace may share a line with the
    // last key.
    Parsed p = Parse(
        "Include data\\Resource\\base.res\n"
        "Sprite derived : base\n{\n rect=50,60,30,40\n}\n"
        "Sprite other:base{\n color=FFFF0000 }\n",
        files);
    EXPECT_TRUE(p.log.empty()) << p.Rows();
    const qfres::ResBlock* base = p.Find(RES_SPRITE, "base");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->file, "data\\Resource\\base.res");

    const qfres::ResBlock* d = p.Find(RES_SPRITE, "derived");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->texture, "atlas.png");
    EXPECT_FLOAT_EQ(d->rect[0], 50.0f);
    EXPECT_FLOAT_EQ(d->rect[1], 60.0f);
    EXPECT_FLOAT_EQ(d->hotX, 15.0f);
    EXPECT_EQ(d->color, 0xFF00FF00u);
    EXPECT_EQ(d->resgroup, 3);
    EXPECT_EQ(d->file, "main.res");
    EXPECT_EQ(d->line, 2);

    const qfres::ResBlock* o = p.Find(RES_SPRITE, "other");
    ASSERT_TRUE(o);
    EXPECT_EQ(o->color, 0xFFFF0000u);
    // This is 10 from base and not 50 from derived, so one derived block leaves the base unchanged
    // for the next.
    EXPECT_FLOAT_EQ(o->rect[0], 10.0f);
}

// A bad line costs only itself. The block still loads, and the color line after four bad ones
// takes effect.
TEST(ResourceScriptParser, UnknownKeysAndBadValuesAreWarningsOnly) {
    Parsed p = Parse(
        "Sprite s\n"
        "{\n"
        "  texture=t.png\n"
        "  colour=FF000000\n"
        "  z=deep\n"
        "  rect=1,2,3\n"
        "  blendmode=COLORMUL,SHINY\n"
        "  color=FF0000FF\n"
        "}\n");
    const qfres::ResBlock* s = p.Find(RES_SPRITE, "s");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->color, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(s->z, 0.5f);
    // Three numbers are not a rectangle, so the whole value is refused.
    EXPECT_FALSE(s->hasRect);
    EXPECT_EQ(s->blend, BLEND_DEFAULT);
    ASSERT_EQ(p.log.size(), 4u);
    EXPECT_NE(p.log[0].find("main.res, line 4: unknown key 'colour'"), std::string::npos) << p.log[0];
    EXPECT_NE(p.log[1].find("line 5:"), std::string::npos) << p.log[1];
    EXPECT_NE(p.log[2].find("line 6:"), std::string::npos) << p.log[2];
    EXPECT_NE(p.log[3].find("line 7:"), std::string::npos) << p.log[3];
}

// Every broken piece stands between two good blocks. The one before must stay as it was, the one
// after must load, and the fault must give a single message.
TEST(ResourceScriptParser, MalformedBlocksAreSkippedByFileAndLine) {
    struct Case {
        const char* what;
        const char* broken;  // lines 4.. of the script; block "bad" must not load
        int line;            // the line the message names
    } cases[] = {
        {"line without '='", "Sprite bad\n{\n texture=a.png\n just words\n}\n", 8},
        {"no opening brace", "Sprite bad\n texture=a.png\n}\n", 6},
        {"no name", "Sprite\n{\n texture=a.png\n}\n", 5},
        {"unknown type", "Sprocket bad\n{\n texture=a.png\n}\n", 5},
        {"base with no name", "Sprite bad :\n{\n texture=a.png\n}\n", 5},
        {"duplicate name", "Sprite first\n{\n texture=b.png\n}\n", 5},
        {"no closing brace", "Sprite bad\n{\n texture=a.png\n", 8},
    };
    for (const Case& c : cases) {
        std::string script =
            std::string("Sprite first\n{\n texture=a.png\n}\n") + c.broken + "Sprite last\n{\n texture=c.png\n}\n";
        Parsed p = Parse(script);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.Find(RES_SPRITE, "bad"), nullptr);
        ASSERT_TRUE(p.Find(RES_SPRITE, "first"));
        // In the duplicate case this shows that the earlier block wins over the later one with
        // b.png.
        EXPECT_EQ(p.Find(RES_SPRITE, "first")->texture, "a.png");
        ASSERT_TRUE(p.Find(RES_SPRITE, "last"));
        EXPECT_EQ(p.Find(RES_SPRITE, "last")->texture, "c.png");
        // One message only: the remaining lines of a skipped block must not be reported one by
        // one.
        ASSERT_EQ(p.log.size(), 1u) << p.Rows();
        EXPECT_NE(p.log[0].find("main.res, line " + std::to_string(c.line) + ":"), std::string::npos) << p.log[0];
    }
}

// main.res includes a.res, which includes b.res, which asks for a.res again while that is still
// being read. Only this last Include is refused, and the rest of all three files is read.
TEST(ResourceScriptParser, MissingAndSelfIncludesAreReported) {
    std::map<std::string, std::string> files = {
        {"a.res", "Include b.res\nTexture ta\n{\n filename=a.png\n}\n"},
        {"b.res", "Include a.res\nTexture tb\n{\n filename=b.png\n}\n"},
    };
    Parsed p = Parse("Include a.res\nInclude missing.res\nTexture tm\n{\n filename=m.png\n}\n", files);
    EXPECT_TRUE(p.Find(RES_TEXTURE, "ta"));
    EXPECT_TRUE(p.Find(RES_TEXTURE, "tb"));
    EXPECT_TRUE(p.Find(RES_TEXTURE, "tm"));
    ASSERT_EQ(p.log.size(), 2u);
    EXPECT_NE(p.log[0].find("b.res, line 1: Include a.res would include itself"), std::string::npos) << p.log[0];
    EXPECT_NE(p.log[1].find("main.res, line 2: included file missing.res can't be read"), std::string::npos)
        << p.log[1];
}

// A base that doesn't exist costs a warning but not the block, unlike a colon with no name after
// it, which drops the block.
TEST(ResourceScriptParser, UnknownBaseStartsFromDefaults) {
    Parsed p = Parse("Sprite child : nobody\n{\n texture=a.png\n}\n");
    ASSERT_TRUE(p.Find(RES_SPRITE, "child"));
    EXPECT_EQ(p.Find(RES_SPRITE, "child")->texture, "a.png");
    ASSERT_EQ(p.log.size(), 1u);
    EXPECT_NE(p.log[0].find("line 1: base nobody"), std::string::npos) << p.log[0];
}

}  // namespace
