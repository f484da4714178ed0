#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/sheets/PropertyPage.h"

#include <optional>
#include <string>

namespace MultiTrackView {

class View;

// The "Event View" page: the tool tip's delay, duration, padding and switch
// and the select-or-move delay, written into the view's preferences as they
// are typed. The page keeps no copy. A box holds one whole number within
// what the file's reader keeps; any other text is refused as it is typed:
// the box shows the value in use again and, unless it was emptied to type
// afresh, the person is told which box and text.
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
    // The boxes' labels, as shown and as refusals name them.
    static constexpr const char* kTooltipDelayLabel = "Delay(ms)";
    static constexpr const char* kTooltipDurationLabel = "Show(ms)";
    static constexpr const char* kTooltipPaddingLabel = "Padding";
    static constexpr const char* kHoldDelayLabel = "Select/Move(ms)";

    // The box's text as the property editor reads a whole-number row's, when
    // it is one whole number from `lowest` to `highest`. Otherwise the box
    // shows `kept` again and, unless it is empty, a message names the box
    // and the text.
    static std::optional<int> typedWhole(platform::ui::TemplateDialog& dialog, int editId, const char* label,
                                         int lowest, int highest, int kept);

    bool onSetActive() override;
    // The check box and the three tool-tip edits from the preferences.
    void refresh();

private:
    void onTooltipsEnabledClicked();
    // Takes the edit's number into the field when typedWhole takes it.
    void onEditChanged(int editId, const char* label, int& field, int minimum, int most);

    View& m_view;
};

} // namespace MultiTrackView
