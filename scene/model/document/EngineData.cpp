/*
 * Reads, checks, edits and writes the engine settings of a scene. The static problem functions
 * hold the limits and return an empty text for an acceptable value; the reader turns any other
 * text into an InvalidXMLException and the setters that check turn it into a QXException. Loading
 * merges into whatever the object already holds, so reset has to come first when only the file's
 * contents should remain. Materials, interactions and pairs are handled last on both load and
 * save, and the loader also replaces the globally listed names.
 */
#include "scene/model/document/EngineData.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/util/StringUtils.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/properties/SetType.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/model/document/ListedInteractionNames.h"
#include "scene/nodes/bodies/ListedMaterialNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

using E = EngineData;
using FrameRateBinding = ExprParser::ReadWriteMethodType<E, float, &E::getPosBufferFrameRate, float,
                                                         &E::setPosBufferFrameRate>;
using TimeZoomBinding =
    ExprParser::ReadWriteMethodType<E, float, &E::getTimeZoomFactor, float, &E::setTimeZoomFactor>;
using NonSphericalBinding = ExprParser::ReadWriteMethodType<E, bool, &E::enableNonSphericalInertialBodies, bool,
                                                            &E::setEnableNonSphericalInertialBodies>;
using UnitLengthBinding = ExprParser::ReadWriteMethodType<E, float, &E::getUnitLength, float, &E::setUnitLength>;
using UnitMassBinding = ExprParser::ReadWriteMethodType<E, float, &E::getUnitMass, float, &E::setUnitMass>;

// The standard property-iterator kind that walks a Vector3's components.
constexpr int kVector3IteratorKind = 3;

using InteractionSetType = Properties::SetType<E::InteractionSet, Properties::GetPropertySource>;
using PairSetType = Properties::SetType<E::PairSet, Properties::GetPropertySource>;

bool hasAttribute(const Element& element, const char* name)
{
    return !XMLNode::isNull(element.getAttribute(name));
}

// A float can be stored under two names, and either one counts as present: for "unitLength" these
// are "bunitLength" and "unitLength".
bool hasFloatAttribute(const Element& element, const std::string& name)
{
    return !XMLNode::isNull(element.getAttribute("b" + name)) || !XMLNode::isNull(element.getAttribute(name));
}

// Uses the same two names as writeFloat, so a value saved there is found again here.
float readFloat(const Element& element, const std::string& name)
{
    return readFloatAttribute(element, "b" + name, name.c_str());
}

void writeFloat(Element& element, const std::string& name, float value)
{
    writeFloatAttribute(element, value, "b" + name, name);
}

// A rate of 0, or a positive one below kMinimumFrameRate, gives the default
// and reads as not given; any other rate that is no number, negative or
// above kMaximumFrameRate is refused with the element and the value, since
// no edit can make it and it gives no usable time step or period.
// A refusal of what readFloat took, quoting the text the file holds (the
// bit pattern when there is one, under its own name) rather than the value
// read from it: "1e-7" is named as the file gives it, not as 0.
InvalidXMLException refusedFloat(const Element& element, const std::string& name, std::string_view problem)
{
    const std::string exactName = "b" + name;
    const AdvXMLParser::Attribute& exact = element.getAttribute(exactName);
    if (!XMLNode::isNull(exact))
        return InvalidXMLException::impossibleNumber(element, exactName, trimmedCopy(exact.getValue()), problem);
    return InvalidXMLException::impossibleNumber(element, name, trimmedCopy(element.getAttribute(name).getValue()),
                                                 problem);
}

// Answers whether the file gave a usable rate: 60 is stored and gives true, 0 stores the fallback
// and gives false, and -5 throws with rate left as it was.
bool readRate(const Element& element, const char* name, float fallback, float& rate)
{
    const float value = readFloat(element, name);
    // This test must precede rateProblem, which would refuse the small values that are meant to
    // become the fallback. A nan fails both comparisons and so goes on to be refused.
    if (value >= 0.0f && value < EngineData::kMinimumFrameRate) {
        rate = fallback;
        return false;
    }
    if (const std::string problem = EngineData::rateProblem(value); !problem.empty())
        throw refusedFloat(element, name, problem);
    rate = value;
    return true;
}

// The empty text is the verdict "acceptable", as in the public problem functions, so callers test
// the text and need no separate flag.
std::string finiteProblem(float value)
{
    return std::isfinite(value) ? std::string() : std::string(InvalidXMLException::kNotFiniteNumber);
}

// Numbers no edit can make are refused with the element and the value,
// rather than handed to the physics world.
void refuseNonFinite(const Element& element, const char* attribute, float value)
{
    if (const std::string problem = finiteProblem(value); !problem.empty())
        throw refusedFloat(element, attribute, problem);
}

// An edit to a number the reader would refuse: "The unit length cannot be
// nan, not a finite number".
void refuseEdit(const char* what, float value, const std::string& problem)
{
    // An empty problem passes silently, so a setter can call this unconditionally before it
    // assigns.
    if (!problem.empty())
        throw QXException(std::string("The ") + what + " cannot be " + readableNumber(value) + ", " + problem);
}

// A unit that is present is refused when it is no finite number above 0.
void readUnit(const Element& element, const char* name, float& unit)
{
    unit = readFloat(element, name);
    if (const std::string problem = EngineData::unitProblem(unit); !problem.empty())
        throw refusedFloat(element, name, problem);
}

// What the reader would refuse is not written: the save fails instead,
// naming the value, and the file keeps what it held.
void refuseUnwritable(const char* attribute, const char* element, double value, const std::string& problem)
{
    if (!problem.empty())
        throw InvalidXMLException::unwritableNumber(attribute, element, value, problem);
}

// Does not judge the numbers; loadFromXML checks the components of gravity itself after this
// returns.
void readVector(const Element& element, QX::Vector3& vector)
{
    const std::array<float, 3> values = readVector3Attributes(element);
    vector = QX::Vector3(values[0], values[1], values[2]);
}

void writeVector(Element& parent, const char* name, const QX::Vector3& vector)
{
    writeVector3Attributes(parent.addElement(name), vector[0], vector[1], vector[2]);
}

QX::Range<int> readRange(const Element& element)
{
    return QX::Range<int>(element.getAttribute("start").getIntValue(), element.getAttribute("end").getIntValue());
}

void writeRange(Element& parent, const char* name, const QX::Range<int>& range)
{
    Element& element = parent.addElement(name);
    element.addAttribute("start").setIntValue(range.lo);
    element.addAttribute("end").setIntValue(range.hi);
}

// A set range has distinct ends; a missing element leaves the range as it
// was but unset.
void readOptionalRange(const Element& parent, const char* name, QX::Range<int>& range, bool& isSet)
{
    // Cleared before the lookup, so the early return for a missing element reports unset even if
    // an earlier load had set the range.
    isSet = false;
    const Element& element = parent.getElement(name);
    if (XMLNode::isNull(element))
        return;
    range = readRange(element);
    // Start 10 and end 50 make a set range; start 0 and end 0 do not, and saveToXML then leaves
    // the element out.
    isSet = range.lo != range.hi;
}

// Calls read(child) for every child of that name, in document order.
template <typename Read>
void forEachChild(const Element& parent, const char* name, Read read)
{
    // The loop has no count to run to: the null element returned past the last child of that name
    // ends it.
    for (int index = 0;; ++index) {
        const Element& child = parent.getElement(name, index);
        if (XMLNode::isNull(child))
            return;
        read(child);
    }
}

// Needs names to be sorted already and keeps it so. With "a" and "c" in the list, "b" goes between
// them, while a second "c" changes nothing, so merging the same file twice adds no duplicates.
void insertSorted(std::vector<std::string>& names, const std::string& name)
{
    auto it = std::lower_bound(names.begin(), names.end(), name);
    if (it == names.end() || *it != name)
        names.insert(it, name);
}

} // namespace

// Both bounds are inclusive: 0 and 2147483647 pass, 2147483648 does not. A double holds every
// 32-bit integer exactly, so the comparison is not blurred by rounding.
std::string EngineData::tickCountProblem(double ticks)
{
    if (ticks < 0)
        return "below 0: a run cannot have fewer than no ticks";
    if (ticks > std::numeric_limits<std::int32_t>::max())
        return "above " + std::to_string(std::numeric_limits<std::int32_t>::max()) +
               ": the most ticks a run can count";
    return "";
}

std::string EngineData::rateProblem(double rate)
{
    // Tested first because nan compares false with both bounds and would otherwise come out as
    // acceptable.
    if (!std::isfinite(rate))
        return InvalidXMLException::kNotFiniteNumber;
    if (rate < kMinimumFrameRate)
        return "below " + readableNumber(kMinimumFrameRate) + " frames per second: a frame would never end";
    // The bound itself passes: 100000 frames per second is a step of exactly 10 microseconds.
    if (rate > kMaximumFrameRate)
        return "above " + readableNumber(kMaximumFrameRate) +
               " frames per second: a physics step shorter than 10 microseconds shows nothing a frame can";
    return "";
}

std::string EngineData::unitProblem(double unit)
{
    // Needed beside the test below, since nan <= 0 is false and infinity is above 0. With both
    // tests 0.01 passes, while 0, -1, nan and infinity are refused.
    if (!std::isfinite(unit))
        return InvalidXMLException::kNotFiniteNumber;
    if (unit <= 0)
        return "not above 0: the physics world measures nothing in it";
    return "";
}

// The check throws before the assignment, which is what keeps the old rate.
// m_posBufferFrameRateRead is left alone, because it tells what the reader found, not what was
// edited.
void EngineData::setPosBufferFrameRate(float rate)
{
    refuseEdit("recording rate", rate, rateProblem(rate));
    m_posBufferFrameRate = rate;
}

void EngineData::setUnitLength(float length)
{
    refuseEdit("unit length", length, unitProblem(length));
    m_unitLength = length;
    // Set even when the new length equals the default of 1, so a deliberately chosen 1 can be told
    // from one nobody gave.
    m_unitsGiven = true;
}

void EngineData::setUnitMass(float mass)
{
    refuseEdit("unit mass", mass, unitProblem(mass));
    m_unitMass = mass;
    m_unitsGiven = true;
}

// Const only as far as the set goes: the reference is to the set's own object, and changes made
// through it change the scene's interaction.
MaterialInteraction& EngineData::getInteraction(const std::string& name) const
{
    MaterialInteraction* interaction = m_interactions.find(name);
    if (!interaction)
        throw NotFoundException(getStaticTypeName<MaterialInteraction>(), name);
    return *interaction;
}

void EngineData::reset()
{
    // The class cannot be copied or assigned, so each member is taken over by hand from a new
    // object. A member added to the class needs its line here too, or its value carries over from
    // one scene to the next.
    const EngineData defaults;
    m_gravity = defaults.m_gravity;
    m_slip = defaults.m_slip;
    m_posBufferFrameRate = defaults.m_posBufferFrameRate;
    m_simulationFrameRate = defaults.m_simulationFrameRate;
    m_timeZoomFactor = defaults.m_timeZoomFactor;
    m_viewableRange = defaults.m_viewableRange;
    m_saveRange = defaults.m_saveRange;
    m_playbackRange = defaults.m_playbackRange;
    m_playbackRangeSet = defaults.m_playbackRangeSet;
    m_saveRangeSet = defaults.m_saveRangeSet;
    m_unitLength = defaults.m_unitLength;
    m_unitMass = defaults.m_unitMass;
    m_numTicksToRun = defaults.m_numTicksToRun;
    // Not even the default names remain after this; loadMaterialOptions puts them back on the next
    // load.
    m_materialNames.clear();
    std::unique_ptr<MaterialInteraction> removedInteraction;
    // Takes the first entry again and again rather than stepping through the set, because the set
    // shrinks with each removal. The pairs below are emptied the same way.
    while (!m_interactions.empty())
        m_interactions.remove(m_interactions.at(0), removedInteraction);
    std::unique_ptr<MaterialPair> removedPair;
    while (!m_pairs.empty())
        m_pairs.remove(m_pairs.at(0), removedPair);
    m_gravityRead = defaults.m_gravityRead;
    m_posBufferFrameRateRead = defaults.m_posBufferFrameRateRead;
    m_simulationFrameRateRead = defaults.m_simulationFrameRateRead;
    m_enableNonSphericalInertialBodies = defaults.m_enableNonSphericalInertialBodies;
    m_unitsGiven = defaults.m_unitsGiven;
}

// Values are stored as they are read, so an exception part way leaves the earlier ones already
// changed.
void EngineData::loadFromXML(const Element& element)
{
    // The flag separates a rate from the file from one filled in: a stored 60 and a stored 0 both
    // end as 60, but only the first sets the flag.
    m_posBufferFrameRateRead =
        readRate(element, "positionBufferFrameRate", kDefaultPosBufferFrameRate, m_posBufferFrameRate);
    m_simulationFrameRateRead =
        readRate(element, "simulationFrameRate", kDefaultSimulationFrameRate, m_simulationFrameRate);

    const Element& gravity = element.getElement("Gravity");
    // A missing element leaves both the gravity and its flag as they were.
    if (!XMLNode::isNull(gravity)) {
        readVector(gravity, m_gravity);
        // Checked one component at a time, so that the refusal can name the attribute at fault.
        refuseNonFinite(gravity, "x", m_gravity.getX());
        refuseNonFinite(gravity, "y", m_gravity.getY());
        refuseNonFinite(gravity, "z", m_gravity.getZ());
        m_gravityRead = true;
    }
    const Element& slip = element.getElement("Slip");
    if (!XMLNode::isNull(slip))
        readVector(slip, m_slip);

    // Has no set flag, unlike the two ranges below, and is therefore read and saved
    // unconditionally.
    m_viewableRange = readRange(element.getElement("ViewableRange"));
    readOptionalRange(element, "PlaybackRange", m_playbackRange, m_playbackRangeSet);
    readOptionalRange(element, "SaveRange", m_saveRange, m_saveRangeSet);

    m_enableNonSphericalInertialBodies = element.getAttribute("enableNonSphericalInertialBodies").getBoolValue();
    // The presence test lets a file without the attribute keep the current unit; readUnit would
    // otherwise judge whatever a missing attribute reads as.
    if (hasFloatAttribute(element, "unitLength"))
        readUnit(element, "unitLength", m_unitLength);
    if (hasFloatAttribute(element, "unitMass")) {
        readUnit(element, "unitMass", m_unitMass);
        m_unitsGiven = true;
    }
    // Assigned before the lookup, so a file without the attribute gives 10000 even when an earlier
    // load left another count.
    m_numTicksToRun = kDefaultNumTicksToRun;
    if (hasAttribute(element, "numTicksToRun")) {
        // Read wide: a count past the 32-bit range is named, not cut to it.
        // A run of fewer than no ticks would record nothing and say nothing.
        const AdvXMLParser::Attribute& ticks = element.getAttribute("numTicksToRun");
        const double wide = ticks.getDoubleValue();
        if (const std::string problem = tickCountProblem(wide); !problem.empty())
            throw InvalidXMLException::impossibleNumber(element, "numTicksToRun", trimmedCopy(ticks.getValue()), problem);
        m_numTicksToRun = ticks.getIntValue();
    }

    loadMaterialOptions(element.getElement("MaterialOptions"));
}

// Each of the three parts first merges the file's entries and then makes sure the default one
// exists. The listed names are replaced only after that, so the defaults are among them.
void EngineData::loadMaterialOptions(const Element& options)
{
    forEachChild(options.getElement("Materials"), "Material", [this](const Element& material) {
        insertSorted(m_materialNames, material.getAttribute("name").getStringValue());
    });
    insertSorted(m_materialNames, MaterialPair::kDefaultMaterial);
    replaceListedMaterialNames(m_materialNames);

    forEachChild(options.getElement("MaterialInteractions"), "MaterialInteraction", [this](const Element& stored) {
        // Looking the name up first keeps the existing object and overwrites it in place, so
        // references handed out by getInteraction still refer to it and the set is not asked to
        // take a second entry of that name.
        if (MaterialInteraction* existing = m_interactions.find(stored.getAttribute("name").getStringValue())) {
            existing->loadFromXML(stored);
            return;
        }
        auto interaction = std::make_unique<MaterialInteraction>();
        interaction->loadFromXML(stored);
        m_interactions.add(std::move(interaction));
    });
    // Checked after the file's entries are in, so a default interaction defined by the file wins
    // and makeDefault fills in only a missing one.
    if (!m_interactions.find(MaterialInteraction::kDefaultName))
        m_interactions.add(std::make_unique<MaterialInteraction>(MaterialInteraction::makeDefault()));
    std::vector<std::string> interactionNames;
    for (const auto& interaction : m_interactions)
        interactionNames.push_back(interaction->getName());
    replaceListedInteractionNames(std::move(interactionNames));

    forEachChild(options.getElement("MaterialPairs"), "MaterialPair", [this](const Element& stored) {
        MaterialPair read;
        read.loadFromXML(stored);
        bool matched = false;
        // Pairs are matched by the materials they join, not by name. If the set already joins
        // "ice" and "rubber" and the file stores that pair with another interaction, the existing
        // pair takes the new interaction and the set does not grow. The loop runs on after a
        // match, so every pair that joins the two materials is updated.
        for (const auto& pair : m_pairs) {
            if (pair->joins(read.getMaterialA(), read.getMaterialB())) {
                pair->setInteraction(read.getInteraction());
                matched = true;
            }
        }
        // The set owns its pairs, so it gets a heap copy of the local one.
        if (!matched)
            m_pairs.add(std::make_unique<MaterialPair>(read));
    });
    if (!m_pairs.find(MaterialPair::kDefaultName))
        m_pairs.add(std::make_unique<MaterialPair>(MaterialPair::makeDefault()));
}

void EngineData::saveToXML(Element& element) const
{
    // Gravity is tested again here because it can change without a check, through the public
    // member or the iterator from getChildIteratorByName. All refusals stand ahead of the first
    // write, so the element is still untouched when one throws.
    const char* const axes[] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis)
        refuseUnwritable(axes[axis], "Gravity", m_gravity[axis], finiteProblem(m_gravity[axis]));
    // The member is a 32-bit integer, so only a negative count can be refused here; the upper
    // bound matters to the reader, which passes a double.
    refuseUnwritable("numTicksToRun", "Engine", m_numTicksToRun, tickCountProblem(m_numTicksToRun));
    refuseUnwritable("unitLength", "Engine", m_unitLength, unitProblem(m_unitLength));
    refuseUnwritable("unitMass", "Engine", m_unitMass, unitProblem(m_unitMass));
    writeFloat(element, "positionBufferFrameRate", m_posBufferFrameRate);
    writeFloat(element, "simulationFrameRate", m_simulationFrameRate);
    writeVector(element, "Gravity", m_gravity);
    writeVector(element, "Slip", m_slip);
    writeRange(element, "ViewableRange", m_viewableRange);
    // Leaving out an unset range is what carries the unset state through a save and load, since
    // readOptionalRange takes a missing element as unset.
    if (m_playbackRangeSet)
        writeRange(element, "PlaybackRange", m_playbackRange);
    if (m_saveRangeSet)
        writeRange(element, "SaveRange", m_saveRange);
    element.addAttribute("numTicksToRun").setIntValue(m_numTicksToRun);
    element.addAttribute("enableNonSphericalInertialBodies").setBoolValue(m_enableNonSphericalInertialBodies);
    writeFloat(element, "unitLength", m_unitLength);
    writeFloat(element, "unitMass", m_unitMass);
    saveMaterialOptions(element.addElement("MaterialOptions"));
}

// The "Materials" element is written even with no names in it, while the other two groups appear
// only when they have entries.
void EngineData::saveMaterialOptions(Element& options) const
{
    Element& materials = options.addElement("Materials");
    for (const std::string& name : m_materialNames)
        materials.addElement("Material").addAttribute("name").setValue(name);
    if (!m_interactions.empty()) {
        Element& interactions = options.addElement("MaterialInteractions");
        for (const auto& interaction : m_interactions)
            interaction->saveToXML(interactions.addElement("MaterialInteraction"));
    }
    if (!m_pairs.empty()) {
        Element& pairs = options.addElement("MaterialPairs");
        for (const auto& pair : m_pairs)
            pair->saveToXML(pairs.addElement("MaterialPair"));
    }
}

// The iterators work on the members themselves, not on copies. Gravity is handed out as a pointer
// to its components, so this object must outlive that iterator. A name other than these three,
// matched exactly, gives a default-constructed iterator.
PropertyIterator EngineData::getChildIteratorByName(const std::string& name)
{
    if (name == "Gravity")
        return PropertyIterator(kVector3IteratorKind, m_gravity.data());
    if (name == "MaterialInteractions")
        return InteractionSetType::iterate(m_interactions);
    if (name == "MaterialPairs")
        return PairSetType::iterate(m_pairs);
    return PropertyIterator();
}

int EngineData::getTypeToken(int)
{
    // Looked up on the first call and kept for later ones; the argument plays no part.
    static const int kToken = XMLNames::getToken("Engine");
    return kToken;
}

// Each name is bound to a getter and setter pair, so edits of "frameRate", "unitLength" and
// "unitMass" pass the same checks as direct calls. "frameRate" is the recording rate; the
// simulation rate is not published here.
void EngineData::registerProperties()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getSecondaryInstance().getClassSymbols(getStaticTypeName<EngineData>());
    addBinding(table, "frameRate", FrameRateBinding::instance());
    addBinding(table, "timeZoomFactor", TimeZoomBinding::instance());
    addBinding(table, "nonSphericalInertialBodies", NonSphericalBinding::instance());
    addBinding(table, "unitLength", UnitLengthBinding::instance());
    addBinding(table, "unitMass", UnitMassBinding::instance());
}

} // namespace QXData
