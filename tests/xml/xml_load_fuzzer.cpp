// Any bytes through XMLDocument::Load: no crash, no leak, no hang. A document that
// loads is written with our own text form and loaded again; that must work and give
// the same text (our writer's output always reads back as the same tree).
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "xml/XMLDocument.h"

namespace {

std::string g_dir;

void RemoveScratch() {
    ::unlink((g_dir + "/in.xml").c_str());
    ::unlink((g_dir + "/out.xml").c_str());
    ::rmdir(g_dir.c_str());
}

const std::string& ScratchDir() {
    if (g_dir.empty()) {
        char tmpl[] = "/tmp/qf_fuzz_xml_XXXXXX";
        if (!::mkdtemp(tmpl)) abort();
        g_dir = tmpl;
        atexit(RemoveScratch);
    }
    return g_dir;
}

void Write(const std::string& path, const void* data, size_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    fclose(f);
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
