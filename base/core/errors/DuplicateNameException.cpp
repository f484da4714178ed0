#include "base/core/errors/DuplicateNameException.h"

#include <string>

namespace {

std::string duplicateNameMessage(std::string_view kind, std::string_view name)
{
    std::string text(kind);
    text += " with the name '";
    text += name;
    text += "' already exists.";
    return text;
}

} // namespace

DuplicateNameException::DuplicateNameException(std::string_view kind, std::string_view name)
    : QXException(duplicateNameMessage(kind, name))
{
}
