#pragma once

#include <string>

// Euler order codes 0-23 pack ((inner axis*2 + parity)*2 + repetition)*2 +
// frame: inner axis 0 x, 1 y, 2 z; odd parity; first axis repeated last;
// frame 1 for rotating axes, 0 for static. Code 0 is x, then y, then z
// about static axes.
namespace QX {

struct EulerOrder {
    int i, j, k; // axes in the order of the code's angles
    bool oddParity;
    bool repeated;
    bool rotatingFrame;
};

EulerOrder decodeEulerOrder(int code);

// The order code of an axis-sequence index 0-11 ("XYZ", "XYX", "XZY",
// "XZX", "YZX", "YZY", "YXZ", "YXY", "ZXY", "ZXZ", "ZYX", "ZYZ"); 12-20 are
// accepted aliases. Any other index prints a warning and gives 0.
int eulerOrderFromIndex(int index, bool staticAxes);

// The three-letter axis sequence of an order code, static or rotating.
std::string eulerOrderName(int code);

} // namespace QX

// Blanks, tabs and line ends are dropped, case is ignored and every R is
// removed ("RxRy" reads as "XY"); short names stand for the sequence they
// begin ("XY" and "X" for "XYZ"); unknown names mean "XYZ". letterCount, when
// given, receives the number of letters left.
int parseEulerOrder(const std::string& name, bool staticAxes, int* letterCount = nullptr);
