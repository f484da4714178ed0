/*
 * Decides the run order of two events by comparing one key after another; the first key that
 * differs settles it.
 */
#include "scene/model/services/TriggeredEventInterface.h"

namespace QXData {

bool eventPrecedes(const TriggeredEventInterface* a, const TriggeredEventInterface* b)
{
    const bool aTransition = a->getEventType() == TriggeredEventInterface::TRANSITION;
    const bool bTransition = b->getEventType() == TriggeredEventInterface::TRANSITION;
    if (aTransition != bTransition)
        return aTransition;
    const bool aIncarnation = a->getEventType() == TriggeredEventInterface::INCARNATION;
    const bool bIncarnation = b->getEventType() == TriggeredEventInterface::INCARNATION;
    if (aIncarnation != bIncarnation)
        return aIncarnation;
    // Here the larger value runs first, 5 before 1, whereas for the frames below the smaller does.
    if (a->getPriority() != b->getPriority())
        return a->getPriority() > b->getPriority();
    if (a->getStartFrameNumber() != b->getStartFrameNumber())
        return a->getStartFrameNumber() < b->getStartFrameNumber();
    // Strict on the last key too, so events equal in every key precede each other neither way, as
    // a sort requires.
    return a->getEndFrameNumber() < b->getEndFrameNumber();
}

} // namespace QXData
