/*
 * Walks the text from left to right, skipping blanks and tabs, and passes each group as a view
 * into the caller's text, not a copy.
 */
#include "base/core/persist/HexListGroups.h"

void forEachHexListGroup(std::string_view text, const std::function<bool(std::string_view)>& visit)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::size_t end = text.find_first_of(" \t", i);
        if (end == std::string_view::npos)
            end = text.size();
        if (!visit(text.substr(i, end - i)))
            return;
        i = end;
    }
}
