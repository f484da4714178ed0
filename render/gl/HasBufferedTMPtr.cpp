/*
 * Asks for the viewed iterator at each call, with no relative matrix.
 */
#include "render/gl/HasBufferedTMPtr.h"

#include "scene/nodes/tree/FrameBufferPositions.h"

AttachableToTM::BoundMatrices HasBufferedTMPtr::getBoundMatrices() const
{
    return {&recorded(FrameBufferPositions::getViewed(), m_index), nullptr};
}
