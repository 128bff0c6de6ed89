/*
 * Converts text to numbers and back, roots relative paths and draws one fixed-colour quad. Bad
 * input is handled differently by each conversion: the float parser gives 0, the hexadecimal
 * parser clamps each character, and the float-to-int cast throws. Only the drawing needs a live
 * engine and does nothing without one.
 */
#include "engine/Core/Helpers.h"

#include <boost/numeric/conversion/cast.hpp>
#include <cmath>

#include "engine/Core/Engine.h"
#include "qf_files.h"

// ---------------------------------------------------------------- conversions

template <>
float FromString<float>(const std::string& text) {
    // The first "d" marks degrees only when it ends the text; an empty text takes this
    // branch too (size() - 1 == npos) and reads as 0.
    size_t d = text.find('d');
    if (d == text.size() - 1) {
        std::istringstream in(text.substr(0, d == std::string::npos ? 0 : d));
        in.imbue(std::locale::classic());
        float value = 0.0f;
        in >> value;
        if (in.fail()) value = 0.0f;
        return value * 0.017453292f;
    }
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float value = 0.0f;
    in >> value;
    return in.fail() ? 0.0f : value;
}

int FloatToInt(float value) {
    // NaN fails every ordered comparison, so a range check made of comparisons could let it
    // through.
    if (std::isnan(value)) throw boost::numeric::bad_numeric_cast();
    return boost::numeric_cast<int>(value);
}

int HexToInt(const char* text) {
    uint32_t result = 0;
    if (!text) return 0;
    for (const char* p = text; *p; ++p) {
        int c = (signed char)*p;
        // Both cases land just after '9': 'f' is 102 - 39 - 48 = 15 and 'F' is 70 - 7 - 48 = 15. A
        // prefix is not skipped: "0x1F" reads as digits 0, 15, 1, 15.
        if (c > 96) c -= 39;
        if (c > 64) c -= 7;
        c -= 48;
        if (c > 15) c = 15;
        if (c < 0) c = 0;  // not a digit at all
        result = (result << 4) | (uint32_t)c;
    }
    return (int)result;
}

std::string UIntToHexString(uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s = "0x00000000";
    // Fills from the lowest digit at index 9 and stops before the 'x'.
    for (int i = 9; i >= 2; --i, value >>= 4) s[(size_t)i] = kDigits[value & 0xF];
    return s;
}

void MakeAbsolutePath(std::string& path) {
    std::string norm;
    norm.reserve(path.size());
    for (char c : path) norm += c == '\\' ? '/' : c;
    // An empty path becomes the game folder itself. The test follows the conversion, so a leading
    // backslash also counts as rooted.
    if (norm.empty() || norm[0] != '/') norm = qf::GameFolder() + norm;
    path = norm;
}

// ---------------------------------------------------------------- drawing

void DrawFilledRect(float x, float y, float width, float height) {
    QuorFramework::CEngine* engine = QuorFramework::g_pEngine;
    if (!engine || !engine->m_pHGE) return;
    hgeQuad q;
    hgeQuadInit(q);
    const float xs[4] = {x, x + width, x + width, x};
    const float ys[4] = {y, y, y + height, y + height};
    for (int i = 0; i < 4; ++i) {
        q.v[i].x = xs[i];
        q.v[i].y = ys[i];
        q.v[i].z = 0.0f;
        q.v[i].col = 0xAA00000F;
    }
    q.tex = 0;
    q.blend = BLEND_COLORADD | BLEND_ALPHABLEND;
    engine->m_pHGE->Gfx_RenderQuad(&q);
}
