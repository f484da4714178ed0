#pragma once

#include "base/expr/values/PropertySource.h"
#include "evolution/TaskParam.h"

#include <vector>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class TaskTemplate;

// One set of values for the template's targets, assigned to them when a
// simulation run is prepared. Its ID is its place in the task list after
// every reconciliation.
class Task : public PropertySource {
public:
    // The property key under which an object answers the value it stands
    // for; a task answers its ID.
    static constexpr int kStandsForKey = 902;

    Task() = default;
    // One fresh random value per template parameter, in template order.
    Task(const TaskTemplate& taskTemplate, int id);
    Task(const Task&) = default;
    Task& operator=(const Task&) = default;

    int getID() const { return m_id; }
    std::vector<TaskParam>& getParams() { return m_params; }
    const std::vector<TaskParam>& getParams() const { return m_params; }

    // Makes the parameters the template's targets in the template's order:
    // a target the task had keeps its value, a new one gets a fresh random
    // value, one the template dropped goes.
    void updateFromTemplate(const TaskTemplate& taskTemplate, int id);
    // Assigns every value to its target through the current symbol
    // resolver; a target that does not resolve is skipped.
    void apply();

    // Replaces the parameters by one per "Param" child, in order.
    void loadFromXML(const AdvXMLParser::Element& element);
    // One "Param" child per parameter; the ID is not stored.
    void saveToXML(AdvXMLParser::Element& element) const;

    // Whatever is asked, the parameters.
    PropertyIterator getChildIteratorByName(const std::string& name) override;
    // The ID, read-only, under standsForKey.
    ExprParser::ValuePtr getPropertyValue(int token) override;

private:
    std::vector<TaskParam> m_params;
    int m_id = 0;
};

} // namespace QXData
