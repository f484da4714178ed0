/*
 * Ids shared by the dialog's template and its handlers, so both name the same controls.
 */
#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"

// The "Version Control" dialog's controls.
inline constexpr int kVersionControlDialogId = 598;
inline constexpr int kVersionControlSystemListId = 1232;
inline constexpr int kVersionControlSettingsButtonId = 1231;

const platform::ui::DialogTemplate& versionControlDialogTemplate();
