#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"

// The "Processor Warning" dialog's controls: the warning, OK and the check
// box that stops the warning.
inline constexpr int kProcessorWarningDialogId = 789;
inline constexpr int kDoNotShowAgainCheckId = 1240;

const platform::ui::DialogTemplate& processorWarningDialogTemplate();
