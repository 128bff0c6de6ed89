/*
 * Formats and parses numbers in the C locale: the printf helpers switch the calling thread's
 * locale for the length of a call, while the parsers hand the shared locale object straight to the
 * C library.
 */
#include "core/c_locale.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace qf {
namespace {

locale_t CLoc() {
    // Made on first use and kept for the life of the process. Null if newlocale fails; callers
    // then work in the current locale.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

// Switches the calling thread to the C locale for one scope.
class CLocaleScope {
public:
    CLocaleScope() : old_(CLoc() ? uselocale(CLoc()) : (locale_t)0) {}
    ~CLocaleScope() {
        if (old_) uselocale(old_);
    }

private:
    locale_t old_;
};

}  // namespace

std::string FormatCV(const char* format, va_list args) {
    CLocaleScope scope;
    char buf[1024];
    va_list copy;
    // The first vsnprintf uses up the copy, so args is still unread for the second pass, needed
    // when n is 1024 or more.
    va_copy(copy, args);
    int n = std::vsnprintf(buf, sizeof buf, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if ((size_t)n < sizeof buf) return std::string(buf, (size_t)n);
    std::string out((size_t)n + 1, '\0');
    std::vsnprintf(&out[0], out.size(), format, args);
    out.resize((size_t)n);
    return out;
}

std::string FormatC(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = FormatCV(format, args);
    va_end(args);
    return s;
}

int ParseIntC(const char* text) {
    if (!text) return 0;
    errno = 0;
    long v = CLoc() ? strtol_l(text, nullptr, 10, CLoc()) : std::strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

double ParseDoubleC(const char* text) {
    if (!text) return 0.0;
    return CLoc() ? strtod_l(text, nullptr, CLoc()) : std::strtod(text, nullptr);
}

}  // namespace qf
