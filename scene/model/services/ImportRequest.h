#pragma once

class FrameBufferIterator;

namespace QXData {
class CharacterData;
}

// What one character or motion import reads into; nothing is owned. A
// reader builds the character in the target, or in the scratch character
// when one is given, and reads motion onto the result character at the
// cursor, or onto the target without a result. The second character takes
// a second reading of the character file beside the target's.
struct ImportRequest {
    QXData::CharacterData* target = nullptr;
    QXData::CharacterData* result = nullptr;
    QXData::CharacterData* scratch = nullptr;
    QXData::CharacterData* second = nullptr;
    FrameBufferIterator* cursor = nullptr;

    bool operator==(const ImportRequest&) const = default;
};
