/*
 * Turns a string table held in memory into name and text entries in one forward pass.
 * ParseStringTable checks the header, then loops: each turn drops white space and then consumes
 * either a comment line or one entry, all through a Cursor that keeps the position and the line
 * number. A malformed entry costs a warning and the rest of its line, and parsing goes on. Only a
 * null buffer or a wrong header makes the call fail.
 */
#include "helpers/string_table_parser.h"

#include <cstring>

namespace qfres {

const char kStringTableHeader[] = "[HGESTRINGTABLE]";

namespace {

// Borrows the buffer, which must outlive it. The line number stays right because every line end is
// consumed through Next; the loops that move p_ directly stop in front of '\n'.
class Cursor {
public:
    Cursor(const char* data, size_t size) : p_(data), end_(data + size) {}
    bool AtEnd() const { return p_ >= end_; }
    // The '\0' at the end lets callers compare with '=' or '"' without testing AtEnd first.
    char Peek() const { return AtEnd() ? '\0' : *p_; }
    // Does not check for the end, so call it only after AtEnd was false or Peek matched a real
    // character.
    char Next() {
        char c = *p_++;
        if (c == '\n') ++line_;
        return c;
    }
    int Line() const { return line_; }
    void SkipBlanks() {  // spaces and tabs, not line ends
        while (!AtEnd() && (*p_ == ' ' || *p_ == '\t')) ++p_;
    }
    void SkipSpace() {
        while (!AtEnd() && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n')) Next();
    }
    void SkipLine() {
        while (!AtEnd() && *p_ != '\n') ++p_;
        if (!AtEnd()) Next();
    }
    // The rest of the line, without the line end.
    std::string ReadLine() {
        const char* start = p_;
        while (!AtEnd() && *p_ != '\n') ++p_;
        std::string s(start, p_);
        if (!AtEnd()) Next();
        return s;
    }

private:
    const char* p_;
    const char* end_;
    int line_ = 1;
};

// Dropping '\r' as well lets a header line with Windows line ends match.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

void Warn(std::vector<std::string>* warnings, int line, const std::string& text) {
    if (warnings) warnings->push_back("line " + std::to_string(line) + ": " + text);
}

}  // namespace

bool ParseStringTable(const char* data, size_t size, std::vector<StringTableEntry>& out,
                      std::vector<std::string>* warnings) {
    if (!data) return false;
    // Text editors on Windows like to start UTF-8 files with a byte-order mark.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        data += 3;
        size -= 3;
    }
    Cursor c(data, size);
    c.SkipSpace();
    if (Trim(c.ReadLine()) != kStringTableHeader) return false;

    for (;;) {
        c.SkipSpace();
        if (c.AtEnd()) break;
        if (c.Peek() == ';') {
            c.SkipLine();
            continue;
        }

        // Taken before the text is read, because a text may span lines and both the warnings and
        // the entry name its first line.
        const int line = c.Line();
        std::string name;
        // A blank ends the name, so in my name="x" the name is my, the next character is n instead
        // of '=', and the line is skipped.
        while (!c.AtEnd()) {
            char ch = c.Peek();
            if (ch == '=' || ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') break;
            name += c.Next();
        }
        c.SkipBlanks();
        if (c.Peek() != '=') {
            Warn(warnings, line, "expected name=\"text\"; line skipped");
            c.SkipLine();
            continue;
        }
        c.Next();
        c.SkipBlanks();
        if (name.empty()) {
            Warn(warnings, line, "entry without a name skipped");
            c.SkipLine();
            continue;
        }
        if (c.Peek() != '"') {
            Warn(warnings, line, "the text of " + name + " is not in double quotes; line skipped");
            c.SkipLine();
            continue;
        }
        c.Next();

        std::string text;
        bool closed = false;
        while (!c.AtEnd()) {
            char ch = c.Next();
            if (ch == '"') {
                closed = true;
                break;
            }
            if (ch == '\\' && !c.AtEnd()) {
                char e = c.Peek();
                // The continue statements go on with the enclosing while loop, past the append
                // below. Consuming the second character matters: for \\n the pair gives one
                // backslash and the n stays plain. For \q only the backslash is appended now and q
                // comes on the next turn.
                switch (e) {
                    case 'n':
                        text += '\n';
                        c.Next();
                        continue;
                    case 't':
                        text += '\t';
                        c.Next();
                        continue;
                    case '"':
                        text += '"';
                        c.Next();
                        continue;
                    case '\\':
                        text += '\\';
                        c.Next();
                        continue;
                    default: break;  // not an escape: the backslash stays
                }
            }
            text += ch;
        }
        if (!closed) Warn(warnings, line, "the text of " + name + " has no closing quote; read to the end of the file");
        // An unclosed text is kept too; the cursor is then at the end, so the outer loop stops.
        out.push_back(StringTableEntry{name, text, line});

        if (closed) {
            c.SkipBlanks();
            // Uses the cursor's line, since the closing quote may be lines below the start of the
            // entry. A ';' here begins a comment and gives no warning.
            if (!c.AtEnd() && c.Peek() != '\r' && c.Peek() != '\n' && c.Peek() != ';')
                Warn(warnings, c.Line(), "text after the closing quote of " + name + " ignored");
            c.SkipLine();
        }
    }
    return true;
}

}  // namespace qfres
