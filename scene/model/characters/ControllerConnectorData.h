#pragma once

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// What a character needs of a stored controller connector: an object it
// owns under a name, which reads itself from its element and writes its
// element into the character's "ControllerConnectors". The connector kinds
// live in the control library, which registers them with the factory of
// this family under "ControllerConnector".
class ControllerConnectorData {
public:
    virtual ~ControllerConnectorData() = default;

    virtual void loadFromXMLElement(AdvXMLParser::Element& element) = 0;
    // Appends the connector's element to the parent and returns it.
    virtual AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& parent) = 0;

protected:
    ControllerConnectorData() = default;
    ControllerConnectorData(const ControllerConnectorData&) = default;
};

} // namespace QXData
