/*
 * Holds one process-wide reader pointer, null until one is set; replacing it deletes nothing.
 */
#include "scene/model/WorldSensorReader.h"

#include <atomic>

namespace {

std::atomic<WorldSensorReader*> installed{nullptr};

} // namespace

WorldSensorReader* WorldSensorReader::getInstance()
{
    return installed.load();
}

void WorldSensorReader::setInstance(WorldSensorReader* reader)
{
    installed.store(reader);
}
