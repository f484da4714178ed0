#pragma once

#include "base/expr/values/PropertySource.h"

#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// Which material interaction applies where two contact materials touch;
// kept under a name in the engine settings' pair set. Its interaction is
// chosen among the listed interaction names.
class MaterialPair : public PropertySource {
public:
    // The pair that every set of engine settings holds: "default" with
    // itself through the interaction "Default".
    static constexpr const char* kDefaultName = "default_default";
    static constexpr const char* kDefaultMaterial = "default";

    MaterialPair() = default;
    static MaterialPair makeDefault();

    const std::string& getName() override { return m_name; }
    // Only while the pair is in no set: a set keeps its elements sorted by
    // name (its rename command takes the element out first).
    void setName(const std::string& name) { m_name = name; }
    const std::string& getMaterialA() const { return m_materialA; }
    void setMaterialA(const std::string& name) { m_materialA = name; }
    const std::string& getMaterialB() const { return m_materialB; }
    void setMaterialB(const std::string& name) { m_materialB = name; }
    const std::string& getInteraction() const { return m_interaction; }
    void setInteraction(const std::string& name) { m_interaction = name; }

    // Whether the pair joins these two materials, in either order.
    bool joins(const std::string& materialA, const std::string& materialB) const;

    // The position of the interaction among the listed interaction names;
    // 0 when it is not listed or nothing is.
    int getMaterialInteractionIndex() const;
    // The listed interaction name at that position; a position outside
    // the list changes nothing (the choice offers listed positions only).
    void setMaterialInteractionIndex(int index);
    int getNumListedMaterialInteractions() const;
    // Empty for a position outside the list.
    std::string getListedMaterialInteraction(int index) const;

    // "wood_steel" shows as Wood-Steel; a name that does not split at "_"
    // into exactly two parts shows as it is.
    std::string generateDisplayName() const;

    // A "MaterialPair" element: "name", "materialA", "materialB" and
    // "interaction". An absent attribute keeps the member.
    void loadFromXML(const AdvXMLParser::Element& element);
    void saveToXML(AdvXMLParser::Element& element) const;

    // "name" (read only: renaming goes through the set), "materialA" and
    // "materialB"; the null value for any other token.
    ExprParser::ValuePtr getPropertyValue(int token) override;

    // Publishes "pairInteraction" and "generateDisplayName" in the property
    // registry; once per process (a second call throws
    // DuplicateNameException).
    static void registerProperties();

private:
    std::string m_name;
    std::string m_materialA;
    std::string m_materialB;
    std::string m_interaction;
};

} // namespace QXData
