// Any bytes through XMLDocument::Load: no crash, no leak, no hang. A document that
// loads is written with our own text form and loaded again; that must work and give
// the same text (our writer's output always reads back as the same tree).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "file_text.h"
#include "temp_dir.h"
#include "xml/XMLDocument.h"

namespace {

// The fuzzing process's scratch folder, removed when it exits.
const std::string& ScratchDir() {
    static const qfsupport::TempDir dir("qf_fuzz_xml_");
    if (dir.path().empty()) abort();
    return dir.folder();
}

void Write(const std::string& path, const void* data, size_t size) {
    if (!qfsupport::WriteAll(path, std::string(static_cast<const char*>(data), size))) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = ScratchDir() + "/in.xml";
    const std::string out = ScratchDir() + "/out.xml";
    Write(in, data, size);

    Tessel::XMLDocument doc("Fuzz");
    if (!doc.Load(in)) {
        if (doc.GetRoot()->GetName() != "Fuzz") abort();  // a failed load keeps the tree
        return 0;
    }
    const std::string text = doc.GetRoot()->GetString("");
    Write(out, text.data(), text.size());
    Tessel::XMLDocument again("");
    if (!again.Load(out)) abort();
    if (again.GetRoot()->GetString("") != text) abort();
    return 0;
}
