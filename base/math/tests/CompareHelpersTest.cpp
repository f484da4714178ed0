/*
 * Tests the comparison exception and the helpers that throw it. Most cases run a failing
 * comparison through thrown, which hands back the exception so that its texts and location can be
 * checked. The rest cover values that agree, the limits of the tolerances and the independence of
 * the number texts from the locale.
 */
#include "base/math/CompareException.h"
#include "base/math/CompareHelpers.h"
#include "base/math/NearlyEqual.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

CppUnit::CompareException thrown(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CppUnit::CompareException& e) {
        return e;
    }
    // A call that does not throw is recorded as a failure, and a blank exception is returned so
    // the calling test can carry on.
    ADD_FAILURE() << "no CompareException";
    return CppUnit::CompareException("", "");
}

} // namespace

// Two arguments give a message and a location. Three give the expected and actual values and a
// location, and mark the exception as a mismatch.
TEST(CompareException, TheTwoForms)
{
    const CppUnit::CompareException plain("Comparable objects don't match", "path.size");
    EXPECT_EQ("Comparable objects don't match", plain.message);
    EXPECT_EQ("path.size", plain.location);
    EXPECT_EQ("", plain.expected);
    EXPECT_FALSE(plain.isMismatch);
    CppUnit::CompareException mismatch("1", "2", "field");
    EXPECT_EQ("", mismatch.message);
    EXPECT_EQ("field", mismatch.location);
    EXPECT_EQ("1", mismatch.expected);
    EXPECT_EQ("2", mismatch.actual);
    EXPECT_TRUE(mismatch.isMismatch);
    // The location can be changed after construction, so an outer object can put its own name in
    // front, and a copy keeps the longer path.
    mismatch.location = "owner." + mismatch.location;
    const CppUnit::CompareException copy = mismatch;
    EXPECT_EQ("owner.field", copy.location);
}

TEST(CompareHelpers, NearlyEqualNeedsFiniteValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    // 1.0, 1.5 and 0.5 are exact in binary, so this shows that a difference equal to the tolerance
    // still passes.
    EXPECT_TRUE(nearlyEqual(1.0, 1.5, 0.5));
    EXPECT_FALSE(nearlyEqual(1.0, 1.5000001, 0.5));
    // Two equal infinities fail as well, since finite values are required.
    EXPECT_FALSE(nearlyEqual(inf, inf, 1.0));
    EXPECT_FALSE(nearlyEqual(std::nan(""), 0.0, 1e9));
    EXPECT_TRUE(isNearlyZero(0.4, 0.5));
    // Unlike nearlyEqual, this bound is strict: a value equal to the tolerance does not count as
    // zero.
    EXPECT_FALSE(isNearlyZero(0.5, 0.5));
    EXPECT_FALSE(isNearlyZero(-0.5, 0.5));
    EXPECT_TRUE(isNearlyEqualAngle(0.1, 0.1 + 6.283185307179586, 1e-9));
    // The two angles lie one full turn apart, as 6.2 - 6.283185307179586 = -0.083185307179586.
    EXPECT_TRUE(isNearlyEqualAngle(6.2, -0.083185307179586, 1e-9));
    EXPECT_FALSE(isNearlyEqualAngle(0.1, 0.1 + 3.14159, 1e-3));
}

TEST(CompareHelpers, ScalarHelpersCarryBothValuesAndTheField)
{
    struct Case {
        const char* name;
        std::function<void()> call;
        const char *expected, *actual, *location;
    };
    // Floats are written with six decimals, and a NaN mismatches even under a huge tolerance.
    // compareVector3 reports both whole vectors under the given label, while compareVector4
    // reports just the first differing element and builds its own location.
    const Case cases[] = {
        {"floats", [] { compareFloatsOrThrow(1.5f, 2.0f, 0.25, "m_weight"); }, "1.500000", "2.000000", "m_weight"},
        {"float NaN", [] { compareFloatsOrThrow(0.0f, std::nanf(""), 1e9, "v"); }, "0.000000", "nan", "v"},
        {"ints", [] { compareIntsOrThrow(3, -4, "m_refFrame"); }, "3", "-4", "m_refFrame"},
        {"strings", [] { compareStringsOrThrow("a", "b", "m_channelName"); }, "a", "b", "m_channelName"},
        {"bools", [] { compareBoolsOrThrow(true, false, "m_enabled"); }, "true", "false", "m_enabled"},
        {"vector3", [] { compareVector3({1, 2, 3}, {1, 2, 4}, 0.5, "Vector3Value"); },
         "(1.000000, 2.000000, 3.000000)", "(1.000000, 2.000000, 4.000000)", "Vector3Value"},
        {"vector4, first element", [] { compareVector4({1, 2, 3, 4}, {0, 2, 3, 4}, 0.5); }, "1.000000", "0.000000",
         "QX::Vector4.m_elements[0]"},
        {"vector4, only the fourth element", [] { compareVector4({1, 2, 3, 4}, {1, 2, 3, 5}, 0.5); }, "4.000000",
         "5.000000", "QX::Vector4.m_elements[3]"},
    };
    for (const Case& c : cases) {
        const CppUnit::CompareException e = thrown(c.call);
        EXPECT_TRUE(e.isMismatch) << c.name;
        EXPECT_EQ(c.expected, e.expected) << c.name;
        EXPECT_EQ(c.actual, e.actual) << c.name;
        EXPECT_EQ(c.location, e.location) << c.name;
    }
}

TEST(CompareHelpers, ValueTextsIgnoreTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string the pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    bool haveCommaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            haveCommaLocale = true;
            break;
        }
    }
    const CppUnit::CompareException e = thrown([] { compareFloatsOrThrow(1.5f, -1e6f, 0.1, "f"); });
    // The old locale is restored before the checks, so nothing after this point runs under the
    // comma locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ("1.500000", e.expected);
    EXPECT_EQ("-1000000.000000", e.actual);
    // The skip comes last, so the texts are checked even where no comma locale could be set.
    if (!haveCommaLocale)
        GTEST_SKIP() << "no comma-decimal locale installed";
}

TEST(CompareHelpers, AgreeingValuesPass)
{
    // The difference equals the tolerance exactly, so the inclusive bound is covered here too.
    EXPECT_NO_THROW(compareFloatsOrThrow(1.0f, 1.25f, 0.25, "f"));
    EXPECT_NO_THROW(compareIntsOrThrow(7, 7, "i"));
    EXPECT_NO_THROW(compareStringsOrThrow("x", "x", "s"));
    EXPECT_NO_THROW(compareBoolsOrThrow(false, false, "b"));
    EXPECT_NO_THROW(compareVector3({1, 2, 3}, {1.1f, 2, 3}, 0.2, "v"));
    EXPECT_NO_THROW(compareVector4({1, 2, 3, 4}, {1, 2, 3, 4.1f}, 0.2));
}

TEST(CompareHelpers, FloatRanges)
{
    const std::vector<float> a = {1, 2, 3}, b = {1, 2.5f, 3}, shorter = {1, 2};
    EXPECT_NO_THROW(compareFloatRanges(0.0, a.data(), a.data() + 3, a.data(), a.data() + 3, "r"));
    // Elements 0 agree, and 2 against 2.5 exceeds 0.1, so the location carries index 1.
    CppUnit::CompareException e =
        thrown([&] { compareFloatRanges(0.1, a.data(), a.data() + 3, b.data(), b.data() + 3, "dofType"); });
    EXPECT_TRUE(e.isMismatch);
    EXPECT_EQ("dofType[1]", e.location);
    // The common elements agree, so only the lengths 3 and 2 differ. That is reported in the plain
    // form, without values.
    e = thrown([&] { compareFloatRanges(0.1, a.data(), a.data() + 3, shorter.data(), shorter.data() + 2, "dofType"); });
    EXPECT_FALSE(e.isMismatch);
    EXPECT_EQ("Comparable objects don't match", e.message);
    EXPECT_EQ("dofType.size", e.location);
    // A differing element is reported before a differing length.
    e = thrown([&] { compareFloatRanges(0.1, b.data(), b.data() + 3, shorter.data(), shorter.data() + 2, "p"); });
    EXPECT_EQ("p[1]", e.location);
}

TEST(CompareHelpers, IndexedStringsNameTheirIndex)
{
    // Equal strings return false instead of throwing.
    EXPECT_FALSE(compareIndexedStringsOrThrow("same", "same", "m_names", 2));
    const CppUnit::CompareException e =
        thrown([] { compareIndexedStringsOrThrow("left", "right", "m_names", 2); });
    EXPECT_EQ("m_names[2]", e.location);
    EXPECT_EQ("left", e.expected);
    EXPECT_EQ("right", e.actual);
    EXPECT_TRUE(e.isMismatch);
}
