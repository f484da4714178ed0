#include "render/renderer/RenderProperties.h"

#include "base/core/persist/FileProject.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/Log.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/NodeContainer.h"
#include "base/core/xml/XMLNode.h"
#include "render/renderer/ViewportCameraSettings.h"
#include "render/renderer/ViewportInputSettings.h"
#include "scene/nodes/renderer/Renderer.h"

#include "platform/os/MessageHook.h"
#include "platform/os/Registry.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

namespace {

using AdvXMLParser::Element;

// Added to the quotient before rounding, as the stored rates always were.
constexpr double kRoundingNudge = 1e-11;
constexpr double kMillisecondsPerSecond = 1000.0;
constexpr long kMinimumRefreshPeriod = 1;

constexpr const char* kUserFileLeaf = "userRenderer.xml";
constexpr const char* kLoadFailedCaption = "ERROR";
constexpr const char* kLoadFailedText = "Renderer Preferences file failed to load!\r\n";
constexpr const char* kRevertText = "kestrova will revert to defaults.";
constexpr const char* kNoUserFileLogLine = "No renderer preferences saved yet; using the defaults instead of ";

// The frame rate of a View element; a missing or empty one, 0, or a text that
// does not begin with digits gives no usable period and counts as missing.
int readFrameRate(const Element& view)
{
    const Element& node = view.getElement("FrameRate");
    const std::string text = node.getValue();
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])))
        return RenderProperties::kDefaultFrameRate;
    const int rate = node.getIntValue();
    return rate > 0 ? rate : RenderProperties::kDefaultFrameRate;
}

// The double as a float; one beyond a float's range is the infinity of its
// sign, as the narrowing would make it, without the undefined conversion.
float narrowedToFloat(double wide)
{
    if (std::fabs(wide) > std::numeric_limits<float>::max() && std::isfinite(wide))
        return wide < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(wide);
}

// The element's text, white space around it aside; a missing element's is
// empty.
std::string storedText(const Element& node)
{
    return trimmedCopy(node.getValue());
}

// A count of grid divisions from the element's text, read once as a whole
// number: not one, below 0, or beyond the most lines a viewport can show
// beside the other count, it is refused with the element and the text as
// the file gives it. A missing count reads as 0, as every missing integer.
int readDivisions(const Element& grid, const char* name, int largest)
{
    const Element& node = grid.getElement(name);
    const std::string text = storedText(node);
    if (text.empty())
        return 0;
    long long count = 0;
    if (!AdvXMLParser::parseWholeInteger(text, count))
        throw InvalidXMLException::impossibleValue(node, text, InvalidXMLException::kNotWholeNumber);
    if (count < 0)
        throw InvalidXMLException::impossibleValue(node, text, "below 0: a grid cannot have fewer than no divisions");
    if (count > largest)
        throw InvalidXMLException::impossibleValue(
            node, text,
            "above " + std::to_string(largest) + ": no viewport shows more than " +
                std::to_string(Renderer::kMaximumGridLines) + " grid lines across");
    return static_cast<int>(count);
}

// A grid size from the element's text, read once as a whole number; one
// that is no number, or none a float holds, is refused.
float readGridSize(const Element& grid, const char* name)
{
    const Element& node = grid.getElement(name);
    const std::string text = storedText(node);
    if (text.empty())
        return 0.0f;
    double wide = 0;
    if (!AdvXMLParser::parseWholeDouble(text, wide))
        throw InvalidXMLException::impossibleValue(node, text, InvalidXMLException::kNotANumber);
    const float value = narrowedToFloat(wide);
    if (!std::isfinite(value))
        throw InvalidXMLException::impossibleValue(node, text, InvalidXMLException::kNotFiniteNumber);
    return value;
}

// A number in one of the element's attributes, read once as a whole
// number; one that is no number, or none a float holds, is refused.
float readFiniteAttribute(const Element& element, const char* name)
{
    const std::string text = trimmedCopy(element.getAttribute(name).getValue());
    if (text.empty())
        return 0.0f;
    double wide = 0;
    if (!AdvXMLParser::parseWholeDouble(text, wide))
        throw InvalidXMLException::impossibleNumber(element, name, text, InvalidXMLException::kNotANumber);
    const float value = narrowedToFloat(wide);
    if (!std::isfinite(value))
        throw InvalidXMLException::impossibleNumber(element, name, value, InvalidXMLException::kNotFiniteNumber);
    return value;
}

// The font's size, read once as a whole number: below 0, or beyond what an
// int holds, it is refused.
int readFontSize(const Element& font)
{
    constexpr const char* kSizeAttribute = "size";
    const std::string text = trimmedCopy(font.getAttribute(kSizeAttribute).getValue());
    if (text.empty())
        return 0;
    long long size = 0;
    if (!AdvXMLParser::parseWholeInteger(text, size))
        throw InvalidXMLException::impossibleNumber(font, kSizeAttribute, text, InvalidXMLException::kNotWholeNumber);
    if (size < 0)
        throw InvalidXMLException::impossibleNumber(font, kSizeAttribute, text,
                                                    "below 0: a text cannot be smaller than nothing");
    if (size > INT_MAX)
        throw InvalidXMLException::impossibleNumber(font, kSizeAttribute, text,
                                                    "above " + std::to_string(INT_MAX));
    return static_cast<int>(size);
}

// Sets `field` to what `read` gives; a value refused takes `fallback` and is
// noted, and the other settings are read on.
template <typename T, typename Read>
void readOrRefuse(std::vector<InvalidXMLException>& refused, T& field, T fallback, Read read)
{
    try {
        field = read();
    } catch (const InvalidXMLException& e) {
        refused.push_back(e);
        field = fallback;
    }
}

Element& addGeometry(Element& primitives, const char* type)
{
    Element& geometry = primitives.addElement("Geometry");
    geometry.addAttribute("type").setValue(type);
    return geometry;
}

} // namespace

RenderProperties::RenderProperties() = default;

RenderProperties::~RenderProperties() = default;

int RenderProperties::refreshPeriodFromRate(int frameRate)
{
    // A rate above 2000 would round to a period of 0, which has no rate to
    // write back; the shortest period the timer keeps is one millisecond.
    const long period = std::lround(kMillisecondsPerSecond / frameRate + kRoundingNudge);
    return static_cast<int>(std::max(period, kMinimumRefreshPeriod));
}

int RenderProperties::rateFromRefreshPeriod(int period)
{
    return static_cast<int>(std::lround(kMillisecondsPerSecond / period + kRoundingNudge));
}

void RenderProperties::setDefaults()
{
    hRes = kDefaultHRes;
    vRes = kDefaultVRes;
    hFullscreenRes = kDefaultHFullscreenRes;
    vFullscreenRes = kDefaultVFullscreenRes;
    colorDepth = kDefaultColorDepth;
    name = kDefaultName;
    refreshPeriod = refreshPeriodFromRate(kDefaultFrameRate);
    fullScreen = false;
    useCameraTracking = false;
    isSingleThreaded = true;
    isRunningFirstTime = true;
    gridOn = true;
    width = kDefaultGridWidth;
    length = kDefaultGridLength;
    numMajor = kDefaultNumMajor;
    numMinor = kDefaultNumMinor;
    altWidth = kDefaultAltWidth;
    altLength = kDefaultAltLength;
    altNumMajor = kDefaultAltNumMajor;
    altNumMinor = kDefaultAltNumMinor;
    fontTypeFace = kDefaultFontTypeFace;
    fontSize = kDefaultFontSize;
    sphereSlices = kDefaultSphereSlices;
    sphereStacks = kDefaultSphereStacks;
    cylinderSlices = kDefaultCylinderSlices;
    cylinderStacks = kDefaultCylinderStacks;
    forceArrowSlices = kDefaultForceArrowSlices;
    swingLimitSlices = kDefaultSwingLimitSlices;
    cylinderCaps = true;
    cylinderAxis = kDefaultCylinderAxis;
    hingeSize = kDefaultHingeSize;
    sensorSize = kDefaultSensorSize;
    forceArrowSize = kDefaultForceArrowSize;
    toolLineWidth = kDefaultToolLineWidth;
    toolScale = kDefaultToolScale;
    toolInactiveDim = kDefaultToolInactiveDim;
    if (viewportManager)
        viewportManager->setDefaults();
    if (input)
        input->setDefaults();
}

std::string RenderProperties::getElementName() const
{
    return "Renderer";
}

void RenderProperties::loadFromElement(Element& element)
{
    refused.clear();
    name = element.getAttribute("name").getValue();
    const Element& view = element.getElement("View");
    hRes = view.getElement("HRes").getIntValue();
    vRes = view.getElement("VRes").getIntValue();
    hFullscreenRes = view.getElement("HFullscreenRes").getIntValue();
    vFullscreenRes = view.getElement("VFullscreenRes").getIntValue();
    colorDepth = view.getElement("ColorDepth").getIntValue();
    isSingleThreaded = view.getElement("IsSingleThreaded").getBoolValue();
    const Element& firstTime = view.getElement("IsRunningFirstTime");
    isRunningFirstTime = firstTime.getValue().empty() || firstTime.getBoolValue();
    useCameraTracking = view.getAttribute("useCameraTracking").getBoolValue();
    refreshPeriod = refreshPeriodFromRate(readFrameRate(view));
    fullScreen = view.getElement("FullScreen").getBoolValue();

    const Element& font = view.getElement("Font");
    fontTypeFace = font.getAttribute("typeFace").getValue();
    readOrRefuse(refused, fontSize, kDefaultFontSize, [&] { return readFontSize(font); });

    // Numbers no edit can make are refused, each on its own: every line of
    // a grid of 4294967295 divisions drawn each frame would hold the
    // drawing thread before the window shows. The refused one takes its
    // default; the others are kept.
    const Element& grid = view.getElement("Grid");
    gridOn = grid.getElement("GridOn").getBoolValue();
    readOrRefuse(refused, width, kDefaultGridWidth, [&] { return readGridSize(grid, "Width"); });
    readOrRefuse(refused, length, kDefaultGridLength, [&] { return readGridSize(grid, "Length"); });
    readOrRefuse(refused, numMajor, kDefaultNumMajor,
                 [&] { return readDivisions(grid, "NumMajor", Renderer::kMaximumGridLines); });
    readOrRefuse(refused, numMinor, kDefaultNumMinor,
                 [&] { return readDivisions(grid, "NumMinor", Renderer::largestGridDivisions(numMajor)); });
    readOrRefuse(refused, altWidth, kDefaultAltWidth, [&] { return readGridSize(grid, "altWidth"); });
    readOrRefuse(refused, altLength, kDefaultAltLength, [&] { return readGridSize(grid, "altLength"); });
    readOrRefuse(refused, altNumMajor, kDefaultAltNumMajor,
                 [&] { return readDivisions(grid, "altNumMajor", Renderer::kMaximumGridLines); });
    readOrRefuse(refused, altNumMinor, kDefaultAltNumMinor,
                 [&] { return readDivisions(grid, "altNumMinor", Renderer::largestGridDivisions(altNumMajor)); });

    if (viewportManager)
        viewportManager->loadCameras(element.getElement("Cameras"));
    loadGraphics(element.getElement("Graphics"));
    if (input)
        input->loadSettings(element.getElement("Input"));
}

void RenderProperties::loadGraphics(Element& graphics)
{
    const Element& primitives = graphics.getElement("PrimitiveGraphics");
    for (AdvXMLParser::ElementIterator geometry(primitives); !geometry.atEnd(); ++geometry) {
        if (geometry->getName() != "Geometry")
            continue;
        const std::string type = geometry->getAttribute("type").getValue();
        if (type == "Sphere") {
            sphereSlices = geometry->getElement("Slices").getIntValue();
            sphereStacks = geometry->getElement("Stacks").getIntValue();
        } else if (type == "Cylinder") {
            cylinderSlices = geometry->getElement("Slices").getIntValue();
            cylinderStacks = geometry->getElement("Stacks").getIntValue();
            cylinderCaps = geometry->getElement("Caps").getBoolValue();
            cylinderAxis = geometry->getElement("Axis").getValue();
        } else if (type == "Hinge") {
            hingeSize = geometry->getElement("Size").getFloatValue();
        } else if (type == "Sensor") {
            // Written as a child "Size"; files that give an attribute "size"
            // are read too.
            const Element& size = geometry->getElement("Size");
            sensorSize = AdvXMLParser::XMLNode::isNull(size) ? geometry->getAttribute("size").getFloatValue()
                                                             : size.getFloatValue();
        } else if (type == "ForceArrow") {
            forceArrowSize = geometry->getAttribute("size").getFloatValue();
            forceArrowSlices = geometry->getAttribute("slices").getIntValue();
        } else if (type == "SwingLimit") {
            swingLimitSlices = geometry->getAttribute("slices").getIntValue();
        }
    }
    const Element& tools = graphics.getElement("ToolGraphics");
    readOrRefuse(refused, toolLineWidth, kDefaultToolLineWidth, [&] { return readFiniteAttribute(tools, "lineWidth"); });
    readOrRefuse(refused, toolScale, kDefaultToolScale, [&] { return readFiniteAttribute(tools, "scale"); });
    readOrRefuse(refused, toolInactiveDim, kDefaultToolInactiveDim,
                 [&] { return readFiniteAttribute(tools, "inactiveDim"); });
}

Element& RenderProperties::saveToElement(Element& element)
{
    element.addAttribute("name").setValue(name);
    Element& view = element.addElement("View");
    view.addElement("HRes").setIntValue(hRes);
    view.addElement("VRes").setIntValue(vRes);
    view.addElement("ColorDepth").setIntValue(colorDepth);
    view.addElement("HFullscreenRes").setIntValue(hFullscreenRes);
    view.addElement("VFullscreenRes").setIntValue(vFullscreenRes);
    view.addElement("IsSingleThreaded").setBoolValue(isSingleThreaded);
    // Once saved, the next run is not a first run; tracking always starts off.
    view.addElement("IsRunningFirstTime").setBoolValue(false);
    view.addAttribute("useCameraTracking").setBoolValue(false);
    view.addElement("FrameRate").setIntValue(rateFromRefreshPeriod(refreshPeriod));
    view.addElement("FullScreen").setBoolValue(fullScreen);
    Element& font = view.addElement("Font");
    font.addAttribute("typeFace").setValue(fontTypeFace);
    font.addAttribute("size").setIntValue(fontSize);
    Element& grid = view.addElement("Grid");
    grid.addElement("GridOn").setBoolValue(gridOn);
    grid.addElement("Width").setFloatValue(width);
    grid.addElement("Length").setFloatValue(length);
    grid.addElement("NumMajor").setUnsignedValue(static_cast<unsigned>(numMajor));
    grid.addElement("NumMinor").setUnsignedValue(static_cast<unsigned>(numMinor));
    grid.addElement("altWidth").setFloatValue(altWidth);
    grid.addElement("altLength").setFloatValue(altLength);
    grid.addElement("altNumMajor").setUnsignedValue(static_cast<unsigned>(altNumMajor));
    grid.addElement("altNumMinor").setUnsignedValue(static_cast<unsigned>(altNumMinor));

    Element& cameras = element.addElement("Cameras");
    if (viewportManager)
        viewportManager->saveCameras(cameras);
    saveGraphics(element.addElement("Graphics"));
    Element& inputElement = element.addElement("Input");
    if (input)
        input->saveSettings(inputElement);
    return element;
}

void RenderProperties::saveGraphics(Element& graphics)
{
    Element& primitives = graphics.addElement("PrimitiveGraphics");
    Element& sphere = addGeometry(primitives, "Sphere");
    sphere.addElement("Slices").setIntValue(sphereSlices);
    sphere.addElement("Stacks").setIntValue(sphereStacks);
    Element& cylinder = addGeometry(primitives, "Cylinder");
    cylinder.addElement("Slices").setIntValue(cylinderSlices);
    cylinder.addElement("Stacks").setIntValue(cylinderStacks);
    cylinder.addElement("Caps").setBoolValue(cylinderCaps);
    cylinder.addElement("Axis").setValue(cylinderAxis);
    addGeometry(primitives, "Hinge").addElement("Size").setFloatValue(hingeSize);
    addGeometry(primitives, "Sensor").addElement("Size").setFloatValue(sensorSize);
    Element& arrow = addGeometry(primitives, "ForceArrow");
    arrow.addAttribute("size").setFloatValue(forceArrowSize);
    arrow.addAttribute("slices").setIntValue(forceArrowSlices);
    addGeometry(primitives, "SwingLimit").addAttribute("slices").setIntValue(swingLimitSlices);
    Element& tools = graphics.addElement("ToolGraphics");
    tools.addAttribute("lineWidth").setFloatValue(toolLineWidth);
    tools.addAttribute("scale").setFloatValue(toolScale);
    tools.addAttribute("inactiveDim").setFloatValue(toolInactiveDim);
}

std::string RenderProperties::getUserSettingsPath()
{
    std::string path;
    if (FileProject::getInstance().findImportPathWithFallback(kUserFileType, std::string(), kUserFileName, path))
        return path;
    return (platform::os::registryHiveFolder(platform::os::RegistryHive::CurrentUser) / kUserFileLeaf).string();
}

void RenderProperties::loadUserSettings()
{
    if (loaded)
        return;
    const std::string path = getUserSettingsPath();
    if (!fileExists(path)) {
        // Every first start: nothing has been saved yet, and there is nothing
        // to warn about.
        Log::getInstance().write(std::string(kNoUserFileLogLine) + path);
        setDefaults();
        loaded = true;
        return;
    }
    try {
        load(path);
    } catch (const std::exception& e) {
        platform::os::showMessage(kLoadFailedCaption,
                                  std::string(kLoadFailedText) + e.what() + "\r\n" + kRevertText,
                                  platform::os::MessageIcon::Warning);
        setDefaults();
        loaded = true;
        return;
    }
    if (!refused.empty()) {
        // Each refused value is named with its place in the file; the others
        // were kept.
        std::string text;
        try {
            text = readFileForLoading(path);
        } catch (const std::exception&) {
            // Gone since it was read: the refusals still name the file.
        }
        std::string refusals;
        for (InvalidXMLException& value : refused) {
            value.addFileInfo(path, text);
            refusals += value.what() + std::string("\r\n");
        }
        platform::os::showMessage(kLoadFailedCaption, std::string(kValuesRefusedText) + refusals + kValuesRefusedEnd,
                                  platform::os::MessageIcon::Warning);
    }
    if (viewportManager)
        viewportManager->selectSingleViewLayout();
    if (isRunningFirstTime)
        isSingleThreaded = isRadeonAdapter();
    loaded = true;
}

void RenderProperties::saveUserSettings()
{
    save(getUserSettingsPath());
}

bool RenderProperties::isRadeonAdapter()
{
    return true;
}
