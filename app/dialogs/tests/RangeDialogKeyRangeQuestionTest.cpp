/*
 * Checks that the timeline's key range question, asked through the range dialog, returns the typed
 * range or nothing on Cancel, and that it can be installed for MultiTrackView. A dialog hook plays
 * the person: it notes the values first shown, types over them and clicks a button while
 * askRange() waits.
 */
#include "app/dialogs/RangeDialogKeyRangeQuestion.h"

#include "app/dialogs/RangeDialog.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using KeyRange = MultiTrackView::KeyRangeQuestion::Range;

// Restores the real dialogs after each case.
struct KeyRangeHookReset {
    ~KeyRangeHookReset() { platform::ui::setDialogHook({}); }
};

TEST(RangeDialogKeyRangeQuestionTest, AnswersWithTheDialogsValuesOrNothing)
{
    struct Case {
        const char* start;
        const char* end;
        int button;
        std::optional<KeyRange> expected;
    };
    // A range typed the wrong way round reaches the timeline in order.
    const Case cases[] = {{"2", "9", platform::ui::kDialogIdOk, KeyRange{2, 9}},
                          {"9", "2", platform::ui::kDialogIdOk, KeyRange{2, 9}},
                          {"2", "9", platform::ui::kDialogIdCancel, std::nullopt}};
    for (const Case& c : cases) {
        KeyRangeHookReset reset;
        std::string shownStart;
        std::string shownEnd;
        // The hook holds references to locals of this pass, so it has to be cleared before any
        // other dialog opens.
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            shownStart = shown.text(RangeDialog::kStartEditId);
            shownEnd = shown.text(RangeDialog::kEndEditId);
            shown.typeText(RangeDialog::kStartEditId, c.start);
            shown.typeText(RangeDialog::kEndEditId, c.end);
            shown.click(c.button);
        });
        RangeDialogKeyRangeQuestion question;
        EXPECT_EQ(question.askRange({0, 40}, 120), c.expected);
        // Before any typing the edits show the range handed to askRange().
        EXPECT_EQ(shownStart, "0");
        EXPECT_EQ(shownEnd, "40");
    }
}

TEST(RangeDialogKeyRangeQuestionTest, InstallingReturnsThePreviousQuestion)
{
    RangeDialogKeyRangeQuestion question;
    // The installed question is a local object, so the previous one must be put back before this
    // test returns.
    MultiTrackView::KeyRangeQuestion* before = MultiTrackView::KeyRangeQuestion::install(&question);
    EXPECT_EQ(MultiTrackView::KeyRangeQuestion::installed(), &question);
    EXPECT_EQ(MultiTrackView::KeyRangeQuestion::install(before), &question);
}

} // namespace
