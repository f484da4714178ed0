#pragma once

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// The graph settings as the scene document stores them in its "GraphView"
// element: the runtime's graph settings implement it, and the document
// holds them, not owned, while the engine facade attaches them.
class GraphSettingsInterface {
public:
    static constexpr const char* kElementName = "GraphView";

    virtual ~GraphSettingsInterface() = default;

    // Writes the settings into the document's "GraphView" element.
    virtual void saveToXML(AdvXMLParser::Element& element) const = 0;
    // Reads them from it; a scene without the element hands the null
    // element.
    virtual void loadFromXML(const AdvXMLParser::Element& element) = 0;
};

} // namespace QXData
