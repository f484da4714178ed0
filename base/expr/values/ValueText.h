#pragma once

#include <optional>
#include <string>

// Text forms of the plain values of the expression language. None depends
// on the locale.
namespace ExprParser {

// "true" or "false".
std::string boolToString(bool value);
// Six decimals, trailing zeros dropped but one digit after the point kept:
// 2.5 gives "2.5", 3.0 gives "3.0", 100 gives "100.0".
std::string realToString(float value);
std::string intToString(int value);
// The text read as atof does, narrowed to float, then rounded half away from
// zero: "2.5" gives 3, "-2.5" gives -3, a text that is no number 0.
int stringToInt(const std::string& text);
// The value of a text that is a whole number (blanks around it, an optional
// sign, then digits), read wide so that one beyond the int range is told as
// it is; none for any other text.
std::optional<double> wholeNumberOf(const std::string& text);

// Half away from zero; NaN gives 0 and values beyond the int range give the
// nearest end of the range.
int roundHalfAwayFromZero(double value);

} // namespace ExprParser
