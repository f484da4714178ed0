/*
 * Builds a column of labelled integer boxes and turns what is typed there into checked numbers.
 * The constructor makes one label and one box per field, in order, so an index means the same
 * field in m_fields, m_edits and the result of values(). ask() runs the form; OK ends it with 1
 * only once accept() passes, and only that result leads to values().
 */
#include "pelmorra/gui/NumberDialog.h"

#include "platform/ui/buttons/DialogKeys.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <climits>

using namespace platform::ui;

NumberDialog::NumberDialog(const std::string& caption, const std::string& group, std::vector<Field> fields)
    : m_form(caption, Form::Border::Dialog), m_fields(std::move(fields)), m_ok(m_form, "OK"), m_cancel(m_form, "Cancel")
{
    const int rowHeight = 28;
    int top = 12;
    Widget* parent = &m_form;
    int left = 12;
    if (!group.empty()) {
        m_group = std::make_unique<GroupBox>(m_form, group);
        // The frame grows by a row per field: two fields give 24 + 2 * 28 = 80.
        m_group->setBounds(8, 4, 200, 24 + rowHeight * static_cast<int>(m_fields.size()));
        parent = m_group.get();
        top = 22;
        left = 8;
    }
    for (const Field& f : m_fields) {
        auto label = std::make_unique<Label>(*parent, f.label);
        label->setBounds(left, top + 4, 110, 20);
        // The box itself takes any number, so that OK can name the range.
        auto edit = std::make_unique<SpinEdit>(*parent, INT_MIN, INT_MAX, f.value);
        edit->setBounds(left + 112, top, 70, 24);
        // Alt and the label's underlined letter reach its box.
        label->setBuddy(*edit);
        m_labels.push_back(std::move(label));
        m_edits.push_back(std::move(edit));
        top += rowHeight;
    }
    const int buttonsLeft = group.empty() ? 210 : 216;
    m_ok.setBounds(buttonsLeft, 8, 75, 26);
    m_cancel.setBounds(buttonsLeft, 40, 75, 26);
    // One ungrouped field ends at 12 + 28 + 8 = 48, so the minimum of 76 applies and Cancel, whose
    // bottom is at 66, still fits. Two grouped fields give 22 + 56 + 16 = 94.
    m_form.setClientSize(buttonsLeft + 87, std::max(76, top + (group.empty() ? 8 : 16)));
    m_ok.onClick([this] {
        if (accept())
            m_form.endModal(1);
    });
    m_cancel.onClick([this] { m_form.endModal(0); });
    // Return presses OK and Escape cancels, as in every other dialog,
    // whichever field has the focus.
    DialogKeys::install(m_form, m_ok, &m_cancel);
}

std::string NumberDialog::RangeMessage(int minimum, int maximum)
{
    return "Please enter an integer between " + std::to_string(minimum) + " and " + std::to_string(maximum) + ".";
}

bool NumberDialog::accept()
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const std::optional<int> v = m_edits[i]->currentValue();
        // Both limits are allowed: 1 to 10 takes 10 and refuses 11. A box without a number fails
        // too, and the first failure ends the check, so one message appears at a time.
        if (!v || *v < m_fields[i].minimum || *v > m_fields[i].maximum) {
            messageBox({m_form.caption(), RangeMessage(m_fields[i].minimum, m_fields[i].maximum),
                        MessageIcon::Warning, MessageButtons::Ok});
            return false;
        }
    }
    return true;
}

std::vector<int> NumberDialog::values() const
{
    std::vector<int> result;
    // After accept() has passed, each box holds a number; the 0 only stands in when this is called
    // without that check.
    for (const auto& edit : m_edits)
        result.push_back(edit->currentValue().value_or(0));
    return result;
}

std::optional<std::vector<int>> NumberDialog::ask()
{
    m_form.centre();
    if (!m_edits.empty())
        DialogKeys::focusFirstBox(*m_edits.front());
    if (m_form.runModal() != 1)
        return std::nullopt;
    return values();
}
