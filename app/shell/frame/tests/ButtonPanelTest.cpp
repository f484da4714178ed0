// The main toolbar: ButtonPanel with the sets the command table's rows make.
#include "app/views/panels/ButtonPanel.h"

#include "app/controls/CSizingControlBarGEx.h"
#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/frame/MainToolbar.h"
#include "app/shell/frame/tests/ProgramTestWindow.h"
#include "app/shell/frame/tests/ToolbarSetLengths.h"
#include "app/views/tests/MainFrameStandIn.h"
#include "platform/ui/Form.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/commands/CommandTarget.h"
#include "platform/ui/commands/CommandUpdate.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum class ToolbarTestKind { Scene, Character, Other };

class ButtonPanelTestFrame : public MainFrameStandIn {
public:
    bool isSceneDocument() override { return kind == ToolbarTestKind::Scene; }
    bool isCharacterDocument() override { return kind == ToolbarTestKind::Character; }
    ToolbarTestKind kind = ToolbarTestKind::Scene;
};

class ButtonPanelTestRoute : public platform::ui::CommandTarget {
public:
    bool onCommand(int) override { return true; }
    bool onUpdateCommand(int id, platform::ui::CommandUpdate& update) override
    {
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
        form->setClientSize(1400, 1400);
        panel = std::make_unique<ButtonPanel>();
        ASSERT_TRUE(panel->create(*form, 59417));
        panel->setButtonSets(MainToolbar::buttonSet(false), MainToolbar::buttonSet(true));
        panel->setMainFrame(&frame);
        panel->setCommandTarget([this](unsigned id) { sent.push_back(static_cast<int>(id)); });
    }
    void TearDown() override
    {
        panel.reset();
        form.reset();
        UiTest::TearDown();
    }

    // The panel's pane docked at the top of the form, made `width` wide and
    // shown with its buttons; the layout settles later.
    platform::ui::DockPane& dockAtTheTop(platform::ui::DockLayout& layout, int width)
    {
        platform::ui::DockPane& pane = *panel->pane();
        layout.addPane(pane, {platform::ui::DockSide::Top, platform::ui::DockSides::kAny, true, 0});
        form->setClientSize(width, 600);
        form->show();
        panel->rebuildButtons();
        return pane;
    }

    ButtonPanelTestFrame frame;
    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<ButtonPanel> panel;
    std::vector<int> sent;
};

TEST_F(ButtonPanelTest, CreatedWithoutButtonsAndTheBarColours)
{
    EXPECT_TRUE(panel->buttons().empty());
    EXPECT_FALSE(panel->create(*form, 59417));
    EXPECT_EQ("Main Toolbar", panel->pane()->caption());
    EXPECT_EQ((platform::ui::Color{77, 79, 86}), panel->pane()->captionColors().text);
}

// The tooltips a set's buttons show, in order: their rows' texts.
std::vector<std::string> toolbarTips(const std::vector<int>& ids, bool characterSet)
{
    std::vector<std::string> tips;
    for (const int id : ids)
        if (id != MainToolbar::kSeparator)
            tips.push_back(MainCommandMap::buttonText(id, characterSet));
    return tips;
}

TEST_F(ButtonPanelTest, EachDocumentKindGetsItsSetAndSizes)
{
    struct SetCase {
        ToolbarTestKind kind;
        std::vector<int> ids;
        std::vector<std::string> tips;
    };
    const SetCase cases[] = {
        {ToolbarTestKind::Scene, MainToolbar::sceneButtons(), toolbarTips(MainToolbar::sceneButtons(), false)},
        {ToolbarTestKind::Character, MainToolbar::characterButtons(),
         toolbarTips(MainToolbar::characterButtons(), true)},
        {ToolbarTestKind::Other, {}, {}},
    };
    // Both sets open with Select.
    EXPECT_EQ("Select", cases[0].tips.front());
    EXPECT_EQ("Select", cases[1].tips.front());
    // Wide enough for either set in one row.
    panel->pane()->setBounds(0, 0, 1400, 100);
    for (const SetCase& c : cases) {
        frame.kind = c.kind;
        panel->rebuildButtons();
        const ToolbarSetLengths expected = ToolbarSetLengths::of(c.ids);
        const ToolbarCounts counts = countToolbar(*panel);
        EXPECT_EQ(expected.buttons, counts.buttons);
        EXPECT_EQ(expected.separators, counts.separators);
        EXPECT_EQ(c.tips, panel->tooltips());
        const ButtonPanel::BarSizes& sizes = panel->barSizes();
        for (const ButtonPanel::BarSize& size : {sizes.horizontal, sizes.vertical, sizes.minimumHorizontal,
                                                 sizes.minimumVertical}) {
            EXPECT_EQ(expected.barLength(), size.width);
            EXPECT_EQ(42, size.height);
        }
        // Floating, the window is as long as its one row.
        for (const ButtonPanel::BarSize& size : {sizes.floating, sizes.minimumFloating}) {
            EXPECT_EQ(expected.rowLength(), size.width);
            EXPECT_EQ(42, size.height);
        }
    }
}

// The program test's window holds the scene set in one row, and its first
// start's narrower window wraps it: a set that outgrows the window fails
// here, before any program run.
TEST(ButtonPanelLines, TheSceneSetFitsTheProgramTestsWindowInOneRow)
{
    const std::vector<ButtonPanel::EntryKind> entries = ToolbarSetLengths::entryKinds(MainToolbar::sceneButtons());
    EXPECT_EQ(1, ButtonPanel::planRows(entries, ProgramTestWindow::kWidth).count)
        << "the scene set's row of " << ToolbarSetLengths::scene().rowLength()
        << " pixels no longer fits the program test's window; widen ProgramTestWindow::kWidth";
    EXPECT_GT(ButtonPanel::planRows(entries, ProgramTestWindow::kFirstStartWidth).count, 1)
        << "the program test's first start expects the scene set in more than one row";
}

TEST_F(ButtonPanelTest, HorizontalLayoutOfTheSceneSet)
{
    // Wide enough for the scene set in one row.
    panel->pane()->setBounds(0, 0, 1400, 100);
    panel->rebuildButtons();
    const ToolbarSetLengths scene = ToolbarSetLengths::scene();
    EXPECT_EQ(scene.barLength(), panel->barSizes().horizontal.width);
    const auto& buttons = panel->buttons();
    const platform::ui::OwnerDrawButton& select = *buttons[0]->window();
    const platform::ui::OwnerDrawButton& separator = *buttons[1]->window();
    const platform::ui::OwnerDrawButton& save = *buttons[2]->window();
    EXPECT_EQ(0, select.left());
    EXPECT_EQ(0, select.top());
    EXPECT_EQ(32, select.width());
    EXPECT_EQ(32, select.height());
    EXPECT_EQ(36, separator.left());
    EXPECT_EQ(2, separator.width());
    EXPECT_EQ(32, separator.height());
    EXPECT_EQ(42, save.left());
    const platform::ui::OwnerDrawButton& last = *buttons.back()->window();
    EXPECT_EQ(scene.lastButtonLeft(), last.left());
    EXPECT_TRUE(last.visible());
    EXPECT_EQ(MainToolbar::sceneButtons().back(), static_cast<int>(buttons.back()->m_commandId));
}

TEST_F(ButtonPanelTest, VerticalLayoutAtTheLeftAndRightEdges)
{
    // High enough for the character set in one column.
    panel->pane()->setBounds(0, 0, 42, 1400);
    for (const int dockBar : {ButtonPanel::kLeftDockBarId, ButtonPanel::kRightDockBarId}) {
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
        EXPECT_EQ(34 + 7, buttons[2]->window()->top());
        EXPECT_EQ(42, panel->barSizes().vertical.width);
        EXPECT_EQ(ToolbarSetLengths::character().barLength(), panel->barSizes().vertical.height);
    }
    panel->setDockBarId(0);
    EXPECT_FALSE(panel->isVertical());
}

using Entry = ButtonPanel::EntryKind;
constexpr Entry kB = Entry::Button;
constexpr Entry kS = Entry::Separator;
using Place = ButtonPanel::Place;

// Lying, an entry that does not fit in the width starts the next row, one
// button step lower; upright, one that does not fit in the height starts the
// next column, one button step to the right. A separator that would open a
// line is hidden.
TEST(ButtonPanelLines, EntriesWrapIntoLinesOfTheGivenRoom)
{
    struct LineCase {
        const char* what;
        bool upright;
        std::vector<Entry> entries;
        int room;
        int count;
        std::vector<Place> places;
    };
    const LineCase cases[] = {
        {"room for all: one column", true, {kB, kS, kB}, 400, 1,
         {{0, 0, 32, 32, true}, {0, 36, 32, 1, true}, {0, 41, 32, 32, true}}},
        {"two buttons fill 66 pixels", true, {kB, kB, kB}, 66, 2,
         {{0, 0, 32, 32, true}, {0, 34, 32, 32, true}, {34, 0, 32, 32, true}}},
        {"one pixel less holds one", true, {kB, kB, kB}, 65, 3,
         {{0, 0, 32, 32, true}, {34, 0, 32, 32, true}, {68, 0, 32, 32, true}}},
        {"a separator ending a column stays", true, {kB, kS, kB}, 40, 2,
         {{0, 0, 32, 32, true}, {0, 36, 32, 1, true}, {34, 0, 32, 32, true}}},
        {"a separator opening a column is hidden", true, {kB, kS, kB}, 34, 2,
         {{0, 0, 32, 32, true}, {34, 2, 32, 1, false}, {34, 0, 32, 32, true}}},
        {"no room for a button: one column", true, {kB, kS, kB}, 20, 1,
         {{0, 0, 32, 32, true}, {0, 36, 32, 1, true}, {0, 41, 32, 32, true}}},
        {"room for all: one row", false, {kB, kS, kB}, 400, 1,
         {{0, 0, 32, 32, true}, {36, 0, 2, 32, true}, {42, 0, 32, 32, true}}},
        {"two buttons fill a 66 pixel row", false, {kB, kB, kB}, 66, 2,
         {{0, 0, 32, 32, true}, {34, 0, 32, 32, true}, {0, 34, 32, 32, true}}},
        {"a row one pixel shorter holds one", false, {kB, kB, kB}, 65, 3,
         {{0, 0, 32, 32, true}, {0, 34, 32, 32, true}, {0, 68, 32, 32, true}}},
        {"a separator ending a row stays", false, {kB, kS, kB}, 38, 2,
         {{0, 0, 32, 32, true}, {36, 0, 2, 32, true}, {0, 34, 32, 32, true}}},
        {"a separator opening a row is hidden", false, {kB, kS, kB}, 37, 2,
         {{0, 0, 32, 32, true}, {2, 34, 2, 32, false}, {0, 34, 32, 32, true}}},
        {"no room for a button: one row", false, {kB, kS, kB}, 20, 1,
         {{0, 0, 32, 32, true}, {36, 0, 2, 32, true}, {42, 0, 32, 32, true}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ButtonPanel::Lines lines =
            c.upright ? ButtonPanel::planColumns(c.entries, c.room) : ButtonPanel::planRows(c.entries, c.room);
        EXPECT_EQ(c.count, lines.count);
        EXPECT_EQ(c.places, lines.places);
    }
}

// Both shipped sets, lying and upright, in the room a window gives: every
// button is shown and lies inside the room and inside the lines' thickness,
// none covering another. Lying, the first start's 853 pixel wide window
// takes more than one row; a window wide or high enough keeps one line.
TEST(ButtonPanelLines, EveryButtonOfTheSetsLiesInsideTheRoom)
{
    // A lying place seen as an upright one: rows become columns.
    const auto upright = [](const Place& place, bool lying) {
        return lying ? Place{place.top, place.left, place.height, place.width, place.shown} : place;
    };
    for (const bool lying : {false, true}) {
        for (const bool characterSet : {false, true}) {
            const std::vector<Entry> entries = ToolbarSetLengths::entryKinds(
                characterSet ? MainToolbar::characterButtons() : MainToolbar::sceneButtons());
            for (const int room : {40, 300, 659, ProgramTestWindow::kFirstStartWidth, 1200}) {
                SCOPED_TRACE(std::string(lying ? "rows " : "columns ") + std::to_string(room));
                const ButtonPanel::Lines lines =
                    lying ? ButtonPanel::planRows(entries, room) : ButtonPanel::planColumns(entries, room);
                const int thickness = ButtonPanel::kBarThickness + (lines.count - 1) * ButtonPanel::kButtonStep;
                std::vector<Place> buttons;
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    const Place place = upright(lines.places[i], lying);
                    if (entries[i] == kB) {
                        EXPECT_TRUE(place.shown);
                        buttons.push_back(place);
                    }
                    if (place.shown) {
                        EXPECT_LE(place.top + place.height, room);
                        EXPECT_LE(place.left + place.width, thickness);
                    }
                }
                for (std::size_t i = 1; i < buttons.size(); ++i) {
                    const Place& before = buttons[i - 1];
                    const Place& next = buttons[i];
                    EXPECT_TRUE(next.left > before.left || next.top >= before.top + before.height)
                        << "button " << i << " covers the one before";
                }
                if (room >= 1200) {
                    EXPECT_EQ(1, lines.count) << "a window large enough keeps the one line";
                }
                if (lying && room == ProgramTestWindow::kFirstStartWidth && !characterSet) {
                    EXPECT_GT(lines.count, 1) << "the scene's row wraps in the first start's window";
                }
            }
        }
    }
}

// The caption's text over the pane's caption bar, inside its frame line.
bool toolbarCaptionShown(const platform::ui::DockPane& pane)
{
    return imagepixels::BandHasMarks(pane.render(), 2, 2, pane.width() - 2, pane.captionHeight() - 1);
}

// Docked at the top the toolbar's pane is as high as its caption and the
// bar; docked at the left it is as wide as the bar, or as its caption where
// that is wider, so that the caption shows whole; resizing leaves it no
// smaller than the bar either way.
TEST_F(ButtonPanelTest, ThePaneTakesTheBarsSizeDockedAcrossAndAtASide)
{
    platform::ui::DockLayout layout(*form);
    platform::ui::DockPane& pane = *panel->pane();
    layout.addPane(pane, {platform::ui::DockSide::Top, platform::ui::DockSides::kAny, true, 0});
    panel->rebuildButtons();
    ASSERT_TRUE(waitFor([&] { return !layout.layoutPending(); }));
    const int caption = pane.captionHeight();
    EXPECT_EQ(caption + 42, pane.height());
    const int length = ToolbarSetLengths::scene().barLength();
    EXPECT_EQ((platform::ui::DockPane::Size{length, caption + 42}), pane.minimumSize());

    ASSERT_TRUE(layout.dock(pane, platform::ui::DockSide::Left));
    panel->setDockBarId(ButtonPanel::kLeftDockBarId);
    ASSERT_TRUE(waitFor([&] { return !layout.layoutPending(); }));
    // "Main Toolbar" is wider than the bar's 42 pixel column.
    const int column = pane.captionWidth();
    ASSERT_GT(column, 42);
    EXPECT_EQ(42, panel->barSizes().vertical.width) << "the bar keeps its own width";
    EXPECT_EQ(column, pane.width());
    EXPECT_EQ(column, layout.paneSize(pane));
    EXPECT_EQ((platform::ui::DockPane::Size{column, caption + length}), pane.minimumSize());
    EXPECT_TRUE(toolbarCaptionShown(pane)) << "the column shows its caption whole";
    // Laid out again, the column keeps its width.
    layout.recalcLayout();
    EXPECT_EQ(column, pane.width());
    layout.removePane(pane);
}

// Floated from the left edge, where it stood upright, the bar lies in one
// row at once: its last button at the row's end, the window no longer.
TEST_F(ButtonPanelTest, FloatedFromASideTheBarLiesInOneRow)
{
    platform::ui::DockLayout layout(*form);
    platform::ui::DockPane& pane = *panel->pane();
    layout.addPane(pane, {platform::ui::DockSide::Left, platform::ui::DockSides::kAny, true, 0});
    form->setClientSize(800, 1300);
    form->show();
    panel->setDockBarId(ButtonPanel::kLeftDockBarId);
    panel->rebuildButtons();
    const auto settled = [&] { return waitFor([&] { return !layout.layoutPending(); }); };
    ASSERT_TRUE(settled());
    ASSERT_TRUE(panel->isVertical());

    ASSERT_TRUE(layout.dock(pane, platform::ui::DockSide::Floating));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(panel->isVertical()) << "floating, the bar lies whatever edge it came from";
    const ToolbarSetLengths scene = ToolbarSetLengths::scene();
    EXPECT_EQ(scene.rowLength(), pane.width());
    EXPECT_EQ(scene.lastButtonLeft(), panel->buttons().back()->window()->left());
    EXPECT_EQ(0, panel->buttons().back()->window()->top());
    layout.removePane(pane);
}

// Floated, the pane takes the bar's floating size, its one row, also when
// it was docked in a window that wrapped it into rows; docked again, it
// wraps again.
TEST_F(ButtonPanelTest, FloatedThePaneTakesTheBarsOneRowSize)
{
    platform::ui::DockLayout layout(*form);
    platform::ui::DockPane& pane = dockAtTheTop(layout, ProgramTestWindow::kFirstStartWidth);
    const auto settled = [&] { return waitFor([&] { return !layout.layoutPending(); }); };
    ASSERT_TRUE(settled());
    const int caption = pane.captionHeight();
    ASSERT_EQ(caption + 42 + 34, pane.height()) << "two rows at the top of the narrow window";

    ASSERT_TRUE(layout.dock(pane, platform::ui::DockSide::Floating));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(pane.floating());
    // As long as its one row of buttons, not 32 pixels for each separator.
    const ToolbarSetLengths scene = ToolbarSetLengths::scene();
    EXPECT_EQ(scene.rowLength(), pane.width());
    EXPECT_EQ(caption + 42, pane.height());
    EXPECT_EQ((platform::ui::DockPane::Size{scene.rowLength(), caption + 42}), pane.minimumSize());
    const ButtonPanel::BarSizes& sizes = panel->barSizes();
    EXPECT_EQ(scene.rowLength(), sizes.floating.width);
    EXPECT_EQ(42, sizes.floating.height);
    EXPECT_EQ(scene.lastButtonLeft(), panel->buttons().back()->window()->left()) << "the last button ends the one row";
    EXPECT_EQ(0, panel->buttons().back()->window()->top());
    EXPECT_TRUE(toolbarCaptionShown(pane));

    ASSERT_TRUE(layout.dock(pane, platform::ui::DockSide::Top));
    ASSERT_TRUE(settled());
    EXPECT_EQ(ProgramTestWindow::kFirstStartWidth, pane.width());
    EXPECT_EQ(caption + 42 + 34, pane.height()) << "docked in the narrow window again, two rows";
    layout.removePane(pane);
}

// Every button shown, and every entry shown (a separator opening a line is
// hidden), lies inside the pane.
void expectEveryShownEntryInside(const ButtonPanel& panel, const platform::ui::DockPane& pane)
{
    const platform::ui::Rect inside = pane.screenRect();
    for (const auto& button : panel.buttons()) {
        const platform::ui::OwnerDrawButton& window = *button->window();
        if (button->m_commandId == static_cast<unsigned>(ButtonPanel::kSeparatorId) && !window.visible())
            continue;
        EXPECT_TRUE(window.visible());
        const platform::ui::Rect at = window.screenRect();
        EXPECT_TRUE(at.left >= inside.left && at.top >= inside.top && at.right <= inside.right &&
                    at.bottom <= inside.bottom)
            << button->m_commandId << " lies outside the pane";
    }
}

// Docked at the left of a window too low for one column, the pane takes
// the columns' width with every button inside it, and follows the window's
// height: taller, one column again.
TEST_F(ButtonPanelTest, AtASideThePaneWidensToTheColumnsTheWindowsHeightNeeds)
{
    platform::ui::DockLayout layout(*form);
    platform::ui::DockPane& pane = *panel->pane();
    layout.addPane(pane, {platform::ui::DockSide::Left, platform::ui::DockSides::kAny, true, 0});
    form->setClientSize(800, 500);
    form->show();
    panel->setDockBarId(ButtonPanel::kLeftDockBarId);
    panel->rebuildButtons();
    const auto settled = [&] { return waitFor([&] { return !layout.layoutPending(); }); };
    ASSERT_TRUE(settled());
    // The scene set's columns below a caption in 500 pixels.
    const int columns =
        ButtonPanel::planColumns(ToolbarSetLengths::entryKinds(MainToolbar::sceneButtons()), pane.clientHeight())
            .count;
    ASSERT_GT(columns, 1);
    EXPECT_EQ(42 + (columns - 1) * 34, pane.width());
    EXPECT_EQ(500, pane.height());
    expectEveryShownEntryInside(*panel, pane);

    form->setClientSize(800, 1300);
    ASSERT_TRUE(settled());
    EXPECT_EQ(std::max(42, pane.captionWidth()), pane.width())
        << "a taller window holds the bar in one column, under its whole caption";
    EXPECT_EQ(ButtonPanel::kBarThickness, panel->barSizes().vertical.width);
    layout.removePane(pane);
}

// Docked at the top of a window narrower than the one row, the pane deepens
// to the rows with every shown entry inside it, and follows the window's
// width: wider, one row again.
TEST_F(ButtonPanelTest, AtTheTopThePaneDeepensToTheRowsTheWindowsWidthNeeds)
{
    platform::ui::DockLayout layout(*form);
    platform::ui::DockPane& pane = dockAtTheTop(layout, ProgramTestWindow::kFirstStartWidth);
    const auto settled = [&] { return waitFor([&] { return !layout.layoutPending(); }); };
    ASSERT_TRUE(settled());
    const int caption = pane.captionHeight();
    // The scene set's row takes more rows in the first start's width.
    const int rows =
        ButtonPanel::planRows(ToolbarSetLengths::entryKinds(MainToolbar::sceneButtons()), pane.clientWidth()).count;
    ASSERT_GT(rows, 1);
    EXPECT_EQ(ProgramTestWindow::kFirstStartWidth, pane.width());
    EXPECT_EQ(caption + 42 + (rows - 1) * 34, pane.height());
    expectEveryShownEntryInside(*panel, pane);
    EXPECT_GT(panel->buttons().back()->window()->top(), 0) << "the last button lies in the second row";

    form->setClientSize(1300, 600);
    ASSERT_TRUE(settled());
    EXPECT_EQ(caption + 42, pane.height()) << "a wider window holds the bar in one row";
    EXPECT_EQ(ButtonPanel::kBarThickness, panel->barSizes().horizontal.height);
    EXPECT_EQ(ToolbarSetLengths::scene().barLength(), panel->barSizes().horizontal.width);
    EXPECT_EQ(0, panel->buttons().back()->window()->top());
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
    auto find = [&](int id) {
        return std::find_if(buttons.begin(), buttons.end(), [id](const auto& b) {
                   return static_cast<int>(b->m_commandId) == id;
               })->get();
    };
    CImageButton* move = find(ButtonPanelTestRoute::kCheckedId);
    EXPECT_TRUE(move->window()->enabled());
    EXPECT_EQ(1, move->m_checked);
    EXPECT_TRUE(find(ButtonPanelTestRoute::kHandledId)->window()->enabled());
    EXPECT_FALSE(find(32804)->window()->enabled()) << "no handler for Select here";

    form->show();
    app().processEvents();
    platform::ui::clickMouse(*find(ButtonPanelTestRoute::kHandledId)->window(), 5, 5);
    app().processEvents();
    EXPECT_EQ(std::vector<int>{ButtonPanelTestRoute::kHandledId}, sent);
}

} // namespace
