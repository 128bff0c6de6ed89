// Points the HTML log at a scratch file and reads its rows back as the file holds them.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/HtmlLog.h"
#include "qf_files.h"

struct LogRow {
    std::string level;  // "Info", "Error", ...
    std::string text;
    bool operator==(const LogRow& o) const { return level == o.level && text == o.text; }
};

// Lets GoogleTest print a row readably when a comparison fails.
inline std::ostream& operator<<(std::ostream& os, const LogRow& r) { return os << r.level << ": [" << r.text << "]"; }

// The log is one shared object, so it is reset first; summary and path are set before Open.
inline void OpenScratchLog(const std::string& path) {
    CHtmlLog& log = CHtmlLog::Instance();
    log.Reset();
    log.SetSummary(SSystemSummary{"test", "test", "test", "test", "test", "test"});
    log.SetPath(path);
    log.Open();
}

// Cuts the page at the exact markup around each row's text, so a change to that markup in the log
// makes rows vanish here.
inline std::vector<LogRow> ReadLogRows(const std::string& path) {
    std::string page;
    qf::ReadFile(path, page);
    std::vector<LogRow> rows;
    const std::string open = "\t<FONT color=\"black\" size=\"2\">\n";
    const std::string close = "\t</FONT></TD>\n</TR>\n";
    const std::pair<const char*, const char*> levels[] = {
        {"Info", "black"}, {"Debug", "green"}, {"Error", "red"}, {"Warning", "blue"}};
    for (size_t p = page.find(open); p != std::string::npos; p = page.find(open, p)) {
        p += open.size();
        size_t end = page.find(close, p);
        // A row without its closing markup ends the scan; the complete rows before it are still
        // returned.
        if (end == std::string::npos) break;
        std::string text = page.substr(p, end - p);
        LogRow row{"?", text};
        for (const auto& l : levels) {
            // The log itself builds the prefix from colour and label, such as black and "Info:".
            // Text matching no prefix keeps the level "?" and stays uncut.
            std::string prefix = CHtmlLog::LevelPrefix(l.second, (std::string(l.first) + ":").c_str());
            if (text.compare(0, prefix.size(), prefix) == 0) row = LogRow{l.first, text.substr(prefix.size())};
        }
        rows.push_back(row);
        p = end;
    }
    return rows;
}
