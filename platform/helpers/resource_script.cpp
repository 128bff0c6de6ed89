/*
 * Turns a text resource script into a flat list of blocks, following Include lines as it meets
 * them. The parser walks each line through a small state machine, hands key=value pairs to
 * ApplyKey, and appends a block to the output once its closing brace is reached. Faults are logged
 * and skipped, so one bad line or block doesn't stop the rest. One index of finished blocks serves
 * the whole script with its includes, so order matters: a base has to be complete before the block
 * that names it, and the first definition of a name wins.
 */
#include "helpers/resource_script.h"

#include <charconv>
#include <set>
#include <unordered_map>

#include "hgeanim.h"
#include "hgeresource.h"
#include "qf_text.h"

namespace qfres {

namespace {

// The main script has depth 0, so included files can sit at depths 1 to 16, and an Include met at
// depth 16 is refused.
const int kMaxIncludeDepth = 16;
const int kMaxIncludes = 256;  // per script, against includes that fan out

struct TypeName {
    const char* word;
    int type;
};
// Types the script may hold; those without a loader are read and dropped.
const TypeName kTypes[] = {
    {"Texture", RES_TEXTURE},   {"Sprite", RES_SPRITE},     {"Animation", RES_ANIMATION},
    {"Font", RES_FONT},         {"Particle", RES_PARTICLE}, {"StringTable", RES_STRTABLE},
    {"Resource", RES_RESOURCE}, {"Music", RES_MUSIC},       {"Stream", RES_STREAM},
    {"Effect", RES_EFFECT},     {"Target", RES_TARGET},     {"Distortion", RES_DISTORT},
};

// A type added here also needs its keys in HasKey. The default case there accepts any key, so
// misspelt ones would pass without a message.
bool Kept(int type) {
    return type == RES_TEXTURE || type == RES_SPRITE || type == RES_ANIMATION || type == RES_FONT ||
           type == RES_PARTICLE || type == RES_STRTABLE || type == RES_RESOURCE;
}

// Unlike std::isspace, this doesn't depend on the locale and can take a negative char.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsSpace(s[b])) ++b;
    while (e > b && IsSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// A value without its trailing " ; comment" (outside quotes).
std::string StripComment(const std::string& s) {
    // A semicolon counts only at the start or after a space: "a;b" stays whole, while "a ;b"
    // becomes "a " with its space, which callers trim off.
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"') quoted = !quoted;
        if (!quoted && s[i] == ';' && (i == 0 || IsSpace(s[i - 1]))) return s.substr(0, i);
    }
    return s;
}

// Takes off one outer pair only and knows no escapes. A single quote character alone is too short
// to be a pair and stays.
std::string Unquote(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// Comma and bar both separate, so number lists and flag lists share this function. Empty parts are
// kept: "1,,2" gives three parts and an empty text gives one, which lets the callers reject them.
std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = s.find_first_of(",|", start);
        parts.push_back(Trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// from_chars accepts no leading plus, so it is stepped over here. The whole text must be used up,
// so "1.5px" fails. On failure out keeps its default or inherited value, a rule the other value
// parsers share.
bool ParseFloat(const std::string& text, float& out) {
    std::string s = Trim(text);
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;
    float v = 0.0f;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || b == e) return false;
    out = v;
    return true;
}

bool ParseInt(const std::string& text, int& out) {
    std::string s = Trim(text);
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;
    int v = 0;
    std::from_chars_result r;
    // Hex is read as unsigned so that all 32 bits fit: 0xFFFFFFFF becomes -1. A decimal number too
    // large for int fails instead of wrapping, and a bare "0x" fails because the decimal reading
    // stops at the x.
    if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
        unsigned u = 0;
        r = std::from_chars(b + 2, e, u, 16);
        v = int(u);
    } else {
        r = std::from_chars(b, e, v);
    }
    if (r.ec != std::errc() || r.ptr != e || b == e) return false;
    out = v;
    return true;
}

bool ParseBool(const std::string& text, bool& out) {
    std::string s = Trim(text);
    if (qf::EqualsCaseBlind(s, "true") || s == "1" || qf::EqualsCaseBlind(s, "yes")) {
        out = true;
        return true;
    }
    if (qf::EqualsCaseBlind(s, "false") || s == "0" || qf::EqualsCaseBlind(s, "no")) {
        out = false;
        return true;
    }
    return false;
}

// Hex digits with or without the 0x prefix, eight at most. Nothing is filled in for short values:
// "FF8000" gives 0x00FF8000, whose alpha byte is 0.
bool ParseColor(const std::string& text, DWORD& out) {
    std::string s = Trim(text);
    const char* b = s.data();
    const char* e = b + s.size();
    if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) b += 2;
    if (b == e || e - b > 8) return false;
    uint32_t v = 0;
    auto r = std::from_chars(b, e, v, 16);
    if (r.ec != std::errc() || r.ptr != e) return false;
    out = v;
    return true;
}

// n may be 4 at most, the size of tmp. Values are copied out only after all have parsed, so a bad
// third number leaves the whole target unchanged.
bool ParseFloats(const std::string& text, float* out, size_t n) {
    std::vector<std::string> parts = SplitList(text);
    if (parts.size() != n) return false;
    float tmp[4];
    for (size_t i = 0; i < n; ++i)
        if (!ParseFloat(parts[i], tmp[i])) return false;
    for (size_t i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
}

// A plain number is taken as it is. Words start from BLEND_DEFAULT, not from an inherited value,
// and apply left to right, so the later of two opposites wins. COLORADD alone changes the colour
// bit and keeps the other defaults.
bool ParseBlend(const std::string& text, int& out) {
    int number;
    if (ParseInt(text, number)) {
        out = number;
        return true;
    }
    int blend = BLEND_DEFAULT;
    for (const std::string& w : SplitList(text)) {
        if (qf::EqualsCaseBlind(w, "COLORMUL")) blend &= ~BLEND_COLORADD;
        else if (qf::EqualsCaseBlind(w, "COLORADD")) blend |= BLEND_COLORADD;
        else if (qf::EqualsCaseBlind(w, "ALPHABLEND")) blend |= BLEND_ALPHABLEND;
        else if (qf::EqualsCaseBlind(w, "ALPHAADD")) blend &= ~BLEND_ALPHABLEND;
        else if (qf::EqualsCaseBlind(w, "ZWRITE")) blend |= BLEND_ZWRITE;
        else if (qf::EqualsCaseBlind(w, "NOZWRITE")) blend &= ~BLEND_ZWRITE;
        else return false;
    }
    out = blend;
    return true;
}

// Works like ParseBlend, starting from a forward loop: "REVERSE | NOLOOP" sets the reverse bit and
// clears the loop bit. An inherited mode is replaced as a whole, not adjusted.
bool ParseMode(const std::string& text, int& out) {
    int number;
    if (ParseInt(text, number)) {
        out = number;
        return true;
    }
    int mode = HGEANIM_FWD | HGEANIM_LOOP;
    for (const std::string& w : SplitList(text)) {
        if (qf::EqualsCaseBlind(w, "FORWARD")) mode &= ~HGEANIM_REV;
        else if (qf::EqualsCaseBlind(w, "REVERSE")) mode |= HGEANIM_REV;
        else if (qf::EqualsCaseBlind(w, "PINGPONG")) mode |= HGEANIM_PINGPONG;
        else if (qf::EqualsCaseBlind(w, "NOPINGPONG")) mode &= ~HGEANIM_PINGPONG;
        else if (qf::EqualsCaseBlind(w, "LOOP")) mode |= HGEANIM_LOOP;
        else if (qf::EqualsCaseBlind(w, "NOLOOP")) mode &= ~HGEANIM_LOOP;
        else return false;
    }
    out = mode;
    return true;
}

// The third value is optional and counts as false when absent, so "true, false" also switches off
// an inherited hot-spot flip.
bool ParseFlip(const std::string& text, ResBlock& b) {
    std::vector<std::string> parts = SplitList(text);
    if (parts.size() < 2 || parts.size() > 3) return false;
    bool f[3] = {false, false, false};
    for (size_t i = 0; i < parts.size(); ++i)
        if (!ParseBool(parts[i], f[i])) return false;
    b.flipX = f[0];
    b.flipY = f[1];
    b.flipHotSpot = f[2];
    return true;
}

// BadValue and Unknown lead only to different messages; the block itself stays in use.
enum class KeyResult { Ok, BadValue, Unknown };

bool HasKey(int type, const std::string& key) {
    static const char* const kSprite[] = {"texture", "rect", "hotspot", "blendmode", "color", "z", "flip"};
    static const char* const kAnim[] = {"frames", "fps", "mode"};
    static const char* const kFont[] = {"filename",  "tracking", "spacing",    "color",   "z",
                                        "blendmode", "scale",    "proportion", "rotation"};
    auto in = [&key](const char* const* list, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (qf::EqualsCaseBlind(key, list[i])) return true;
        return false;
    };
    if (qf::EqualsCaseBlind(key, "resgroup")) return true;
    switch (type) {
        case RES_TEXTURE: return qf::EqualsCaseBlind(key, "filename") || qf::EqualsCaseBlind(key, "mipmap");
        // The list lengths are written by hand. A key added to a list without raising the number
        // here would be reported as unknown.
        case RES_SPRITE: return in(kSprite, 7);
        case RES_ANIMATION: return in(kSprite, 7) || in(kAnim, 3);
        case RES_FONT: return in(kFont, 9);
        case RES_PARTICLE: return qf::EqualsCaseBlind(key, "filename") || qf::EqualsCaseBlind(key, "sprite");
        case RES_STRTABLE:
        case RES_RESOURCE: return qf::EqualsCaseBlind(key, "filename");
        default: return true;  // ignored types: anything goes
    }
}

// HasKey decides first whether the type may have the key, so the chain below needn't look at the
// type: "color" in a Texture block never gets that far. Lowering the key lets the chain use plain
// comparison.
KeyResult ApplyKey(ResBlock& b, const std::string& keyIn, const std::string& raw) {
    if (!HasKey(b.type, keyIn)) return KeyResult::Unknown;
    const std::string key = qf::LowerAscii(keyIn);
    const std::string value = Trim(raw);
    // A key that HasKey admits but the chain lacks would end as Ok and have no effect, so the two
    // have to be extended together.
    bool ok = true;
    if (key == "resgroup") ok = ParseInt(value, b.resgroup);
    else if (key == "filename") b.filename = Unquote(value), ok = !b.filename.empty();
    else if (key == "mipmap") ok = ParseBool(value, b.mipmap);
    else if (key == "texture") b.texture = Unquote(value), ok = !b.texture.empty();
    else if (key == "sprite") b.sprite = Unquote(value), ok = !b.sprite.empty();
    else if (key == "rect") ok = ParseFloats(value, b.rect, 4), b.hasRect = b.hasRect || ok;
    else if (key == "hotspot") {
        // Parsed into a local pair so that a bad second number leaves both coordinates alone.
        float hs[2];
        ok = ParseFloats(value, hs, 2);
        if (ok) b.hotX = hs[0], b.hotY = hs[1];
    } else if (key == "blendmode") ok = ParseBlend(value, b.blend);
    else if (key == "color") ok = ParseColor(value, b.color);
    else if (key == "z") ok = ParseFloat(value, b.z);
    else if (key == "flip") ok = ParseFlip(value, b);
    else if (key == "frames") ok = ParseInt(value, b.frames);
    else if (key == "fps") ok = ParseFloat(value, b.fps);
    else if (key == "mode") ok = ParseMode(value, b.mode);
    else if (key == "tracking") ok = ParseFloat(value, b.tracking);
    else if (key == "spacing") ok = ParseFloat(value, b.spacing);
    else if (key == "scale") ok = ParseFloat(value, b.scale);
    else if (key == "proportion") ok = ParseFloat(value, b.proportion);
    else if (key == "rotation") ok = ParseFloat(value, b.rotation);
    return ok ? KeyResult::Ok : KeyResult::BadValue;
}

// Splits the text into lines, keeping their numbers.
std::vector<std::string> Lines(const char* data, size_t size) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Runs one step past the data to pick up a last line without a newline. Blank lines are kept,
    // so a line's index plus 1 is its number. A carriage return stays at the end until the caller
    // trims it.
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            lines.emplace_back(data + start, data + i);
            start = i + 1;
        }
    }
    return lines;
}

// The first word of a line and the rest after it.
void FirstWord(const std::string& line, std::string& word, std::string& rest) {
    // The separator stays at the front of rest: "z=1" splits into "z" and "=1", which is what
    // IsKeyLine looks for. A line that starts with a brace gives an empty word.
    size_t i = 0;
    while (i < line.size() && !IsSpace(line[i]) && line[i] != ':' && line[i] != '{' && line[i] != '}' && line[i] != '=')
        ++i;
    word = line.substr(0, i);
    rest = line.substr(i);
}

// "key=value" seen from after the key: the rest starts with '='. ("texture" is both a
// key and a type name.)
bool IsKeyLine(const std::string& rest) {
    // "texture = logo" is a key line, while "Texture Logo {" is not.
    size_t i = 0;
    while (i < rest.size() && IsSpace(rest[i])) ++i;
    return i < rest.size() && rest[i] == '=';
}

// One instance reads the script and its includes. The output, index, include stack and include
// budget are shared between files, while block state is local to each ParseFile call, so a block
// can't begin in one file and end in another. The reader, logger and output are held by reference
// and must outlive the parser.
class Parser {
public:
    Parser(const IncludeReader& read, const ScriptLogger& log, std::vector<ResBlock>& out)
        : read_(read), log_(log), out_(out) {
        // Blocks already in the output can serve as bases and count as earlier definitions. If a
        // name occurs twice among them, emplace keeps the first.
        for (size_t i = 0; i < out_.size(); ++i) index_.emplace(Key(out_[i].type, out_[i].name), i);
    }

    // Calls itself through Include, one level deeper for each nested file.
    void ParseFile(const std::string& fileName, const char* data, size_t size, int depth) {
        includeStack_.insert(fileName);
        std::vector<std::string> lines = Lines(data, size);

        // SkipBody: after a header without '{', its key lines are passed over quietly.
        enum State { Top, ExpectBrace, InBlock, SkipBody } state = Top;
        ResBlock block;
        bool keep = false;       // the block is well-formed so far and has a known type
        bool malformed = false;  // a structural fault: the block is dropped at its end
        bool reported = false;   // the header was already reported as skipped
        std::string header;      // "Sprite Name", for messages

        auto finish = [&]() {
            // The only place that commits. A block that never reaches its closing brace is
            // therefore never added.
            if (keep && !malformed) Commit(block);
            keep = false;
            malformed = false;
            state = Top;
        };

        for (size_t li = 0; li < lines.size(); ++li) {
            const int lineNo = int(li) + 1;
            std::string line = Trim(lines[li]);
            // Skipped in every state, so blank and comment lines may stand between a header and
            // its opening brace.
            if (line.empty() || line[0] == ';') continue;

            // A line may be handled in pieces ("Type Name {", "key=value }").
            while (!line.empty()) {
                // Each pass must shorten the line, empty it, or move to a state that does so; a
                // new branch that does none of these would loop forever.
                if (state == ExpectBrace) {
                    if (line[0] == '{') {
                        state = InBlock;
                        line = Trim(line.substr(1));
                        continue;
                    }
                    // The line isn't used up here. If "Sprite A" is followed by "Sprite B {", A is
                    // reported and the same pass goes on through SkipBody to read B as a new
                    // header.
                    if (!reported) Log(fileName, lineNo, "expected '{' after " + header + "; block skipped");
                    keep = false;
                    state = SkipBody;
                }

                if (state == SkipBody) {
                    std::string word, rest;
                    FirstWord(line, word, rest);
                    // Key lines and stray braces of the rejected block are dropped until a type
                    // name or Include starts something new. The key test comes first because
                    // "texture=logo" also begins with a type name.
                    if (IsKeyLine(rest) || (ResourceTypeFromName(word) < 0 && !qf::EqualsCaseBlind(word, "Include"))) {
                        line.clear();
                        continue;
                    }
                    state = Top;  // a new block or an Include: read at the top level
                }

                if (state == InBlock) {
                    if (line[0] == '}') {
                        finish();
                        // What follows the brace is read at the top level, so another block may
                        // start on the same line.
                        line = Trim(line.substr(1));
                        continue;
                    }
                    size_t eq = line.find('=');
                    if (eq == std::string::npos) {
                        std::string word, rest;
                        FirstWord(line, word, rest);
                        // A type name or Include here, without an equals sign, means the current
                        // block was never closed. Only that block is lost; the new one is still
                        // read.
                        if ((ResourceTypeFromName(word) >= 0 || qf::EqualsCaseBlind(word, "Include")) &&
                            !IsKeyLine(rest)) {
                            Log(fileName, lineNo, header + " has no closing '}'; block skipped");
                            keep = false;
                            state = Top;
                            continue;  // read the line again at the top level
                        }
                        Log(fileName, lineNo, "expected key=value in " + header + "; block skipped");
                        malformed = true;
                        // a "}" later on this line still ends the block
                        size_t close = line.find('}');
                        line = close == std::string::npos ? std::string() : line.substr(close);
                        continue;
                    }
                    // Splits at the first equals sign, so a value may contain more of them.
                    std::string key = Trim(line.substr(0, eq));
                    std::string value = line.substr(eq + 1);
                    std::string after;
                    // For "z=0.5 }" the value is "0.5" and the brace is left over for the next
                    // pass, which closes the block. A brace inside quotes belongs to the value.
                    size_t close = FindClose(value);
                    if (close != std::string::npos) {
                        after = value.substr(close);
                        value = value.substr(0, close);
                    }
                    value = Trim(StripComment(value));
                    if (key.empty()) {
                        Log(fileName, lineNo, "value without a key in " + header + "; block skipped");
                        // Reading goes on after the fault, so later keys are still checked and
                        // reported although the block will be dropped.
                        malformed = true;
                    } else if (keep) {
                        KeyResult r = ApplyKey(block, key, value);
                        if (r == KeyResult::Unknown)
                            Log(fileName, lineNo, "unknown key '" + key + "' in " + header + " ignored");
                        else if (r == KeyResult::BadValue)
                            Log(fileName, lineNo,
                                "bad value '" + value + "' for " + key + " in " + header + " ignored");
                    }
                    line = Trim(after);
                    continue;
                }

                // Top level.
                std::string word, rest;
                FirstWord(line, word, rest);
                if (qf::EqualsCaseBlind(word, "Include") && !IsKeyLine(rest)) {
                    // The rest of the line, less a comment, is the file name, so nothing else can
                    // follow an Include on its line.
                    Include(fileName, lineNo, Unquote(Trim(StripComment(rest))), depth);
                    line.clear();
                    continue;
                }
                int type = ResourceTypeFromName(word);
                // Tested before the type is judged, so a stray pair costs only its own line. An
                // unknown word without an equals sign passes on as a header, so that its whole
                // body is skipped.
                if (word.empty() || IsKeyLine(rest) || (type < 0 && rest.find('=') != std::string::npos)) {
                    Log(fileName, lineNo, "unexpected '" + line + "' outside a block; line skipped");
                    line.clear();
                    continue;
                }

                // Type Name [: Base] [{ ...]
                std::string name, base;
                std::string r = Trim(StripComment(rest));
                // "Sprite Logo : Base {" gives the head "Logo : Base", split at the colon into
                // name and base, and the tail "{". Without a brace, head takes everything and tail
                // is empty.
                size_t brace = FindOpen(r);
                std::string head = Trim(r.substr(0, brace));
                std::string tail = brace == std::string::npos ? std::string() : r.substr(brace);
                size_t colon = head.find(':');
                name = Unquote(Trim(head.substr(0, colon)));
                if (colon != std::string::npos) base = Unquote(Trim(head.substr(colon + 1)));
                header = word + " " + name;

                block = ResBlock();
                keep = false;
                malformed = false;
                // Set in advance for the two rejecting branches below; only a good header clears
                // it. A rejected block thus gets no second message about its brace.
                reported = true;
                if (type < 0) {
                    Log(fileName, lineNo, "unknown resource type '" + word + "'; block skipped");
                } else if (name.empty() || name.find_first_of(" \t") != std::string::npos ||
                           (colon != std::string::npos && base.empty())) {
                    Log(fileName, lineNo, "bad block header '" + line + "'; block skipped");
                } else {
                    reported = false;
                    keep = Kept(type);
                    block.type = type;
                    block.name = name;
                    // The base must have the same type and the exact same name. The copy brings
                    // all its values, so keys in this block only override them. With no such base,
                    // the block is still kept.
                    if (!base.empty() && keep) {
                        const ResBlock* b = Find(type, base);
                        if (b) {
                            block = *b;
                            block.name = name;
                        } else {
                            Log(fileName, lineNo,
                                "base " + base + " of " + header + " not found; it starts from defaults");
                        }
                    }
                    // Set after the copy from the base, which would otherwise leave the base's
                    // file and line in later messages.
                    block.file = fileName;
                    block.line = lineNo;
                }
                // With an empty tail the brace is awaited on the next line that isn't blank or a
                // comment.
                state = ExpectBrace;
                line = Trim(tail);
            }
        }
        // SkipBody needs no message at the end of the file, because its header was reported
        // earlier.
        if (state == InBlock) Log(fileName, int(lines.size()), header + " has no closing '}'; block skipped");
        else if (state == ExpectBrace && !reported)
            Log(fileName, int(lines.size()), "expected '{' after " + header + "; block skipped");
        // Only files still being read are on the stack, so the same file may be included twice in
        // a row; its blocks are then reported as already defined.
        includeStack_.erase(fileName);
    }

private:
    static size_t FindOpen(const std::string& s) {
        bool quoted = false;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '"') quoted = !quoted;
            if (!quoted && s[i] == '{') return i;
        }
        return std::string::npos;
    }
    // Mirrors FindOpen for the closing brace. An unclosed quote hides the rest of the text, and
    // npos is returned.
    static size_t FindClose(const std::string& s) {
        bool quoted = false;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '"') quoted = !quoted;
            if (!quoted && s[i] == '}') return i;
        }
        return std::string::npos;
    }

    // Without a logger, messages are dropped and parsing goes on the same way.
    void Log(const std::string& file, int line, const std::string& text) {
        if (log_) log_("Resource script " + file + ", line " + std::to_string(line) + ": " + text);
    }

    // The type is part of the key, so a Texture and a Sprite may share a name. Names are
    // case-sensitive, unlike type words and keys.
    static std::string Key(int type, const std::string& name) { return std::to_string(type) + ":" + name; }

    // The pointer leads into out_ and holds only until the next Commit, which may move the
    // vector's contents.
    const ResBlock* Find(int type, const std::string& name) const {
        auto it = index_.find(Key(type, name));
        return it == index_.end() ? nullptr : &out_[it->second];
    }

    void Commit(const ResBlock& b) {
        if (const ResBlock* old = Find(b.type, b.name)) {
            Log(b.file, b.line,
                std::string(ResourceTypeName(b.type)) + " " + b.name + " is already defined in " + old->file +
                    ", line " + std::to_string(old->line) + "; this one is ignored");
            return;
        }
        // The size before push_back is the position the block is about to take. Positions stay
        // right when the vector grows, where stored pointers would not.
        index_.emplace(Key(b.type, b.name), out_.size());
        out_.push_back(b);
    }

    void Include(const std::string& from, int line, const std::string& name, int depth) {
        if (name.empty()) {
            Log(from, line, "Include without a file name");
            return;
        }
        // Catches direct and indirect loops by comparing names as written; the depth limit stops
        // loops that reach one file under different spellings.
        if (depth >= kMaxIncludeDepth || includeStack_.count(name)) {
            Log(from, line, "Include " + name + " would include itself; skipped");
            return;
        }
        if (includesLeft_ <= 0) {
            Log(from, line, "too many included files; Include " + name + " skipped");
            return;
        }
        // Spent before the read, so files that can't be read count as well. The budget is never
        // refilled, not even when an included file ends.
        --includesLeft_;
        std::string text;
        if (!read_ || !read_(name, text)) {
            Log(from, line, "included file " + name + " can't be read");
            return;
        }
        ParseFile(name, text.data(), text.size(), depth + 1);
    }

    const IncludeReader& read_;
    const ScriptLogger& log_;
    std::vector<ResBlock>& out_;
    std::set<std::string> includeStack_;
    std::unordered_map<std::string, size_t> index_;  // "type:name" -> position in out_
    int includesLeft_ = kMaxIncludes;
};

}  // namespace

// Ignores case. Callers test for a negative result to tell ordinary words from block headers.
int ResourceTypeFromName(const std::string& word) {
    for (const TypeName& t : kTypes)
        if (qf::EqualsCaseBlind(word, t.word)) return t.type;
    return -1;
}

const char* ResourceTypeName(int type) {
    for (const TypeName& t : kTypes)
        if (t.type == type) return t.word;
    return "Resource";
}

// Adds to out without clearing it, so blocks from an earlier call can be used as bases. Null data
// is read as an empty script whatever size says.
void ParseResourceScript(const std::string& fileName, const char* data, size_t size, const IncludeReader& read,
                         const ScriptLogger& log, std::vector<ResBlock>& out) {
    Parser p(read, log, out);
    p.ParseFile(fileName, data ? data : "", data ? size : 0, 0);
}

}  // namespace qfres
