// QF_INPUT: input replayed by frame number, one event a line:
//   <frame> move <x> <y> | down <vk> | up <vk> | char <code> | wheel <n> |
//   focus lost|gained | close
// Blank lines and lines starting with '#' are skipped. A malformed line is reported on
// standard error with its line number and skipped.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

#include "core/hge_impl.h"
#include "qf_files.h"
#include "qf_hooks.h"

namespace {

// For keys, characters and the wheel the event's value holds the number; a move uses x and y
// instead, and the others need no data.
enum ReplayKind { kMove, kDown, kUp, kChar, kWheel, kFocusLost, kFocusGained, kClose };

// The whole word must be a number: "12x" is refused and out stays unchanged. A number too large
// for long is clamped by strtol, so the range checks on keys, characters and wheel steps still
// refuse it.
bool ParseLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != 0) return false;
    out = v;
    return true;
}

bool ParseFloat(const std::string& s, float& out) {
    std::istringstream in(s);
    // The classic locale keeps the decimal point a dot whatever locale the program runs in.
    in.imbue(std::locale::classic());
    double v;
    char rest;
    // The second read succeeds when something follows the number, which is how "1.5x" is refused.
    if (!(in >> v) || (in >> rest)) return false;
    out = (float)v;
    return true;
}

}  // namespace

// The old replay is dropped first, so an unset or unreadable file leaves no events. One bad line
// costs that line alone.
void HGE_Impl::LoadReplay() {
    replay_.clear();
    replayNext_ = 0;
    const std::string& file = qf::Hooks().inputFile;
    if (file.empty()) return;
    std::string text;
    if (!qf::ReadFile(file, text)) {
        std::fprintf(stderr, "QF_INPUT: cannot read %s\n", file.c_str());
        return;
    }
    std::istringstream lines(text);
    std::string line;
    long number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Files with Windows line ends would otherwise carry the carriage return into the error
        // message.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty() || words[0][0] == '#') continue;

        ReplayEvent e{0, kMove, 0.0f, 0.0f, 0};
        const char* problem = nullptr;
        long frame = 0, value = 0;
        if (!ParseLong(words[0], frame) || frame < 1) {
            problem = "the frame number must be a whole number from 1";
        } else if (words.size() < 2) {
            problem = "an event is missing";
        } else {
            const std::string& what = words[1];
            // Counts the words after the event name: "5 move 10 20" has four words and so two
            // arguments. The checks below test this count before they touch words[2] or words[3].
            size_t args = words.size() - 2;
            if (what == "move") {
                if (args != 2 || !ParseFloat(words[2], e.x) || !ParseFloat(words[3], e.y))
                    problem = "move needs two numbers";
                // The kind may be set even when a problem was found, since such an event is not
                // stored.
                e.kind = kMove;
            } else if (what == "down" || what == "up") {
                if (args != 1 || !ParseLong(words[2], value) || value < 1 || value > 255)
                    problem = "a key must be a virtual-key number from 1 to 255";
                e.kind = what == "down" ? kDown : kUp;
            } else if (what == "char") {
                if (args != 1 || !ParseLong(words[2], value) || value < 1 || value > 255)
                    problem = "a character must be a code from 1 to 255";
                e.kind = kChar;
            } else if (what == "wheel") {
                if (args != 1 || !ParseLong(words[2], value) || value < -100000 || value > 100000)
                    problem = "wheel needs a whole number";
                e.kind = kWheel;
            } else if (what == "focus") {
                if (args == 1 && words[2] == "lost") e.kind = kFocusLost;
                else if (args == 1 && words[2] == "gained") e.kind = kFocusGained;
                else problem = "focus must be followed by lost or gained";
            } else if (what == "close") {
                if (args != 0) problem = "close takes nothing after it";
                e.kind = kClose;
            } else {
                problem = "unknown event";
            }
        }
        if (problem) {
            std::fprintf(stderr, "QF_INPUT %s:%ld: %s: %s\n", file.c_str(), number, problem, line.c_str());
            continue;
        }
        e.frame = frame;
        e.value = (int)value;
        replay_.push_back(e);
    }
    // DeliverReplay stops at the first later frame, so the events must be in frame order. The
    // stable sort keeps lines of one frame in file order, so a down written before its up is
    // delivered first.
    std::stable_sort(replay_.begin(), replay_.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
}

// Delivers whatever is due up to and including this frame, so events of skipped frames are caught
// up. Returns whether anything was delivered.
bool HGE_Impl::DeliverReplay(long frame) {
    bool any = false;
    while (replayNext_ < replay_.size() && replay_[replayNext_].frame <= frame) {
        // The position moves on before the event is handled, so an event that ends the loop is not
        // delivered again.
        const ReplayEvent e = replay_[replayNext_++];
        any = true;
        switch (e.kind) {
            case kMove:
                // A replayed move also counts as the mouse being over the window.
                replayMouse_ = true;
                mouseOver_ = true;
                OnMouseMoveLogical(e.x, e.y);
                break;
            // A down for a key that is still held is passed as a repeat: two "down 65" lines
            // without an "up 65" give one press edge. LoadReplay has limited the value to 1 to
            // 255, so it can index keyState_.
            case kDown: OnKeyDown(e.value, keyState_[e.value]); break;
            case kUp: OnKeyUp(e.value); break;
            case kChar: OnChar(e.value); break;
            case kWheel: OnWheel(e.value); break;
            case kFocusLost: FocusChange(false); break;
            case kFocusGained: FocusChange(true); break;
            case kClose: RequestClose(); break;
            default: break;
        }
        // A close ends the loop before the rest of the frame's lines.
        if (quit_) break;
    }
    return any;
}
