/*
 * Translates between axis names, sequence indices and packed order codes. A name is reduced to its
 * letters, looked up as an index and then turned into a code through one of two tables, for static
 * or rotating axes. Decoding unpacks the bits of a code into three axes and three flags.
 */
#include "base/math/EulerOrder.h"

#include "base/core/util/ConsoleLine.h"

#include <algorithm>
#include <cctype>

namespace {

// The position in this table is the sequence index, and the two code tables below must keep the
// same order. Static codes are even and rotating ones odd, so no code occurs twice.
constexpr const char* kSequenceNames[12] = {"XYZ", "XYX", "XZY", "XZX", "YZX", "YZY",
                                            "YXZ", "YXY", "ZXY", "ZXZ", "ZYX", "ZYZ"};
constexpr int kStaticCodes[12] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22};
constexpr int kRotatingCodes[12] = {21, 3, 9, 7, 5, 11, 17, 15, 13, 19, 1, 23};

struct ShortName {
    const char* name;
    int index;
};

// Names of fewer than three letters stand for the full sequence they begin.
constexpr ShortName kShortNames[] = {{"XY", 0}, {"X", 0}, {"XZ", 2}, {"YZ", 4}, {"Y", 4},
                                     {"YX", 6}, {"ZX", 8}, {"Z", 8}, {"ZY", 10}};

// Indices 12-20 are aliases of the sequences below.
constexpr int kAliasIndices[9] = {0, 2, 4, 6, 8, 10, 0, 4, 8};

} // namespace

namespace QX {

EulerOrder decodeEulerOrder(int code)
{
    // The fourth entry of kSafe maps the unused axis value 3 to 0; that of kNext serves i + 1 when
    // i is 2. Code 8 has axis bits 1 and even parity, giving y, z, x.
    static constexpr int kSafe[4] = {0, 1, 2, 0};
    static constexpr int kNext[4] = {1, 2, 0, 1};
    const unsigned bits = static_cast<unsigned>(code);
    EulerOrder order{};
    order.rotatingFrame = bits & 1u;
    order.repeated = (bits >> 1) & 1u;
    order.oddParity = (bits >> 2) & 1u;
    order.i = kSafe[(bits >> 3) & 3u];
    order.j = kNext[order.i + (order.oddParity ? 1 : 0)];
    order.k = kNext[order.i + (order.oddParity ? 0 : 1)];
    return order;
}

int eulerOrderFromIndex(int index, bool staticAxes)
{
    // Aliases are resolved first, so an index that passes the range test below is at most 11.
    if (index >= 12 && index <= 20)
        index = kAliasIndices[index - 12];
    if (index < 0 || index > 20) {
        printConsoleLine("Invalid XYZ order.");
        return 0;
    }
    return staticAxes ? kStaticCodes[index] : kRotatingCodes[index];
}

std::string eulerOrderName(int code)
{
    for (int index = 0; index < 12; ++index) {
        if (kStaticCodes[index] == code || kRotatingCodes[index] == code)
            return kSequenceNames[index];
    }
    return kSequenceNames[0];
}

} // namespace QX

int parseEulerOrder(const std::string& name, bool staticAxes, int* letterCount)
{
    std::string letters;
    for (const char c : name) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        // The cast keeps negative chars out of toupper, where they are undefined.
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper != 'R')
            letters += upper;
    }
    if (letterCount)
        *letterCount = static_cast<int>(letters.size());

    // Stays 0 when neither table matches, which selects "XYZ"; letterCount still holds the length
    // of the unknown name.
    int index = 0;
    const auto full = std::find(std::begin(kSequenceNames), std::end(kSequenceNames), letters);
    if (full != std::end(kSequenceNames)) {
        index = static_cast<int>(full - std::begin(kSequenceNames));
    } else {
        for (const ShortName& entry : kShortNames) {
            if (letters == entry.name)
                index = entry.index;
        }
    }
    return QX::eulerOrderFromIndex(index, staticAxes);
}
