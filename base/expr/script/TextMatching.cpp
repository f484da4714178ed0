/*
 * Tests NUL-terminated script text at a cursor and classifies single characters. A failed match
 * leaves the cursor in place, so a caller can try several words in turn.
 */
#include "base/expr/script/TextMatching.h"

#include <cstring>

namespace ExprParser {

bool matchText(const char*& cursor, const char* literal)
{
    const size_t length = std::strlen(literal);
    if (std::strncmp(cursor, literal, length) != 0)
        return false;
    cursor += length;
    return true;
}

bool matchKeyword(const char*& cursor, const char* word)
{
    // Works on a copy, because matchText has already moved past "if" when the next character of
    // "iffy" rejects the match.
    const char* at = cursor;
    if (!matchText(at, word) || isIdentifierChar(*at))
        return false;
    cursor = at;
    return true;
}

bool isIdentifierChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool isPathChar(char c)
{
    return isIdentifierChar(c) || c == '.';
}

char closingBracketOf(char c)
{
    switch (c) {
    case '(':
        return ')';
    case '<':
        return '>';
    case '[':
        return ']';
    case '{':
        return '}';
    default:
        return '\0';
    }
}

} // namespace ExprParser
