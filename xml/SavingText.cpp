/*
 * Converts floats, ints and bools to and from text through string streams pinned to the classic
 * locale, so a global locale with decimal commas or digit grouping can't change the format. The
 * parsers return false on failure and leave the output argument untouched.
 */
#include "xml/SavingText.h"

#include <locale>
#include <sstream>

namespace Tessel {
namespace SavingText {

namespace {
const float kDegreesToRadians = 0.017453292f;
}

std::string FormatFloat(float value) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << value;
    return os.str();
}

std::string FormatInt(int value) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << value;
    return os.str();
}

bool ParseFloat(const std::string& text, float& out) {
    // Only a 'd' in last place marks degrees: "90d" is read as 90 and stored as about 1.5708
    // radians.
    size_t d = text.find('d');
    bool degrees = d != std::string::npos && d + 1 == text.size();
    std::istringstream is(degrees ? text.substr(0, d) : text);
    is.imbue(std::locale::classic());
    float v = 0.0f;
    if (!(is >> v)) return false;
    out = degrees ? v * kDegreesToRadians : v;
    return true;
}

bool ParseInt(const std::string& text, int& out) {
    std::istringstream is(text);
    is.imbue(std::locale::classic());
    int v = 0;
    if (!(is >> v)) return false;
    out = v;
    return true;
}

bool ParseBool(const std::string& text, bool& out) {
    if (text == "true") {
        out = true;
        return true;
    }
    if (text == "false") {
        out = false;
        return true;
    }
    // Without boolalpha the stream takes only numeric 0 or 1, so "2" fails.
    std::istringstream is(text);
    is.imbue(std::locale::classic());
    bool v = false;
    if (!(is >> v)) return false;
    out = v;
    return true;
}

}  // namespace SavingText
}  // namespace Tessel
