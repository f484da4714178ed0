/*
 * Works out an individual's fitness by running evaluateTask once per task and combining the
 * results. The task manager supplies the current task, the number of tasks and the rule for
 * combining them; the single fitnesses are kept in a member that accumulate reads afterwards. A
 * caller either has the total stored in the individual or passes a stream and gets it as text.
 */
#include "evolution/Evaluator.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/util/FileUtils.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/PhysicalEvaluator.h"
#include "evolution/TaskManager.h"

#include <cstddef>
#include <locale>
#include <sstream>

namespace {

// Keeps the current task only for the length of one evaluation: runs prepared
// afterwards must not set the values of a task nobody evaluates.
class CurrentTaskScope {
public:
    explicit CurrentTaskScope(QXData::TaskManager& manager) : m_manager(manager) {}
    // Also runs when evaluateTask throws, so a failed evaluation leaves no task selected.
    ~CurrentTaskScope() { m_manager.setCurrentTask(-1); }
    // A copy would deselect the task a second time, perhaps in the middle of an evaluation.
    CurrentTaskScope(const CurrentTaskScope&) = delete;
    CurrentTaskScope& operator=(const CurrentTaskScope&) = delete;

private:
    QXData::TaskManager& m_manager;
};

} // namespace

Evaluator::~Evaluator() = default;

void Evaluator::stopWithFitness(float fitness)
{
    m_recordedFitness = fitness;
    m_stopRequested = true;
}

void Evaluator::evaluate(EvolvedIndividual& individual, double defaultFitness, std::ostream* printout)
{
    if (!m_taskManager) {
        individual.setFitness(defaultFitness);
        return;
    }
    double result = 0.0;
    const int numTasks = m_taskManager->getNumTasks();
    // Without tasks the individual is judged once, with no task selected and no accumulation; a
    // printout then holds only the total.
    if (numTasks == 0) {
        result = evaluateTask(individual, defaultFitness);
    } else {
        if (printout) {
            *printout << kPrintoutTitle << '\n';
            for (const auto& param : m_taskManager->getTemplate().getParams())
                *printout << param->getTarget() << ',';
            *printout << kPrintoutFitnessColumn << '\n';
        }
        // Sized before the loop, as each result is stored by its task's index.
        m_taskFitnesses.assign(static_cast<std::size_t>(numTasks), 0.0);
        {
            CurrentTaskScope scope(*m_taskManager);
            for (int i = 0; i < numTasks; ++i) {
                m_taskManager->setCurrentTask(i);
                const double fitness = evaluateTask(individual, defaultFitness);
                m_taskFitnesses[static_cast<std::size_t>(i)] = fitness;
                if (printout) {
                    for (const QXData::TaskParam& param : m_taskManager->getCurrentTask()->getParams())
                        *printout << param.getValue() << ',';
                    *printout << fitness << '\n';
                }
            }
        }
        result = accumulate(defaultFitness);
    }
    if (printout)
        *printout << kPrintoutTotal << result << '\n';
    else
        individual.setFitness(result);
}

// Needs at least one task fitness, which evaluate ensures by calling it only when there are tasks.
// For 2, 4 and 9 the average is 5, the maximum 9 and the minimum 2.
double Evaluator::accumulate(double defaultFitness) const
{
    const std::vector<double>& f = m_taskFitnesses;
    switch (m_taskManager->getAccumulationType()) {
    case QXData::TaskManager::kAccumulateAverage: {
        double sum = 0.0;
        for (double fitness : f)
            sum += fitness;
        return sum / static_cast<double>(f.size());
    }
    case QXData::TaskManager::kAccumulateMaximum: {
        // Starts from the first fitness and not from 0, so that -3 and -1 give -1.
        double best = f.front();
        for (double fitness : f)
            if (fitness > best)
                best = fitness;
        return best;
    }
    case QXData::TaskManager::kAccumulateMinimum: {
        double least = f.front();
        for (double fitness : f)
            if (fitness < least)
                least = fitness;
        return least;
    }
    default:
        return defaultFitness;
    }
}

void Evaluator::writePrintoutFile(EvolvedIndividual& individual, const std::string& path)
{
    std::ostringstream printout;
    // Numbers in files never follow the user's locale.
    printout.imbue(std::locale::classic());
    // Passing the stream is what keeps the individual's own fitness untouched.
    evaluate(individual, 0.0, &printout);
    printout << '\n';
    writeTextFile(path, printout.str());
}

void Evaluator::registerKinds()
{
    ClassFactory<Evaluator>::getInstance().registerClass<PhysicalEvaluator>(PhysicalEvaluator::kKindName);
}
