#pragma once

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/math/Matrix4.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

// A character whose joints record into a frame buffer of its own, the
// base of the format tests' figures: they build the joints, then bind.
class BufferedTestCharacter {
public:
    BufferedTestCharacter() = default;
    ~BufferedTestCharacter()
    {
        if (FrameBufferPositions::getCurrent() == &cursor())
            FrameBufferPositions::setCurrent(nullptr);
    }
    BufferedTestCharacter(const BufferedTestCharacter&) = delete;
    BufferedTestCharacter& operator=(const BufferedTestCharacter&) = delete;

    // Every joint's transform into the buffer, frames 0 and 1 made.
    void bind()
    {
        character.getRoot()->setAddToFrameBuffer(true);
        for (const auto& [name, joint] : character.getRelationships())
            joint->setAddToFrameBuffer(true);
        FrameBufferPositions::setCurrent(&cursor());
        character.registerBufferedTransforms(nullptr, &cursor());
        while (cursor().getNumFrames() < 2)
            cursor().recordNextFrame();
    }

    // The joint's transform as the buffer holds it at the frame.
    QX::Matrix4 at(QXData::StoredJoint& joint, int frame)
    {
        FrameBufferIterator look(cursor());
        look.goToFrame(frame);
        return joint.getTMForBuffer(&look);
    }

    FrameBufferIterator& cursor() { return buffer.getRecordIterator(); }

    QXData::CharacterData character;
    FrameBuffer buffer;
};
