#pragma once

#include "base/expr/values/PropertySource.h"

#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// The contact parameters that apply where two materials touch, kept under a
// name in the engine settings' interaction set. Shown in the property grid,
// which reads its fields by their stored names.
class MaterialInteraction : public PropertySource {
public:
    // The interaction that every set of engine settings holds.
    static constexpr const char* kDefaultName = "Default";
    static constexpr float kDefaultRestitution = 0.2f;
    static constexpr float kDefaultFriction = 100.0f;

    // A new interaction: all six parameters 0.
    MaterialInteraction() = default;
    explicit MaterialInteraction(std::string interactionName) : name(std::move(interactionName)) {}

    // "Default" with restitution 0.2, friction 100 and the rest 0.
    static MaterialInteraction makeDefault();

    const std::string& getName() override { return name; }
    // Only while the interaction is in no set: a set keeps its elements
    // sorted by name (its rename command takes the element out first).
    void setName(const std::string& newName) { name = newName; }

    // A "MaterialInteraction" element: the name and the six parameters
    // (exact float encoding). An absent attribute keeps the field.
    void loadFromXML(const AdvXMLParser::Element& element);
    void saveToXML(AdvXMLParser::Element& element) const;

    // "name" (read only: renaming goes through the set), "restitution",
    // "friction", "primarySlip", "secondarySlip", "maxAdhesiveForce" and
    // "softness"; the null value for any other token.
    ExprParser::ValuePtr getPropertyValue(int token) override;

    std::string name;
    float restitution = 0.0f;
    float friction = 0.0f;
    float primarySlip = 0.0f;
    float secondarySlip = 0.0f;
    float maxAdhesiveForce = 0.0f;
    float softness = 0.0f;
};

} // namespace QXData
