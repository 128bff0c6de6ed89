/*
 * Keeps an HTML page on disk that stays complete after each successful row: a row is written over
 * the page's closing text, which then follows it again. Rows that arrive before the page is opened
 * wait in memory and go out with it, at the latest through an exit hook if a folder is found.
 * Opening rebuilds the page from a fixed head, the tail of the old file, this run's summary and
 * the waiting rows. If that write fails, later rows are dropped until a successful open or a
 * reset. One non-recursive mutex guards the shared state, and the methods ending in Locked expect
 * the caller to hold it.
 */
#include "engine/Core/HtmlLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "qf_files.h"

namespace {

// Rows held before the log is opened; a program that never opens its log must not
// grow without bound.
const size_t kMaxPendingRows = 10000;

// n must not be negative: the cast would turn it into a huge length.
std::string Tabs(int n) { return std::string((size_t)n, '\t'); }

std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

// Fills a local tm, because rows take their time before the lock is held and threads must not
// share a static buffer.
std::tm LocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// A single pwrite may store only part of the data or be interrupted, so the loop goes on from
// where it stopped.
bool WriteAllAt(int fd, const std::string& data, off_t offset) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::pwrite(fd, p, left, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= (size_t)n;
        offset += n;
    }
    return true;
}

void FlushAtExit() { CHtmlLog::Instance().FlushPending(); }

}  // namespace

// WriteRowLocked compares these exact bytes with the end of the file. There is no line feed in
// them, so OpenLocked sees them as the last piece of the old page and can leave them out.
const char* const CHtmlLog::kClosingText = "</TBODY></TABLE></FONT><FONT color=\"#999999\"></P></FONT></body></html>";

CHtmlLog& CHtmlLog::Instance() {
    // Never destroyed: objects torn down at exit may still write rows.
    static CHtmlLog* log = [] {
        CHtmlLog* l = new CHtmlLog();
        std::atexit(FlushAtExit);
        return l;
    }();
    return *log;
}

CHtmlLog::CHtmlLog() = default;

// Once the page is open, rows follow a changed path at once and are dropped if no file is there;
// Open creates it.
void CHtmlLog::SetPath(const std::string& path) {
    std::lock_guard<std::mutex> g(lock_);
    path_ = path;
}

std::string CHtmlLog::GetPath() const {
    std::lock_guard<std::mutex> g(lock_);
    return path_;
}

size_t CHtmlLog::PendingRows() const {
    std::lock_guard<std::mutex> g(lock_);
    return pending_.size();
}

// The summary and the fallback folder source survive, so the next open reuses them. Held rows are
// discarded.
void CHtmlLog::Reset() {
    std::lock_guard<std::mutex> g(lock_);
    path_.clear();
    content_.clear();
    closing_.clear();
    opened_ = false;
    failed_ = false;
    pending_.clear();
}

void CHtmlLog::SetFallbackFolderSource(std::function<std::string()> source) {
    std::lock_guard<std::mutex> g(lock_);
    fallbackFolder_ = std::move(source);
}

void CHtmlLog::FlushPending() {
    std::lock_guard<std::mutex> g(lock_);
    if (opened_ || failed_ || pending_.empty()) return;
    if (path_.empty()) {
        // The source runs with the lock held, so it must not write rows or call other locking
        // methods here, or it would deadlock.
        std::string folder = fallbackFolder_ ? fallbackFolder_() : std::string();
        // No engine knows a save folder (none was ever made, or it had none): the game
        // folder, where the save-folder search falls back to.
        if (folder.empty()) folder = qf::GameFolder();
        if (folder.empty()) return;
        // The folder must end in a separator, since none is added.
        path_ = folder + "Log.html";
    }
    OpenLocked();
}

void CHtmlLog::SetSummary(const SSystemSummary& summary) {
    std::lock_guard<std::mutex> g(lock_);
    summary_ = summary;
    hasSummary_ = true;
}

std::string CHtmlLog::TimeOfDayText() {
    std::tm tm = LocalNow();
    return TwoDigits(tm.tm_hour) + ":" + TwoDigits(tm.tm_min) + ":" + TwoDigits(tm.tm_sec) + ":  ";
}

std::string CHtmlLog::DateText() {
    std::tm tm = LocalNow();
    // tm_mon counts from 0 and tm_year from 1900, hence the two offsets.
    return TwoDigits(tm.tm_mday) + "." + TwoDigits(tm.tm_mon + 1) + "." + std::to_string(tm.tm_year + 1900) + ", " +
           TwoDigits(tm.tm_hour) + ":" + TwoDigits(tm.tm_min);
}

// The head is exactly seven lines, indices 0 to 6. OpenLocked copies old content from index 7, so
// adding or removing a line here means changing that number too.
std::string CHtmlLog::Head() {
    return "<html>\n"
           "<head>\n"
           "<title>Game log</title></head>\n"
           "<body>\n" +
           Tabs(2) + "<P><FONT face=\"Arial\" color=\"#999999\">\n" + Tabs(3) +
           "<TABLE id=\"Table1\" cellSpacing=\"0\" cellPadding=\"0\" border=\"0\">\n" + Tabs(4) + "<TBODY>\n";
}

std::string CHtmlLog::SummaryBlock(const SSystemSummary& s, const std::string& date) {
    const std::string kRule(224, '-');
    const std::string rule =
        Tabs(6) + "<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">" + kRule + "</FONT>\n";
    const std::string cell = Tabs(4) + "<TD width=\"96\" colSpan=\"2\" height=\"1\">\n";
    auto line = [](const std::string& label, const std::string& value) {
        return Tabs(5) + "<P><FONT color=\"black\" size=\"2\">" + label + value + "</FONT></P>\n";
    };
    std::string b;
    b += Tabs(5) + "<TR>\n";
    b += rule;
    b += Tabs(3) + "</TD></TR>\n";
    b += Tabs(3) + "<TR>\n";
    b += cell;
    b += Tabs(5) + "<P><STRONG><FONT color=\"black\" size=\"2\">" + date + "</FONT></STRONG></P>\n";
    b += Tabs(4) + "</TD>\n";
    b += Tabs(3) + "</TR>\n";
    b += Tabs(5) + "<TR>\n";
    b += rule;
    b += Tabs(3) + "</TD></TR>\n";
    b += Tabs(3) + "<TR>\n";
    b += cell;
    // This label is also how OpenLocked recognises an earlier run in the old file; both must
    // change together.
    b += line("Computername: ", s.computer);
    b += Tabs(4) + "</TD>\n";
    b += Tabs(3) + "</TR>\n";
    b += Tabs(3) + "<TR>\n";
    b += cell;
    b += line("OS: ", s.os);
    b += Tabs(4) + "</TD>\n";
    b += Tabs(3) + "</TR>\n";
    b += Tabs(3) + "<TR>\n";
    b += cell;
    b += line("Language: ", s.language);
    b += Tabs(4) + "</TD>\n";
    b += "</TR>\n";
    b += Tabs(3) + "<TR>\n";
    b += cell;
    b += line("Processor: ", s.processor);
    b += Tabs(4) + "</TD>\n";
    b += "</TR>\n";
    b += Tabs(3) + "<TR>\n";
    b += cell;
    b += line("Video: ", s.video);
    b += Tabs(4) + "</TD>\n";
    b += Tabs(3) + "</TR>\n";
    b += Tabs(3) + "<TR>\n";
    b += Tabs(4) + "<TD colSpan=\"2\" height=\"1\">\n";
    b += Tabs(5) + "<P><FONT color=\"black\" size=\"2\">Memory status: " + s.memory + Tabs(5) + "</FONT></P>\n";
    b += Tabs(4) + "</TD>\n";
    b += Tabs(3) + "</TR>\n";
    b += Tabs(3) + "<TR>\n";
    b += Tabs(4) + "<TD colSpan=\"2\" height=\"17\"><FONT color=\"#999999\" size=\"2\">" + kRule + "</FONT>\n";
    b += Tabs(4) + "</TD>\n";
    b += Tabs(3) + "</TR>\n";
    return b;
}

// Time and text are inserted as raw HTML, which LevelPrefix relies on.
std::string CHtmlLog::Row(const std::string& time, const std::string& text) {
    std::string r;
    r.reserve(200 + text.size());
    r += "<TR>\n";
    r += "\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">\n";
    r += time;
    r += "\t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT size=\"2\">\n";
    r += "\t<FONT color=\"black\" size=\"2\">\n";
    r += text;
    r += "\t</FONT></TD>\n";
    r += "</TR>\n";
    return r;
}

std::string CHtmlLog::LevelPrefix(const char* colour, const char* label) {
    // The last closing tag ends the black font opened by Row. The message then stands in the outer
    // font, which Row's own closing tag ends.
    return std::string("\t\t<STRONG><FONT color=\"") + colour + "\">" + label + "</FONT>\n\t\t</STRONG></FONT>";
}

bool CHtmlLog::Open() {
    std::lock_guard<std::mutex> g(lock_);
    return OpenLocked();
}

bool CHtmlLog::OpenLocked() {
    if (path_.empty()) return false;  // nothing to open yet; held rows stay held

    // 1. The old file, split into lines that keep their line feeds.
    std::string old;
    std::vector<std::string> lines;
    size_t computerNames = 0;
    if (qf::ReadFile(path_, old)) {
        size_t start = 0;
        for (;;) {
            size_t lf = old.find('\n', start);
            if (lf == std::string::npos) {
                lines.push_back(old.substr(start));
                break;
            }
            lines.push_back(old.substr(start, lf + 1 - start));
            start = lf + 1;
        }
        for (size_t p = old.find("Computername:"); p != std::string::npos; p = old.find("Computername:", p + 1))
            ++computerNames;
    }

    // 2. A fresh page: a second Open in one run must not repeat the head.
    content_ = Head();

    // 3. The tail of the old file: up to five earlier runs, without the old closing text.
    if (computerNames > 0) {
        // The last piece is the closing text, or empty if the file ended in a line feed. With 50
        // pieces, indices 7 to 48 can be copied; with fewer than 9, nothing is.
        long last = (long)lines.size() - 2;
        long first = 7;
        int found = 0;
        // Searching upwards finds the newest runs first. If there are fewer than five, first stays
        // 7 and everything after the old head is kept.
        for (long i = last; i >= 7; --i) {
            if (lines[(size_t)i].find("Computername:") != std::string::npos && ++found == 5) {
                // Two lines up is the tag that opens this table row, so the copy starts on a row
                // boundary.
                first = i - 2;
                break;
            }
        }
        for (long i = first; i <= last; ++i) content_ += lines[(size_t)i];
    }

    // 4. This run's summary.
    if (!hasSummary_) {
        // Gathered only if SetSummary supplied nothing, then kept for later opens. The lock is
        // held, so gathering it must not write a row.
        summary_ = MachineSummary();
        hasSummary_ = true;
    }
    content_ += SummaryBlock(summary_, DateText());
    closing_ = kClosingText;

    // 5. Write it whole, then the rows held until now.
    std::string page = content_;
    for (const std::string& row : pending_) page += row;
    page += closing_;
    // The page already holds these rows. They are released even if the write fails, so a later
    // Open does not bring them back.
    pending_.clear();
    pending_.shrink_to_fit();
    if (!qf::WriteFileAtomic(path_, page)) {
        failed_ = true;
        opened_ = false;
        return false;
    }
    opened_ = true;
    failed_ = false;
    return true;
}

void CHtmlLog::WriteRow(const std::string& text) {
    std::string row = Row(TimeOfDayText(), text);
    std::lock_guard<std::mutex> g(lock_);
    if (!opened_) {
        if (failed_) return;
        // At the limit the oldest row gives way, so the newest 10000 survive.
        if (pending_.size() >= kMaxPendingRows) pending_.erase(pending_.begin());
        pending_.push_back(std::move(row));
        return;
    }
    WriteRowLocked(row);
}

void CHtmlLog::WriteRowLocked(const std::string& row) {
    // Opened anew for each row and without O_CREAT, so a deleted page is not recreated as a
    // fragment with no head. Reading is needed to check the tail.
    int fd = ::open(qf::ResolvePath(path_).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return;  // the file went away: the row is dropped
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    // Overwrite the closing text in place; when something else changed the end of the
    // file, append after it instead so nothing is overwritten.
    off_t size = st.st_size;
    off_t at = size;
    const off_t closingLen = (off_t)closing_.size();
    // A shorter file cannot end in the closing text, and the read offset would be negative. The
    // text is 70 bytes: in a 1000-byte page the row goes to offset 930, and a 300-byte row makes
    // the page 1300 bytes long.
    if (size >= closingLen) {
        std::string tail((size_t)closingLen, '\0');
        if (::pread(fd, &tail[0], (size_t)closingLen, size - closingLen) == closingLen && tail == closing_)
            at = size - closingLen;
    }
    // Row and closing text together are never shorter than what they replace, so no old bytes
    // remain behind them and no truncation is needed.
    WriteAllAt(fd, row + closing_, at);
    ::close(fd);
}

// The level only chooses the coloured label; no level is filtered out.
void CHtmlLog::Info(const std::string& text) { WriteRow(LevelPrefix("black", "Info:") + text); }
void CHtmlLog::Debug(const std::string& text) { WriteRow(LevelPrefix("green", "Debug:") + text); }
void CHtmlLog::Error(const std::string& text) { WriteRow(LevelPrefix("red", "Error:") + text); }
void CHtmlLog::Warning(const std::string& text) { WriteRow(LevelPrefix("blue", "Warning:") + text); }
