/*
 * Stores the offending entity name for getName, while what() returns one fixed text.
 */
#include "base/core/xml/InvalidRefException.h"

#include <utility>

namespace AdvXMLParser {

InvalidRefException::InvalidRefException(std::string name)
    : m_name(std::move(name))
{
}

const char* InvalidRefException::what() const noexcept
{
    return "Unknown entity reference";
}

} // namespace AdvXMLParser
