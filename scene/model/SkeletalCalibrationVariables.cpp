/*
 * Reads and writes the ten floats of a skeletal calibration through one table, so load and save
 * use the same attribute names in the same order. Each row ties two attribute names, plain and
 * exact, to the field that holds the value. A new setting needs a row here as well as a field, or
 * it is neither stored nor read back.
 */
#include "scene/model/SkeletalCalibrationVariables.h"

#include "base/core/ExactNumbers.h"
#include "base/core/xml/Element.h"

using AdvXMLParser::Element;

namespace QXData {

// An attribute of the stored element, its exact companion and the field.
struct SkeletalCalibrationVariables::StoredValue {
    const char* attribute;
    const char* exactCompanion;
    // A pointer to member names the field without an object; load and save apply it to their own
    // with this->*.
    float SkeletalCalibrationVariables::*field;
};

// In the order the file holds them.
const SkeletalCalibrationVariables::StoredValue SkeletalCalibrationVariables::storedValues[] = {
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

void SkeletalCalibrationVariables::load(const Element& element)
{
    // Fields are assigned row by row, so a read that throws leaves the earlier rows already
    // changed.
    for (const StoredValue& value : storedValues)
        this->*value.field = readFloatAttribute(element, value.exactCompanion, value.attribute);
}

Element& SkeletalCalibrationVariables::save(Element& parent) const
{
    Element& element = parent.addElement(elementName);
    for (const StoredValue& value : storedValues)
        writeFloatAttribute(element, this->*value.field, value.exactCompanion, value.attribute);
    // The caller can go on writing to the element, as CalibrationData::save does to add the
    // effector name.
    return element;
}

std::string SkeletalCalibrationVariables::getTypeName() const
{
    return "SkeletalCalibrationVariables";
}

} // namespace QXData
