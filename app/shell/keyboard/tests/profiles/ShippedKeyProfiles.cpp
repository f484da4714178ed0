/*
 * Builds the text of the shipped profiles in memory, from a fresh manager holding the standard
 * profile and its copy.
 */
#include "app/shell/keyboard/tests/profiles/ShippedKeyProfiles.h"

#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/keyboard/KeyCommandNames.h"
#include "app/shell/keyboard/KeyMappingManager.h"

#include <stdexcept>

namespace keyprofilegen {

std::string shippedProfilesText()
{
    // Must come before the manager is made, as its standard profile takes its keys from this
    // routine.
    setKeyCommandRoutine(&MainCommandMap::keyCommands);
    KeyMappingManager profiles;
    if (!profiles.createProfile(kUserDefinedProfileName, KeyMappingManager::kStandardProfileName))
        throw std::logic_error(std::string("cannot copy the profile ") + KeyMappingManager::kStandardProfileName);
    std::string text;
    profiles.saveToString(text, true);
    return text;
}

} // namespace keyprofilegen
