/*
 * Breeds a whole generation at once from the sorted list into m_buffer, then swaps the two, so the
 * old individuals become the storage for the next generation.
 */
#include "evolution/SelectionMethodEgalitarianElitist.h"

#include "behaviours/EvolvedIndividual.h"
#include "evolution/Population.h"

#include <cstddef>

SelectionMethodEgalitarianElitist::~SelectionMethodEgalitarianElitist() = default;

int SelectionMethodEgalitarianElitist::eliteCount(int n)
{
    const int e = static_cast<int>(n * kEliteFraction);
    return e == 0 ? 1 : e;
}

int SelectionMethodEgalitarianElitist::childrenPerElite(int n)
{
    return n / eliteCount(n);
}

void SelectionMethodEgalitarianElitist::init()
{
    const Individuals& list = individuals();
    m_buffer.clear();
    m_buffer.reserve(list.size());
    for (const auto& individual : list)
        m_buffer.push_back(EvolvedIndividual::clone(*individual));
}

void SelectionMethodEgalitarianElitist::nextGeneration(double)
{
    evaluateAndSort();
    Individuals& list = individuals();
    // The buffer is built for the individuals the method was initialised
    // with; a list of another length needs it anew.
    if (m_buffer.size() != list.size())
        init();
    if (list.empty())
        return;
    const int n = static_cast<int>(list.size());
    const int elites = eliteCount(n);
    // With n = 35 there are 3 elites with 11 children each; with the unchanged best that fills 34
    // places, and the last one goes to another child of the best. With n = 20 the second elite
    // gets 9 children instead of 10.
    const int children = childrenPerElite(n);
    m_buffer[0]->copyFrom(*list[0]);
    int k = 1;
    for (int i = 0; i < elites; ++i) {
        for (int j = 0; j < children && k < n; ++j)
            m_buffer[static_cast<std::size_t>(k++)]->copyMutated(*list[static_cast<std::size_t>(i)]);
    }
    while (k < n)
        m_buffer[static_cast<std::size_t>(k++)]->copyMutated(*list[0]);
    list.swap(m_buffer);
    evaluateAndSort();
    // The previous best now lies in the buffer and will be overwritten, so the population must
    // point into the new list.
    m_population->setBestIndividual(list.front().get());
}
