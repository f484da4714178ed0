/*
 * Holds one record of import or export choices, converts angles and lengths between the program's
 * radians and metres and a file's units, and stores the record as XML. The conversions come in two
 * layers: the unit functions apply only the factor chosen by angleUnit or distanceUnit, and the
 * import and export functions add the record's scales on top. Import undoes export, so a factor or
 * scale changed on one side needs its counterpart changed too. Loading starts from setDefaults,
 * then overwrites what the element holds, so fields that are not stored do not survive from
 * earlier use of the record.
 */
#include "scene/model/services/IOOptions.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/expr/properties/SystemInfo.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "platform/os/SystemPaths.h"
#include "scene/nodes/tree/ObjectNode.h"

namespace {

using AdvXMLParser::Element;

// 45 degrees in radians, the starting size of the hinge, twist and swing limits.
constexpr float kQuarterPi = 0.7853982f;
constexpr const char* kStandardRigType = "Standard Character Rig";

// Files keep the factors the formats were written with: single-precision
// values carried in double.
constexpr double kDegreesPerRadian = 57.29577951308232;
// Both degree factors carry full double precision, unlike the factor for revolutions below, whose
// pi is the single-precision value widened to double.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kRadiansPerRevolution = 2.0 * 3.1415927410125732;
constexpr double kCentimetresPerMetre = 100.0;
constexpr double kMillimetresPerMetre = 1000.0;
constexpr double kInchesPerMetre = 39.370079040527344;
constexpr double kFeetPerMetre = 3.2808399200439453;
constexpr double kYardsPerMetre = 1.0936000347137451;
// The way back has rounded factors of its own instead of 1 / kInchesPerMetre and the like, so a
// value converted there and back may differ in its last bits.
constexpr double kMetresPerInch = 0.02539999969303608;
constexpr double kMetresPerFoot = 0.30480000376701355;
constexpr double kMetresPerYard = 0.9143999814987183;
// The vector form of metric units multiplies by single-precision factors.
constexpr double kMetresPerCentimetreSingle = static_cast<double>(0.01f);
constexpr double kMetresPerMillimetreSingle = static_cast<double>(0.001f);

// Names of the reference frames in files.
constexpr const char* kWorldFrameName = "World";
constexpr const char* kCharacterFrameName = "Character";
constexpr const char* kParentFrameName = "Parent";

// Tells an absent attribute from one that is present but false or 0, which the value alone may not
// show. loadFromXML relies on it to keep a default.
bool has(const Element& element, const char* name)
{
    return !AdvXMLParser::XMLNode::isNull(element.getAttribute(name));
}

bool readFlag(const Element& element, const char* name)
{
    return element.getAttribute(name).getBoolValue();
}

int readInt(const Element& element, const char* name)
{
    return element.getAttribute(name).getIntValue();
}

// Files written on Windows hold '\' separators and drive letters.
std::string readPath(const Element& element, const char* name)
{
    return platform::os::mapWindowsPath(element.getAttribute(name).getValue()).string();
}

void writeFlag(Element& element, const char* name, bool value)
{
    element.addAttribute(name).setBoolValue(value);
}

void writeInt(Element& element, const char* name, int value)
{
    element.addAttribute(name).setIntValue(value);
}

// The stored options keep their scales and limit sizes only as exact pairs:
// with exact floats switched off neither form is written, and reading falls
// back as for an older file.
void writeExactPair(Element& element, float value, const char* hexName, const char* decimalName)
{
    if (SystemInfo::getInstance().getSaveBinaryAttributes())
        writeFloatAttribute(element, value, hexName, decimalName);
}

// A scale of exactly 0 in a file (or none at all, as in older files) would
// make every converted value 0 (or infinite); every scale keeps its default
// then.
float readScaleKeepingOne(const Element& element, const char* hexName, const char* decimalName)
{
    const float value = readFloatAttribute(element, hexName, decimalName);
    // Only an exact zero is replaced; tiny and negative scales pass through. The import functions
    // divide by the angle and length scales, so a zero kept here would reach those divisions.
    return value == 0.0f ? 1.0f : value;
}

// The one place where results narrow to float. The arithmetic before it runs in double, so each
// conversion step rounds once, at its end.
float single(double value)
{
    return static_cast<float>(value);
}

// Applies a scalar conversion to x, y and z separately. Callers pass lambdas because the scalar
// and vector functions share a name, and the float parameter selects the scalar one.
template <typename Convert>
QX::Vector3 eachComponent(const QX::Vector3& v, Convert convert)
{
    return QX::Vector3(convert(v[0]), convert(v[1]), convert(v[2]));
}

} // namespace

void IOOptions::setDefaults()
{
    // Frames 0 to 60 at 30 per second span two seconds. The constructor and loadFromXML both begin
    // here, so a new field without an initialiser of its own must be set here or it stays
    // indeterminate. targetExists is left alone, since it belongs to the caller.
    startFrame = 0;
    endFrame = 60;
    frameRate = 30.0f;
    frameOffset = 0;
    scale = 1.0f;
    isYUp = true;
    singleNode = false;
    deleteExisting = true;
    mustCreateAnimEvent = true;
    mustCreateSimulationEvents = true;
    includeAllChannels = false;
    massScale = 1.0f;
    angleScale = 1.0f;
    lengthScale = 1.0f;
    angleUnit = kAngleDegrees;
    distanceUnit = kDistanceMetres;
    massUnit = 0;
    passwordProtected = false;
    takeNames.clear();
    takeIndex = 0;
    exportCharacter = true;
    exportEnvironment = false;
    exportAllCharacters = false;
    rootNodeName.clear();
    useParentTransforms = true;
    useAscii = true;
    refFrame = ObjectNode::WorldFrame;
    exportUnboundedAngles = false;
    checkLimits = false;
    createHingeLimits = false;
    createTwistLimits = false;
    createSwingLimits = false;
    autoStretchLimits = false;
    hingeLimitSize = kQuarterPi;
    twistLimitSize = kQuarterPi;
    swingLimitSize = kQuarterPi;
    exportMergeFile.clear();
    exportMerging = false;
    initialPhysicsTicks = 12;
    physicsTicks = 8;
    retargetAccuracy = kRetargetMedium;
    useRetargeting = false;
    retargetRefFile.clear();
    retargetType = kStandardRigType;
    retargetTweak.clear();
}

void IOOptions::setRetargetAccuracy(int accuracy)
{
    // The value is stored before the switch, so even an accuracy without a case is remembered
    // while the ticks keep their previous values.
    retargetAccuracy = accuracy;
    switch (accuracy) {
    case kRetargetFast:
        initialPhysicsTicks = kFastInitialTicks;
        physicsTicks = kFastTicks;
        break;
    case kRetargetMedium:
        initialPhysicsTicks = kMediumInitialTicks;
        physicsTicks = kMediumTicks;
        break;
    case kRetargetAccurate:
        initialPhysicsTicks = kAccurateInitialTicks;
        physicsTicks = kAccurateTicks;
        break;
    default:
        break;
    }
}

bool IOOptions::clampFrameRange(int count)
{
    // Picks the static overload by its three arguments and passes the two fields by reference, so
    // they change in place. The result is true whether or not anything was adjusted.
    clampFrameRange(startFrame, endFrame, count);
    return true;
}

void IOOptions::clampFrameRange(int& first, int& last, int count)
{
    if (first < 0)
        first = 0;
    // The last frame is inclusive, hence count - 1: with 50 frames, a range of -5 to 80 becomes 0
    // to 49.
    if (last >= count - 1)
        last = count - 1;
    // Must come after the other two steps, because capping can push last below first. With a count
    // of 0, a range of 0 to 5 is first capped to -1 and then raised here to 0 to 0.
    if (last < first)
        last = first;
}

// A quarter turn, about 1.5708 radians, gives 90 in degrees and 0.25 in revolutions. Radians have
// no case and take the default branch, as do unknown units.
float IOOptions::toAngleUnit(float radians) const
{
    switch (angleUnit) {
    case kAngleDegrees:
        return single(radians * kDegreesPerRadian);
    case kAngleRevolutions:
        return single(radians / kRadiansPerRevolution);
    default:
        return radians;
    }
}

QX::Vector3 IOOptions::toAngleUnit(const QX::Vector3& radians) const
{
    return eachComponent(radians, [this](float c) { return toAngleUnit(c); });
}

float IOOptions::fromAngleUnit(float value) const
{
    switch (angleUnit) {
    case kAngleDegrees:
        return single(value * kRadiansPerDegree);
    // Uses the same constant that toAngleUnit divides by, so the two directions share one value of
    // pi.
    case kAngleRevolutions:
        return single(value * kRadiansPerRevolution);
    default:
        return value;
    }
}

QX::Vector3 IOOptions::fromAngleUnit(const QX::Vector3& value) const
{
    return eachComponent(value, [this](float c) { return fromAngleUnit(c); });
}

// 1.5 metres gives 150 in centimetres and 1500 in millimetres. Metres take the default branch, so
// a unit added without a case would also pass unconverted.
float IOOptions::toLengthUnit(float metres) const
{
    switch (distanceUnit) {
    case kDistanceCentimetres:
        return single(metres * kCentimetresPerMetre);
    case kDistanceMillimetres:
        return single(metres * kMillimetresPerMetre);
    case kDistanceInches:
        return single(metres * kInchesPerMetre);
    case kDistanceFeet:
        return single(metres * kFeetPerMetre);
    case kDistanceYards:
        return single(metres * kYardsPerMetre);
    default:
        return metres;
    }
}

QX::Vector3 IOOptions::toLengthUnit(const QX::Vector3& metres) const
{
    return eachComponent(metres, [this](float c) { return toLengthUnit(c); });
}

float IOOptions::fromLengthUnit(float value) const
{
    switch (distanceUnit) {
    case kDistanceCentimetres:
        // Metric units divide by the exact 100 or 1000, while inches, feet and yards multiply by
        // their own rounded factor.
        return single(value / kCentimetresPerMetre);
    case kDistanceMillimetres:
        return single(value / kMillimetresPerMetre);
    case kDistanceInches:
        return single(value * kMetresPerInch);
    case kDistanceFeet:
        return single(value * kMetresPerFoot);
    case kDistanceYards:
        return single(value * kMetresPerYard);
    default:
        return value;
    }
}

QX::Vector3 IOOptions::fromLengthUnit(const QX::Vector3& value) const
{
    // Not a plain loop over the scalar form: centimetres and millimetres multiply by the widened
    // 0.01f and 0.001f where the scalar form divides, so the last bits can differ. Merging the two
    // would change imported values slightly. The other units do go through the scalar form.
    switch (distanceUnit) {
    case kDistanceCentimetres:
        return eachComponent(value, [](float c) { return single(c * kMetresPerCentimetreSingle); });
    case kDistanceMillimetres:
        return eachComponent(value, [](float c) { return single(c * kMetresPerMillimetreSingle); });
    default:
        return eachComponent(value, [this](float c) { return fromLengthUnit(c); });
    }
}

float IOOptions::exportAngle(float radians) const
{
    // The converted angle is already rounded to float before the scale is applied in double and
    // rounded again. Folding both into one product could alter the last bits of exported numbers.
    return single(static_cast<double>(toAngleUnit(radians)) * angleScale);
}

QX::Vector3 IOOptions::exportAngle(const QX::Vector3& radians) const
{
    return eachComponent(radians, [this](float c) { return exportAngle(c); });
}

float IOOptions::exportLength(float metres) const
{
    // Lengths take two scales, lengthScale and the overall scale, while angles take only
    // angleScale. With centimetres, a lengthScale of 0.5 and a scale of 1, 2 metres become 200 and
    // are written as 100.
    return single(static_cast<double>(toLengthUnit(metres)) * lengthScale * scale);
}

QX::Vector3 IOOptions::exportLength(const QX::Vector3& metres) const
{
    return eachComponent(metres, [this](float c) { return exportLength(c); });
}

float IOOptions::importAngle(float value) const
{
    // Undoes exportAngle in reverse order of meaning: the unit first, then the scale divided out.
    // angleScale must not be 0.
    return single(static_cast<double>(fromAngleUnit(value)) / angleScale);
}

QX::Vector3 IOOptions::importAngle(const QX::Vector3& value) const
{
    // The vector form multiplies by one reciprocal where the scalar form divides, so the two can
    // differ in the last bit for the same input.
    const double reciprocal = 1.0 / angleScale;
    return eachComponent(fromAngleUnit(value), [reciprocal](float c) { return single(c * reciprocal); });
}

float IOOptions::importLength(float value) const
{
    // Reverses the export example: 100 centimetres become 1 metre, and dividing by 0.5 * 1 gives
    // back 2 metres. The product is formed in double before the division.
    return single(static_cast<double>(fromLengthUnit(value)) / (static_cast<double>(lengthScale) * scale));
}

QX::Vector3 IOOptions::importLength(const QX::Vector3& value) const
{
    // Neither scale may be 0. loadFromXML replaces a stored zero with 1, but the fields are public
    // and nothing checks a value set directly.
    const double reciprocal = 1.0 / (static_cast<double>(lengthScale) * scale);
    return eachComponent(fromLengthUnit(value), [reciprocal](float c) { return single(c * reciprocal); });
}

void IOOptions::saveToXML(Element& parent) const
{
    // Part of the record is not written: the take names and index, rootNodeName, the character and
    // environment export switches, checkLimits, the physics ticks and targetExists. A field added
    // to the stored set needs a matching read under the same attribute name in loadFromXML.
    Element& element = parent.addElement(kElementName);
    writeInt(element, "startFrame", startFrame);
    writeInt(element, "endFrame", endFrame);
    element.addAttribute("frameRate").setFloatValue(frameRate);
    // The name starting with b holds the hexadecimal form and the plain name the decimal one. Both
    // must match the names given when reading.
    writeExactPair(element, lengthScale, "blengthScale", "lengthScale");
    writeExactPair(element, massScale, "bmassScale", "massScale");
    writeExactPair(element, angleScale, "bangleScale", "angleScale");
    writeExactPair(element, scale, "bscale", "scale");
    writeFlag(element, "isYUp", isYUp);
    writeInt(element, "angleUnit", angleUnit);
    writeInt(element, "distanceUnit", distanceUnit);
    writeInt(element, "massUnit", massUnit);
    writeInt(element, "frameOffset", frameOffset);
    writeFlag(element, "deleteExisting", deleteExisting);
    writeFlag(element, "exportUnboundedAngles", exportUnboundedAngles);
    writeFlag(element, "includeAllChannels", includeAllChannels);
    // Stored as a name, not a number, so files do not depend on the numbering of ObjectNode's
    // frames. A value that is neither world nor character is written as "Parent".
    element.addAttribute("refFrame")
        .setValue(refFrame == ObjectNode::WorldFrame       ? kWorldFrameName
                  : refFrame == ObjectNode::CharacterFrame ? kCharacterFrameName
                                                           : kParentFrameName);
    writeFlag(element, "createHingeLimits", createHingeLimits);
    writeFlag(element, "createTwistLimits", createTwistLimits);
    writeFlag(element, "createSwingLimits", createSwingLimits);
    writeFlag(element, "autoStretchLimits", autoStretchLimits);
    writeExactPair(element, hingeLimitSize, "bhingeLimitSize", "hingeLimitSize");
    writeExactPair(element, twistLimitSize, "btwistLimitSize", "twistLimitSize");
    writeExactPair(element, swingLimitSize, "bswingLimitSize", "swingLimitSize");
    writeFlag(element, "singleNode", singleNode);
    writeFlag(element, "passwordProtected", passwordProtected);
    writeFlag(element, "useParentTransforms", useParentTransforms);
    writeFlag(element, "useAscii", useAscii);
    writeFlag(element, "useRetargeting", useRetargeting);
    element.addAttribute("retargetRefFile").setValue(retargetRefFile);
    writeInt(element, "retargetAccuracy", retargetAccuracy);
    writeFlag(element, "mustCreateAnimEvent", mustCreateAnimEvent);
    writeFlag(element, "mustCreateSimulationEvents", mustCreateSimulationEvents);
    element.addAttribute("retargetType").setValue(retargetType);
    element.addAttribute("retargetTweak").setValue(retargetTweak);
    element.addAttribute("exportMergeFile").setValue(exportMergeFile);
    writeFlag(element, "exportMerging", exportMerging);
}

void IOOptions::loadFromXML(const Element& element)
{
    // Must run first: the guarded reads below assign only when their attribute exists and
    // otherwise rely on the default already being in place.
    setDefaults();
    // These reads have no presence check, so the value read replaces the default in every case.
    startFrame = readInt(element, "startFrame");
    endFrame = readInt(element, "endFrame");
    frameOffset = readInt(element, "frameOffset");
    angleUnit = readInt(element, "angleUnit");
    distanceUnit = readInt(element, "distanceUnit");
    massUnit = readInt(element, "massUnit");
    frameRate = element.getAttribute("frameRate").getFloatValue();
    isYUp = readFlag(element, "isYUp");

    // The four scales go through the zero guard; the limit sizes further down are read without it.
    lengthScale = readScaleKeepingOne(element, "blengthScale", "lengthScale");
    massScale = readScaleKeepingOne(element, "bmassScale", "massScale");
    angleScale = readScaleKeepingOne(element, "bangleScale", "angleScale");
    scale = readScaleKeepingOne(element, "bscale", "scale");

    // The default is true, so the attribute must be looked for before its value is trusted to mean
    // false.
    deleteExisting = has(element, "deleteExisting") ? readFlag(element, "deleteExisting") : true;
    includeAllChannels = readFlag(element, "includeAllChannels");
    exportUnboundedAngles = readFlag(element, "exportUnboundedAngles");

    if (has(element, "refFrame")) {
        // Compared in upper case, so "world" and "World" both match. The name is a local copy
        // because it is converted in place. Names that match neither comparison select the parent
        // frame, while a missing attribute keeps the world frame from setDefaults.
        std::string name = element.getAttribute("refFrame").getValue();
        toUpperCase(name);
        refFrame = name == "WORLD" ? ObjectNode::WorldFrame
                   : name == "CHARACTER" ? ObjectNode::CharacterFrame
                                         : ObjectNode::ParentFrame;
    }

    // Files older than the limit options hold none of them.
    if (has(element, "createHingeLimits")) {
        // One attribute stands for the whole group, since saveToXML writes the four flags
        // together. Without it, the flags stay off and the sizes stay at 45 degrees.
        createHingeLimits = readFlag(element, "createHingeLimits");
        createTwistLimits = readFlag(element, "createTwistLimits");
        createSwingLimits = readFlag(element, "createSwingLimits");
        autoStretchLimits = readFlag(element, "autoStretchLimits");
        hingeLimitSize = readFloatAttribute(element, "bhingeLimitSize", "hingeLimitSize");
        twistLimitSize = readFloatAttribute(element, "btwistLimitSize", "twistLimitSize");
        swingLimitSize = readFloatAttribute(element, "bswingLimitSize", "swingLimitSize");
    }
    // Likewise the node and file switches.
    if (has(element, "singleNode")) {
        // singleNode is the marker for these four in the same way. Without it, useParentTransforms
        // and useAscii keep their default of true.
        singleNode = readFlag(element, "singleNode");
        passwordProtected = readFlag(element, "passwordProtected");
        useParentTransforms = readFlag(element, "useParentTransforms");
        useAscii = readFlag(element, "useAscii");
    }

    useRetargeting = readFlag(element, "useRetargeting");
    retargetRefFile = readPath(element, "retargetRefFile");
    retargetAccuracy = readInt(element, "retargetAccuracy");

    // Both event switches default to true, so a file that lacks them still creates the events.
    if (has(element, "mustCreateAnimEvent"))
        mustCreateAnimEvent = readFlag(element, "mustCreateAnimEvent");
    if (has(element, "mustCreateSimulationEvents"))
        mustCreateSimulationEvents = readFlag(element, "mustCreateSimulationEvents");
    // Without the attribute, the rig type remains the standard one set by setDefaults.
    if (has(element, "retargetType"))
        retargetType = element.getAttribute("retargetType").getValue();
    if (has(element, "retargetTweak"))
        retargetTweak = element.getAttribute("retargetTweak").getValue();

    // Mapped like retargetRefFile, so saving afterwards writes the mapped path and not the text
    // that was read.
    exportMergeFile = readPath(element, "exportMergeFile");
    exportMerging = readFlag(element, "exportMerging");
}
