/*
 * Builds the warning's layout once and shares it by reference with every caller. The message is
 * cut into two labels at its double blank.
 */
#include "app/shell/document/ProcessorWarningDialogTemplate.h"

#include "app/shell/document/ProcessorWarningDialog.h"

#include <string>

using platform::ui::DialogControlKind;

namespace {

// Labels do not wrap: the warning shows one sentence per line, split where
// the text has its two blanks.
std::string processorWarningLine(int line)
{
    const std::string text = ProcessorWarningDialog::kWarningText;
    const std::size_t gap = text.find("  ");
    if (gap == std::string::npos)
        return line == 0 ? text : std::string();
    return line == 0 ? text.substr(0, gap) : text.substr(gap + 2);
}

} // namespace

const platform::ui::DialogTemplate& processorWarningDialogTemplate()
{
    static const platform::ui::DialogTemplate kDialog{
        kProcessorWarningDialogId,
        ProcessorWarningDialog::kTitle,
        260,
        76,
        {
            {DialogControlKind::Label, platform::ui::kDialogIdStatic, processorWarningLine(0), {7, 7, 246, 10}},
            {DialogControlKind::Label, platform::ui::kDialogIdStatic, processorWarningLine(1), {7, 19, 246, 10}},
            {DialogControlKind::CheckBox, kDoNotShowAgainCheckId, ProcessorWarningDialog::kDoNotShowAgainText,
             {7, 37, 120, 10}},
            {DialogControlKind::Button, platform::ui::kDialogIdOk, "OK", {105, 55, 50, 14}, true},
        }};
    return kDialog;
}
