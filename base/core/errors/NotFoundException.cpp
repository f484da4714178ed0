/*
 * Composes the message from kind and name, then keeps its own copy of the name, so catchers don't
 * depend on the thrower's storage.
 */
#include "base/core/errors/NotFoundException.h"

namespace {

std::string notFoundMessage(std::string_view kind, std::string_view name)
{
    std::string text(kind);
    text += " with the name '";
    text += name;
    text += "' could not be found.";
    return text;
}

} // namespace

NotFoundException::NotFoundException(std::string_view kind, std::string_view name)
    : QXException(notFoundMessage(kind, name))
    , m_name(name)
{
}
