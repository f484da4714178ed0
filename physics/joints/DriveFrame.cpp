/*
 * Keeps the drive orientation in the frame's rotation and also records the last angles set; reads
 * recover the angles from the rotation, not from that record.
 */
#include "physics/joints/DriveFrame.h"

#include "base/core/xml/Element.h"

namespace QXData {

void DriveFrame::setInitialValues(const QX::Vector3& values)
{
    m_driveFrameOffset = values;
    setRotationFromTSA(values, false);
}

QX::Vector3 DriveFrame::getInitialValues()
{
    return getTSAFromRotation(false);
}

std::unique_ptr<ObjectNode> DriveFrame::clone()
{
    auto copy = std::make_unique<DriveFrame>(*this);
    copy->setDirtyRecursive();
    return copy;
}

void DriveFrame::reset()
{
    // The base reset leaves the transform alone, so getInitialValues still reports the stored
    // rotation after this.
    Constraint::reset();
    m_driveFrameOffset = QX::Vector3(0.0f, 0.0f, 0.0f);
}

AdvXMLParser::Element& DriveFrame::saveToXMLElement(AdvXMLParser::Element& element)
{
    Constraint::saveToXMLElement(element);
    writeOffsetElement(element, "DriveFrameOffset");
    return element;
}

void DriveFrame::loadFromXMLElement(AdvXMLParser::Element& element)
{
    Constraint::loadFromXMLElement(element);
    readOffsetElement(element, "DriveFrameOffset");
}

} // namespace QXData
