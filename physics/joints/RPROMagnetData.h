#pragma once

#include "physics/joints/RPROJointData.h"

namespace QXData {

// An RPRO joint that the runtime uses as a magnet pulling a body toward a
// target. Unlike the plain RPRO joint it may be hidden, and its target-mode
// flag is not stored. Also a node kind: it can sit among a scene node's
// "ChildNodes".
class RPROMagnetData : public RPROJointData {
public:
    RPROMagnetData() = default;
    RPROMagnetData(const RPROMagnetData& other) = default;

    std::string getRuntimeKindName() const override { return "RPROMagnet"; }
    std::unique_ptr<ObjectNode> clone() override;
    // The schema describes the magnet under its own element.
    int getTypeToken(int token) override;

    // Adds an "RPROMagnet" element; "isRendered" = "false" only for a hidden
    // magnet.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    // The joint's element only; "isRendered" is read as the file says.
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
};

} // namespace QXData
