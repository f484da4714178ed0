/*
 * Gives events that act on one frame a shared notion of their range and of the older file layout.
 * Both ends of the range are offered through one property, and a range built from a start alone
 * ends one frame later. The older layout is laid over what was already read, so a derived class
 * calls loadSeparateFrameAndBodies() after its common load.
 */
#include "events/physics/SingleFrameObjectEventData.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "events/physics/BodyObjects.h"

namespace QXData {

SingleFrameObjectEventData::SingleFrameObjectEventData(const std::string& name) : TriggeredEventData(name) {}

SingleFrameObjectEventData::SingleFrameObjectEventData(const std::string& name, int startFrame, int priority)
    : TriggeredEventData(name, startFrame, startFrame + 1, priority)
{
}

ExprParser::ValuePtr SingleFrameObjectEventData::getStartFrameProperty()
{
    return getPropertyValue(XMLNames::getToken("frameNumber"));
}

ExprParser::ValuePtr SingleFrameObjectEventData::getEndFrameProperty()
{
    return getPropertyValue(XMLNames::getToken("frameNumber"));
}

void SingleFrameObjectEventData::createXMLElement(AdvXMLParser::Element& parent)
{
    saveToXMLElement(parent.addElement(getElementName()));
}

void SingleFrameObjectEventData::loadSeparateFrameAndBodies(const AdvXMLParser::Element& element)
{
    const AdvXMLParser::Attribute& frame = element.getAttribute("frameNumber");
    // Only the start moves: frameNumber 9 beside an end already loaded as 12 gives the range 9 to
    // 12.
    if (!AdvXMLParser::XMLNode::isNull(frame))
        m_startFrame = frame.getIntValue();
    const AdvXMLParser::Element& bodies = element.getElement("MetaBodies");
    if (!AdvXMLParser::XMLNode::isNull(bodies)) {
        // An element without entries empties the list, while a missing element keeps the names
        // already loaded.
        m_objectNames.clear();
        for (int i = 0;; ++i) {
            const AdvXMLParser::Element& body = bodies.getElement("MetaBody", i);
            // An index past the last entry yields the null element, which ends the loop.
            if (AdvXMLParser::XMLNode::isNull(body))
                break;
            m_objectNames.push_back(body.getValue());
        }
    }
}

void SingleFrameObjectEventData::getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter,
                                                      int& drawMode, int& secondaryDrawMode)
{
    BodyObjects::getSelectionSettings(inFilter, outFilter, drawMode, secondaryDrawMode);
}

} // namespace QXData
