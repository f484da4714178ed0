/*
 * Holds the one process-wide creator pointer in an atomic, so threads may read and replace it;
 * ownership stays outside.
 */
#include "scene/model/services/CharacterCreator.h"

#include <atomic>

namespace {

std::atomic<CharacterCreator*> installedCharacterCreator{nullptr};

} // namespace

CharacterCreator* CharacterCreator::getInstance()
{
    return installedCharacterCreator.load();
}

void CharacterCreator::setInstance(CharacterCreator* creator)
{
    installedCharacterCreator.store(creator);
}
