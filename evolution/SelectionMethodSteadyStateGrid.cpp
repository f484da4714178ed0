/*
 * Evolves a population in place, one child at a time, on separate square grids. init() must come
 * first, because it sets the side and the first cell of each island that the position arithmetic
 * depends on. nextGeneration() runs stepIsland() over the islands in turn; each step takes a
 * parent from tournament(), finds its neighbours through neighbourCell() and overwrites one of
 * them. Individuals are evaluated when a step or a migration first needs their fitness. Random
 * choices go through Chromosome's generator, so the order of the draws affects a run's outcome.
 */
#include "evolution/SelectionMethodSteadyStateGrid.h"

#include "base/core/util/ConsoleLine.h"
#include "base/expr/script/MersenneTwister.h"
#include "behaviours/Chromosome.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/Evaluator.h"
#include "evolution/Population.h"
#include "runtime/EvolveEngineFlags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>

namespace {

// Column and row offsets of the eight directions.
constexpr std::array<std::array<int, 2>, SelectionMethodSteadyStateGrid::kDirectionCount> kOffsets = {{
    {-1, -1}, {0, -1}, {1, -1},
    {-1, 0},           {1, 0},
    {-1, 1},  {0, 1},  {1, 1},
}};

// randInt(n - 1), or 0 without drawing when n is 0.
int drawBelow(int n)
{
    return n > 0 ? static_cast<int>(Chromosome::generator().randInt(static_cast<std::uint32_t>(n - 1))) : 0;
}

} // namespace

SelectionMethodSteadyStateGrid::SelectionMethodSteadyStateGrid(int islandCount) : m_islandCount(islandCount) {}

SelectionMethodSteadyStateGrid::~SelectionMethodSteadyStateGrid() = default;

int SelectionMethodSteadyStateGrid::getMinimumPopulationSize() const
{
    // Three islands, for example, need 12 individuals, which gives each a grid of 2 by 2.
    return m_islandCount * kMinimumIslandSize;
}

void SelectionMethodSteadyStateGrid::drawDistinctIndices(int* out, int k, int n)
{
    for (int p = 0; p < k;) {
        const int v = drawBelow(n);
        // p moves on only for a value not yet among the first p, so draws of 5, 5, 2 leave 5, 2.
        if (std::find(out, out + p, v) == out + p)
            out[p++] = v;
    }
}

EvolvedIndividual& SelectionMethodSteadyStateGrid::at(int position)
{
    return *individuals().at(static_cast<std::size_t>(position));
}

void SelectionMethodSteadyStateGrid::evaluateIfNeeded(EvolvedIndividual& individual)
{
    if (!individual.isEvaluated())
        m_population->getEvaluator().evaluate(individual, getWorstPossibleFitness());
}

void SelectionMethodSteadyStateGrid::init()
{
    m_populationCount = static_cast<int>(individuals().size());
    // With 60 individuals and 2 islands, each share is 30, the side is 5 and an island has 25
    // cells. The islands start at positions 0 and 25, packed by cells and not by shares, so
    // positions 50 to 59 stay unused.
    const int perIsland = m_islandCount > 0 ? m_populationCount / m_islandCount : 0;
    m_side = static_cast<int>(std::sqrt(static_cast<double>(perIsland)));
    m_cellsPerIsland = m_side * m_side;
    // The first individual is a placeholder, chosen without looking at its fitness. As
    // m_bestFitness starts at the worst possible value, the first individual that beats that value
    // takes its place.
    m_population->setBestIndividual(individuals().empty() ? nullptr : individuals().front().get());
    m_islands.resize(static_cast<std::size_t>(m_islandCount));
    for (int i = 0; i < m_islandCount; ++i)
        m_islands[static_cast<std::size_t>(i)] = {i * m_side * m_side, m_side};
    m_bestFitness = getWorstPossibleFitness();
    std::ostringstream line;
    line << "Initialized GA to have " << m_islandCount << " Islands with " << m_cellsPerIsland
         << " individuals each (" << m_side << "*" << m_side << ")";
    printConsoleLine(line.str());
}

int SelectionMethodSteadyStateGrid::neighbourCell(int island, int cell, int direction) const
{
    // An offset moves by at most one row and one column, so a single correction brings it back
    // onto the grid. With side 5, cell 0 and direction 0, row and column both go from -1 to 4,
    // which is cell 24 of the island.
    int row = cell / m_side + kOffsets.at(static_cast<std::size_t>(direction))[1];
    int column = cell % m_side + kOffsets.at(static_cast<std::size_t>(direction))[0];
    if (row < 0)
        row += m_side;
    else if (row >= m_side)
        row -= m_side;
    if (column < 0)
        column += m_side;
    else if (column >= m_side)
        column -= m_side;
    return firstCell(island) + row * m_side + column;
}

int SelectionMethodSteadyStateGrid::tournament(int island)
{
    std::array<int, kTournamentSize> cells{};
    drawDistinctIndices(cells.data(), kTournamentSize, m_cellsPerIsland);
    double bestSoFar = getWorstPossibleFitness();
    int parent = -1;
    for (int cell : cells) {
        // Cells are numbered within the island, while at() and the returned parent use positions
        // in the population's list.
        const int position = firstCell(island) + cell;
        EvolvedIndividual& individual = at(position);
        evaluateIfNeeded(individual);
        if (isFitter(individual.getFitness(), bestSoFar)) {
            bestSoFar = individual.getFitness();
            parent = position;
            if (isFitter(individual.getFitness(), m_bestFitness)) {
                m_bestFitness = individual.getFitness();
                m_population->setBestIndividual(&individual);
            }
        }
    }
    // No parent was found if none of the three is fitter than the starting value, as when their
    // fitness is NaN or exactly the worst possible.
    return parent >= 0 ? parent : firstCell(island) + cells[0];
}

void SelectionMethodSteadyStateGrid::stepIsland(int island)
{
    const int parentPosition = tournament(island);
    // neighbourCell() wraps within one island, so it needs the cell number and not the list
    // position.
    const int parentCell = parentPosition - firstCell(island);
    std::array<int, kNeighbourCount> directions{};
    // The directions differ, and from side 3 upwards so do the cells they lead to. On a side of 2,
    // wrapping can lead two directions to the same cell.
    drawDistinctIndices(directions.data(), kNeighbourCount, kDirectionCount);
    std::array<EvolvedIndividual*, kNeighbourCount> neighbours{};
    for (int i = 0; i < kNeighbourCount; ++i) {
        neighbours[static_cast<std::size_t>(i)] = &at(neighbourCell(island, parentCell, directions[static_cast<std::size_t>(i)]));
        // Fitness has to be known before the sort below, whose comparison only reads it.
        evaluateIfNeeded(*neighbours[static_cast<std::size_t>(i)]);
    }
    // Neighbours of equal fitness keep their drawing order.
    std::stable_sort(neighbours.begin(), neighbours.end(), [this](const EvolvedIndividual* a, const EvolvedIndividual* b) {
        return sortsBefore(a->getFitness(), b->getFitness());
    });
    // The least fit neighbour's object is reused for the child, so no list entry moves and the
    // grid keeps its layout.
    EvolvedIndividual& child = *neighbours.back();
    child.breed(at(parentPosition), *neighbours.front());
    evaluateIfNeeded(child);
    std::ostringstream line;
    line << "Individual " << child.getPopulationIndex() << " has fitness " << child.getFitness();
    printConsoleLine(line.str());
    if (isFitter(child.getFitness(), m_bestFitness)) {
        m_bestFitness = child.getFitness();
        m_population->setBestIndividual(&child);
    }
}

void SelectionMethodSteadyStateGrid::nextGeneration(double)
{
    for (int island = 0; island < m_islandCount; ++island) {
        printConsoleLine("Starting island " + std::to_string(island));
        for (int step = 0; step < m_cellsPerIsland; ++step) {
            stepIsland(island);
            // Checked after each step, so a stop leaves the current step complete and the
            // remaining islands untouched.
            if (EvolveEngineFlags::stopRequested)
                return;
        }
    }
    // At the default rate of 0.05 about one generation in twenty migrates. The draw and the
    // console line also happen with a single island, where migrate() returns at once.
    if (Chromosome::generator().rand() < m_migrationRate) {
        printConsoleLine(kMigratingLine);
        migrate();
    }
}

void SelectionMethodSteadyStateGrid::migrate()
{
    // With one island the draw of two different indices below would never end.
    if (m_islandCount < 2)
        return;
    std::array<int, 2> islands{};
    drawDistinctIndices(islands.data(), 2, m_islandCount);
    const int source = islands[0];
    const int destination = islands[1];
    m_scratch.clear();
    for (int cell = 0; cell < m_cellsPerIsland; ++cell) {
        const int position = firstCell(destination) + cell;
        m_scratch.push_back(position);
        // The whole destination island is evaluated up front, because the sort ranks its positions
        // by fitness.
        evaluateIfNeeded(at(position));
    }
    // Least fit first.
    std::sort(m_scratch.begin(), m_scratch.end(),
              [this](int a, int b) { return sortsBefore(at(b).getFitness(), at(a).getFitness()); });
    const int maxMigrants = static_cast<int>(m_cellsPerIsland * m_migrantFraction);
    // 25 cells at a fraction of 0.5 give a maximum of 12, and the draw then yields 0 to 11
    // migrants, so a migration may copy nothing.
    const int migrants = drawBelow(maxMigrants);
    for (int j = 0; j < migrants; ++j) {
        // The source cell is drawn without regard to fitness and may come up more than once.
        // Copying leaves the source island as it was.
        const int cell = drawBelow(m_cellsPerIsland);
        at(m_scratch.at(static_cast<std::size_t>(j))).copyFrom(at(firstCell(source) + cell));
    }
}
