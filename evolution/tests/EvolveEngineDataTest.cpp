/*
 * Tests how an evolution setup is loaded from XML, saved, copied, edited through undoable commands
 * and read or written by scripts. Most tests build the text with setupText, turn it into a setup
 * with load, and compare the result of saved or the console output caught by printedBy. State
 * arrives in stages: a default-constructed setup has no engine, a loaded one has an engine, and
 * its population holds no current individual until initialize is called. Several tests therefore
 * check the same call before and after that step.
 */
#include "base/core/util/CharBuffer.h"
#include "base/core/containers/ClassFactory.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/persist/FileProject.h"
#include "base/core/persist/ManagedFileDataObject.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Element.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/EvolveEngine.h"
#include "evolution/EvolveEngineData.h"
#include "evolution/EvolverRuntimeOptions.h"
#include "evolution/tests/EvolutionTestSupport.h"
#include "evolution/tests/SetupFixture.h"
#include "scene/model/services/WorldSetUpCreators.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using QXData::EvolveEngineData;
using QXData::EvolverRuntimeOptions;

using EvolveEngineDataTest = evolutiontest::SetupFixture;

// Loading and constructing differ: an attribute absent from the text leaves its parameter at 0 or
// false, while a setup built in code keeps the defaults. A file must therefore name a parameter
// for it to have a non-zero value after loading.
TEST_F(EvolveEngineDataTest, MissingParameterAttributesReadAsZeroNotAsTheirDefaults)
{
    auto setup = load(setupText("", ""));
    const QXData::EvolveParams& params = setup->getParams();
    EXPECT_FLOAT_EQ(0.25f, params.getFitnessDeltaForLogging());
    EXPECT_EQ(0, params.getForceLogAfter());
    EXPECT_EQ(0, params.getMaxGenerationsPerRun());
    EXPECT_EQ(0, params.getMaxNumPhysicsTicks());
    EXPECT_EQ(0, params.getRandomNumberSeed());
    EXPECT_FALSE(params.getRunInRealTime());
    EXPECT_FALSE(params.getSaveLatestGenerationOnly());
    // A new setup has the defaults.
    EXPECT_EQ(QXData::EvolveParams::kDefaultForceLogAfter, EvolveEngineData().getParams().getForceLogAfter());
}

TEST_F(EvolveEngineDataTest, SavedParametersSettingsAndVariablesLoadBackUnchanged)
{
    auto setup = load(setupText("lastBestIndividual=\"Individuals/best_03.qxi\"",
                                "<Variables><Variable type=\"Real\" name=\"speed\" initialValue=\"2.5\"/></Variables>"));
    // Both values differ from the 0 and false that an absent attribute gives, so reading them back
    // proves they were written and parsed.
    setup->getParams().setMaxGenerationsPerRun(7);
    setup->getParams().setRunInRealTime(true);
    const std::string text = saved(*setup);

    auto again = load(text);
    EXPECT_EQ(7, again->getParams().getMaxGenerationsPerRun());
    EXPECT_TRUE(again->getParams().getRunInRealTime());
    EXPECT_EQ(4, again->getPopulationData().getSize());
    EXPECT_EQ("Test", again->getPopulationData().getEvaluator());
    EXPECT_EQ("Individuals/best_03.qxi", again->getLastBestIndividual());
    ASSERT_EQ(1u, again->getVariables().size());
    EXPECT_EQ("speed", again->getVariables().at(0)->getName());
    // Saving the reloaded setup must give the identical text, which also covers whatever is
    // written but not checked one by one above.
    EXPECT_EQ(text, saved(*again));
}

TEST_F(EvolveEngineDataTest, ASetupWithoutVariablesSavesNoVariablesElement)
{
    auto setup = load(setupText("", ""));
    EXPECT_TRUE(setup->getVariables().empty());
    // The search is for the bare word anywhere in the text, so even an empty element would fail
    // it.
    EXPECT_EQ(std::string::npos, saved(*setup).find("Variables"));
}

TEST_F(EvolveEngineDataTest, TheTemplateComesFromTheLastBestIndividualWhenItsFileExists)
{
    // The saved individual has one interpreter where the setup's own template has two, so the
    // interpreter count tells which of them the setup took.
    auto best = std::make_unique<EvolvedIndividual>();
    best->addInterpreter(behaviourtest::testKind("only", 1));
    best->save((dir / "previous.qxi").string(), 0);
    const std::string previous = (dir / "previous.qxi").string();

    struct Case {
        const char* name;
        std::string lastBest;
        std::size_t interpreters;
        std::string console;
    };
    // The name in the setup is relative, yet the expected message carries the full path, so the
    // name is resolved against the fixture's directory. An empty name and a missing file both fall
    // back to the setup's two-interpreter template without an error.
    const Case cases[] = {
        {"no last best individual", "", 2, ""},
        {"a last best individual that exists", "previous.qxi", 1,
         std::string(EvolveEngineData::kLoadedBestText) + previous + "\n"},
        {"a last best individual that does not exist", "gone.qxi", 2, ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<EvolveEngineData> setup;
        const std::string console =
            printedBy([&] { setup = load(setupText("lastBestIndividual=\"" + c.lastBest + "\"", "")); });
        EXPECT_EQ(c.interpreters, setup->getIndividual().getNumInterpreters()) << c.name;
        // An empty expectation only rules out the loaded-best message; other console output is
        // allowed.
        if (c.console.empty())
            EXPECT_EQ(std::string::npos, console.find(EvolveEngineData::kLoadedBestText)) << c.name;
        else
            EXPECT_NE(std::string::npos, console.find(c.console)) << c.name;
        // The engine has to exist whichever template was taken, also after the fallback.
        EXPECT_NE(nullptr, setup->getEvolveEngine()) << c.name;
    }
}

TEST_F(EvolveEngineDataTest, WithoutAnEngineAVariableIsAFreshValueOfItsInitialValue)
{
    // Constructed directly rather than loaded, so no engine holds live variables and the look-up
    // has to build its value from the stored text "2.5".
    EvolveEngineData setup;
    setup.getVariables().add(std::make_unique<QXData::ValuePtrData>("speed", "Real", "2.5"));

    ExprParser::ValuePtr speed = setup.getSymbol("speed");
    ASSERT_FALSE(ExprParser::isNullValue(speed));
    EXPECT_FLOAT_EQ(2.5f, speed.getType()->getReal(speed));
    // An unknown name answers a null value instead of throwing, so callers have to test the result
    // before using its type.
    EXPECT_TRUE(ExprParser::isNullValue(setup.getSymbol("nothing")));
    std::vector<std::string> names;
    setup.getSymbolNames(names);
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "speed"));
}

TEST_F(EvolveEngineDataTest, WithAnEngineScriptsReachTheEngineNamesAndTheLiveVariables)
{
    auto setup = load(setupText("", "<Variables><Variable type=\"Real\" name=\"speed\" initialValue=\"2.5\"/></Variables>"));
    ExprParser::ValuePtr speed = setup->getSymbol("speed");
    ASSERT_FALSE(ExprParser::isNullValue(speed));
    ExprParser::ValuePtr value;
    value.setReal(4.0f);
    // Assigning goes through the type into the storage the looked-up value refers to. Were the
    // look-up to hand out a copy, as it does without an engine, the next one would still give 2.5.
    speed.getType()->assign(speed, value);
    // The write went to the live value, which every later look-up sees.
    ExprParser::ValuePtr again = setup->getSymbol("speed");
    EXPECT_FLOAT_EQ(4.0f, again.getType()->getReal(again));

    ExprParser::ValuePtr generation = setup->getSymbol("Generation");
    ASSERT_FALSE(ExprParser::isNullValue(generation));
    EXPECT_EQ(0, generation.getType()->getInt(generation));
    EXPECT_TRUE(ExprParser::isNullValue(setup->getSymbol("nothing")));

    // A script's fitness reaches the population's evaluator.
    ExprParser::ValuePtr stop = setup->getSymbol("StopWithFitness");
    ASSERT_FALSE(ExprParser::isNullValue(stop));
    ExprParser::ValuePtr fitness;
    fitness.setReal(0.75f);
    // One assignment does two things: it records the fitness and raises the stop request. 0.75 is
    // exact in both float and double, so the comparison below loses nothing in the conversion.
    stop.getType()->assign(stop, fitness);
    const Evaluator& evaluator = setup->getEvolveEngine()->getPopulation().getEvaluator();
    EXPECT_TRUE(evaluator.isStopRequested());
    EXPECT_DOUBLE_EQ(0.75, evaluator.getRecordedFitness());
}

TEST_F(EvolveEngineDataTest, RunTaskAppliesTheCurrentTaskAndWithTaskPicksTheOptionsTask)
{
    auto setup = load(setupText(
        "", "<TaskManager><TaskTemplate><Param target=\"speed\"/></TaskTemplate><Tasks>"
            "<Task><Param target=\"speed\" value=\"0.5\"/></Task><Task><Param target=\"speed\" value=\"8\"/></Task>"
            "</Tasks></TaskManager><Variables><Variable type=\"Real\" name=\"speed\" initialValue=\"1\"/></Variables>"));
    // The tasks name their target only as text, so the resolver over this setup is kept in scope
    // for all the runTask calls below.
    const SymbolResolver context(setup.get());
    auto speed = [&] {
        ExprParser::ValuePtr value = setup->getSymbol("speed");
        return value.getType()->getReal(value);
    };
    // Index 1 is the second task, with the value 8. It differs from the initial 1 and from the
    // first task's 0.5, so the speed read back shows which task was applied, if any.
    setup->getRuntimeOptions().setCurrentTaskIndex(1);

    // Without a current task, false applies nothing and picks nothing.
    EXPECT_EQ("", printedBy([&] { setup->runTask(false); }));
    EXPECT_FLOAT_EQ(1.0f, speed());
    EXPECT_EQ(nullptr, setup->getTaskManager().getCurrentTask());

    // True makes the options' task current, prints its index and applies it, so speed goes from 1
    // to 8.
    EXPECT_EQ(std::string(EvolveEngineData::kRunningTaskText) + "1\n", printedBy([&] { setup->runTask(true); }));
    EXPECT_FLOAT_EQ(8.0f, speed());

    // False applies the task that is current, whatever the options say.
    setup->getRuntimeOptions().setCurrentTaskIndex(0);
    EXPECT_EQ("", printedBy([&] { setup->runTask(false); }));
    // The options now say 0, but the task at index 1 stays current, because false never consults
    // them.
    EXPECT_EQ(setup->getTaskManager().getTasks().at(1), setup->getTaskManager().getCurrentTask());
}

TEST_F(EvolveEngineDataTest, VariablesAreEditedThroughTheCommandHistory)
{
    auto setup = load(setupText("", "<Variables><Variable type=\"Real\" name=\"speed\" initialValue=\"1\"/>"
                                    "<Variable type=\"Real\" name=\"bias\" initialValue=\"0\"/></Variables>"));
    EvolveEngineData::Variables& variables = setup->getVariables();
    // The edits below are not handed this history, yet they are recorded in it, so it has to exist
    // before the first of them.
    CommandHistory history;
    const PropertyIterator set = setup->getChildIteratorByName(EvolveEngineData::kVariablesElement);
    ASSERT_TRUE(set.isSequence());
    BaseEventDispatcher* notifier = &variables.getDispatcher();
    // Finds a variable by name afresh on each call, since edits change names and positions. An
    // unknown name gives a null iterator.
    auto walkerOf = [&](const std::string& name) {
        PropertyIterator found;
        for (std::size_t i = 0; i < variables.size(); ++i)
            if (variables.at(i)->getName() == name)
                found = PropertyIterator(static_cast<PropertySource*>(variables.at(i)));
        return found;
    };

    set.renameElement(notifier, walkerOf("speed"), "pace");
    set.removeElement(notifier, walkerOf("bias"), setup.get());
    const PropertyIterator added = set.addElement(notifier, PropertyIterator(), nullptr, setup.get());
    ASSERT_FALSE(added.isNull());
    // The set picks the new variable's name itself, so it is read back here rather than assumed in
    // the expected description.
    const std::string addedName = added.getPropertySource()->getName();
    // Descriptions are listed oldest first. Two variables minus the removed one plus the added one
    // leaves two.
    EXPECT_EQ((std::vector<std::string>{"Rename speed To pace", "Remove ValuePtrData[bias]",
                                        "Add ValuePtrData[" + addedName + "]"}),
              history.getUndoDescriptions());
    ASSERT_EQ(2u, variables.size());
    EXPECT_NE(nullptr, variables.find("pace"));

    // The latest edit goes first: this takes back the addition, leaving only "pace".
    history.undo();
    EXPECT_EQ(1u, variables.size());

    // These take back the removal and then the rename, so both original names return.
    history.undo();
    history.undo();
    std::vector<std::string> names;
    setup->getSymbolNames(names);
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "speed"));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "bias"));
}

// Even when asked to pick the options' task, an empty task list leaves no task current and raises
// no error.
TEST_F(EvolveEngineDataTest, RunTaskWithoutTasksPrintsNothing)
{
    auto setup = load(setupText("", ""));
    EXPECT_EQ("", printedBy([&] { setup->runTask(true); }));
    EXPECT_EQ(nullptr, setup->getTaskManager().getCurrentTask());
}

TEST_F(EvolveEngineDataTest, CurrentIndividualPastThePopulationReadsBackAsZero)
{
    auto setup = load(setupText("", ""));
    EvolverRuntimeOptions& options = setup->getRuntimeOptions();
    // 12 lies beyond the population's four individuals. Once they exist, the first individual is
    // answered and the stored index reads 0 instead of staying out of range.
    options.setCurrentIndividualIndex(12);
    EXPECT_EQ(nullptr, setup->getCurrentIndividual()); // no population built yet

    Population& population = setup->getEvolveEngine()->getPopulation();
    population.initialize(false);
    EXPECT_EQ(population.getIndividuals().front().get(), setup->getCurrentIndividual());
    EXPECT_EQ(0, options.getCurrentIndividualIndex());
    // Only while asked for does an ordinary run take it.
    EXPECT_EQ(setup->getCurrentIndividual(), setup->getIndividualToRun());
    // The flag governs only what a run takes; the current individual itself remains selected.
    setup->getParams().setKestrovaateWithCurrentIndividual(false);
    EXPECT_EQ(nullptr, setup->getIndividualToRun());
}

TEST_F(EvolveEngineDataTest, CurrentIndividualLabelsGainIndexAndFitnessOnceThePopulationExists)
{
    auto setup = load(setupText("", ""));
    EvolverRuntimeOptions& options = setup->getRuntimeOptions();
    // Reads the choice names through reflection, the way a script or editor would. The symbol is
    // looked up on each call so that the labels reflect the population's present state.
    auto labels = [&] {
        ExprParser::ValuePtr choice;
        ReflectionRegistry::getInstance().getSymbol(choice, &options, "CurrentIndividual", nullptr);
        std::vector<std::string> names;
        for (int i = 0; i < choice.getType()->getChoiceCount(choice); ++i) {
            std::string name;
            names.push_back(choice.getType()->getChoiceName(name, choice, i));
        }
        return names;
    };
    // Before any individuals exist, the number of labels comes from the configured population
    // size, 4.
    EXPECT_EQ((std::vector<std::string>{"Individual 0", "Individual 1", "Individual 2", "Individual 3"}), labels());

    Population& population = setup->getEvolveEngine()->getPopulation();
    population.initialize(false);
    // Only the first individual gets a fitness, so the labels below show both forms: with index
    // and fitness, and with the index alone.
    population.getIndividuals()[0]->setFitness(0.25);
    const std::vector<std::string> after = labels();
    ASSERT_EQ(4u, after.size());
    EXPECT_EQ("Individual 0  0  0.25", after[0]);
    EXPECT_EQ("Individual 1  1", after[1]);
}

TEST_F(EvolveEngineDataTest, ScriptsPrintAndEvaluateTheCurrentIndividualLeavingItsFitness)
{
    auto setup = load(setupText("", "<TaskManager><TaskTemplate><Param target=\"speed\"/></TaskTemplate><Tasks>"
                                     "<Task><Param target=\"speed\" value=\"0.5\"/></Task></Tasks></TaskManager>"));
    EvolverRuntimeOptions& options = setup->getRuntimeOptions();
    // Assigning to these names triggers an action instead of storing a value; the helper returns
    // what that action printed.
    auto write = [&](const char* name) {
        ExprParser::ValuePtr target;
        ReflectionRegistry::getInstance().getSymbol(target, &options, name, nullptr);
        ExprParser::ValuePtr one;
        one.setReal(1.0f);
        return printedBy([&] { target.getType()->assign(target, one); });
    };
    // Without a population there is no current individual: nothing happens.
    EXPECT_EQ("", write("printIndividual"));
    EXPECT_EQ("", write("evaluateCurrentIndividual"));

    Population& population = setup->getEvolveEngine()->getPopulation();
    population.initialize(false);
    options.setCurrentIndividualIndex(1);
    EvolvedIndividual& individual = *population.getIndividuals()[1];
    individual.setFitness(2.5);
    // The expected text is taken from the individual's own print, so the check doesn't depend on
    // its format.
    CharBuffer printout;
    individual.print(printout);

    EXPECT_EQ("Printing individual 1 (Fitness: 2.5):\n" + std::string(printout.c_str()) + "\n", write("printIndividual"));
    // The test evaluator answers a task's first parameter as its fitness, so the single task with
    // speed 0.5 shows 0.5 in both columns.
    const std::string evaluated = write("evaluateCurrentIndividual");
    EXPECT_EQ(0u, evaluated.find("Evaluating individual 1 (Fitness: 2.5):\n")) << evaluated;
    // The printout's columns are spread to multiples of eight.
    EXPECT_NE(std::string::npos, evaluated.find("speed   fitness\n0.5     0.5\nTotal fitness: ")) << evaluated;
    // Evaluating from a script only reports: the task scored 0.5, but the individual keeps the 2.5
    // set earlier.
    EXPECT_EQ(2.5, individual.getFitness());
}

TEST_F(EvolveEngineDataTest, TheFactoryMakesCopiesOfSetupsOnlyAndTheWorldCreatorReadsTheFile)
{
    ClassFactory<ManagedFileDataObject>& factory = ClassFactory<ManagedFileDataObject>::getInstance();
    auto setup = load(setupText("lastBestIndividual=\"a.qxi\"", ""));
    // A source makes the factory copy it, and a null source makes a new setup. The copy is
    // compared through its saved text, so it has to match in everything that is written.
    auto copy = factory.create(EvolveEngineData::kElementName, setup.get(), true);
    auto* copied = dynamic_cast<EvolveEngineData*>(copy.get());
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(saved(*setup), saved(*copied));
    EXPECT_NE(nullptr, dynamic_cast<EvolveEngineData*>(factory.create(EvolveEngineData::kElementName, nullptr, true).get()));

    // An individual is also accepted by the factory's signature as a source, so the wrong type is
    // detected at run time and reported by an exception.
    EvolvedIndividual other;
    EXPECT_EQ("Incorrect source type for cloning EvolveEngineData",
              testsupport::messageOf([&] { factory.create(EvolveEngineData::kElementName, &other, true); }));

    TempDir::writeFile(dir / "evolution.xml", setupText("", ""));
    // The world reaches setups through this registered function and sees only the interface, hence
    // the cast below to inspect the concrete setup.
    WorldSetUpCreators::EvolveEngineCreator create = WorldSetUpCreators::getEvolveEngineCreator();
    ASSERT_NE(nullptr, create);
    std::unique_ptr<EvolveEngineInterface> read = create((dir / "evolution.xml").string());
    auto* readSetup = dynamic_cast<EvolveEngineData*>(read.get());
    ASSERT_NE(nullptr, readSetup);
    EXPECT_EQ(4, readSetup->getPopulationData().getSize());
    // Compares addresses: the task handed out is the setup's own template individual, not a copy,
    // so it lives only as long as the setup.
    EXPECT_EQ(&readSetup->getIndividual(), read->getTask());
}

} // namespace
