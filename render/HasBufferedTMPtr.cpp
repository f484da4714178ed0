/*
 * Binds to the matrix recorded at m_index in the viewed frame.
 */
#include "render/HasBufferedTMPtr.h"

#include "scene/nodes/FrameBufferPositions.h"

AttachableToTM::BoundMatrices HasBufferedTMPtr::getBoundMatrices() const
{
    return {&recorded(FrameBufferPositions::getViewed(), m_index), nullptr};
}
