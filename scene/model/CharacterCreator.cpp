/*
 * Keeps one process-wide character creator in an atomic pointer, not owned and null until
 * installed.
 */
#include "scene/model/CharacterCreator.h"

#include <atomic>

namespace {

std::atomic<CharacterCreator*> installed{nullptr};

} // namespace

CharacterCreator* CharacterCreator::getInstance()
{
    return installed.load();
}

void CharacterCreator::setInstance(CharacterCreator* creator)
{
    installed.store(creator);
}
