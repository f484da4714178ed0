/*
 * Keeps the renderer's settings in public fields and moves them to and from an XML element tree.
 * loadUserSettings drives a start: it finds the file, has it parsed into loadFromElement, and
 * settles on defaults or kept values before setting the loaded flag. Bounded readings go through a
 * StoredNumbers collector, which is handed on to the graphics, camera and input loaders so that
 * refusals from all of them end up in one list, refused. That list decides whether the person is
 * warned and the file written again. saveToElement writes the same element and attribute names
 * that loading looks up, so a name changed on one side must be changed on the other.
 */
#include "render/renderer/RenderProperties.h"

#include "base/core/persist/FileProject.h"
#include "base/core/persist/StoredNumbers.h"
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
// This floor also keeps the divisor in rateFromRefreshPeriod from being 0.
constexpr long kMinimumRefreshPeriod = 1;

constexpr const char* kUserFileLeaf = "userRenderer.xml";
constexpr const char* kLoadFailedCaption = "ERROR";
constexpr const char* kLoadFailedText = "Renderer Preferences file failed to load!\r\n";
constexpr const char* kRevertText = "kestrova will revert to defaults.";
constexpr const char* kRendererRewriteFailedLogLine = "Renderer Preferences file could not be rewritten: ";
constexpr const char* kNoUserFileLogLine = "No renderer preferences saved yet; using the defaults instead of ";

// What a stored count of facets of the round shapes may be.
const StoredNumbers::WholeRange kRoundDivisions{0, Renderer::kMostRoundDivisions,
                                                "a round shape shows no more facets than that"};
// What a stored frame side may be.
const StoredNumbers::WholeRange kFrameSide{0, RenderProperties::kLargestFrameSide,
                                           "no frame is drawn larger than that"};

// A count of grid divisions: beyond the most lines a viewport can show
// beside the other count, it is refused.
StoredNumbers::WholeRange gridDivisions(int largest)
{
    // Built once, on the first call, since the text does not depend on the argument; only the
    // upper bound changes from call to call.
    static const std::string why =
        "no viewport shows more than " + std::to_string(Renderer::kMaximumGridLines) + " grid lines across";
    // Both ends carry their own reason, so a negative count and one that is too large are
    // explained differently.
    return {0, largest, why, "a grid cannot have fewer than no divisions"};
}

// The type attribute is what loadGraphics matches on, so the strings passed here must stay equal
// to the ones it compares with. The new element belongs to the tree under primitives; the
// reference is returned so that the caller can go on filling it.
Element& addGeometry(Element& primitives, const char* type)
{
    Element& geometry = primitives.addElement("Geometry");
    geometry.addAttribute("type").setValue(type);
    return geometry;
}

} // namespace

RenderProperties::RenderProperties() = default;

RenderProperties::~RenderProperties() = default;

// Divides in floating point and rounds to whole milliseconds: a rate of 30 gives 33.33 and so 33,
// a rate of 60 gives 16.67 and so 17. The rate must not be 0; loadFromElement ensures this by
// refusing anything below 1.
int RenderProperties::refreshPeriodFromRate(int frameRate)
{
    // A rate above 2000 would round to a period of 0, which has no rate to
    // write back; the shortest period the timer keeps is one millisecond.
    const long period = std::lround(kMillisecondsPerSecond / frameRate + kRoundingNudge);
    // A rate of 3000 gives 0.33, which rounds to 0 and is raised to 1 here.
    return static_cast<int>(std::max(period, kMinimumRefreshPeriod));
}

// The period must be at least 1, which refreshPeriodFromRate guarantees. Because periods are whole
// milliseconds, a rate may come back slightly changed: 30 is kept as 33 and returns as 30, but 60
// is kept as 17 and returns as 59. After that it is stable, since 59 gives 17 again.
int RenderProperties::rateFromRefreshPeriod(int period)
{
    return static_cast<int>(std::lround(kMillisecondsPerSecond / period + kRoundingNudge));
}

// Leaves characterEditingView, loaded and refused alone, as they describe the current run and not
// a stored setting. A new stored field needs a line here as well as an initializer, because
// loadUserSettings relies on this to overwrite whatever a failed load had already assigned.
void RenderProperties::setDefaults()
{
    hRes = kDefaultHRes;
    vRes = kDefaultVRes;
    hFullscreenRes = kDefaultHFullscreenRes;
    vFullscreenRes = kDefaultVFullscreenRes;
    colorDepth = kDefaultColorDepth;
    name = kDefaultName;
    // The field holds a period, not a rate: the default of 30 frames a second becomes 33
    // milliseconds.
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

// Reads by name, so the order of elements in the file does not matter, but the order of the
// statements does: each major grid count must be known before its minor one. In the calls to the
// reader, a null attribute name means the text of the element itself, the first number after the
// range replaces a refused value, and the last one stands in for a missing value.
void RenderProperties::loadFromElement(Element& element)
{
    // Every number goes through one bounded reader: one that no edit can
    // make, or that a later step (the frame, the grid drawn each frame, a
    // shape's display list) cannot use, is refused on its own and takes its
    // default; the others are kept. A missing one reads as 0, as every
    // missing integer, except the frame rate.
    StoredNumbers numbers;
    name = element.getAttribute("name").getValue();
    const Element& view = element.getElement("View");
    hRes = numbers.whole(view.getElement("HRes"), nullptr, kFrameSide, kDefaultHRes, 0);
    vRes = numbers.whole(view.getElement("VRes"), nullptr, kFrameSide, kDefaultVRes, 0);
    hFullscreenRes = numbers.whole(view.getElement("HFullscreenRes"), nullptr, kFrameSide, kDefaultHFullscreenRes, 0);
    vFullscreenRes = numbers.whole(view.getElement("VFullscreenRes"), nullptr, kFrameSide, kDefaultVFullscreenRes, 0);
    colorDepth = numbers.whole(view.getElement("ColorDepth"), nullptr, {0, kLargestColorDepth, "no pixel has more bits"},
                               kDefaultColorDepth, 0);
    isSingleThreaded = view.getElement("IsSingleThreaded").getBoolValue();
    const Element& firstTime = view.getElement("IsRunningFirstTime");
    // An absent or empty element counts as a first run; only an explicit false value, such as
    // saveToElement writes, ends that state.
    isRunningFirstTime = firstTime.getValue().empty() || firstTime.getBoolValue();
    useCameraTracking = view.getAttribute("useCameraTracking").getBoolValue();
    // Here the missing value is the default rate and not 0, because the result goes straight into
    // a division. The range starts at 1 for the same reason.
    refreshPeriod = refreshPeriodFromRate(numbers.whole(view.getElement("FrameRate"), nullptr,
                                                        {1, INT_MAX, "", "a rate below 1 has no period"},
                                                        kDefaultFrameRate, kDefaultFrameRate));
    fullScreen = view.getElement("FullScreen").getBoolValue();

    const Element& font = view.getElement("Font");
    fontTypeFace = font.getAttribute("typeFace").getValue();
    // Unlike the view's sizes, this number is an attribute of the Font element, so its name is
    // passed in place of null.
    fontSize = numbers.whole(font, "size",
                             {0, kLargestFontSize, "no text is drawn taller than a screen",
                              "a text cannot be smaller than nothing"},
                             kDefaultFontSize, 0);

    const Element& grid = view.getElement("Grid");
    gridOn = grid.getElement("GridOn").getBoolValue();
    // Grid extents accept the reader's whole float range; only the division counts get a tighter
    // limit.
    const auto gridSize = [&](const char* child, float fallback) {
        return numbers.realFloat(grid.getElement(child), nullptr, StoredNumbers::kAnyFloat, fallback, 0.0f);
    };
    const auto divisions = [&](const char* child, int largest, int fallback) {
        return numbers.whole(grid.getElement(child), nullptr, gridDivisions(largest), fallback, 0);
    };
    width = gridSize("Width", kDefaultGridWidth);
    length = gridSize("Length", kDefaultGridLength);
    numMajor = divisions("NumMajor", Renderer::kMaximumGridLines, kDefaultNumMajor);
    // The limit for the minor count depends on the major count just stored, so these two lines
    // cannot be swapped. If the major count was refused, the limit is worked out from its default
    // of 20, the value that will really be used.
    numMinor = divisions("NumMinor", Renderer::largestGridDivisions(numMajor), kDefaultNumMinor);
    altWidth = gridSize("altWidth", kDefaultAltWidth);
    altLength = gridSize("altLength", kDefaultAltLength);
    altNumMajor = divisions("altNumMajor", Renderer::kMaximumGridLines, kDefaultAltNumMajor);
    // The alternate grid has its own pair of counts, so its minor limit comes from altNumMajor and
    // not from numMajor.
    altNumMinor = divisions("altNumMinor", Renderer::largestGridDivisions(altNumMajor), kDefaultAltNumMinor);

    // The cameras and the input report into the same collector, so their refused values appear in
    // the same message as the ones read here.
    if (viewportManager)
        viewportManager->loadCameras(element.getElement("Cameras"), numbers);
    loadGraphics(element.getElement("Graphics"), numbers);
    if (input)
        input->loadSettings(element.getElement("Input"), numbers);
    // Done last, once every reader has reported. It replaces the list of any earlier load, so
    // loadUserSettings sees only the refusals of the file it has just read.
    refused = std::move(numbers.refused());
}

// For loading a graphics element on its own. It uses a collector of its own and replaces refused,
// which is why loadFromElement calls the other overload: there the refusals must join those of the
// whole file.
void RenderProperties::loadGraphics(Element& graphics)
{
    StoredNumbers numbers;
    loadGraphics(graphics, numbers);
    refused = std::move(numbers.refused());
}

// Walks the Geometry children and picks the fields by their type attribute. A type that does not
// occur leaves its fields as they were, an unknown type is passed over, and if a type occurs twice
// the later element wins. Refusals are only added to numbers; storing them is left to the caller.
void RenderProperties::loadGraphics(Element& graphics, StoredNumbers& numbers)
{
    // Serves both layouts in the file: with a child name it reads that child's text, and with a
    // null child it reads an attribute of the geometry element itself.
    const auto count = [&](const Element& geometry, const char* child, const char* attribute, int fallback) {
        const Element& node = child ? geometry.getElement(child) : geometry;
        return numbers.whole(node, attribute, kRoundDivisions, fallback, 0);
    };
    const auto size = [&](const Element& node, const char* attribute, float fallback) {
        return numbers.realFloat(node, attribute, StoredNumbers::kAnyFloat, fallback, 0.0f);
    };
    const Element& primitives = graphics.getElement("PrimitiveGraphics");
    for (AdvXMLParser::ElementIterator geometry(primitives); !geometry.atEnd(); ++geometry) {
        if (geometry->getName() != "Geometry")
            continue;
        const std::string type = geometry->getAttribute("type").getValue();
        if (type == "Sphere") {
            sphereSlices = count(*geometry, "Slices", nullptr, kDefaultSphereSlices);
            sphereStacks = count(*geometry, "Stacks", nullptr, kDefaultSphereStacks);
        } else if (type == "Cylinder") {
            cylinderSlices = count(*geometry, "Slices", nullptr, kDefaultCylinderSlices);
            cylinderStacks = count(*geometry, "Stacks", nullptr, kDefaultCylinderStacks);
            cylinderCaps = geometry->getElement("Caps").getBoolValue();
            cylinderAxis = geometry->getElement("Axis").getValue();
        } else if (type == "Hinge") {
            hingeSize = size(geometry->getElement("Size"), nullptr, kDefaultHingeSize);
        } else if (type == "Sensor") {
            // Written as a child "Size"; files that give an attribute "size"
            // are read too.
            const Element& child = geometry->getElement("Size");
            // The attribute is consulted only when there is no Size child at all. A child that is
            // present but refused gives the default, even if the attribute holds a usable number.
            sensorSize = AdvXMLParser::XMLNode::isNull(child) ? size(*geometry, "size", kDefaultSensorSize)
                                                              : size(child, nullptr, kDefaultSensorSize);
        } else if (type == "ForceArrow") {
            // Arrows and swing limits keep their numbers in attributes, where spheres and
            // cylinders use child elements; saveGraphics keeps to the same split.
            forceArrowSize = size(*geometry, "size", kDefaultForceArrowSize);
            forceArrowSlices = count(*geometry, nullptr, "slices", kDefaultForceArrowSlices);
        } else if (type == "SwingLimit") {
            swingLimitSlices = count(*geometry, nullptr, "slices", kDefaultSwingLimitSlices);
        }
    }
    const Element& tools = graphics.getElement("ToolGraphics");
    toolLineWidth = size(tools, "lineWidth", kDefaultToolLineWidth);
    toolScale = size(tools, "scale", kDefaultToolScale);
    toolInactiveDim = size(tools, "inactiveDim", kDefaultToolInactiveDim);
}

// Fills an element supplied by the caller and returns that same element. The fields themselves are
// not changed: the fixed values written for the first-run and tracking flags go to the file only,
// and the running program keeps its own.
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
    // Stored as a rate although the field is a period, so a period of 33 is written as 30.
    view.addElement("FrameRate").setIntValue(rateFromRefreshPeriod(refreshPeriod));
    view.addElement("FullScreen").setBoolValue(fullScreen);
    Element& font = view.addElement("Font");
    font.addAttribute("typeFace").setValue(fontTypeFace);
    font.addAttribute("size").setIntValue(fontSize);
    Element& grid = view.addElement("Grid");
    grid.addElement("GridOn").setBoolValue(gridOn);
    grid.addElement("Width").setFloatValue(width);
    grid.addElement("Length").setFloatValue(length);
    // The ranges used when loading start at 0, so a loaded count passes through the unsigned cast
    // unchanged.
    grid.addElement("NumMajor").setUnsignedValue(static_cast<unsigned>(numMajor));
    grid.addElement("NumMinor").setUnsignedValue(static_cast<unsigned>(numMinor));
    grid.addElement("altWidth").setFloatValue(altWidth);
    grid.addElement("altLength").setFloatValue(altLength);
    grid.addElement("altNumMajor").setUnsignedValue(static_cast<unsigned>(altNumMajor));
    grid.addElement("altNumMinor").setUnsignedValue(static_cast<unsigned>(altNumMinor));

    // The Cameras element, like Input below, is added even when its owner is not set, and is then
    // left empty.
    Element& cameras = element.addElement("Cameras");
    if (viewportManager)
        viewportManager->saveCameras(cameras);
    saveGraphics(element.addElement("Graphics"));
    Element& inputElement = element.addElement("Input");
    if (input)
        input->saveSettings(inputElement);
    return element;
}

// The counterpart of loadGraphics. Each value must stay in the place it is read from there, child
// element or attribute, or the next load would take it as missing and read 0.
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
    // Written in the child form, the one loadGraphics tries first.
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

// Loading and saving both ask here, so they agree on the file as long as the file project gives
// the same answer. The first choice is the project's import; the per-user folder is used only when
// that lookup reports failure.
std::string RenderProperties::getUserSettingsPath()
{
    std::string path;
    if (FileProject::getInstance().findImportPathWithFallback(kUserFileType, std::string(), kUserFileName, path))
        return path;
    return (platform::os::registryHiveFolder(platform::os::RegistryHive::CurrentUser) / kUserFileLeaf).string();
}

// Has three outcomes: no file, a file that fails as a whole, and a file that loads, perhaps with
// some values refused. Each of them sets loaded, so a later call returns at once and does not
// overwrite settings changed during the run. The viewport manager and the input should be set
// beforehand, since null ones are skipped and would not be loaded by a second call.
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
        // A load that failed partway may already have assigned some fields, so everything is reset
        // first. This must come before the rewrite, which saves whatever the fields hold at that
        // moment.
        setDefaults();
        rewriteDamagedUserFile(path);
        loaded = true;
        return;
    }
    if (!refused.empty()) {
        // Each refused value is named with its place in the file; the others
        // were kept.
        std::string text;
        // The text is read again only so that each refusal can be located in it. A failure here is
        // not worth losing the warning over, so the text simply stays empty.
        try {
            text = readFileForLoading(path);
        } catch (const std::exception&) {
            // Gone since it was read: the refusals still name the file.
        }
        std::string refusals;
        // Taken by non-const reference because addFileInfo adds the location to the stored
        // exception before what() is read.
        for (InvalidXMLException& value : refused) {
            value.addFileInfo(path, text);
            refusals += value.what() + std::string("\r\n");
        }
        platform::os::showMessage(kLoadFailedCaption, std::string(kValuesRefusedText) + refusals + kValuesRefusedEnd,
                                  platform::os::MessageIcon::Warning);
        // The refused fields already hold their defaults by now, so saving the current state is
        // enough to repair the file.
        rewriteDamagedUserFile(path);
    }
    if (viewportManager)
        viewportManager->selectSingleViewLayout();
    // Tests the value read from the file. Even if the file was just rewritten with the flag off,
    // the field still says first run, so the choice of threading is made for this run.
    if (isRunningFirstTime)
        isSingleThreaded = isRadeonAdapter();
    loaded = true;
}

// An exception from the save goes on to the caller here, whereas rewriteDamagedUserFile logs it
// and carries on.
void RenderProperties::saveUserSettings()
{
    save(getUserSettingsPath());
}

// A failed rewrite must not stop the start: the settings in memory are already usable, so the
// failure is only logged. The file then stays as it was and the same warning can appear again next
// time. The path is the one that was loaded, not looked up anew.
void RenderProperties::rewriteDamagedUserFile(const std::string& path)
{
    // The person has been told once; what is written now (the defaults, or
    // the values kept with the refused ones at their defaults) reads back
    // without a word at the next start.
    try {
        save(path);
    } catch (const std::exception& e) {
        Log::getInstance().write(std::string(kRendererRewriteFailedLogLine) + path + ": " + e.what());
    }
}

// loadUserSettings assigns this answer directly to isSingleThreaded, so returning false would turn
// single-threaded refresh off for a first run that has a file.
bool RenderProperties::isRadeonAdapter()
{
    return true;
}
