/*
 * Checks that script members bound to a Vector3 value read, change or refuse to change that vector
 * correctly. A typical test builds a vector value, makes a member handle sharing its payload,
 * drives the handle by a read, an assignment or a call, then reads the vector back. For the
 * table-driven methods the expected result comes from calling the Vector3 method directly on a
 * copy, so those tests check the wiring and argument order, not the maths. The bindings live in a
 * process-wide registry that rejects duplicates, so the fixture registers them once and the last
 * test relies on them being present.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/script/BuiltinBindings.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SubComponentType.h"
#include "base/math/Vector3.h"
#include "base/expr/bindings/Vector3Bindings.h"
#include "base/expr/values/Vector3Type.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "tests/support/FirstRunInProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

using namespace ExprParser;
using namespace valuetest;
using QX::Vector3;

namespace {

class Vector3BindingsTest : public ::testing::Test {
protected:
    // GoogleTest runs this before each test, while a repeated registration throws
    // DuplicateNameException, so both steps go through run-once helpers.
    void SetUp() override
    {
        registerStandardTypesOnce();
        registerBuiltinBindingsOnce();
    }

    // Looks the member up by its script name. The result is the registry's own object, which is
    // why the tests can compare bindings by pointer.
    static ValuePtrType* binding(const char* name)
    {
        return ReflectionRegistry::getInstance().findBinding("Vector3Type", name);
    }

    // The member handle of a vector value: the value's float block is the
    // bound vector, so the member acts on the value in place.
    static ValuePtr member(const ValuePtr& vector, const char* name)
    {
        ValuePtr h;
        // The binding itself becomes the handle's type, so later getType()->assign, call1 and
        // call2 on the handle dispatch to this member.
        h.setTypeWord(binding(name));
        h.setPayloadWord(vector.getPayloadWord());
        return h;
    }

    // Copies the three floats out, so the result is a snapshot that later writes through a handle
    // do not alter.
    static Vector3 read(const ValuePtr& vector)
    {
        const float* v = vector.getType()->getVector3(vector);
        return Vector3(v[0], v[1], v[2]);
    }

    // Used where rounding makes an exact match unreliable, such as a quarter turn by a float
    // approximation of pi/2. The tolerance applies to each component separately.
    static void expectNear(const Vector3& actual, const Vector3& expected, float tolerance)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
    }
};

TEST_F(Vector3BindingsTest, EveryMemberIsRegisteredWithItsKind)
{
    struct Row {
        const char* name;
        int kind;
    };
    // The kind follows how a member is used in the tests below: 15 for the writable components, 13
    // for the read-only measures, 16 for normalize, 14 for members taking one argument and 19 for
    // those taking two. A new binding needs a row here and a higher count in the last test.
    const std::vector<Row> rows = {
        {"x", 15},
        {"y", 15},
        {"z", 15},
        {"cartesianAtoB_TS", 19},
        {"cartesianAtoB_TSA", 19},
        {"cartesianAtoB_SE", 19},
        {"cartesianAtoB_E", 19},
        {"orientationTwistSwingAtoB", 19},
        {"orientationTwistSwingAnglesAtoB", 19},
        {"orientationShoulderEulersAtoB", 19},
        {"orientationEulersAtoB", 19},
        {"radRotateX", 14},
        {"radRotateY", 14},
        {"radRotateZ", 14},
        {"createCrossProductOrientationTS", 14},
        {"createCrossProductOrientationTSA", 14},
        {"createCrossProductOrientationSE", 14},
        {"createCrossProductOrientationE", 14},
        {"convertTStoTSA", 14},
        {"convertTStoE", 14},
        {"convertTSAtoTS", 14},
        {"convertTSAtoE", 14},
        {"convertEtoTS", 14},
        {"convertEtoTSA", 14},
        {"calcNorm", 13},
        {"normalize", 16},
        {"getOrthoNormal", 14},
        {"rotateVec_AroundAxis", 19},
        {"rotateE_AroundAxis", 19},
        {"rotateTS_AroundAxis", 19},
        {"rotateTSA_AroundAxis", 19},
        {"polarAngleXZ", 13},
    };
    std::vector<std::string> expectedNames;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(binding(row.name), nullptr);
        EXPECT_EQ(binding(row.name)->getKind(), row.kind);
        expectedNames.push_back(row.name);
    }
    // The symbol source is expected to list its names in ascending order, while the table is
    // grouped by purpose. Comparing the complete lists also catches a registered member that has
    // no row.
    std::sort(expectedNames.begin(), expectedNames.end());

    // The members are found through the vector type's own symbol source.
    const ValuePtr v = vector3(1, 2, 3);
    SymbolSource* source = v.getType()->getSymbolSource(v);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->getClassName(), "Vector3Type");
    std::vector<std::string> names;
    source->getSymbolNames(names);
    EXPECT_EQ(names, expectedNames);
    // Pointer equality shows that the hierarchy search ends at the same binding object as the
    // direct lookup. The next check shows that no base class is recorded for the type.
    EXPECT_EQ(ReflectionRegistry::getInstance().findBindingInHierarchy(source, "x"), binding("x"));
    EXPECT_EQ(ReflectionRegistry::getInstance().findBaseClass("Vector3Type"), nullptr);
    // The type object is no vector: binding a member to it gives nothing.
    EXPECT_EQ(kind(source->getSymbol("x")), 7);
}

TEST_F(Vector3BindingsTest, ComponentsReadAndWriteTheVectorInPlace)
{
    ValuePtr v = vector3(1, 2, 3);
    ValuePtr x = member(v, "x");
    // An integer is accepted for a float component: x goes from 1 to 3 while y and z keep their
    // values.
    x.getType()->assign(x, intValue(3));
    EXPECT_EQ(read(v), Vector3(3, 2, 3));
    const ValuePtr y = member(v, "y");
    EXPECT_FLOAT_EQ(real(y), 2.0f);
    // getValue turns the handle, a binding of kind 15, into a plain value of kind 0.
    ValuePtr plain;
    y.getValue(plain);
    EXPECT_EQ(kind(plain), 0);
    ValuePtr z = member(v, "z");
    // A string is converted to a number on assignment, so "-4.5" stores -4.5 in z.
    z.getType()->assign(z, ValuePtr("-4.5"));
    EXPECT_EQ(read(v), Vector3(3, 2, -4.5f));
}

TEST_F(Vector3BindingsTest, AssigningAComponentThroughAReferenceReachesTheVariable)
{
    ValuePtr variable = vector3(1, 2, 3);
    // The component is built on a proxy of the variable instead of the vector itself. The write
    // must pass through the proxy, turning (1, 2, 3) into (5, 2, 3) in the variable.
    const ValuePtr reference = ValuePtr::proxy(variable);
    ValuePtr x;
    makeSubComponentValue(x, reference, binding("x"));
    x.getType()->assign(x, ValuePtr(5.0f));
    EXPECT_EQ(read(variable), Vector3(5, 2, 3));
    EXPECT_FLOAT_EQ(real(x), 5.0f);

    ValuePtr z;
    makeSubComponentValue(z, variable, binding("z"));
    EXPECT_FLOAT_EQ(real(z), 3.0f);
}

TEST_F(Vector3BindingsTest, LengthAndPolarAngleAreReadOnlyMeasures)
{
    const ValuePtr v = vector3(3, 4, 0);
    ValuePtr norm = member(v, "calcNorm");
    EXPECT_FLOAT_EQ(real(norm), 5.0f);
    // Assigning to a computed measure throws, and the following check shows that the failed
    // assignment left the vector as it was.
    EXPECT_EQ(thrown([&] { norm.getType()->assign(norm, ValuePtr(1.0f)); }), kInvalid);
    EXPECT_EQ(read(v), Vector3(3, 4, 0));

    const ValuePtr w = vector3(-1, 7, 1);
    ValuePtr polar = member(w, "polarAngleXZ");
    EXPECT_FLOAT_EQ(real(polar), Vector3(-1, 7, 1).getPolarAngleXZ());
    // An independent check of the angle: x = -1 and z = 1 give three quarters of pi, about 2.3562,
    // and the y of 7 has no influence.
    EXPECT_NEAR(real(polar), 3.0f * 0.78539816f, 1e-5f);
    EXPECT_EQ(thrown([&] { polar.getType()->assign(polar, ValuePtr(1.0f)); }), kInvalid);
}

TEST_F(Vector3BindingsTest, NormalizeRunsOnEveryReadAndAssignment)
{
    const ValuePtr v = vector3(3, 0, 4);
    ValuePtr normalize = member(v, "normalize");
    ValuePtr out;
    // Reading is what triggers the work: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). The
    // value read is just the integer 0, not the vector or its length.
    normalize.getValue(out);
    EXPECT_EQ(kind(out), 1);
    EXPECT_EQ(integer(out), 0);
    expectNear(read(v), Vector3(0.6f, 0, 0.8f), 1e-6f);
    // This second read normalizes again, which must leave a unit vector unchanged within the
    // tolerance.
    EXPECT_EQ(integer(normalize), 0);
    expectNear(read(v), Vector3(0.6f, 0, 0.8f), 1e-6f);

    const ValuePtr w = vector3(0, 5, 0);
    ValuePtr again = member(w, "normalize");
    // The assigned value is ignored, so even a non-numeric string only triggers the normalization.
    again.getType()->assign(again, ValuePtr("anything"));
    EXPECT_EQ(read(w), Vector3(0, 1, 0));

    // A zero vector has no direction, so it must stay zero rather than turn into NaN through a
    // division by its length.
    const ValuePtr zero = vector3(0, 0, 0);
    ValuePtr none = member(zero, "normalize");
    none.getValue(out);
    EXPECT_EQ(read(zero), Vector3(0, 0, 0));
}

TEST_F(Vector3BindingsTest, RotationsByAnAngleRunOnAssignmentAndOnACall)
{
    const ValuePtr v = vector3(1, 0, 0);
    ValuePtr rotateZ = member(v, "radRotateZ");
    ValuePtr out;
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0). The call hands back its argument, the
    // angle, as the result.
    rotateZ.getType()->call1(out, rotateZ, ValuePtr(1.5707964f));
    expectNear(read(v), Vector3(0, 1, 0), 1e-6f);
    EXPECT_EQ(kind(out), 0);
    EXPECT_FLOAT_EQ(real(out), 1.5707964f);
    // The member can be assigned or called but has no value to read, so a read throws.
    EXPECT_EQ(thrown([&] { real(rotateZ); }), kRestricted);

    struct Row {
        const char* name;
        void (Vector3::*method)(float);
    };
    for (const Row& row : {Row{"radRotateX", &Vector3::radRotateX}, Row{"radRotateY", &Vector3::radRotateY},
                           Row{"radRotateZ", &Vector3::radRotateZ}}) {
        SCOPED_TRACE(row.name);
        const Vector3 start(0.3f, -0.2f, 0.5f);
        Vector3 expected = start;
        (expected.*row.method)(0.7f);
        const ValuePtr w = vector3(start[0], start[1], start[2]);
        ValuePtr h = member(w, row.name);
        h.getType()->assign(h, ValuePtr(0.7f));
        EXPECT_EQ(read(w), expected);
        // Guards against an empty pass: if the rotation did nothing, the comparison above would
        // hold even for a handle that never ran the method.
        EXPECT_NE(read(w), start);
    }
}

TEST_F(Vector3BindingsTest, OneVectorMethodsRunOnAssignmentAndOnACall)
{
    struct Row {
        const char* name;
        void (Vector3::*method)(const Vector3&);
    };
    // Pairs each script name with the C++ method it must run. The names can differ, as
    // getOrthoNormal runs getOrthonormalVector.
    const std::vector<Row> rows = {
        {"createCrossProductOrientationTS", &Vector3::createCrossProductOrientationTS},
        {"createCrossProductOrientationTSA", &Vector3::createCrossProductOrientationTSA},
        {"createCrossProductOrientationSE", &Vector3::createCrossProductOrientationSE},
        {"createCrossProductOrientationE", &Vector3::createCrossProductOrientationE},
        {"convertTStoTSA", &Vector3::convertTStoTSA},
        {"convertTStoE", &Vector3::convertTStoE},
        {"convertTSAtoTS", &Vector3::convertTSAtoTS},
        {"convertTSAtoE", &Vector3::convertTSAtoE},
        {"convertEtoTS", &Vector3::convertEtoTS},
        {"convertEtoTSA", &Vector3::convertEtoTSA},
        {"getOrthoNormal", &Vector3::getOrthonormalVector},
    };
    const Vector3 start(0.6f, 0.0f, 0.8f);
    const Vector3 argument(0.1f, 0.4f, -0.3f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Vector3 expected = start;
        (expected.*row.method)(argument);
        EXPECT_NE(expected, start);

        const ValuePtr assigned = vector3(start[0], start[1], start[2]);
        ValuePtr h = member(assigned, row.name);
        h.getType()->assign(h, vector3(argument[0], argument[1], argument[2]));
        EXPECT_EQ(read(assigned), expected);

        // A fresh vector is needed because the assignment has already changed the first one. Both
        // routes must give the same result from the same start.
        const ValuePtr called = vector3(start[0], start[1], start[2]);
        ValuePtr c = member(called, row.name);
        ValuePtr out;
        c.getType()->call1(out, c, vector3(argument[0], argument[1], argument[2]));
        EXPECT_EQ(read(called), expected);
        // As with the angle rotations, call1 returns the argument, not the changed vector.
        EXPECT_EQ(read(out), argument);
    }
}

TEST_F(Vector3BindingsTest, TwoArgumentMethodsRunOnACallWithTheirArgumentsInOrder)
{
    struct Row {
        const char* name;
        void (Vector3::*method)(const Vector3&, const Vector3&);
    };
    const std::vector<Row> rows = {
        {"cartesianAtoB_TS", &Vector3::cartesianAtoB_TS},
        {"cartesianAtoB_TSA", &Vector3::cartesianAtoB_TSA},
        {"cartesianAtoB_SE", &Vector3::cartesianAtoB_SE},
        {"cartesianAtoB_E", &Vector3::cartesianAtoB_E},
        {"orientationTwistSwingAtoB", &Vector3::orientationTwistSwingAtoB},
        {"orientationTwistSwingAnglesAtoB", &Vector3::orientationTwistSwingAnglesAtoB},
        {"orientationShoulderEulersAtoB", &Vector3::orientationShoulderEulersAtoB},
        {"orientationEulersAtoB", &Vector3::orientationEulersAtoB},
    };
    const Vector3 start(0.3f, -0.2f, 0.5f);
    const Vector3 a(0.1f, 0.4f, -0.3f);
    const Vector3 b(-0.2f, 0.1f, 0.6f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Vector3 expected = start;
        (expected.*row.method)(a, b);
        Vector3 swapped = start;
        (swapped.*row.method)(b, a);
        // The two argument orders must give different results for these inputs, otherwise a
        // binding that swapped a and b would go unnoticed.
        EXPECT_NE(expected, swapped);

        const ValuePtr v = vector3(start[0], start[1], start[2]);
        ValuePtr h = member(v, row.name);
        // Starts with a number so that the kind 7 check proves the call replaced the old content
        // instead of leaving it there.
        ValuePtr out(1.0f);
        h.getType()->call2(out, h, vector3(a[0], a[1], a[2]), vector3(b[0], b[1], b[2]));
        EXPECT_EQ(read(v), expected);
        EXPECT_EQ(kind(out), 7);
        EXPECT_EQ(thrown([&] { real(h); }), kRestricted);
    }
}

TEST_F(Vector3BindingsTest, RotationsAboutAnAxisTakeTheAxisThenTheAngle)
{
    struct Row {
        const char* name;
        void (Vector3::*method)(const Vector3&, float);
    };
    const std::vector<Row> rows = {
        {"rotateVec_AroundAxis", &Vector3::radArbitraryRotate},
        {"rotateE_AroundAxis", &Vector3::radArbitraryRotateE},
        {"rotateTS_AroundAxis", &Vector3::radArbitraryRotateTS},
        {"rotateTSA_AroundAxis", &Vector3::radArbitraryRotateTSA},
    };
    const Vector3 start(0.3f, -0.2f, 0.5f);
    // The axis has unit length, since 0.36 + 0.64 = 1.
    const Vector3 axis(0.6f, 0.0f, 0.8f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Vector3 expected = start;
        (expected.*row.method)(axis, 0.7f);
        EXPECT_NE(expected, start);
        const ValuePtr v = vector3(start[0], start[1], start[2]);
        ValuePtr h = member(v, row.name);
        ValuePtr out;
        h.getType()->call2(out, h, vector3(axis[0], axis[1], axis[2]), ValuePtr(0.7f));
        EXPECT_EQ(read(v), expected);
        EXPECT_EQ(kind(out), 7);
    }

    // Rotating (1, 0, 0) a quarter turn about z.
    const ValuePtr v = vector3(1, 0, 0);
    ValuePtr h = member(v, "rotateVec_AroundAxis");
    ValuePtr out;
    h.getType()->call2(out, h, vector3(0, 0, 1), ValuePtr(1.5707964f));
    expectNear(read(v), Vector3(0, 1, 0), 1e-6f);
}

TEST_F(Vector3BindingsTest, ReadOnlyViewsLeaveTheVectorUnchanged)
{
    const ValuePtr v = vector3(3, 0, 4);
    ValuePtr x = member(v, "x");
    // The flag is set on the handle, not on the vector value. The assignment is then dropped
    // silently: an exception here would fail the test, unlike calcNorm, where assigning throws.
    x.makeReadOnly();
    x.getType()->assign(x, ValuePtr(9.0f));
    EXPECT_FLOAT_EQ(real(x), 3.0f);

    ValuePtr rotate = member(v, "radRotateX");
    rotate.makeReadOnly();
    rotate.getType()->assign(rotate, ValuePtr(1.0f));

    ValuePtr convert = member(v, "cartesianAtoB_TS");
    convert.makeReadOnly();
    ValuePtr out;
    convert.getType()->call2(out, convert, vector3(0.1f, 0.2f, 0.3f), vector3(0.3f, 0.2f, 0.1f));
    EXPECT_EQ(kind(out), 7);

    ValuePtr normalize = member(v, "normalize");
    normalize.makeReadOnly();
    // The read still yields 0, but through a read-only handle it must not normalize. The final
    // check expects (3, 0, 4), not (0.6, 0, 0.8).
    EXPECT_EQ(integer(normalize), 0);
    normalize.getType()->assign(normalize, ValuePtr(1.0f));

    EXPECT_EQ(read(v), Vector3(3, 0, 4));
}

TEST_F(Vector3BindingsTest, ASecondRegistrationThrowsAndKeepsTheMembers)
{
    try {
        // The duplicate is reported for 'x', and the count below shows that the failed attempt
        // neither removed nor added members. The 32 equals the number of rows in the first test's
        // table.
        registerVector3Bindings();
        FAIL() << "no exception";
    } catch (const DuplicateNameException& e) {
        EXPECT_STREQ(e.what(), "ValuePtrType with the name 'x' already exists.");
    }
    EXPECT_EQ(ReflectionRegistry::getInstance().getClassSymbols("Vector3Type").entries().size(), 32u);

    // The whole start-up step throws likewise, after connecting the base
    // classes of factory registrations to the symbol registry.
    struct Family {
        virtual ~Family() = default;
    };
    struct Member : Family {};
    // What follows changes process-wide state, the factory and the registry, so it sits behind the
    // first-run guard, while the checks above can be repeated.
    SKIP_UNLESS_FIRST_RUN_IN_PROCESS();
    // Clearing the recorder first means that a base class recorded below can only come from the
    // recorder that registerBuiltinBindings installs before it throws.
    setBaseClassRecorder(nullptr);
    EXPECT_THROW(registerBuiltinBindings(), DuplicateNameException);
    ClassFactory<Family>::getInstance().registerClass<Member>("BuiltinBindingsMember");
    // Detaches the recorder again so that later factory registrations are not recorded. The entry
    // already made stays in the registry, as the lookup below shows.
    setBaseClassRecorder(nullptr);
    const std::string* base = ReflectionRegistry::getInstance().findBaseClass("Member");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(*base, "Family");
}

} // namespace
