#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"

// The "Perforce Settings..." dialog's controls: one drop-down list per
// stored action.
inline constexpr int kVersionControlSettingsDialogId = 599;
inline constexpr int kOnOpenListId = 1233;
inline constexpr int kOnSaveListId = 1144;
inline constexpr int kOnSaveNewListId = 1145;
inline constexpr int kOnCloseListId = 1147;

const platform::ui::DialogTemplate& versionControlSettingsDialogTemplate();
