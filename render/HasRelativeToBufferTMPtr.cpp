/*
 * Pairs the viewed frame's recorded matrix with a relative one, or identity.
 */
#include "render/HasRelativeToBufferTMPtr.h"

#include "scene/nodes/FrameBufferPositions.h"

AttachableToTM::BoundMatrices HasRelativeToBufferTMPtr::getBoundMatrices() const
{
    return {&recorded(FrameBufferPositions::getViewed(), m_index), &orIdentity(m_relative)};
}
