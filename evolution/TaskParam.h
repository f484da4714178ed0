#pragma once

#include "base/expr/values/PropertySource.h"

#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class TaskTemplateParam;

// One value of a task and the symbol it is assigned to.
class TaskParam : public PropertySource {
public:
    TaskParam() = default;
    // The template parameter's target with a value drawn from the shared
    // generator: lowerBound + r * |upperBound - lowerBound|, r in [0, 1].
    explicit TaskParam(const TaskTemplateParam& templateParam);
    TaskParam(const TaskParam&) = default;
    TaskParam& operator=(const TaskParam&) = default;

    const std::string& getTarget() const { return m_target; }
    void setTarget(const std::string& target) { m_target = target; }
    float getValue() const { return m_value; }
    void setValue(float value) { m_value = value; }

    // "target" and the value ("bValue" exactly when present, else "value").
    void loadFromXML(const AdvXMLParser::Element& element);
    void saveToXML(AdvXMLParser::Element& element) const;

    // "target" and "value" as read-write fields.
    static void registerBindings();

private:
    std::string m_target;
    float m_value = 0.0f;
};

} // namespace QXData
