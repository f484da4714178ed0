#pragma once

#include "base/core/persist/XMLConverter.h"

#include <string>

// Rewrites a scene file with one of its characters replaced entirely by the
// character of a character file. The shell saves the scene, converts it with
// convertFile and reads the output back as the scene.
class CharacterReloader : public XMLConverter {
public:
    CharacterReloader() = default;
    ~CharacterReloader() override;

    // The scene character named characterName is rewritten from
    // characterFile; every other element is copied. Errors of reading the
    // character file end the conversion before the output is written.
    AdvXMLParser::Element& createTargetElement(const AdvXMLParser::Element& source,
                                               AdvXMLParser::Element& targetParent) override;

    std::string characterFile;
    std::string characterName;
};
