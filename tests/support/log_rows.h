// The rows of the engine's HTML log as its file holds them, and the log pointed at a
// scratch file.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/HtmlLog.h"
#include "file_text.h"

namespace qfsupport {

struct LogRow {
    std::string level;  // "Info", "Error", ...
    std::string text;
    bool operator==(const LogRow& o) const { return level == o.level && text == o.text; }
};

inline std::ostream& operator<<(std::ostream& os, const LogRow& r) { return os << r.level << ": [" << r.text << "]"; }

// Starts the log afresh in the file, with a fixed summary.
inline void OpenScratchLog(const std::string& path) {
    CHtmlLog& log = CHtmlLog::Instance();
    log.Reset();
    log.SetSummary(SSystemSummary{"test", "test", "test", "test", "test", "test"});
    log.SetPath(path);
    log.Open();
}

// The rows of a log page, in order; a row of no known level has level "?".
inline std::vector<LogRow> ParseLogRows(const std::string& page) {
    std::vector<LogRow> rows;
    const std::string open = "\t<FONT color=\"black\" size=\"2\">\n";
    const std::string close = "\t</FONT></TD>\n</TR>\n";
    const std::pair<const char*, const char*> levels[] = {
        {"Info", "black"}, {"Debug", "green"}, {"Error", "red"}, {"Warning", "blue"}};
    for (size_t p = page.find(open); p != std::string::npos; p = page.find(open, p)) {
        p += open.size();
        size_t end = page.find(close, p);
        if (end == std::string::npos) break;
        std::string text = page.substr(p, end - p);
        LogRow row{"?", text};
        for (const auto& l : levels) {
            std::string prefix = CHtmlLog::LevelPrefix(l.second, (std::string(l.first) + ":").c_str());
            if (text.compare(0, prefix.size(), prefix) == 0) row = LogRow{l.first, text.substr(prefix.size())};
        }
        rows.push_back(row);
        p = end;
    }
    return rows;
}

inline std::vector<LogRow> ReadLogRows(const std::string& path) { return ParseLogRows(ReadAll(path)); }

// The texts of the rows of one level, in order.
inline std::vector<std::string> RowTexts(const std::vector<LogRow>& rows, const std::string& level) {
    std::vector<std::string> out;
    for (const LogRow& r : rows)
        if (r.level == level) out.push_back(r.text);
    return out;
}

}  // namespace qfsupport
