/*
 * Redirects the process-wide frame cursor for the lifetime of a scope object, with the
 * own-transform switch as an optional second stage that the destructor turns off again.
 */
#include "events/animation/MotionRecordingScope.h"

#include "scene/nodes/tree/AnimatableTransform.h"
#include "scene/nodes/tree/FrameBufferPositions.h"

namespace QXData {

// The current cursor is read in the initializer, before the body replaces it.
MotionRecordingScope::MotionRecordingScope(FrameBufferIterator& recording, FrameBufferIterator* restore)
    : m_restore(restore ? restore : FrameBufferPositions::getCurrent())
{
    FrameBufferPositions::setCurrent(&recording);
}

MotionRecordingScope::~MotionRecordingScope()
{
    AnimatableTransform::setUseOwnTransform(false);
    FrameBufferPositions::setCurrent(m_restore);
}

void MotionRecordingScope::startBaking()
{
    AnimatableTransform::setUseOwnTransform(true);
}

} // namespace QXData
