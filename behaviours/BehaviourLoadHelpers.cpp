#include "behaviours/BehaviourLoadHelpers.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"

namespace BehaviourLoadHelpers {

std::string joinCodeLines(const AdvXMLParser::Element& element)
{
    std::string text;
    bool first = true;
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        if (it->getName() != "la")
            continue;
        if (!first)
            text += ";\n";
        first = false;
        const AdvXMLParser::Attribute& line = it->getAttribute("bq");
        if (!AdvXMLParser::XMLNode::isNull(line))
            text += line.getValue();
    }
    return text;
}

} // namespace BehaviourLoadHelpers
