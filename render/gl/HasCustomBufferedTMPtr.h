#pragma once

#include "render/gl/AttachableToTM.h"

// Bound to a recorded transform, read at the frame of an iterator the
// caller gives.
class HasCustomBufferedTMPtr : public AttachableToTM {
public:
    void clear() override
    {
        m_index = -1;
        m_iterator = nullptr;
    }
    void setCustomBuffer(FrameBufferIterator* iterator, int index) override
    {
        m_iterator = iterator;
        m_index = index;
    }

protected:
    BoundMatrices getBoundMatrices() const override { return {&recorded(m_iterator, m_index), nullptr}; }

private:
    int m_index = -1;
    FrameBufferIterator* m_iterator = nullptr;
};
