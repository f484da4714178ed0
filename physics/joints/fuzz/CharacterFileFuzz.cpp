// Fuzz entry point of the character-file reader, with the joint library's
// kinds registered. Any bytes either load or raise the reader's own errors;
// what loads saves, loads again and saves to the same text.
#include "base/core/xml/ParsingException.h"
#include "base/core/errors/QXException.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    jointtest::registerOnce();
    nodetest::FakeWorld world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string first;
    {
        QXData::CharacterData character;
        try {
            character.loadFromString(text);
        } catch (const QXException&) {
            return 0;
        } catch (const AdvXMLParser::ParsingException&) {
            return 0;
        }
        character.saveToString(first, true);
    }
    try {
        QXData::CharacterData again;
        again.loadFromString(first);
        std::string second;
        again.saveToString(second, true);
        if (second != first)
            std::abort();
    } catch (...) {
        std::abort();
    }
    return 0;
}
