#include "scene/model/document/ViewportLayout.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/InvalidXMLException.h"

#include <array>
#include <string>

using AdvXMLParser::Element;

namespace {

constexpr const char* centreElement = "Center";
constexpr const char* viewCamerasElement = "ViewportCameras";
constexpr const char* wireframeElement = "WireFrame";
constexpr const char* cameraElement = "Camera";
constexpr const char* orbitElement = "Position";
constexpr const char* lookAtElement = "Lookat";
constexpr const char* upElement = "UpVector";
constexpr const char* directionElement = "Direction";

using Record = ViewportLayout::CameraRecord;

// "cam0" to "cam3": a view's attribute in "ViewportCameras" and "WireFrame".
std::string viewAttribute(int view)
{
    return "cam" + std::to_string(view);
}

void writeCamera(Element& parent, const Record& record)
{
    Element& element = parent.addElement(cameraElement);
    element.addAttribute("name").setValue(record.name);
    const float* v = record.values;
    writeVector3Attributes(element.addElement(orbitElement), v[Record::pitchIndex], v[Record::yawIndex],
                           v[Record::zoomIndex]);
    const float* lookAt = v + Record::lookAtIndex;
    writeVector4Attributes(element.addElement(lookAtElement), lookAt[0], lookAt[1], lookAt[2], lookAt[3]);
    const float* up = v + Record::upIndex;
    writeVector4Attributes(element.addElement(upElement), up[0], up[1], up[2], up[3]);
    const float* direction = v + Record::directionIndex;
    writeVector3Attributes(element.addElement(directionElement), direction[0], direction[1], direction[2]);
}

template <std::size_t N>
void copyInto(float* target, const std::array<float, N>& values)
{
    for (std::size_t i = 0; i < N; ++i)
        target[i] = values[i];
}

void readCamera(const Element& element, Record& record)
{
    record.name = element.getAttribute("name").getValue();
    copyInto(record.values + Record::pitchIndex, readVector3Attributes(element.getElement(orbitElement)));
    copyInto(record.values + Record::lookAtIndex, readVector4Attributes(element.getElement(lookAtElement)));
    copyInto(record.values + Record::upIndex, readVector4Attributes(element.getElement(upElement)));
    copyInto(record.values + Record::directionIndex, readVector3Attributes(element.getElement(directionElement)));
}

} // namespace

void ViewportLayout::reset()
{
    viewConfig = defaultViewConfig;
    activeView = 0;
    isYUp = 1;
    frameThickness = 1;
    centreX = defaultCentreX;
    centreY = defaultCentreY;
    cameraNames.fill(std::string());
    wireframe.fill(false);
    cameras.fill(CameraRecord());
    cameraTracking = false;
    valid = false;
}

void ViewportLayout::saveToXML(Element& sceneElement) const
{
    Element& element = sceneElement.addElement(elementName);
    element.addAttribute("viewConfig").setIntValue(viewConfig);
    element.addAttribute("activeView").setIntValue(activeView);
    element.addAttribute("isYUp").setBoolValue(isYUp != 0);
    element.addAttribute("frameThickness").setIntValue(frameThickness);

    Element& centre = element.addElement(centreElement);
    centre.addAttribute("x").setIntValue(centreX);
    centre.addAttribute("y").setIntValue(centreY);

    Element& views = element.addElement(viewCamerasElement);
    views.addAttribute("activeView").setIntValue(activeView);
    for (int view = 0; view < viewCount; ++view)
        views.addAttribute(viewAttribute(view)).setValue(cameraNames[view]);

    Element& wire = element.addElement(wireframeElement);
    for (int view = 0; view < viewCount; ++view)
        wire.addAttribute(viewAttribute(view)).setBoolValue(wireframe[view]);

    for (const CameraRecord& record : cameras)
        writeCamera(element, record);
}

void ViewportLayout::loadFromXML(const Element& element)
{
    // Read into a fresh layout first, so that a refused element changes
    // nothing.
    ViewportLayout read;
    if (AdvXMLParser::XMLNode::isNull(element)) {
        *this = read;
        return;
    }
    read.viewConfig = element.getAttribute("viewConfig").getIntValue();
    read.isYUp = element.getAttribute("isYUp").getBoolValue() ? 1 : 0;
    read.frameThickness = element.getAttribute("frameThickness").getIntValue();

    const Element& centre = element.getElement(centreElement);
    read.centreX = centre.getAttribute("x").getIntValue();
    read.centreY = centre.getAttribute("y").getIntValue();

    // The active view of "Viewports" itself repeats this one and is not
    // read. The viewport tools index their views with it.
    const Element& views = element.getElement(viewCamerasElement);
    read.activeView = views.getAttribute("activeView").getIntValue();
    if (read.activeView < 0 || read.activeView >= viewCount)
        throw InvalidXMLException(views, InvalidXMLException::UNEXPECTED_ELEMENT,
                                  ": its activeView " + std::to_string(read.activeView) +
                                      " is not a view index from 0 to " + std::to_string(viewCount - 1));
    for (int view = 0; view < viewCount; ++view)
        read.cameraNames[view] = views.getAttribute(viewAttribute(view)).getValue();

    const Element& wire = element.getElement(wireframeElement);
    for (int view = 0; view < viewCount; ++view)
        read.wireframe[view] = wire.getAttribute(viewAttribute(view)).getBoolValue();

    int camera = 0;
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        if (it->getName() != cameraElement)
            continue;
        if (camera == cameraRecordCount)
            throw InvalidXMLException(*it, InvalidXMLException::UNEXPECTED_ELEMENT,
                                      ": a viewport layout holds " + std::to_string(cameraRecordCount) +
                                          " cameras");
        readCamera(*it, read.cameras[camera++]);
    }
    read.valid = true;
    *this = read;
}
