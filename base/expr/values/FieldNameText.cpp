#include "base/expr/values/FieldNameText.h"

#include "base/expr/values/ValueText.h"

namespace ExprParser {

std::string stringFromCString(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string indexToString(int index)
{
    return "[" + intToString(index) + "]";
}

bool isSameOrDottedChild(const std::string& prefix, const std::string& name)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return name.size() == prefix.size() || name[prefix.size()] == '.';
}

} // namespace ExprParser
