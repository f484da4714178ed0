/*
 * Holds one process-wide creator pointer in an atomic, null until one is set; the pointer is not
 * owned.
 */
#include "scene/nodes/bodies/StoredJointCreator.h"

#include <atomic>

namespace QXData {

namespace {

std::atomic<StoredJointCreator*> installed{nullptr};

} // namespace

StoredJointCreator* StoredJointCreator::getInstance()
{
    return installed.load();
}

void StoredJointCreator::setInstance(StoredJointCreator* creator)
{
    installed.store(creator);
}

} // namespace QXData
