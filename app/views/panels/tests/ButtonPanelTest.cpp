/*
 * Checks the main toolbar: which buttons each document kind gets, how they are laid out along or
 * down the bar, how the pane takes the bar's size, and how commands flow. The panel asks the frame
 * for the document kind when its buttons are rebuilt, so tests set the kind first and rebuild
 * after. Button states come in through a command route, while clicks go out through the callback
 * set on the panel, which the fixture records.
 */
#include "app/views/panels/ButtonPanel.h"

#include "app/controls/CSizingControlBarGEx.h"
#include "app/views/MainFrameInterface.h"
#include "platform/ui/Form.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/commands/CommandTarget.h"
#include "platform/ui/commands/CommandUpdate.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum class ToolbarTestKind { Scene, Character, Other };

// Answers the panel's question about the document kind from a field the test may change between
// rebuilds. Other is neither a scene nor a character, so both checks are false for it.
class ButtonPanelTestFrame : public MainFrameInterface {
public:
    void setRenderView(RenderView*) override {}
    void showViewportContextMenu(ScreenPoint) override {}
    bool isSceneDocument() override { return kind == ToolbarTestKind::Scene; }
    bool isCharacterDocument() override { return kind == ToolbarTestKind::Character; }
    platform::ui::Rect getWindowRect() override { return {}; }
    ToolbarTestKind kind = ToolbarTestKind::Scene;
};

// Offers three situations by id: the checked one is updated here, the handled one has a command
// but no update of its own, and the rest are unknown.
class ButtonPanelTestRoute : public platform::ui::CommandTarget {
public:
    bool onCommand(int) override { return true; }
    bool onUpdateCommand(int id, platform::ui::CommandUpdate& update) override
    {
        // False means that no state was set, which leaves the button's state to be settled by
        // hasCommand.
        if (id != kCheckedId)
            return false;
        update.enable(true);
        update.setCheck(true);
        return true;
    }
    bool hasCommand(int id) const override { return id == kCheckedId || id == kHandledId; }
    static constexpr int kCheckedId = 32806; // "Move"
    static constexpr int kHandledId = 57643; // "Undo"
};

struct ToolbarCounts {
    int buttons = 0;
    int separators = 0;
};

ToolbarCounts countToolbar(const ButtonPanel& panel)
{
    ToolbarCounts counts;
    // The conditional yields the chosen counter itself, so the increment lands on one of the two
    // fields.
    for (const auto& button : panel.buttons())
        ++(button->m_commandId == static_cast<unsigned>(ButtonPanel::kSeparatorId) ? counts.separators
                                                                                     : counts.buttons);
    return counts;
}


class ButtonPanelTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Toolbar");
        // Larger both ways than the longest bar in these tests, the 1186 pixels of the scene set,
        // which is docked at the top and at the left.
        form->setClientSize(1400, 1400);
        panel = std::make_unique<ButtonPanel>();
        ASSERT_TRUE(panel->create(*form, 59417));
        panel->setMainFrame(&frame);
        // The callback writes into the fixture, so the panel must not outlive it; TearDown
        // destroys the panel first.
        panel->setCommandTarget([this](unsigned id) { sent.push_back(static_cast<int>(id)); });
    }
    void TearDown() override
    {
        // The panel's windows were made in the form, so the panel goes before it.
        panel.reset();
        form.reset();
        UiTest::TearDown();
    }

    ButtonPanelTestFrame frame;
    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<ButtonPanel> panel;
    std::vector<int> sent;
};

TEST_F(ButtonPanelTest, CreatedWithoutButtonsAndTheBarColours)
{
    EXPECT_TRUE(panel->buttons().empty());
    // The panel already exists from SetUp; a second creation is refused.
    EXPECT_FALSE(panel->create(*form, 59417));
    EXPECT_EQ("Main Toolbar", panel->pane()->caption());
    EXPECT_EQ((platform::ui::Color{77, 79, 86}), panel->pane()->captionColors().text);
}

TEST_F(ButtonPanelTest, EachDocumentKindGetsItsSetAndSizes)
{
    struct SetCase {
        ToolbarTestKind kind;
        int buttons;
        int separators;
        const char* first;
        const char* last;
    };
    const SetCase cases[] = {
        {ToolbarTestKind::Scene, 27, 10, "Select", "Camera Tracking"},
        {ToolbarTestKind::Character, 25, 9, "Select", "Toggle Multiple Viewports"},
        {ToolbarTestKind::Other, 0, 0, nullptr, nullptr},
    };
    for (const SetCase& c : cases) {
        // No clearing in between: the exact counts below also show that a rebuild replaces the
        // previous set instead of adding to it.
        frame.kind = c.kind;
        panel->rebuildButtons();
        const ToolbarCounts counts = countToolbar(*panel);
        EXPECT_EQ(c.buttons, counts.buttons);
        EXPECT_EQ(c.separators, counts.separators);
        const std::vector<std::string> tips = panel->tooltips();
        // Separators have no tooltip, so the list is as long as the number of buttons alone.
        ASSERT_EQ(static_cast<std::size_t>(c.buttons), tips.size());
        if (c.first) {
            EXPECT_EQ(c.first, tips.front());
            EXPECT_EQ(c.last, tips.back());
        }
        // Separators count as full 32 pixel slots here, though they take less room in the layout:
        // 32 * 37 + 2 = 1186 for the scene set, 32 * 34 + 2 = 1090 for the character set, and 2
        // for an empty bar.
        const int length = 32 * (c.buttons + c.separators) + 2;
        const ButtonPanel::BarSizes& sizes = panel->barSizes();
        for (const ButtonPanel::BarSize& size : {sizes.horizontal, sizes.vertical, sizes.floating,
                                                 sizes.minimumHorizontal, sizes.minimumVertical,
                                                 sizes.minimumFloating}) {
            EXPECT_EQ(length, size.width);
            EXPECT_EQ(42, size.height);
        }
    }
}

TEST_F(ButtonPanelTest, HorizontalLayoutOfTheSceneSet)
{
    panel->rebuildButtons();
    // 27 buttons of 34 pixels and 10 separators of 8: 998 pixels of 1186.
    EXPECT_EQ(1186, panel->barSizes().horizontal.width);
    const auto& buttons = panel->buttons();
    const platform::ui::OwnerDrawButton& select = *buttons[0]->window();
    const platform::ui::OwnerDrawButton& separator = *buttons[1]->window();
    const platform::ui::OwnerDrawButton& save = *buttons[2]->window();
    EXPECT_EQ(0, select.left());
    EXPECT_EQ(0, select.top());
    EXPECT_EQ(32, select.width());
    EXPECT_EQ(32, select.height());
    // A button advances the layout by 34 pixels, its 32 and a gap of 2. The separator's slot
    // begins at 34, its line is 2 wide and starts at 36, and with 8 pixels for the slot the next
    // button begins at 42.
    EXPECT_EQ(36, separator.left());
    EXPECT_EQ(2, separator.width());
    EXPECT_EQ(32, separator.height());
    EXPECT_EQ(42, save.left());
    const platform::ui::OwnerDrawButton& last = *buttons.back()->window();
    // The buttons end at 27 * 34 + 10 * 8 = 998, and the last one starts one step of 34 before
    // that.
    EXPECT_EQ(998 - 34, last.left());
    EXPECT_TRUE(last.visible());
    EXPECT_EQ(33041, static_cast<int>(buttons.back()->m_commandId));
}

TEST_F(ButtonPanelTest, VerticalLayoutAtTheLeftAndRightEdges)
{
    for (const int dockBar : {ButtonPanel::kLeftDockBarId, ButtonPanel::kRightDockBarId}) {
        // Set before the rebuild, so that the buttons are laid out for the side.
        panel->setDockBarId(dockBar);
        frame.kind = ToolbarTestKind::Character;
        panel->rebuildButtons();
        EXPECT_TRUE(panel->isVertical());
        const auto& buttons = panel->buttons();
        const platform::ui::OwnerDrawButton& separator = *buttons[1]->window();
        EXPECT_EQ(0, separator.left());
        EXPECT_EQ(34 + 2, separator.top());
        EXPECT_EQ(32, separator.width());
        EXPECT_EQ(1, separator.height());
        // Down the side a separator takes 7 pixels, not 8: its slot begins at 34, the line is 1
        // high at 36 and the next button starts at 41.
        EXPECT_EQ(34 + 7, buttons[2]->window()->top());
        EXPECT_EQ(42, panel->barSizes().vertical.width);
        // Width and height swap roles against the horizontal bar: 1090 is the length for 25
        // buttons and 9 separators.
        EXPECT_EQ(32 * 34 + 2, panel->barSizes().vertical.height);
    }
    // The direction follows the dock bar id at once, without a rebuild; 0 is neither of the two
    // side bars.
    panel->setDockBarId(0);
    EXPECT_FALSE(panel->isVertical());
}

// Docked at the top the toolbar's pane is as high as its caption and the
// bar; docked at the left it is as wide as the bar, and resizing leaves it
// no smaller than the bar either way.
TEST_F(ButtonPanelTest, ThePaneTakesTheBarsSizeDockedAcrossAndAtASide)
{
    platform::ui::DockLayout layout(*form);
    platform::ui::DockPane& pane = *panel->pane();
    layout.addPane(pane, {platform::ui::DockSide::Top, platform::ui::DockSides::kAny, true, 0});
    panel->rebuildButtons();
    // The layout is recalculated later, from the event loop, so sizes are read only once nothing
    // is pending.
    ASSERT_TRUE(waitFor([&] { return !layout.layoutPending(); }));
    const int caption = pane.captionHeight();
    EXPECT_EQ(caption + 42, pane.height());
    EXPECT_EQ((platform::ui::DockPane::Size{1186, caption + 42}), pane.minimumSize());

    ASSERT_TRUE(layout.dock(pane, platform::ui::DockSide::Left));
    // The panel is told its side separately from the docking, and both have to agree before the
    // sizes are read.
    panel->setDockBarId(ButtonPanel::kLeftDockBarId);
    ASSERT_TRUE(waitFor([&] { return !layout.layoutPending(); }));
    EXPECT_EQ(42, pane.width());
    EXPECT_EQ(42, layout.paneSize(pane));
    // The caption adds to the height in either position: across, the minimum is 1186 by caption
    // plus 42; at the side, 42 by caption plus 1186.
    EXPECT_EQ((platform::ui::DockPane::Size{42, caption + 1186}), pane.minimumSize());
    // Laid out again, the column keeps the bar's width.
    layout.recalcLayout();
    EXPECT_EQ(42, pane.width());
    // The layout is local and ends before the fixture destroys the pane, so the pane is taken out
    // of it first.
    layout.removePane(pane);
}

TEST_F(ButtonPanelTest, SwitchingSetsRemovesTheOldButtonsAndTooltipsFirst)
{
    panel->rebuildButtons();
    std::vector<platform::ui::OwnerDrawButton*> sceneWindows;
    for (const auto& button : panel->buttons())
        sceneWindows.push_back(button->window());
    panel->clearButtons();
    EXPECT_TRUE(panel->buttons().empty());
    EXPECT_TRUE(panel->tooltips().empty());

    frame.kind = ToolbarTestKind::Character;
    panel->rebuildButtons();
    const std::vector<std::string> tips = panel->tooltips();
    // "Select" belongs to both sets and would prove nothing, so the check uses names that tell the
    // scene set from the character set.
    EXPECT_EQ(tips.end(), std::find(tips.begin(), tips.end(), "Save Scene"));
    EXPECT_NE(tips.end(), std::find(tips.begin(), tips.end(), "Save Character"));
    EXPECT_NE(tips.end(), std::find(tips.begin(), tips.end(), "Mirror Selected Right To Left"));
}

TEST_F(ButtonPanelTest, ButtonsTakeTheirStatesFromTheRouteAndSendTheirIds)
{
    panel->rebuildButtons();
    ButtonPanelTestRoute route;
    panel->OnUpdateCmdUI(route);
    const auto& buttons = panel->buttons();
    // Only for ids the current set contains, since the result of the search is dereferenced at
    // once.
    auto find = [&](int id) {
        return std::find_if(buttons.begin(), buttons.end(), [id](const auto& b) {
                   return static_cast<int>(b->m_commandId) == id;
               })->get();
    };
    CImageButton* move = find(ButtonPanelTestRoute::kCheckedId);
    EXPECT_TRUE(move->window()->enabled());
    EXPECT_EQ(1, move->m_checked);
    // The route sets no state for this id but reports a command for it, and that is enough to
    // enable the button. Select has neither and is disabled.
    EXPECT_TRUE(find(ButtonPanelTestRoute::kHandledId)->window()->enabled());
    EXPECT_FALSE(find(32804)->window()->enabled()) << "no handler for Select here";

    // The form is shown and its events are processed before the click, so the button is on screen
    // to receive it.
    form->show();
    app().processEvents();
    platform::ui::clickMouse(*find(ButtonPanelTestRoute::kHandledId)->window(), 5, 5);
    app().processEvents();
    // The id arrives through the callback given to the panel in SetUp, not through the route, and
    // exactly once for one click.
    EXPECT_EQ(std::vector<int>{ButtonPanelTestRoute::kHandledId}, sent);
}

} // namespace
