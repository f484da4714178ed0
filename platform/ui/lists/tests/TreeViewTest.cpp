/*
 * Runs a TreeView on a shown form and checks its item structure, per-item highlight, hit testing,
 * mouse handling and drawing. The fixture gives each test an empty tree with four icons and a
 * counter of selection changes, and each test then inserts its own items. The tests that ask for
 * positions or pixels call app().processEvents() before they measure. Expected positions are found
 * by probing hitTest rather than written down, so the tests hold no pixel sizes of rows or labels.
 */
#include "platform/ui/lists/TreeView.h"

#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::ui::Color;
using platform::ui::Form;
using platform::ui::Image;
using platform::ui::TreeItem;
using platform::ui::TreeView;

namespace {

// Marks the see-through pixels of the icons. The fixture's icons contain none of it, so they are
// opaque throughout.
constexpr Color kTreeTestMask{98, 102, 117};

class TreeViewTest : public UiTest {
protected:
    void SetUp() override
    {
        // The base goes up first here and down last in TearDown, so the form and the tree live
        // wholly inside its lifetime.
        UiTest::SetUp();
        form = std::make_unique<Form>("tree");
        form->setClientSize(300, 300);
        tree = std::make_unique<TreeView>(*form);
        tree->setBounds(0, 0, 300, 300);
        // Four icons make 0 to 3 the valid image indexes, which is the range the tests use.
        std::vector<Image> images(4, Image(16, 16));
        for (Image& image : images)
            image.fill(Color{200, 30, 30});
        tree->setImageList(images, kTreeTestMask);
        // Counts the tree's own notices, so a test can tell a caret that moved from a state that
        // was merely set.
        tree->onSelectionChange([this] { ++selectionChanges; });
        form->show();
    }
    void TearDown() override
    {
        // The tree was built on a reference to the form, so it has to go before the form does.
        tree.reset();
        form.reset();
        UiTest::TearDown();
    }

    // Texts of the items in depth-first order, indented by depth.
    std::vector<std::string> outline() const
    {
        std::vector<std::string> lines;
        walk(tree->rootItem(), 0, lines);
        return lines;
    }
    // Goes along the siblings and descends into each one's children before moving on. A null item
    // ends the loop, which covers both a leaf and an empty tree. Depth 2 gives four spaces, as in
    // "    b1". Expansion is not looked at, so items under a collapsed parent are listed too.
    void walk(TreeItem* item, int depth, std::vector<std::string>& lines) const
    {
        for (; item; item = tree->nextSibling(item)) {
            lines.push_back(std::string(2 * depth, ' ') + tree->itemText(item));
            walk(tree->firstChild(item), depth + 1, lines);
        }
    }

    std::unique_ptr<Form> form;
    std::unique_ptr<TreeView> tree;
    // Starts at 0 for each test, because gtest builds a new fixture object every time.
    int selectionChanges = 0;
};

TEST_F(TreeViewTest, ItemsGoFirstOrLastUnderTheirParentAndLeaveWithTheirSubtree)
{
    // Only the address matters: the tree has to hand back the same pointer, and the number is
    // never read.
    int payload = 0;
    TreeItem* root = tree->insertItem(nullptr, TreeView::Place::Last, "World", 0, 1, nullptr);
    TreeItem* b = tree->insertItem(root, TreeView::Place::Last, "b", 2, 3, &payload);
    // Inserted after "b" but expected ahead of it, which tells Place::First from Place::Last.
    tree->insertItem(root, TreeView::Place::First, "a", 0, 1, nullptr);
    tree->insertItem(root, TreeView::Place::Last, "c", 0, 1, nullptr);
    tree->insertItem(b, TreeView::Place::Last, "b1", 0, 1, nullptr);

    EXPECT_EQ((std::vector<std::string>{"World", "  a", "  b", "    b1", "  c"}), outline());
    EXPECT_EQ(&payload, tree->itemData(b));
    EXPECT_EQ(nullptr, tree->itemData(root));
    EXPECT_EQ(root, tree->parentItem(b));
    EXPECT_EQ(nullptr, tree->parentItem(root));
    EXPECT_EQ(2, tree->itemImage(b));
    EXPECT_EQ(3, tree->itemSelectedImage(b));
    EXPECT_EQ(4, tree->imageCount());

    tree->setItemText(b, "renamed");
    tree->setItemImages(b, 1, 0);
    EXPECT_EQ("renamed", tree->itemText(b));
    EXPECT_EQ(1, tree->itemImage(b));

    // "b" takes "b1" along, so the five items become three.
    tree->deleteItem(b);
    EXPECT_EQ((std::vector<std::string>{"World", "  a", "  c"}), outline());
    EXPECT_EQ(3, tree->itemCount());
    // A null item stands for the whole tree here: "World" and what is left under it go together.
    tree->deleteItem(nullptr);
    EXPECT_EQ(0, tree->itemCount());
    EXPECT_EQ(nullptr, tree->rootItem());
}

TEST_F(TreeViewTest, HighlightStatesAreKeptPerItemApartFromTheCaret)
{
    TreeItem* root = tree->insertItem(nullptr, TreeView::Place::Last, "World", 0, 1, nullptr);
    TreeItem* a = tree->insertItem(root, TreeView::Place::Last, "a", 0, 1, nullptr);
    TreeItem* b = tree->insertItem(root, TreeView::Place::Last, "b", 0, 1, nullptr);

    // The two items get different flag pairs, so a state shared between items or a swapped flag
    // would show.
    tree->setItemState(a, {true, true});
    tree->setItemState(b, {true, false});
    tree->selectItem(root);

    EXPECT_EQ(root, tree->selectedItem());
    EXPECT_EQ((TreeView::ItemState{true, true}), tree->itemState(a));
    EXPECT_EQ((TreeView::ItemState{true, false}), tree->itemState(b));
    EXPECT_EQ((TreeView::ItemState{}), tree->itemState(root));
    // Setting the two states above gave no notice; the single count comes from selecting the root.
    EXPECT_EQ(1, selectionChanges);

    tree->selectItem(b);
    EXPECT_EQ(2, selectionChanges);
    // The caret has moved twice by now, and the flags of "a" must not have followed it.
    EXPECT_EQ((TreeView::ItemState{true, true}), tree->itemState(a));
    tree->setItemState(a, {});
    EXPECT_EQ((TreeView::ItemState{}), tree->itemState(a));
}

TEST_F(TreeViewTest, ExpandingShowsChildrenAndTheHitTestNamesThePart)
{
    TreeItem* root = tree->insertItem(nullptr, TreeView::Place::Last, "World", 0, 1, nullptr);
    TreeItem* a = tree->insertItem(root, TreeView::Place::Last, "alpha", 0, 1, nullptr);
    // The child is what gives "alpha" a button for the hit test to find. It stays hidden, since
    // "alpha" is never expanded.
    tree->insertItem(a, TreeView::Place::Last, "leaf", 0, 1, nullptr);
    EXPECT_FALSE(tree->isExpanded(root));
    tree->expand(root, true);
    tree->ensureVisible(a);
    EXPECT_TRUE(tree->isExpanded(root));
    app().processEvents();

    // Find the row of "alpha" by scanning down the tree's left side.
    int row = -1;
    // The break below leaves only the inner loop; the test of row in this condition then ends the
    // scan at the topmost pixel row that hits "alpha".
    for (int y = 0; y < tree->height() && row < 0; ++y) {
        for (int x = 0; x < tree->width(); ++x) {
            if (tree->hitTest(x, y).item == a) {
                row = y;
                break;
            }
        }
    }
    ASSERT_GE(row, 0);
    // Takes one entry for each run of equal parts along the row. A part that came up again further
    // right would be listed twice and fail the comparison.
    std::vector<TreeView::HitPart> parts;
    for (int x = 0; x < tree->width(); ++x) {
        const TreeView::Hit hit = tree->hitTest(x, row);
        if (hit.item == a && (parts.empty() || parts.back() != hit.part))
            parts.push_back(hit.part);
    }
    // Left to right: the indentation, the button, the icon, the label and
    // the space after it.
    EXPECT_EQ((std::vector<TreeView::HitPart>{TreeView::HitPart::Indent, TreeView::HitPart::Button,
                                              TreeView::HitPart::Icon, TreeView::HitPart::Label,
                                              TreeView::HitPart::Right}),
              parts);
    // Only "World" and "alpha" are showing, so a point five pixels above the bottom edge lies
    // below the last row.
    EXPECT_EQ(TreeView::HitPart::Nowhere, tree->hitTest(5, tree->height() - 5).part);
}

TEST_F(TreeViewTest, TheLabelRectIsWhereTheHitTestFindsTheItemsLabel)
{
    TreeItem* root = tree->insertItem(nullptr, TreeView::Place::Last, "World", 0, 1, nullptr);
    TreeItem* a = tree->insertItem(root, TreeView::Place::Last, "alpha", 0, 1, nullptr);
    TreeItem* leaf = tree->insertItem(a, TreeView::Place::Last, "a longer leaf", 0, 1, nullptr);
    tree->expand(root, true);
    app().processEvents();
    EXPECT_EQ(0, tree->labelRect(leaf).width()) << "under a collapsed parent the leaf is not laid out";
    tree->expand(a, true);
    tree->ensureVisible(leaf);
    app().processEvents();
    for (TreeItem* item : {root, a, leaf}) {
        const platform::ui::Rect label = tree->labelRect(item);
        // An empty rectangle would make the sample points below meaningless, so the test stops
        // here instead.
        ASSERT_GT(label.width(), 0) << tree->itemText(item);
        ASSERT_GT(label.height(), 0) << tree->itemText(item);
        // The right edge is exclusive. A label from 40 to 80 is probed at 40, 60 and 79, which
        // must hit it, and then at 39 and 80, which must not.
        for (const int x : {label.left, (label.left + label.right) / 2, label.right - 1}) {
            const TreeView::Hit hit = tree->hitTest(x, (label.top + label.bottom) / 2);
            EXPECT_EQ(item, hit.item) << tree->itemText(item) << " at " << x;
            EXPECT_EQ(TreeView::HitPart::Label, hit.part) << tree->itemText(item) << " at " << x;
        }
        EXPECT_NE(TreeView::HitPart::Label, tree->hitTest(label.left - 1, (label.top + label.bottom) / 2).part);
        EXPECT_NE(TreeView::HitPart::Label, tree->hitTest(label.right, (label.top + label.bottom) / 2).part);
    }
}

TEST_F(TreeViewTest, AClickHandlerReplacesTheTreesOwnClickHandling)
{
    TreeItem* root = tree->insertItem(nullptr, TreeView::Place::Last, "World", 0, 1, nullptr);
    tree->insertItem(root, TreeView::Place::Last, "a", 0, 1, nullptr);
    app().processEvents();
    int labelX = -1;
    int labelY = -1;
    // The tree is still collapsed, so the first label met from the top is that of "World".
    for (int y = 0; y < 40 && labelX < 0; ++y)
        for (int x = 0; x < tree->width(); ++x)
            if (tree->hitTest(x, y).part == TreeView::HitPart::Label) {
                labelX = x;
                labelY = y;
                break;
            }
    ASSERT_GE(labelX, 0);

    std::vector<std::pair<TreeView::MouseButton, TreeItem*>> presses;
    tree->setClickHandler([&](TreeView::MouseButton button, int x, int y) {
        presses.emplace_back(button, tree->hitTest(x, y).item);
    });
    platform::ui::pressMouse(*tree, labelX, labelY);
    platform::ui::releaseMouse(*tree, labelX, labelY);
    // The last argument asks for the right button, as the second recorded press confirms.
    platform::ui::pressMouse(*tree, labelX, labelY, true);
    platform::ui::releaseMouse(*tree, labelX, labelY, true);

    // Four mouse calls leave two entries: the handler hears presses, not releases.
    ASSERT_EQ(2u, presses.size());
    EXPECT_EQ(TreeView::MouseButton::Left, presses[0].first);
    EXPECT_EQ(root, presses[0].second);
    EXPECT_EQ(TreeView::MouseButton::Right, presses[1].first);
    // The handler's presses never moved the caret.
    EXPECT_EQ(nullptr, tree->selectedItem());
    EXPECT_EQ(0, selectionChanges);

    // An empty handler gives the tree its own handling back, so the same click now selects
    // "World".
    tree->setClickHandler({});
    platform::ui::pressMouse(*tree, labelX, labelY);
    platform::ui::releaseMouse(*tree, labelX, labelY);
    EXPECT_EQ(root, tree->selectedItem());
}

TEST_F(TreeViewTest, ColoursAndMaskedIconsReachThePicture)
{
    // The same colour as the icon mask. It serves only the getter checks and gives way to white
    // before the picture is taken.
    const Color background{98, 102, 117};
    const Color text{240, 240, 240};
    tree->setBackgroundColor(background);
    tree->setTextColor(text);
    tree->setLineColor(Color{10, 20, 30});
    EXPECT_EQ(background, tree->backgroundColor());
    EXPECT_EQ(text, tree->textColor());
    EXPECT_EQ((Color{10, 20, 30}), tree->lineColor());

    // An icon wholly of the mask colour but one pixel draws only that pixel.
    Image masked(16, 16);
    masked.fill(kTreeTestMask);
    masked.setPixel(8, 8, Color{0, 255, 0});
    tree->setImageList({masked}, kTreeTestMask);
    // With a white background, a mask-coloured pixel in the picture could not be blamed on the
    // tree's background.
    tree->setBackgroundColor(Color{255, 255, 255});
    tree->insertItem(nullptr, TreeView::Place::Last, "World", 0, 0, nullptr);
    app().processEvents();
    const Image picture = form->render();
    int green = 0;
    int maskColoured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // Each comparison adds 0 or 1, so the sums are pixel counts over the whole form.
            green += picture.pixel(x, y) == Color{0, 255, 0};
            maskColoured += picture.pixel(x, y) == kTreeTestMask;
        }
    // Exactly one also shows that the icon is drawn once and not enlarged.
    EXPECT_EQ(1, green);
    EXPECT_EQ(0, maskColoured);
}

} // namespace
