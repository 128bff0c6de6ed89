// The game's HTML log ("Log.html" in the save folder). Every subsystem writes rows
// through CHtmlLog::Instance(); texts are written byte for byte, never used as formats.
//
// The file is rewritten once per run by Open (head, the rows of up to five earlier runs,
// this machine's summary); each row is then written in place in front of the closing
// text, so the file is complete HTML after every row. Rows written before the engine has
// set the path and opened the log are held in memory and written right after Open.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The machine description written at the top of each run.
struct SSystemSummary {
    std::string computer;
    std::string os;
    std::string language;
    std::string processor;
    std::string video;
    std::string memory;
};

class CHtmlLog {
public:
    // The process-wide log, made on first use. It lives until the process ends, so
    // rows written during any shut-down still reach the file.
    static CHtmlLog& Instance();

    CHtmlLog();
    CHtmlLog(const CHtmlLog&) = delete;
    CHtmlLog& operator=(const CHtmlLog&) = delete;

    void SetPath(const std::string& path);
    std::string GetPath() const;

    // Builds and writes the file: head, kept rows of earlier runs, this run's summary,
    // then any rows held since the start. False when the file cannot be written (then
    // every later row is dropped).
    bool Open();

    // Appends one row; the text goes in verbatim after the level prefix.
    void WriteRow(const std::string& text);
    void Info(const std::string& text);
    void Debug(const std::string& text);
    void Error(const std::string& text);
    void Warning(const std::string& text);

    // Rows waiting for Open (written before the path was set).
    size_t PendingRows() const;

    // Back to the state of a fresh log: no path, nothing built, nothing pending.
    void Reset();

    // Where rows go when the program ends without ever opening the log: the engine
    // registers its save folder here. No source or an empty result: the game folder.
    void SetFallbackFolderSource(std::function<std::string()> source);
    // Writes held rows to the fallback folder when the log was never opened (also at
    // process exit).
    void FlushPending();

    // The summary of this machine (computed once per process).
    static const SSystemSummary& MachineSummary();
    // Replaces the summary this log writes (a test fixes it to compare whole files).
    void SetSummary(const SSystemSummary& summary);

    // The fixed pieces of the page.
    static const char* const kClosingText;
    static std::string Head();
    static std::string SummaryBlock(const SSystemSummary& s, const std::string& date);
    static std::string Row(const std::string& time, const std::string& text);
    static std::string LevelPrefix(const char* colour, const char* label);
    // "HH:MM:SS:  " and "DD.MM.YYYY, HH:MM" of the current local time.
    static std::string TimeOfDayText();
    static std::string DateText();

private:
    bool OpenLocked();
    void WriteRowLocked(const std::string& row);

    mutable std::mutex lock_;
    std::string path_;
    std::string content_;
    std::string closing_;
    bool opened_ = false;  // Open ran and wrote the file
    bool failed_ = false;  // Open could not write: rows are dropped
    bool hasSummary_ = false;
    SSystemSummary summary_;
    std::vector<std::string> pending_;  // complete rows, oldest first
    std::function<std::string()> fallbackFolder_;
};

// The running system's major and minor version (the kernel's on Linux).
bool GetWindowsVersion(int& major, int& minor);
