#pragma once

#include "base/core/xml/ParsingException.h"

#include <string>

namespace AdvXMLParser {

// An entity name that is not one of the five predefined entities.
class InvalidRefException : public Exception {
public:
    explicit InvalidRefException(std::string name);

    const std::string& getName() const { return m_name; }
    const char* what() const noexcept override;

private:
    std::string m_name;
};

} // namespace AdvXMLParser
