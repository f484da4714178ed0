/*
 * Drives the egalitarian-elitist selection method through a small population whose fitness values
 * and genes the tests choose themselves. The usual path is to set the sort order, build the
 * population, give it fitnesses or let the counting evaluator supply them, sort, breed a
 * generation, and then read back the list, the statistics and the evaluator's call count. Settings
 * and mutation ranges are changed before a population is built, because they feed into the build.
 * The best individual is also held in a static pointer of EvolvedIndividual, which all tests
 * share, so a test that owns a population of its own must clear it.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/Population.h"
#include "evolution/PopulationData.h"
#include "evolution/SelectionMethod.h"
#include "evolution/SelectionMethodEgalitarianElitist.h"
#include "evolution/tests/EvolutionTestSupport.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using evolutiontest::TestEvaluator;

// Comparing anything with NaN gives false, which makes it the value that neither sort order can
// rank.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// The worst possible fitness when lower is fitter; its negative is the worst when higher is
// fitter.
constexpr double kLargestFitness = std::numeric_limits<double>::max();

// A method of another kind, to copy from.
class OtherMethod : public SelectionMethod {
public:
    void nextGeneration(double) override {}
};

// Every gene of every chromosome of the individual set to the value.
void setGenes(EvolvedIndividual& individual, double value)
{
    // Genes are written in place. Making them uniform lets one number identify an individual and
    // its unmutated descendants.
    for (const auto& interpreter : individual.getInterpreters())
        for (Chromosome& chromosome : interpreter->getChromosomes())
            for (std::size_t i = 0; i < chromosome.getGenes().size(); ++i)
                chromosome.getGenes().at(i).value = value;
}

// The value all genes of the individual share (the first gene's).
double geneValue(const EvolvedIndividual& individual)
{
    // Needs an individual with at least one gene, since front() of an empty vector is undefined.
    // The result stands for the whole individual just as long as setGenes() filled it and no
    // mutation has changed it.
    return evolutiontest::genesOf(individual).front();
}

// The egalitarian-elitist method over the fixture's population, lower
// fitness fitter unless the test says otherwise; the chromosomes keep the
// template's genes when they are initialised.
class SelectionTest : public evolutiontest::PopulationFixture {
protected:
    SelectionTest() : PopulationFixture(4242, Chromosome::kKeepGenesMode)
    {
        // The population finds its selection method by this name, so it has to be set before
        // build() is called.
        settings.setSelectionMethod(SelectionMethod::kEgalitarianElitistName);
    }

    // Builds n individuals whose genes are all 1, 2, ... n in a shuffled
    // order, none evaluated.
    Population& build(int n)
    {
        // Replaces the fixture's population, so references and pointers obtained from an earlier
        // build() must not be used afterwards.
        makePopulation(n);
        initializePopulation();
        auto& list = population->getIndividuals();
        for (int i = 0; i < n; ++i) {
            // 7 is prime to every size used: the values are a permutation.
            setGenes(*list[static_cast<std::size_t>(i)], 1 + (i * 7) % n);
            // Initialising evaluates the first individual. Resetting it, like the others, makes
            // the whole list count as not evaluated.
            list[static_cast<std::size_t>(i)]->resetFitness(0.0);
        }
        // Drops the evaluation made while initialising, so that tests count just their own.
        evaluator().calls = 0;
        return *population;
    }
    SelectionMethod& method() { return population->getSelectionMethod(); }
    // Assigns by list position and marks those individuals as evaluated. Positions past the end of
    // the vector keep their state; more values than individuals would index outside the list.
    void setFitnesses(const std::vector<double>& fitnesses)
    {
        auto& list = population->getIndividuals();
        for (std::size_t i = 0; i < fitnesses.size(); ++i)
            list[i]->setFitness(fitnesses[i]);
    }
    // Reads the values in current list order, so after a sort the result shows that order.
    std::vector<double> fitnesses()
    {
        std::vector<double> values;
        for (const auto& individual : population->getIndividuals())
            values.push_back(individual->getFitness());
        return values;
    }
    // Zero mutation size: a mutated copy keeps its parent's genes.
    void stopMutation()
    {
        // Changes the template, not the population. The callers therefore run this before build(),
        // which makes its individuals from the template.
        for (const auto& interpreter : templateIndividual->getInterpreters())
            for (Chromosome& chromosome : interpreter->getChromosomes()) {
                // Both ends of the range are zero, so whatever size is drawn between them changes
                // nothing.
                chromosome.getDescriptor().setMutationSizeMin(0.0f);
                chromosome.getDescriptor().setMutationSizeMax(0.0f);
            }
    }
};

TEST_F(SelectionTest, TheSortOrderDecidesWhichFitnessIsFitter)
{
    struct Case {
        const char* sortOrder;
        double a;
        double b;
        bool fitter;
    };
    // Equal values are never fitter than each other, and neither is a NaN on either side. Only the
    // exact spelling "HigherIsFitter" turns the order round: the empty string and "higherIsFitter"
    // both leave lower values fitter, so 1 beats 2 there.
    const Case cases[] = {
        {"HigherIsFitter", 2, 1, true},  {"HigherIsFitter", 1, 1, false}, {"HigherIsFitter", 1, 2, false},
        {"HigherIsFitter", kNan, 1, false}, {"HigherIsFitter", 1, kNan, false},
        {"", 1, 2, true},                {"", 2, 1, false},               {"", 1, 1, false},
        {"", kNan, 1, false},             {"higherIsFitter", 1, 2, true},  {"LowerIsFitter", 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.sortOrder << "\" " << c.a << " " << c.b);
        // Each case sets the order first and then builds a new population, so the method under
        // test starts out with that order.
        settings.setSortOrder(c.sortOrder);
        build(1);
        EXPECT_EQ(c.fitter, method().isFitter(c.a, c.b));
        const bool higher = std::string(c.sortOrder) == "HigherIsFitter";
        EXPECT_EQ(higher, method().isHigherFitter());
        EXPECT_EQ(higher ? -kLargestFitness : kLargestFitness, method().getWorstPossibleFitness());
    }
}

TEST_F(SelectionTest, EvaluateAndSortPutsTheFittestFirstAndTakesTheStatistics)
{
    struct Case {
        const char* sortOrder;
        std::vector<double> sorted;
    };
    // The same three fitnesses are sorted both ways. Their average is (2 + 6 + 1) / 3 = 3 in
    // either order, while best and worst change places.
    for (const Case& c : {Case{"", {1, 2, 6}}, Case{"HigherIsFitter", {6, 2, 1}}}) {
        SCOPED_TRACE(c.sortOrder);
        settings.setSortOrder(c.sortOrder);
        build(3);
        setFitnesses({2, 6, 1});

        method().evaluateAndSort();

        EXPECT_EQ(c.sorted, fitnesses());
        EXPECT_EQ(c.sorted.front(), method().getBestFitness());
        EXPECT_EQ(3.0, method().getAverageFitness());
        EXPECT_EQ(c.sorted.back(), method().getWorstFitness());
        // setFitness() counts as an evaluation, so the sort has no reason to call the evaluator.
        EXPECT_EQ(0, evaluator().calls);
        EXPECT_TRUE(method().isSorted());
    }
}

TEST_F(SelectionTest, OnlyIndividualsNotEvaluatedAreEvaluatedAtTheWorstPossibleFitness)
{
    build(4);
    auto& list = population->getIndividuals();
    // Positions 0 and 2 become evaluated; 1 and 3 stay as build() left them, with genes of 4 and
    // 2.
    list[0]->setFitness(0.5);
    list[2]->setFitness(0.25);
    // The sums are taken now because sorting reorders the list, after which these positions may
    // hold other individuals.
    const double genes1 = TestEvaluator::geneSum(*list[1]);
    const double genes3 = TestEvaluator::geneSum(*list[3]);

    method().evaluateAndSort();

    EXPECT_EQ(2, evaluator().calls);
    std::vector<double> expected = {0.5, 0.25, genes1, genes3};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, fitnesses());
    for (const auto& individual : list)
        EXPECT_TRUE(individual->isEvaluated());
}

// The first call leaves the fitnesses as 1, 2, 6, and overwriting the first gives 9, 2, 6. The
// second call keeps that order but takes the statistics again: best is the first entry's 9, worst
// the last entry's 6, and the average 17 / 3. Best and worst thus come from the position in the
// list, not from a search for extremes.
TEST_F(SelectionTest, AGenerationAlreadyEvaluatedAndSortedIsNeitherEvaluatedNorSortedAgain)
{
    build(3);
    setFitnesses({2, 6, 1});
    method().evaluateAndSort();
    // Out of order now, but still evaluated: the list stays as it is.
    population->getIndividuals()[0]->setFitness(9);

    method().evaluateAndSort();

    EXPECT_EQ(0, evaluator().calls);
    EXPECT_EQ((std::vector<double>{9, 2, 6}), fitnesses());
    EXPECT_EQ(9.0, method().getBestFitness());
    EXPECT_EQ(17.0 / 3.0, method().getAverageFitness());
    EXPECT_EQ(6.0, method().getWorstFitness());
}

// NaN breaks the strict weak ordering that a standard sort needs if values are compared with a
// bare less-than, so it must be ranked explicitly. Both orders are tried, since NaN has to end up
// last in each.
TEST_F(SelectionTest, AFitnessThatDoesNotCompareSortsLast)
{
    for (const char* order : {"", "HigherIsFitter"}) {
        SCOPED_TRACE(order);
        settings.setSortOrder(order);
        build(40);
        std::vector<double> values;
        // Every third value from 0 to 39 is NaN, which makes 14 of them and leaves 26 numbers. 13
        // is prime to 40, so those numbers are all different.
        for (int i = 0; i < 40; ++i)
            values.push_back(i % 3 == 0 ? kNan : static_cast<double>((i * 13) % 40));
        setFitnesses(values);

        method().evaluateAndSort();

        const std::vector<double> sorted = fitnesses();
        const auto firstNan = std::find_if(sorted.begin(), sorted.end(), [](double f) { return std::isnan(f); });
        EXPECT_EQ(26, firstNan - sorted.begin());
        EXPECT_TRUE(std::all_of(firstNan, sorted.end(), [](double f) { return std::isnan(f); }));
        // Checks neighbours within the numeric part only: no entry may be fitter than the one
        // before it.
        for (auto it = sorted.begin(); it + 1 < firstNan; ++it)
            EXPECT_FALSE(method().isFitter(*(it + 1), *it));
    }
}

TEST_F(SelectionTest, TheElitistGenerationGivesEveryEliteTheSameNumberOfChildren)
{
    struct Case {
        int n;
        int elites;
        int children;
        // How many individuals carry the genes of the best, second, ...
        // elite after the generation: the unchanged best, the children and
        // the mutants of the best that fill the rest.
        std::vector<int> copies;
    };
    // With 38 individuals, 3 elites of 12 children give 36; the unchanged best makes 37, and one
    // more mutant of the best fills the last place, so the best has 1 + 12 + 1 = 14. With 100 the
    // unchanged best and 10 times 10 children would be 101, so the last elite gets 9. With a
    // single elite the whole generation descends from the best.
    const Case cases[] = {
        {100, 10, 10, {11, 10, 10, 10, 10, 10, 10, 10, 10, 9}},
        {38, 3, 12, {14, 12, 12}},
        {15, 1, 15, {15}},
        {9, 1, 9, {9}},
        {5, 1, 5, {5}},
        {1, 1, 1, {1}},
    };
    // Without mutation each descendant still carries its elite's gene value, which is what makes
    // the copies countable.
    stopMutation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(c.elites, SelectionMethodEgalitarianElitist::eliteCount(c.n));
        EXPECT_EQ(c.children, SelectionMethodEgalitarianElitist::childrenPerElite(c.n));
        build(c.n);
        method().evaluateAndSort();
        evaluator().calls = 0;
        // Remembers the objects themselves, not their contents, to show which buffer the list is
        // using. The pointers stay valid because the old generation is kept for reuse.
        std::set<const EvolvedIndividual*> old;
        for (const auto& individual : population->getIndividuals())
            old.insert(individual.get());

        method().nextGeneration(1.0);

        // Everyone but the unchanged best was evaluated.
        EXPECT_EQ(c.n - 1, evaluator().calls);
        std::map<double, int> counted;
        for (const auto& individual : population->getIndividuals()) {
            ++counted[geneValue(*individual)];
            EXPECT_TRUE(individual->isEvaluated());
            EXPECT_EQ(0u, old.count(individual.get()));
        }
        // Lower sums are fitter and build() hands out 1 to n, so the elite of rank i + 1 is the
        // one whose genes are i + 1.
        std::map<double, int> expected;
        for (std::size_t i = 0; i < c.copies.size(); ++i)
            expected[static_cast<double>(i + 1)] = c.copies[i];
        EXPECT_EQ(expected, counted);
        // The unchanged best goes to the front of the new list, and the population and the static
        // pointer must both follow it to its new object.
        EXPECT_EQ(population->getIndividuals().front().get(), population->getBestIndividual());
        EXPECT_EQ(population->getBestIndividual(), EvolvedIndividual::getBest());

        // The old generation is the buffer of the next.
        method().nextGeneration(1.0);
        for (const auto& individual : population->getIndividuals())
            EXPECT_EQ(1u, old.count(individual.get()));
    }
}

TEST_F(SelectionTest, AnElitistMethodNeverInitialisedBuildsItsBufferFirst)
{
    stopMutation();
    build(12);
    // This method is separate from the population's own and is given just a population, with no
    // call to init(). nextGeneration() therefore has to create the second buffer itself before it
    // can breed into it.
    SelectionMethodEgalitarianElitist fresh;
    fresh.setPopulation(population.get());

    fresh.nextGeneration(1.0);

    ASSERT_EQ(12u, population->getIndividuals().size());
    std::map<double, int> counted;
    for (const auto& individual : population->getIndividuals())
        ++counted[geneValue(*individual)];
    // One elite: the unchanged best and eleven children of it.
    EXPECT_EQ((std::map<double, int>{{1.0, 12}}), counted);
    EXPECT_EQ(population->getIndividuals().front().get(), population->getBestIndividual());
}

// Mutation stays on here. Five individuals have one elite, so the new list should hold the best
// itself and four mutants of it.
TEST_F(SelectionTest, TheBestIsKeptUnchangedWithItsFitnessAndTheOthersAreMutants)
{
    build(5);
    method().evaluateAndSort();
    // Genes are copied out as values, because the next generation puts other individuals in the
    // list.
    const std::vector<double> bestGenes = evolutiontest::genesOf(*population->getIndividuals().front());
    const double bestFitness = method().getBestFitness();
    std::vector<std::vector<double>> oldGenes;
    for (const auto& individual : population->getIndividuals())
        oldGenes.push_back(evolutiontest::genesOf(*individual));

    method().nextGeneration(1.0);

    int unchanged = 0;
    for (const auto& individual : population->getIndividuals()) {
        const std::vector<double> genes = evolutiontest::genesOf(*individual);
        if (genes == bestGenes) {
            ++unchanged;
            EXPECT_EQ(bestFitness, individual->getFitness());
        } else {
            // A mutant must differ from everyone in the old generation, not only from its parent.
            EXPECT_EQ(0, std::count(oldGenes.begin(), oldGenes.end(), genes));
        }
    }
    EXPECT_EQ(1, unchanged);
    // Equal fitness is allowed: the old best may still be the best, but it must not be fitter than
    // the new one.
    EXPECT_FALSE(method().isFitter(bestFitness, method().getBestFitness()));
}

TEST_F(SelectionTest, TheMethodsAreMadeByNameAndCopyOnlyTheirOwnKind)
{
    ClassFactory<SelectionMethod>& factory = ClassFactory<SelectionMethod>::getInstance();
    // With no source object the factory makes a default method, not sorted and without a
    // population.
    std::unique_ptr<SelectionMethod> made = factory.create(SelectionMethod::kEgalitarianElitistName, nullptr, true);
    ASSERT_NE(nullptr, dynamic_cast<SelectionMethodEgalitarianElitist*>(made.get()));
    EXPECT_FALSE(made->isSorted());
    EXPECT_EQ(nullptr, made->getPopulation());

    // The source now has a population, so the null pointer in the copy shows that it was not taken
    // over.
    build(2);
    std::unique_ptr<SelectionMethod> copy =
        factory.create(SelectionMethod::kEgalitarianElitistName, &population->getSelectionMethod(), true);
    ASSERT_NE(nullptr, dynamic_cast<SelectionMethodEgalitarianElitist*>(copy.get()));
    // A copy of the elitist method starts afresh.
    EXPECT_EQ(nullptr, copy->getPopulation());

    OtherMethod other;
    EXPECT_EQ("Incorrect source type for cloning SelectionMethod", testsupport::messageOf<QXException>([&] {
                  factory.create(SelectionMethod::kEgalitarianElitistName, &other, true);
              }));
    // The names are already registered in the shared factory, and registering them a second time
    // is refused.
    EXPECT_THROW(registerSelectionMethods(), DuplicateNameException);
}

TEST_F(SelectionTest, InitialisingBuildsNumberedCopiesOfTheTemplateAndEvaluatesTheFirst)
{
    settings.setSize(4);
    Population built(settings, *templateIndividual);
    EXPECT_EQ(&built, settings.getPopulation());
    // Must come before initialize(), which evaluates the first individual through this evaluator.
    built.getEvaluator().setTaskManager(&tasks);

    testing::internal::CaptureStdout();
    built.initialize(false);
    EXPECT_EQ("Initializing Population\nRebuilding individuals\n", testing::internal::GetCapturedStdout());

    ASSERT_EQ(4u, built.getIndividuals().size());
    for (int i = 0; i < 4; ++i) {
        const EvolvedIndividual& individual = *built.getIndividuals()[static_cast<std::size_t>(i)];
        EXPECT_EQ(i, individual.getPopulationIndex());
        EXPECT_EQ(evolutiontest::genesOf(*templateIndividual), evolutiontest::genesOf(individual));
        // Only the first individual is evaluated; the others wait with the worst possible fitness,
        // which is the largest value because lower is fitter.
        EXPECT_EQ(i == 0, individual.isEvaluated());
        EXPECT_EQ(i == 0 ? TestEvaluator::geneSum(individual) : kLargestFitness, individual.getFitness());
    }
    EXPECT_EQ(built.getIndividuals().front().get(), built.getBestIndividual());
    EXPECT_EQ(built.getBestIndividual(), EvolvedIndividual::getBest());
    // The population has an evaluator of its own, so the count is read from there and not from the
    // fixture's.
    EXPECT_EQ(1, static_cast<TestEvaluator&>(built.getEvaluator()).calls);
    EXPECT_TRUE(built.isInitialized());
    // The static pointer refers to an individual of the local population, which is destroyed when
    // the test ends.
    EvolvedIndividual::setBest(nullptr);
}

} // namespace
