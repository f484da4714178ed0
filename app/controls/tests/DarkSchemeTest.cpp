/*
 * Tests the colours DarkScheme gives to dialogs, their child controls, buttons, dock pane captions
 * and check boxes. The first test takes each row of a table twice: it asks controlColours for the
 * kind's colours, then applies them to a real widget from darkChildOfKind and reads back what that
 * widget would draw with. The second compares the button, caption and check box colours with fixed
 * values.
 */
#include "app/controls/CColorButton.h"
#include "app/controls/DarkScheme.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/lists/ListView.h"
#include "platform/ui/Widget.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using DarkScheme::ChildKind;
using SchemeColor = platform::ui::Color;

// The expected colours are written out as numbers instead of being read from DarkScheme, so a
// change to the scheme shows up as a failure.
constexpr SchemeColor kSchemeTestPane{98, 102, 117};
constexpr SchemeColor kSchemeTestDialog{77, 79, 86};
constexpr SchemeColor kSchemeTestGrey{127, 127, 127};

// The enabled flag affects only the widget half of a row, as controlColours is asked by kind
// alone. Rows that differ only in this flag expect the same background.
struct DarkColourRuleCase {
    ChildKind kind;
    bool enabled;
    SchemeColor background;
};

class DarkSchemeTest : public UiTest {};

// The child of each kind, made on the dialog (the dialog itself for its own
// kind).
platform::ui::Widget& darkChildOfKind(platform::ui::Form& dialog, ChildKind kind,
                                  std::vector<std::unique_ptr<platform::ui::Widget>>& keep)
{
    // A new child is owned by keep, so the returned reference is valid only while keep holds it;
    // for Dialog nothing is added and the dialog itself comes back. List and DropDownList share
    // one widget class, so they differ only in the kind passed on to DarkScheme.
    switch (kind) {
    case ChildKind::Dialog:
        return dialog;
    case ChildKind::Label:
        keep.push_back(std::make_unique<platform::ui::Label>(dialog, "Group Name:"));
        break;
    case ChildKind::Button:
        keep.push_back(std::make_unique<platform::ui::Button>(dialog, "OK"));
        break;
    case ChildKind::List:
    case ChildKind::DropDownList:
        keep.push_back(std::make_unique<platform::ui::ListView>(dialog));
        break;
    case ChildKind::Edit:
        keep.push_back(std::make_unique<platform::ui::LineEdit>(dialog));
        break;
    }
    return *keep.back();
}

TEST_F(DarkSchemeTest, ChildrenTakeWhiteTextOnTheirKindsColour)
{
    const std::vector<DarkColourRuleCase> cases = {
        {ChildKind::Dialog, true, kSchemeTestDialog},  {ChildKind::Label, true, kSchemeTestDialog},
        {ChildKind::Label, false, kSchemeTestDialog},  {ChildKind::Button, true, kSchemeTestDialog},
        {ChildKind::Button, false, kSchemeTestDialog}, {ChildKind::List, true, kSchemeTestPane},
        {ChildKind::List, false, kSchemeTestPane},     {ChildKind::Edit, true, kSchemeTestPane},
        {ChildKind::Edit, false, kSchemeTestPane},     {ChildKind::DropDownList, true, kSchemeTestPane},
    };
    for (const DarkColourRuleCase& rule : cases) {
        // The rows share one loop, so the two traces tell which kind and enabled state a failure
        // belongs to.
        SCOPED_TRACE(static_cast<int>(rule.kind));
        SCOPED_TRACE(rule.enabled);
        const DarkScheme::ControlColours answer = DarkScheme::controlColours(rule.kind);
        EXPECT_TRUE(answer.transparentBackground);
        EXPECT_EQ(toUiColor(answer.text), SchemeColor::white());
        EXPECT_EQ(toUiColor(answer.background), rule.background);

        platform::ui::Form dialog("Add New Motion Transfer Rig Group");
        // Declared after the dialog and so destroyed before it: the children go before the form
        // they were made on.
        std::vector<std::unique_ptr<platform::ui::Widget>> keep;
        platform::ui::Widget& child = darkChildOfKind(dialog, rule.kind, keep);
        // Disabled before the colours are applied, so the result shows that a disabled child still
        // gets white text.
        child.setEnabled(rule.enabled);
        DarkScheme::applyControlColours(child, rule.kind);
        const platform::ui::ChildColors drawn = platform::ui::ChildColors::of(child);
        EXPECT_EQ(drawn.text, SchemeColor::white());
        // An empty background must stop the test here, because the next line dereferences it.
        ASSERT_TRUE(drawn.background.has_value());
        EXPECT_EQ(*drawn.background, rule.background);
    }
}

TEST(DarkSchemeColoursTest, ButtonsCheckBoxesAndCaptionsUseTheScheme)
{
    CColorButton button;
    // The background is the same enabled or disabled; only the text turns grey.
    DarkScheme::applyButtonColours(button);
    EXPECT_EQ(toUiColor(button.getTextColour()), SchemeColor::white());
    EXPECT_EQ(toUiColor(button.getBackgroundColour()), kSchemeTestDialog);
    EXPECT_EQ(toUiColor(button.getDisabledTextColour()), kSchemeTestGrey);
    EXPECT_EQ(toUiColor(button.getDisabledBackgroundColour()), kSchemeTestDialog);

    const platform::ui::DockPane::CaptionColors caption = DarkScheme::paneCaptionColours();
    // Both lists run active start and end, inactive start and end, then frame. They are compared
    // by position, so a new entry must go into the same place in each.
    const std::vector<SchemeColor> expected = {{176, 176, 176}, {208, 208, 208}, {49, 50, 55}, {33, 34, 39}, kSchemeTestPane};
    const std::vector<SchemeColor> actual = {caption.activeStart, caption.activeEnd, caption.inactiveStart,
                                       caption.inactiveEnd, caption.frame};
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(caption.text, SchemeColor::white());

    EXPECT_EQ(toUiColor(DarkScheme::kCheckBoxColours.box), kSchemeTestPane);
    EXPECT_EQ(toUiColor(DarkScheme::kCheckBoxColours.ink), SchemeColor::white());
    EXPECT_EQ(toUiColor(DarkScheme::kCheckBoxColours.background), kSchemeTestDialog);
    EXPECT_EQ(toUiColor(DarkScheme::kCheckBoxColours.disabledInk), kSchemeTestGrey);
}

} // namespace
