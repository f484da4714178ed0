#pragma once

// What the editing tools ask of a selection stack beyond its buffers.
class SelectionBufferBase {
public:
    virtual ~SelectionBufferBase() = default;

    // Some selected object is a part of a character that is not being
    // edited.
    virtual bool isCharacterPartSelected() = 0;
};
