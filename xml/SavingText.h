// Text and number conversions of the saving code. Always in the C locale, so a save
// written on one machine reads back on any other.
#pragma once

#include <string>

namespace Tessel {
namespace SavingText {

// A float as a default output stream writes it: six significant digits, no trailing
// zeros ("0.5", "1", "0.25").
std::string FormatFloat(float value);
// An int in decimal ("-12").
std::string FormatInt(int value);

// Reads a float as an input stream does (leading blanks skipped, reading stops at the
// first character that does not fit). A text whose only "d" is its last character is
// in degrees and comes back in radians. False when no number could be read.
bool ParseFloat(const std::string& text, float& out);
// Reads a decimal int the same way. False when no number could be read.
bool ParseInt(const std::string& text, int& out);
// "true" and "false" exactly; otherwise the text is read as a stream reads a bool, so
// "1" is true and "0" false. False when nothing could be read.
bool ParseBool(const std::string& text, bool& out);

}  // namespace SavingText
}  // namespace Tessel
