/*
 * Renders forms to pictures and reads single pixels to learn which background a field was painted
 * with: colours its owner supplies, or the faces of editable, read-only and disabled fields. The
 * last test leaves colours aside and checks how an up-down control steps, clamps and reads the
 * number in its buddy field.
 */
#include "platform/ui/ChildColors.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/buttons/UpDown.h"
#include "platform/ui/editing/TextEditField.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using platform::ui::ChildColors;
using platform::ui::Color;

namespace {

using EditingColorsTest = UiTest;

TEST_F(EditingColorsTest, AChildAsksForItsColoursBeforeEachPaint)
{
    platform::ui::Form form("Colours");
    form.setBounds(0, 0, 200, 100);
    platform::ui::TextEditField field(form, 1, {});
    field.setBounds(10, 10, 120, 30);
    form.show();
    Color wanted{12, 80, 200};
    int asked = 0;
    // The handler holds wanted and asked by reference, so a later change to wanted reaches the
    // next paint without a second request, and asked counts the calls.
    ChildColors::requestBeforePaint(field, [&] {
        ++asked;
        return ChildColors{Color::white(), wanted};
    });
    // The point (112, 25) lies inside the field, which spans 10 to 130 across and 10 to 40 down,
    // and is well to the right of a short text.
    EXPECT_EQ(wanted, form.render().pixel(12 + 100, 25));
    EXPECT_GT(asked, 0);
    wanted = Color{250, 240, 10};
    field.setText("x");
    EXPECT_EQ(wanted, form.render().pixel(12 + 100, 25));
    // A null handler ends the asking, so the count must stand still over one more render.
    ChildColors::requestBeforePaint(field, nullptr);
    const int before = asked;
    form.render();
    EXPECT_EQ(before, asked);
}

TEST_F(EditingColorsTest, AReadOnlyFieldShowsTheFaceOfADisabledOneAndNotThatOfAFieldToTypeIn)
{
    platform::ui::Form form("Read-only");
    form.setBounds(0, 0, 300, 160);
    platform::ui::TextEditField editable(form, 1, {});
    platform::ui::TextEditField::Options readOnly;
    readOnly.readOnly = true;
    platform::ui::TextEditField made(form, 2, readOnly);
    platform::ui::TextEditField disabled(form, 3, {});
    disabled.setEnabled(false);
    platform::ui::TextEditField switched(form, 4, {});
    switched.setReadOnly(true);
    int y = 10;
    // The fields stand at y 10, 44, 78 and 112, each 24 high, so none overlaps the next and the
    // last ends at 136, within the form's 160.
    for (platform::ui::TextEditField* field : {&editable, &made, &disabled, &switched}) {
        field->setBounds(10, y, 120, 24);
        y += 34;
    }
    form.show();
    // A point inside each field, clear of its frame and its text.
    const auto face = [&form](const platform::ui::TextEditField& field) {
        // Each call renders the form afresh, so a state changed between two calls is seen.
        return form.render().pixel(field.left() + 100, field.top() + 12);
    };
    EXPECT_NE(face(editable), face(disabled)) << "the style draws a disabled field apart";
    EXPECT_EQ(face(disabled), face(made)) << "made read-only";
    EXPECT_EQ(face(disabled), face(switched)) << "switched to read-only";
    switched.setReadOnly(false);
    EXPECT_EQ(face(editable), face(switched)) << "editable again";
    // An owner's colours still win.
    const Color own{12, 80, 200};
    ChildColors::apply(made, ChildColors{Color::black(), own});
    EXPECT_EQ(own, face(made));
}

TEST_F(EditingColorsTest, AnUpDownTakesAThirtyTwoBitRangeAndReadsItsBuddy)
{
    platform::ui::Form form("Range");
    platform::ui::LineEdit buddy(form);
    platform::ui::UpDown arrows(form, 0, 100, 0);
    arrows.setBuddy(&buddy);
    arrows.setRange(INT_MIN, INT_MAX);
    EXPECT_EQ(INT_MIN, arrows.minimum());
    EXPECT_EQ(INT_MAX, arrows.maximum());
    // One below INT_MAX: the first click reaches 2147483647, and the second must stay there, not
    // overflow.
    buddy.setText("2147483646");
    arrows.clickArrow(true);
    EXPECT_EQ(INT_MAX, arrows.position());
    arrows.clickArrow(true);
    EXPECT_EQ(INT_MAX, arrows.position());
    EXPECT_EQ("2147483647", buddy.text());
    buddy.setText("-40");
    arrows.clickArrow(false);
    EXPECT_EQ(-41, arrows.position());
    // Text that is no number leaves the position where it was.
    buddy.setText("abc");
    arrows.clickArrow(true);
    EXPECT_EQ(-40, arrows.position());
    // The position is -40 here, below the new range, so setting the range pulls it up to 5.
    arrows.setRange(5, 9);
    EXPECT_EQ(5, arrows.position());
}

} // namespace
