#pragma once

#include "base/core/containers/PointainerWithUndo.h"
#include "base/core/containers/UndoablePointainerVector.h"
#include "base/expr/values/PropertySource.h"
#include "evolution/TaskTemplateParam.h"

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// The targets that tasks set, in order, each with its range. Edited with
// undo; nobody is told of its changes, so the tasks follow at their next
// reconciliation.
class TaskTemplate : public PropertySource {
public:
    using Params = PointainerWithUndo<UndoablePointainerVector<TaskTemplateParam>>;

    TaskTemplate() = default;
    TaskTemplate(const TaskTemplate&) = delete;
    TaskTemplate& operator=(const TaskTemplate&) = delete;

    Params& getParams() { return m_params; }
    const Params& getParams() const { return m_params; }

    // Replaces the list by one parameter per "Param" child, in order.
    void loadFromXML(const AdvXMLParser::Element& element);
    // One "Param" child per parameter.
    void saveToXML(AdvXMLParser::Element& element) const;

    // Whatever is asked, the parameter list.
    PropertyIterator getChildIteratorByName(const std::string& name) override;
    PropertyIterator getParamsIterator();

private:
    Params m_params;
};

} // namespace QXData
