#pragma once

#include "app/dialogs/display/DisplayOptionField.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class TemplateDialog;
}

// How the display options' pages show and read their numbers: a float as
// floatToString writes it ("20.0", "0.15"), an integer in plain decimal,
// whatever the locale. A box's text is read as the property editor reads a
// row's (Properties::TypedNumber): one whole number or one finite real
// within the box's range, or nothing.
class DisplayOptionNumbers {
public:
    struct Refusal {
        int editId = 0;
        // "<label> cannot be "<text>": it must be …".
        std::string text;
    };

    static std::string floatText(float value);
    static std::string intText(int value);
    // The number the box's text gives, when it is taken.
    static std::optional<double> read(const DisplayOptionField& field, const std::string& text);
    // The first box whose text, other than the value in use, is refused;
    // that box shows the value in use again. None when every box's text is
    // taken.
    static std::optional<Refusal> firstRefused(platform::ui::TemplateDialog& dialog,
                                               const std::vector<DisplayOptionField>& fields);
    // Tells the person why, under the caption.
    static void tell(const std::string& caption, const Refusal& refusal);
};
