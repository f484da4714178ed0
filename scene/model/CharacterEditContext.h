#pragma once

#include <map>
#include <memory>
#include <string>

namespace QXData {

class CharacterData;

// The character-editing context of a scene: which characters the edit modes
// are working on. The scene document makes it over its character map and
// destroys it; the edit modes drive it.
class CharacterEditContext {
public:
    using Characters = std::map<std::string, std::unique_ptr<CharacterData>>;

    enum Kind { NONE = 0, PAIR = 1, SINGLE = 2 };

    explicit CharacterEditContext(Characters& characters) : m_characters(characters) {}
    CharacterEditContext(const CharacterEditContext&) = delete;
    CharacterEditContext& operator=(const CharacterEditContext&) = delete;

    Kind getKind() const { return m_kind; }
    bool isInactive() const { return m_kind == NONE; }
    bool isEditingPair() const { return m_kind == PAIR; }
    const Characters& getCharacters() const { return m_characters; }

private:
    Characters& m_characters;
    Kind m_kind = NONE;
};

} // namespace QXData
