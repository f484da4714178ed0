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
    ChildColors::requestBeforePaint(field, [&] {
        ++asked;
        return ChildColors{Color::white(), wanted};
    });
    EXPECT_EQ(wanted, form.render().pixel(12 + 100, 25));
    EXPECT_GT(asked, 0);
    wanted = Color{250, 240, 10};
    field.setText("x");
    EXPECT_EQ(wanted, form.render().pixel(12 + 100, 25));
    ChildColors::requestBeforePaint(field, nullptr);
    const int before = asked;
    form.render();
    EXPECT_EQ(before, asked);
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
    arrows.setRange(5, 9);
    EXPECT_EQ(5, arrows.position());
}

} // namespace
