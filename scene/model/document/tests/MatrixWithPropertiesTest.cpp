/*
 * Exercises a 4x4 matrix that also reads and writes itself as named values: translation, Euler
 * angles, and the direction and length of its X axis. Rows 0 to 2 hold the axes and row 3 the
 * translation, so a check sets one reading, then looks at raw cells and at what had to stay. The
 * same values are reached through C++ setters, through the handle a script gets, and through the
 * handle the property grid gets; only the grid path follows the scene's angle unit. Tests that
 * need a unit or a renderer create a World first, since matrices here are plain locals that are
 * never handed one.
 */
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/model/document/MatrixWithProperties.h"
#include "scene/model/document/World.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tests/support/MatrixNear.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using ExprParser::ValuePtr;

namespace {

// Notes when its lock is taken, among the other calls.
class MatrixLockNotingRenderer : public nodetest::RecordingRenderer {
public:
    CriticalSection& getCriticalSection() override
    {
        // The note goes into the same call list as the recorded renderer calls, so a test can
        // compare the order of locking and redrawing, not just that both happened.
        note("lock");
        return lock;
    }
};

// Takes the matrix row by row: three axes, then the translation. The default last row leaves the
// matrix at the origin.
MatrixWithProperties withRows(const QX::Vector4& r0, const QX::Vector4& r1, const QX::Vector4& r2,
                              const QX::Vector4& r3 = QX::Vector4(0, 0, 0, 1))
{
    return MatrixWithProperties(QX::Matrix4(r0, r1, r2, r3));
}

// Length of one axis, taken from the raw cells and not from getMagnitude, so it can check rows 1
// and 2, which the magnitude reading does not cover. Only rows 0 to 2 are axes.
float axisLength(const MatrixWithProperties& m, int row)
{
    return std::sqrt(m(row, 0) * m(row, 0) + m(row, 1) * m(row, 1) + m(row, 2) * m(row, 2));
}

// The handle as a script gets it. It stays bound to m, so m must outlive it, and its Euler angles
// are in radians whatever the scene's unit.
ValuePtr property(MatrixWithProperties& m, const char* name)
{
    return MatrixWithProperties::getPropertyValue(m, XMLNames::getToken(name));
}

// The property as the property grid finds and shows it.
ValuePtr shownProperty(MatrixWithProperties& m, const char* name)
{
    return Properties::getPropertyValue(m.getPropertyIterator(), XMLNames::getToken(name), name);
}

TEST(MatrixWithPropertiesTest, ReadingsOfTheXAxis)
{
    // Theta is the angle in degrees from +Y, and phi the heading about Y, going from +X towards
    // +Z. For "tilted", (0, 1, -1) has length sqrt(2), so theta is acos(1 / sqrt(2)) = 45, and
    // with z = -1 and x = 0 phi is -90. An axis along Y has no heading and reads phi 0; a zero
    // axis reads theta 90 and a fixed magnitude instead of dividing by zero.
    struct Case {
        const char* what;
        QX::Vector4 xAxis;
        float magnitude, theta, phi;
    };
    const std::vector<Case> cases = {
        {"zero axis", QX::Vector4(0, 0, 0, 0), MatrixWithProperties::kZeroAxisMagnitude, 90.0f, 0.0f},
        {"up", QX::Vector4(0, 2, 0, 0), 2.0f, 0.0f, 0.0f},
        {"down", QX::Vector4(0, -3, 0, 0), 3.0f, 180.0f, 0.0f},
        {"along x", QX::Vector4(4, 0, 0, 0), 4.0f, 90.0f, 0.0f},
        {"along z", QX::Vector4(0, 0, 1, 0), 1.0f, 90.0f, 90.0f},
        {"along -x", QX::Vector4(-1, 0, 0, 0), 1.0f, 90.0f, 180.0f},
        {"tilted", QX::Vector4(0, 1, -1, 0), std::sqrt(2.0f), 45.0f, -90.0f},
    };
    for (const Case& c : cases) {
        // The Y and Z rows stay the same while the X axis varies, so the frame is often not
        // orthogonal. The three readings must therefore depend on row 0 alone.
        const MatrixWithProperties m = withRows(c.xAxis, QX::Vector4(0, 1, 0, 0), QX::Vector4(0, 0, 1, 0));
        EXPECT_FLOAT_EQ(c.magnitude, m.getMagnitude()) << c.what;
        EXPECT_NEAR(c.theta, m.getTheta(), 1e-4f) << c.what;
        EXPECT_NEAR(c.phi, m.getPhi(), 1e-4f) << c.what;
    }
}

TEST(MatrixWithPropertiesTest, TranslationAndEulerReadings)
{
    MatrixWithProperties m;
    m.setRotationEulers(MatrixWithProperties::kEulerOrder, QX::Vector3(0.3f, -0.2f, 0.5f));
    m.setX(1.5f);
    m.setY(-2.0f);
    m.setZ(7.0f);
    // The translation is stored as given in row 3, hence the exact comparison; the angles are
    // worked back out of the rotation and need a tolerance.
    EXPECT_EQ(1.5f, m(3, 0));
    EXPECT_EQ(-2.0f, m(3, 1));
    EXPECT_EQ(7.0f, m(3, 2));
    EXPECT_EQ(-2.0f, m.getY());
    EXPECT_NEAR(0.3f, m.getAlpha(), 1e-5f);
    EXPECT_NEAR(-0.2f, m.getBeta(), 1e-5f);
    EXPECT_NEAR(0.5f, m.getGamma(), 1e-5f);
    // The three-angle call and the single getters must agree to the last bit, so a caller may mix
    // them freely.
    float a = 0, b = 0, c = 0;
    m.getEulerAngles(MatrixWithProperties::kEulerOrder, a, b, c);
    EXPECT_EQ(m.getAlpha(), a);
    EXPECT_EQ(m.getBeta(), b);
    EXPECT_EQ(m.getGamma(), c);
}

TEST(MatrixWithPropertiesTest, EulerSettersReplaceOneAngleAndKeepEachAxisLength)
{
    using Setter = void (MatrixWithProperties::*)(float);
    struct Case {
        const char* what;
        Setter setter;
        QX::Vector3 expected;
    };
    // Each case starts from (0.1, 0.2, -0.4) and puts 0.7 in one place. The other two angles must
    // come back unchanged, although a setter has to rebuild the whole rotation from three angles.
    const std::vector<Case> cases = {
        {"alpha", &MatrixWithProperties::setAlpha, QX::Vector3(0.7f, 0.2f, -0.4f)},
        {"beta", &MatrixWithProperties::setBeta, QX::Vector3(0.1f, 0.7f, -0.4f)},
        {"gamma", &MatrixWithProperties::setGamma, QX::Vector3(0.1f, 0.2f, 0.7f)},
    };
    // A force arrow's axes share its magnitude; any other frame keeps the
    // length of each of its axes too.
    const QX::Vector3 lengths[] = {QX::Vector3(5.0f, 5.0f, 5.0f), QX::Vector3(2.0f, 0.5f, 3.0f)};
    for (const QX::Vector3& length : lengths) {
        for (const Case& c : cases) {
            MatrixWithProperties m;
            m.setRotationEulers(MatrixWithProperties::kEulerOrder, QX::Vector3(0.1f, 0.2f, -0.4f));
            // Scales each row by its own length, which changes the size of an axis but not its
            // direction. With (2, 0.5, 3) the cells no longer form a pure rotation, so an angle
            // can only be read back correctly if the lengths are divided out.
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    m(row, column) *= length[row];
            m.setX(1.0f);
            m.setY(2.0f);
            m.setZ(3.0f);
            // Checked before the setter runs: if the starting angles were already misread, the
            // setter would carry the wrong ones over and the later failures would point at the
            // wrong place.
            ASSERT_NEAR(-0.4f, m.getGamma(), 1e-5f) << "read whatever the lengths";
            (m.*c.setter)(0.7f);
            // Rebuilding the rotation gives unit axes, so the setter has to put each old length
            // back on its own row, not one common scale.
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(length[row], axisLength(m, row), 1e-5f) << c.what << " row " << row;
            EXPECT_NEAR(c.expected[0], m.getAlpha(), 1e-5f) << c.what;
            EXPECT_NEAR(c.expected[1], m.getBeta(), 1e-5f) << c.what;
            EXPECT_NEAR(c.expected[2], m.getGamma(), 1e-5f) << c.what;
            EXPECT_EQ(1.0f, m.getX()) << c.what;
            EXPECT_EQ(2.0f, m.getY()) << c.what;
            EXPECT_EQ(3.0f, m.getZ()) << c.what;
        }
    }
}

// A force arrow turned by its Euler angles and 12 long, each of its rows
// set through its handle as the property grid sets it: the row takes the
// value, what the row does not mean stays (a turn keeps the length, a new
// length keeps the direction and the turn about it, a new theta keeps phi
// and the other way round, and nothing moves the arrow), and the old value
// set again, as Undo sets it, gives the whole arrow back.
TEST(MatrixWithPropertiesTest, EachRowChangesOnlyWhatItMeansAndItsOldValueGivesTheArrowBack)
{
    // One property to write, the value to write in script units (radians for rx, ry and rz,
    // degrees for theta and phi), and the readings that must survive the write.
    struct Case {
        const char* row;
        float value;
        std::vector<const char*> kept;
    };
    // The theta and phi rows do not list rx, ry and rz, because aiming the X axis elsewhere
    // changes the Euler angles as well. Only a new magnitude leaves all five angles alone.
    const std::vector<Case> cases = {
        {"rx", 0.9f, {"magnitude"}},
        {"ry", -0.3f, {"magnitude"}},
        {"rz", 0.6f, {"magnitude"}},
        {"theta", 40.0f, {"magnitude", "phi"}},
        {"phi", -120.0f, {"magnitude", "theta"}},
        {"magnitude", 5.0f, {"rx", "ry", "rz", "theta", "phi"}},
    };
    // The type object carries the behaviour and the handle the data, so the handle is passed back
    // to its own type. A new handle is fetched for each read, so nothing depends on an earlier
    // one.
    const auto read = [](MatrixWithProperties& m, const char* name) {
        ValuePtr h = property(m, name);
        return h.getType()->getReal(h);
    };
    const auto write = [](MatrixWithProperties& m, const char* name, float value) {
        ValuePtr h = property(m, name);
        h.getType()->assign(h, ValuePtr(value));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        MatrixWithProperties arrow;
        // Three different non-zero angles make a swapped or dropped angle show up. The turn comes
        // first and the uniform scale after it, giving axes 12 long.
        arrow.setRotationEulers(MatrixWithProperties::kEulerOrder, QX::Vector3(0.25f, 0.5f, -0.75f));
        arrow.scaleRotation(12.0f);
        arrow.setX(1.0f);
        arrow.setY(2.0f);
        arrow.setZ(3.0f);
        // The copy and the old readings have to be taken before the write, as they are the only
        // record of the state to compare with and return to.
        const MatrixWithProperties before = arrow;
        const float old = read(arrow, c.row);
        std::vector<float> kept;
        for (const char* name : c.kept)
            kept.push_back(read(arrow, name));

        write(arrow, c.row, c.value);

        EXPECT_NEAR(c.value, read(arrow, c.row), 1e-4f);
        for (std::size_t i = 0; i < kept.size(); ++i)
            EXPECT_NEAR(kept[i], read(arrow, c.kept[i]), 1e-4f) << c.kept[i];
        EXPECT_EQ(1.0f, arrow.getX());
        EXPECT_EQ(2.0f, arrow.getY());
        EXPECT_EQ(3.0f, arrow.getZ());

        // Comparing the whole matrix catches what the readings of the X axis cannot: a roll about
        // that axis leaves theta, phi and magnitude as they were but moves the Y and Z rows.
        write(arrow, c.row, old);
        EXPECT_TRUE(testsupport::nearMatrix(before, arrow, 1e-4f)) << "the old value gives the arrow back";
    }
}

TEST(MatrixWithPropertiesTest, DirectionSettersAimTheXAxisAndScaleEveryAxis)
{
    struct Case {
        const char* what;
        std::function<void(MatrixWithProperties&)> set;
        QX::Vector3 xAxis;
    };
    // A new matrix has its X axis along +X with length 1, so theta starts at 90 and phi at 0. The
    // expected axis is length * (sin theta cos phi, cos theta, sin theta sin phi): theta 45 with
    // phi 90 gives (0, 0.7071, 0.7071).
    const std::vector<Case> cases = {
        {"theta 90 on unit", [](MatrixWithProperties& m) { m.setTheta(90.0f); }, QX::Vector3(1, 0, 0)},
        {"theta 0 on unit", [](MatrixWithProperties& m) { m.setTheta(0.0f); }, QX::Vector3(0, 1, 0)},
        {"theta 180 on unit", [](MatrixWithProperties& m) { m.setTheta(180.0f); }, QX::Vector3(0, -1, 0)},
        {"phi 90 on unit", [](MatrixWithProperties& m) { m.setPhi(90.0f); }, QX::Vector3(0, 0, 1)},
        {"phi -90 with magnitude 2",
         [](MatrixWithProperties& m) {
             m.scaleRotation(2.0f);
             m.setPhi(-90.0f);
         },
         QX::Vector3(0, 0, -2)},
        {"theta 45 keeps heading",
         [](MatrixWithProperties& m) {
             // The order matters: phi is set while theta is still 90, so the heading is well
             // defined, and the theta setter then has to read it back and keep it.
             m.setPhi(90.0f);
             m.setTheta(45.0f);
         },
         QX::Vector3(0, std::sqrt(0.5f), std::sqrt(0.5f))},
    };
    for (const Case& c : cases) {
        MatrixWithProperties m;
        // The translation is set before the direction, so the checks at the end show that the
        // setter left row 3 alone.
        m.setX(4.0f);
        m.setZ(-1.0f);
        c.set(m);
        const float magnitude = m.getMagnitude();
        EXPECT_NEAR(c.xAxis[0], m(0, 0), 1e-5f) << c.what;
        EXPECT_NEAR(c.xAxis[1], m(0, 1), 1e-5f) << c.what;
        EXPECT_NEAR(c.xAxis[2], m(0, 2), 1e-5f) << c.what;
        // The frame is orthogonal with every axis of the X axis's length.
        for (int row = 1; row < 3; ++row)
            EXPECT_NEAR(magnitude, axisLength(m, row), 1e-5f) << c.what;
        QX::Matrix3 block = m.getRotation();
        EXPECT_NEAR(0.0f, block.getRow(0).dot(block.getRow(1)), 1e-5f) << c.what;
        EXPECT_NEAR(0.0f, block.getRow(1).dot(block.getRow(2)), 1e-5f) << c.what;
        EXPECT_NEAR(0.0f, block.getRow(0).dot(block.getRow(2)), 1e-5f) << c.what;
        // Equal lengths and right angles would also hold for a mirrored frame. The positive triple
        // product X cross Y dot Z rules that out and shows the frame is right-handed.
        EXPECT_GT(block.getRow(0).cross(block.getRow(1)).dot(block.getRow(2)), 0.0f) << c.what;
        EXPECT_EQ(4.0f, m.getX()) << c.what;
        EXPECT_EQ(-1.0f, m.getZ()) << c.what;
    }
}

TEST(MatrixWithPropertiesTest, MagnitudeKeepsDirectionAndTranslation)
{
    // X cross Y is (-1, 0, 0) here while Z is (1, 0, 0), so the frame is left-handed. The result
    // expected below is every axis times 3 / 1, for example 0.6 to 1.8, which shows that the
    // magnitude setter scales the rows it finds and does not rebuild the frame.
    MatrixWithProperties m = withRows(QX::Vector4(0, 0.6f, 0.8f, 0), QX::Vector4(0, 0.8f, -0.6f, 0),
                                      QX::Vector4(1, 0, 0, 0), QX::Vector4(5, 6, 7, 1));
    const float theta = m.getTheta();
    const float phi = m.getPhi();
    m.setMagnitude(3.0f);
    EXPECT_NEAR(3.0f, m.getMagnitude(), 1e-5f);
    EXPECT_NEAR(3.0f, axisLength(m, 1), 1e-5f);
    EXPECT_NEAR(theta, m.getTheta(), 1e-4f);
    EXPECT_NEAR(phi, m.getPhi(), 1e-4f);
    EXPECT_TRUE(testsupport::nearMatrix(m, QX::Matrix4(QX::Vector4(0, 1.8f, 2.4f, 0), QX::Vector4(0, 2.4f, -1.8f, 0),
                                                       QX::Vector4(3, 0, 0, 0), QX::Vector4(5, 6, 7, 1))));
}

TEST(MatrixWithPropertiesTest, MagnitudeOfAZeroAxisScalesByTheStandInLength)
{
    // The scale factor is the new magnitude divided by the one read, and a zero axis reads as
    // kZeroAxisMagnitude, so the division stays defined. The small entry in the Y row makes that
    // factor visible; the X axis itself stays zero, since scaling cannot give it a direction.
    MatrixWithProperties m = withRows(QX::Vector4(0, 0, 0, 0), QX::Vector4(0, 1e-6f, 0, 0), QX::Vector4(0, 0, 0, 0));
    m.setMagnitude(2.0f);
    EXPECT_FLOAT_EQ(1e-6f * (2.0f / MatrixWithProperties::kZeroAxisMagnitude), m(1, 1));
    EXPECT_EQ(0.0f, m(0, 0));
}

// Puts the recording renderer into the fixture's world for the length of one test. The renderer is
// a member and is destroyed before the base fixture, so the destructor clears the world's pointer
// first; otherwise the world would be left pointing at a dead object.
class MatrixWithPropertiesWorldTest : public ::testing::Test, public worldtest::WorldFixture {
protected:
    MatrixWithPropertiesWorldTest() { world->getRenderer().renderer = &renderer; }
    ~MatrixWithPropertiesWorldTest() override { world->getRenderer().renderer = nullptr; }
    MatrixLockNotingRenderer renderer;
};

TEST_F(MatrixWithPropertiesWorldTest, DirectionAndMagnitudeSettersLockAndRedraw)
{
    struct Case {
        const char* what;
        std::function<void(MatrixWithProperties&)> set;
        std::vector<std::string> calls;
    };
    // The lock has to be taken before the redraw is requested, and each exactly once. Translation
    // and Euler setters touch the renderer not at all, hence their empty lists.
    const std::vector<std::string> lockedRedraw = {"lock", "requestRedraw"};
    const std::vector<Case> cases = {
        {"theta", [](MatrixWithProperties& m) { m.setTheta(30.0f); }, lockedRedraw},
        {"phi", [](MatrixWithProperties& m) { m.setPhi(30.0f); }, lockedRedraw},
        {"magnitude", [](MatrixWithProperties& m) { m.setMagnitude(2.0f); }, lockedRedraw},
        {"tx", [](MatrixWithProperties& m) { m.setX(1.0f); }, {}},
        {"rz", [](MatrixWithProperties& m) { m.setGamma(1.0f); }, {}},
    };
    for (const Case& c : cases) {
        // The list is shared by the cases, so it is emptied before each one. The matrix is made
        // after that, which means creating one must not call the renderer either.
        renderer.calls.clear();
        MatrixWithProperties m;
        c.set(m);
        EXPECT_EQ(c.calls, renderer.calls) << c.what;
    }
}

TEST(MatrixWithPropertiesTest, DirectionSettersWorkWithoutAWorld)
{
    // A world left alive by another test would let this one pass without ever trying the case it
    // is about, so its absence is asserted first.
    ASSERT_EQ(nullptr, World::getInstance());
    MatrixWithProperties m;
    m.setTheta(0.0f);
    EXPECT_NEAR(1.0f, m(0, 1), 1e-6f);
}

TEST(MatrixWithPropertiesTest, NineNamesAnswerBoundRealsOthersNull)
{
    worldtest::registerOnce();
    // The X axis (0, 0, 2) points along +Z: magnitude 2, theta 90, phi 90. The first three columns
    // of the last row give tx, ty and tz as 1, 2 and 3.
    MatrixWithProperties m = withRows(QX::Vector4(0, 0, 2, 0), QX::Vector4(0, 1, 0, 0), QX::Vector4(-1, 0, 0, 0),
                                      QX::Vector4(1, 2, 3, 1));
    struct Case {
        const char* name;
        float expected;
    };
    // Scripts read the Euler angles in radians and the direction in
    // degrees; the grid, without a scene, every angle in degrees.
    constexpr float kDegreesPerRadian = 57.2957795f;
    // The Euler values come from the getters, so this table checks that the names are bound to the
    // right getter and unit; how the angles are computed is tested above.
    const std::vector<Case> scripts = {
        {"tx", 1.0f},
        {"ty", 2.0f},
        {"tz", 3.0f},
        {"rx", m.getAlpha()},
        {"ry", m.getBeta()},
        {"rz", m.getGamma()},
        {"theta", 90.0f},
        {"phi", 90.0f},
        {"magnitude", 2.0f},
    };
    const std::vector<Case> shown = {
        {"tx", 1.0f},
        {"ty", 2.0f},
        {"tz", 3.0f},
        {"rx", m.getAlpha() * kDegreesPerRadian},
        {"ry", m.getBeta() * kDegreesPerRadian},
        {"rz", m.getGamma() * kDegreesPerRadian},
        {"theta", 90.0f},
        {"phi", 90.0f},
        {"magnitude", 2.0f},
    };
    // With beta near zero, radians and degrees would be almost the same number and the two tables
    // could not tell the script path from the grid path. This frame is a quarter turn about Y,
    // 1.57 against 90 in size.
    ASSERT_GT(std::fabs(m.getBeta()), 0.1f) << "radians and degrees differ";
    for (const Case& c : scripts) {
        ValuePtr h = property(m, c.name);
        ASSERT_TRUE(h.getType()->isWritable()) << c.name;
        EXPECT_NEAR(c.expected, h.getType()->getReal(h), 1e-5f) << "script " << c.name;
    }
    for (const Case& c : shown) {
        ValuePtr h = shownProperty(m, c.name);
        ASSERT_TRUE(h.getType()->isWritable()) << c.name;
        EXPECT_NEAR(c.expected, h.getType()->getReal(h), 1e-4f) << "grid " << c.name;
    }
    // An unknown name is not an error: it answers a handle with the same type as a default
    // ValuePtr. A caller can compare types to find out whether the name was recognised.
    for (const char* other : {"scale", "name", "x", "ForceVector"}) {
        const ValuePtr h = property(m, other);
        EXPECT_EQ(ValuePtr().getType(), h.getType()) << other;
    }
    const ValuePtr undefined = MatrixWithProperties::getPropertyValue(m, XMLNames::kUndefinedToken);
    EXPECT_EQ(ValuePtr().getType(), undefined.getType());
}

// In the property grid each of the five angles reads and takes the scene's
// angle unit: a turn of 90 degrees about Y shows as 90, as a quarter of pi
// or as a quarter turn, and the value typed in that unit turns the arrow
// back. Scripts keep radians for the Euler angles and degrees for the
// direction whatever the unit.
TEST(MatrixWithPropertiesTest, TheAnglesFollowTheScenesAngleUnit)
{
    worldtest::registerOnce();
    constexpr float kHalfPi = 1.57079633f;
    // Each unit code with the number that stands for a quarter turn in it: 90 for degrees, 1.5708
    // for radians, 0.25 for whole turns. Expected values below are multiples of that number.
    const struct {
        int unit;
        float quarterTurn;
    } units[] = {{0, 90.0f}, {1, kHalfPi}, {2, 0.25f}};
    for (const auto& unit : units) {
        SCOPED_TRACE(unit.unit);
        // A new world for each unit, destroyed at the end of the pass, so no unit carries over to
        // the next. It must exist before the grid handles are read, as the matrix has no link to
        // it of its own.
        World world;
        world.getUnits().setAngleUnit(unit.unit);
        // The X axis along -Z: a quarter turn about Y; theta a quarter turn
        // from the Y axis, phi a quarter turn back about it.
        MatrixWithProperties m;
        // The C++ setter takes radians whatever the scene's unit, so the starting pose is the same
        // in all three passes.
        m.setBeta(kHalfPi);
        const struct {
            const char* name;
            float turns;
        } angles[] = {{"ry", 1.0f}, {"theta", 1.0f}, {"phi", -1.0f}};
        const struct {
            const char* name;
            float quarterTurn;
        } scriptAngles[] = {{"ry", kHalfPi}, {"theta", 90.0f}, {"phi", -90.0f}};
        for (const auto& angle : angles) {
            const ValuePtr h = shownProperty(m, angle.name);
            // The tolerance grows with the unit. A fixed 1e-4 would be far looser, relative to the
            // value, for 0.25 turns than for 90 degrees.
            EXPECT_NEAR(angle.turns * unit.quarterTurn, h.getType()->getReal(h), 1e-4f * unit.quarterTurn)
                << angle.name;
        }
        for (const auto& angle : scriptAngles) {
            const ValuePtr h = property(m, angle.name);
            EXPECT_NEAR(angle.quarterTurn, h.getType()->getReal(h), 1e-4f * std::fabs(angle.quarterTurn))
                << "script " << angle.name;
        }
        EXPECT_NEAR(0.0f, shownProperty(m, "rx").getType()->getReal(shownProperty(m, "rx")), 1e-5f);
        ValuePtr ry = shownProperty(m, "ry");
        // Half a quarter turn is typed as 45, 0.7854 or 0.125 depending on the unit, and has to
        // arrive in the matrix as 0.7854 radians each time.
        ry.getType()->assign(ry, ValuePtr(unit.quarterTurn / 2.0f));
        EXPECT_NEAR(kHalfPi / 2.0f, m.getBeta(), 1e-5f);
        ValuePtr theta = shownProperty(m, "theta");
        theta.getType()->assign(theta, ValuePtr(0.0f));
        EXPECT_NEAR(1.0f, m(0, 1), 1e-5f) << "theta 0 aims the arrow up";
        ValuePtr rz = shownProperty(m, "rz");
        rz.getType()->assign(rz, ValuePtr(unit.quarterTurn));
        EXPECT_NEAR(kHalfPi, m.getGamma(), 1e-5f);
        // A script's radians and degrees, whatever the unit shown.
        ValuePtr scriptRz = property(m, "rz");
        scriptRz.getType()->assign(scriptRz, ValuePtr(kHalfPi / 2.0f));
        EXPECT_NEAR(kHalfPi / 2.0f, m.getGamma(), 1e-5f);
        ValuePtr scriptTheta = property(m, "theta");
        // If the scene's unit were applied here, 180 would mean 180 whole turns in the last pass
        // and aim the arrow up instead of down.
        scriptTheta.getType()->assign(scriptTheta, ValuePtr(180.0f));
        EXPECT_NEAR(-1.0f, m(0, 1), 1e-5f) << "theta 180 degrees aims the arrow down";
    }
}

TEST(MatrixWithPropertiesTest, PropertyIteratorAnswersByName)
{
    worldtest::registerOnce();
    MatrixWithProperties m;
    m.setZ(-4.0f);
    PropertyIterator it = m.getPropertyIterator();
    const ValuePtr h = it.getValue(XMLNames::getToken("tz"));
    EXPECT_EQ(-4.0f, h.getType()->getReal(h));
    EXPECT_EQ(ValuePtr().getType(), it.getValue(XMLNames::getToken("mass")).getType());
}

TEST(MatrixWithPropertiesTest, BindingConversions)
{
    worldtest::registerOnce();
    struct Case {
        float tx;
        int asInt;
        bool asBool;
    };
    // The integer is the nearest one, with halves going away from zero: 2.5 gives 3 and -0.5 gives
    // -1. As a bool, only a value of about 0.000001 or more is true, so -2.5 is false although it
    // is not zero.
    const std::vector<Case> cases = {
        {2.5f, 3, true},    {-2.5f, -3, false}, {2.49f, 2, true},         {-0.5f, -1, false}, {0.5f, 1, true},
        {-3.0f, -3, false}, {0.0f, 0, false},   {0.000001f, 0, true},     {0.0000009f, 0, false},
    };
    for (const Case& c : cases) {
        MatrixWithProperties m;
        m.setX(c.tx);
        const ValuePtr h = property(m, "tx");
        EXPECT_EQ(c.asInt, h.getType()->getInt(h)) << c.tx;
        EXPECT_EQ(c.asBool, h.getType()->getBool(h)) << c.tx;
    }
}

// The nine bindings are the base's float templates: text is the real's own
// text, and the operations a compound assignment is built from work on a
// plain copy; the evaluator writes that result back through the setter.
TEST(MatrixWithPropertiesTest, TextAndArithmeticReadThePlainReal)
{
    worldtest::registerOnce();
    MatrixWithProperties m;
    m.setX(2.5f);
    const ValuePtr tx = property(m, "tx");
    std::string text;
    EXPECT_EQ("2.5", tx.getType()->getString(text, tx));

    struct Row {
        const char* what;
        std::function<void(ValuePtr&)> apply;
        float result;
    };
    // Results are exact in binary, such as 2.5 + 1 = 3.5, so no tolerance is needed.
    const std::vector<Row> rows = {
        {"add", [](ValuePtr& h) { h.getType()->addAssign(h, ValuePtr(1.0f)); }, 3.5f},
        {"subtract", [](ValuePtr& h) { h.getType()->subtractAssign(h, ValuePtr(0.5f)); }, 2.0f},
        {"multiply", [](ValuePtr& h) { h.getType()->multiplyAssign(h, ValuePtr(2.0f)); }, 5.0f},
        {"absolute", [](ValuePtr& h) { h.getType()->absolute(h); }, 2.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The operation leaves its result in the handle itself, so each row needs a handle newly
        // bound to the matrix; the matrix must still hold 2.5 afterwards.
        ValuePtr h = property(m, "tx");
        row.apply(h);
        EXPECT_EQ(row.result, h.getType()->getReal(h));
        EXPECT_EQ(2.5f, m.getX());
    }
}

TEST(MatrixWithPropertiesTest, AssignmentWritesThroughTheSetter)
{
    worldtest::registerOnce();
    MatrixWithProperties m;
    m.setY(2.0f);
    ValuePtr h = property(m, "ty");
    h.getType()->assign(h, ValuePtr(5.0f));
    EXPECT_EQ(5.0f, m.getY());
    // The handle stays bound after the assignment: it compares by the matrix's present value, not
    // by the one it had when fetched.
    EXPECT_TRUE(h.getType()->equals(h, ValuePtr(5.0f)));
    EXPECT_FALSE(h.getType()->equals(h, ValuePtr(4.0f)));

    // Setting "magnitude" through its handle rescales the axes.
    ValuePtr magnitude = property(m, "magnitude");
    // The axes start with length 1, so the factor is 4. The Z row is the one checked because a
    // setter that only stretched the X axis would leave it at 1.
    magnitude.getType()->assign(magnitude, ValuePtr(4.0f));
    EXPECT_NEAR(4.0f, axisLength(m, 2), 1e-5f);

    // The read-only variant reads the same and ignores assignments.
    ValuePtr readOnly = property(m, "ty");
    readOnly.makeReadOnly();
    EXPECT_FALSE(readOnly.getType()->isWritable());
    EXPECT_EQ(5.0f, readOnly.getType()->getReal(readOnly));
    // The assignment is dropped without an exception, so a caller that must know whether a write
    // will take effect has to ask isWritable first.
    readOnly.getType()->assign(readOnly, ValuePtr(1.0f));
    EXPECT_EQ(5.0f, m.getY());
}

TEST(MatrixWithPropertiesTest, AHandleWithoutAMatrixIsRefused)
{
    worldtest::registerOnce();
    MatrixWithProperties m;
    ValuePtr h = property(m, "phi");
    // The handle keeps its type but loses the matrix it points to. Both reading and writing must
    // then throw with this message instead of following the null pointer.
    h.setPayloadPointer(nullptr);
    EXPECT_EQ("Invalid use of this ValuePtrType",
              testsupport::messageOf([&] { h.getType()->getReal(h); }));
    EXPECT_EQ("Invalid use of this ValuePtrType",
              testsupport::messageOf([&] { h.getType()->assign(h, ValuePtr(1.0f)); }));
}

} // namespace
