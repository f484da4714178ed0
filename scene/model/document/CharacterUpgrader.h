#pragma once

#include "base/core/persist/XMLConverter.h"

#include <string>

// Rewrites a scene file with one of its characters brought up to date from a
// character file: what the user edits in a scene (body parts, joints,
// skeleton, scale and timeline settings) stays, the rest (sensors,
// effectors, calibrations, desired poses, connectors, markers, expressions,
// virtual muscles) comes from the file.
class CharacterUpgrader : public XMLConverter {
public:
    CharacterUpgrader() = default;
    ~CharacterUpgrader() override;

    // The scene character named characterName is rewritten; every other
    // element is copied. Errors of reading the character file end the
    // conversion before the output is written.
    AdvXMLParser::Element& createTargetElement(const AdvXMLParser::Element& source,
                                               AdvXMLParser::Element& targetParent) override;

    std::string characterFile;
    std::string characterName;
};
