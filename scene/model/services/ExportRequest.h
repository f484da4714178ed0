#pragma once

class FrameBufferIterator;

namespace QXData {
class CharacterData;
}

// What one export writes; nothing is owned. The writer reads the character
// through the cursor, from the first to the last frame of the range (export
// frame f is frame f + 1 of the cursor's buffer), at the frame rate. A writer
// of the scene's movie takes no character.
struct ExportRequest {
    QXData::CharacterData* character = nullptr;
    FrameBufferIterator* cursor = nullptr;
    int firstFrame = 0;
    int lastFrame = 0;
    float frameRate = 0.0f;

    bool operator==(const ExportRequest&) const = default;
};
