/*
 * Checks how the two kinds of calibration variables are cloned and compared through their common
 * base class. Hinge objects are built with setters, skeletal ones by parsing an XML element, so
 * the skeletal checks also depend on loading. compare() reports a difference by throwing, and a
 * helper turns the exception into a field name, which lets tables of cases pin down the tolerance
 * and the order in which fields are examined.
 */
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/model/characters/SkeletalCalibrationVariables.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/math/CompareException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using QXData::CalibrationVariables;
using QXData::HingeCalibrationVariables;
using QXData::SkeletalCalibrationVariables;

namespace {

using Getter = float (CalibrationVariables::*)() const;

// Every value either kind may hold, read through the common getters.
const Getter kAllGetters[] = {
    &CalibrationVariables::getGradient,       &CalibrationVariables::getGradientCap,
    &CalibrationVariables::getBaseForceCap,   &CalibrationVariables::getLinearStiffness,
    &CalibrationVariables::getLinearDamping,  &CalibrationVariables::getSwingStiffness,
    &CalibrationVariables::getTwistStiffness, &CalibrationVariables::getSwingDamping,
    &CalibrationVariables::getTwistDamping,   &CalibrationVariables::getSwingForceLimit,
    &CalibrationVariables::getTwistForceLimit, &CalibrationVariables::getLinearForceLimit,
    &CalibrationVariables::getTimeDelay,
};

// Skeletal variables read from a stored element, so that the time delay,
// which has no setter, holds a value too.
std::unique_ptr<SkeletalCalibrationVariables> skeletalFrom(const std::string& attributes)
{
    // The attributes are pasted into the element as they stand, so they must already be
    // well-formed XML with quoted values. An empty string is fine and gives an element without
    // attributes.
    std::unique_ptr<AdvXMLParser::Document> document =
        AdvXMLParser::Parser().parse("<SkeletalEffectorParameters " + attributes + "/>");
    auto variables = std::make_unique<SkeletalCalibrationVariables>();
    variables->load(document->getRootElement());
    return variables;
}

// Ten attributes with ten different values, 1 to 10. Since no two are alike and none is 0, a clone
// that swapped two fields or left one at zero would be noticed.
const char* const kDistinctSkeletal = "linearStiffness=\"1\" linearDamping=\"2\" swingStiffness=\"3\" "
                                     "twistStiffness=\"4\" swingDamping=\"5\" twistDamping=\"6\" "
                                     "linearForceLimit=\"7\" swingForceLimit=\"8\" twistForceLimit=\"9\" "
                                     "timeDelay=\"10\"";

// The arguments follow the order in which the hinge comparison examines its fields: gradient, cap,
// base force cap.
std::unique_ptr<HingeCalibrationVariables> hinge(float gradient, float gradientCap, float baseForceCap)
{
    auto variables = std::make_unique<HingeCalibrationVariables>();
    variables->setGradient(gradient);
    variables->setGradientCap(gradientCap);
    variables->setBaseForceCap(baseForceCap);
    return variables;
}

// The field the comparison names, or "" when it finds no difference.
std::string firstDifference(const CalibrationVariables& a, const CalibrationVariables& b, double tolerance)
{
    // The comparison stops at the first field that differs, so one name comes back however many
    // fields differ. An exception of another type is not caught here and fails the calling test.
    try {
        a.compare(b, tolerance);
    } catch (const CppUnit::CompareException& e) {
        return e.location;
    }
    return "";
}

void expectSameValues(const CalibrationVariables& expected, const CalibrationVariables& actual)
{
    // The match is exact because a copied float must keep its value. Getters meant for the other
    // kind are read as well, so both objects must answer those alike too.
    for (Getter get : kAllGetters)
        EXPECT_EQ((expected.*get)(), (actual.*get)());
}

} // namespace

TEST(CalibrationVariablesCopyTest, CloneMakesAnIndependentCopyOfTheSameKind)
{
    std::unique_ptr<CalibrationVariables> originals[] = {hinge(0.5f, 2.0f, 12.0f), skeletalFrom(kDistinctSkeletal)};
    for (const auto& original : originals) {
        SCOPED_TRACE(original->getTypeName());
        std::unique_ptr<CalibrationVariables> copy = original->clone();
        // A null copy ends the test here, since the lines below dereference it.
        ASSERT_NE(nullptr, copy);
        EXPECT_NE(original.get(), copy.get());
        EXPECT_EQ(original->getTypeName(), copy->getTypeName());
        expectSameValues(*original, *copy);
        EXPECT_EQ("", firstDifference(*original, *copy, 0.0));

        // 99 occurs in neither original (0.5, 2 and 12 for the hinge, 1 to 10 for the skeletal
        // one), so it could turn up there only if the copy shared storage with its source.
        copy->setGradient(99.0f);
        copy->setLinearStiffness(99.0f);
        EXPECT_NE(99.0f, original->getGradient());
        EXPECT_NE(99.0f, original->getLinearStiffness());
    }
}

TEST(CalibrationVariablesCopyTest, ASkeletalCloneKeepsTheTimeDelay)
{
    // The source is a temporary that is destroyed at the end of this statement, so the delay is
    // read from a copy that has outlived its original.
    std::unique_ptr<CalibrationVariables> copy = skeletalFrom("timeDelay=\"0.75\"")->clone();
    EXPECT_EQ(0.75f, copy->getTimeDelay());
}

TEST(CalibrationVariablesCopyTest, HingeCompareNamesTheFirstDifferingField)
{
    // With the tolerance of 0.001, a gradient of 1.0005 against 1 counts as equal and 1.01 does
    // not. Rows in which two fields differ fix the order: the gradient is named before the cap,
    // and the cap before the base force cap.
    struct Case {
        float gradient, gradientCap, baseForceCap;
        const char* named;
    } cases[] = {
        {1.0f, 2.0f, 3.0f, ""},
        {1.0005f, 2.0f, 3.0f, ""},
        {1.0f, 2.01f, 3.0f, "m_gradientCap"},
        {1.01f, 2.01f, 3.0f, "m_gradient"},
        {1.0f, 2.0f, 3.5f, "m_baseForceCap"},
        {1.0f, 2.5f, 3.5f, "m_gradientCap"},
    };
    const auto reference = hinge(1.0f, 2.0f, 3.0f);
    for (const Case& c : cases) {
        const auto other = hinge(c.gradient, c.gradientCap, c.baseForceCap);
        EXPECT_EQ(c.named, firstDifference(*reference, *other, 0.001))
            << c.gradient << " " << c.gradientCap << " " << c.baseForceCap;
    }
}

TEST(CalibrationVariablesCopyTest, SkeletalCompareNamesTheFirstDifferingFieldInItsOwnOrder)
{
    const auto reference = skeletalFrom(kDistinctSkeletal);
    // Rows with two differences show which field is examined first. Linear stiffness 0 and time
    // delay 0 together name the stiffness; swing stiffness 0 and swing force limit 0 together name
    // the force limit, and the last row shows that the stiffness is still found when it differs
    // alone.
    struct Case {
        const char* otherAttributes;
        const char* named;
    } cases[] = {
        // Everything differs: damping before stiffness.
        {"", "m_linearDamping"},
        {"linearStiffness=\"1\" linearDamping=\"2\" swingStiffness=\"3\" twistStiffness=\"4\" "
         "swingDamping=\"5\" twistDamping=\"6\" linearForceLimit=\"7\" swingForceLimit=\"8\" "
         "twistForceLimit=\"9\" timeDelay=\"10.5\"",
         "m_timeDelay"},
        {"linearStiffness=\"0\" linearDamping=\"2\" swingStiffness=\"3\" twistStiffness=\"4\" "
         "swingDamping=\"5\" twistDamping=\"6\" linearForceLimit=\"7\" swingForceLimit=\"8\" "
         "twistForceLimit=\"9\" timeDelay=\"0\"",
         "m_linearStiffness"},
        {"linearStiffness=\"1\" linearDamping=\"2\" swingStiffness=\"0\" twistStiffness=\"4\" "
         "swingDamping=\"5\" twistDamping=\"6\" linearForceLimit=\"7\" swingForceLimit=\"0\" "
         "twistForceLimit=\"9\" timeDelay=\"10\"",
         "m_swingForceLimit"},
        {"linearStiffness=\"1\" linearDamping=\"2\" swingStiffness=\"0\" twistStiffness=\"4\" "
         "swingDamping=\"5\" twistDamping=\"6\" linearForceLimit=\"7\" swingForceLimit=\"8\" "
         "twistForceLimit=\"9\" timeDelay=\"10\"",
         "m_swingStiffness"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.named, firstDifference(*reference, *skeletalFrom(c.otherAttributes), 0.001))
            << c.otherAttributes;
}

TEST(CalibrationVariablesCopyTest, CompareReadsTheOtherKindThroughItsGetters)
{
    // Skeletal variables answer the hinge getters with 0.
    EXPECT_EQ("", firstDifference(*hinge(0.0f, 0.0f, 0.0f), *skeletalFrom(kDistinctSkeletal), 0.0));
    // The object on the left decides which fields are compared. Here the gradients agree at 0 and
    // the caps are 1 and 0, so the cap is named; with the skeletal object on the left, the first
    // skeletal field is named instead.
    EXPECT_EQ("m_gradientCap", firstDifference(*hinge(0.0f, 1.0f, 0.0f), *skeletalFrom(kDistinctSkeletal), 0.0));
    EXPECT_EQ("m_linearDamping", firstDifference(*skeletalFrom(kDistinctSkeletal), *hinge(1.0f, 2.0f, 3.0f), 0.0));
}
