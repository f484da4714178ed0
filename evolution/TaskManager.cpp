/*
 * Owns the template and the list of tasks, and keeps each task's parameters and ID in line with
 * them. Changes to the list, randomizing and loading all lead to updateTasksFromTemplate(), which
 * reconciles the tasks and renumbers them by position. m_currentTask is a plain pointer to one of
 * the listed tasks, so it has to be cleared when that task leaves the list. applyCurrentTask()
 * writes the selected task's values to their targets.
 */
#include "evolution/TaskManager.h"

#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/expr/properties/PointainerVectorType.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteOnlyMethod0Type.h"

#include <memory>

namespace QXData {

namespace {

using M = TaskManager;
using TasksType = Properties::PointainerVectorType<TaskManager::Tasks, Properties::GetPropertySource>;
using NumTasksBinding = ExprParser::ReadMethodType<M, int, &M::getNumTasks>;
using RandomizeBinding = ExprParser::WriteOnlyMethod0Type<M, &M::randomizeTasks>;
using AccumulationBinding =
    ExprParser::ReadWriteMethodType<M, int, &M::getAccumulationType, int, &M::setAccumulationType>;

} // namespace

void TaskManager::setAccumulationType(int type)
{
    // The cast turns a negative type into a huge number, so one comparison rejects both ends of
    // the range and the old type stays.
    if (static_cast<unsigned>(type) < kAccumulationNames.size())
        m_accumulationType = type;
}

void TaskManager::setAccumulationMethodByName(const std::string& name)
{
    // An unknown name matches nothing and leaves the current type unchanged.
    for (std::size_t i = 0; i < kAccumulationNames.size(); ++i) {
        if (name == kAccumulationNames[i])
            m_accumulationType = static_cast<int>(i);
    }
}

void TaskManager::setCurrentTask(int index)
{
    // Cleared first, so an index outside the list, -1 included, deselects the task and
    // applyCurrentTask() then does nothing.
    m_currentTask = nullptr;
    if (static_cast<unsigned>(index) < m_tasks.size())
        m_currentTask = m_tasks.at(static_cast<std::size_t>(index));
}

void TaskManager::applyCurrentTask()
{
    if (m_currentTask)
        m_currentTask->apply();
}

void TaskManager::updateTasksFromTemplate()
{
    int id = 0;
    // IDs follow list order from 0, so a task's ID can change when an earlier one is removed.
    for (const auto& task : m_tasks)
        task->updateFromTemplate(m_template, id++);
}

void TaskManager::randomizeTasks()
{
    updateTasksFromTemplate();
    int id = 0;
    // New values are assigned into the existing objects, so m_currentTask stays valid and sees the
    // new values.
    for (const auto& task : m_tasks) {
        *task = Task(m_template, id);
        ++id;
    }
}

void TaskManager::elementAdded(Task* task, std::size_t)
{
    *task = Task(m_template, 0);
    // The 0 given above is provisional; this pass numbers the listed tasks by their place.
    updateTasksFromTemplate();
}

void TaskManager::elementRemoved(Task* task, std::size_t)
{
    // The removed task now belongs to the command that took it; runs must
    // not go on setting its values.
    if (task == m_currentTask)
        m_currentTask = nullptr;
    updateTasksFromTemplate();
}

void TaskManager::loadFromElement(AdvXMLParser::Element& element)
{
    m_template.loadFromXML(element.getElement("TaskTemplate"));
    // The old tasks are deleted: none of them can stay the current one.
    m_currentTask = nullptr;
    while (!m_tasks.empty())
        m_tasks.remove(m_tasks.at(0));
    for (AdvXMLParser::ElementIterator it(element.getElement("Tasks")); !it.atEnd(); ++it) {
        if (it->getName() != "Task")
            continue;
        auto task = std::make_unique<Task>();
        task->loadFromXML(*it);
        m_tasks.add(std::move(task));
    }
    // A name that is not in the table keeps the type set before loading.
    setAccumulationMethodByName(element.getAttribute("accumulationMethod").getValue());
    // Comes last because it needs both the new template and the loaded tasks. Stored values
    // survive where their target is in the template, missing targets get fresh values, and the
    // IDs, which are not stored, are assigned.
    updateTasksFromTemplate();
}

AdvXMLParser::Element& TaskManager::saveToElement(AdvXMLParser::Element& element)
{
    m_template.saveToXML(element.addElement("TaskTemplate"));
    // An empty list writes no "Tasks" element.
    if (!m_tasks.empty()) {
        AdvXMLParser::Element& tasks = element.addElement("Tasks");
        for (const auto& task : m_tasks)
            task->saveToXML(tasks.addElement("Task"));
    }
    // The type is stored by name, which setAccumulationMethodByName() turns back into an index;
    // at() throws if the index is outside the table.
    element.addAttribute("accumulationMethod").setValue(std::string(kAccumulationNames.at(m_accumulationType)));
    return element;
}

std::string TaskManager::getElementName() const
{
    return "TaskManager";
}

PropertyIterator TaskManager::getChildIteratorByName(const std::string& name)
{
    if (name == "TaskTemplate")
        return m_template.getParamsIterator();
    if (name == "Tasks")
        return TasksType::iterate(m_tasks);
    // Any other name gets a default-constructed iterator.
    return PropertyIterator();
}

void TaskManager::registerBindings()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<TaskManager>());
    addBinding(table, "numTasks", NumTasksBinding::instance());
    addBinding(table, "randomizeTasks", RandomizeBinding::instance());
    // Scripts read and write the accumulation method as its integer index, unlike the XML
    // attribute of the same name, which holds the text.
    addBinding(table, "accumulationMethod", AccumulationBinding::instance());
    // The parameter classes are registered from here too, so one call covers the manager and both
    // of them.
    TaskTemplateParam::registerBindings();
    TaskParam::registerBindings();
}

} // namespace QXData
