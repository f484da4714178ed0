#pragma once

#include <string>

// How the display options' pages show and read their numbers: a float as
// floatToString writes it ("20.0", "0.15"), an integer in plain decimal. A
// field's text reads as the longest decimal number it starts with (after
// blanks), whatever the locale; a text that starts with none, or a float
// too large for a float, reads as 0, and an integer beyond the range of int
// as the nearest end of it.
class DisplayOptionNumbers {
public:
    static std::string floatText(float value);
    static std::string intText(int value);
    static float readFloat(const std::string& text);
    // A fraction is dropped: "2.5" reads as 2.
    static int readInt(const std::string& text);
};
