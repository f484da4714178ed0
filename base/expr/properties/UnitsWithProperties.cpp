/*
 * Translates between the unit index kept in UnitSettings and its name in kAngleUnitNames, and
 * binds that pair of methods as the property "angle".
 */
#include "base/expr/properties/UnitsWithProperties.h"

#include "base/core/xml/XMLNames.h"
#include "base/expr/values/NameTables.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"

using AngleBinding = ExprParser::ReadWriteMethodType<UnitsWithProperties, std::string,
                                                     &UnitsWithProperties::getAngleUnitName, const std::string&,
                                                     &UnitsWithProperties::setAngleUnitName>;

std::string UnitsWithProperties::getAngleUnitName() const
{
    const std::int32_t index = m_settings->getAngleUnit();
    // The settings keep the index inside the table.
    return std::string(kAngleUnitNames[static_cast<std::size_t>(index)]);
}

void UnitsWithProperties::setAngleUnitName(const std::string& name)
{
    // Starting at 0 makes an unlisted name store the first unit of the table.
    std::int32_t index = 0;
    for (std::size_t i = 0; i < kAngleUnitNames.size(); ++i) {
        if (kAngleUnitNames[i] == name) {
            index = static_cast<std::int32_t>(i);
            break;
        }
    }
    m_settings->setAngleUnit(index);
}

int UnitsWithProperties::getTypeToken(int)
{
    // The token is looked up at the first call and kept for later ones; the argument plays no
    // part.
    static const int kToken = XMLNames::getToken("Units");
    return kToken;
}

void UnitsWithProperties::registerProperties()
{
    // The accessors work on text, so the property is read and written as a name, not as an index.
    ReflectionRegistry::getSecondaryInstance()
        .getClassSymbols("UnitsWithProperties")
        .insert("angle", AngleBinding::instance(), false, "Symbol");
}
