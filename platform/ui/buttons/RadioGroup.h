#pragma once

#include "platform/ui/Widget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class TemplateDialog;

// One radio button as a window shows it.
class RadioButton : public Widget {
public:
    RadioButton(Widget& parent, const std::string& caption);
    std::string caption() const;
    bool checked() const;
    // Set by the program: nothing is told.
    void setChecked(bool checked);
    // A person's click.
    void onClick(std::function<void()> handler);
    void click();
};

// Radio buttons of a template dialog bound to one index: the buttons are
// the template's Window entries with the given ids, their captions the
// entries' texts, and the button at position N checks index N. The group
// holds the index itself, so its owner reads and writes it the same with a
// window or without one; every window showing the dialog mirrors it. Make
// the group before the dialog's window is made.
class RadioGroup {
public:
    RadioGroup(TemplateDialog& dialog, std::vector<int> buttonIds);
    ~RadioGroup();
    RadioGroup(const RadioGroup&) = delete;
    RadioGroup& operator=(const RadioGroup&) = delete;

    const std::vector<int>& buttonIds() const;
    // -1 while no button is checked.
    int index() const;
    // The program's choice; an index outside the buttons checks none.
    // Nothing is told.
    void setIndex(int index);
    // Runs after a person's click changed the index.
    void onChange(std::function<void()> handler);
    // What a person's click on the button of that id does; an id outside
    // the group does nothing.
    void click(int controlId);

    struct State; // shared with the buttons the windows show

private:
    std::shared_ptr<State> m_state;
};

} // namespace platform::ui
