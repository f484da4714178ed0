#pragma once

#include "base/expr/values/PropertySource.h"

#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// One target of the task template: the symbol that tasks set and the range
// their values are drawn from.
class TaskTemplateParam : public PropertySource {
public:
    static constexpr float kDefaultLowerBound = 0.0f;
    static constexpr float kDefaultUpperBound = 1.0f;

    const std::string& getTarget() const { return m_target; }
    void setTarget(const std::string& target) { m_target = target; }
    float getLowerBound() const { return m_lowerBound; }
    void setLowerBound(float bound) { m_lowerBound = bound; }
    float getUpperBound() const { return m_upperBound; }
    void setUpperBound(float bound) { m_upperBound = bound; }

    // "target", "lowerBound" and "upperBound" of the "Param" element; an
    // absent attribute reads as the empty target or 0.
    void loadFromXML(const AdvXMLParser::Element& element);
    void saveToXML(AdvXMLParser::Element& element) const;

    // "target", "lowerBound" and "upperBound" as read-write fields.
    static void registerBindings();

private:
    std::string m_target;
    float m_lowerBound = kDefaultLowerBound;
    float m_upperBound = kDefaultUpperBound;
};

} // namespace QXData
