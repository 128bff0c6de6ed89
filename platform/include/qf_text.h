// Letter case as game content treats it: ASCII letters only, whatever the locale, so names,
// keys and extensions compare the same on every machine.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qf {

inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

inline std::string LowerAscii(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

inline bool EqualsCaseBlind(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

inline bool StartsWithCaseBlind(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsCaseBlind(text.substr(0, prefix.size()), prefix);
}

inline bool EndsWithCaseBlind(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && EqualsCaseBlind(text.substr(text.size() - tail.size()), tail);
}

}  // namespace qf
