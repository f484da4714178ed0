/*
 * Tests the tree control without the pane, using a recording owner where a test needs one. The
 * fixture builds one character with a child of each kind under test, added in an order that
 * differs from the one the tree shows. The tree is empty until a test inserts the character under
 * a "World" item or calls showNodeTree(). Tests then compare an indented outline, paths and image
 * numbers, or find a pixel by hit test and pass it to the mouse handlers.
 */
#include "app/views/panels/tree/TransformNodeViewCtrl.h"

#include "app/views/panels/tree/NodeViewIcons.h"

#include "physics/joints/Constraint.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/MagnetJointData.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/IdentityNode.h"
#include "tools/cameras/CameraData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::ui::TreeItem;
using platform::ui::TreeView;

namespace {

// Notes what the control asks of its owner; the node's visibility flips.
class RecordingNodeActions : public TransformNodeViewCtrlParent {
public:
    // Answers 0, so no command follows from the menu.
    int showNodeMenu(ObjectNode& node, ClickPoint&) override
    {
        calls.push_back("menu " + node.getName());
        return 0;
    }
    bool toggleNodeVisibility(ObjectNode& node) override
    {
        calls.push_back("toggle " + node.getName());
        // Goes through setNodeVisibility(), which writes no entry, so one click on an icon leaves
        // exactly one line in the journal.
        return setNodeVisibility(node, !node.getVisibility());
    }
    bool setNodeVisibility(ObjectNode& node, bool visible) override
    {
        node.setVisibility(visible);
        // Read back from the node, so the control shows what the node holds and not what was asked
        // for.
        return node.getVisibility();
    }
    std::vector<std::string> calls;
};

// The parent owns the node; the reference returned is for setting it up and for later checks.
template <class Kind>
Kind& addNodeOfKind(ObjectNode& parent, const std::string& name)
{
    auto made = std::make_unique<Kind>();
    Kind& node = *made;
    node.setName(name);
    parent.addChild(std::move(made));
    return node;
}

// Holds the control and one character with its joint, on a form that is shown so that hit tests
// have a layout to work on.
class TransformNodeViewCtrlTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("nodes");
        form->setClientSize(300, 400);
        ctrl = std::make_unique<TransformNodeViewCtrl>(*form);
        ctrl->tree().setBounds(0, 0, 300, 400);
        ctrl->tree().setImageList(NodeViewIcons::make(), NodeViewIcons::kMask);
        form->show();

        character = &addNodeOfKind<QXData::CharacterData>(scene, "ball");
        addNodeOfKind<QXData::GraphicData>(*character, "skin");
        addNodeOfKind<QXData::CollisionModelData>(*character, "shell");
        hinge = &addNodeOfKind<QXData::HingeData>(*character, "elbow");
        addNodeOfKind<QXData::MetaBodyData>(*character, "upper");
        addNodeOfKind<QXData::MagnetJointData>(*character, "magnet");
        addNodeOfKind<QXData::Marker>(*character, "mark");
        auto& muscle = addNodeOfKind<QXData::HingeData>(*character, "muscle");
        // The flag does not take the joint out of the tree: "muscle" is expected among the joints.
        muscle.setIsVirtualMuscle(true);
        addNodeOfKind<QXData::MetaBodyData>(*character, "lower");
        addNodeOfKind<QXData::CameraData>(*character, "eye");
        // Placed under the joint and not the character, to see a joint's child listed after its
        // limit frames.
        addNodeOfKind<QXData::MetaBodyData>(*hinge, "hand");
        hinge->getPrimaryFrame()->setName("limit");
        if (hinge->getSecondaryFrame())
            hinge->getSecondaryFrame()->setName("below");
    }
    void TearDown() override
    {
        // The control was made on the form, so it is released first.
        ctrl.reset();
        form.reset();
        UiTest::TearDown();
    }

    // One line per item with two spaces for each level: "World", then "  Ball", then "    elbow".
    std::vector<std::string> outline() const
    {
        std::vector<std::string> lines;
        walk(ctrl->tree().rootItem(), 0, lines);
        return lines;
    }
    // Goes along the siblings in the loop and down to children by recursion; a null item ends
    // both.
    void walk(TreeItem* item, int depth, std::vector<std::string>& lines) const
    {
        for (; item; item = ctrl->tree().nextSibling(item)) {
            lines.push_back(std::string(2 * depth, ' ') + ctrl->tree().itemText(item));
            walk(ctrl->tree().firstChild(item), depth + 1, lines);
        }
    }
    // Puts the character under a fresh root. The root's images 0 and 12 keep the distance of 12
    // between plain and selected that the other items have. The root is opened so that the
    // character's row can be hit.
    TreeItem* insertScene()
    {
        TreeItem* root = ctrl->tree().insertItem(nullptr, TreeView::Place::Last, "World", 0, 12, nullptr);
        ctrl->insertSceneNode(*character, root, TreeView::Place::First);
        ctrl->tree().expand(root, true);
        return root;
    }
    // A point of the item's part, found by the control's own hit test.
    std::pair<int, int> pointOn(TreeItem* item, TreeView::HitPart part)
    {
        // Pending events run first, so the hit tests see the current layout.
        app().processEvents();
        // Scans row by row and returns the first pixel that matches. An item that is not on screen
        // has none; the failure recorded then is not fatal, so the caller goes on with (-1, -1).
        for (int y = 0; y < ctrl->tree().height(); ++y)
            for (int x = 0; x < ctrl->tree().width(); ++x) {
                const TreeView::Hit hit = ctrl->tree().hitTest(x, y);
                if (hit.item == item && hit.part == part)
                    return {x, y};
            }
        ADD_FAILURE() << "no such point";
        return {-1, -1};
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<TransformNodeViewCtrl> ctrl;
    IdentityNode scene;
    QXData::CharacterData* character = nullptr;
    QXData::HingeData* hinge = nullptr;
};

// Children are grouped as bodies, joints, collision shapes, graphics and cameras, whatever their
// order in the scene: skin was added before shell but comes after it. Within a group the scene
// order holds, so upper precedes lower. The marker and the magnet joint get no item.
TEST_F(TransformNodeViewCtrlTest, ChildrenComeGroupedByKindWithLimitFramesAndNoMarkers)
{
    ASSERT_NE(nullptr, hinge->getPrimaryFrame());
    insertScene();

    std::vector<std::string> expected = {"World", "  Ball", "    upper", "    lower"};
    // A character made while a joint creator is installed holds its root
    // joint, the first of its joints.
    for (ObjectNode* child : character->getChildren())
        if (child->isRelationship() && child != hinge && child->getName() != "muscle" && child->getName() != "magnet")
            expected.push_back("    " + child->getName());
    // A joint's limit frames come directly below it, ahead of its other children.
    expected.insert(expected.end(), {"    elbow", "      limit"});
    if (hinge->getSecondaryFrame())
        expected.push_back("      below");
    const std::vector<std::string> rest = {"      hand", "    muscle", "    shell", "    skin", "    eye"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(expected, outline());
}

// A repeated insert must reuse items, not replace them. Equal outlines alone would not prove that,
// so the item's address and its node are compared too.
TEST_F(TransformNodeViewCtrlTest, ASecondInsertKeepsTheItemsThatExist)
{
    TreeItem* root = insertScene();
    TreeItem* elbow = ctrl->findItemByPath("World.Ball.elbow");
    ASSERT_NE(nullptr, elbow);
    const std::vector<std::string> first = outline();

    ctrl->insertSceneNode(*character, root, TreeView::Place::First);

    EXPECT_EQ(first, outline());
    EXPECT_EQ(elbow, ctrl->findItemByPath("World.Ball.elbow"));
    EXPECT_EQ(hinge, ctrl->nodeOf(elbow));
}

TEST_F(TransformNodeViewCtrlTest, PathsFindTheirItems)
{
    TreeItem* root = insertScene();
    struct Case {
        std::string path;
        std::string text; // empty: no item
    };
    // A path starts at the root item, so "Ball" alone finds nothing, and neither does the empty
    // path or the marker, which has no item.
    const std::vector<Case> cases = {
        {"World", "World"},   {"World.Ball", "Ball"}, {"World.Ball.elbow.limit", "limit"},
        {"World.Ball.elbow.hand", "hand"}, {"World.Ball.mark", ""}, {"Ball", ""}, {"World.nobody", ""}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TreeItem* item = ctrl->findItemByPath(c.path);
        // Also run for a null item, whose text has to be empty for the cases without a match.
        EXPECT_EQ(c.text, ctrl->tree().itemText(item));
        EXPECT_EQ(c.text.empty(), item == nullptr);
    }
    EXPECT_EQ(root, ctrl->findItemByPath("World"));
    // The opposite direction: from a node to the path that findItemByPath() accepts, with "Ball"
    // as displayed and not "ball".
    EXPECT_EQ("World.Ball.elbow", TransformNodeViewCtrl::nodePath(*hinge));
}

// Images come in four sets of 12: plain, selected, hidden, and hidden selected. A kind at image 3
// would therefore use 3, 15, 27 and 39, and changing the visibility moves both of an item's images
// by 24.
TEST_F(TransformNodeViewCtrlTest, ItemImagesFollowTheKindAndTheVisibility)
{
    insertScene();
    struct Case {
        std::string path;
        int kind;
    };
    const std::vector<Case> cases = {
        {"World.Ball", TransformNodeViewCtrl::kCharacterIcon},
        {"World.Ball.elbow", TransformNodeViewCtrl::kJointIcon},
        {"World.Ball.upper", TransformNodeViewCtrl::kMassObjectIcon},
        {"World.Ball.shell", TransformNodeViewCtrl::kCollisionObjectIcon},
        {"World.Ball.skin", TransformNodeViewCtrl::kGraphicalObjectIcon},
        {"World.Ball.elbow.limit", TransformNodeViewCtrl::kJointLimitIcon},
        {"World.Ball.eye", TransformNodeViewCtrl::kCameraIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TreeItem* item = ctrl->findItemByPath(c.path);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(c.kind, ctrl->tree().itemImage(item));
        EXPECT_EQ(c.kind + 12, ctrl->tree().itemSelectedImage(item));
        ctrl->updateItemVisibility(item, false);
        EXPECT_EQ(c.kind + 24, ctrl->tree().itemImage(item));
        EXPECT_EQ(c.kind + 36, ctrl->tree().itemSelectedImage(item));
        ctrl->updateItemVisibility(item, true);
        EXPECT_EQ(c.kind, ctrl->tree().itemImage(item));
    }
}

// The part under the mouse decides: the icon toggles visibility through the owner and leaves the
// selection alone, the label selects without asking the owner, and the button opens or closes the
// item.
TEST_F(TransformNodeViewCtrlTest, LeftClicksToggleOnTheIconAndSelectOnTheLabel)
{
    RecordingNodeActions actions;
    ctrl->setParent(&actions);
    insertScene();
    TreeItem* ball = ctrl->findItemByPath("World.Ball");
    const auto icon = pointOn(ball, TreeView::HitPart::Icon);
    ctrl->OnLButtonDown(icon.first, icon.second);
    EXPECT_EQ((std::vector<std::string>{"toggle ball"}), actions.calls);
    EXPECT_FALSE(character->getVisibility());
    // The control takes the visibility the owner returns and moves the icon to the hidden set.
    EXPECT_EQ(TransformNodeViewCtrl::kCharacterIcon + 24, ctrl->tree().itemImage(ball));
    EXPECT_EQ(nullptr, ctrl->tree().selectedItem());

    const auto label = pointOn(ball, TreeView::HitPart::Label);
    ctrl->OnLButtonDown(label.first, label.second);
    EXPECT_EQ(ball, ctrl->tree().selectedItem());
    EXPECT_EQ("Ball", ctrl->getSelectedText());
    EXPECT_EQ(1u, actions.calls.size());

    const auto button = pointOn(ball, TreeView::HitPart::Button);
    // Noted beforehand, so the check holds whichever state the item starts in.
    const bool expanded = ctrl->tree().isExpanded(ball);
    ctrl->OnLButtonDown(button.first, button.second);
    EXPECT_NE(expanded, ctrl->tree().isExpanded(ball));
}

// A right click on the icon therefore toggles the node before its menu opens, and one on the label
// selects it first.
TEST_F(TransformNodeViewCtrlTest, RightClicksRunTheLeftClickFirstThenOpenTheMenu)
{
    RecordingNodeActions actions;
    ctrl->setParent(&actions);
    insertScene();
    TreeItem* ball = ctrl->findItemByPath("World.Ball");
    const auto icon = pointOn(ball, TreeView::HitPart::Icon);
    const auto label = pointOn(ball, TreeView::HitPart::Label);

    ctrl->OnRButtonDown(icon.first, icon.second);
    EXPECT_EQ((std::vector<std::string>{"toggle ball", "menu ball"}), actions.calls);
    actions.calls.clear();
    ctrl->OnRButtonDown(label.first, label.second);
    EXPECT_EQ((std::vector<std::string>{"menu ball"}), actions.calls);
    EXPECT_EQ(ball, ctrl->tree().selectedItem());

    // Without an owner a right click does nothing at all.
    ctrl->setParent(nullptr);
    // Cleared because the earlier click selected the ball, which would hide a selection made by
    // the next one.
    ctrl->tree().selectItem(nullptr);
    ctrl->OnRButtonDown(label.first, label.second);
    EXPECT_EQ(nullptr, ctrl->tree().selectedItem());
}

// Unlike insertSceneNode(), showNodeTree() makes the node itself the root and lists its children
// ungrouped, under their own names.
TEST_F(TransformNodeViewCtrlTest, ShowNodeTreeListsEverythingAndHighlightsClear)
{
    ctrl->showNodeTree(*hinge);
    // Every child as it is, the joint's own frame nodes among them.
    std::vector<std::string> expected = {"elbow"};
    for (ObjectNode* child : hinge->getChildren())
        expected.push_back("  " + child->getName());
    // The joint and two children, so the comparison below cannot pass on a bare root.
    EXPECT_EQ(3u, expected.size());
    EXPECT_EQ(expected, outline());

    TreeItem* root = ctrl->tree().rootItem();
    // Two different states, to see that clearing resets both flags and reaches child items as well
    // as the root.
    ctrl->tree().setItemState(root, {true, true});
    ctrl->tree().setItemState(ctrl->tree().firstChild(root), {true, false});
    ctrl->clearHighlights();
    EXPECT_EQ((TreeView::ItemState{}), ctrl->tree().itemState(root));
    EXPECT_EQ((TreeView::ItemState{}), ctrl->tree().itemState(ctrl->tree().firstChild(root)));
}

} // namespace
