// Any bytes through the character description reader, without the reset
// and the settling pass. No crash, no hang, no leak; a bad file ends with
// the reader's own errors.
#include "base/core/errors/QXException.h"
#include "fileio/formats/CDLCharacterIO.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    jointtest::registerOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    QXData::CharacterData character;
    CDLCharacterIO io;
    io.setImportRequest(io.getImportRequest().withTarget(&character));
    try {
        std::istringstream in(text);
        io.readCharacter(in);
    } catch (const QXException&) {
        // A missing parent or a repeated segment.
    }
    return 0;
}
