#pragma once

#include "base/core/persist/LoadableFromXML.h"

#include <string>

// Reads no more of a character file than its type: the root element's
// "typeName" attribute (empty when it has none).
class TypeNameExtractor : public LoadableFromXML {
public:
    static constexpr const char* kTypeNameAttribute = "typeName";

    void loadFromElement(AdvXMLParser::Element& element) override;

    std::string typeName;
};
