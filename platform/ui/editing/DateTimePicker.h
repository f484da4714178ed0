#pragma once

#include "platform/ui/Widget.h"
#include "platform/ui/datetime/OleDateTime.h"

#include <functional>

namespace platform::ui {

// A field that shows and edits a date, or a time of day, with arrows that
// step the part under the caret. It holds a whole date-time with a status:
// the part it does not show is kept as it was set. A date-time set as null
// or invalid shows blank and reads back with that status until the user
// changes the field, which makes it valid.
class DateTimePicker : public Widget {
public:
    enum class Mode { Date, TimeOfDay };

    DateTimePicker(Widget& parent, int controlId, Mode mode);
    ~DateTimePicker() override;

    int controlId() const { return m_controlId; }
    Mode mode() const { return m_mode; }
    // A valid date-time outside the field's calendar reads back invalid.
    void setTime(const OleDateTime& time);
    OleDateTime time() const;
    // The sunken frame around the field.
    void setFrameShown(bool shown);
    bool frameShown() const;

    // A key pressed while the field has the focus, before the field handles
    // it; true keeps it from the field.
    void onKeyDown(std::function<bool(unsigned virtualKey, bool shift)> handler);
    // The focus went to the window named (null when it is none of the
    // program's), after the field's own handling of it.
    void onFocusOut(std::function<void(Widget* to)> handler);

private:
    int m_controlId;
    Mode m_mode;
};

} // namespace platform::ui
