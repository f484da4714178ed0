/*
 * Runs a sheet in the tool window frame through its life: page windows made on demand, hiding and
 * showing, the close box, and the owner's own buttons. The fixture gives each test a sheet with
 * two pages and no window, so a test can check the state before createModeless and must call it
 * before using form(). Most checks look at the sheet from outside, through shownControl, shown and
 * activeIndex, with the form reached only for closing and for its client height and texts.
 */
#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/sheets/PropertySheet.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ui::DialogControlKind;
using platform::ui::DialogTemplate;
using platform::ui::PropertyPage;
using platform::ui::PropertySheet;
using platform::ui::Rect;

constexpr int kToolSheetCheckId = 1185;

DialogTemplate toolSheetTemplate(int id, const std::string& title)
{
    DialogTemplate result{id, title, 185, 146, {}};
    result.controls.push_back({DialogControlKind::CheckBox, kToolSheetCheckId, "Enabled", {17, 20, 61, 10}});
    return result;
}

// Accepts every activation and counts it in an integer owned by the fixture, which has to outlive
// the page.
class ToolSheetPage : public PropertyPage {
public:
    ToolSheetPage(int id, const std::string& title, int& activations)
        : PropertyPage(toolSheetTemplate(id, title)), m_activations(activations)
    {
    }
    bool onSetActive() override
    {
        ++m_activations;
        return true;
    }

private:
    int& m_activations;
};

class ToolSheetTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        sheet = std::make_unique<PropertySheet>("Event View Options");
        sheet->addPage(std::make_unique<ToolSheetPage>(524, "Event View", activations));
        sheet->addPage(std::make_unique<ToolSheetPage>(528, "Indicator", activations));
    }
    void TearDown() override
    {
        // Destroys the sheet, and with it any window it made, before the base fixture tears down.
        // Left to the member's own destruction it would go only after that step.
        sheet.reset();
        UiTest::TearDown();
    }
    // Only after createModeless: until then window() is null, and it is dereferenced here. The
    // reference cast throws if the window is not a Form.
    platform::ui::Form& form() { return dynamic_cast<platform::ui::Form&>(*sheet->window()); }

    // Declared before the sheet because the pages refer to it; members are destroyed in reverse
    // order, so the pages go first.
    int activations = 0;
    std::unique_ptr<PropertySheet> sheet;
};

TEST_F(ToolSheetTest, APageWindowIsMadeOnItsFirstActivationOnly)
{
    EXPECT_FALSE(sheet->pageCreated(0));
    ASSERT_TRUE(sheet->createModeless(PropertySheet::Frame::ToolWindow));
    EXPECT_TRUE(sheet->pageCreated(0));
    EXPECT_FALSE(sheet->pageCreated(1));
    EXPECT_EQ(sheet->page(1)->dialog().shownControl(kToolSheetCheckId), nullptr);
    ASSERT_TRUE(sheet->setActivePage(1));
    EXPECT_TRUE(sheet->pageCreated(1));
    EXPECT_NE(sheet->page(1)->dialog().shownControl(kToolSheetCheckId), nullptr);
    // The sheet has pages 0 and 1, so 2 is the first index outside them.
    EXPECT_FALSE(sheet->pageCreated(2));
}

TEST_F(ToolSheetTest, TheActivePageStaysAcrossHidingAndShowing)
{
    ASSERT_TRUE(sheet->createModeless(PropertySheet::Frame::ToolWindow));
    // The second page is chosen because the first is the default: a sheet that fell back to its
    // first page on showing would fail the last check.
    ASSERT_TRUE(sheet->setActivePage(1));
    sheet->show();
    sheet->hide();
    EXPECT_FALSE(sheet->shown());
    sheet->show();
    EXPECT_TRUE(sheet->shown());
    EXPECT_EQ(sheet->activeIndex(), 1);
}

TEST_F(ToolSheetTest, TheCloseBoxHidesAndKeepsThePages)
{
    int closings = 0;
    sheet->onCloseBox([&closings] { ++closings; });
    ASSERT_TRUE(sheet->createModeless(PropertySheet::Frame::ToolWindow));
    ASSERT_TRUE(sheet->setActivePage(1));
    sheet->show();
    // close() answers false because the close box only hides the sheet, so the form is still there
    // for the checks that follow.
    EXPECT_FALSE(form().close());
    EXPECT_FALSE(sheet->shown());
    EXPECT_EQ(closings, 1);
    // Still the same window and page, shown again on request.
    ASSERT_NE(sheet->page(1)->dialog().shownControl(kToolSheetCheckId), nullptr);
    sheet->show();
    EXPECT_TRUE(sheet->shown());
    EXPECT_EQ(sheet->activeIndex(), 1);
}

TEST_F(ToolSheetTest, OwnButtonsSitUnderTheTabsInTheSheetFontAndNoOthers)
{
    EXPECT_EQ(sheet->addButton(1182, "Save", {0, 0, 60, 20}), nullptr) << "no window yet";
    EXPECT_EQ(sheet->tabRect(), Rect{});
    ASSERT_TRUE(sheet->createModeless(PropertySheet::Frame::ToolWindow));
    EXPECT_TRUE(sheet->buttonCaptions().empty()) << "the sheet adds no buttons of its own";

    const Rect tabs = sheet->tabRect();
    EXPECT_GT(tabs.width(), 0);
    EXPECT_GT(tabs.height(), 0);
    // Read before growing, so the check compares the growth itself and does not depend on the
    // height the sheet started with.
    const int heightBefore = form().clientHeight();
    sheet->growBy(34);
    EXPECT_EQ(form().clientHeight(), heightBefore + 34);

    const int top = tabs.bottom + 7;
    const char* const captions[] = {"Save", "Reset", "Close"};
    for (int i = 0; i < 3; ++i) {
        // Buttons 60 wide at steps of 67 leave gaps of 7: the lefts are tabs.left, tabs.left + 67
        // and tabs.left + 134, for ids 1182, 1183 and 1184.
        const int left = tabs.left + 67 * i;
        ASSERT_NE(sheet->addButton(1182 + i, captions[i], {left, top, left + 60, top + 20}), nullptr);
    }
    // Id 1182 is taken by "Save". The caption list checked next still has three entries, so the
    // refused call left nothing behind.
    EXPECT_EQ(sheet->addButton(1182, "Again", {0, 0, 60, 20}), nullptr);
    EXPECT_EQ(sheet->buttonCaptions(), (std::vector<std::string>{"Save", "Reset", "Close"}));
    platform::ui::Button* reset = sheet->button(1183);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->left(), tabs.left + 67);
    EXPECT_EQ(reset->top(), tabs.bottom + 7);
    EXPECT_EQ(reset->width(), 60);
    EXPECT_EQ(reset->height(), 20);
    int clicks = 0;
    reset->onClick([&clicks] { ++clicks; });
    sheet->show();
    // Clicked only once the sheet is shown; the count of 1 shows that the handler ran once for the
    // click.
    reset->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(form().unreadableTexts().empty());
}

} // namespace
