#pragma once

#include "base/core/persist/LoadableFromXML.h"

#include <string>

namespace QXData {

class State;

// Reads a behaviour document into a state with a name table of the
// document's own, as the top-level state reads its file; it is what reads the
// file of a file reference. The table's text goes to the given string.
class NameTableLoader : public LoadableFromXML {
public:
    NameTableLoader(State& target, std::string& nameTableText) : m_target(target), m_nameTableText(nameTableText) {}

    using LoadableFromXML::load;
    // The file counts as being read while it loads: a reference back to it
    // is refused.
    bool load(const std::string& path, const char* childName) override;
    void loadFromElement(AdvXMLParser::Element& element) override;

private:
    State& m_target;
    std::string& m_nameTableText;
};

} // namespace QXData
