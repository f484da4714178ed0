#pragma once

#include "scene/model/characters/ControllerConnectorData.h"

#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

// How a named controller is wired to a character: the sensors that feed
// its inputs and the effectors its outputs drive, in order. Stored
// configuration that travels with the character; the character keys it by
// controller name.
class ControllerConnector : public QXData::ControllerConnectorData {
public:
    static constexpr const char* kElementName = "ControllerConnector";
    // The output range written only when it differs from this one.
    static constexpr double kDefaultLower = -1.0;
    static constexpr double kDefaultUpper = 1.0;

    struct Output {
        // The name the output is known by outside the character.
        std::string externalName;
        std::string effectorName;
        double upper = kDefaultUpper;
        double lower = kDefaultLower;

        bool operator==(const Output&) const = default;
    };

    void clear();
    // Appends the connector's element to the parent and returns it; the
    // character then names it with its key.
    AdvXMLParser::Element& save(AdvXMLParser::Element& parent) const;
    // Replaces both lists from the connector's element; children of other
    // tags are skipped.
    void load(const AdvXMLParser::Element& element);

    // The character's reader and writer reach the connector through these.
    void loadFromXMLElement(AdvXMLParser::Element& element) override { load(element); }
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) override { return save(parent); }

    std::vector<std::string> m_inputSensorNames;
    std::vector<Output> m_outputs;
};
