/*
 * Drives a PropertySelectionEngine with small property sources and compares the rows it puts into
 * a recording TestControl with expected text lines. A selection goes in through changeSelection:
 * for a single object, or for the default objects, the view's client is the engine's manager,
 * while two selected objects are shown as one merged tree whose client is the proxy. Edits travel
 * back through whichever client the view has at that moment, reach the objects and land in the
 * shared CommandHistory. A parameterised test carries the same idea on to nested target
 * selections, and the last test checks the registration of the creators in a process of its own.
 */
#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/properties/PropertyRow.h"
#include "base/expr/properties/PropertySelectionListener.h"
#include "base/expr/properties/TestControl.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "runtime/PropertySelectionEngineInterface.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/ViewManagerInterface.h"
#include "scene/nodes/tree/HasDependentSelection.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "tests/support/TestDataDir.h"
#include "tools/selection/PropertySelectionEngine.h"
#include "tools/selection/TargetSelectionProxy.h"
#include "tools/ToolEngine.h"
#include "tools/ToolRegistration.h"
#include "tools/tests/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mergetest {

using Names = std::vector<std::string>;

const std::string kMergeSchemaFile = std::string(KESTROVA_TEST_DATA_DIR) + "/schema/selection.xsd";

// Source with one number and one text property. Its fields are public so that a test can change a
// value without the engine noticing, which is what the refresh and rebuild tests depend on.
class MergeDial : public PropertySource {
public:
    explicit MergeDial(std::string n) : name(std::move(n)) {}
    // The instance name never turns up in the expected lines: a dial named "first" is still shown
    // as "MergeDial=", so two dials can share one class row.
    const std::string& getName() override { return name; }
    float getLevel() const { return level; }
    void setLevel(float value) { level = value; }
    const std::string& getMode() const { return mode; }
    void setMode(const std::string& value) { mode = value; }

    std::string name;
    // The expected lines rely on these defaults. Two untouched dials agree on both properties, so
    // a test makes a row mixed by changing one field of one dial.
    float level = 1.0f;
    std::string mode = "steady";
};

// Has no property name in common with MergeDial, so a dial and a lamp selected together have
// nothing to merge below the root.
class MergeLamp : public PropertySource {
public:
    const std::string& getColour() const { return colour; }
    void setColour(const std::string& value) { colour = value; }
    std::string colour = "red";
};

// The target objects of a cue, edited as the secondary selection.
class MergeTargets : public PropertySource, public HasDependentSelection {
public:
    const std::string& getLabel() const { return label; }
    void setLabel(const std::string& value) { label = value; }

    // The mask goes into both filters and is the one setting that varies between instances, so it
    // decides whether the targets of two cues count as equal. The last output is left unwritten
    // and keeps the value the caller gave it.
    void getSelectionSettings(SelectionFilter& inFilter, SelectionFilter& outFilter, int& drawMode,
                              int&) override
    {
        inFilter = SelectionFilter(mask, 0, nullptr);
        outFilter = SelectionFilter(mask, 0, nullptr);
        drawMode = SelectionBufferData::kTargetObjectDrawMode;
    }
    // Called when the secondary selection is edited. The names are taken from the selection
    // itself, and the test expects exactly the new ones afterwards, with nothing left of the
    // earlier list.
    void setDependentSelection(SelectionEventSource* selection) override
    {
        selection->getSelectedObjectNodeNames(names);
    }
    Names getDependentNames() override { return names; }

    std::string label = "aim";
    std::uint32_t mask = 0xffffffffu;
    Names names;
};

// Parent source whose targets are a nested source of their own, which gives the merged tree a
// second level to join or leave out.
class MergeCue : public PropertySource {
public:
    float getStrength() const { return strength; }
    void setStrength(float value) { strength = value; }
    // "Targets" is the one child found by name; another name gets an empty iterator. The iterator
    // refers to the member inside this cue, so it must not be used after the cue is gone.
    PropertyIterator getChildIteratorByName(const std::string& child) override
    {
        return child == "Targets" ? PropertyIterator(&targets) : PropertyIterator();
    }
    float strength = 1.0f;
    MergeTargets targets;
};

// Binds the property names to the getters and setters of the four classes. The registry is
// process-wide and SetUp calls this for each test, so the once flag keeps the bindings from being
// added again.
void registerMergeBindings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        valuetest::registerStandardTypesOnce();
        using ExprParser::ReadWriteMethodType;
        ReflectionRegistry& registry = ReflectionRegistry::getInstance();
        auto& dial = registry.getClassSymbols("MergeDial");
        // Getter and setter are template arguments, so each pair has its own type and with it its
        // own instance(). The string given here is the name the row carries in the view.
        addBinding(dial, "level",
                   ReadWriteMethodType<MergeDial, float, &MergeDial::getLevel, float, &MergeDial::setLevel>::instance());
        addBinding(dial, "mode",
                   ReadWriteMethodType<MergeDial, const std::string&, &MergeDial::getMode, const std::string&,
                                       &MergeDial::setMode>::instance());
        addBinding(registry.getClassSymbols("MergeLamp"), "colour",
                   ReadWriteMethodType<MergeLamp, const std::string&, &MergeLamp::getColour, const std::string&,
                                       &MergeLamp::setColour>::instance());
        addBinding(registry.getClassSymbols("MergeCue"), "strength",
                   ReadWriteMethodType<MergeCue, float, &MergeCue::getStrength, float,
                                       &MergeCue::setStrength>::instance());
        addBinding(registry.getClassSymbols("MergeTargets"), "label",
                   ReadWriteMethodType<MergeTargets, const std::string&, &MergeTargets::getLabel,
                                       const std::string&, &MergeTargets::setLabel>::instance());
    });
}

// Keeps the size of each reported set rather than the set, in the order of the calls. A null set
// is noted as -1, which tells it apart from an empty one, noted as 0.
class RecordingPropertySelection : public PropertySelectionListener {
public:
    void propertySelectionChanged(const UnsortedSet<PropertySource*>* selection) override
    {
        told.push_back(selection ? static_cast<int>(selection->size()) : -1);
    }
    std::vector<int> told;
};

// The engine as the runtime makes it, over a tool engine of the tools
// alone, showing into an invisible view.
class PropertySelectionEngineTest : public ::testing::Test {
protected:
    // Bindings, schema, default objects and refresh target are in place before the engine is made,
    // and the view is attached before the first selection. The listener joins last, so its list
    // starts with what the test itself selects.
    void SetUp() override
    {
        registerMergeBindings();
        schema.load(kMergeSchemaFile);
        toolsInterface().setGlobalPropertySources({&defaultLamp, &defaultDial});
        tools.getSelectionStack().setDefaultRefreshTarget(&defaultTarget);
        // The creator the tools' registration installs.
        RuntimeCreators::setPropertySelectionEngineCreator(&Properties::PropertySelectionEngine::create);
        made = RuntimeCreators::createPropertySelectionEngine(toolsInterface(), schema, history);
        // A failure here ends SetUp and skips the test body, but GoogleTest still runs TearDown,
        // which is why that one checks the pointer.
        ASSERT_NE(nullptr, made);
        engine().setPropertyControl(&view);
        made->addPropertySelectionListener(&propertyListener);
    }
    void TearDown() override
    {
        if (made)
            made->removePropertySelectionListener(&propertyListener);
    }

    ToolEngineInterface& toolsInterface() { return tools; }
    // The cast is unchecked. It holds because SetUp installs PropertySelectionEngine::create as
    // the creator just before making the engine.
    Properties::PropertySelectionEngine& engine() { return static_cast<Properties::PropertySelectionEngine&>(*made); }
    // Replaces the whole selection and, as the tests count, records one "Select" step. An empty
    // list does not empty the view: the default objects are shown instead.
    void select(const std::vector<PropertySource*>& objects)
    {
        made->changeSelection(objects, EditingSelection::Change::Replace, nullptr);
    }

    // "name=value" of every recorded item, a mixed one marked "*", in order,
    // indented by depth. A mixed item shows no value.
    Names shown()
    {
        Names lines;
        for (const auto& record : view.getRecords()) {
            std::string indent;
            // Two spaces for each ancestor: "level" below "MergeDial" below "Multi-Selection" has
            // two parents and so gets four spaces.
            for (auto* up = record->parent; up; up = up->parent)
                indent += "  ";
            // The star follows the text instead of replacing it, so a mixed row that wrongly kept
            // a value would read "level=1.0*" and fail against the expected "level=*".
            lines.push_back(indent + record->name + "=" + record->valueText + (record->row->mixed ? "*" : ""));
        }
        return lines;
    }
    // Finds the first record of that name, or null. The tests look a row up again after each new
    // selection rather than keep a pointer from the earlier tree.
    Properties::PropertyRow* shownRow(const std::string& name)
    {
        for (const auto& record : view.getRecords())
            if (record->name == name)
                return record->row;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the engine, declared last, goes first, while the
    // listener, view, tool engine, default objects, schema and history it was given still exist.
    CommandHistory history;
    XMLSchema schema;
    selectiontest::SelectionScene scene;
    BaseEventDispatcher defaultTarget;
    MergeLamp defaultLamp;
    MergeDial defaultDial{"defaults"};
    ToolEngine tools{nullptr};
    Properties::TestControl view;
    RecordingPropertySelection propertyListener;
    std::unique_ptr<PropertySelectionEngineInterface> made;
};

TEST_F(PropertySelectionEngineTest, OneObjectAndTheDefaultObjectsAreShownAsTheyAre)
{
    select({});
    EXPECT_TRUE(made->isPrimarySelectionFlagSet());
    // Both default objects, in the order the stack keeps them.
    const std::vector<PropertySource*>& defaults = tools.getSelectionStack().getPrimary().objects;
    ASSERT_EQ(2u, defaults.size());
    const Names lampLines{"MergeLamp=", "  colour=red"};
    const Names dialLines{"MergeDial=", "  level=1.0", "  mode=steady"};
    // The test does not fix which default object comes first; it reads the order from the stack
    // and puts the expected lines together to match.
    Names expected = defaults.front() == &defaultLamp ? lampLines : dialLines;
    for (const std::string& line : defaults.front() == &defaultLamp ? dialLines : lampLines)
        expected.push_back(line);
    EXPECT_EQ(expected, shown());
    EXPECT_EQ(defaults, std::vector<PropertySource*>(made->getShownObjects().begin(), made->getShownObjects().end()));
    // Two default objects are shown side by side without being merged, so the client is the
    // manager here too. The cast to the base type makes both sides of the comparison the same
    // pointer type.
    EXPECT_EQ(static_cast<Properties::PropertyControl::Client*>(engine().getManager()), view.getClient());

    MergeDial dial("dial");
    dial.level = 3.5f;
    select({&dial});
    EXPECT_FALSE(made->isPrimarySelectionFlagSet());
    EXPECT_EQ((Names{"MergeDial=", "  level=3.5", "  mode=steady"}), shown());
    EXPECT_EQ(1u, made->getShownObjects().size());
    // Two default objects were reported first, then the single dial.
    EXPECT_EQ((std::vector<int>{2, 1}), propertyListener.told);
    EXPECT_EQ((Names{"Select", "Select"}), history.getUndoDescriptions());
}

TEST_F(PropertySelectionEngineTest, DifferingValuesAreMixedAndOneEditOfBothIsOneUndoStep)
{
    MergeDial first("first");
    MergeDial second("second");
    first.level = 1.0f;
    second.level = 2.0f;
    select({&first, &second});

    // The levels 1.0 and 2.0 differ, so that row is mixed, while both modes are "steady" and stay
    // readable. The added root moves everything one step deeper than for a single object.
    EXPECT_EQ((Names{"Multi-Selection=", "  MergeDial=", "    level=*", "    mode=steady"}), shown());
    EXPECT_EQ(static_cast<Properties::PropertyControl::Client*>(engine().getProxy()), view.getClient());
    EXPECT_EQ(2u, made->getShownObjects().size());
    EXPECT_EQ((std::vector<int>{2}), propertyListener.told);
    EXPECT_TRUE(made->isAnythingSelected());

    // Selecting has already recorded a step, so the edit is measured against this count and not
    // against zero.
    const int steps = history.getNumUndo();
    // The client is the proxy at this point, so one change to the merged row has to reach both
    // dials.
    view.getClient()->propertyChanged(*shownRow("level"), ExprParser::ValuePtr(5.0f));
    EXPECT_EQ(5.0f, first.level);
    EXPECT_EQ(5.0f, second.level);
    EXPECT_EQ(steps + 1, history.getNumUndo());
    EXPECT_EQ("Set Multi-Select Properties", history.getUndoDescriptions().back());
    // The edited row is shown with the new value and without its mixed mark.
    EXPECT_EQ((Names{"Multi-Selection=", "  MergeDial=", "    level=5.0", "    mode=steady"}), shown());

    // A single undo gives each dial its own old value back, 1.0 and 2.0, not one value for both.
    history.undo();
    EXPECT_EQ(1.0f, first.level);
    EXPECT_EQ(2.0f, second.level);

    // A single object afterwards is the manager's again.
    select({&first});
    EXPECT_EQ(static_cast<Properties::PropertyControl::Client*>(engine().getManager()), view.getClient());
    EXPECT_EQ((Names{"MergeDial=", "  level=1.0", "  mode=steady"}), shown());
}

// A row the objects disagree on shows no value, not the first object's; a
// row they agree on shows their value. Text typed into the blank row shows
// as typed, so that the view can hand it to every object.
TEST_F(PropertySelectionEngineTest, AMixedRowShowsNoValueAndAnAgreedRowTheSharedValue)
{
    MergeDial first("first");
    MergeDial second("second");
    second.level = 2.0f;
    select({&first, &second});
    const struct {
        const char* row;
        bool mixed;
        const char* shown;
    } cases[] = {{"level", true, ""}, {"mode", false, "steady"}};
    for (const auto& c : cases) {
        Properties::PropertyRow* row = shownRow(c.row);
        ASSERT_NE(nullptr, row) << c.row;
        EXPECT_EQ(c.mixed, row->mixed) << c.row;
        // The mixed flag is on the row but the displayed text is on the view's record, so the
        // record is found through its row pointer.
        const auto record = std::find_if(view.getRecords().begin(), view.getRecords().end(),
                                         [&](const auto& r) { return r->row == row; });
        ASSERT_NE(view.getRecords().end(), record) << c.row;
        EXPECT_EQ(c.shown, (*record)->valueText) << c.row;
    }

    Properties::PropertyControl::Client& client = *view.getClient();
    Properties::PropertyRow& level = *shownRow("level");
    std::string typed;
    // The value is handed over as text although the property is a float. The proxy must leave it
    // as typed, and passing that same text to propertyChanged must still set 2.5 in both dials.
    client.formatValue(level, ExprParser::ValuePtr("2.5"), typed);
    EXPECT_EQ("2.5", typed);
    client.propertyChanged(level, ExprParser::ValuePtr(typed.c_str()));
    EXPECT_EQ(2.5f, first.level);
    EXPECT_EQ(2.5f, second.level);
    // Agreed now, the row shows the shared value also when refreshed.
    engine().refreshValues();
    EXPECT_EQ((Names{"Multi-Selection=", "  MergeDial=", "    level=2.5", "    mode=steady"}), shown());
}

TEST_F(PropertySelectionEngineTest, TheSelectionsRefreshTargetRebuildsTheMergedTreeOnlyForItsRebuildEvent)
{
    MergeDial first("first");
    MergeDial second("second");
    select({&first, &second});
    EXPECT_EQ((Names{"Multi-Selection=", "  MergeDial=", "    level=1.0", "    mode=steady"}), shown());

    // Written straight into the object, so the view goes on showing 1.0 until something asks for a
    // rebuild.
    second.level = 4.0f;
    // The fixture made this dispatcher the default refresh target. An event other than the rebuild
    // event must leave the tree as it is, even though the level shown is out of date.
    defaultTarget.dispatch(0);
    EXPECT_EQ((Names{"Multi-Selection=", "  MergeDial=", "    level=1.0", "    mode=steady"}), shown());
    defaultTarget.dispatch(Properties::MultiSelectProxy::kRebuildEvent);
    EXPECT_EQ((Names{"Multi-Selection=", "  MergeDial=", "    level=*", "    mode=steady"}), shown());

    // Once a single object is shown the proxy no longer listens.
    select({&first});
    // If the proxy still listened, the next event would bring back the merged tree, with this mode
    // making its row mixed.
    second.mode = "fast";
    defaultTarget.dispatch(Properties::MultiSelectProxy::kRebuildEvent);
    EXPECT_EQ((Names{"MergeDial=", "  level=1.0", "  mode=steady"}), shown());
}

// The frame shown moves: the objects' values change behind the view, and
// the view shows them again whether it shows one object or a merged tree.
TEST_F(PropertySelectionEngineTest, RefreshingShowsTheCurrentValuesOfOneObjectAndOfAMergedTree)
{
    MergeDial first("first");
    MergeDial second("second");
    select({&first});
    first.level = 2.0f;
    engine().refreshValues();
    EXPECT_EQ((Names{"MergeDial=", "  level=2.0", "  mode=steady"}), shown());

    select({&first, &second});
    EXPECT_EQ((Names{"Multi-Selection=", "  MergeDial=", "    level=*", "    mode=steady"}), shown());
    // Covers both directions in one refresh: the levels go from 2.0 and 1.0 to a shared 3.0 and
    // lose the mark, while the modes part and gain it.
    first.level = 3.0f;
    second.level = 3.0f;
    second.mode = "fast";
    engine().refreshValues();
    EXPECT_EQ((Names{"Multi-Selection=", "  MergeDial=", "    level=3.0", "    mode=*"}), shown());
    EXPECT_EQ(static_cast<Properties::PropertyControl::Client*>(engine().getProxy()), view.getClient());

    // Each object's own row knows its new value: an edit back to the value
    // shown before the refresh reaches both objects.
    view.getClient()->propertyChanged(*shownRow("level"), ExprParser::ValuePtr(2.0f));
    EXPECT_EQ(2.0f, first.level);
    EXPECT_EQ(2.0f, second.level);
}

// Unlike an empty selection, which brings up the default objects, a reset leaves no object shown
// at all.
TEST_F(PropertySelectionEngineTest, ResettingTheDisplayEmptiesTheViewAndGivesItBackToTheManager)
{
    MergeDial first("first");
    MergeDial second("second");
    select({&first, &second});
    made->resetDisplay();
    EXPECT_TRUE(view.getRecords().empty());
    EXPECT_TRUE(made->getShownObjects().empty());
    EXPECT_FALSE(made->isAnythingSelected());
    EXPECT_TRUE(engine().getProxy()->getShownRows().empty());
    EXPECT_EQ(static_cast<Properties::PropertyControl::Client*>(engine().getManager()), view.getClient());
}

TEST_F(PropertySelectionEngineTest, ObjectsWithoutACommonPropertyShowOnlyTheRoot)
{
    MergeDial dial("dial");
    MergeLamp lamp;
    select({&dial, &lamp});
    // Not even a class row remains, since the two objects differ in class as well as in
    // properties.
    EXPECT_EQ((Names{"Multi-Selection="}), shown());

    // Fewer than two objects: the proxy changes nothing.
    EXPECT_FALSE(engine().getProxy()->rebuild({PropertyIterator(&dial)}, nullptr));
    EXPECT_EQ((Names{"Multi-Selection="}), shown());
}

TEST_F(PropertySelectionEngineTest, DeselectingAllWhileTheDefaultsAreShownRecordsASelectStepThatKeepsThem)
{
    select({});
    const int steps = history.getNumUndo();
    // The defaults are already the primary selection, yet clearing still adds an undo step, and
    // the same two objects remain selected afterwards.
    made->clearSelection();
    EXPECT_EQ(steps + 1, history.getNumUndo());
    EXPECT_EQ("Select", history.getUndoDescriptions().back());
    EXPECT_TRUE(made->isPrimarySelectionFlagSet());
    const std::vector<PropertySource*>& kept = tools.getSelectionStack().getPrimary().objects;
    EXPECT_EQ(2u, kept.size());
    EXPECT_NE(kept.end(), std::find(kept.begin(), kept.end(), &defaultLamp));
    EXPECT_NE(kept.end(), std::find(kept.begin(), kept.end(), &defaultDial));
}

// One pair of cues with the outcome expected of it. The first cue keeps the full mask, so
// secondMask alone decides whether the settings are equal; merged says whether a "Targets" row
// should appear.
struct TargetCase {
    const char* what;
    Names firstTargets;
    Names secondTargets;
    std::uint32_t secondMask;
    Names shownLines;
    bool merged;
    // The secondary selection the edit starts with.
    Names startingTargets;
};

// Joins the fixture with the parameter interface, so the cases run with the same engine, view and
// history as the plain tests.
class MergedTargetsTest : public PropertySelectionEngineTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(MergedTargetsTest, TargetSelectionsMergeOnlyWithEqualSettings)
{
    const TargetCase& c = GetParam();
    MergeCue first;
    MergeCue second;
    first.targets.names = c.firstTargets;
    second.targets.names = c.secondTargets;
    second.targets.mask = c.secondMask;
    select({&first, &second});
    EXPECT_EQ(c.shownLines, shown()) << c.what;

    Properties::PropertyRow* targets = shownRow("Targets");
    // With unequal settings there is no "Targets" row and no shared owner to edit, so the case
    // ends here, before startingTargets is looked at.
    if (!c.merged) {
        EXPECT_EQ(nullptr, targets) << c.what;
        return;
    }
    ASSERT_NE(nullptr, targets) << c.what;
    // The merged row's source stands for the targets of both cues. It has to offer
    // HasDependentSelection as well, or the stack could not use it as a secondary selection
    // target.
    auto* owner = dynamic_cast<HasDependentSelection*>(targets->iterator.getPropertySource());
    ASSERT_NE(nullptr, owner) << c.what;
    SelectionBufferStack& stack = tools.getSelectionStack();
    stack.setSecondarySelectionTarget(owner);
    // The edit starts from what the cues agree on: {"a", "b"} in both gives a and b, whereas {"a"}
    // against {"b"} gives nothing.
    EXPECT_EQ(c.startingTargets, selectiontest::SelectionScene::namesOf(stack.getSecondary().objects)) << c.what;

    const SelectionFilter all;
    // Replacing the secondary selection with "c" must write that name into both cues, whatever
    // each of them held before.
    stack.changeSelection(scene.sources({"c"}), nullptr, SelectionEventSource::SelectReplace, all, all);
    EXPECT_EQ("Edit Target Objects", history.getUndoDescriptions().back()) << c.what;
    EXPECT_EQ((Names{"c"}), first.targets.names) << c.what;
    EXPECT_EQ((Names{"c"}), second.targets.names) << c.what;
    // The stack belongs to the fixture and outlives the two cues, which are locals, so the target
    // is taken away before they go.
    stack.setSecondarySelectionTarget(nullptr);
}

// Shared by the two cases that merge. The label sits below "Targets" there; with unequal settings
// it appears directly below the class row instead.
const Names kMergedCueLines{"Multi-Selection=", "  MergeCue=", "    strength=1.0", "    Targets=",
                            "      label=aim"};

// The second case shows that differing target names do not prevent merging. The third has the same
// names but mask 0x8 against 0xffffffff, so it is the mask that keeps the row out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergedTargetsTest,
    ::testing::Values(TargetCase{"equal settings and targets", {"a", "b"}, {"a", "b"}, 0xffffffffu, kMergedCueLines,
                                 true, {"a", "b"}},
                      TargetCase{"equal settings, other targets", {"a"}, {"b"}, 0xffffffffu, kMergedCueLines, true, {}},
                      TargetCase{"other settings",
                                 {"a"},
                                 {"b"},
                                 0x8u,
                                 {"Multi-Selection=", "  MergeCue=", "    strength=1.0", "    label=aim"},
                                 false,
                                 {}}));

// The registration installs both creators; it runs once per process, so a
// fresh process checks it.
TEST(ToolRegistrationDeathTest, RegistersThePropertySelectionEngineAndTheViewManager)
{
    // In this style GoogleTest starts the test program again for the child process, so creators
    // installed by earlier fixture tests are not there to hide a registration that does nothing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, 0 when both creators returned usable objects.
    // std::exit does not destroy locals, so the engine is reset explicitly before it, while the
    // tool engine, schema and history still exist.
    EXPECT_EXIT(
        {
            registerToolClasses();
            CommandHistory history;
            XMLSchema schema;
            ToolEngine tools(nullptr);
            std::unique_ptr<PropertySelectionEngineInterface> selection =
                RuntimeCreators::createPropertySelectionEngine(tools, schema, history);
            std::unique_ptr<ViewManagerInterface> views = RuntimeCreators::createViewManager({});
            const bool made = selection && !selection->isAnythingSelected() && views &&
                              views->getVisibility().getBits() == 0x7fffu;
            selection.reset();
            std::exit(made ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace mergetest
