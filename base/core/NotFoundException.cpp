/*
 * Builds the message from both parts: "Node" and "a" give "Node with the name 'a' could not be
 * found."
 */
#include "base/core/NotFoundException.h"

namespace {

std::string compose(std::string_view kind, std::string_view name)
{
    std::string text(kind);
    text += " with the name '";
    text += name;
    text += "' could not be found.";
    return text;
}

} // namespace

NotFoundException::NotFoundException(std::string_view kind, std::string_view name)
    : QXException(compose(kind, name))
    , m_name(name)
{
}
