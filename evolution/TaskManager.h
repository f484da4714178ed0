#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/core/containers/PointainerWithUndo.h"
#include "base/core/containers/UndoablePointainerVector.h"
#include "base/expr/values/PropertySource.h"
#include "evolution/Task.h"
#include "evolution/TaskTemplate.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace QXData {

// The tasks an individual is evaluated on: the template, the task list kept
// in step with it, the task whose values the next run takes, and how the
// task fitnesses are combined. Part of the evolution setup, stored as its
// "TaskManager" element and edited with undo.
class TaskManager : public PropertySource,
                    public LoadableFromXML,
                    public PointainerWithUndo<UndoablePointainerVector<Task>>::Owner {
public:
    using Tasks = PointainerWithUndo<UndoablePointainerVector<Task>>;

    // How the evaluator combines the task fitnesses.
    static constexpr int kAccumulateAverage = 0;
    static constexpr int kAccumulateMaximum = 1;
    static constexpr int kAccumulateMinimum = 2;
    static constexpr std::array<std::string_view, 3> kAccumulationNames = {"Average", "Maximum", "Minimum"};

    TaskManager() = default;
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    TaskTemplate& getTemplate() { return m_template; }
    Tasks& getTasks() { return m_tasks; }
    int getNumTasks() const { return static_cast<int>(m_tasks.size()); }

    int getAccumulationType() const { return m_accumulationType; }
    // A type outside 0 .. 2 is ignored.
    void setAccumulationType(int type);
    // "Average", "Maximum" or "Minimum", exactly; any other text is ignored.
    void setAccumulationMethodByName(const std::string& name);

    // Task i, or none when i is not a task's index.
    void setCurrentTask(int index);
    Task* getCurrentTask() const { return m_currentTask; }
    // Assigns the current task's values, when there is a current task.
    void applyCurrentTask();

    // Reconciles every task with the template and renumbers them.
    void updateTasksFromTemplate();
    // Reconciles, then draws every value anew, task by task.
    void randomizeTasks();

    // A task that enters the list takes fresh values for the template's
    // targets; either way the tasks are reconciled and renumbered.
    void elementAdded(Task* task, std::size_t index) override;
    void elementRemoved(Task* task, std::size_t index) override;

    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override;

    // "TaskTemplate" walks the template's parameters, "Tasks" the tasks.
    PropertyIterator getChildIteratorByName(const std::string& name) override;

    // The script names of the task manager, then of the template
    // parameters, then of the task parameters; part of the evolution
    // layer's registration.
    static void registerBindings();

private:
    int m_accumulationType = kAccumulateAverage;
    TaskTemplate m_template;
    Tasks m_tasks;
    Task* m_currentTask = nullptr;
};

} // namespace QXData
