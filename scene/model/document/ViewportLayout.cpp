/*
 * Writes a viewport layout into a scene element and reads it back, using the same element and
 * attribute names both ways. A load fills a fresh layout, checks it on the way and takes it over
 * only at the end. Camera records pass through a pair of helpers that map a flat value array to
 * four child elements. Records are matched by their order in the file, views by their number.
 */
#include "scene/model/document/ViewportLayout.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/math/OrbitEye.h"

#include <array>
#include <string>
#include <string_view>

using AdvXMLParser::Element;

namespace {

// Both directions use these names, so a changed one no longer matches the files saved before.
constexpr const char* kCentreElement = "Center";
constexpr const char* kViewCamerasElement = "ViewportCameras";
constexpr const char* kWireframeElement = "WireFrame";
constexpr const char* kCameraElement = "Camera";
constexpr const char* kOrbitElement = "Position";
constexpr const char* kLookAtElement = "Lookat";
constexpr const char* kUpElement = "UpVector";
constexpr const char* kDirectionElement = "Direction";

using Record = ViewportLayout::CameraRecord;

// "cam0" to "cam3": a view's attribute in "ViewportCameras" and "WireFrame".
std::string viewAttribute(int view)
{
    return "cam" + std::to_string(view);
}

// Splits the flat values by the record's index constants: 0 to 2 go to "Position", 3 to 6 to
// "Lookat", 7 to 10 to "UpVector" and 11 to 13 to "Direction". readCamera must use the same split.
void writeCamera(Element& parent, const Record& record)
{
    Element& element = parent.addElement(kCameraElement);
    element.addAttribute("name").setValue(record.name);
    const float* v = record.values;
    writeVector3Attributes(element.addElement(kOrbitElement), v[Record::kPitchIndex], v[Record::kYawIndex],
                           v[Record::kZoomIndex]);
    const float* lookAt = v + Record::kLookAtIndex;
    writeVector4Attributes(element.addElement(kLookAtElement), lookAt[0], lookAt[1], lookAt[2], lookAt[3]);
    const float* up = v + Record::kUpIndex;
    writeVector4Attributes(element.addElement(kUpElement), up[0], up[1], up[2], up[3]);
    const float* direction = v + Record::kDirectionIndex;
    writeVector3Attributes(element.addElement(kDirectionElement), direction[0], direction[1], direction[2]);
}

// The array's size decides how many floats are written, so target needs room for N of them: the
// direction, three values from index 11, ends at 13 of the 16.
template <std::size_t N>
void copyInto(float* target, const std::array<float, N>& values)
{
    for (std::size_t i = 0; i < N; ++i)
        target[i] = values[i];
}

// Takes three consecutive values. For the up vector this leaves out the fourth stored component.
QX::Vector3 recordVector(const Record& record, int index)
{
    return QX::Vector3(record.values[index], record.values[index + 1], record.values[index + 2]);
}

// A named record is applied to the view of that name, which would then show
// nothing: refused. One without a name stands for no view and is never
// applied (a scene saved without viewports holds seven empty ones). Only
// the direction is judged, not the zoom, which is an orthogonal view's size.
void refuseCameraShowingNothing(const Element& element, const Record& record)
{
    if (record.name.empty())
        return;
    // An empty answer means that the view can be used; otherwise the text becomes part of the
    // exception's message.
    const std::string_view problem =
        QX::orbitViewProblem(recordVector(record, Record::kDirectionIndex), recordVector(record, Record::kUpIndex),
                             record.values[Record::kPitchIndex], record.values[Record::kYawIndex]);
    if (!problem.empty())
        throw InvalidXMLException(element, InvalidXMLException::UNEXPECTED_ELEMENT,
                                  ": the camera " + record.name + " shows nothing: " + std::string(problem));
}

// The record is filled before it is judged, so a refused camera has already been written to it.
// loadFromXML therefore passes a record of its temporary layout.
void readCamera(const Element& element, Record& record)
{
    record.name = element.getAttribute("name").getValue();
    copyInto(record.values + Record::kPitchIndex, readVector3Attributes(element.getElement(kOrbitElement)));
    copyInto(record.values + Record::kLookAtIndex, readVector4Attributes(element.getElement(kLookAtElement)));
    copyInto(record.values + Record::kUpIndex, readVector4Attributes(element.getElement(kUpElement)));
    copyInto(record.values + Record::kDirectionIndex, readVector3Attributes(element.getElement(kDirectionElement)));
    refuseCameraShowingNothing(element, record);
}

} // namespace

void ViewportLayout::reset()
{
    viewConfig = kDefaultViewConfig;
    activeView = 0;
    isYUp = 1;
    frameThickness = 1;
    centreX = kDefaultCentreX;
    centreY = kDefaultCentreY;
    cameraNames.fill(std::string());
    wireframe.fill(false);
    cameras.fill(CameraRecord());
    cameraTracking = false;
    valid = false;
}

void ViewportLayout::saveToXML(Element& sceneElement) const
{
    Element& element = sceneElement.addElement(kElementName);
    element.addAttribute("viewConfig").setIntValue(viewConfig);
    element.addAttribute("activeView").setIntValue(activeView);
    element.addAttribute("isYUp").setBoolValue(isYUp != 0);
    element.addAttribute("frameThickness").setIntValue(frameThickness);

    Element& centre = element.addElement(kCentreElement);
    centre.addAttribute("x").setIntValue(centreX);
    centre.addAttribute("y").setIntValue(centreY);

    Element& views = element.addElement(kViewCamerasElement);
    // The second copy of the active view; this is the one loadFromXML reads.
    views.addAttribute("activeView").setIntValue(activeView);
    for (int view = 0; view < kViewCount; ++view)
        views.addAttribute(viewAttribute(view)).setValue(cameraNames[view]);

    Element& wire = element.addElement(kWireframeElement);
    for (int view = 0; view < kViewCount; ++view)
        wire.addAttribute(viewAttribute(view)).setBoolValue(wireframe[view]);

    // Empty records are written too, so that each camera keeps its index through a save and a
    // load.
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
    // An int in memory but a boolean in the file: a value of 2 is saved as true and comes back as
    // 1.
    read.isYUp = element.getAttribute("isYUp").getBoolValue() ? 1 : 0;
    read.frameThickness = element.getAttribute("frameThickness").getIntValue();

    const Element& centre = element.getElement(kCentreElement);
    read.centreX = centre.getAttribute("x").getIntValue();
    read.centreY = centre.getAttribute("y").getIntValue();

    // The active view of "Viewports" itself repeats this one and is not
    // read. The viewport tools index their views with it.
    const Element& views = element.getElement(kViewCamerasElement);
    read.activeView = views.getAttribute("activeView").getIntValue();
    if (read.activeView < 0 || read.activeView >= kViewCount)
        throw InvalidXMLException(views, InvalidXMLException::UNEXPECTED_ELEMENT,
                                  ": its activeView " + std::to_string(read.activeView) +
                                      " is not a view index from 0 to " + std::to_string(kViewCount - 1));
    for (int view = 0; view < kViewCount; ++view)
        read.cameraNames[view] = views.getAttribute(viewAttribute(view)).getValue();

    const Element& wire = element.getElement(kWireframeElement);
    for (int view = 0; view < kViewCount; ++view)
        read.wireframe[view] = wire.getAttribute(viewAttribute(view)).getBoolValue();

    int camera = 0;
    // Cameras fill the records in file order. With three in the file, records 3 to 6 stay zeroed
    // and nameless.
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        if (it->getName() != kCameraElement)
            continue;
        // Tested before the record is taken: after seven cameras the index is 7, one past the last
        // record.
        if (camera == kCameraRecordCount)
            throw InvalidXMLException(*it, InvalidXMLException::UNEXPECTED_ELEMENT,
                                      ": a viewport layout holds " + std::to_string(kCameraRecordCount) +
                                          " cameras");
        readCamera(*it, read.cameras[camera++]);
    }
    // Set only once all checks have passed. cameraTracking is not in the file, so a load turns it
    // off.
    read.valid = true;
    *this = read;
}
