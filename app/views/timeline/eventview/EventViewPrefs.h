#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/sheets/PropertyPage.h"

#include <string>

namespace MultiTrackView {

class View;

// The "Event View" page: the tool tip's delay, duration, padding and switch
// and the select-or-move delay, written into the view's preferences as they
// are typed. The page keeps no copy.
class EventViewPrefs : public platform::ui::PropertyPage {
public:
    static constexpr int kTemplateId = 524;
    static constexpr int kTooltipDelayEditId = 1070;
    static constexpr int kTooltipDurationEditId = 1071;
    static constexpr int kHoldDelayEditId = 1072;
    static constexpr int kTooltipPaddingEditId = 1073;
    static constexpr int kTooltipsEnabledBoxId = 1080;

    explicit EventViewPrefs(View& view);

    static platform::ui::DialogTemplate makeTemplate();
    // The integer the text starts with (after blanks, with a sign), 0 when
    // it starts with none; clamped to int.
    static int leadingInteger(const std::string& text);

    bool onSetActive() override;
    // The check box and the three tool-tip edits from the preferences.
    void refresh();

private:
    void onTooltipsEnabledClicked();
    // Takes the edit's number into the field when it is at least the
    // minimum; otherwise puts the field's value back into the edit.
    void onEditChanged(int editId, int& field, int minimum, int most);

    View& m_view;
};

} // namespace MultiTrackView
