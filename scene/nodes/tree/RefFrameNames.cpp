/*
 * Converts reference frame numbers to names and back, ignoring case when reading.
 */
#include "scene/nodes/tree/RefFrameNames.h"

#include <cctype>

int refFrameFromString(const std::string& text)
{
    std::string upper = text;
    // std::toupper is undefined for negative values, hence the unsigned char.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "CHARACTER")
        return 1;
    if (upper == "PARENT")
        return 2;
    if (upper == "WORLD")
        return 0;
    return 2;
}

std::string refFrameToString(int frame)
{
    switch (frame) {
    case 0:
        return "World";
    case 1:
        return "Character";
    // Frame 3 does not survive a round trip: it reads back as 2.
    case 2:
    case 3:
        return "Parent";
    default:
        return std::string();
    }
}
