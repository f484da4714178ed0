/*
 * Selects the mode's selection tool before the modal dialog opens, then rebuilds the accelerators
 * only after OK and only when a callback was given.
 */
#include "app/shell/keyboard/KeyboardOptions.h"

#include "app/shell/keyboard/HotkeyDialog.h"
#include "runtime/modes/OrvSMode.h"

int runKeyboardOptions(const KeyboardOptionsRequest& request)
{
    if (request.mode)
        request.mode->selectSelectionTool();
    HotkeyDialog dialog(request.manager, request.profilesFile);
    const int answer = dialog.DoModal();
    if (answer == platform::ui::kDialogIdOk && request.rebuildAccelerators)
        request.rebuildAccelerators();
    return answer;
}
