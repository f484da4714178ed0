/*
 * Holds the installed reader in an atomic pointer that owns nothing, so whoever installs it must
 * keep it alive.
 */
#include "scene/model/services/WorldSensorReader.h"

#include <atomic>

namespace {

std::atomic<WorldSensorReader*> installedSensorReader{nullptr};

} // namespace

WorldSensorReader* WorldSensorReader::getInstance()
{
    return installedSensorReader.load();
}

void WorldSensorReader::setInstance(WorldSensorReader* reader)
{
    installedSensorReader.store(reader);
}
