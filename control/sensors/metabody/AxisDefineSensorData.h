#pragma once

#include "control/sensors/metabody/MetaBodySensorData.h"

#include <string>
#include <utility>
#include <vector>

namespace QXData {

// A stored axis sensor: a metabody sensor with the named point pairs whose
// differences define the axis. Element "AxisDefine", which carries only the
// name, the kind, the body part and the pairs.
class AxisDefineSensorData : public MetaBodySensorData {
public:
    static constexpr const char* kElementName = "AxisDefine";

    AxisDefineSensorData() = default;
    AxisDefineSensorData(const AxisDefineSensorData& other) = default;

    // The metabody sensor's incarnation, then the pairs handed to the axis
    // sensor it made. A kind that is no axis sensor is answered as made,
    // without pairs: the caller hands every answer to the run-time
    // character, which resets and looks up each sensor it holds, so a null
    // answer would be read through.
    Sensor* incarnate(CharacterData& character, int sensorIndex) override;
    // The metabody sensor's fields, then the pairs of "Pairs" (every child
    // element, whatever its tag) in file order.
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override;
    // No class is registered for stored axis kinds: always empty.
    std::string getClassName() override { return std::string(); }
    int getTypeToken(int token) override;

    std::vector<std::pair<std::string, std::string>> m_pairs;
};

} // namespace QXData
