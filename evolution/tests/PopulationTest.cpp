/*
 * Follows a population from its settings through building, initialising, stepping, resuming and
 * randomising to its destruction. Most tests adjust the fixture's settings, build with make() and
 * then run steps with the console captured, since the printed text is part of what is checked.
 * Building creates the selection method and the evaluator by name, but the individuals appear with
 * initialize(), which a first step calls by itself. Two pointers need care throughout: the
 * settings point back at their population, and EvolvedIndividual holds one static best that all
 * populations share. Both must be cleared when the population they refer to goes away.
 */
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/Element.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "behaviours/Chromosome.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/PhysicalEvaluator.h"
#include "evolution/Population.h"
#include "evolution/PopulationData.h"
#include "evolution/SelectionMethodEgalitarianElitist.h"
#include "evolution/SelectionMethodSteadyStateGrid.h"
#include "evolution/TaskManager.h"
#include "evolution/tests/EvolutionTestSupport.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using evolutiontest::TestEvaluator;
using QXData::PopulationData;

// The worst possible fitness when smaller is fitter; its negative is the worst when higher is
// fitter.
constexpr double kMost = std::numeric_limits<double>::max();

// The fixture's population, with the selection method and the other
// settings the test gives.
class PopulationTest : public evolutiontest::PopulationFixture {
protected:
    PopulationTest() : PopulationFixture(31337, Chromosome::kUniformMode) {}

    Population& make(const std::string& method, int size)
    {
        // The name must be in the settings before the population is built, because the constructor
        // turns it into the selection method object.
        settings.setSelectionMethod(method);
        return makePopulation(size);
    }
    // Runs the action, keeping what was printed.
    template <typename F>
    std::string printedBy(F action)
    {
        // GoogleTest allows one stdout capture at a time, so calls must not be nested. An action
        // that may throw has to catch inside itself, or the capture stays open.
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(PopulationTest, TheDefaultSettingsMakeAGridOfPhysicalEvaluationsWhereSmallerIsFitter)
{
    const PopulationData defaults;
    EXPECT_EQ(100, defaults.getSize());
    EXPECT_EQ(2, defaults.getSeedLoadMode());
    EXPECT_EQ(0.5f, defaults.getTargetFitness());
    EXPECT_EQ(1.0f, defaults.getMutationSizeGradient());
    EXPECT_EQ(10, defaults.getMaxGenWithoutImprovement());
    EXPECT_EQ(0.1f, defaults.getTopFraction());
    EXPECT_EQ("SteadyStateGrid", defaults.getSelectionMethod());
    EXPECT_EQ("", defaults.getSortOrder());
    EXPECT_EQ("Physical", defaults.getEvaluator());
    EXPECT_EQ(nullptr, defaults.getPopulation());

    // The population writes its own address into the settings it is built from, so a changeable
    // copy is needed here.
    PopulationData copy = defaults;
    Population built(copy, *templateIndividual);
    EXPECT_NE(nullptr, dynamic_cast<SelectionMethodSteadyStateGrid*>(&built.getSelectionMethod()));
    EXPECT_NE(nullptr, dynamic_cast<PhysicalEvaluator*>(&built.getEvaluator()));
    EXPECT_EQ(&built, copy.getPopulation());
    EXPECT_EQ(0, built.getGenerationCount());
    // Construction stops short of making individuals; that waits for initialize() or the first
    // step.
    EXPECT_FALSE(built.isInitialized());
    EXPECT_TRUE(built.getIndividuals().empty());

    // Going back to the defaults also drops the link to the population, even though `built` still
    // exists here.
    copy.setDefaults();
    EXPECT_EQ(nullptr, copy.getPopulation());
}

TEST_F(PopulationTest, AnUnknownKindNameStopsTheConstruction)
{
    settings.setSelectionMethod("Tournament");
    EXPECT_THROW(Population(settings, *templateIndividual), UnregisteredTypeException);
    // A valid selection method is put back first, so that the second exception can come from the
    // evaluator's name alone.
    settings.setSelectionMethod(SelectionMethod::kEgalitarianElitistName);
    settings.setEvaluator("Biological");
    EXPECT_THROW(Population(settings, *templateIndividual), UnregisteredTypeException);
    // A constructor that throws must not leave its address in the settings, as the object never
    // came to exist.
    EXPECT_EQ(nullptr, settings.getPopulation());
}

TEST_F(PopulationTest, TheRunGoesOnWhileTheTargetIsStrictlyFitterThanTheBest)
{
    struct Case {
        const char* sortOrder;
        float best;
        bool goesOn;
    };
    // The target is 0.5. With higher as fitter, 0.49 goes on, while 0.5 and 0.51 stop: being equal
    // is enough. With no sort order it is mirrored, and 0.51 goes on. The name is matched with its
    // case, so "higherIsFitter" counts as smaller is fitter and 0.49 stops the run.
    const Case cases[] = {
        {"HigherIsFitter", 0.5f, false}, {"HigherIsFitter", 0.49f, true}, {"HigherIsFitter", 0.51f, false},
        {"", 0.5f, false},               {"", 0.51f, true},               {"", 0.49f, false},
        {"higherIsFitter", 0.49f, false}, {"higherIsFitter", 0.51f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.sortOrder << "\" " << c.best);
        QXData::TaskManager everyone;
        // Every individual's fitness is the one task's value.
        evolutiontest::addTasks(everyone, {"score"}, {{c.best}});
        settings.setSortOrder(c.sortOrder);
        make(SelectionMethod::kEgalitarianElitistName, 3);
        population->getEvaluator().setTaskManager(&everyone);
        bool goesOn = true;
        printedBy([&] { goesOn = population->step(); });
        EXPECT_EQ(c.goesOn, goesOn);
        // The evaluator holds the address of `everyone`, which dies with this pass of the loop, so
        // the population has to go first.
        population.reset();
    }
}

TEST_F(PopulationTest, AFirstStepInitialisesEvaluatesTheFirstIndividualAndCountsOneGeneration)
{
    // Four is the smallest size the grid accepts, laid out as 2*2.
    make(SelectionMethod::kSteadyStateGridName, 4);
    const std::string text = printedBy([&] { population->step(); });

    EXPECT_EQ(0u, text.find("Initializing Population\n"
                            "Rebuilding individuals\n"
                            "Initialized GA to have 1 Islands with 4 individuals each (2*2)\n"
                            "Starting island 0\n"))
        << text;
    EXPECT_EQ(1, population->getGenerationCount());
    EXPECT_TRUE(population->isInitialized());
    ASSERT_EQ(4u, population->getIndividuals().size());
    EXPECT_TRUE(population->getIndividuals().front()->isEvaluated());
    // Initialising evaluates one individual; the step that follows may evaluate more, so the exact
    // number is left open.
    EXPECT_GE(evaluator().calls, 1);
}

TEST_F(PopulationTest, AResumedRunKeepsGenesAndGenerationCountAndResetsEveryFitness)
{
    struct Case {
        const char* method;
        const char* sortOrder;
    };
    // The two cases pair each selection method with a different sort order, so both signs of the
    // worst fitness are covered.
    for (const Case c : {Case{SelectionMethod::kEgalitarianElitistName, ""},
                         Case{SelectionMethod::kSteadyStateGridName, "HigherIsFitter"}}) {
        SCOPED_TRACE(c.method);
        settings.setSortOrder(c.sortOrder);
        make(c.method, 9);
        printedBy([&] {
            // The explicit initialisation does not count as a generation, and the steps after it
            // do not repeat it, so the count is 2.
            population->initialize(false);
            population->step();
            population->step();
        });
        const std::vector<std::vector<double>> genes = allGenes();
        const double worst = population->getSelectionMethod().getWorstPossibleFitness();
        EXPECT_EQ(std::string(c.sortOrder).empty() ? kMost : -kMost, worst);
        // Cleared so that the count below belongs to the resume alone.
        evaluator().calls = 0;

        // Passing true keeps the individuals. Their genes stay, but fitness and evaluated flag are
        // reset, and then the first one is evaluated again.
        const std::string text = printedBy([&] { population->initialize(true); });

        EXPECT_EQ(std::string::npos, text.find("Rebuilding individuals"));
        EXPECT_EQ(genes, allGenes());
        EXPECT_EQ(2, population->getGenerationCount());
        EXPECT_EQ(1, evaluator().calls);
        for (int i = 0; i < 9; ++i) {
            const EvolvedIndividual& individual = *population->getIndividuals()[static_cast<std::size_t>(i)];
            EXPECT_EQ(i, individual.getPopulationIndex());
            EXPECT_EQ(i == 0, individual.isEvaluated());
            if (i > 0) {
                EXPECT_EQ(worst, individual.getFitness());
            }
        }
        // The first individual is the one with a fresh evaluation, so the best pointer must move
        // to it and not stay on the winner of the earlier steps.
        EXPECT_EQ(population->getIndividuals().front().get(), population->getBestIndividual());
        population.reset();
    }
}

TEST_F(PopulationTest, KeepingIndividualsThatWereNeverBuiltRebuildsThem)
{
    make(SelectionMethod::kEgalitarianElitistName, 3);
    // True asks to keep the individuals, but there are none yet, so they are built as if it had
    // been false.
    const std::string text = printedBy([&] { population->initialize(true); });
    EXPECT_NE(std::string::npos, text.find("Rebuilding individuals\n"));
    EXPECT_EQ(3u, population->getIndividuals().size());
}

TEST_F(PopulationTest, RandomizeNowInitialisesBeforeARunAndGivesNewGenesDuringOne)
{
    make(SelectionMethod::kEgalitarianElitistName, 5);
    std::string text = printedBy([&] { settings.randomizeNow(); });
    // The whole text is compared: before a run the call initialises and does nothing more, as the
    // new individuals already have random genes.
    EXPECT_EQ("calling randomize now\nInitializing Population\nRebuilding individuals\n", text);
    EXPECT_TRUE(population->isInitialized());

    printedBy([&] { population->step(); });
    const std::vector<std::vector<double>> genes = allGenes();
    // Fitness and flags are noted along with the genes to show that randomising during a run
    // changes the genes and leaves the rest, including the generation count.
    std::vector<double> fitnesses;
    std::vector<bool> evaluated;
    for (const auto& individual : population->getIndividuals()) {
        fitnesses.push_back(individual->getFitness());
        evaluated.push_back(individual->isEvaluated());
    }

    text = printedBy([&] { settings.randomizeNow(); });

    EXPECT_EQ("calling randomize now\n", text);
    const std::vector<std::vector<double>> changed = allGenes();
    for (std::size_t i = 0; i < genes.size(); ++i) {
        EXPECT_NE(genes[i], changed[i]) << i;
        EXPECT_EQ(fitnesses[i], population->getIndividuals()[i]->getFitness());
        EXPECT_EQ(evaluated[i], population->getIndividuals()[i]->isEvaluated());
    }
    EXPECT_EQ(1, population->getGenerationCount());

    // Without a population the settings have nobody to randomise.
    population.reset();
    EXPECT_EQ("", printedBy([&] { settings.randomizeNow(); }));
}

TEST_F(PopulationTest, APopulationTooSmallForItsSelectionMethodIsRefusedNamingItsSize)
{
    struct Case {
        const char* method;
        int size;
        std::string refusal;
    };
    // Each method is tried at its minimum, 1 and 4, and below it, down to a negative size. An
    // empty refusal marks a size that is accepted.
    const Case cases[] = {
        {SelectionMethod::kEgalitarianElitistName, 0,
         "A population of 0 individuals is too small for the selection method EgalitarianElitist, which needs at least "
         "1."},
        {SelectionMethod::kEgalitarianElitistName, -5,
         "A population of -5 individuals is too small for the selection method EgalitarianElitist, which needs at least "
         "1."},
        {SelectionMethod::kEgalitarianElitistName, 1, ""},
        {SelectionMethod::kSteadyStateGridName, 3,
         "A population of 3 individuals is too small for the selection method SteadyStateGrid, which needs at least 4."},
        {SelectionMethod::kSteadyStateGridName, 0,
         "A population of 0 individuals is too small for the selection method SteadyStateGrid, which needs at least 4."},
        {SelectionMethod::kSteadyStateGridName, 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " " << c.size);
        // Building succeeds even for -5, since the size is checked by initialize().
        make(c.method, c.size);
        std::string message;
        const std::string text = printedBy([&] {
            // The exception is turned into text inside the captured action, so it cannot leave
            // printedBy. When nothing is thrown, the helper answers "no exception".
            message = testsupport::messageOf<QXException>([&] { population->initialize(false); });
        });
        if (c.refusal.empty()) {
            EXPECT_EQ("no exception", message);
            EXPECT_TRUE(population->isInitialized());
            continue;
        }
        EXPECT_EQ(c.refusal, message);
        // The refusal comes before the first line is printed and before an individual is made, so
        // the population stays empty and uninitialised.
        EXPECT_EQ("", text);
        EXPECT_FALSE(population->isInitialized());
        EXPECT_TRUE(population->getIndividuals().empty());
        // A step initialises first, and is refused the same way.
        EXPECT_THROW(population->step(), QXException);
        EXPECT_EQ(0, population->getGenerationCount());
    }
}

TEST_F(PopulationTest, TheBestIndividualIsClearedWhenItsPopulationFreesIt)
{
    make(SelectionMethod::kEgalitarianElitistName, 4);
    printedBy([&] { population->step(); });
    EvolvedIndividual* before = EvolvedIndividual::getBest();
    ASSERT_EQ(population->getIndividuals().front().get(), before);

    // A rebuild frees the individuals: the best is one of the new ones.
    printedBy([&] { population->initialize(false); });
    EXPECT_EQ(population->getIndividuals().front().get(), EvolvedIndividual::getBest());

    // Another population's destruction leaves it alone; this one's clears
    // it.
    PopulationData otherSettings = settings;
    {
        // The second population gets its own copy of the settings; with the shared one it would
        // overwrite the first population's link.
        Population other(otherSettings, *templateIndividual);
        other.getEvaluator().setTaskManager(&tasks);
        printedBy([&] { other.initialize(false); });
        // Initialising any population takes over the static best, although the first population is
        // still alive.
        EXPECT_EQ(other.getIndividuals().front().get(), EvolvedIndividual::getBest());
        // The best is handed back to the first population before `other` is destroyed. Its
        // destructor must therefore compare owners: clearing the pointer blindly would fail the
        // next check.
        EvolvedIndividual::setBest(population->getIndividuals().back().get());
    }
    EXPECT_EQ(population->getIndividuals().back().get(), EvolvedIndividual::getBest());
    population.reset();
    EXPECT_EQ(nullptr, EvolvedIndividual::getBest());
    EXPECT_EQ(nullptr, settings.getPopulation());
}

TEST_F(PopulationTest, AFixedSeedReproducesAFewGenerationsExactly)
{
    for (const char* method : {SelectionMethod::kEgalitarianElitistName, SelectionMethod::kSteadyStateGridName}) {
        SCOPED_TRACE(method);
        struct Run {
            std::vector<std::vector<double>> genes;
            std::vector<double> fitnesses;
            std::string printed;
        };
        auto run = [&](std::uint32_t seed) {
            // The seed is set before the population is built, so that all random numbers drawn for
            // it come from the same sequence.
            evolutiontest::seed(seed);
            make(method, 16);
            Run result;
            result.printed = printedBy([&] {
                // The first of the three steps also initialises, so the making of the individuals
                // is part of what is reproduced.
                for (int generation = 0; generation < 3; ++generation)
                    population->step();
            });
            result.genes = allGenes();
            for (const auto& individual : population->getIndividuals())
                result.fitnesses.push_back(individual->getFitness());
            // The results are copied out by value before the individuals are freed.
            population.reset();
            return result;
        };
        const Run first = run(2024);
        const Run second = run(2024);
        // Another seed must give other genes; otherwise equal runs would also be explained by
        // nothing being random.
        const Run other = run(2025);
        EXPECT_EQ(first.genes, second.genes);
        EXPECT_EQ(first.fitnesses, second.fitnesses);
        EXPECT_EQ(first.printed, second.printed);
        EXPECT_NE(first.genes, other.genes);
    }
}

TEST_F(PopulationTest, TheSettingsReadAndWriteTheirNineAttributes)
{
    // Apart from the evaluator, these values differ from the defaults, so a value that was not
    // loaded would show up in the fresh object below.
    settings.setSize(12);
    settings.setTargetFitness(0.25f);
    settings.setMutationSizeGradient(2.5f);
    settings.setMaxGenWithoutImprovement(7);
    settings.setSelectionMethod("EgalitarianElitist");
    settings.setEvaluator("Physical");
    settings.setTopFraction(0.2f);
    settings.setSortOrder("HigherIsFitter");
    settings.setSeedLoadMode(3);
    AdvXMLParser::Element saved(nullptr, "Population");
    settings.saveToXML(saved);

    std::vector<std::string> names;
    for (const auto& attribute : saved.getAttributes())
        names.push_back(attribute->getName());
    // Comparing the list as a whole fixes the order of the attributes as well as their names.
    EXPECT_EQ((std::vector<std::string>{"size", "targetFitness", "mutationSizeGradient", "maxGenWithoutImprovement",
                                        "selectionMethod", "evaluator", "topFraction", "sortOrder", "seedLoadMode"}),
              names);
    EXPECT_EQ("0.25", saved.getAttribute("targetFitness").getValue());
    EXPECT_EQ("12", saved.getAttribute("size").getValue());

    PopulationData loaded;
    loaded.loadFromXML(saved);
    EXPECT_EQ(12, loaded.getSize());
    EXPECT_EQ(0.25f, loaded.getTargetFitness());
    EXPECT_EQ(2.5f, loaded.getMutationSizeGradient());
    EXPECT_EQ(7, loaded.getMaxGenWithoutImprovement());
    EXPECT_EQ("EgalitarianElitist", loaded.getSelectionMethod());
    EXPECT_EQ("Physical", loaded.getEvaluator());
    // Compared exactly, so the written text must carry enough digits for 0.2 to come back as the
    // same float.
    EXPECT_EQ(0.2f, loaded.getTopFraction());
    EXPECT_EQ("HigherIsFitter", loaded.getSortOrder());
    EXPECT_EQ(3, loaded.getSeedLoadMode());

    // An absent attribute reads as 0 or the empty text, not as its default.
    AdvXMLParser::Element bare(nullptr, "Population");
    bare.addAttribute("sortOrder").setValue("HigherIsFitter");
    // Loading into the filled object shows that absent attributes overwrite: the size goes from 12
    // to 0, and neither stays at 12 nor returns to 100.
    loaded.loadFromXML(bare);
    EXPECT_EQ(0, loaded.getSize());
    EXPECT_EQ(0.0f, loaded.getTargetFitness());
    EXPECT_EQ("", loaded.getSelectionMethod());
    EXPECT_EQ("", loaded.getEvaluator());
    EXPECT_EQ(0, loaded.getSeedLoadMode());
    EXPECT_EQ("HigherIsFitter", loaded.getSortOrder());
}

TEST_F(PopulationTest, ScriptsReachTheSettingsAndRandomizeNow)
{
    make(SelectionMethod::kEgalitarianElitistName, 4);
    SymbolResolver resolver(&settings);
    // Scripts know the size as "populationSize", not by the attribute name "size" used in the
    // saved file.
    ExprParser::ValuePtr size = resolver.resolveValue("populationSize", &settings, nullptr);
    ASSERT_NE(nullptr, size.getType());
    // Script numbers are floats, so the assignment has to convert 6.0 to the integer setting.
    size.getType()->assign(size, ExprParser::ValuePtr(6.0f));
    EXPECT_EQ(6, settings.getSize());
    ExprParser::ValuePtr order = resolver.resolveValue("sortOrder", &settings, nullptr);
    order.getType()->assign(order, ExprParser::ValuePtr("HigherIsFitter"));
    EXPECT_EQ("HigherIsFitter", settings.getSortOrder());

    ExprParser::ValuePtr randomize = resolver.resolveValue("randomizeNow", &settings, nullptr);
    ASSERT_NE(nullptr, randomize.getType());
    // The method is reached as a value that is written to: assigning a number to it makes the
    // call.
    const std::string text = printedBy([&] { randomize.getType()->assign(randomize, ExprParser::ValuePtr(1.0f)); });
    EXPECT_EQ(0u, text.find("calling randomize now\nInitializing Population\n")) << text;
    // The population was built when the size was 4, but the size is read on initialising, so the
    // script's 6 counts.
    EXPECT_EQ(6u, population->getIndividuals().size());
}

} // namespace
