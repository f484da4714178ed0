/*
 * Drives EngineData through the paths that can change or store its settings: reading XML,
 * assigning through setters and registered properties, and saving. Most tests build a small Engine
 * element, read it with load and compare the public members; some turn the settings back into text
 * with render and read that text into a second EngineData. The same limits on units, rates and
 * tick counts are tried when reading, when setting and when saving, so a change to a limit or to
 * its wording touches several tables here. Tests that look properties up in the ReflectionRegistry
 * call registerOnce first, because the names must be published before they can be found.
 */
#include "scene/model/document/EngineData.h"

#include "base/core/errors/QXException.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/math/Vector3.h"
#include "scene/model/document/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using QXData::EngineData;
using enginetest::load;
using enginetest::readFixture;
using enginetest::render;

namespace {

// The registry fills the value passed to it, and the result stays bound to the engine: assigning
// to it writes the engine's own setting. The engine must therefore outlive the value, and the
// model's names must have been published first.
ExprParser::ValuePtr propertyOf(EngineData& engine, const char* name)
{
    ExprParser::ValuePtr value;
    ReflectionRegistry::getSecondaryInstance().getSymbol(value, &engine, name, nullptr);
    return value;
}

// The write goes through the target's type, so a bound property stores into its owner instead of
// just replacing the local value. The target needs a type that is not null. A refused value leaves
// here as a QXException, which the refusal test below catches.
void assign(ExprParser::ValuePtr& target, const ExprParser::ValuePtr& source)
{
    target.getType()->assign(target, source);
}

// Reads through the value's own type, so a value without a type must be ruled out before this is
// called.
float realOf(const ExprParser::ValuePtr& value)
{
    return value.getType()->getReal(value);
}

// Both arguments are pasted in unescaped, so callers write the quotes around attribute values
// themselves. With no attributes the tag keeps a blank before its closing bracket, which XML
// allows.
std::string engineElement(const std::string& attributes, const std::string& children = std::string())
{
    return "<Engine " + attributes + ">" + children + "</Engine>";
}

} // namespace

// Equality of the whole text pins the attribute order, the number format and the tab indentation
// as well as the values. A deliberate change to how settings are written therefore needs both
// fixtures changed with it.
TEST(EngineDataTest, FixturesRoundTripByteForByte)
{
    for (const char* name : {"full.xml", "defaults.xml"}) {
        SCOPED_TRACE(name);
        const std::string text = readFixture(name);
        // readFixture reports no error for a file it cannot open and just returns empty text, so a
        // wrong data directory shows up here and not as a puzzling parse failure.
        ASSERT_FALSE(text.empty());
        EngineData engine;
        load(engine, text);
        EXPECT_EQ(text, render(engine));
    }
}

// The expected text is the same fixture that has to round-trip above, so the defaults written for
// an empty element and the defaults read back from a file cannot drift apart.
TEST(EngineDataTest, AnEmptyElementGivesTheDefaultsAndTheDefaultMaterials)
{
    EngineData engine;
    load(engine, "<Engine/>");
    EXPECT_EQ(readFixture("defaults.xml"), render(engine));
    // These flags tell a value that was given from one that was filled in. The rendered text above
    // does not show them all directly, so each is checked by itself.
    EXPECT_FALSE(engine.m_gravityRead);
    EXPECT_FALSE(engine.m_posBufferFrameRateRead);
    EXPECT_FALSE(engine.m_simulationFrameRateRead);
    EXPECT_FALSE(engine.m_unitsGiven);
    EXPECT_FALSE(engine.m_playbackRangeSet);
    EXPECT_FALSE(engine.m_saveRangeSet);
}

// Gives each setting a value other than its default, so a setting the reader skipped would show up
// as a mismatch.
TEST(EngineDataTest, ReadsEverySettingOfTheFullFixture)
{
    EngineData engine;
    load(engine, readFixture("full.xml"));
    // The comparisons of floats are exact on purpose: reading the text must give the very float
    // that the literal in the test gives.
    EXPECT_EQ(30.0f, engine.getPosBufferFrameRate());
    EXPECT_EQ(240.0f, engine.m_simulationFrameRate);
    EXPECT_TRUE(engine.m_posBufferFrameRateRead);
    EXPECT_TRUE(engine.m_simulationFrameRateRead);
    EXPECT_EQ(QX::Vector3(0.0f, -1.62f, 0.0f), engine.m_gravity);
    EXPECT_TRUE(engine.m_gravityRead);
    EXPECT_EQ(QX::Vector3(0.25f, 0.5f, 0.01f), engine.m_slip);
    EXPECT_EQ(QX::Range<int>(0, 300), engine.m_viewableRange);
    EXPECT_EQ(QX::Range<int>(10, 250), engine.m_playbackRange);
    // A range may start below 0; only the tick count is held to 0 or more.
    EXPECT_EQ(QX::Range<int>(-20, 200), engine.m_saveRange);
    EXPECT_TRUE(engine.m_playbackRangeSet);
    EXPECT_TRUE(engine.m_saveRangeSet);
    EXPECT_EQ(5000, engine.m_numTicksToRun);
    EXPECT_TRUE(engine.enableNonSphericalInertialBodies());
    EXPECT_EQ(0.01f, engine.getUnitLength());
    EXPECT_EQ(2.5f, engine.getUnitMass());
    EXPECT_TRUE(engine.m_unitsGiven);
    // The names come out sorted, with "default" among them.
    EXPECT_EQ((std::vector<std::string>{"default", "ice", "rubber"}), engine.m_materialNames);
    EXPECT_EQ(50.0f, engine.getInteraction("Grippy").friction);
}

// A rate of 0 (or a positive one too small to time) means "none given"; a
// rate that is negative, no number or beyond the bound is refused below.
TEST(EngineDataTest, UnusableRatesTakeTheDefaultsAndLeaveTheirFlagsClear)
{
    struct Case {
        const char* attributes;
        float rate;
        bool read;
    };
    // The lowest rate that counts is 1e-06, so 0.0000005 is positive but too small and gives 120
    // with the flag clear, just as 0 does. Minus zero equals zero, so it counts as none given and
    // not as negative. The upper bound itself, 100000, is still accepted.
    const Case cases[] = {
        {"", 120.0f, false},
        {"simulationFrameRate=\"0\"", 120.0f, false},
        {"simulationFrameRate=\"-0\"", 120.0f, false},
        {"simulationFrameRate=\"0.0000005\"", 120.0f, false},
        {"simulationFrameRate=\"0.5\"", 0.5f, true},
        {"simulationFrameRate=\"100000\"", 100000.0f, true},
        // The bit pattern wins over the decimal text.
        {"bsimulationFrameRate=\"3f000000\" simulationFrameRate=\"99\"", 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        EngineData engine;
        // Starts from 77, neither the default nor a rate in the table, so a result of 120 proves
        // that the reader wrote the default and did not merely leave the old value alone.
        engine.m_simulationFrameRate = 77.0f;
        load(engine, engineElement(c.attributes));
        EXPECT_EQ(c.rate, engine.m_simulationFrameRate);
        EXPECT_EQ(c.read, engine.m_simulationFrameRateRead);
    }

    // One object is read twice here: the first read gives the default of 60 with the flag clear,
    // and the second must replace the rate and raise the flag.
    EngineData engine;
    load(engine, engineElement("positionBufferFrameRate=\"0\""));
    EXPECT_EQ(60.0f, engine.getPosBufferFrameRate());
    EXPECT_FALSE(engine.m_posBufferFrameRateRead);
    load(engine, engineElement("positionBufferFrameRate=\"25\""));
    EXPECT_EQ(25.0f, engine.getPosBufferFrameRate());
    EXPECT_TRUE(engine.m_posBufferFrameRateRead);
}

// Compares whole messages, because they have to name the attribute, its element and the offending
// text so that a user can find the place in the file.
TEST(EngineDataTest, NumbersNoEditCanMakeAreRefusedWithTheElementAndTheValue)
{
    struct Case {
        std::string element;
        std::string message;
    };
    // The bound and the reason are the same number seen twice: 100000 frames per second make one
    // step 1/100000 of a second, which is 10 microseconds.
    const std::string tooFast = "above 100000 frames per second: a physics step shorter than 10 microseconds shows "
                                "nothing a frame can";
    // The tick counts probe both edges of int. 2147483648 is one above the largest int, and
    // -99999999999 does not fit in one at all, yet it must be reported as below 0 and not wrap
    // round into some acceptable count. Blanks around a value are dropped from the message, while
    // its spelling, such as 2E5 or -0.50, is kept.
    const Case refused[] = {
        {engineElement("numTicksToRun=\"-1\""),
         "The attribute numTicksToRun of <Engine> is -1, below 0: a run cannot have fewer than no ticks"},
        {engineElement("numTicksToRun=\" -99999999999\""),
         "The attribute numTicksToRun of <Engine> is -99999999999, below 0: a run cannot have fewer than no ticks"},
        {engineElement("numTicksToRun=\"2147483648\""),
         "The attribute numTicksToRun of <Engine> is 2147483648, above 2147483647: the most ticks a run can count"},
        {engineElement("numTicksToRun=\"99999999999999\""),
         "The attribute numTicksToRun of <Engine> is 99999999999999, above 2147483647: the most ticks a run can count"},
        {engineElement("unitLength=\"0\""),
         "The attribute unitLength of <Engine> is 0, not above 0: the physics world measures nothing in it"},
        {engineElement("unitMass=\"-1\""),
         "The attribute unitMass of <Engine> is -1, not above 0: the physics world measures nothing in it"},
        {engineElement("simulationFrameRate=\"1e30\""),
         "The attribute simulationFrameRate of <Engine> is 1e30, " + tooFast},
        {engineElement("positionBufferFrameRate=\"1e30\""),
         "The attribute positionBufferFrameRate of <Engine> is 1e30, " + tooFast},
        // Named as the file gives it, not as the value read from it.
        {engineElement("simulationFrameRate=\" 2E5 \""),
         "The attribute simulationFrameRate of <Engine> is 2E5, " + tooFast},
        {engineElement("unitMass=\"-0.50\""),
         "The attribute unitMass of <Engine> is -0.50, not above 0: the physics world measures nothing in it"},
        // A rate that is no number is refused, where atof read it as 0 and
        // so as the default.
        {engineElement("simulationFrameRate=\"abc\""),
         "The attribute simulationFrameRate of <Engine> is abc, not a number"},
        {engineElement("positionBufferFrameRate=\"30fps\""),
         "The attribute positionBufferFrameRate of <Engine> is 30fps, not a number"},
        {engineElement("simulationFrameRate=\"-30\""),
         "The attribute simulationFrameRate of <Engine> is -30, below 1e-06 frames per second: a frame would never "
         "end"},
        {engineElement("positionBufferFrameRate=\"-0.5\""),
         "The attribute positionBufferFrameRate of <Engine> is -0.5, below 1e-06 frames per second: a frame would "
         "never end"},
        {engineElement("positionBufferFrameRate=\"nan\""),
         "The attribute positionBufferFrameRate of <Engine> is nan, not a finite number"},
        {engineElement("bsimulationFrameRate=\"7fc00000\""), // NaN
         "The attribute bsimulationFrameRate of <Engine> is 7fc00000, not a finite number"},
        {engineElement("bsimulationFrameRate=\"7f800000\""), // infinity
         "The attribute bsimulationFrameRate of <Engine> is 7f800000, not a finite number"},
        {engineElement("", "<Gravity x=\"0\" y=\"nan\" z=\"0\"/>"),
         "The attribute y of <Gravity> is nan, not a finite number"},
        {engineElement("unitMass=\"inf\""), "The attribute unitMass of <Engine> is inf, not a finite number"},
        {engineElement("unitLength=\"nan\""), "The attribute unitLength of <Engine> is nan, not a finite number"},
    };
    // Each case gets a fresh engine, so a refused read cannot influence the next one. ADD_FAILURE
    // records a missing refusal and lets the loop go on, where FAIL would end the test at the
    // first one.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.element);
        EngineData engine;
        try {
            load(engine, c.element);
            ADD_FAILURE() << "read without a word";
        } catch (const InvalidXMLException& e) {
            EXPECT_EQ(c.message, std::string(e.what()));
        }
    }
    // No ticks at all is a number an edit can make, and so is the most.
    EngineData engine;
    // The two ends of the accepted range, right beside the refused -1 and 2147483648 above.
    load(engine, engineElement("numTicksToRun=\"0\""));
    EXPECT_EQ(0, engine.m_numTicksToRun);
    load(engine, engineElement("numTicksToRun=\"2147483647\""));
    EXPECT_EQ(2147483647, engine.m_numTicksToRun);
}

// Shows what a second read into settings already in use does with attributes and children that are
// absent. Some members keep what they held and others go back to a default, so moving a setting
// from one group to the other changes what reopening into the same object gives.
TEST(EngineDataTest, MissingValuesKeepOrResetAsEachSettingSays)
{
    // Each preset differs from the default, otherwise keeping and resetting would look the same.
    EngineData engine;
    engine.m_gravity = QX::Vector3(1, 2, 3);
    engine.m_slip = QX::Vector3(4, 5, 6);
    engine.m_viewableRange = QX::Range<int>(5, 9);
    engine.m_playbackRange = QX::Range<int>(1, 2);
    engine.m_playbackRangeSet = true;
    engine.m_numTicksToRun = 7;
    engine.m_enableNonSphericalInertialBodies = true;
    engine.m_unitLength = 3.0f;
    engine.m_unitMass = 4.0f;
    load(engine, "<Engine/>");
    // Kept: gravity, slip, the playback range's values and the units.
    EXPECT_EQ(QX::Vector3(1, 2, 3), engine.m_gravity);
    EXPECT_EQ(QX::Vector3(4, 5, 6), engine.m_slip);
    // The range keeps its values although its flag is cleared below. Code that asks whether a
    // playback range applies has to look at the flag and not at the numbers.
    EXPECT_EQ(QX::Range<int>(1, 2), engine.m_playbackRange);
    EXPECT_EQ(3.0f, engine.getUnitLength());
    EXPECT_EQ(4.0f, engine.getUnitMass());
    // Reset: the viewable range, the range flag, the ticks and the option.
    EXPECT_EQ(QX::Range<int>(0, 0), engine.m_viewableRange);
    EXPECT_FALSE(engine.m_playbackRangeSet);
    EXPECT_EQ(10000, engine.m_numTicksToRun);
    EXPECT_FALSE(engine.enableNonSphericalInertialBodies());
}

// A range counts as set when its two ends differ, and that flag in turn decides whether the range
// is saved.
TEST(EngineDataTest, RangesAreSetOnlyWhenTheirEndsDiffer)
{
    struct Case {
        const char* children;
        QX::Range<int> playback;
        bool set;
    };
    // A missing end or start reads as 0. So end 40 alone gives 0 to 40, which is set, and start -3
    // alone gives -3 to 0, also set. With both missing the ends are equal at 0 and the range is
    // not set.
    const Case cases[] = {
        {"<PlaybackRange start=\"12\" end=\"12\"/>", {12, 12}, false},
        {"<PlaybackRange end=\"40\"/>", {0, 40}, true},
        {"<PlaybackRange start=\"-3\"/>", {-3, 0}, true},
        {"<PlaybackRange/>", {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        EngineData engine;
        load(engine, engineElement("", c.children));
        EXPECT_EQ(c.playback, engine.m_playbackRange);
        EXPECT_EQ(c.set, engine.m_playbackRangeSet);
        // The element is written exactly when the flag is up, so a range of 12 to 12 is read into
        // the member but is absent from the next save.
        EXPECT_EQ(c.set, render(engine).find("<PlaybackRange") != std::string::npos);
    }

    EngineData engine;
    // The save range follows the same rule as the playback range. The viewable range is stored as
    // read, even when the missing end makes it run from 8 down to 0.
    load(engine, engineElement("", "<SaveRange start=\"4\" end=\"4\"/><ViewableRange start=\"8\"/>"));
    EXPECT_EQ(QX::Range<int>(4, 4), engine.m_saveRange);
    EXPECT_FALSE(engine.m_saveRangeSet);
    EXPECT_EQ(QX::Range<int>(8, 0), engine.m_viewableRange);
}

// Reading a length by itself leaves the units marked as not given, while reading a mass marks
// them. Both setters mark them, whichever unit they change.
TEST(EngineDataTest, OnlyTheMassUnitOrASetterMarksTheUnitsAsGiven)
{
    struct Case {
        const char* attributes;
        float length;
        float mass;
        bool given;
    };
    // The attributes starting with b hold the bits of a float in hexadecimal. 40200000 has
    // exponent 1 and fraction 1.25, so it is 2 times 1.25, or 2.5; 3f000000 is 0.5. The last case
    // shows that a mass given in this form marks the units too.
    const Case cases[] = {
        {"unitLength=\"0.5\"", 0.5f, 1.0f, false},
        {"bunitLength=\"40200000\"", 2.5f, 1.0f, false},
        {"unitMass=\"2\"", 1.0f, 2.0f, true},
        {"unitLength=\"0.5\" bunitMass=\"3f000000\"", 0.5f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        EngineData engine;
        load(engine, engineElement(c.attributes));
        EXPECT_EQ(c.length, engine.getUnitLength());
        EXPECT_EQ(c.mass, engine.getUnitMass());
        EXPECT_EQ(c.given, engine.m_unitsGiven);
    }

    // Uses one object for each setter, because the flag raised by the first would hide a second
    // setter that fails to raise it.
    EngineData byLength;
    byLength.setUnitLength(0.1f);
    EXPECT_TRUE(byLength.m_unitsGiven);
    EngineData byMass;
    byMass.setUnitMass(3.0f);
    EXPECT_TRUE(byMass.m_unitsGiven);
}

// Covers two settings that are easy to get wrong when saving and reading: a boolean whose text is
// matched with its case, and a zoom that belongs to the session and not to the document.
TEST(EngineDataTest, TheInertiaOptionNeedsExactlyTrueAndTheZoomIsNotStored)
{
    EngineData engine;
    load(engine, engineElement("enableNonSphericalInertialBodies=\"TRUE\""));
    EXPECT_FALSE(engine.enableNonSphericalInertialBodies());
    load(engine, engineElement("enableNonSphericalInertialBodies=\"true\""));
    EXPECT_TRUE(engine.enableNonSphericalInertialBodies());

    // The zoom is 4 before the save and 1 after reading into a fresh object, so the text carries
    // nothing of it. The inertia option makes the same trip and survives, which shows that the
    // save itself worked.
    engine.setTimeZoomFactor(4.0f);
    EngineData back;
    load(back, render(engine));
    EXPECT_EQ(1.0f, back.getTimeZoomFactor());
    EXPECT_TRUE(back.enableNonSphericalInertialBodies());
}

// Writes each property through its registered name, then checks both the member behind it and a
// second lookup.
TEST(EngineDataTest, PropertiesReadAndWriteThroughTheRegistry)
{
    enginetest::registerOnce();
    EngineData engine;
    // The pointer to member ties each published name to the field it must reach, so two names
    // swapped in the registration would fail here even if each could read back its own value.
    struct Case {
        const char* name;
        float written;
        float EngineData::*member;
    };
    const Case cases[] = {
        {"frameRate", 24.0f, &EngineData::m_posBufferFrameRate},
        {"timeZoomFactor", 0.5f, &EngineData::m_timeZoomFactor},
        {"unitLength", 0.1f, &EngineData::m_unitLength},
        {"unitMass", 80.0f, &EngineData::m_unitMass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExprParser::ValuePtr value = propertyOf(engine, c.name);
        ASSERT_NE(nullptr, value.getType());
        assign(value, ExprParser::ValuePtr(c.written));
        EXPECT_EQ(c.written, engine.*c.member);
        // Looks the property up afresh, so the answer comes from the engine and not from the value
        // that was just assigned.
        EXPECT_EQ(c.written, realOf(propertyOf(engine, c.name)));
    }
    // Assigning the units by name has the same side effect as calling their setters: they count as
    // given.
    EXPECT_TRUE(engine.m_unitsGiven);

    ExprParser::ValuePtr option = propertyOf(engine, "nonSphericalInertialBodies");
    ExprParser::ValuePtr yes;
    yes.setBool(true);
    assign(option, yes);
    EXPECT_TRUE(engine.enableNonSphericalInertialBodies());
}

// Children are found by their exact name, case included. Gravity and the two material sets can be
// reached this way, while Slip cannot.
TEST(EngineDataTest, ThePropertyGridReachesGravityAndTheSetsByName)
{
    EngineData engine;
    load(engine, readFixture("full.xml"));
    const PropertyIterator gravity = engine.getChildIteratorByName("Gravity");
    ASSERT_FALSE(gravity.isNull());
    // This value is bound to the second component of the vector, so the assignment two lines down
    // changes the engine's gravity in place; nothing has to be written back to the iterator.
    ExprParser::ValuePtr y = gravity.getValue(PropertyTokens::kY);
    EXPECT_EQ(-1.62f, realOf(y));
    assign(y, ExprParser::ValuePtr(-3.0f));
    EXPECT_EQ(-3.0f, engine.m_gravity[1]);

    EXPECT_TRUE(engine.getChildIteratorByName("MaterialInteractions").isSet());
    EXPECT_TRUE(engine.getChildIteratorByName("MaterialPairs").isSet());
    EXPECT_TRUE(engine.getChildIteratorByName("Slip").isNull());
    EXPECT_TRUE(engine.getChildIteratorByName("gravity").isNull());
}

// A unit or rate that the reader refuses is refused by the setters behind
// the grid and scripts with the reason, and nothing changes: not the value,
// nor whether the units count as given.
TEST(EngineDataTest, UnitsAndRatesTheReaderRefusesAreRefusedWithTheReason)
{
    enginetest::registerOnce();
    struct Case {
        const char* name;
        float value;
        const char* refusal;
    };
    // The message shows the number as it is printed from the float, so 1e30 appears as 1e+30;
    // there is no file text to quote here as there is when reading. A rate of 0 is refused too,
    // although a file may hold 0 to mean that no rate is given.
    const Case cases[] = {
        {"unitLength", std::numeric_limits<float>::quiet_NaN(), "The unit length cannot be nan, not a finite number"},
        {"unitLength", -std::numeric_limits<float>::infinity(), "The unit length cannot be -inf, not a finite number"},
        {"unitMass", std::numeric_limits<float>::infinity(), "The unit mass cannot be inf, not a finite number"},
        {"unitMass", -1.0f, "The unit mass cannot be -1, not above 0: the physics world measures nothing in it"},
        {"unitLength", 0.0f, "The unit length cannot be 0, not above 0: the physics world measures nothing in it"},
        {"frameRate", 1e30f,
         "The recording rate cannot be 1e+30, above 100000 frames per second: a physics step shorter than 10 "
         "microseconds shows nothing a frame can"},
        {"frameRate", 0.0f, "The recording rate cannot be 0, below 1e-06 frames per second: a frame would never end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        EngineData engine;
        ExprParser::ValuePtr unit = propertyOf(engine, c.name);
        ASSERT_NE(nullptr, unit.getType());
        try {
            assign(unit, ExprParser::ValuePtr(c.value));
            ADD_FAILURE() << "taken";
        } catch (const QXException& e) {
            EXPECT_EQ(c.refusal, std::string(e.what()));
        }
        // All three values are checked in each case, not just the one assigned, so a refusal that
        // had already touched another setting would be noticed. The engine is new, so its units
        // are 1 and its rate is the default.
        EXPECT_EQ(1.0f, engine.getUnitLength());
        EXPECT_EQ(1.0f, engine.getUnitMass());
        EXPECT_EQ(EngineData::kDefaultPosBufferFrameRate, engine.getPosBufferFrameRate());
        EXPECT_FALSE(engine.m_unitsGiven);
    }
    // Any finite unit above 0 is taken, as the reader takes it.
    EngineData engine;
    engine.setUnitMass(0.001f);
    EXPECT_EQ(0.001f, engine.getUnitMass());
}

// Whatever way a value the reader refuses got into the settings, a save
// refuses to write it, naming it, rather than write a scene that cannot be
// opened again.
TEST(EngineDataTest, ASaveRefusesWhatTheReaderWouldRefuse)
{
    // Each spoil function writes a member directly and so goes round the checks in the setters,
    // leaving the save as the last place where the value can be stopped.
    struct Case {
        std::function<void(EngineData&)> spoil;
        const char* refusal;
    };
    // Gravity is a child element, so its case proves that values below the root are checked as
    // well. The negated NaN must still be reported as plain nan, because the sign of a NaN says
    // nothing useful and would make the text vary.
    const Case cases[] = {
        {[](EngineData& e) { e.m_gravity[1] = std::numeric_limits<float>::quiet_NaN(); },
         "The attribute y of <Gravity> cannot be written as nan, not a finite number"},
        {[](EngineData& e) { e.m_numTicksToRun = -1; },
         "The attribute numTicksToRun of <Engine> cannot be written as -1, below 0: a run cannot have fewer than no "
         "ticks"},
        {[](EngineData& e) { e.m_unitLength = std::numeric_limits<float>::infinity(); },
         "The attribute unitLength of <Engine> cannot be written as inf, not a finite number"},
        {[](EngineData& e) { e.m_unitMass = -std::numeric_limits<float>::quiet_NaN(); },
         "The attribute unitMass of <Engine> cannot be written as nan, not a finite number"},
        {[](EngineData& e) { e.m_unitLength = 0.0f; },
         "The attribute unitLength of <Engine> cannot be written as 0, not above 0: the physics world measures "
         "nothing in it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        EngineData engine;
        c.spoil(engine);
        AdvXMLParser::Document document("Engine");
        try {
            engine.saveToXML(document.getRootElement());
            ADD_FAILURE() << "written";
        } catch (const QXException& e) {
            EXPECT_EQ(c.refusal, std::string(e.what()));
        }
        // A refused save must leave the root without a single attribute, even when the bad value
        // belongs to the child Gravity. The checks therefore have to come before the first
        // attribute is written.
        EXPECT_TRUE(document.getRootElement().getAttributes().empty());
    }
    // What an edit can make is written and read back.
    EngineData edited;
    // Zero ticks is the lowest count accepted, so this is the boundary case for a save that must
    // succeed and be readable again.
    edited.m_numTicksToRun = 0;
    edited.setUnitLength(0.25f);
    EngineData back;
    load(back, render(edited));
    EXPECT_EQ(0, back.m_numTicksToRun);
    EXPECT_EQ(0.25f, back.getUnitLength());
}
