/*
 * Checks the steady-state grid, which places the population on square islands with wrapped edges
 * and replaces individuals one at a time instead of breeding a whole new list. Many tests predict
 * the outcome: they copy the shared random generator, repeat the expected draws on the copy, run
 * the real code and compare. This works only while the order and number of draws match. The rest
 * compare the genes of everyone before and after a call to see which list positions changed. Tests
 * with several islands use a Grid of their own over the fixture's population, which must be given
 * the population before it is initialised.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/expr/script/MersenneTwister.h"
#include "behaviours/Chromosome.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/Population.h"
#include "evolution/PopulationData.h"
#include "evolution/SelectionMethodSteadyStateGrid.h"
#include "evolution/TaskManager.h"
#include "evolution/tests/EvolutionTestSupport.h"
#include "runtime/EvolveEngineFlags.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using evolutiontest::TestEvaluator;
using Grid = SelectionMethodSteadyStateGrid;

// The worst possible fitness here, since lower is fitter; it also marks individuals that have not
// been evaluated.
constexpr double kMost = std::numeric_limits<double>::max();

// How often the text occurs in the printout.
int countOf(const std::string& text, const std::string& part)
{
    // The search resumes one character after each match, so overlapping matches would count too.
    // The part must not be empty.
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

using evolutiontest::StopRequestScope;

// The steady-state grid over the fixture's population (fitness: the sum of
// the genes), lower fitness fitter; the chromosomes start from random genes.
class GridTest : public evolutiontest::PopulationFixture {
protected:
    GridTest() : PopulationFixture(777, Chromosome::kUniformMode)
    {
        settings.setSelectionMethod(SelectionMethod::kSteadyStateGridName);
    }

    // Builds and initialises n individuals, keeping what was printed.
    Population& build(int n)
    {
        makePopulation(n);
        printed = initializePopulation();
        return *population;
    }
    // An unchecked cast, valid because the constructor selects the grid by name before a
    // population is built.
    Grid& grid() { return static_cast<Grid&>(population->getSelectionMethod()); }
    // Gives the islands the population and initialises them; answers what
    // that printed.
    std::string initIslands(Grid& islands)
    {
        // The population comes first, because init() works out the size of the islands from the
        // number of individuals.
        islands.setPopulation(population.get());
        testing::internal::CaptureStdout();
        islands.init();
        return testing::internal::GetCapturedStdout();
    }
    EvolvedIndividual& at(int position) { return *population->getIndividuals().at(static_cast<std::size_t>(position)); }
    // Evaluates everyone, so that only children are evaluated afterwards.
    void evaluateAll()
    {
        // Those already evaluated are skipped, so their fitness stays as it is and the call count
        // grows only by what was missing.
        for (const auto& individual : population->getIndividuals())
            if (!individual->isEvaluated())
                evaluator().evaluate(*individual, grid().getWorstPossibleFitness());
    }

    // What the latest build() printed; each build overwrites it.
    std::string printed;
};

TEST_F(GridTest, TheGridIsTheLargestSquareAndCellsBeyondItAreNeverTouched)
{
    struct Case {
        int n;
        int side;
        int cells;
    };
    // The side is the whole part of the square root: 50 individuals give 7 * 7 = 49 cells and
    // leave position 49 outside, and 17 give 4 * 4 = 16. With 100 and 4 nothing is left over.
    for (const Case c : {Case{100, 10, 100}, Case{50, 7, 49}, Case{17, 4, 16}, Case{4, 2, 4}}) {
        SCOPED_TRACE(c.n);
        build(c.n);
        EXPECT_EQ(c.side, grid().getSide());
        EXPECT_EQ(c.cells, grid().getCellsPerIsland());
        EXPECT_EQ(c.n, grid().getPopulationCount());
        EXPECT_NE(std::string::npos, printed.find("Initialized GA to have 1 Islands with " + std::to_string(c.cells) +
                                                  " individuals each (" + std::to_string(c.side) + "*" +
                                                  std::to_string(c.side) + ")\n"))
            << printed;
        // Initialising makes the first individual the best of the population, although the grid's
        // own best fitness is still the starting value.
        EXPECT_EQ(&at(0), population->getBestIndividual());
        // The worst possible fitness until a tournament finds better.
        EXPECT_EQ(kMost, grid().getBestFitness());
        const std::vector<std::vector<double>> before = allGenes();

        testing::internal::CaptureStdout();
        grid().nextGeneration(1.0);
        const std::string generation = testing::internal::GetCapturedStdout();

        EXPECT_EQ(0u, generation.find("Starting island 0\n"));
        // A step prints one such line, so a generation takes as many steps as an island has cells.
        EXPECT_EQ(c.cells, countOf(generation, "Individual "));
        for (int position = c.cells; position < c.n; ++position) {
            EXPECT_EQ(before[static_cast<std::size_t>(position)], evolutiontest::genesOf(at(position)));
            // Initialising evaluates only the first individual, so anyone outside the grid must
            // still be unevaluated and hold the worst fitness.
            EXPECT_FALSE(at(position).isEvaluated());
            EXPECT_EQ(kMost, at(position).getFitness());
        }
    }
}

TEST_F(GridTest, NeighboursWrapRoundTheEdgesOfTheTorus)
{
    struct Case {
        int cell;
        int direction;
        int neighbour;
    };
    build(100);
    // Cells are numbered row by row, and directions 0 to 7 run from upper left to lower right,
    // skipping the cell itself, as the entries for cell 55 show. Rows and columns wrap separately:
    // from cell 9 (row 0, column 9), direction 7 leads to row 1, column 10, which wraps to column
    // 0 and gives cell 10.
    const Case cases[] = {
        {0, 0, 99}, {0, 1, 90}, {0, 2, 91}, {0, 3, 9},  {0, 4, 1},  {0, 5, 19}, {0, 6, 10}, {0, 7, 11},
        {9, 4, 0},  {9, 2, 90}, {9, 7, 10}, {9, 0, 98}, {90, 5, 9}, {90, 6, 0}, {99, 7, 0}, {99, 0, 88},
        {55, 0, 44}, {55, 1, 45}, {55, 2, 46}, {55, 3, 54}, {55, 4, 56}, {55, 5, 64}, {55, 6, 65}, {55, 7, 66},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.neighbour, grid().neighbourCell(0, c.cell, c.direction)) << c.cell << " " << c.direction;

    // The second island of two 4 x 4 grids starts at list position 16.
    build(32);
    Grid islands(2);
    EXPECT_EQ("Initialized GA to have 2 Islands with 16 individuals each (4*4)\n", initIslands(islands));
    // The cell passed in counts within the island, while the answer is a position in the whole
    // list. Cell 0 of island 1 wraps to its cell 15, hence 16 + 15 = 31. Wrapping never leaves the
    // island.
    EXPECT_EQ(31, islands.neighbourCell(1, 0, 0));
    EXPECT_EQ(16, islands.neighbourCell(1, 15, 7));
    EXPECT_EQ(15, islands.neighbourCell(0, 0, 0));
}

TEST_F(GridTest, DistinctIndicesAreDifferentAndKeepTheirDrawingOrder)
{
    struct Case {
        int k;
        int n;
    };
    // The cases where k equals n need every index once, so they are the likeliest to meet repeats.
    // k must not exceed n, or there would not be enough different values.
    for (const Case c : {Case{3, 4}, Case{3, 8}, Case{2, 2}, Case{1, 1}, Case{5, 5}, Case{3, 100}}) {
        SCOPED_TRACE(testing::Message() << c.k << " of " << c.n);
        for (int round = 0; round < 20; ++round) {
            // Copied before the call, so the copy gives the same numbers as the shared generator
            // is about to.
            MersenneTwister reference = Chromosome::generator();
            // Starts at -1, which is no valid index, so a slot left unfilled would show.
            std::vector<int> drawn(static_cast<std::size_t>(c.k), -1);
            Grid::drawDistinctIndices(drawn.data(), c.k, c.n);

            // The same raw draws with the repeats left out.
            std::vector<int> expected;
            // randInt() includes its upper limit, hence n - 1. Raw draws of 2, 2, 0, 3 for three
            // of four give 2, 0, 3.
            while (static_cast<int>(expected.size()) < c.k) {
                const int v = static_cast<int>(reference.randInt(static_cast<std::uint32_t>(c.n - 1)));
                if (std::find(expected.begin(), expected.end(), v) == expected.end())
                    expected.push_back(v);
            }
            EXPECT_EQ(expected, drawn);
            // The next number agrees only if both sides have used equally many draws, so this also
            // catches extra or missing ones.
            EXPECT_EQ(reference.randInt(), Chromosome::generator().randInt());
        }
    }
}

TEST_F(GridTest, TheTournamentPicksTheFittestOfThreeCellsOrTheFirstWhenNoneBeatsTheWorst)
{
    struct Case {
        const char* name;
        std::array<double, 4> fitnesses;
    };
    const Case cases[] = {
        {"all worst", {kMost, kMost, kMost, kMost}},
        {"all equal", {1, 1, 1, 1}},
        {"distinct", {4, 2, 3, 1}},
        {"two equal best", {2, 1, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(4);
        for (int i = 0; i < 4; ++i)
            at(i).setFitness(c.fitnesses[static_cast<std::size_t>(i)]);
        // The cells the tournament will draw.
        MersenneTwister reference = Chromosome::generator();
        std::array<int, 3> cells{};
        {
            // While this object lives, the drawing code takes its numbers from the copy. The
            // shared generator does not advance and will give the tournament the same cells.
            behaviourtest::LentGenerator lent(reference);
            Grid::drawDistinctIndices(cells.data(), 3, 4);
        }
        // Only a strictly lower fitness takes the lead, so a tie goes to the cell drawn first.
        // With fitnesses 2, 1, 1, 3 and cells drawn as 2, 1, 0, the winner is cell 2.
        int expected = cells[0];
        for (int cell : cells)
            if (c.fitnesses[static_cast<std::size_t>(cell)] < c.fitnesses[static_cast<std::size_t>(expected)])
                expected = cell;

        EXPECT_EQ(expected, grid().tournament(0));

        // Only the initialisation evaluated anyone.
        EXPECT_EQ(1, evaluator().calls);
        const double best = c.fitnesses[static_cast<std::size_t>(expected)];
        EXPECT_EQ(best, grid().getBestFitness());
        // If all are at the worst value, nobody beats it, and the best stays the first individual,
        // which initialising chose.
        EXPECT_EQ(best < kMost ? &at(expected) : &at(0), population->getBestIndividual());
    }
}

TEST_F(GridTest, AStepBreedsTheParentWithTheFittestNeighbourIntoTheWeakest)
{
    // Nine cells make a 3 * 3 grid, the smallest on which the eight directions lead to eight
    // different cells. On a 2 * 2 grid, left and right would be the same neighbour.
    build(9);
    // With all fitnesses known beforehand, the parent and the weakest neighbour can be predicted.
    evaluateAll();
    const std::vector<std::vector<double>> before = allGenes();
    // The draws of the step, made with a copy of the generator.
    MersenneTwister reference = Chromosome::generator();
    std::array<int, 3> cells{};
    std::array<int, 3> directions{};
    {
        // The order matters: first the three cells of the tournament, then three of the eight
        // directions. Swapping the calls would predict other cells.
        behaviourtest::LentGenerator lent(reference);
        Grid::drawDistinctIndices(cells.data(), 3, 9);
        Grid::drawDistinctIndices(directions.data(), 3, 8);
    }
    int parent = cells[0];
    for (int cell : cells)
        if (at(cell).getFitness() < at(parent).getFitness())
            parent = cell;
    std::vector<int> neighbours;
    for (int direction : directions)
        neighbours.push_back(grid().neighbourCell(0, parent, direction));
    // A stable sort keeps neighbours of equal fitness in the order they were drawn, so the last
    // one is well defined even in a tie.
    std::stable_sort(neighbours.begin(), neighbours.end(),
                     [&](int a, int b) { return at(a).getFitness() < at(b).getFitness(); });
    const int weakest = neighbours.back();

    testing::internal::CaptureStdout();
    grid().stepIsland(0);
    const std::string step = testing::internal::GetCapturedStdout();

    const std::vector<std::vector<double>> after = allGenes();
    // Exactly one position may change, the weakest neighbour's; the parent and the other
    // neighbours keep their genes.
    for (int position = 0; position < 9; ++position)
        EXPECT_EQ(position == weakest, before[static_cast<std::size_t>(position)] != after[static_cast<std::size_t>(position)])
            << position;
    EXPECT_TRUE(at(weakest).isEvaluated());
    EXPECT_EQ(TestEvaluator::geneSum(at(weakest)), at(weakest).getFitness());
    // A stream is used because its number format has to match the printed line; std::to_string
    // would show six decimals.
    std::ostringstream line;
    line << "Individual " << weakest << " has fitness " << at(weakest).getFitness() << "\n";
    EXPECT_EQ(line.str(), step);
}

TEST_F(GridTest, MigrationCopiesFewerThanHalfAnIslandOverTheLeastFitOfTheOther)
{
    build(32);
    Grid islands(2);
    initIslands(islands);
    std::set<int> moved;
    for (int round = 0; round < 300; ++round) {
        // Island 0 holds genes 1..16, island 1 genes 101..116; fitness is
        // the genes' sum, so cell 15 of each island is its least fit.
        for (int position = 0; position < 32; ++position) {
            const double value = (position < 16 ? 1 : 85) + position;
            for (const auto& interpreter : at(position).getInterpreters())
                for (Chromosome& chromosome : interpreter->getChromosomes())
                    for (std::size_t g = 0; g < chromosome.getGenes().size(); ++g)
                        chromosome.getGenes().at(g).value = value;
            at(position).setFitness(TestEvaluator::geneSum(at(position)));
        }
        const std::vector<std::vector<double>> before = allGenes();

        islands.migrate();

        const std::vector<std::vector<double>> after = allGenes();
        std::vector<int> changedIn[2];
        for (int position = 0; position < 32; ++position)
            if (before[static_cast<std::size_t>(position)] != after[static_cast<std::size_t>(position)])
                changedIn[position / 16].push_back(position);
        // A migration goes one way, so at most one island changes. If nobody moved, both lists are
        // empty, the island defaults to 1 and the loop below does nothing.
        ASSERT_TRUE(changedIn[0].empty() || changedIn[1].empty());
        const int island = changedIn[0].empty() ? 1 : 0;
        const std::vector<int>& changed = changedIn[island];
        moved.insert(static_cast<int>(changed.size()));
        // The least fit of the island were replaced, by copies of the other
        // island's individuals with their fitness.
        for (std::size_t j = 0; j < changed.size(); ++j) {
            // The replaced cells are the last ones of the island. With three changed on island 0,
            // j = 0 expects 15 - 2 = 13, followed by 14 and 15.
            EXPECT_EQ(island * 16 + 15 - static_cast<int>(changed.size() - 1 - j), changed[j]);
            const EvolvedIndividual& copy = at(changed[j]);
            // Looks only in the other island's range, as it was before the migration. Reaching the
            // end of that range would mean the genes came from elsewhere.
            const auto source = std::find(before.begin() + (1 - island) * 16, before.begin() + (2 - island) * 16,
                                          evolutiontest::genesOf(copy));
            EXPECT_NE(before.begin() + (2 - island) * 16, source);
            EXPECT_EQ(TestEvaluator::geneSum(copy), copy.getFitness());
            EXPECT_TRUE(copy.isEvaluated());
        }
    }
    // maxMigrants is 8: between 0 and 7 move.
    EXPECT_EQ(0, *moved.begin());
    EXPECT_EQ(7, *moved.rbegin());
    // Everyone was evaluated: only the initialisation evaluated anyone.
    EXPECT_EQ(1, evaluator().calls);
}

TEST_F(GridTest, OneIslandNeverMigratesAnyone)
{
    build(16);
    evaluateAll();
    const std::vector<std::vector<double>> before = allGenes();
    MersenneTwister reference = Chromosome::generator();
    grid().migrate();
    EXPECT_EQ(before, allGenes());
    // With one island migrate() returns without drawing, so it does not shift the random sequence
    // for later steps.
    EXPECT_EQ(reference.randInt(), Chromosome::generator().randInt());

    // About one generation in twenty says it migrates, and nothing more
    // changes than the steps did.
    int migrations = 0;
    for (int generation = 0; generation < 200; ++generation) {
        testing::internal::CaptureStdout();
        grid().nextGeneration(1.0);
        const std::string text = testing::internal::GetCapturedStdout();
        migrations += countOf(text, "Migrating islands\n");
    }
    // At one in twenty, 200 generations should give about 10 messages; the wide bounds leave room
    // for chance.
    EXPECT_GE(migrations, 3);
    EXPECT_LE(migrations, 25);
}

TEST_F(GridTest, AStopRequestDuringTheFirstIslandSkipsTheRestAndTheMigration)
{
    StopRequestScope scope;
    build(32);
    Grid islands(2);
    initIslands(islands);
    const std::vector<std::vector<double>> before = allGenes();
    // Makes the callback's count start here, so the flag is raised at the fifth evaluation of this
    // generation and not of the setup.
    evaluator().calls = 0;
    evaluator().onTask = [](int calls) {
        if (calls == 5)
            EvolveEngineFlags::stopRequested = true;
    };

    testing::internal::CaptureStdout();
    islands.nextGeneration(1.0);
    const std::string text = testing::internal::GetCapturedStdout();

    EXPECT_EQ(0u, text.find("Starting island 0\n"));
    EXPECT_EQ(std::string::npos, text.find("Starting island 1"));
    EXPECT_EQ(std::string::npos, text.find("Migrating"));
    const int steps = countOf(text, "Individual ");
    // The stop takes effect between steps: at least one has finished, but fewer than the 16 of a
    // full island.
    EXPECT_GE(steps, 1);
    EXPECT_LT(steps, 16);
    const std::vector<std::vector<double>> after = allGenes();
    // Positions 16 to 31 are the second island, which must be untouched by both its own steps and
    // a migration.
    for (std::size_t position = 16; position < 32; ++position)
        EXPECT_EQ(before[position], after[position]) << position;
}

TEST_F(GridTest, ACopyOfTheGridKeepsItsIslandsAndMigrationSettings)
{
    ClassFactory<SelectionMethod>& factory = ClassFactory<SelectionMethod>::getInstance();
    // Three islands differ from the default of one, so the count shows that the copy took it from
    // its source.
    Grid islands(3);
    std::unique_ptr<SelectionMethod> copy = factory.create(SelectionMethod::kSteadyStateGridName, &islands, true);
    auto* grid = dynamic_cast<Grid*>(copy.get());
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(3, grid->getIslandCount());
    EXPECT_EQ(Grid::kDefaultMigrationRate, grid->getMigrationRate());
    EXPECT_EQ(Grid::kDefaultMigrantFraction, grid->getMigrantFraction());

    std::unique_ptr<SelectionMethod> made = factory.create(SelectionMethod::kSteadyStateGridName, nullptr, true);
    // The cast to a reference throws if the type is wrong, so no separate null check is needed.
    EXPECT_EQ(1, dynamic_cast<Grid&>(*made).getIslandCount());
    // The elitist method is a valid SelectionMethod but not a grid, which is the mismatch that the
    // copy must refuse.
    std::unique_ptr<SelectionMethod> elitist = factory.create(SelectionMethod::kEgalitarianElitistName, nullptr, true);
    EXPECT_EQ("Incorrect source type for cloning SelectionMethod", testsupport::messageOf<QXException>([&] {
                  factory.create(SelectionMethod::kSteadyStateGridName, elitist.get(), true);
              }));
}

} // namespace
