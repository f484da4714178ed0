/*
 * Tests the scene tree pane on a small scene, with everything it asks of the engine answered from
 * a journal. The pane owns a links object that forwards to a state struct held by the fixture, so
 * tests can set answers and read calls without touching the pane. Each test changes the scene or
 * the state, reaches the pane by a dispatched message, an item selection or a direct call, and
 * then compares item texts, highlights and journal entries. The state, the frame and the character
 * list have to outlive the pane. Item paths use displayed texts, so the character named "ball" is
 * found under "World.Ball".
 */
#include "app/views/panels/tree/NodeView.h"

#include "app/views/tests/MainFrameStandIn.h"
#include "app/views/panels/tree/NodeViewLinks.h"
#include "app/views/panels/tree/TransformNodeViewCtrl.h"
#include "physics/joints/HingeData.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/IdentityNode.h"
#include "tests/support/ScreenshotFolder.h"
#include "tools/cameras/CameraData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using platform::ui::TreeItem;
using platform::ui::TreeView;

namespace {

// The pane's outside world as a journal: the engine's selection calls and
// the listener's registrations and the Ctrl key. It
// outlives the pane, which owns only the links over it.
struct NodeViewLinkState {
    // Borrowed from the fixture, like the character list below; the links return whatever both
    // pointers hold at the time of the call.
    ObjectNode* liveScene = nullptr;
    World::CharacterDispatcher* characters = nullptr;
    std::vector<RefreshGraphicsClient*> refreshClients;
    // Adding raises a listener's count and removing sets it to zero, so a second registration
    // without a removal in between shows up as 2. Entries stay in the map after removal.
    std::map<PropertySelectionListener*, int> listeners;
    std::vector<std::string> calls;
    bool ctrl = false;
    bool pair = false;

    void notifyRefreshGraphicsClients()
    {
        // Walks a copy, so a client may register or withdraw during its own refresh without
        // invalidating the iteration. A client withdrawn midway is still called from the copy and
        // has to be alive until the loop ends.
        for (RefreshGraphicsClient* client : std::vector<RefreshGraphicsClient*>(refreshClients))
            client->refreshGraphics();
    }
};

// Holds only a reference to the state, which lets the pane destroy its links while the journal
// stays readable.
class RecordingNodeViewLinks : public NodeViewLinks {
public:
    explicit RecordingNodeViewLinks(NodeViewLinkState& state) : m_state(state) {}
    ObjectNode* scene() override { return m_state.liveScene; }
    World::CharacterDispatcher* characterDispatcher() override { return m_state.characters; }
    void addRefreshGraphicsClient(RefreshGraphicsClient* client) override
    {
        auto& clients = m_state.refreshClients;
        // A client added twice is kept once, so one notification refreshes it once.
        if (std::find(clients.begin(), clients.end(), client) == clients.end())
            clients.push_back(client);
    }
    void removeRefreshGraphicsClient(RefreshGraphicsClient* client) override
    {
        std::erase(m_state.refreshClients, client);
    }
    bool isEditingCharacterPair() override { return m_state.pair; }
    void addPropertySelectionListener(PropertySelectionListener* listener) override
    {
        ++m_state.listeners[listener];
        m_state.calls.push_back("listen");
    }
    void removePropertySelectionListener(PropertySelectionListener* listener) override
    {
        // Indexing also creates an entry for a listener that was never added, which then reads as
        // zero.
        m_state.listeners[listener] = 0;
        m_state.calls.push_back("unlisten");
    }
    void selectObjects(PropertySource* object, EditingSelection::Change change) override
    {
        // Entries read like "toggle elbow" or "replace ball", with the node's own name and not the
        // displayed text. A null object is written as "?".
        m_state.calls.push_back(std::string(change == EditingSelection::Change::Toggle ? "toggle " : "replace ") +
                                (object ? object->getName() : std::string("?")));
    }
    void deselectAll() override { m_state.calls.push_back("deselect all"); }
    bool isControlKeyDown() override { return m_state.ctrl; }
    bool materialColour(const std::string& name, int& red, int& green, int& blue) override
    {
        // The text material comes out light (230, 230, 240) and every other name dark (40, 42,
        // 48), so labels stand out from the background in the rendered picture.
        const bool text = name == NodeView::kTextMaterial;
        red = text ? 230 : 40;
        green = text ? 230 : 42;
        blue = text ? 240 : 48;
        return true;
    }

private:
    NodeViewLinkState& m_state;
};

// A character that counts as the environment, which the rebuild test uses to see it held back
// during pair editing and listed afterwards.
class EnvironmentOfNodeViewTest : public QXData::CharacterData {
public:
    bool isEnvironment() const override { return true; }
};

// Counts the redraw requests, which tells commands that change the viewports from those that do
// not.
class RedrawCountingFrame : public MainFrameStandIn {
public:
    void redrawViewport() override { ++redraws; }
    int redraws = 0;
};

// The reference is taken before ownership moves to the parent, because the pointer is empty
// afterwards. It is valid for as long as the parent keeps the node.
template <class Kind>
Kind& addNodeViewNode(ObjectNode& parent, const std::string& name)
{
    auto made = std::make_unique<Kind>();
    Kind& node = *made;
    node.setName(name);
    parent.addChild(std::move(made));
    return node;
}

// The scene holds two characters and two cameras, with "ball" carrying a body, a joint, a marker
// and a graphic. These nodes are added after the pane is created, so a test has to rebuild, by
// call or by message, before it looks for their items.
class NodeViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("pane");
        form->setClientSize(260, 420);
        // Set before the pane exists, since the links answer from these pointers as soon as the
        // pane asks.
        links->liveScene = world;
        links->characters = &characters;
        view = std::make_unique<NodeView>(std::make_unique<RecordingNodeViewLinks>(state));
        view->setMainFrame(&frame);
        // A fatal failure here leaves SetUp early, and the test body is then skipped, so no test
        // runs on a pane that was not created.
        ASSERT_TRUE(view->create(*form, 59414));
        view->pane()->setBounds(0, 0, 260, 420);
        view->pane()->show();
        form->show();

        ball = &addNodeViewNode<QXData::CharacterData>(*world, "ball");
        addNodeViewNode<QXData::MetaBodyData>(*ball, "body");
        elbow = &addNodeViewNode<QXData::HingeData>(*ball, "elbow");
        addNodeViewNode<QXData::Marker>(*ball, "mark");
        skin = &addNodeViewNode<QXData::GraphicData>(*ball, "skin");
        addNodeViewNode<QXData::CameraData>(*world, "cam1");
        box = &addNodeViewNode<QXData::CharacterData>(*world, "box");
        addNodeViewNode<QXData::CameraData>(*world, "cam2");
        // Gives the joint's frames fixed names, so that paths such as "World.Ball.elbow.limit"
        // lead to them.
        elbow->getPrimaryFrame()->setName("limit");
        if (elbow->getSecondaryFrame())
            elbow->getSecondaryFrame()->setName("below");
    }
    void TearDown() override
    {
        // The pane goes before the form it was created on. Its destructor still withdraws through
        // the links, so the fixture's state has to be alive here.
        view.reset();
        form.reset();
        UiTest::TearDown();
    }

    TreeView& tree() { return view->tree()->tree(); }
    // Texts of the root's direct children, from top to bottom.
    std::vector<std::string> topLevel()
    {
        std::vector<std::string> texts;
        for (TreeItem* item = tree().firstChild(tree().rootItem()); item; item = tree().nextSibling(item))
            texts.push_back(tree().itemText(item));
        return texts;
    }
    // Collects the highlighted items depth first, each parent before its children, so the result
    // follows tree order and not the order of selection. It reads the highlight state, which is
    // separate from the tree's selected item.
    std::vector<std::string> highlighted()
    {
        std::vector<std::string> texts;
        // A std::function and not a plain auto lambda, because the walk calls itself by name.
        std::function<void(TreeItem*)> walk = [&](TreeItem* item) {
            for (; item; item = tree().nextSibling(item)) {
                if (tree().itemState(item).selected)
                    texts.push_back(tree().itemText(item));
                walk(tree().firstChild(item));
            }
        };
        walk(tree().rootItem());
        return texts;
    }
    TreeItem* item(const std::string& path) { return view->tree()->findItemByPath(path); }

    // The live scene and its lists.
    IdentityNode sceneRoot;
    ObjectNode* world = &sceneRoot;
    World::CharacterDispatcher characters;
    std::unique_ptr<platform::ui::Form> form;
    NodeViewLinkState state;
    NodeViewLinkState* links = &state;
    RedrawCountingFrame frame;
    std::unique_ptr<NodeView> view;
    QXData::CharacterData* ball = nullptr;
    QXData::CharacterData* box = nullptr;
    QXData::HingeData* elbow = nullptr;
    QXData::GraphicData* skin = nullptr;
};

// Covers the registrations the pane takes on creation: property listener, refresh client and
// character list.
TEST_F(NodeViewTest, RegistersOnceAndWithdrawsEverythingWhenDestroyed)
{
    EXPECT_EQ(1, links->listeners[view.get()]);
    EXPECT_EQ(1u, links->refreshClients.size());
    // Kept only as a key for the journal; it must not be dereferenced once the pane is gone.
    NodeView* gone = view.get();

    view.reset();

    EXPECT_EQ(0, links->listeners[gone]);
    EXPECT_TRUE(links->refreshClients.empty());
    // The character list no longer reaches the destroyed pane (a dangling
    // entry would be a use after free under the address sanitizer).
    characters.dispatch(NodeView::kCharactersRebuild);
    characters.dispatch(NodeView::kCharactersRelabel);
}

// The steps build on each other: each starts from the scene and the tree the previous one left, so
// they cannot be reordered or run alone.
TEST_F(NodeViewTest, RebuildsFollowTheScene)
{
    struct Step {
        std::string name;
        std::function<void()> change;
        std::vector<std::string> top;
    };
    // With ball and box in scene order, the first build shows Box above Ball. Renaming ball to
    // Sphere moves it from second place to the top. In pair editing cam2 leaves with its node and
    // cam3 and the environment are held back, while cam1 keeps its item. The last step lets both
    // in, above the items already there.
    const std::vector<Step> steps = {
        {"first build: characters above, in reverse, then the cameras in order", [] {},
         {"Box", "Ball", "cam1", "cam2"}},
        {"a second build keeps the items in place", [] {}, {"Box", "Ball", "cam1", "cam2"}},
        {"a renamed character goes to the top", [&] { ball->setDisplayName("Sphere"); }, {"Sphere", "Box", "cam1", "cam2"}},
        {"pair editing: no new cameras, no environment", [&] {
             world->removeChild(world->getChild("cam2"));
             links->pair = true;
             addNodeViewNode<QXData::CameraData>(*world, "cam3");
             addNodeViewNode<EnvironmentOfNodeViewTest>(*world, "ground");
         },
         {"Sphere", "Box", "cam1"}},
        {"the environment outside pair editing", [&] { links->pair = false; },
         {"Ground", "cam3", "Sphere", "Box", "cam1"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        characters.dispatch(NodeView::kCharactersRebuild);
        EXPECT_EQ(step.top, topLevel());
        // Each rebuild ends with only the root highlighted.
        EXPECT_EQ((std::vector<std::string>{"World"}), highlighted());
    }
    // Markers get no item, while a joint's limit frame does. The path uses the character's new
    // text.
    EXPECT_EQ(nullptr, item("World.Sphere.mark"));
    EXPECT_NE(nullptr, item("World.Sphere.elbow.limit"));
}

TEST_F(NodeViewTest, AGraphicsRebuildReachesThePaneThroughTheWorld)
{
    // Compared with an earlier count, because the pane may have refreshed while it was being set
    // up. No rebuild is called first, so the texts below come from the refresh itself.
    const int before = view->getRefreshCount();
    links->notifyRefreshGraphicsClients();
    EXPECT_EQ(before + 1, view->getRefreshCount());
    EXPECT_EQ((std::vector<std::string>{"Box", "Ball", "cam1", "cam2"}), topLevel());
}

// A relabel takes the new display name into the existing item, without a rebuild.
TEST_F(NodeViewTest, RelabelFollowsTheNames)
{
    view->rebuildTree();
    box->setDisplayName("Crate");
    characters.dispatch(NodeView::kCharactersRelabel);
    EXPECT_EQ((std::vector<std::string>{"Crate", "Ball", "cam1", "cam2"}), topLevel());
}

TEST_F(NodeViewTest, ARelabelAfterACharacterWasDeletedReadsOnlyLiveNodes)
{
    view->rebuildTree();
    // The character goes, and the list says only "changed names" (no
    // rebuild yet): its item still holds the deleted node.
    world->removeChild(box);
    // The fixture's pointer would dangle after the removal, so it is cleared.
    box = nullptr;
    ball->setDisplayName("Sphere");
    characters.dispatch(NodeView::kCharactersRelabel);
    // Box keeps its old text, as its node can no longer be read. Sphere stays in second place,
    // whereas a rebuild would move a renamed character to the top.
    EXPECT_EQ((std::vector<std::string>{"Box", "Sphere", "cam1", "cam2"}), topLevel());
    characters.dispatch(NodeView::kCharactersRebuild);
    EXPECT_EQ((std::vector<std::string>{"Sphere", "cam1", "cam2"}), topLevel());
}

// The pane stops listening before it changes the selection and listens again afterwards, so it is
// not told of its own change. The clicks are cumulative: Ctrl adds elbow to Ball, a second Ctrl
// click on Ball leaves elbow alone, and a plain click replaces the lot. The root stands for no
// selection.
TEST_F(NodeViewTest, ClicksOnItemsBecomeSelections)
{
    view->rebuildTree();
    // Creating the pane has already written "listen", which would spoil the first comparison.
    links->calls.clear();
    struct Click {
        std::string path;
        bool ctrl;
        std::vector<std::string> calls;
        std::vector<std::string> highlighted;
    };
    const std::vector<Click> clicks = {
        {"World.Ball", false, {"unlisten", "replace ball", "listen"}, {"Ball"}},
        {"World.Ball.elbow", true, {"unlisten", "toggle elbow", "listen"}, {"Ball", "elbow"}},
        {"World.Ball", true, {"unlisten", "toggle ball", "listen"}, {"elbow"}},
        {"World.Box", false, {"unlisten", "replace box", "listen"}, {"Box"}},
        {"World.cam1", false, {"unlisten", "replace cam1", "listen"}, {"cam1"}},
        {"World.Ball.elbow.limit", false, {"unlisten", "replace limit", "listen"}, {"limit"}},
        {"World.Ball.elbow.below", false, {"unlisten", "replace below", "listen"}, {"below"}},
        {"World", false, {"unlisten", "deselect all", "listen"}, {"World"}},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.path);
        links->ctrl = click.ctrl;
        links->calls.clear();
        tree().selectItem(item(click.path));
        EXPECT_EQ(click.calls, links->calls);
        EXPECT_EQ(click.highlighted, highlighted());
    }
    // Still 1 after eight clicks, since each of them paired one removal with one registration.
    EXPECT_EQ(1, links->listeners[view.get()]);
}

// The opposite direction to clicking: a selection made elsewhere turns into highlights, and the
// journal must stay empty, or the pane would answer a notification with a new selection.
TEST_F(NodeViewTest, ThePropertySelectionIsMirroredAsHighlights)
{
    view->rebuildTree();
    links->calls.clear();
    UnsortedSet<PropertySource*> several;
    several.insert(elbow);
    several.insert(box);
    view->propertySelectionChanged(&several);
    // Box comes first because it lies above Ball in the tree, although elbow was inserted into the
    // set first.
    EXPECT_EQ((std::vector<std::string>{"Box", "elbow"}), highlighted());
    EXPECT_TRUE(links->calls.empty());
    // The tree's own caret did not turn into a selection.
    UnsortedSet<PropertySource*> none;
    // An empty selection falls back to the root, both as highlight and as selected item.
    view->propertySelectionChanged(&none);
    EXPECT_EQ((std::vector<std::string>{"World"}), highlighted());
    EXPECT_EQ(tree().rootItem(), tree().selectedItem());
    EXPECT_TRUE(links->calls.empty());
}

TEST_F(NodeViewTest, TheNodeMenuOffersItsItemsAndCarriesTheChoiceOut)
{
    view->rebuildTree();
    std::vector<std::vector<std::string>> seen;
    int answer = NodeView::kHide;
    // The hook stands in for a user: it receives the finished menu, notes its entries and returns
    // the command in answer. It captures locals by reference, so it has to be taken out before the
    // test returns.
    const auto old = platform::ui::Menu::setTrackHook([&](const platform::ui::Menu& menu) {
        std::vector<std::string> texts;
        // A separator is noted as "-" and a disabled entry gets " (off)", as in "skin (off)" for
        // the heading.
        for (const auto& entry : menu.entries())
            texts.push_back(entry.separator ? "-" : entry.caption + (entry.enabled ? "" : " (off)"));
        seen.push_back(texts);
        return answer;
    });
    TransformNodeViewCtrlParent::ClickPoint point{10, 10};
    EXPECT_EQ(NodeView::kHide, view->showNodeMenu(*skin, point));
    EXPECT_FALSE(skin->getVisibility());
    answer = NodeView::kToggleFreeze;
    view->showNodeMenu(*skin, point);
    EXPECT_FALSE(skin->isSelectable());
    // An answer of 0 runs nothing that redraws, as the count at the end shows.
    answer = 0;
    view->showNodeMenu(*ball, point);
    // Restored ahead of the assertions, because a failing ASSERT leaves the function at once.
    platform::ui::Menu::setTrackHook(old);

    // Has to be fatal, as the checks below index all three menus.
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ((std::vector<std::string>{"skin (off)", "-", "Hide", "Show All", "Hide All", "-", "Show Type",
                                        "Hide Type", "-", "Freeze Selection"}),
              seen[0]);
    // The third entry follows the visibility: skin was hidden by the first menu, so the second
    // offers "Show". Its last entry still says "Freeze Selection", since the texts were noted
    // before that menu's own command ran.
    EXPECT_EQ("Show", seen[1][2]);
    EXPECT_EQ("Freeze Selection", seen[1].back());
    // A character's menu has no freeze entry, and its heading is the displayed text.
    EXPECT_EQ((std::vector<std::string>{"Ball (off)", "-", "Hide", "Show All", "Hide All", "-", "Show Type",
                                        "Hide Type"}),
              seen[2]);
    // The icons follow the node's visibility after the command.
    EXPECT_EQ(TransformNodeViewCtrl::kGraphicalObjectIcon + TransformNodeViewCtrl::kHiddenSet,
              tree().itemImage(item("World.Ball.skin")));
    // Once for the hide; freezing changes nothing the viewports show.
    EXPECT_EQ(1, frame.redraws);
}

// Hide All reaches every kind looked at here, the marker included, while Show All brings back the
// character, graphic and joint only.
TEST_F(NodeViewTest, KindCommandsChangeOnlyTheirKindAndShowAllLeavesLimitsAndMarkers)
{
    view->rebuildTree();
    view->runNodeCommand(*ball, NodeView::kHideAll);
    EXPECT_FALSE(ball->getVisibility());
    EXPECT_FALSE(skin->getVisibility());
    ObjectNode* mark = ball->getChild("mark");
    EXPECT_FALSE(mark->getVisibility());
    // Hidden directly, so the check after Show All does not depend on whether Hide All reaches
    // limit frames.
    elbow->getPrimaryFrame()->setVisibility(false);

    view->runNodeCommand(*ball, NodeView::kShowAll);
    EXPECT_TRUE(ball->getVisibility());
    EXPECT_TRUE(skin->getVisibility());
    EXPECT_TRUE(elbow->getVisibility());
    EXPECT_FALSE(mark->getVisibility());
    EXPECT_FALSE(elbow->getPrimaryFrame()->getVisibility());

    view->runNodeCommand(*ball, NodeView::kHideGraphicalObjects);
    EXPECT_FALSE(skin->getVisibility());
    EXPECT_TRUE(elbow->getVisibility());
    // Limit frames have their own command, and the joint's visibility is a separate flag.
    view->runNodeCommand(*ball, NodeView::kShowJointLimits);
    EXPECT_TRUE(elbow->getPrimaryFrame()->getVisibility());
    view->runNodeCommand(*ball, NodeView::kHideJoints);
    EXPECT_FALSE(elbow->getVisibility());
    EXPECT_TRUE(ball->getVisibility());
}

// Checks only that a picture comes out and its file exists; the pixels are not compared.
TEST_F(NodeViewTest, RendersThePaneToAPicture)
{
    view->rebuildTree();
    // The joint's row is drawn only when its parent is open.
    tree().expand(item("World.Ball"), true);
    tree().setItemState(item("World.Ball.elbow"), {true, true});
    tree().setItemState(item("World.Box"), {true, true});
    view->runNodeCommand(*skin, NodeView::kHide);
    // Lets pending events run before the form is rendered.
    app().processEvents();
    const platform::ui::Image picture = form->render();
    ASSERT_FALSE(picture.empty());
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "node-view.png";
    platform::ui::savePngFile(picture, file);
    EXPECT_TRUE(std::filesystem::exists(file));
}

} // namespace
