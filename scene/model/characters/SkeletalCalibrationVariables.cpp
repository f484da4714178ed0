/*
 * Loads and saves the ten skeletal drive values through one table that ties a pair of attribute
 * names to a field. Both directions loop over that table, so they cannot disagree on names or
 * order. Cloning and comparing do not use it and list the values by hand, so a new value has to be
 * added to the table and to both of those methods.
 */
#include "scene/model/characters/SkeletalCalibrationVariables.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/xml/Element.h"
#include "base/math/CompareHelpers.h"

using AdvXMLParser::Element;

namespace QXData {

// An attribute of the stored element, its exact companion and the field.
struct SkeletalCalibrationVariables::StoredValue {
    // Name of the attribute with the readable decimal text.
    const char* attribute;
    // Name of the attribute with the exact form, which in this table is the decimal name with a
    // "b" in front.
    const char* exactCompanion;
    // Pointer to member, so one loop can reach a different field of the current object for each
    // row.
    float SkeletalCalibrationVariables::*field;
};

// In the order the file holds them.
const SkeletalCalibrationVariables::StoredValue SkeletalCalibrationVariables::kStoredValues[] = {
    {"linearStiffness", "blinearStiffness", &SkeletalCalibrationVariables::m_linearStiffness},
    {"linearDamping", "blinearDamping", &SkeletalCalibrationVariables::m_linearDamping},
    {"swingStiffness", "bswingStiffness", &SkeletalCalibrationVariables::m_swingStiffness},
    {"twistStiffness", "btwistStiffness", &SkeletalCalibrationVariables::m_twistStiffness},
    {"swingDamping", "bswingDamping", &SkeletalCalibrationVariables::m_swingDamping},
    {"twistDamping", "btwistDamping", &SkeletalCalibrationVariables::m_twistDamping},
    {"linearForceLimit", "blinearForceLimit", &SkeletalCalibrationVariables::m_linearForceLimit},
    {"swingForceLimit", "bswingForceLimit", &SkeletalCalibrationVariables::m_swingForceLimit},
    {"twistForceLimit", "btwistForceLimit", &SkeletalCalibrationVariables::m_twistForceLimit},
    {"timeDelay", "btimeDelay", &SkeletalCalibrationVariables::m_timeDelay},
};

// The helper takes the exact companion before the decimal name, the reverse of the order in the
// table rows. For the swing damping row it is given "bswingDamping", then "swingDamping", and the
// result goes to m_swingDamping. All ten fields are overwritten, so nothing of an earlier load
// remains.
void SkeletalCalibrationVariables::load(const Element& element)
{
    for (const StoredValue& value : kStoredValues)
        this->*value.field = readFloatAttribute(element, value.exactCompanion, value.attribute);
}

Element& SkeletalCalibrationVariables::save(Element& parent) const
{
    // Appends a new element to the parent on each call, so saving twice into the same parent
    // leaves two of them.
    Element& element = parent.addElement(kElementName);
    for (const StoredValue& value : kStoredValues)
        writeFloatAttribute(element, this->*value.field, value.exactCompanion, value.attribute);
    return element;
}

std::string SkeletalCalibrationVariables::getTypeName() const
{
    return "SkeletalCalibrationVariables";
}

// The copy begins with all values 0, so one missed here would be lost without an error.
std::unique_ptr<CalibrationVariables> SkeletalCalibrationVariables::clone() const
{
    auto copy = std::make_unique<SkeletalCalibrationVariables>();
    copy->setLinearStiffness(m_linearStiffness);
    copy->setLinearDamping(m_linearDamping);
    copy->setSwingStiffness(m_swingStiffness);
    copy->setTwistStiffness(m_twistStiffness);
    copy->setSwingDamping(m_swingDamping);
    copy->setTwistDamping(m_twistDamping);
    copy->setSwingForceLimit(m_swingForceLimit);
    copy->setTwistForceLimit(m_twistForceLimit);
    copy->setLinearForceLimit(m_linearForceLimit);
    // The time delay has no setter: it is only ever read from files.
    copy->m_timeDelay = m_timeDelay;
    return copy;
}

// Reads the other record through the base getters, so no cast to this kind is needed. The first
// difference ends the comparison, and the order here is not that of the table: if linear stiffness
// and linear damping both differ, "m_linearDamping" is the one reported, although stiffness comes
// first in the file.
void SkeletalCalibrationVariables::compare(const CalibrationVariables& other, double tolerance) const
{
    compareFloatsOrThrow(m_linearDamping, other.getLinearDamping(), tolerance, "m_linearDamping");
    compareFloatsOrThrow(m_linearStiffness, other.getLinearStiffness(), tolerance, "m_linearStiffness");
    compareFloatsOrThrow(m_linearForceLimit, other.getLinearForceLimit(), tolerance, "m_linearForceLimit");
    compareFloatsOrThrow(m_twistForceLimit, other.getTwistForceLimit(), tolerance, "m_twistForceLimit");
    compareFloatsOrThrow(m_swingForceLimit, other.getSwingForceLimit(), tolerance, "m_swingForceLimit");
    compareFloatsOrThrow(m_twistDamping, other.getTwistDamping(), tolerance, "m_twistDamping");
    compareFloatsOrThrow(m_swingDamping, other.getSwingDamping(), tolerance, "m_swingDamping");
    compareFloatsOrThrow(m_twistStiffness, other.getTwistStiffness(), tolerance, "m_twistStiffness");
    compareFloatsOrThrow(m_swingStiffness, other.getSwingStiffness(), tolerance, "m_swingStiffness");
    compareFloatsOrThrow(m_timeDelay, other.getTimeDelay(), tolerance, "m_timeDelay");
}

} // namespace QXData
