/*
 * Scans text one character or one word at a time, straight from the stream, so each call goes on
 * where the last one stopped. Word extraction leaves the blank or line feed after a word unread,
 * and the readers rely on that: skipLine after a word ends on the same line, not the next.
 */
#include "base/expr/values/StreamReaders.h"

namespace {

constexpr int kEndOfStream = std::char_traits<char>::eof();

// Consumes a line end that starts with a carriage return: CR LF as one, a
// lone CR on its own.
void consumeCarriageReturn(std::istream& in)
{
    in.get();
    if (in.peek() == '\n')
        in.get();
}

} // namespace

bool skipLine(std::istream& in)
{
    for (int c = in.get(); c != kEndOfStream; c = in.get())
        if (c == '\n')
            return true;
    return false;
}

bool skipToChar(std::istream& in, char wanted)
{
    for (int c = in.peek(); c != kEndOfStream; c = in.peek()) {
        // Tested before the comment check, so '#' itself can be searched for. The cast matches
        // peek, which gives bytes as 0 to 255.
        if (c == static_cast<unsigned char>(wanted))
            return true;
        in.get();
        if (c == '#' && !skipLine(in))
            return false;
    }
    return false;
}

bool skipToWord(std::istream& in, const std::string& wanted)
{
    std::string word;
    while (in >> word) {
        if (word == wanted)
            return true;
        if (word[0] == '#' && !skipLine(in))
            return false;
    }
    return false;
}

bool skipToLineStartingWith(std::istream& in, const std::string& wanted)
{
    std::string word;
    while (in >> word) {
        // A match on a last line without a line feed still counts, as found is tested before
        // lineEnded.
        const bool found = word == wanted;
        const bool lineEnded = skipLine(in);
        if (found)
            return true;
        if (!lineEnded)
            return false;
    }
    return false;
}

bool readWordOnLine(std::istream& in, std::string& out)
{
    for (;;) {
        const int c = in.peek();
        if (c == ' ' || c == '\t') {
            in.get();
            continue;
        }
        if (c == '\r') {
            // Part of a CR LF line end: leave the line end for the caller.
            in.get();
            // The carriage return is already consumed, so just the line feed stays. A lone
            // carriage return is passed over like a blank.
            if (in.peek() == '\n')
                return false;
            continue;
        }
        if (c == kEndOfStream || c == '\n')
            return false;
        return static_cast<bool>(in >> out);
    }
}

bool readRestOfLine(std::istream& in, std::string& out)
{
    out.clear();
    for (int c = in.peek(); c != kEndOfStream; c = in.peek()) {
        if (c == '\n') {
            in.get();
            break;
        }
        if (c == '\r') {
            // "ab\r\ncd" gives "ab", and the next read starts at c.
            consumeCarriageReturn(in);
            break;
        }
        out += static_cast<char>(in.get());
    }
    return true;
}

bool readUntilWord(std::istream& in, std::string& out, const std::string& wanted)
{
    out.clear();
    if (wanted.empty())
        return false;
    for (int c = in.get(); c != kEndOfStream; c = in.get()) {
        if (c == static_cast<unsigned char>(wanted[0])) {
            in.unget();
            std::string word;
            if (!(in >> word))
                return false;
            if (word == wanted)
                return true;
            // Looking for "end" in "eat end", the e stops the copying, "eat" is read whole and
            // appended, the blank is copied, then "end" matches and out holds "eat ".
            out += word;
        } else {
            out += static_cast<char>(c);
        }
    }
    return false;
}
