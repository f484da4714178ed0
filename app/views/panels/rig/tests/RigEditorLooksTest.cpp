/*
 * Builds the rig editor inside real forms and checks what the user sees: fonts, colours, which
 * controls show on which tab, and the size after a resize. Most tests let the fixture create the
 * editor on a local form, show the form, then read the controls back or click them. The resize
 * test puts the editor in a docking pane instead, with links that supply no dispatchers. Changes
 * are driven both through the editor's own methods and through simulated clicks, since the
 * controls have to agree with the editor either way.
 */
#include "app/views/panels/rig/tests/RigEditorTestSupport.h"

#include "app/controls/CColorButton.h"
#include "app/controls/CColorCheck.h"
#include "app/controls/DarkScheme.h"
#include "app/views/panels/rig/RigEditorFrame.h"
#include "app/views/panels/rig/RigEditorPaneLinks.h"
#include "app/views/panels/rig/RigEditorTabs.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/editing/SunkenBorder.h"
#include "platform/ui/tabs/TabControl.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tab = RigEditorTabs::Tab;

// A pane that listens to nothing: the looks need no scene lists.
class RigLooksSilentLinks : public RigEditorPaneLinks {
public:
    // A null dispatcher and the empty listener methods below let the frame be built without
    // anything to register with.
    World::CharacterDispatcher* characterDispatcher() override { return nullptr; }
    QXData::SceneData::EventDispatcher* eventDispatcher() override { return nullptr; }
    void addPropertySelectionListener(PropertySelectionListener*) override {}
    void removePropertySelectionListener(PropertySelectionListener*) override {}
};

// Counts exact matches only, so a pixel blended with its neighbour's colour is not counted.
int rigLooksCount(const platform::ui::Image& image, platform::ui::Color colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                ++count;
    return count;
}

class RigEditorLooksTest : public rigeditortest::RigEditorTest {
protected:
    // Call this before the editor is built, as the tab test does, so that the editor finds the
    // scene already in pair mode. The given character becomes the simulation side and a new one
    // the reference.
    void setPairMode(QXData::CharacterData& character)
    {
        scene.editingKind = RigEditorScene::Editing::Pair;
        scene.simulation = &character;
        scene.reference = &makeCharacter("Reference");
    }
};

TEST_F(RigEditorLooksTest, TheTabsAreOwnerDrawnInTheEditorsFontsAndColours)
{
    platform::ui::Form form("pane");
    form.setClientSize(400, 600);
    RigEditor& shown = editorFor(hero(), &form);
    form.show();
    platform::ui::TabControl* tabs = shown.shownTabControl();
    ASSERT_NE(nullptr, tabs);
    ASSERT_EQ(2, tabs->tabCount());
    EXPECT_EQ("Connections", tabs->caption(0));
    EXPECT_EQ("Strengths", tabs->caption(1));
    EXPECT_EQ(0, tabs->currentIndex());
    EXPECT_TRUE(tabs->ownerDrawn());
    EXPECT_EQ("Tahoma", tabs->normalFont().typeface());
    EXPECT_EQ("Tahoma Bold", tabs->selectedFont().typeface());
    EXPECT_DOUBLE_EQ(8.5, tabs->normalFont().points());
    EXPECT_DOUBLE_EQ(8.5, tabs->selectedFont().points());
    EXPECT_TRUE(tabs->selectedFont().bold());
    EXPECT_EQ(platform::ui::Color::white(), tabs->textColor());
    EXPECT_EQ((platform::ui::Color{77, 79, 86}), tabs->backgroundColor());
    EXPECT_TRUE(tabs->visible());
    // The colour is also read from the rendered picture, near the top right corner, because the
    // property alone would not show that the control paints with it.
    const platform::ui::Image picture = tabs->render();
    EXPECT_EQ((platform::ui::Color{77, 79, 86}), picture.pixel(tabs->width() - 3, 3));

    // The program's choice of tab shows on the control.
    shown.selectTab(Tab::Strengths);
    EXPECT_EQ(1, tabs->currentIndex());
    shown.selectTab(Tab::Connections);
    EXPECT_EQ(0, tabs->currentIndex());
}

TEST_F(RigEditorLooksTest, AClickOnATabSwitchesTheControlsBackAndForth)
{
    struct Case {
        std::string name;
        bool pairMode;
    };
    // The mode matters only for the auto-create box: it shows on the Connections tab in pair mode,
    // and on neither tab in single mode.
    for (const Case& c : {Case{"single", false}, Case{"pair", true}}) {
        platform::ui::Form form("pane");
        form.setClientSize(400, 600);
        QXData::CharacterData& character = hero(c.name);
        if (c.pairMode)
            setPairMode(character);
        RigEditor& shown = editorFor(character, &form);
        form.show();
        platform::ui::TabControl* tabs = shown.shownTabControl();
        ASSERT_NE(nullptr, tabs) << c.name;
        platform::ui::Widget* groups = shown.dialog().shownControl(RigEditor::kGroupListId);
        platform::ui::Widget* box = shown.dialog().shownControl(RigEditor::kAutoCreateId);
        ASSERT_NE(nullptr, groups);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(c.pairMode, box->visible()) << c.name;

        // The tab's place is asked from the control, and the click lands 3 pixels inside it, so
        // the test does not depend on how wide the captions turn out.
        const platform::ui::Rect strengths = tabs->tabRect(1);
        platform::ui::clickMouse(*tabs, strengths.left + 3, strengths.top + 3);
        EXPECT_EQ(Tab::Strengths, shown.currentTab()) << c.name;
        EXPECT_TRUE(groups->visible()) << c.name;
        EXPECT_FALSE(box->visible()) << c.name;
        // The focus is waited for, not read at once, so it may arrive after the click has
        // returned. Each tab hands it to its first list of rows: groups here, connections further
        // down.
        EXPECT_TRUE(waitFor([&] { return shown.focusedControlId() == RigEditor::kGroupListId; })) << c.name;

        const platform::ui::Rect connections = tabs->tabRect(0);
        platform::ui::clickMouse(*tabs, connections.left + 3, connections.top + 3);
        EXPECT_EQ(Tab::Connections, shown.currentTab()) << c.name;
        EXPECT_FALSE(groups->visible()) << c.name;
        EXPECT_EQ(c.pairMode, box->visible()) << c.name;
        EXPECT_TRUE(waitFor([&] { return shown.focusedControlId() == RigEditor::kConnectionListId; })) << c.name;
        // The editor belongs to the fixture and would outlive this round's form. Dropping it here
        // ends it before its parent goes and lets the next case start afresh.
        editor.reset();
    }
}

TEST_F(RigEditorLooksTest, ButtonsListsAndTheCheckBoxTakeTheDarkScheme)
{
    platform::ui::Form form("pane");
    form.setClientSize(400, 600);
    RigEditor& shown = editorFor(hero(), &form);
    form.show();
    for (int id : {RigEditor::kAddGroupId, RigEditor::kCopyGroupId, RigEditor::kDeleteGroupsId,
                   RigEditor::kRenameGroupId, RigEditor::kConnectId, RigEditor::kDisconnectId,
                   RigEditor::kSaveGroupsId}) {
        CColorButton* button = shown.shownColourButton(id);
        ASSERT_NE(nullptr, button) << id;
        EXPECT_EQ(rgbColour(255, 255, 255), button->getTextColour()) << id;
        EXPECT_EQ(rgbColour(77, 79, 86), button->getBackgroundColour()) << id;
        EXPECT_EQ(rgbColour(127, 127, 127), button->getDisabledTextColour()) << id;
        EXPECT_EQ(rgbColour(77, 79, 86), button->getDisabledBackgroundColour()) << id;
        // The editor's enables reach the drawn button.
        EXPECT_EQ(shown.dialog().isEnabled(id), button->window()->enabled()) << id;
    }
    // The drop-down lists use a lighter background than the buttons, 98, 102, 117 against 77, 79,
    // 86, and must not carry a sunken border.
    for (int id : {RigEditor::kRigTypeListId, RigEditor::kHoldModeId}) {
        platform::ui::Widget* list = shown.dialog().shownControl(id);
        ASSERT_NE(nullptr, list) << id;
        EXPECT_FALSE(platform::ui::SunkenBorder::has(*list)) << id;
        const platform::ui::ChildColors colours = platform::ui::ChildColors::of(*list);
        EXPECT_EQ(platform::ui::Color::white(), colours.text) << id;
        EXPECT_EQ((platform::ui::Color{98, 102, 117}), colours.background) << id;
    }
    platform::ui::Widget* label = shown.dialog().shownControl(RigEditor::kConnectionLabelId);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(platform::ui::Color::white(), platform::ui::ChildColors::of(*label).text);

    // The box's mark follows the flag, whoever changes it.
    CColorCheck* box = shown.shownAutoCreateBox();
    ASSERT_NE(nullptr, box);
    // The box starts ticked. It is then cleared through the editor's setter and ticked again by a
    // click, so both directions between flag and mark are covered.
    EXPECT_EQ(1, box->isChecked());
    EXPECT_EQ(rgbColour(98, 102, 117), box->getBoxColour());
    EXPECT_EQ(rgbColour(255, 255, 255), box->getInkColour());
    EXPECT_EQ(rgbColour(127, 127, 127), box->getDisabledInkColour());
    shown.setAutoCreateConnections(false);
    EXPECT_EQ(0, box->isChecked());
    // The box's own colour is drawn.
    box->window()->setBounds(0, 0, 150, 16);
    EXPECT_GT(rigLooksCount(box->window()->render(), platform::ui::Color{98, 102, 117}), 0);
    shown.dialog().click(RigEditor::kAutoCreateId);
    EXPECT_TRUE(shown.getAutoCreateConnections());
    EXPECT_EQ(1, box->isChecked());
    EXPECT_TRUE(shown.dialog().isChecked(RigEditor::kAutoCreateId));
}

TEST_F(RigEditorLooksTest, TheEditorFollowsItsPaneWhileThePaneIsResized)
{
    // Declared before the window and the pane, so the links are destroyed after both.
    RigLooksSilentLinks links;
    platform::ui::Form window("main");
    const std::unique_ptr<RigEditorFrame> pane = editorInShownPane(window, links, 600, 800);
    ASSERT_NE(nullptr, pane);
    ASSERT_TRUE(editor->selectCharacterFromSelection({&hero()}));
    editor->refreshAll();

    // The pane starts 600 wide, so the first two widths shrink it and the last one makes it grow
    // again.
    for (int width : {420, 300, 520}) {
        pane->pane()->setBounds(0, 0, width, 640);
        // Read back from the pane, since its client area may be narrower than the bounds just set.
        const int clientWidth = pane->pane()->clientWidth();
        // Nobody calls the pane's layout: the editor's window tells the
        // editor its own new size.
        EXPECT_TRUE(waitFor([&] {
            // Two columns of equal width with a gap of 4, inside margins of 4. A client width of
            // 300 gives 2 * 144 + 4 = 292, and 301 gives 292 as well, because the halving drops
            // the odd pixel.
            return editor->placement(RigEditor::kRigTypeListId).width == 2 * ((clientWidth - 12) / 2) + 4;
        })) << width;
        platform::ui::TabControl* tabs = editor->shownTabControl();
        ASSERT_NE(nullptr, tabs);
        // The tab control has no margin: it spans the whole client width.
        EXPECT_EQ(clientWidth, tabs->width()) << width;
    }
}

} // namespace
