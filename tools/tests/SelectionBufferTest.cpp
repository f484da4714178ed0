/*
 * Pins how a SelectionBuffer computes, marks and reports a selection when it is driven directly,
 * with no stack or undo history around it. Names are resolved to objects, put in by setData or one
 * of the change calls, and read back as ordered name lists. Draw marks stay on the nodes, so a
 * test that checks them first resets them and then looks at what the buffer wrote. The last test
 * covers the step before a change, where pick hits become objects and modifier keys become an
 * operation.
 */
#include "tools/tests/SelectionTestSupport.h"

#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/selection/SelectionBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using selectiontest::Marks;
using selectiontest::SelectionScene;

namespace {

constexpr std::uint32_t kEditedCharacter = SelectionFilter::kEditedCharacterCategory;
constexpr std::uint32_t kOtherCharacter = SelectionFilter::kOtherCharacterCategory;
// The marks of a node that nothing has marked since the last reset. This differs from
// kClearedMarks: a node that lost its selection was written back to the normal mode, an untouched
// one was not.
constexpr Marks kNeverMarked{};
constexpr Marks kSelectedMarks{SelectionBufferData::kSelectedDrawMode, SelectionBufferData::kSecondaryMarkDrawMode};
constexpr Marks kClearedMarks{SelectionBufferData::kNormalDrawMode, SelectionBufferData::kNormalDrawMode};

class SelectionBufferTest : public ::testing::Test {
protected:
    // The buffer holds the objects and marks them, as the stack leaves a
    // selection it applied.
    void selectAndMark(const std::vector<std::string>& names)
    {
        SelectionBufferData data;
        data.objects = scene.sources(names);
        buffer.setData(data);
        buffer.highlight();
    }
    std::vector<std::string> selectedNames() { return SelectionScene::namesOf(buffer.objects); }

    SelectionScene scene;
    SelectionBuffer buffer;
};

TEST_F(SelectionBufferTest, ApplyChangeCombinesTheOperationFiltersSortAndPromotion)
{
    // A character that is not being edited, with a part below it.
    selectiontest::MarkedNode character("character", kOtherCharacter);
    selectiontest::MarkedNode part("part");
    scene.root.addChild(&character, false);
    character.addChild(&part, false);
    const SelectionFilter all;
    // The filters here try one limit each: a root node, a maximum count, a category. A count of 0
    // sets no limit, and the root itself passes, since belowA is expected to admit both a and a1.
    const SelectionFilter belowA(SelectionFilter::kAllCategories, 0, &scene.a);
    const SelectionFilter atMostOne(SelectionFilter::kAllCategories, 1, nullptr);
    // The filter names the edited-character category while the node above has the other-character
    // one. The out-filter case still expects the character to pass and the plain node a to go.
    const SelectionFilter onlyCharacters(kEditedCharacter, 0, nullptr);

    struct Case {
        const char* what;
        std::vector<std::string> before;
        int op;
        std::vector<std::string> input;
        SelectionFilter in;
        SelectionFilter out;
        bool sort;
        bool promote;
        std::vector<std::string> after;
        // The previous selection keeps its marks: nothing happened.
        bool unchanged;
    };
    // Input is taken one object at a time, so toggling a twice on {a, b} gives {b} and then {b,
    // a}. That counts as a change although the same two objects remain, while a replace by {b, a}
    // does not. The second case has sort on, which would put b first, yet the order stays a, b
    // because nothing happened. The remove case also has sort on and keeps a before c.
    const Case cases[] = {
        {"the same objects in another order", {"a", "b"}, SelectionEventSource::SelectReplace, {"b", "a"}, all, all,
         false, false, {"a", "b"}, true},
        {"adding what is selected", {"a", "b"}, SelectionEventSource::SelectAdd, {"b", "a"}, all, all, true, false,
         {"a", "b"}, true},
        {"replace sorts shallow first, later child first", {"c"}, SelectionEventSource::SelectReplace,
         {"a1", "a", "b"}, all, all, true, false, {"b", "a", "a1"}, false},
        {"replace keeps the input order unsorted", {}, SelectionEventSource::SelectReplace, {"a1", "a"}, all, all,
         false, false, {"a1", "a"}, false},
        {"toggle twice moves a selected object to the end", {"a", "b"}, SelectionEventSource::SelectToggle,
         {"a", "a"}, all, all, false, false, {"b", "a"}, false},
        {"toggle twice leaves an unselected object out", {"b"}, SelectionEventSource::SelectToggle, {"a", "a"}, all,
         all, false, false, {"b"}, false},
        {"add appends what is missing", {"a"}, SelectionEventSource::SelectAdd, {"c", "a"}, all, all, false, false,
         {"a", "c"}, false},
        {"remove", {"a", "b", "c"}, SelectionEventSource::SelectRemove, {"b"}, all, all, true, false, {"a", "c"},
         false},
        {"a root lets through what lies below it", {}, SelectionEventSource::SelectReplace, {"b", "a1", "a"}, belowA,
         all, true, false, {"a", "a1"}, false},
        {"a maximum count stops the input", {}, SelectionEventSource::SelectReplace, {"c", "b", "a"}, atMostOne,
         all, false, false, {"c"}, false},
        {"the out filter applies to the result", {"a"}, SelectionEventSource::SelectAdd, {"character"}, all,
         onlyCharacters, false, false, {"character"}, false},
        {"promotion stands a part for its character", {}, SelectionEventSource::SelectReplace, {"part"}, all, all,
         false, true, {"character"}, false},
        {"without promotion the part stays", {}, SelectionEventSource::SelectReplace, {"part"}, all, all, false,
         false, {"part"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The character and its part live outside the shared scene.
        auto resolve = [&](const std::vector<std::string>& names) {
            std::vector<PropertySource*> out;
            for (const std::string& name : names)
                out.push_back(name == "character" ? static_cast<PropertySource*>(&character)
                              : name == "part"    ? static_cast<PropertySource*>(&part)
                                                  : scene.byName(name));
            return out;
        };
        SelectionBufferData data;
        data.objects = resolve(c.before);
        buffer.setData(data);
        buffer.highlight();
        // Marks are reset and then written by hand, so each case starts from a known state,
        // whatever highlight() or an earlier case left on the nodes.
        scene.forgetMarks();
        character.marks = part.marks = Marks();
        for (PropertySource* object : data.objects)
            dynamic_cast<selectiontest::MarkedNode*>(object)->marks = kSelectedMarks;

        BaseEventDispatcher target;
        buffer.applyChange(resolve(c.input), &target, c.op, c.in, c.out, c.sort, c.promote);

        EXPECT_EQ(c.after, selectedNames());
        // The new refresh target is taken over even in the cases where the selection itself stays
        // as it was.
        EXPECT_EQ(&target, buffer.refreshTarget);
        EXPECT_FALSE(buffer.isDefault);
        // The objects that were selected lose their marks unless nothing
        // happened; the new ones are not marked here.
        for (PropertySource* object : resolve({"a", "a1", "b", "c", "owner", "character", "part"})) {
            // The comparison is with the list from before the change. When c is added to {a}, a is
            // expected to be cleared although it stays selected, and c to be unmarked: marking the
            // result is left to a later highlight().
            const bool wasSelected = std::find(data.objects.begin(), data.objects.end(), object) != data.objects.end();
            const Marks expected = !wasSelected ? kNeverMarked : c.unchanged ? kSelectedMarks : kClearedMarks;
            EXPECT_EQ(expected, dynamic_cast<selectiontest::MarkedNode*>(object)->marks) << object->getName();
        }
    }
    // The root belongs to the fixture and outlives these two local nodes, so both are unlinked
    // before they go out of scope.
    character.removeChild(&part);
    scene.root.removeChild(&character);
}

TEST_F(SelectionBufferTest, HighlightAndUnhighlightLeaveAModeOfEightAlone)
{
    struct Case {
        const char* what;
        int drawMode;
        int secondaryDrawMode;
        Marks highlighted;
        Marks cleared;
    };
    // With kLeaveAlone both highlight() and clear() skip that half of the marks, which keeps the
    // -1 it had after forgetMarks(). A half that was given a mode goes back to 0. So kLeaveAlone
    // with 6 gives {-1, 6} when highlighted and {-1, 0} when cleared.
    const Case cases[] = {
        {"both modes given", 1, 2, {1, 2}, {0, 0}},
        {"the render object left alone", SelectionBufferData::kLeaveAlone, 6, {-1, 6}, {-1, 0}},
        {"the secondary part left alone", 6, SelectionBufferData::kLeaveAlone, {6, -1}, {0, -1}},
        {"both left alone", SelectionBufferData::kLeaveAlone, SelectionBufferData::kLeaveAlone, {-1, -1}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.forgetMarks();
        SelectionBufferData data;
        data.objects = scene.sources({"a", "b"});
        data.drawMode = c.drawMode;
        data.secondaryDrawMode = c.secondaryDrawMode;
        buffer.setData(data);
        buffer.highlight();
        EXPECT_EQ(c.highlighted, scene.a.marks);
        EXPECT_EQ(c.highlighted, scene.b.marks);
        buffer.clear();
        EXPECT_EQ(c.cleared, scene.a.marks);
        EXPECT_EQ(c.cleared, scene.b.marks);
        EXPECT_TRUE(buffer.objects.empty());
    }

    scene.forgetMarks();
    selectAndMark({"c"});
    // One call sets both modes and marks the held objects again at once, without another
    // highlight(). The following call with kLeaveAlone must write nothing, so c keeps {6, 6}.
    buffer.setDrawModes(SelectionBufferData::kTargetObjectDrawMode, false);
    EXPECT_EQ((Marks{6, 6}), scene.c.marks);
    buffer.setDrawModes(SelectionBufferData::kLeaveAlone, false);
    EXPECT_EQ((Marks{6, 6}), scene.c.marks);
}

TEST_F(SelectionBufferTest, NodesAgainstRootNodesAndViewsRebuiltAfterEveryChange)
{
    selectAndMark({"a1", "b", "a"});
    std::vector<std::string> names;
    buffer.getSelectedObjectNodeNames(names);
    EXPECT_EQ((std::vector<std::string>{"a1", "b", "a"}), names);
    // a1 lies below a, so while both are selected it is no root node, even though it comes first
    // in the list. The others keep their selection order.
    std::vector<std::string> roots;
    for (ObjectNode* node : buffer.getSelectedRootNodes())
        roots.push_back(node->getName());
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), roots);
    // Asked again without a change: the same list.
    EXPECT_EQ(&buffer.getSelectedObjectNodes(), &buffer.getSelectedObjectNodes());

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> nodes;
        std::vector<std::string> rootNodes;
    };
    const SelectionFilter all;
    // The steps build on one another: the direct add appends a1 to the {c, a} that setData left.
    // a1 is a root node in the first step, where a is not selected, but not in the third, so a
    // list kept from an earlier state would fail.
    const Step steps[] = {
        {"applyChange", [&] { buffer.applyChange(scene.sources({"a1"}), nullptr, 0, all, all, false, false); },
         {"a1"}, {"a1"}},
        {"setData",
         [&] {
             SelectionBufferData data;
             data.objects = scene.sources({"c", "a"});
             buffer.setData(data);
         },
         {"c", "a"}, {"c", "a"}},
        {"a direct change", [&] { buffer.changeSelection(&scene.a1, SelectionEventSource::SelectAdd, all); },
         {"c", "a", "a1"}, {"c", "a"}},
        {"clear", [&] { buffer.clear(); }, {}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // names still holds the previous step's result, so the call has to replace the contents
        // and not append. roots is filled by a loop here and is emptied by hand.
        buffer.getSelectedObjectNodeNames(names);
        EXPECT_EQ(step.nodes, names);
        roots.clear();
        for (ObjectNode* node : buffer.getSelectedRootNodes())
            roots.push_back(node->getName());
        EXPECT_EQ(step.rootNodes, roots);
    }
}

TEST_F(SelectionBufferTest, TheCentreIsTheMeanPositionOfTheSelectedNodes)
{
    EXPECT_EQ(QX::Vector3(0.0f, 0.0f, 0.0f), buffer.getSelectionCentre());
    scene.b.getLocalTMRef()(3, 0) = 2.0f;
    scene.c.getLocalTMRef()(3, 0) = 4.0f;
    scene.c.getLocalTMRef()(3, 2) = -6.0f;
    // The local matrices were edited in place through references, so the tree is marked dirty for
    // the world positions to be worked out again. The mean of (2, 0, 0) and (4, 0, -6) is (3, 0,
    // -3).
    scene.root.setDirtyRecursive();
    selectAndMark({"b", "c"});
    EXPECT_EQ(QX::Vector3(3.0f, 0.0f, -3.0f), buffer.getSelectionCentre());
    // A selected node that moves moves the centre, with nobody saying so.
    scene.c.getLocalTMRef()(3, 0) = 8.0f;
    scene.root.setDirtyRecursive();
    // (2 + 8) / 2 gives 5. The selection did not change in between, so a centre stored until the
    // next selection change would be out of date.
    EXPECT_EQ(QX::Vector3(5.0f, 0.0f, -3.0f), buffer.getSelectionCentre());
    buffer.clear();
    EXPECT_EQ(QX::Vector3(0.0f, 0.0f, 0.0f), buffer.getSelectionCentre());
}

TEST_F(SelectionBufferTest, DirectChangesSkipNullsAndUnresolvedNames)
{
    const SelectionFilter all;
    buffer.changeSelection(std::vector<ObjectNode*>{&scene.c, nullptr, &scene.a}, SelectionEventSource::SelectReplace,
                           all, true);
    EXPECT_EQ((std::vector<std::string>{"c", "a"}), selectedNames());
    // A null object is not a request to empty the selection: the replace is dropped and c and a
    // stay.
    buffer.changeSelection(static_cast<PropertySource*>(nullptr), SelectionEventSource::SelectReplace, all);
    EXPECT_EQ((std::vector<std::string>{"c", "a"}), selectedNames());
    buffer.removeFromSelection(scene.sources({"a"}), all);
    EXPECT_EQ((std::vector<std::string>{"c"}), selectedNames());
    // Names may be dotted paths, so a.a1 resolves to a1 below a. ghost matches nothing and is
    // skipped without stopping the names after it.
    buffer.selectByNames({"b", "ghost", "a.a1"}, SelectionEventSource::SelectAdd, all, false);
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a1"}), selectedNames());
    EXPECT_EQ(nullptr, buffer.refreshTarget);
}

TEST_F(SelectionBufferTest, PicksBecomeObjectsAndTheModifierKeysAnOperation)
{
    // A render-object owner that is no property source.
    class BareOwner : public RenderObjectOwner {
    public:
        int getCategory() override { return 0; }
        void translate(const QX::Vector3&) override {}
        void rotateAbout(const QX::Vector3&, const QX::Vector3&, float) override {}
        void setDimensions(const QX::Vector4&) override {}
        void getDimensions(QX::Vector4&) override {}
        int getRenderableType() override { return 0; }
        bool removeFromScene(NodeDeletionContext&, std::vector<ObjectNode*>&) override { return false; }
    };
    BareOwner bare;
    // An unselectable b separates the two collectors: collectPickedObjects drops it,
    // collectHitObjects keeps it. Both drop the null hit and the bare owner, and both keep the
    // order of the hits.
    scene.b.setSelectable(false);
    const std::vector<PickHit> hits{{&scene.c}, {nullptr}, {&scene.b}, {&bare}, {&scene.a}};

    struct Case {
        int flags;
        int op;
    };
    // The keys count as bits: shift and control together mean remove, and the left button in the
    // same flags does not alter that.
    const Case cases[] = {
        {platform::ui::MouseKeyFlags::kLeft, SelectionEventSource::SelectReplace},
        {platform::ui::MouseKeyFlags::kShift, SelectionEventSource::SelectAdd},
        {platform::ui::MouseKeyFlags::kControl, SelectionEventSource::SelectToggle},
        {platform::ui::MouseKeyFlags::kControl | platform::ui::MouseKeyFlags::kShift, SelectionEventSource::SelectRemove},
        {platform::ui::MouseKeyFlags::kControl | platform::ui::MouseKeyFlags::kShift | platform::ui::MouseKeyFlags::kLeft, SelectionEventSource::SelectRemove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The list starts with a1 to show that picks are appended to what the caller has already
        // collected.
        std::vector<PropertySource*> picked{&scene.a1};
        EXPECT_EQ(c.op, collectPickedObjects(hits, c.flags, picked));
        EXPECT_EQ((std::vector<std::string>{"a1", "c", "a"}), SelectionScene::namesOf(picked));
    }
    std::vector<PropertySource*> hit;
    collectHitObjects(hits, hit);
    EXPECT_EQ((std::vector<std::string>{"c", "b", "a"}), SelectionScene::namesOf(hit));
}

} // namespace
