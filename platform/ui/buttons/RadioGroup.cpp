#include "platform/ui/buttons/RadioGroup.h"

#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace platform::ui {

RadioButton::RadioButton(Widget& parent, const std::string& caption)
    : Widget(makeControl<QRadioButton>(parent, QString::fromStdString(caption)))
{
    // The group decides which button is checked, across windows as well.
    if (auto* button = as<QRadioButton>(*this))
        button->setAutoExclusive(false);
}

std::string RadioButton::caption() const
{
    auto* button = as<QRadioButton>(*this);
    return button ? button->text().toStdString() : std::string();
}

bool RadioButton::checked() const
{
    auto* button = as<QRadioButton>(*this);
    return button && button->isChecked();
}

void RadioButton::setChecked(bool checked)
{
    if (auto* button = as<QRadioButton>(*this)) {
        const QSignalBlocker quiet(button);
        button->setChecked(checked);
    }
}

void RadioButton::onClick(std::function<void()> handler)
{
    if (auto* button = as<QRadioButton>(*this))
        QObject::connect(button, &QRadioButton::clicked, button, [handler = std::move(handler)] {
            if (handler)
                handler();
        });
}

void RadioButton::click()
{
    if (auto* button = as<QRadioButton>(*this))
        button->click();
}

struct RadioGroup::State {
    std::vector<int> ids;
    int index = -1;
    std::function<void()> changed;
    // The buttons the windows show now, with their positions in the group.
    std::vector<std::pair<RadioButton*, int>> shown;

    void mirror()
    {
        for (const auto& [button, position] : shown)
            button->setChecked(position == index);
    }
    void clicked(int position)
    {
        const bool changes = position != index;
        index = position;
        // A click on the checked button must leave it checked.
        mirror();
        if (changes && changed)
            changed();
    }
};

namespace {

// A button of the group in one window showing the dialog; it leaves the
// group's list when that window goes.
class RadioGroupWindowButton : public DialogWindowControl {
public:
    RadioGroupWindowButton(Widget& parent, const std::string& caption, std::shared_ptr<RadioGroup::State> state,
                           int position)
        : m_state(std::move(state)), m_button(parent, caption)
    {
        m_state->shown.emplace_back(&m_button, position);
        m_button.setChecked(position == m_state->index);
        m_button.onClick([state = std::weak_ptr<RadioGroup::State>(m_state), position] {
            if (auto live = state.lock())
                live->clicked(position);
        });
    }
    ~RadioGroupWindowButton() override
    {
        auto& shown = m_state->shown;
        shown.erase(std::remove_if(shown.begin(), shown.end(),
                                   [this](const auto& entry) { return entry.first == &m_button; }),
                    shown.end());
    }
    RadioGroupWindowButton(const RadioGroupWindowButton&) = delete;
    RadioGroupWindowButton& operator=(const RadioGroupWindowButton&) = delete;
    Widget& widget() override { return m_button; }

private:
    std::shared_ptr<RadioGroup::State> m_state;
    RadioButton m_button;
};

std::string radioGroupCaption(const TemplateDialog& dialog, int controlId)
{
    for (const DialogControlTemplate& control : dialog.dialogTemplate().controls)
        if (control.id == controlId)
            return control.text;
    return {};
}

} // namespace

RadioGroup::RadioGroup(TemplateDialog& dialog, std::vector<int> buttonIds) : m_state(std::make_shared<State>())
{
    m_state->ids = std::move(buttonIds);
    for (std::size_t i = 0; i < m_state->ids.size(); ++i) {
        const int id = m_state->ids[i];
        const int position = static_cast<int>(i);
        const std::string caption = radioGroupCaption(dialog, id);
        // The windows may outlive the group: each button keeps the state.
        dialog.onCreateWindow(id, [state = m_state, caption, position](Widget& parent) {
            return std::make_unique<RadioGroupWindowButton>(parent, caption, state, position);
        });
    }
}

RadioGroup::~RadioGroup()
{
    // Buttons still shown answer nobody from now on.
    m_state->changed = nullptr;
}

const std::vector<int>& RadioGroup::buttonIds() const
{
    return m_state->ids;
}

int RadioGroup::index() const
{
    return m_state->index;
}

void RadioGroup::setIndex(int index)
{
    m_state->index = index >= 0 && index < static_cast<int>(m_state->ids.size()) ? index : -1;
    m_state->mirror();
}

void RadioGroup::onChange(std::function<void()> handler)
{
    m_state->changed = std::move(handler);
}

void RadioGroup::click(int controlId)
{
    const auto found = std::find(m_state->ids.begin(), m_state->ids.end(), controlId);
    if (found != m_state->ids.end())
        m_state->clicked(static_cast<int>(found - m_state->ids.begin()));
}

} // namespace platform::ui
