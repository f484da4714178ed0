#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::fbx::detail {

// Number text of the ASCII form, independent of the locale. A double is
// written as the shortest text that reads back to the same bits, always with
// a '.' or an exponent so that it reads back as a double, not an integer.
void appendFbxDouble(std::string& out, double value);
void appendFbxInteger(std::string& out, std::int64_t value);

enum class FbxNumberKind { Integer, Real, NotANumber, OutOfRange };

struct FbxNumber {
    FbxNumberKind kind = FbxNumberKind::NotANumber;
    std::int64_t integer = 0;
    double real = 0.0;
};

// Reads a whole token: an optionally signed integer, or a real (with '.',
// an exponent, or "inf"/"nan").
FbxNumber parseFbxNumber(std::string_view token);

} // namespace platform::fbx::detail
