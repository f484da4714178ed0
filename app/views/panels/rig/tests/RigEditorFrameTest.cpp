/*
 * Checks the pane that hosts the rig editor: how it registers with the scene and the selection,
 * passes their changes on to the editor, and lays out and draws the editor's tabs. A double takes
 * the place of the scene links, so a test can send changes by hand and see who is registered. The
 * layout tests put the pane into a real window and compare the placement and visibility of its
 * controls.
 */
#include "app/views/panels/rig/tests/RigEditorTestSupport.h"

#include "app/views/panels/rig/RigEditorFrame.h"
#include "app/views/panels/rig/RigEditorPaneLinks.h"
#include "base/expr/values/PropertySource.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/PngFile.h"
#include "tests/support/ScreenshotFolder.h"

#include "platform/ui/tabs/TabControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The scene's two containers and the engine's selection, kept here; the
// engine side records who listens.
class RigPaneLinksDouble : public RigEditorPaneLinks {
public:
    World::CharacterDispatcher* characterDispatcher() override { return &characters; }
    QXData::SceneData::EventDispatcher* eventDispatcher() override { return &events; }
    void addPropertySelectionListener(PropertySelectionListener* listener) override
    {
        // A listener is stored once however often it is added, but the counter below rises on each
        // call, so a double registration still shows.
        if (std::find(selectionListeners.begin(), selectionListeners.end(), listener) == selectionListeners.end())
            selectionListeners.push_back(listener);
        ++selectionAdds;
    }
    void removePropertySelectionListener(PropertySelectionListener* listener) override
    {
        auto found = std::find(selectionListeners.begin(), selectionListeners.end(), listener);
        // Erasing the end iterator is not allowed, so removing an unknown listener does nothing.
        if (found != selectionListeners.end())
            selectionListeners.erase(found);
    }
    void select(const UnsortedSet<PropertySource*>& selection)
    {
        // Walks the live list, so a listener must not add or remove listeners while it is being
        // told.
        for (PropertySelectionListener* listener : selectionListeners)
            listener->propertySelectionChanged(&selection);
    }

    World::CharacterDispatcher characters;
    QXData::SceneData::EventDispatcher events;
    std::vector<PropertySelectionListener*> selectionListeners;
    int selectionAdds = 0;
};

// Counts how often a container's observers are told of a change.
class RigPaneCountingObserver : public ContainerObserver<QXData::CharacterData> {
public:
    void containerChanged(int) override { ++told; }
    int told = 0;
};

class RigEditorFrameTest : public rigeditortest::RigEditorTest {};

TEST_F(RigEditorFrameTest, ThePaneRegistersOnceAndLeavesEveryListOnDestruction)
{
    RigPaneLinksDouble links;
    RigPaneCountingObserver other;
    // A second observer of the characters, there to show that the pane takes out its own
    // registration and no other.
    links.characters.addListener(&other);
    RigEditor& hosted = editorFor(hero());
    {
        // The inner block ends the pane while the links and the editor live on, so its effect on
        // the lists can be checked afterwards.
        RigEditorFrame pane(hosted, &links);
        EXPECT_EQ(1, links.selectionAdds);
        ASSERT_EQ(1u, links.selectionListeners.size());
        EXPECT_EQ(&pane, links.selectionListeners[0]);

        // Every change of either container reaches the editor: the caption
        // is told again each time.
        const std::size_t captions = frame.captions.size();
        links.characters.dispatch(0);
        links.events.dispatch(0);
        EXPECT_EQ(captions + 2, frame.captions.size());
    }
    EXPECT_TRUE(links.selectionListeners.empty());
    // Only the other observer is left.
    const std::size_t captions = frame.captions.size();
    links.characters.dispatch(0);
    links.events.dispatch(0);
    EXPECT_EQ(captions, frame.captions.size());
    // It listens to the characters alone, so of the four dispatches it hears two: one while the
    // pane lived and one after.
    EXPECT_EQ(2, other.told);
}

TEST_F(RigEditorFrameTest, ARemovedCharacterAndANewSelectionReachTheEditor)
{
    RigPaneLinksDouble links;
    QXData::CharacterData& first = hero("First");
    QXData::CharacterData& second = hero("Second");
    RigEditor& hosted = editorFor(first);
    RigEditorFrame pane(hosted, &links);

    // Another character selected: the editor takes it and refreshes.
    links.select(UnsortedSet<PropertySource*>{&second});
    EXPECT_EQ(&second, hosted.getEditedCharacter());
    // The list has been filled by the selection itself, since the test asks for no refresh.
    EXPECT_FALSE(hosted.list(RigEditor::kGroupListId).texts().empty());

    // A removed event is nothing to the editor; a removed other character
    // neither; the edited one leaves it.
    links.events.notifyElementRemoved(nullptr);
    // First was edited until the selection changed, so its removal must no longer touch the
    // editor.
    links.characters.notifyElementRemoved(&first);
    EXPECT_EQ(&second, hosted.getEditedCharacter());
    links.characters.notifyElementRemoved(&second);
    EXPECT_EQ(nullptr, hosted.getEditedCharacter());
}

TEST_F(RigEditorFrameTest, TheFirstShownPaneShowsTheControlsOfItsFirstTabAlone)
{
    RigPaneLinksDouble links;
    // Locals are destroyed in reverse order, so the pane goes before the window and the links it
    // was made with.
    platform::ui::Form window("main");
    const std::unique_ptr<RigEditorFrame> pane = editorInShownPane(window, links, 420, 640);
    ASSERT_NE(nullptr, pane);
    platform::ui::TemplateDialog& dialog = editor->dialog();
    // Compares the real visibility of each tabbed control with what the editor reports for it.
    for (int id : RigEditorTabs::tabbedControls()) {
        const platform::ui::Widget* shown = dialog.shownControl(id);
        ASSERT_NE(nullptr, shown) << id;
        EXPECT_EQ(editor->isControlShown(id), shown->visible()) << "control " << id;
    }
    // Agreement alone would also hold if every control were shown, so one control of the hidden
    // tab is checked by its value.
    const platform::ui::Widget* strength = dialog.shownControl(RigEditor::kHoldModeId);
    ASSERT_NE(nullptr, strength);
    EXPECT_FALSE(strength->visible()) << "a control of the Strengths tab, behind the Connections tab";
}

// Floated for the first time, the pane is as big as its content: the
// Strengths tab's last button lies whole on the tab's page.
TEST_F(RigEditorFrameTest, AFloatedPaneShowsTheStrengthsTabsLastButtonWhole)
{
    RigPaneLinksDouble links;
    platform::ui::Form window("main");
    window.setClientSize(800, 600);
    // The editor belongs to the fixture and therefore outlives the local pane that is built on it.
    editor = std::make_unique<RigEditor>(&frame, &scene);
    RigEditorFrame pane(*editor, &links);
    ASSERT_TRUE(pane.create(window, 1));
    window.show();
    pane.pane()->setFloating(true);
    pane.pane()->show();
    // Floating and showing have to take effect first, so that the size followed next is that of
    // the floated pane.
    app().processEvents();
    pane.followPaneSize();
    editor->selectTab(RigEditorTabs::Tab::Strengths);
    platform::ui::TabControl* tabs = editor->shownTabControl();
    ASSERT_NE(nullptr, tabs);
    const platform::ui::Rect page = tabs->displayRect();
    const platform::ui::PixelBounds last = editor->placement(RigEditor::kSaveGroupsId);
    EXPECT_LE(last.top + last.height, page.bottom)
        << "the button ends at " << last.top + last.height << ", the page at " << page.bottom;
    // The check above would also pass for a button that lies over the top of the page, so the
    // upper edge is checked as well.
    EXPECT_GE(last.top, page.top);
}

TEST_F(RigEditorFrameTest, TheDockedPaneIsDrawnOnEachTab)
{
    RigPaneLinksDouble links;
    platform::ui::Form window("main");
    const std::unique_ptr<RigEditorFrame> pane = editorInShownPane(window, links, 420, 640);
    ASSERT_NE(nullptr, pane);
    EXPECT_EQ(std::string("Motion Transfer Editor"), pane->pane()->caption());
    EXPECT_EQ(platform::ui::DockPane::Borders{}, pane->pane()->borders());
    ASSERT_TRUE(editor->selectCharacterFromSelection({&hero()}));
    editor->refreshAll();
    // Called again after the refresh and before the width is read, so the placement below belongs
    // to the current pane size.
    pane->followPaneSize();
    // The expected width is two equal halves with a gap of 4. A client width of 420 gives halves
    // of 204 and a list of 412; 421 gives 412 too, because the division drops the odd pixel.
    const int clientWidth = pane->pane()->clientWidth();
    // The rig type list spans the pane less its margins.
    EXPECT_EQ(2 * ((clientWidth - 12) / 2) + 4, editor->placement(RigEditor::kRigTypeListId).width);

    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    // The tab's caption becomes part of the file name, so the second picture does not overwrite
    // the first.
    for (RigEditorTabs::Tab tab : {RigEditorTabs::Tab::Connections, RigEditorTabs::Tab::Strengths}) {
        editor->selectTab(tab);
        const platform::ui::Image picture = pane->pane()->render();
        EXPECT_GT(picture.width(), 0);
        const std::filesystem::path file =
            folder / (std::string("rig-editor-pane-") + RigEditorTabs::caption(tab) + ".png");
        platform::ui::savePngFile(picture, file);
        EXPECT_TRUE(std::filesystem::exists(file));
    }
}

} // namespace
