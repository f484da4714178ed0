/*
 * Walks an XML tree depth first and throws at the first track count or row that is too large. Each
 * attribute name is paired with a function that judges its number: an empty string lets the value
 * pass, and other text becomes the reason in the exception.
 */
#include "scene/model/characters/TimelineRows.h"

#include "base/core/util/StringUtils.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/NodeContainer.h"
#include "base/core/xml/XMLNode.h"

namespace QXData {

namespace {

constexpr const char* kTrackCountAttribute = "timelineTrackCount";
constexpr const char* kRowAttribute = "priority";

void refuseAttribute(const AdvXMLParser::Element& element, const char* name, std::string (*problemOf)(double))
{
    const AdvXMLParser::Attribute& attribute = element.getAttribute(name);
    // A missing attribute comes back as a null node and is passed over, so neither attribute is
    // required.
    if (AdvXMLParser::XMLNode::isNull(attribute))
        return;
    if (const std::string problem = problemOf(attribute.getDoubleValue()); !problem.empty())
        throw InvalidXMLException::impossibleNumber(element, name, trimmedCopy(attribute.getValue()), problem);
}

} // namespace

std::string timelineTrackCountProblem(double count)
{
    // A count of 10000 passes, 10001 is refused.
    if (count > kMostTimelineRows)
        return "above " + std::to_string(kMostTimelineRows) + ": the most rows a character's timeline holds";
    return "";
}

std::string timelineRowProblem(double row)
{
    // Rows count from 0: 9999 passes, 10000 is refused, and negative rows pass.
    if (row >= kMostTimelineRows)
        return "above " + std::to_string(kMostTimelineRows - 1) + ": the last row of a character's timeline";
    return "";
}

void refuseTimelineRowsPastTheMost(const AdvXMLParser::Element& root)
{
    refuseAttribute(root, kTrackCountAttribute, timelineTrackCountProblem);
    refuseAttribute(root, kRowAttribute, timelineRowProblem);
    // Text and other nodes are skipped, since the cast holds for elements only.
    for (const auto& child : root.getChildren())
        if (child->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE))
            refuseTimelineRowsPastTheMost(static_cast<const AdvXMLParser::Element&>(*child));
}

} // namespace QXData
