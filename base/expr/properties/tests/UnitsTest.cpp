/*
 * Follows the angle unit from its stored index in UnitSettings to the name shown by
 * UnitsWithProperties: 0 is Degrees, 1 Radians and 2 Revolutions. The tests reach it directly,
 * through the secondary reflection registry, through a property manager fed by the installed
 * schema, and through XML. They also pin the conversions that depend on the index. Whatever is not
 * a known unit ends up as Degrees.
 */
#include "base/core/commands/CommandHistory.h"
#include "base/core/persist/FileProject.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLSchema.h"
#include "base/expr/properties/PropertyManager.h"
#include "base/expr/properties/TestControl.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/properties/UnitSettings.h"
#include "base/expr/properties/UnitsWithProperties.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using AdvXMLParser::Element;
using ExprParser::ValuePtr;

namespace {

TEST(UnitsTest, AngleNamesAreSetExactlyAndUnknownNamesGiveDegrees)
{
    UnitSettings settings;
    UnitsWithProperties units(&settings);
    EXPECT_EQ("Degrees", units.getAngleUnitName());
    // The rows share one settings object, so their order matters. "radians" follows Revolutions
    // and the empty name follows Radians, which shows that an unknown name resets the index to 0
    // instead of keeping the previous unit.
    const struct {
        const char* name;
        int index;
        const char* readBack;
    } cases[] = {
        {"Radians", 1, "Radians"}, {"Revolutions", 2, "Revolutions"}, {"radians", 0, "Degrees"},
        {"Radians", 1, "Radians"}, {"", 0, "Degrees"},               {"Degrees", 0, "Degrees"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units.setAngleUnitName(c.name);
        EXPECT_EQ(c.index, settings.getAngleUnit());
        EXPECT_EQ(c.readBack, units.getAngleUnitName());
    }
}

TEST(UnitsTest, AngleIsAPropertyOnTheGridSide)
{
    valuetest::registerStandardTypesOnce();
    // The second call checks that registering again does no harm: the lookup below must still find
    // a usable symbol.
    UnitsWithProperties::registerProperties();
    UnitsWithProperties::registerProperties();
    UnitSettings settings;
    UnitsWithProperties units(&settings);
    ValuePtr h;
    ReflectionRegistry::getSecondaryInstance().getSymbol(h, &units, "angle", nullptr);
    ASSERT_NE(nullptr, h.getType());
    // The assignment by name has to pass through units into the settings object, where it arrives
    // as index 2.
    h.getType()->assign(h, ValuePtr("Revolutions"));
    EXPECT_EQ(2, settings.getAngleUnit());
    std::string text;
    EXPECT_EQ("Revolutions", h.getType()->getString(text, h));
    // The text is not empty, yet a unit name does not read as true.
    EXPECT_FALSE(h.getType()->getBool(h));
}

TEST(UnitsTest, TheInstalledSchemaShowsTheAngleUnitByName)
{
    valuetest::registerStandardTypesOnce();
    UnitsWithProperties::registerProperties();
    XMLSchema schema;
    schema.load(FileProject::getInstance().getImportPath("XML", "xmlSchema"));
    const MetaXMLElement& definition = schema.getElementDefinition("Units");
    const MetaXMLElement* angle = definition.findAttributeDefinition("angle");
    ASSERT_NE(nullptr, angle);
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Degrees", ""}, {"Radians", ""}, {"Revolutions", ""}};
    // Comparing whole vectors fixes the order of the names as well, which here matches the indices
    // 0, 1 and 2.
    EXPECT_EQ(names, angle->getRestriction().enumeration);

    UnitSettings settings;
    // A unit other than the default makes the row prove that the current setting is shown.
    settings.setAngleUnit(2);
    UnitsWithProperties units(&settings);
    CommandHistory history;
    Properties::TestControl control;
    // The manager stops listening to the notifier when it goes, so the
    // notifier must outlive it.
    BaseEventDispatcher notifier;
    // Declared after the schema, units, history and control as well, so it is destroyed before the
    // objects it was given pointers to.
    Properties::PropertyManager manager(&schema, &history);
    manager.setControl(&control);
    manager.setSelection(&notifier, UnsortedSet<PropertySource*>{&units}, false);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& record : control.getRecords())
        rows.emplace_back(record->name, record->valueText);
    // The element gives a row of its own without a value, followed by its one attribute under the
    // display name "Angle".
    const std::vector<std::pair<std::string, std::string>> expected = {{"Units", ""}, {"Angle", "Revolutions"}};
    EXPECT_EQ(expected, rows);
    // Compares addresses: the manager must refer to the schema's own definition, not to an equal
    // copy.
    EXPECT_EQ(&definition, manager.getFirstDefinition());
}

TEST(UnitsTest, DisplayConversionsUseTheirExactConstants)
{
    UnitSettings settings;
    // As a float this is 3.1415927410125732, slightly more than pi, and the expected values below
    // are worked out from that.
    const float pi = 3.14159265358979f;
    // Degrees.
    EXPECT_EQ(static_cast<float>(static_cast<double>(pi) * 57.29577951308232), settings.toDisplayAngle(pi));
    EXPECT_EQ(static_cast<float>(90.0 * 0.017453292519943295), settings.fromDisplayAngle(90.0f));
    EXPECT_EQ(45.0f, settings.degreesToDisplayAngle(45.0f));
    EXPECT_EQ(45.0f, settings.displayAngleToDegrees(45.0f));
    // Radians.
    settings.setAngleUnit(1);
    EXPECT_EQ(pi, settings.toDisplayAngle(pi));
    EXPECT_EQ(pi, settings.fromDisplayAngle(pi));
    EXPECT_EQ(static_cast<float>(180.0 * 0.017453292519943295), settings.degreesToDisplayAngle(180.0f));
    EXPECT_EQ(static_cast<float>(static_cast<double>(pi) * 57.29577951308232), settings.displayAngleToDegrees(pi));
    // Revolutions: 2*pi and pi rounded to single precision.
    settings.setAngleUnit(2);
    // The divisor is exactly twice the float pi, so half a turn comes out as 0.5. Dividing by the
    // more precise 2*pi would change some results, as the last check shows with 12345.
    EXPECT_EQ(static_cast<float>(static_cast<double>(pi) / 6.2831854820251465), settings.toDisplayAngle(pi));
    EXPECT_NEAR(0.5f, settings.toDisplayAngle(pi), 1e-7f);
    EXPECT_EQ(static_cast<float>(0.5 * 3.1415927410125732 * 2.0), settings.fromDisplayAngle(0.5f));
    // Half a revolution leads back to the same float pi, so this value survives the round trip.
    EXPECT_EQ(pi, settings.fromDisplayAngle(0.5f));
    EXPECT_EQ(0.25f, settings.degreesToDisplayAngle(90.0f));
    EXPECT_EQ(90.0f, settings.displayAngleToDegrees(0.25f));
    // The single-precision 2*pi gives a different float than the exact one here.
    EXPECT_NE(static_cast<float>(12345.0 / 6.283185307179586), settings.toDisplayAngle(12345.0f));
}

TEST(UnitsTest, UnitsOutsideTheTableAreNeverStored)
{
    // -1 and 3 lie just outside the valid indices 0 to 2; the int limits cover the far ends.
    for (int index : {-1, 3, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(index);
        UnitSettings settings;
        // Starting from a valid unit other than 0 shows that a bad index replaces it with Degrees
        // and is not merely ignored.
        settings.setAngleUnit(2);
        settings.setAngleUnit(index);
        EXPECT_EQ(0, settings.getAngleUnit());
        UnitsWithProperties units(&settings);
        EXPECT_EQ("Degrees", units.getAngleUnitName());
    }
}

TEST(UnitsTest, AngleUnitRoundTripsThroughXmlAndBadIndicesLoadAsDegrees)
{
    for (int index : {0, 1, 2}) {
        UnitSettings settings;
        settings.setAngleUnit(index);
        Element element(nullptr, "units");
        settings.save(element);
        UnitSettings loaded;
        // The preset 2 must be overwritten by load, which the passes for 0 and 1 prove.
        loaded.setAngleUnit(2);
        loaded.load(element);
        EXPECT_EQ(index, loaded.getAngleUnit());
    }
    // Some texts would pass a careless parser: -4294967295 and 4294967297 both wrap to 1 in 32
    // bits, and "1abc", "2.5" and "1e0" begin with a valid index. All must load as 0.
    for (const char* text : {"3", "-1", "99999999999", "-4294967295", "4294967297", "abc", "", "1abc", "2.5", "1e0"}) {
        SCOPED_TRACE(text);
        Element element(nullptr, "units");
        element.addAttribute("angleUnit").setValue(text);
        UnitSettings loaded;
        loaded.setAngleUnit(1);
        loaded.load(element);
        EXPECT_EQ(0, loaded.getAngleUnit());
        // One radian has to show as about 57.3, so the conversion has gone back to degrees
        // together with the index.
        EXPECT_EQ(static_cast<float>(57.29577951308232), loaded.toDisplayAngle(1.0f));
    }
}

} // namespace
