// Numbers in files and logs are always read and written in the C locale, whatever
// locale the process runs under.
#pragma once

#include <cstdarg>
#include <string>

namespace qf {

// printf-style formatting in the C locale.
std::string FormatC(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
std::string FormatCV(const char* format, va_list args);

// atoi / atof rules in the C locale: leading blanks skipped, the longest numeric prefix
// read, 0 when there is none. Integers out of range saturate.
int ParseIntC(const char* text);
double ParseDoubleC(const char* text);

}  // namespace qf
