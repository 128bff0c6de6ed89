// Big files parse on a thread of their own whose stack is sized for the deepest file
// that is accepted, not for the file's length: a file of a million elements loads in
// an address space far smaller than a stack per element would need, and the deepest
// accepted file still parses on that thread.
#include <gtest/gtest.h>

#include <string>

#include "address_space.h"
#include "child_process.h"
#include "xml/XMLDocument.h"
#include "xml_fixture.h"

using Tessel::XMLDocument;
using XMLElement = Tessel::XMLDocument::XMLElement;
using namespace xmltest;

namespace {

using qfsupport::kAddressSanitizer;

TEST(XmlParseStack, DeepestAcceptedFileParsesOnTheThread) {
    TempDir dir;
    // 3000 siblings take it past the direct-parse size; one chain is 256 levels deep.
    std::string text = "<r>";
    for (int i = 0; i < 3000; ++i) text += "<s/>";
    for (int i = 0; i < 255; ++i) text += "<a x=\"1\">";
    for (int i = 0; i < 255; ++i) text += "</a>";
    text += "</r>";
    WriteAll(dir / "deep.xml", text);
    XMLDocument doc("");
    ASSERT_TRUE(doc.Load(dir / "deep.xml")) << doc.GetErrorId();
    int levels = 1;
    for (XMLElement* e = doc.GetRootElement(); !e->GetChildren().empty(); e = e->GetChildren().back().get()) ++levels;
    EXPECT_EQ(levels, 256);
    EXPECT_EQ(doc.GetRootElement()->GetChildren().size(), 3001u);
}

TEST(XmlParseStack, MillionElementsLoadUnderAnAddressSpaceLimit) {
    if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's shadow memory needs an unlimited address space";
    TempDir dir;
    std::string text = "<r>";
    text.reserve(4000010);
    for (int i = 0; i < 999999; ++i) text += "<a/>";
    text += "</r>";
    WriteAll(dir / "big.xml", text);
    text.clear();
    text.shrink_to_fit();
    const qfsupport::ChildOutput run = qfsupport::RunInChild(dir.path(), {}, [&](std::ostream& out) {
        // Room for the text, both trees and the thread, but not for a gigabyte of stack.
        if (!qfsupport::LimitAddressSpace(900LL << 20)) return 3;
        XMLDocument doc("");
        const bool ok = doc.Load(dir / "big.xml");
        out << "loaded=" << ok << " error=" << doc.GetErrorId()
            << " children=" << (ok ? doc.GetRootElement()->GetChildren().size() : 0);
        return 0;
    });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.results, "loaded=1 error=0 children=999999");
}

}  // namespace
