#pragma once

#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/SpinEdit.h"
#include "platform/ui/Widget.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A small modal dialog of integer fields with OK and Cancel: New, Zoom Image
// and Time Interval. It opens with the focus in the first field, its number
// selected. OK (or Return) checks each field against its range and, for a
// value outside it, says so and stays open on that field. Cancel, Escape and
// the title bar's close button leave without a value.
class NumberDialog {
public:
    struct Field {
        std::string label;
        int minimum;
        int maximum;
        int value;
    };

    // `group` puts the fields in a framed group of that caption.
    NumberDialog(const std::string& caption, const std::string& group, std::vector<Field> fields);

    // Runs the dialog; the values on OK, nothing on Cancel.
    std::optional<std::vector<int>> ask();

    // What OK does: true when every field holds a number within its range.
    bool accept();
    std::vector<int> values() const;

    platform::ui::Form& form() { return m_form; }
    platform::ui::SpinEdit& field(size_t i) { return *m_edits.at(i); }
    platform::ui::Button& okButton() { return m_ok; }

    // The framework's words for a value out of range.
    static std::string RangeMessage(int minimum, int maximum);

private:
    platform::ui::Form m_form;
    std::unique_ptr<platform::ui::GroupBox> m_group;
    std::vector<Field> m_fields;
    std::vector<std::unique_ptr<platform::ui::Label>> m_labels;
    std::vector<std::unique_ptr<platform::ui::SpinEdit>> m_edits;
    platform::ui::Button m_ok;
    platform::ui::Button m_cancel;
};
