/*
 * Finds the line a text stream stands on by rereading it from the start to its current place.
 */
#include "fileio/StreamLine.h"

#include <istream>
#include <string>

int streamLineAt(std::istream& in)
{
    const bool atEnd = in.eof();
    // tellg answers -1 on a failed stream, so the state is cleared first.
    in.clear();
    const std::streamoff place = in.tellg();
    if (place < 0)
        return 0;
    in.seekg(0);
    int line = 1;
    char last = '\0';
    for (std::streamoff at = 0; at < place; ++at) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof())
            break;
        last = static_cast<char>(c);
        if (last == '\n')
            ++line;
    }
    if (atEnd && last == '\n' && line > 1)
        --line;
    in.clear();
    in.seekg(place);
    return line;
}
