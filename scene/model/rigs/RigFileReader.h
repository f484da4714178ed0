#pragma once

#include "base/core/persist/LoadableFromXML.h"

namespace QXData {

class RigRoot;

// Reads a rig file (a character file of rig nodes) into a rig root: the
// document's root element is read as the root node, whose "ChildNodes" give
// the rig tree.
class RigFileReader : public LoadableFromXML {
public:
    explicit RigFileReader(RigRoot& root) : m_root(root) {}

    void loadFromElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override;

private:
    RigRoot& m_root;
};

} // namespace QXData
