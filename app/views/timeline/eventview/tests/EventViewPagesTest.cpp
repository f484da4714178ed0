/*
 * Exercises the two option pages of the event view against the preferences held by a view.
 * Activating a page copies the preferences into its controls; typing, clicking or choosing then
 * writes straight back, with no separate apply step. Refused text leaves the preference alone,
 * puts the value in use back into the box and raises a message, which a hook collects. The last
 * test places both pages in a property sheet to show that they also work with real controls.
 */
#include "app/views/timeline/eventview/EventViewIndicator.h"
#include "app/views/timeline/eventview/EventViewPrefs.h"
#include "app/views/timeline/View.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/sheets/PropertySheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using MultiTrackView::EventViewIndicator;
using MultiTrackView::EventViewPrefs;
using MultiTrackView::ViewPreferences;

// One text typed into one box of a fresh page. The expected field is the typed number if it is
// accepted, and otherwise the default the view started with.
struct PrefsEditCase {
    int editId;
    std::string typed;
    int expectedField;
    // What the edit shows afterwards.
    std::string expectedText;
    // What the person is told; empty: nothing.
    std::string message;
};

// Keeps the text of every message box while it lives.
class PrefsMessages {
public:
    // The hook writes into this object, so it may be neither copied nor outlived by the hook. The
    // destructor clears the hook instead of restoring an earlier one, so two of these must not
    // overlap.
    PrefsMessages()
    {
        platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
            texts.push_back(request.text);
            return platform::ui::MessageAnswer::Ok;
        });
    }
    ~PrefsMessages() { platform::ui::setMessageHook(nullptr); }
    PrefsMessages(const PrefsMessages&) = delete;
    PrefsMessages& operator=(const PrefsMessages&) = delete;

    std::vector<std::string> texts;
};

// Maps an edit to the preference it writes. Any id not named here falls through to the padding, so
// a new edit needs its own case.
int& prefsFieldOf(ViewPreferences& prefs, int editId)
{
    switch (editId) {
    case EventViewPrefs::kTooltipDelayEditId:
        return prefs.tooltipDelay;
    case EventViewPrefs::kTooltipDurationEditId:
        return prefs.tooltipDuration;
    case EventViewPrefs::kHoldDelayEditId:
        return prefs.holdDelay;
    default:
        return prefs.tooltipPadding;
    }
}

// A box takes one whole number within what the file's reader keeps ("750ms"
// once gave 750, "abc" a padding of 0); any other text is refused as it is
// typed, naming the box and the text, and the box shows the value in use.
TEST(EventViewPrefsPageTest, EditsAreValidatedAndWrittenIntoTheView)
{
    const std::string delays = "it must be a whole number from 1 to 60000.";
    // The defaults are 500, 5000, 225 and a padding of 2. Empty text is passed over silently and
    // the old value returns. Text that is a number but out of range, such as "-3", gets the
    // message with the limits, while "750ms" is refused for its form. Zero is too small for the
    // delays but allowed for the padding. In the last case the leading space is accepted: the
    // preference becomes 9 and the box keeps " 9" as typed.
    const PrefsEditCase cases[] = {
        {EventViewPrefs::kTooltipDelayEditId, "", 500, "500", ""},
        {EventViewPrefs::kTooltipDelayEditId, "0", 500, "500", "Delay(ms) cannot be \"0\": " + delays},
        {EventViewPrefs::kTooltipDelayEditId, "1", 1, "1", ""},
        {EventViewPrefs::kTooltipDelayEditId, "750ms", 500, "500",
         "Delay(ms) cannot be \"750ms\": it must be one whole number."},
        {EventViewPrefs::kTooltipDelayEditId, "60001", 500, "500", "Delay(ms) cannot be \"60001\": " + delays},
        {EventViewPrefs::kTooltipDurationEditId, "abc", 5000, "5000",
         "Show(ms) cannot be \"abc\": it must be one whole number."},
        {EventViewPrefs::kTooltipDurationEditId, "-3", 5000, "5000", "Show(ms) cannot be \"-3\": " + delays},
        {EventViewPrefs::kTooltipDurationEditId, "1e40", 5000, "5000",
         "Show(ms) cannot be \"1e40\": it must be one whole number."},
        {EventViewPrefs::kHoldDelayEditId, "300", 300, "300", ""},
        {EventViewPrefs::kHoldDelayEditId, "0", 225, "225", "Select/Move(ms) cannot be \"0\": " + delays},
        {EventViewPrefs::kHoldDelayEditId, "nan", 225, "225",
         "Select/Move(ms) cannot be \"nan\": it must be a whole number."},
        {EventViewPrefs::kTooltipPaddingEditId, "0", 0, "0", ""},
        {EventViewPrefs::kTooltipPaddingEditId, "-1", 2, "2",
         "Padding cannot be \"-1\": it must be a whole number from 0 to 100."},
        {EventViewPrefs::kTooltipPaddingEditId, "12abc", 2, "2",
         "Padding cannot be \"12abc\": it must be one whole number."},
        {EventViewPrefs::kTooltipPaddingEditId, " 9", 9, " 9", ""},
    };
    for (const PrefsEditCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.editId) + " '" + c.typed + "'");
        // All three are new for each case, so neither a message nor an accepted value leaks into
        // the next. The view is declared before the page that refers to it and so outlives it.
        PrefsMessages messages;
        MultiTrackView::View view;
        EventViewPrefs page(view);
        ASSERT_TRUE(page.onSetActive());
        page.dialog().typeText(c.editId, c.typed);
        // The preference and the box are checked separately because a refusal has to restore the
        // box as well as spare the preference.
        EXPECT_EQ(prefsFieldOf(view.preferences(), c.editId), c.expectedField);
        EXPECT_EQ(page.dialog().text(c.editId), c.expectedText);
        if (c.message.empty())
            EXPECT_TRUE(messages.texts.empty());
        else
            EXPECT_EQ(std::vector<std::string>{c.message}, messages.texts);
    }
}

TEST(EventViewPrefsPageTest, ActivationShowsTheViewAndTheSwitchDisablesTheTooltipEdits)
{
    MultiTrackView::View view;
    // Neither number is a default, so seeing them in the boxes proves they were read from this
    // view.
    view.preferences().tooltipDelay = 321;
    view.preferences().holdDelay = 99;
    EventViewPrefs page(view);
    page.onSetActive();
    EXPECT_EQ(page.dialog().text(EventViewPrefs::kTooltipDelayEditId), "321");
    EXPECT_EQ(page.dialog().text(EventViewPrefs::kHoldDelayEditId), "99");
    EXPECT_TRUE(page.dialog().isChecked(EventViewPrefs::kTooltipsEnabledBoxId));

    // Tooltips start switched on, so the first click turns them off. The hold delay has nothing to
    // do with tooltips and its edit must stay usable.
    page.dialog().click(EventViewPrefs::kTooltipsEnabledBoxId);
    EXPECT_FALSE(view.preferences().tooltipsEnabled);
    for (const int id : {EventViewPrefs::kTooltipDelayEditId, EventViewPrefs::kTooltipDurationEditId,
                         EventViewPrefs::kTooltipPaddingEditId})
        EXPECT_FALSE(page.dialog().isEnabled(id)) << id;
    EXPECT_TRUE(page.dialog().isEnabled(EventViewPrefs::kHoldDelayEditId));

    page.dialog().click(EventViewPrefs::kTooltipsEnabledBoxId);
    EXPECT_TRUE(view.preferences().tooltipsEnabled);
    EXPECT_TRUE(page.dialog().isEnabled(EventViewPrefs::kTooltipDelayEditId));
}

TEST(EventViewIndicatorPageTest, ControlsWriteTheLineAndChannelSettings)
{
    MultiTrackView::View view;
    timelinetest::ViewWindowDouble window(view);
    // Set before activation and different from the first list entry, so the selection checked
    // below can't be right by accident.
    view.preferences().lineStyle = ViewPreferences::kLineDotted;
    EventViewIndicator page(view);
    ASSERT_TRUE(page.onSetActive());
    EXPECT_EQ(page.dialog().items(EventViewIndicator::kLineStyleListId),
              (std::vector<std::string>{"Solid", "Dashed", "Dotted"}));
    EXPECT_EQ(page.dialog().items(EventViewIndicator::kChannelStyleListId),
              (std::vector<std::string>{"Block", "Single Line", "Invisible"}));
    // The list selection is compared with the stored style constant directly, so the order of the
    // entries and the values of the constants must stay in step.
    EXPECT_EQ(page.dialog().selection(EventViewIndicator::kLineStyleListId), ViewPreferences::kLineDotted);
    EXPECT_EQ(page.dialog().text(EventViewIndicator::kLineWidthEditId), "1");

    // A second activation fills the lists afresh rather than appending.
    page.onSetActive();
    EXPECT_EQ(page.dialog().items(EventViewIndicator::kLineStyleListId).size(), 3u);

    page.dialog().click(EventViewIndicator::kLineEnabledBoxId);
    EXPECT_FALSE(view.preferences().lineEnabled);
    // A width that is no whole number ("x" once drew 0), or wider than the
    // file's reader keeps, is refused naming the box and the text.
    {
        PrefsMessages messages;
        // Typing replaces the whole text: "65" typed over the "1" in the box is reported as 65,
        // not 165.
        page.dialog().typeText(EventViewIndicator::kLineWidthEditId, "x");
        EXPECT_EQ(view.preferences().lineWidth, 1);
        EXPECT_EQ(page.dialog().text(EventViewIndicator::kLineWidthEditId), "1");
        page.dialog().typeText(EventViewIndicator::kLineWidthEditId, "65");
        EXPECT_EQ(view.preferences().lineWidth, 1);
        EXPECT_EQ((std::vector<std::string>{"Width cannot be \"x\": it must be one whole number.",
                                            "Width cannot be \"65\": it must be a whole number from -2147483648 to 64."}),
                  messages.texts);
        page.dialog().typeText(EventViewIndicator::kLineWidthEditId, "4");
        EXPECT_EQ(view.preferences().lineWidth, 4);
        // Only the upper limit of 64 matters in practice, as the lower one is the smallest 32-bit
        // int. A negative width is therefore stored as it is, and the message count stays at two.
        page.dialog().typeText(EventViewIndicator::kLineWidthEditId, "-2");
        EXPECT_EQ(view.preferences().lineWidth, -2);
        EXPECT_EQ(2u, messages.texts.size());
        page.dialog().typeText(EventViewIndicator::kLineWidthEditId, "4");
    }
    page.dialog().choose(EventViewIndicator::kLineStyleListId, ViewPreferences::kLineDashed);
    EXPECT_EQ(view.preferences().lineStyle, ViewPreferences::kLineDashed);

    // Read just before the choice, so the earlier edits can't account for the increase.
    const int before = window.invalidations;
    page.dialog().choose(EventViewIndicator::kChannelStyleListId, ViewPreferences::kChannelInvisible);
    EXPECT_EQ(view.preferences().channelStyle, ViewPreferences::kChannelInvisible);
    EXPECT_GT(window.invalidations, before);
}

TEST(EventViewPagesSheetTest, BothPagesShowInASheetOffscreen)
{
    // The application comes first because the sheet creates real controls, which the other tests
    // here do without.
    timelinetest::GuiApplicationForTest app;
    ASSERT_TRUE(app.started());
    MultiTrackView::View view;
    view.preferences().holdDelay = 410;
    platform::ui::PropertySheet sheet("Event View Options");
    // The sheet takes ownership and returns a plain pointer, valid only while the sheet lives. The
    // view is declared before the sheet because the pages refer to it.
    auto* prefs = sheet.addPage(std::make_unique<EventViewPrefs>(view));
    auto* indicator = sheet.addPage(std::make_unique<EventViewIndicator>(view));
    ASSERT_TRUE(sheet.createModeless());
    sheet.show();
    // The page added first is active without being asked for, and its edit already holds the 410
    // set above.
    EXPECT_EQ(sheet.activePage(), prefs);
    EXPECT_EQ(prefs->dialog().text(EventViewPrefs::kHoldDelayEditId), "410");
    // Pages count from zero, so this is the indicator page. Its channel list is checked once the
    // page has been activated, which is when the lists are filled.
    ASSERT_TRUE(sheet.setActivePage(1));
    EXPECT_EQ(indicator->dialog().items(EventViewIndicator::kChannelStyleListId).size(), 3u);
    EXPECT_NE(indicator->dialog().shownControl(EventViewIndicator::kChannelStyleListId), nullptr);
    EXPECT_GT(sheet.render().width(), 0);
}

} // namespace
