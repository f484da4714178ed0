#pragma once

#include "app/shell/keyboard/HotkeyDialog.h"

#include <string>

// The shipped keyboard profiles file, data/keyboard/defaultKeyMapping.xml:
// the standard profile, whose keys are the command table's default keys,
// copied into the one profile a user may edit. The generator writes it and
// KeyMappingFileTest compares the shipped file with it.
namespace keyprofilegen {

inline constexpr const char* kUserDefinedProfileName = HotkeyDialog::kUserDefinedProfileName;

// The file's text, as the program writes it (the command table's keys
// installed first, as the main frame installs them).
std::string shippedProfilesText();

} // namespace keyprofilegen
