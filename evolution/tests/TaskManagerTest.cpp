/*
 * Exercises TaskManager, which keeps a template of named targets with value ranges and a list of
 * tasks holding one drawn value per target. Most tests fill the template with addTarget, add tasks
 * through the "Tasks" property iterator so that the command history records them, and compare
 * valuesOf and idsOf with expected lists. Drawn values are predicted rather than stored:
 * SeededDraws puts the shared generator and a private copy on one seed, so a test must ask for its
 * expected values in exactly the order the manager draws them. Further tests cover undo and redo,
 * loading and saving XML, accumulation types, script symbols and the property tree. Where a test
 * uses a CommandHistory, it is declared before the manager and so is destroyed after it.
 */
#include "base/core/commands/CommandHistory.h"
#include "base/expr/script/MersenneTwister.h"
#include "base/expr/script/Randomizer.h"
#include "base/expr/bindings/PrimitiveProxyCreator.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/ValuePtrType.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "evolution/tests/EvolutionTestSupport.h"
#include "evolution/TaskManager.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using QXData::Task;
using QXData::TaskManager;
using QXData::TaskParam;
using QXData::TaskTemplateParam;

// Expected draws are computed from a second generator on this seed, so no drawn number is written
// down in the tests.
constexpr std::uint32_t kSeed = 9001;

using Values = std::vector<std::pair<std::string, float>>;

// A scene symbol that tasks set.
class Dial : public SymbolSource {
public:
    // Both fields start at zero, which lets a test tell a value that was applied from one that was
    // never set.
    float gain = 0.0f;
    float bias = 0.0f;
};

// The registry is one instance shared by the whole process, and several tests call this function,
// so the once flag keeps the two Dial bindings from being added again. It has to run before a test
// expects "gain" or "bias" to resolve on a Dial.
void registerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        evolutiontest::registerOnce();
        ReflectionRegistry::SymbolTable& dial = ReflectionRegistry::getInstance().getClassSymbols("Dial");
        addBinding(dial, "gain", ExprParser::PrimitiveProxyCreator<Dial, float, &Dial::gain>::instance());
        addBinding(dial, "bias", ExprParser::PrimitiveProxyCreator<Dial, float, &Dial::bias>::instance());
    });
}

// The shared generator and a reference copy, both from one seed.
struct SeededDraws {
    // Stands in for the shared generator when expected values are worked out. It advances only
    // through next(), so the two stay in step only if a test calls next() once for each draw the
    // manager makes, including draws whose results are thrown away.
    MersenneTwister ref;
    // Seeding happens at construction, so the place of the declaration matters. Draws made before
    // it have no effect on the expected values, while draws made after it must be mirrored by
    // next().
    SeededDraws()
    {
        Randomizer::getGlobal().seed(kSeed);
        ref.seed(kSeed);
    }
    // The value a template parameter's range gives for the next reference
    // draw.
    float next(float lower, float upper)
    {
        // Tests compare floats exactly, so the span is taken in double and narrowed to float only
        // at the end; rounding earlier could change the last bit. The absolute value makes
        // reversed bounds count upward: for lower 5 and upper 3 the span is 2, so results lie
        // between 5 and 7.
        return static_cast<float>(lower + ref.rand() * std::fabs(static_cast<double>(upper) - lower));
    }
};

// Changes the template only. Tasks that already exist keep their parameters until something
// reconciles them with the template, such as adding a task, randomizing or loading.
void addTarget(TaskManager& manager, const std::string& target, float lower, float upper)
{
    auto param = std::make_unique<TaskTemplateParam>();
    param->setTarget(target);
    param->setLowerBound(lower);
    param->setUpperBound(upper);
    manager.getTemplate().getParams().add(std::move(param));
}

// Keeps the task's own parameter order, so comparing two results checks targets, values and order
// at once.
Values valuesOf(const Task& task)
{
    Values values;
    for (const TaskParam& param : task.getParams())
        values.emplace_back(param.getTarget(), param.getValue());
    return values;
}

// Lists the IDs in list order. The tests expect 0, 1, 2 and so on after each change, since an ID
// follows the task's position and is not a lasting identity.
std::vector<int> idsOf(TaskManager& manager)
{
    std::vector<int> ids;
    for (const auto& task : manager.getTasks())
        ids.push_back(task->getID());
    return ids;
}

// Adds a task as the property grid does: a default task after position (at
// the end for the null iterator), through the history.
Task* addTaskThroughGrid(TaskManager& manager, const PropertyIterator& position = PropertyIterator())
{
    // The iterator for "Tasks" creates the element itself, so the cast to Task is unchecked and
    // relies on that list holding nothing else. The returned pointer is borrowed from the manager;
    // it stays usable when more tasks are added, because the list holds tasks by pointer.
    const PropertyIterator tasks = manager.getChildIteratorByName("Tasks");
    return static_cast<Task*>(
        tasks.addElement(&manager.getTasks().getDispatcher(), position, nullptr, &manager).getPropertySource());
}

std::string savedText(TaskManager& manager)
{
    std::string text;
    manager.saveToString(text, false);
    return text;
}

std::string fixture(const std::string& name)
{
    // Binary mode passes the bytes on unchanged, line ends included. If the file cannot be opened
    // the result is an empty string, so the failure shows up only in the checks of the calling
    // test.
    std::ifstream in(std::string(KESTROVA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TaskManager, StartsEmptyWithTheAverage)
{
    TaskManager manager;
    EXPECT_EQ(0, manager.getNumTasks());
    EXPECT_EQ(TaskManager::kAccumulateAverage, manager.getAccumulationType());
    EXPECT_EQ(nullptr, manager.getCurrentTask());
    EXPECT_TRUE(manager.getTemplate().getParams().empty());
}

TEST(TaskManager, ATaskDrawsOneValuePerTargetInTemplateOrder)
{
    TaskManager manager;
    addTarget(manager, "a", 0.0f, 1.0f);
    addTarget(manager, "b", 2.0f, 4.0f);
    addTarget(manager, "swapped", 5.0f, 3.0f);
    // Must come before the task is built, because the Task constructor is what draws the values.
    SeededDraws draws;
    const Task task(manager.getTemplate(), 0);
    const float a = draws.next(0.0f, 1.0f);
    const float b = draws.next(2.0f, 4.0f);
    const float swapped = draws.next(5.0f, 3.0f);
    EXPECT_EQ((Values{{"a", a}, {"b", b}, {"swapped", swapped}}), valuesOf(task));
    EXPECT_EQ(0, task.getID());
    EXPECT_GE(a, 0.0f);
    EXPECT_LE(a, 1.0f);
    EXPECT_GE(b, 2.0f);
    EXPECT_LE(b, 4.0f);
    // Swapped bounds: the span counts upward from the lower bound.
    EXPECT_GE(swapped, 5.0f);
    EXPECT_LE(swapped, 7.0f);
}

TEST(TaskManager, AnAppendedTargetReachesTheTasksAtTheNextAddition)
{
    registerOnce();
    CommandHistory history;
    TaskManager manager;
    addTarget(manager, "a", 0.0f, 1.0f);
    addTarget(manager, "b", 2.0f, 4.0f);
    SeededDraws draws;
    Task* first = addTaskThroughGrid(manager);
    ASSERT_NE(nullptr, first);
    const float a0 = draws.next(0.0f, 1.0f);
    const float b0 = draws.next(2.0f, 4.0f);
    EXPECT_EQ((Values{{"a", a0}, {"b", b0}}), valuesOf(*first));

    addTarget(manager, "c", 10.0f, 20.0f);
    // Editing the template alone leaves the existing task with two values; "c" arrives only with
    // the next addition.
    EXPECT_EQ((Values{{"a", a0}, {"b", b0}}), valuesOf(*first));

    Task* second = addTaskThroughGrid(manager);
    const float a1 = draws.next(0.0f, 1.0f);
    const float b1 = draws.next(2.0f, 4.0f);
    const float c1 = draws.next(10.0f, 20.0f);
    // The order of these draws is the point of the test. The new task first draws its full set a1,
    // b1, c1, and only then is the older task given its missing c0. The values a0 and b0 are kept,
    // not drawn again.
    const float c0 = draws.next(10.0f, 20.0f);
    EXPECT_EQ((Values{{"a", a0}, {"b", b0}, {"c", c0}}), valuesOf(*first));
    EXPECT_EQ((Values{{"a", a1}, {"b", b1}, {"c", c1}}), valuesOf(*second));
    EXPECT_EQ((std::vector<int>{0, 1}), idsOf(manager));
    // Filling in the missing "c" leaves no history entry of its own, so two additions give exactly
    // two descriptions.
    EXPECT_EQ((std::vector<std::string>{"Add Task", "Add Task"}), history.getUndoDescriptions());
}

TEST(TaskManager, ATargetRemovedFromTheTemplateLeavesTheTasksWhenTheSetupIsReloaded)
{
    CommandHistory history;
    TaskManager manager;
    addTarget(manager, "a", 0.0f, 1.0f);
    addTarget(manager, "b", 2.0f, 4.0f);
    addTaskThroughGrid(manager);
    addTaskThroughGrid(manager);
    // Read from the tasks instead of predicted, so no seeding is needed. Index 1 is "b" here
    // because parameters follow template order; after the reload it is the only parameter left.
    const float b0 = manager.getTasks().at(0)->getParams()[1].getValue();
    const float b1 = manager.getTasks().at(1)->getParams()[1].getValue();

    auto& params = manager.getTemplate().getParams();
    params.remove(params.at(0));
    // Removing "a" from the template does not touch the tasks, so the text saved below still
    // carries an "a" value in each task. Loading that text is what drops it.
    EXPECT_EQ(2u, manager.getTasks().at(0)->getParams().size());

    TaskManager reloaded;
    reloaded.loadFromString(savedText(manager));
    ASSERT_EQ(2, reloaded.getNumTasks());
    // The surviving value must come through saving and loading bit for bit, since the comparison
    // is exact.
    EXPECT_EQ((Values{{"b", b0}}), valuesOf(*reloaded.getTasks().at(0)));
    EXPECT_EQ((Values{{"b", b1}}), valuesOf(*reloaded.getTasks().at(1)));
    EXPECT_EQ((std::vector<int>{0, 1}), idsOf(reloaded));
}

TEST(TaskManager, RandomizeDrawsEveryValueAnewTaskByTask)
{
    CommandHistory history;
    TaskManager manager;
    addTarget(manager, "a", 0.0f, 1.0f);
    addTaskThroughGrid(manager);
    addTaskThroughGrid(manager);
    addTarget(manager, "b", -1.0f, 1.0f);
    // Seeded after both additions, so their draws do not count. From here randomizeTasks makes six
    // draws: one "b" for each of the two tasks, then a0, b0, a1, b1.
    SeededDraws draws;
    manager.randomizeTasks();
    // The reconciliation first gives both tasks their b, then every value
    // is drawn again.
    draws.next(-1.0f, 1.0f);
    draws.next(-1.0f, 1.0f);
    // Declarators in one declaration are evaluated from left to right, so a0 is drawn before b0.
    // Putting the next() calls directly into function arguments would not guarantee that order.
    const float a0 = draws.next(0.0f, 1.0f), b0 = draws.next(-1.0f, 1.0f);
    const float a1 = draws.next(0.0f, 1.0f), b1 = draws.next(-1.0f, 1.0f);
    EXPECT_EQ((Values{{"a", a0}, {"b", b0}}), valuesOf(*manager.getTasks().at(0)));
    EXPECT_EQ((Values{{"a", a1}, {"b", b1}}), valuesOf(*manager.getTasks().at(1)));
    EXPECT_EQ((std::vector<int>{0, 1}), idsOf(manager));
}

TEST(TaskManager, AnUndoneRemovalBringsTheTaskBackWithNewValuesAndRedoTakesItAgain)
{
    CommandHistory history;
    TaskManager manager;
    addTarget(manager, "a", 0.0f, 1.0f);
    addTarget(manager, "b", 2.0f, 4.0f);
    for (int i = 0; i < 3; ++i)
        addTaskThroughGrid(manager);
    Task* middle = manager.getTasks().at(1);
    const Values before = valuesOf(*middle);
    // Makes the task that is about to be removed the current one, so the test can see that the
    // removal clears the selection.
    manager.setCurrentTask(1);

    manager.getChildIteratorByName("Tasks").removeElement(&manager.getTasks().getDispatcher(), PropertyIterator(middle),
                                                           &manager);
    EXPECT_EQ(2, manager.getNumTasks());
    // The last task moves from ID 2 to ID 1 when the middle one goes, so no gap is left.
    EXPECT_EQ((std::vector<int>{0, 1}), idsOf(manager));
    EXPECT_EQ(nullptr, manager.getCurrentTask());
    EXPECT_EQ("Remove Task", history.getUndoDescriptions().back());

    // Seeded between removal and undo, so the first two draws after this point are the ones undo
    // makes for the returning task.
    SeededDraws draws;
    history.undo();
    ASSERT_EQ(3, manager.getNumTasks());
    // Undo puts the same object back in its old place, not a copy, so pointers to it held across
    // the removal are valid again.
    EXPECT_EQ(middle, manager.getTasks().at(1));
    const float a = draws.next(0.0f, 1.0f);
    const float b = draws.next(2.0f, 4.0f);
    // The old values are not restored: the returning task draws a fresh value for each target.
    EXPECT_EQ((Values{{"a", a}, {"b", b}}), valuesOf(*middle));
    EXPECT_NE(before, valuesOf(*middle));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), idsOf(manager));

    history.redo();
    EXPECT_EQ(2, manager.getNumTasks());
    EXPECT_EQ((std::vector<int>{0, 1}), idsOf(manager));
    // Looks the task up by address only, which needs no access to the removed object.
    EXPECT_EQ(manager.getTasks().indexOf(middle), TaskManager::Tasks::npos);
}

TEST(TaskManager, ANewTaskGoesAfterTheSelectedOne)
{
    CommandHistory history;
    TaskManager manager;
    addTarget(manager, "a", 0.0f, 1.0f);
    Task* first = addTaskThroughGrid(manager);
    Task* last = addTaskThroughGrid(manager);
    // With a position given, the new task lands directly behind it. The list goes from first, last
    // to first, between, last, and the ID of the last task moves from 1 to 2.
    Task* between = addTaskThroughGrid(manager, PropertyIterator(first));
    EXPECT_EQ(first, manager.getTasks().at(0));
    EXPECT_EQ(between, manager.getTasks().at(1));
    EXPECT_EQ(last, manager.getTasks().at(2));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), idsOf(manager));
}

struct AccumulationCase {
    const char* given;
    int expected; // from type 1
};

class AccumulationNames : public testing::TestWithParam<AccumulationCase> {};

TEST_P(AccumulationNames, OnlyTheExactNamesChangeTheType)
{
    TaskManager manager;
    // Starts from a type other than the default 0, so a rejected name, which leaves 1, can be told
    // from one that resets the type to the average.
    manager.setAccumulationType(TaskManager::kAccumulateMaximum);
    manager.setAccumulationMethodByName(GetParam().given);
    EXPECT_EQ(GetParam().expected, manager.getAccumulationType());
}

// Matching is case sensitive and takes whole names only: "minimum", "AVERAGE", "Min" and the empty
// string each leave the starting type 1 in place.
INSTANTIATE_TEST_SUITE_P(Table, AccumulationNames,
                         testing::Values(AccumulationCase{"Average", 0}, AccumulationCase{"Maximum", 1},
                                         AccumulationCase{"Minimum", 2}, AccumulationCase{"minimum", 1},
                                         AccumulationCase{"AVERAGE", 1}, AccumulationCase{"Min", 1},
                                         AccumulationCase{"", 1}));

struct TypeCase {
    int given;
    int expected; // from type 2
};

class AccumulationTypes : public testing::TestWithParam<TypeCase> {};

TEST_P(AccumulationTypes, TypesOutsideTheThreeAreIgnored)
{
    TaskManager manager;
    // Starts from 2, again not the default, so an ignored value shows as 2 and not as a reset to
    // 0.
    manager.setAccumulationType(TaskManager::kAccumulateMinimum);
    manager.setAccumulationType(GetParam().given);
    EXPECT_EQ(GetParam().expected, manager.getAccumulationType());
}

// Types 0 and 1 are accepted, while 3, just past the last valid type, and -1, just before the
// first, leave 2 unchanged.
INSTANTIATE_TEST_SUITE_P(Table, AccumulationTypes,
                         testing::Values(TypeCase{0, 0}, TypeCase{1, 1}, TypeCase{3, 2}, TypeCase{-1, 2},
                                         TypeCase{1000, 2}));

TEST(TaskManager, AnAccumulationNameInTheFileThatIsNotExactKeepsTheType)
{
    // One manager is used for all three loads because the type carries over between them. The
    // lower-case name leaves the initial 0, the exact name sets 2, and a file without the
    // attribute keeps that 2 instead of going back to the default.
    TaskManager manager;
    manager.loadFromString("<TaskManager accumulationMethod=\"maximum\"><TaskTemplate/></TaskManager>");
    EXPECT_EQ(0, manager.getAccumulationType());
    manager.loadFromString("<TaskManager accumulationMethod=\"Minimum\"/>");
    EXPECT_EQ(2, manager.getAccumulationType());
    manager.loadFromString("<TaskManager/>");
    EXPECT_EQ(2, manager.getAccumulationType());
}

TEST(TaskManager, SavesTheTemplateAlwaysAndTheTasksOnlyWhenThereAreAny)
{
    testsupport::BinaryAttributes binary(true);
    CommandHistory history;
    TaskManager manager;
    addTarget(manager, "speed", 0.5f, 2.0f);
    manager.setAccumulationType(TaskManager::kAccumulateMinimum);
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<TaskManager accumulationMethod=\"Minimum\">\n"
              "\t<TaskTemplate>\n"
              "\t\t<Param target=\"speed\" lowerBound=\"0.5\" upperBound=\"2.0\"/>\n"
              "\t</TaskTemplate>\n"
              "</TaskManager>",
              savedText(manager));

    addTaskThroughGrid(manager);
    // Replaces the drawn value with a fixed one so that the expected text does not depend on the
    // generator.
    manager.getTasks().at(0)->getParams()[0].setValue(1.25f);
    // Added straight to the list, past the history and without reconciling, so it stays without
    // parameters and is written as an empty element. Saving does not fill it in either.
    manager.getTasks().add(std::make_unique<Task>()); // a task without parameters
    // With binary attributes on, a task value is written twice: "bValue" holds the bits of the
    // float in hexadecimal, 3fa00000 for 1.25, next to the decimal "value". The template's bounds
    // are written in decimal only.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<TaskManager accumulationMethod=\"Minimum\">\n"
              "\t<TaskTemplate>\n"
              "\t\t<Param target=\"speed\" lowerBound=\"0.5\" upperBound=\"2.0\"/>\n"
              "\t</TaskTemplate>\n"
              "\t<Tasks>\n"
              "\t\t<Task>\n"
              "\t\t\t<Param target=\"speed\" bValue=\"3fa00000\" value=\"1.25\"/>\n"
              "\t\t</Task>\n"
              "\t\t<Task/>\n"
              "\t</Tasks>\n"
              "</TaskManager>",
              savedText(manager));

    // With the setting off, the same task is saved without its "bValue".
    testsupport::BinaryAttributes off(false);
    EXPECT_NE(std::string::npos, savedText(manager).find("<Param target=\"speed\" value=\"1.25\"/>"));
}

TEST(TaskManager, LoadsTheHandMadeSetupAndReconcilesIt)
{
    TaskManager manager;
    manager.loadFromString(fixture("taskmanager.xml"));
    EXPECT_EQ(TaskManager::kAccumulateMaximum, manager.getAccumulationType());
    // The size checks are assertions, so a failed load ends the test before the lines below index
    // into the lists.
    ASSERT_EQ(2u, manager.getTemplate().getParams().size());
    EXPECT_EQ("gain", manager.getTemplate().getParams().at(0)->getTarget());
    EXPECT_EQ(-1.5f, manager.getTemplate().getParams().at(0)->getLowerBound());
    EXPECT_EQ(0.0f, manager.getTemplate().getParams().at(1)->getUpperBound()); // absent
    ASSERT_EQ(2, manager.getNumTasks());
    // "bValue" wins over "value"; the stray "extra" target is dropped.
    EXPECT_EQ((Values{{"gain", 0.1f}, {"bias", 3.0f}}), valuesOf(*manager.getTasks().at(0)));
    EXPECT_EQ("gain", manager.getTasks().at(1)->getParams()[0].getTarget());
    EXPECT_EQ(-0.75f, manager.getTasks().at(1)->getParams()[0].getValue());
    EXPECT_EQ((std::vector<int>{0, 1}), idsOf(manager));
}

TEST(TaskManager, ReloadingDropsTheCurrentTask)
{
    TaskManager manager;
    manager.loadFromString(fixture("taskmanager.xml"));
    manager.setCurrentTask(1);
    EXPECT_EQ(manager.getTasks().at(1), manager.getCurrentTask());
    // The same file brings back a task at index 1, yet the selection does not carry over: it
    // belonged to a task of the previous load.
    manager.loadFromString(fixture("taskmanager.xml"));
    EXPECT_EQ(nullptr, manager.getCurrentTask());
}

TEST(TaskManager, ApplySetsTheResolvedTargetsAndSkipsTheOthers)
{
    registerOnce();
    Dial dial;
    // The resolver is not handed to the manager; it makes the dial's symbols reachable by name and
    // therefore stays in scope while tasks are applied.
    SymbolResolver resolver(&dial);
    TaskManager manager;
    // "missing" stands between the two real targets on purpose. If an unresolved target ended the
    // loop, "gain" would be set but "bias" would not.
    manager.loadFromString("<TaskManager><TaskTemplate><Param target=\"gain\"/><Param target=\"missing\"/>"
                           "<Param target=\"bias\"/></TaskTemplate><Tasks>"
                           "<Task><Param target=\"gain\" value=\"0.5\"/><Param target=\"missing\" value=\"9\"/>"
                           "<Param target=\"bias\" value=\"-2.25\"/></Task>"
                           "<Task><Param target=\"gain\" value=\"4\"/><Param target=\"missing\" value=\"9\"/>"
                           "<Param target=\"bias\" value=\"8\"/></Task></Tasks></TaskManager>");
    manager.applyCurrentTask(); // no current task: nothing
    EXPECT_EQ(0.0f, dial.gain);

    const std::pair<int, std::pair<float, float>> cases[] = {{0, {0.5f, -2.25f}}, {1, {4.0f, 8.0f}}};
    for (const auto& [index, expected] : cases) {
        manager.setCurrentTask(index);
        manager.applyCurrentTask();
        EXPECT_EQ(expected.first, dial.gain) << index;
        EXPECT_EQ(expected.second, dial.bias) << index;
    }
    // The loop above left task 1 selected, so this also shows that an index outside the list
    // clears the selection and does not keep the old one. Index 2 is one past the end of the two
    // tasks.
    for (const int outside : {2, -1}) {
        manager.setCurrentTask(outside);
        EXPECT_EQ(nullptr, manager.getCurrentTask()) << outside;
    }
}

TEST(TaskManager, PublishesTheScriptNamesOfTheThreeClasses)
{
    registerOnce();
    CommandHistory history;
    TaskManager manager;
    addTarget(manager, "a", 0.0f, 1.0f);
    addTaskThroughGrid(manager);
    EXPECT_EQ(1.0f, behaviourtest::readReal(manager.getSymbol("numTasks")));

    ExprParser::ValuePtr method = manager.getSymbol("accumulationMethod");
    // Assignment goes through the value's type, which writes back to the manager; the float 2.0
    // becomes accumulation type 2.
    method.getType()->assign(method, ExprParser::ValuePtr(2.0f));
    EXPECT_EQ(2, manager.getAccumulationType());
    EXPECT_EQ(2.0f, behaviourtest::readReal(manager.getSymbol("accumulationMethod")));

    SeededDraws draws;
    ExprParser::ValuePtr randomize = manager.getSymbol("randomizeTasks");
    // Writing to this symbol acts as a trigger for randomizeTasks. The task already matches the
    // template, so a single draw for "a" is all that happens.
    randomize.getType()->assign(randomize, ExprParser::ValuePtr(1.0f));
    EXPECT_EQ(draws.next(0.0f, 1.0f), manager.getTasks().at(0)->getParams()[0].getValue());

    TaskTemplateParam* param = manager.getTemplate().getParams().at(0);
    ExprParser::ValuePtr target = param->getSymbol("target");
    // Renames the target in the template only. No reconciliation follows in this test, which is
    // why the task's own parameter still reports "a" at the end.
    target.getType()->assign(target, ExprParser::ValuePtr("speed"));
    EXPECT_EQ("speed", param->getTarget());
    for (const char* name : {"lowerBound", "upperBound"}) {
        ExprParser::ValuePtr bound = param->getSymbol(name);
        bound.getType()->assign(bound, ExprParser::ValuePtr(6.5f));
    }
    EXPECT_EQ(6.5f, param->getLowerBound());
    EXPECT_EQ(6.5f, param->getUpperBound());

    TaskParam& value = manager.getTasks().at(0)->getParams()[0];
    ExprParser::ValuePtr v = value.getSymbol("value");
    v.getType()->assign(v, ExprParser::ValuePtr(0.125f));
    EXPECT_EQ(0.125f, value.getValue());
    EXPECT_EQ("a", behaviourtest::readText(value.getSymbol("target")));
}

TEST(TaskManager, ShowsTemplateAndTasksAsPropertyChildrenAndATaskItsID)
{
    CommandHistory history;
    TaskManager manager;
    addTarget(manager, "a", 0.0f, 1.0f);
    addTarget(manager, "b", 0.0f, 1.0f);
    addTaskThroughGrid(manager);
    addTaskThroughGrid(manager);
    // Records the source behind each visited element in visiting order. Returning true lets the
    // iteration go on to the next one.
    struct Collect : PropertyIterator::CallBack {
        std::vector<PropertySource*> sources;
        bool operator()(const PropertyIterator& element) override
        {
            sources.push_back(element.getPropertySource());
            return true;
        }
    };
    Collect params, tasks, taskParams;
    manager.getChildIteratorByName("TaskTemplate").forEach(params);
    manager.getChildIteratorByName("Tasks").forEach(tasks);
    EXPECT_EQ((std::vector<PropertySource*>{manager.getTemplate().getParams().at(0),
                                            manager.getTemplate().getParams().at(1)}),
              params.sources);
    EXPECT_EQ((std::vector<PropertySource*>{manager.getTasks().at(0), manager.getTasks().at(1)}), tasks.sources);
    // Child names must match in full: "Task" is neither "Tasks" nor "TaskTemplate" and gives a
    // null iterator.
    EXPECT_TRUE(manager.getChildIteratorByName("Task").isNull());
    // The template answers any name asked here with its parameter list, and the manager's
    // "TaskTemplate" child is that same iterator.
    EXPECT_EQ(manager.getTemplate().getChildIteratorByName("anything"), manager.getChildIteratorByName("TaskTemplate"));

    Task* second = manager.getTasks().at(1);
    second->getChildIteratorByName("Params").forEach(taskParams);
    // A task holds its parameters by value, so the addresses are taken from the elements, whereas
    // the template's list hands out pointers.
    EXPECT_EQ((std::vector<PropertySource*>{&second->getParams()[0], &second->getParams()[1]}), taskParams.sources);
    const ExprParser::ValuePtr id = second->getPropertyValue(Task::kStandsForKey);
    ASSERT_NE(nullptr, id.getType());
    EXPECT_EQ(1, id.getType()->getInt(id));
    // A key next to the known one gives no ID, but the result still has a type object, so its kind
    // can be asked without a null check.
    const ExprParser::ValuePtr other = second->getPropertyValue(Task::kStandsForKey + 1);
    EXPECT_EQ(7, other.getType()->getKind()); // the null value
}

} // namespace
