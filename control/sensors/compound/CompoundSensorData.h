#pragma once

#include "scene/model/characters/SensorData.h"

#include <string>
#include <vector>

namespace QXData {

// A stored sensor that combines other sensors of the character: the kind
// in m_type is one of ClassFactory<CompoundSensor>'s. Element
// "CompoundSensor", its inputs "Sensor" children of "Inputs".
class CompoundSensorData : public SensorData {
public:
    static constexpr const char* kElementName = "CompoundSensor";

    CompoundSensorData() = default;
    CompoundSensorData(const CompoundSensorData& other) = default;

    // Run after every plain sensor, so that its inputs exist. Missing
    // inputs and a missing reference body are left out, and one console
    // line names them; an unknown kind throws UnregisteredTypeException.
    Sensor* incarnate(CharacterData& character, int sensorIndex) override;
    bool isCompound() const override { return true; }
    // Also empties the inputs and the reference body's name.
    void reset() override;

    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    // Appends a "CompoundSensor" element to the parent and returns it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    // The class that ClassFactory<CompoundSensor> records for m_type; empty
    // when the kind is not registered.
    std::string getClassName() override;
    // Called for a renamed body part of the sensor's own character: the
    // reference body's name follows it.
    void followRename(const NodeRename& rename) override;
    // The schema describes a record under its element's tag: the class name
    // is the run-time kind's, empty before a kind is chosen.
    int getTypeToken(int token) override;

    // The input sensors' names, in file order.
    std::vector<std::string> m_inputNames;
    // The body part whose frame some kinds work in.
    std::string m_metaBodyName;
};

} // namespace QXData
