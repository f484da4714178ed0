#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"

// The layout of the "AVI Tools" dialog, in dialog units.
const platform::ui::DialogTemplate& videoGeneratorDialogTemplate();
