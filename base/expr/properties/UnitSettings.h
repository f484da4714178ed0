#pragma once

#include <cstdint>

namespace AdvXMLParser {
class Element;
}

// The scene's display units. Angles are stored in radians and converted only
// where the user sees or types them. The angle unit indexes angleUnitNames;
// it comes from scene files, so it is kept inside that table.
class UnitSettings {
public:
    std::int32_t getAngleUnit() const { return m_angleUnit; }
    // An index outside the unit table stores 0 (degrees).
    void setAngleUnit(std::int32_t index);

    // Each conversion forms the product or quotient in double precision and
    // rounds it to single precision. An unknown unit leaves the angle as is.
    float toDisplayAngle(float radians) const;
    float degreesToDisplayAngle(float degrees) const;
    float fromDisplayAngle(float displayAngle) const;
    // The inverse of degreesToDisplayAngle, for angles kept in degrees.
    float displayAngleToDegrees(float displayAngle) const;

    // The unit as the "angleUnit" attribute; a missing attribute reads as 0
    // and an index outside the table as 0 (degrees).
    void save(AdvXMLParser::Element& element) const;
    void load(const AdvXMLParser::Element& element);

private:
    std::int32_t m_angleUnit = 0;
};
