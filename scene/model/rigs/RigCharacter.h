#pragma once

#include <string>

class ObjectNode;

namespace QXData {

// The character as its rig manager sees it: the node whose children hold
// the characterizations, its body parts by name and the file it came from.
// The character data implements it.
class RigCharacter {
public:
    virtual ~RigCharacter() = default;

    virtual ObjectNode& getCharacterNode() = 0;
    // The body part of that name, or null.
    virtual ObjectNode* findBodyPart(const std::string& name) = 0;
    // The character file; empty when the character has none.
    virtual std::string getCharacterFilePath() = 0;
};

} // namespace QXData
