#pragma once

#include "base/core/persist/LoadableFromXML.h"

class VSTIO;

// Hands the root element of a skeleton template, read through the XML
// layer, to the reading routine of the pass under way. Lives for one read.
class VSTParser : public LoadableFromXML {
public:
    // The passes: filling the node tree, building the character.
    static constexpr int kScanMode = 0;
    static constexpr int kBuildMode = 1;
    // The check of the segments' tokens.
    static constexpr int kCheckMode = 2;

    VSTParser(VSTIO& owner, int mode)
        : m_owner(owner)
        , m_mode(mode)
    {
    }

    // Any other mode reads nothing.
    void loadFromElement(AdvXMLParser::Element& element) override;

private:
    VSTIO& m_owner;
    int m_mode;
};
