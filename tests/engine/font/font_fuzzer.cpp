// Both font readers on any bytes, then the font measuring, wrapping and drawing the same
// bytes as text (no renderer: the draws go nowhere). The text form is read straight from
// memory, on a made-up sheet; the XML form from a scratch file, as its document loads
// files, once through the tree walk with every page accepted and once as a whole font.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/Font/FontReaders.h"
#include "engine/Font/hgefont.h"
#include "file_text.h"
#include "temp_dir.h"
#include "xml/XMLDocument.h"

namespace {

// The fuzzing process's scratch folder, removed when it exits.
const std::string& ScratchDir() {
    static const qfsupport::TempDir dir("qf_fuzz_font_");
    if (dir.path().empty()) abort();
    return dir.folder();
}

void Write(const std::string& path, const void* data, size_t size) {
    if (!qfsupport::WriteAll(path, std::string(static_cast<const char*>(data), size))) abort();
}

void Exercise(hgeFont& font, const char* text) {
    font.GetStringWidth(text, true);
    font.GetStringWidth(text, false);
    font.Render(10, 10, HGETEXT_RIGHT, text);
    font.printf(10, 10, HGETEXT_CENTER, "%s", text);
    font.printfb(0, 0, 50, 50, HGETEXT_CENTER | HGETEXT_MIDDLE, "%s", text);
    if (font.GetLineCount(30, "%s", text) < 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::string text(bytes, size);  // zero-terminated for the text calls

    std::vector<qffont::TextLine> lines;
    if (qffont::ParseTextFont(bytes, size, lines)) {
        for (const qffont::TextLine& l : lines)
            if (l.kind == qffont::TextLine::kChar && (l.code < 0 || l.code > 255)) __builtin_trap();
    } else if (!lines.empty()) {
        __builtin_trap();
    }

    // The given-sheet form reads the description from memory; handle 1 stands for a
    // sheet (without a renderer nothing is looked up, drawn or freed).
    {
        hgeFont font(1, bytes, size);
        Exercise(font, text.c_str());
        CFormat_hgeFont tagged(1, text.c_str());
        Exercise(tagged, text.c_str());
        tagged.StripTags(text.c_str());
        std::u16string wide;
        qffont::AppendUtf16(text.data(), text.data() + text.size(), wide);
        font.Render(0, 0, HGETEXT_LEFT, wide.c_str());
    }

    const std::string path = ScratchDir() + "/font.xml";
    Write(path, data, size);
    Tessel::XMLDocument doc("font");
    if (doc.Load(path) && doc.GetRootElement()) {
        size_t glyphs = 0;
        qffont::WalkXmlFont(
            *doc.GetRootElement(), path, [](int, const std::string&) { return true; },
            [&glyphs](const qffont::XmlChar&) { ++glyphs; });
        (void)glyphs;
    }
    hgeFont whole(path.c_str());
    Exercise(whole, text.c_str());
    return 0;
}
