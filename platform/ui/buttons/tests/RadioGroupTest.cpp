/*
 * Exercises a radio group over a template dialog in three situations: with no window, with a
 * window showing the buttons, and with the buttons still there after the group has gone. Each test
 * counts the runs of the change handler, which tells a program's choice from a click. The index
 * and the buttons' checks are compared after each kind of change.
 */
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/buttons/RadioGroup.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::ui::DialogControlKind;
using platform::ui::DialogTemplate;
using platform::ui::RadioButton;
using platform::ui::RadioGroup;
using platform::ui::TemplateDialog;

// The first button has the higher id, so a group that ordered its buttons by id instead of by the
// given list would fail these tests.
constexpr int kRadioFirstId = 1069;
constexpr int kRadioSecondId = 1067;
// This id belongs to the template's edit and is left out of the groups, so it stands for a control
// the group must ignore.
constexpr int kRadioOtherId = 1070;

DialogTemplate radioGroupTemplate()
{
    return {520,
            "View",
            120,
            60,
            {{DialogControlKind::GroupBox, platform::ui::kDialogIdStatic, "Threading Model", {7, 7, 106, 44}},
             {DialogControlKind::Window, kRadioFirstId, "Single-threaded", {16, 20, 80, 10}},
             {DialogControlKind::Window, kRadioSecondId, "Multi-threaded", {16, 34, 80, 10}},
             {DialogControlKind::Edit, kRadioOtherId, "", {100, 20, 10, 12}}}};
}

// The result is also null when the shown control is not a RadioButton, so the tests check it
// before use.
RadioButton* shownRadio(TemplateDialog& dialog, int id)
{
    return dynamic_cast<RadioButton*>(dialog.shownControl(id));
}

TEST(RadioGroupTest, TheIndexIsKeptWithoutAWindowAndOnlyClicksTell)
{
    TemplateDialog dialog(radioGroupTemplate());
    RadioGroup group(dialog, {kRadioFirstId, kRadioSecondId});
    int told = 0;
    group.onChange([&] { ++told; });
    EXPECT_EQ(-1, group.index());

    struct Case {
        const char* what;
        int set;
        int expected;
    };
    // Two buttons give the indexes 0 and 1, so 2 is the first one past the end. The last case
    // leaves the index at -1, which makes the first click below a real change.
    const Case cases[] = {{"first", 0, 0}, {"second", 1, 1}, {"past the end", 2, -1}, {"negative", -3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group.setIndex(c.set);
        EXPECT_EQ(c.expected, group.index());
    }
    EXPECT_EQ(0, told) << "the program's choice tells nobody";

    group.click(kRadioSecondId);
    EXPECT_EQ(1, group.index());
    EXPECT_EQ(1, told);
    group.click(kRadioSecondId);
    EXPECT_EQ(1, told) << "a click on the checked button changes nothing";
    group.click(kRadioFirstId);
    EXPECT_EQ(0, group.index());
    EXPECT_EQ(2, told);
    group.click(kRadioOtherId);
    EXPECT_EQ(0, group.index()) << "an id outside the group does nothing";
    EXPECT_EQ(2, told);
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need the UiTest
// fixture have a suite of their own.
class RadioGroupWindowTest : public UiTest {};

TEST_F(RadioGroupWindowTest, TheShownButtonsMirrorTheIndexAndAPersonsClickSetsIt)
{
    TemplateDialog dialog(radioGroupTemplate());
    RadioGroup group(dialog, {kRadioFirstId, kRadioSecondId});
    // Set before the window exists, so the second button has to come up checked from the stored
    // index.
    group.setIndex(1);
    int told = 0;
    group.onChange([&] { ++told; });
    ASSERT_TRUE(dialog.createModeless());
    dialog.show();
    RadioButton* first = shownRadio(dialog, kRadioFirstId);
    RadioButton* second = shownRadio(dialog, kRadioSecondId);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ("Single-threaded", first->caption());
    EXPECT_EQ("Multi-threaded", second->caption());
    EXPECT_FALSE(first->checked());
    EXPECT_TRUE(second->checked());

    // With the window shown, a change by the program must reach both buttons: one gains the check
    // and the other loses it.
    group.setIndex(0);
    EXPECT_TRUE(first->checked());
    EXPECT_FALSE(second->checked());

    // This click goes through simulated mouse input, while the later one calls the button
    // directly; both must keep to the same rules.
    platform::ui::clickMouse(*second, 4, second->height() / 2);
    EXPECT_EQ(1, group.index());
    EXPECT_EQ(1, told);
    EXPECT_FALSE(first->checked());
    EXPECT_TRUE(second->checked());

    second->click();
    EXPECT_TRUE(second->checked()) << "clicking the checked button keeps it checked";
    EXPECT_EQ(1, told);

    // Having no button checked must be possible again after one was chosen.
    group.setIndex(-1);
    EXPECT_FALSE(first->checked());
    EXPECT_FALSE(second->checked());
}

TEST_F(RadioGroupWindowTest, ButtonsOutlivingTheGroupTellNobody)
{
    TemplateDialog dialog(radioGroupTemplate());
    int told = 0;
    {
        // The inner block destroys the group while the dialog and its window live on, so the click
        // below lands on a button whose group has gone.
        RadioGroup group(dialog, {kRadioFirstId, kRadioSecondId});
        group.onChange([&] { ++told; });
        ASSERT_TRUE(dialog.createModeless());
    }
    RadioButton* first = shownRadio(dialog, kRadioFirstId);
    ASSERT_NE(nullptr, first);
    first->click();
    EXPECT_EQ(0, told);
}

} // namespace
