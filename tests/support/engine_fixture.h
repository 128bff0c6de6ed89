// The engine on the headless platform (headless_engine.h) with what the drawing tests add:
// an optional resource script, and the box of the lit pixels of the picture read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/EntityManager.h"
#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "headless_engine.h"
#include "hge.h"
#include "hgeresource.h"
#include "png_files.h"
#include "qf_files.h"

namespace drawtest {

inline void WriteFile(const std::string& path, const std::string& data) {
    qfsupport::WriteAllMakingFolders(path, data);
    qf::InvalidateDirectoryCache();
}

using qfsupport::WritePngFile;

// The box around the pixels that differ from the background (x2, y2 exclusive).
struct Box {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool empty = true;
    bool operator==(const Box& o) const {
        return empty == o.empty && (empty || (x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2));
    }
};

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    if (b.empty) return out << "(empty)";
    return out << "(" << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ")";
}

inline Box MakeBox(int x1, int y1, int x2, int y2) {
    Box b;
    b.x1 = x1;
    b.y1 = y1;
    b.x2 = x2;
    b.y2 = y2;
    b.empty = false;
    return b;
}

class EngineTest : public qfsupport::HeadlessEngineTest {
protected:
    // The resource script, written to the scratch folder and read by a new manager.
    void UseResources(const std::string& script) {
        Write("resources.res", script);
        delete engine_->m_pResourceManager;
        engine_->m_pResourceManager = new hgeResourceManager(Path("resources.res").c_str());
    }

    bool Lit(int x, int y) const { return (At(x, y) & 0x00FFFFFFu) != 0; }

    // The box of lit pixels inside the search area (whole picture by default), optionally
    // only of pixels that pass the filter.
    Box LitBox(int ax1 = 0, int ay1 = 0, int ax2 = 1024, int ay2 = 768,
               const std::function<bool(DWORD)>& keep = nullptr) const {
        Box b;
        for (int y = ay1; y < ay2; ++y)
            for (int x = ax1; x < ax2; ++x) {
                DWORD c = At(x, y);
                if (!(c & 0x00FFFFFFu) || (keep && !keep(c))) continue;
                if (b.empty) {
                    b = MakeBox(x, y, x + 1, y + 1);
                } else {
                    b.x1 = std::min(b.x1, x);
                    b.y1 = std::min(b.y1, y);
                    b.x2 = std::max(b.x2, x + 1);
                    b.y2 = std::max(b.y2, y + 1);
                }
            }
        return b;
    }

    // The lines of the platform log.
    std::vector<std::string> LogLines() const { return qfsupport::Lines(Log()); }
};

}  // namespace drawtest
