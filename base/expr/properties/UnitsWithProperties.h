#pragma once

#include "base/expr/values/PropertySource.h"
#include "base/expr/properties/UnitSettings.h"

#include <string>

// Shows the scene's angle unit as the editable property "angle", by name.
// It refers to the world's unit settings and owns nothing.
class UnitsWithProperties : public PropertySource {
public:
    explicit UnitsWithProperties(UnitSettings* settings) : m_settings(settings) {}

    // The name of the stored unit.
    std::string getAngleUnitName() const;
    // The first unit of exactly that name (case-sensitive); any other name
    // stores degrees.
    void setAngleUnitName(const std::string& name);

    // The schema describes the units as "Units".
    int getTypeToken(int token) override;

    // Publishes "angle" in the property registry; repeated calls do nothing.
    static void registerProperties();

private:
    UnitSettings* m_settings;
};
