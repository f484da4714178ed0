#pragma once

#include "evolution/SelectionMethod.h"

#include <string>
#include <utility>
#include <vector>

class MersenneTwister;

// The steady-state scheme on islands: each island lays its individuals out
// on a square torus grid. A step draws a tournament of three cells for the
// parent and replaces the least fit of three of its neighbours by the child
// of the parent and the fittest of them; a generation makes as many steps
// per island as it has cells and now and then copies individuals from one
// island into another. The population's list keeps its order, so cells
// keep their individuals; those beyond the last cell take no part.
class SelectionMethodSteadyStateGrid : public SelectionMethod {
public:
    static constexpr int kDefaultIslandCount = 1;
    static constexpr double kDefaultMigrationRate = 0.05;
    static constexpr double kDefaultMigrantFraction = 0.5;
    static constexpr int kDirectionCount = 8;
    // The tournament draws this many different cells, and the step this
    // many different neighbours.
    static constexpr int kTournamentSize = 3;
    static constexpr int kNeighbourCount = 3;
    // An island smaller than this cannot hold a tournament of different
    // cells.
    static constexpr int kMinimumIslandSize = 4;

    static constexpr const char* kMigratingLine = "Migrating islands";

    explicit SelectionMethodSteadyStateGrid(int islandCount = kDefaultIslandCount);
    SelectionMethodSteadyStateGrid(const SelectionMethodSteadyStateGrid&) = default;
    SelectionMethodSteadyStateGrid& operator=(const SelectionMethodSteadyStateGrid&) = default;
    ~SelectionMethodSteadyStateGrid() override;

    // Lays the population's current individuals out on the islands and
    // starts the best fitness at the worst possible one.
    void init() override;
    // The scale is not read. A stop request of the evolution run ends the
    // generation after the current step, without migration.
    void nextGeneration(double scale) override;
    int getMinimumPopulationSize() const override;

    // One step on the island.
    void stepIsland(int island);
    // The tournament of one step: the population list position of the
    // parent, the fittest of three different cells (the first drawn when
    // none beats the worst possible fitness).
    int tournament(int island);
    // Copies up to half an island's cells, less one, from one island over
    // the least fit of another; nothing with a single island.
    void migrate();
    // The population list position of the cell's neighbour in the
    // direction (0-7: the row above left to right, left, right, the row
    // below left to right), wrapping round the island's edges.
    int neighbourCell(int island, int cell, int direction) const;

    // k different integers in 0 .. n - 1 into out, in their drawing order;
    // a value already drawn is drawn again, so k must not exceed n (the
    // population's size check sees to it).
    static void drawDistinctIndices(int* out, int k, int n);

    int getIslandCount() const { return m_islandCount; }
    int getSide() const { return m_side; }
    int getCellsPerIsland() const { return m_cellsPerIsland; }
    int getPopulationCount() const { return m_populationCount; }
    double getMigrationRate() const { return m_migrationRate; }
    double getMigrantFraction() const { return m_migrantFraction; }

private:
    // Evaluates the individual when it is not marked evaluated.
    void evaluateIfNeeded(EvolvedIndividual& individual);
    EvolvedIndividual& at(int position);
    int firstCell(int island) const { return m_islands.at(static_cast<std::size_t>(island)).first; }

    // (first cell, side) per island.
    std::vector<std::pair<int, int>> m_islands;
    int m_islandCount = kDefaultIslandCount;
    int m_side = 0;
    int m_cellsPerIsland = 0;
    int m_populationCount = 0;
    double m_migrationRate = kDefaultMigrationRate;
    double m_migrantFraction = kDefaultMigrantFraction;
    std::vector<int> m_scratch;
};
