#pragma once

class FrameBufferIterator;

namespace QXData {
class CharacterData;
}

// What one character or motion import reads into; nothing is owned. A
// reader builds the character in the target, or in the scratch character
// when one is given, and reads motion onto the result character at the
// cursor, or onto the target without a result. The second character takes
// a second reading of the character file beside the target's. An export
// takes a request of its own (ExportRequest).
struct ImportRequest {
    QXData::CharacterData* target = nullptr;
    QXData::CharacterData* result = nullptr;
    QXData::CharacterData* scratch = nullptr;
    QXData::CharacterData* second = nullptr;
    FrameBufferIterator* cursor = nullptr;

    // The character a take's motion goes onto: the one the import gives
    // (a character built from the file once it has joined the scene), else
    // the target.
    QXData::CharacterData* motionCharacter() const { return result ? result : target; }

    // This request with another target or cursor, the rest kept.
    ImportRequest withTarget(QXData::CharacterData* character) const
    {
        ImportRequest changed = *this;
        changed.target = character;
        return changed;
    }
    ImportRequest withCursor(FrameBufferIterator* iterator) const
    {
        ImportRequest changed = *this;
        changed.cursor = iterator;
        return changed;
    }

    bool operator==(const ImportRequest&) const = default;
};
