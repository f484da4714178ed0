#include "base/expr/values/FieldNameText.h"

#include "base/expr/values/ValueText.h"

namespace ExprParser {

std::string stringFromCString(const char* text)
{
    return text ? std::string(text) : std::string();
}

// Built by appending: g++ 12 at -O3 takes "[" + text for overlapping
// copies and refuses it.
std::string indexToString(int index)
{
    std::string text = "[";
    text += intToString(index);
    text += ']';
    return text;
}

bool isSameOrDottedChild(const std::string& prefix, const std::string& name)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return name.size() == prefix.size() || name[prefix.size()] == '.';
}

} // namespace ExprParser
