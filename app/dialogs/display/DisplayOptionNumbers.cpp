#include "app/dialogs/display/DisplayOptionNumbers.h"

#include "base/core/util/StringUtils.h"
#include "base/expr/values/ValueText.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/TemplateDialog.h"

std::string DisplayOptionNumbers::floatText(float value)
{
    return floatToString(value);
}

std::string DisplayOptionNumbers::intText(int value)
{
    return ExprParser::intToString(value);
}

std::optional<double> DisplayOptionNumbers::read(const DisplayOptionField& field, const std::string& text)
{
    return Properties::TypedNumber::read(field.type, field.range, field.label, text).value;
}

std::optional<DisplayOptionNumbers::Refusal>
DisplayOptionNumbers::firstRefused(platform::ui::TemplateDialog& dialog, const std::vector<DisplayOptionField>& fields)
{
    for (const DisplayOptionField& field : fields) {
        const std::string typed = dialog.text(field.editId);
        // A box that shows the value in use was not typed into: a value the
        // renderer holds that a person could not type (a negative wheel
        // zoom) stays without a word.
        if (typed == field.kept)
            continue;
        const Properties::TypedNumber::Reading reading =
            Properties::TypedNumber::read(field.type, field.range, field.label, typed);
        if (reading.value)
            continue;
        // The box shows the value in use again before the person reads why.
        dialog.setText(field.editId, field.kept);
        return Refusal{field.editId, reading.refusal};
    }
    return std::nullopt;
}

void DisplayOptionNumbers::tell(const std::string& caption, const Refusal& refusal)
{
    platform::ui::messageBox(
        platform::ui::MessageRequest(caption, refusal.text + ".", platform::ui::MessageIcon::Warning));
}
