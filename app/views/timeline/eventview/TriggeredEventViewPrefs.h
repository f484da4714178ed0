#pragma once

#include "platform/ui/sheets/PropertySheet.h"

namespace MultiTrackView {

class TriggeredEventView;

// The "Event View Options" sheet: the "Event View" and "Indicator" pages
// over the view's preferences, and three buttons of its own under the tabs.
// "Save" writes the preferences file, "Reset" brings back the defaults,
// "Close" (like the close box) hides the sheet. The view owns it; its
// window is a tool window made once and then only shown and hidden.
class TriggeredEventViewPrefs {
public:
    static constexpr const char* kTitle = "Event View Options";
    static constexpr int kSaveButtonId = 1182;
    static constexpr int kResetButtonId = 1183;
    static constexpr int kCloseButtonId = 1184;
    static constexpr const char* kSaveCaption = "Save";
    static constexpr const char* kResetCaption = "Reset";
    static constexpr const char* kCloseCaption = "Close";
    // The layout of the buttons: the sheet grows by kSheetGrowth; each
    // button is kButtonWidth x kButtonHeight, the first at the tab
    // control's left edge kButtonGap below it, each next kButtonStep right.
    static constexpr int kSheetGrowth = 34;
    static constexpr int kButtonWidth = 60;
    static constexpr int kButtonHeight = 20;
    static constexpr int kButtonGap = 7;
    static constexpr int kButtonStep = 67;

    explicit TriggeredEventViewPrefs(TriggeredEventView& view);
    TriggeredEventViewPrefs(const TriggeredEventViewPrefs&) = delete;
    TriggeredEventViewPrefs& operator=(const TriggeredEventViewPrefs&) = delete;

    // Makes the window once and lays it out; false when it was made
    // already or cannot be made (no application).
    bool create();
    // Shown with its bottom left corner at the screen point.
    void showAt(int x, int y);
    void hide();
    bool shown() const { return m_sheet.shown(); }

    // The buttons' work.
    void onSave();
    void onReset();
    void onClose();

    platform::ui::PropertySheet& sheet() { return m_sheet; }

private:
    TriggeredEventView& m_view;
    platform::ui::PropertySheet m_sheet;
};

} // namespace MultiTrackView
