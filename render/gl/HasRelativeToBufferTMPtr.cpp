/*
 * Asks for the viewed iterator at each call; only the base follows the frame.
 */
#include "render/gl/HasRelativeToBufferTMPtr.h"

#include "scene/nodes/tree/FrameBufferPositions.h"

AttachableToTM::BoundMatrices HasRelativeToBufferTMPtr::getBoundMatrices() const
{
    return {&recorded(FrameBufferPositions::getViewed(), m_index), &orIdentity(m_relative)};
}
