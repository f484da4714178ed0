#pragma once

#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNode.h"

#include <string>

namespace fuzzsupport {

// The element's name, attribute values and child elements, nested, as one
// comparable text: what a writer must keep whatever its layout. Unless
// verbatim, attribute values compare with their white space normalised, as
// a writer's layout flags may change it.
inline void appendElementFingerprint(const AdvXMLParser::Element& element, std::string& out, bool verbatim = true)
{
    out += '<';
    out += element.getName();
    for (const auto& attribute : element.getAttributes()) {
        out += ' ';
        out += attribute->getName();
        out += '=';
        out += verbatim ? attribute->getRawValue() : AdvXMLParser::normalizeWhitespace(attribute->getRawValue());
    }
    out += '>';
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it)
        appendElementFingerprint(*it, out, verbatim);
    out += '/';
}

inline std::string elementFingerprint(const AdvXMLParser::Element& element, bool verbatim = true)
{
    std::string out;
    appendElementFingerprint(element, out, verbatim);
    return out;
}

} // namespace fuzzsupport
