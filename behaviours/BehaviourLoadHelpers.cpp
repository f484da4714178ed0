#include "behaviours/BehaviourLoadHelpers.h"

#include "base/core/persist/NameTable.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "behaviours/BehaviourFileFormat.h"
#include "behaviours/BehaviourReadScope.h"
#include "behaviours/State.h"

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

void loadWithNameTable(QXData::State& state, AdvXMLParser::Element& element, std::string& nameText)
{
    NameTable table(BehaviourReadScope::getCurrentFile());
    const AdvXMLParser::Attribute& stored = element.getAttribute(BehaviourFileFormat::kNameTable);
    const bool hasTable = !AdvXMLParser::XMLNode::isNull(stored);
    if (hasTable) {
        nameText = stored.getValue();
        table.fillFromText(nameText);
    }
    state.readFromElement(element);
    // The names recorded while reading keep the order they were met in: the
    // text is read by nothing, so no shuffled order is made for it.
    if (!hasTable)
        nameText = table.toText();
}

} // namespace BehaviourLoadHelpers
