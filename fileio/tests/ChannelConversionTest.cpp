/*
 * Checks the conversion between lists of channel values and joint transforms, in both directions.
 * setNodeTMFromChannels applies the import options for units, scale, up axis and reference frame,
 * then writes the result to the motion store under the joint's name, leaving the joint's own
 * transform as it was. getChannelsFromNodeTM starts from the joint's own transform and fills in
 * the values of the channels it is given, so a round trip has to copy the stored result to the
 * joint in between. Continuous angles depend on the calls before them, so
 * buildAngleContinuityTable has to start each new sequence.
 */
#include "fileio/QXFileIO.h"

#include "base/core/errors/NotFoundException.h"
#include "base/math/EulerOrder.h"
#include "base/math/Matrix3.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::StoredJoint;
using Channels = std::vector<ChannelValue>;

namespace {

constexpr float kConversionTolerance = 1e-4f;
// Looser than the other tolerance because it applies to degrees: an error of 1e-4 radians is
// already about 0.006 degrees.
constexpr float kDegreeTolerance = 1e-2f;
// Only the first twelve indices are searched by name. The higher ones repeat some of these orders,
// so a name would no longer have a single index.
constexpr int kOrderCount = 12;

// A format that converts channels and reads and writes no file.
class ChannelFormat : public QXFileIO {
public:
    // The three file methods do nothing, since the tests call the conversions directly and no file
    // takes part.
    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void exportFile(const std::string&) override {}
    int getContentKind() const override { return kMotionContent; }
    void saveToXML(AdvXMLParser::Element& parent) const override { saveOptions(parent.addElement("CHANNELS")); }
    void loadFromXML(AdvXMLParser::Element& element) override { loadFromElement(element); }
};

StoredJoint* addConversionJoint(CharacterData& character, StoredJoint& parent, const std::string& name)
{
    auto joint = std::make_unique<QXData::SkeletalJointData>();
    joint->setName(name);
    // Taken before the move empties the unique_ptr. The character owns the joint from then on, and
    // the parent is given only a plain pointer to it.
    StoredJoint* added = joint.get();
    character.addRelationship(std::move(joint));
    parent.addChildJoint(added);
    return added;
}

int orderIndexOf(const std::string& name)
{
    for (int index = 0; index < kOrderCount; ++index)
        if (QX::eulerOrderName(QX::eulerOrderFromIndex(index, true)) == name)
            return index;
    // An unknown name fails the test but still returns a valid index, so the remaining checks can
    // run.
    ADD_FAILURE() << "no order " << name;
    return 0;
}

std::string orderNameOf(const Channels& channels)
{
    return QX::eulerOrderName(QX::eulerOrderFromIndex(QXFileIO::rotationOrderOfChannels(channels), true));
}

ChannelValue channel(int type, float value = 0.0f)
{
    return ChannelValue{type, value};
}

QX::Matrix4 translation(float x, float y, float z)
{
    // A new matrix is the identity, and the translation sits in the last row, not in the last
    // column.
    QX::Matrix4 tm;
    tm(3, 0) = x;
    tm(3, 1) = y;
    tm(3, 2) = z;
    return tm;
}

void expectNear(const QX::Matrix4& expected, const QX::Matrix4& actual, float tolerance)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(expected(row, column), actual(row, column), tolerance) << "element " << row << "," << column;
}

class ChannelConversionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { jointtest::registerOnce(); }

    void SetUp() override
    {
        hip = addConversionJoint(hero, *hero.getRoot(), "Hip");
        knee = addConversionJoint(hero, *hip, "Knee");
        io.setImportRequest(io.getImportRequest().withTarget(&hero));
        // Called once the joints are in place, as the store takes its entries from the character.
        // It then holds frame 0 only, with the joints at identity.
        io.getMotionStore().initFromCharacter(hero);
        // Plain units unless a test says otherwise.
        io.getImportOptions().refFrame = ObjectNode::ParentFrame;
        io.getExportOptions().refFrame = ObjectNode::ParentFrame;
    }

    const QX::Matrix4& stored(const StoredJoint& joint, int frame = 0)
    {
        // The lookup goes by name, so a joint of another character can be asked for as well; a
        // name the store does not have reads as identity.
        return io.getMotionStore().getLocalTM(const_cast<StoredJoint&>(joint).getName(), frame);
    }

    // Declared before io, which is given its address as the import target, so the character
    // outlives it.
    CharacterData hero;
    StoredJoint* hip = nullptr;
    StoredJoint* knee = nullptr;
    ChannelFormat io;
};

TEST(ChannelConversionOrders, EachAxisHasItsPlaceInEveryOrder)
{
    struct Row {
        const char* orders[2];
        int places[3];
    };
    // places[axis] is the position of X, Y or Z within the order: in YZX, X is at 2, Y at 0 and Z
    // at 1. An order that repeats its first axis answers like its partner in the row, so in YZY
    // the absent X also gets place 2.
    const Row rows[] = {
        {{"XYZ", "XYX"}, {0, 1, 2}}, {{"XZY", "XZX"}, {0, 2, 1}}, {{"YZX", "YZY"}, {2, 0, 1}},
        {{"YXZ", "YXY"}, {1, 0, 2}}, {{"ZXY", "ZXZ"}, {1, 2, 0}}, {{"ZYX", "ZYZ"}, {2, 1, 0}},
    };
    for (const Row& row : rows)
        for (const char* order : row.orders)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(row.places[axis], QXFileIO::eulerIndexOfAxis(orderIndexOf(order), axis))
                    << order << " axis " << axis;

    // The second range answers as the order it stands for.
    struct Alias {
        int index;
        const char* order;
    };
    // Indices 12 to 17 run through the six orders of three different axes, and 18 to 20 repeat
    // three of them: 19 must answer like 14, both as YZX.
    const Alias aliases[] = {{12, "XYZ"}, {13, "XZY"}, {14, "YZX"}, {15, "YXZ"}, {16, "ZXY"},
                             {17, "ZYX"}, {18, "XYZ"}, {19, "YZX"}, {20, "ZXY"}};
    for (const Alias& alias : aliases)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(QXFileIO::eulerIndexOfAxis(orderIndexOf(alias.order), axis),
                      QXFileIO::eulerIndexOfAxis(alias.index, axis))
                << alias.index << " axis " << axis;
}

TEST(ChannelConversionOrders, TheRotationChannelsInListOrderGiveTheOrder)
{
    using C = ChannelValue;
    struct Case {
        Channels channels;
        const char* order;
    };
    // Translations between the rotations are passed over. Axes without a channel are added at the
    // end, X before Y before Z, so a lone Z gives ZXY, and a list with no rotation at all gives
    // XYZ.
    const Case cases[] = {
        {{channel(C::kRotationZ), channel(C::kRotationX), channel(C::kRotationY)}, "ZXY"},
        {{channel(C::kTranslationX), channel(C::kRotationZ), channel(C::kTranslationY), channel(C::kRotationY),
          channel(C::kRotationX)},
         "ZYX"},
        {{channel(C::kRotationY), channel(C::kRotationX)}, "YXZ"},
        {{channel(C::kRotationX), channel(C::kRotationY)}, "XYZ"},
        {{channel(C::kRotationZ)}, "ZXY"},
        {{channel(C::kTranslationX), channel(C::kTranslationY), channel(C::kTranslationZ)}, "XYZ"},
        {{}, "XYZ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.order, orderNameOf(c.channels));
}

TEST_F(ChannelConversionTest, DefaultChannelsAreTranslationsAndRotationsForTheRootOnly)
{
    // The list starts with a channel in it, so the count of six shows that makeDefaultChannels
    // replaces the contents and does not append to them.
    Channels channels = {channel(ChannelValue::kRotationZ, 4.0f)};
    QXFileIO::makeDefaultChannels(*hero.getRoot(), channels);
    ASSERT_EQ(6u, channels.size());
    // Translations X, Y and Z are types 3 to 5 and come first, followed by the rotations, types 0
    // to 2. Later tests use these positions: channels[0] is translation X and channels[3] is
    // rotation X.
    const int rootTypes[] = {3, 4, 5, 0, 1, 2};
    for (std::size_t i = 0; i < channels.size(); ++i) {
        EXPECT_EQ(rootTypes[i], channels[i].type);
        EXPECT_EQ(0.0f, channels[i].value);
    }
    QXFileIO::makeDefaultChannels(*hip, channels);
    ASSERT_EQ(3u, channels.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, channels[static_cast<std::size_t>(i)].type);
}

TEST_F(ChannelConversionTest, ATranslationOnlyRootKeepsNoRotation)
{
    QX::Matrix4 rotated;
    rotated.setToRotationX(0.5f);
    // The root starts out turned by half a radian, so a result without rotation shows that the
    // conversion dropped it.
    hero.getRoot()->getLocalTMRef() = rotated;
    const Channels channels = {channel(ChannelValue::kTranslationX, 1.0f), channel(ChannelValue::kTranslationY, 2.0f),
                               channel(ChannelValue::kTranslationZ, 3.0f)};

    io.setNodeTMFromChannels(channels, *hero.getRoot(), 0, 0, nullptr);

    expectNear(translation(1.0f, 2.0f, 3.0f), stored(*hero.getRoot()), kConversionTolerance);
}

TEST_F(ChannelConversionTest, ValuesAreReadInTheFilesUnitsAndScales)
{
    struct Case {
        const char* what;
        int angleUnit;
        int distanceUnit;
        float lengthScale;
        float angle;
        float length;
        float radians;
        float metres;
    };
    const float quarter = 1.5707963f;
    // Import divides by the length scale, so 3 at a scale of 2 becomes 1.5 metres. A quarter of a
    // revolution and 90 degrees both give pi / 2, and 150 centimetres give 1.5 metres.
    const Case cases[] = {
        {"degrees, metres", IOOptions::kAngleDegrees, IOOptions::kDistanceMetres, 1.0f, 90.0f, 2.0f, quarter, 2.0f},
        {"radians, centimetres", IOOptions::kAngleRadians, IOOptions::kDistanceCentimetres, 1.0f, 0.5f, 150.0f, 0.5f,
         1.5f},
        {"revolutions, scaled", IOOptions::kAngleRevolutions, IOOptions::kDistanceMetres, 2.0f, 0.25f, 3.0f, quarter,
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets all three options, so none is left over from the case before.
        io.getImportOptions().angleUnit = c.angleUnit;
        io.getImportOptions().distanceUnit = c.distanceUnit;
        io.getImportOptions().lengthScale = c.lengthScale;
        const Channels channels = {channel(ChannelValue::kTranslationX, c.length),
                                   channel(ChannelValue::kRotationX, c.angle)};

        io.setNodeTMFromChannels(channels, *hip, 0, 0, nullptr);

        QX::Matrix4 expected;
        expected.setToRotationX(c.radians);
        expected(3, 0) = c.metres;
        expectNear(expected, stored(*hip), kConversionTolerance);
    }
}

TEST_F(ChannelConversionTest, AnOffsetPoseAppliesToTheParentsOrTheNodesOwnTransform)
{
    hip->getLocalTMRef() = translation(0.0f, 1.0f, 0.0f);
    knee->getLocalTMRef() = translation(0.0f, 0.0f, 5.0f);
    const Channels channels = {channel(ChannelValue::kTranslationX, 2.0f)};
    struct Case {
        const char* what;
        int flags;
        TransformNode* parent;
        QX::Matrix4 expected;
    };
    // The hip's own translation is (0, 1, 0) and the knee's is (0, 0, 5). Moving 2 along X gives
    // (2, 1, 0) from the hip's own transform and (2, 0, 5) from the knee's. The knee is really the
    // hip's child: the transform passed as parent is what counts, not the place in the skeleton.
    const Case cases[] = {
        {"absolute keeps the own values", 0, nullptr, translation(2.0f, 1.0f, 0.0f)},
        {"offset from the own transform", ChannelValue::kOffsetPoseFlag, nullptr, translation(2.0f, 1.0f, 0.0f)},
        {"offset from the parent", ChannelValue::kOffsetPoseFlag, knee, translation(2.0f, 0.0f, 5.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        io.setNodeTMFromChannels(channels, *hip, c.flags, 0, c.parent);
        // The results go to the store and the hip's own transform keeps its value, so the cases do
        // not build on each other.
        expectNear(c.expected, stored(*hip), kConversionTolerance);
    }
    // Absolute values keep the node's own translation where no channel
    // gives one; an offset starts from nothing.
    hip->getLocalTMRef() = translation(4.0f, 1.0f, 0.0f);
    // Neither the hip's 4 along X nor its 1 along Y enters the result; both would show up if the
    // offset were added to the hip's own transform.
    io.setNodeTMFromChannels(channels, *hip, ChannelValue::kOffsetPoseFlag, 0, knee);
    expectNear(translation(2.0f, 0.0f, 5.0f), stored(*hip), kConversionTolerance);
}

TEST_F(ChannelConversionTest, TheRootIsTurnedYUpAndIntoTheCharactersFrameOnImport)
{
    hero.getLocalTMRef() = translation(10.0f, 0.0f, 0.0f);
    struct Case {
        const char* what;
        bool yUp;
        int refFrame;
        QX::Vector3 values;
        QX::Matrix4 expected;
    };
    // In a Z-up file the point (0, 0, 1) is one unit up. The turn about X takes it to (0, 1, 0),
    // and the root also keeps that turn as its rotation.
    QX::Matrix4 turned;
    turned.setToRotationX(-QXFileIO::kUpAxisTurn);
    turned(3, 1) = 1.0f;
    // The character stands at 10 along X. A World value of 11 is therefore stored as 11 - 10 = 1,
    // while a value in the parent's frame is stored unchanged.
    const Case cases[] = {
        {"Z-up, parent frame", false, ObjectNode::ParentFrame, QX::Vector3(0.0f, 0.0f, 1.0f), turned},
        {"Y-up, World frame", true, ObjectNode::WorldFrame, QX::Vector3(11.0f, 0.0f, 0.0f),
         translation(1.0f, 0.0f, 0.0f)},
        {"Y-up, parent frame", true, ObjectNode::ParentFrame, QX::Vector3(11.0f, 0.0f, 0.0f),
         translation(11.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        io.getImportOptions().isYUp = c.yUp;
        io.getImportOptions().refFrame = c.refFrame;
        const Channels channels = {channel(ChannelValue::kTranslationX, c.values[0]),
                                   channel(ChannelValue::kTranslationY, c.values[1]),
                                   channel(ChannelValue::kTranslationZ, c.values[2])};
        io.setNodeTMFromChannels(channels, *hero.getRoot(), 0, 0, nullptr);
        expectNear(c.expected, stored(*hero.getRoot()), kConversionTolerance);
    }
    // Only the root is corrected.
    io.setNodeTMFromChannels({channel(ChannelValue::kTranslationX, 11.0f)}, *hip, 0, 0, nullptr);
    expectNear(translation(11.0f, 0.0f, 0.0f), stored(*hip), kConversionTolerance);
}

TEST_F(ChannelConversionTest, TheRootIsTurnedZUpAndReadInTheChosenFrameOnExport)
{
    hero.getLocalTMRef() = translation(10.0f, 0.0f, 0.0f);
    hero.getRoot()->getLocalTMRef() = translation(1.0f, 0.0f, 0.0f);
    Channels channels;
    QXFileIO::makeDefaultChannels(*hero.getRoot(), channels);

    io.getExportOptions().isYUp = true;
    io.getExportOptions().refFrame = ObjectNode::WorldFrame;
    io.getChannelsFromNodeTM(*hero.getRoot(), channels, 0);
    // The reverse of the import: the root's 1 inside a character standing at 10 is exported as 11
    // in the World frame.
    EXPECT_NEAR(11.0f, channels[0].value, kConversionTolerance);

    // An identity root in the World turned Z-up is a quarter turn about X.
    hero.getLocalTMRef() = QX::Matrix4();
    hero.getRoot()->getLocalTMRef() = QX::Matrix4();
    io.getExportOptions().isYUp = false;
    io.getChannelsFromNodeTM(*hero.getRoot(), channels, 0);
    // Follows the default channel order, three translations and then three rotations, so the 90
    // degrees belong to rotation X.
    const float expected[] = {0.0f, 0.0f, 0.0f, 90.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < channels.size(); ++i)
        EXPECT_NEAR(expected[i], channels[i].value, kDegreeTolerance) << "channel " << i;
}

TEST_F(ChannelConversionTest, ImportThenExportGivesTheValuesBackInEveryOrder)
{
    using C = ChannelValue;
    const int orders[][3] = {{C::kRotationX, C::kRotationY, C::kRotationZ}, {C::kRotationX, C::kRotationZ, C::kRotationY},
                             {C::kRotationY, C::kRotationZ, C::kRotationX}, {C::kRotationY, C::kRotationX, C::kRotationZ},
                             {C::kRotationZ, C::kRotationX, C::kRotationY}, {C::kRotationZ, C::kRotationY, C::kRotationX}};
    // The values go to the channels by position, so in ZXY the 20 is about Z, the -35 about X and
    // the 50 about Y. The middle angle has to stay between -90 and 90 degrees: beyond that, the
    // same rotation has a second set of angles and the export could give that one back.
    const float values[] = {20.0f, -35.0f, 50.0f};
    for (const int flags : {0, ChannelValue::kRotatingAxesFlag}) {
        for (const auto& order : orders) {
            Channels channels;
            for (int i = 0; i < 3; ++i)
                channels.push_back(channel(order[i], values[i]));
            channels.push_back(channel(C::kTranslationY, 0.25f));
            const std::string what = orderNameOf(channels) + (flags ? " rotating" : " static");
            SCOPED_TRACE(what);

            io.setNodeTMFromChannels(channels, *hip, flags, 0, nullptr);
            // Export reads the joint's own transform and not the store, so the imported result is
            // copied there first.
            hip->getLocalTMRef() = stored(*hip);
            Channels exported = channels;
            // The values are cleared so that a channel the export left alone could not pass with
            // its imported value.
            for (ChannelValue& value : exported)
                value.value = 0.0f;
            io.getChannelsFromNodeTM(*hip, exported, flags);

            for (std::size_t i = 0; i < channels.size(); ++i)
                EXPECT_NEAR(channels[i].value, exported[i].value, kDegreeTolerance) << "channel " << i;
        }
    }
    // The two conventions are different rotations for the same values.
    Channels zxy = {channel(C::kRotationZ, 20.0f), channel(C::kRotationX, -35.0f), channel(C::kRotationY, 50.0f)};
    io.setNodeTMFromChannels(zxy, *hip, 0, 0, nullptr);
    // A copy, because the next conversion writes to the same joint and frame.
    const QX::Matrix4 staticAxes = stored(*hip);
    io.setNodeTMFromChannels(zxy, *hip, ChannelValue::kRotatingAxesFlag, 0, nullptr);
    EXPECT_GT(std::fabs(staticAxes(0, 1) - stored(*hip)(0, 1)) + std::fabs(staticAxes(2, 0) - stored(*hip)(2, 0)),
              0.1f);
}

TEST_F(ChannelConversionTest, AMissingFrameRaisesAndAMissingNameStoresNothing)
{
    const Channels channels = {channel(ChannelValue::kTranslationX, 2.0f)};
    // The store has frame 0 only. A frame that is not there raises, whereas an unknown joint name
    // below is passed over without an error.
    EXPECT_THROW(io.setNodeTMFromChannels(channels, *hip, 0, 1, nullptr), NotFoundException);

    CharacterData other;
    StoredJoint* stranger = addConversionJoint(other, *other.getRoot(), "Stranger");
    io.setNodeTMFromChannels(channels, *stranger, 0, 0, nullptr);
    // Zero tolerance, because nothing may have been written: neither the refused call for frame 1
    // nor the stranger's call may leave a trace on the hero's joints.
    for (StoredJoint* joint : {hero.getRoot(), hip, knee})
        expectNear(QX::Matrix4(), stored(*joint), 0.0f);
    expectNear(QX::Matrix4(), stored(*stranger), 0.0f);
}

TEST_F(ChannelConversionTest, ExportedAnglesStayContinuousAcrossHalfTurns)
{
    struct Case {
        const char* what;
        std::vector<float> angles;
        std::vector<float> expected;
    };
    // A step of more than pi counts as passing the half turn, and a full turn is then added or
    // taken away. From 3 to -3 the step is -6, so the result is -3 + 6.2831853 = 3.2831853. Turns
    // add up over the sequence: the second time round, -3 becomes -3 + 12.5663706 = 9.5663706.
    const Case cases[] = {
        {"down through -pi", {3.0f, -3.0f, -2.9f}, {3.0f, 3.2831853f, 3.3831853f}},
        {"up through pi", {-3.0f, 3.0f, 2.9f}, {-3.0f, -3.2831853f, -3.3831853f}},
        {"twice round", {3.0f, -3.0f, 0.0f, 3.0f, -3.0f}, {3.0f, 3.2831853f, 6.2831853f, 9.2831853f, 9.5663706f}},
        {"inside a turn", {0.5f, -0.5f, 1.0f}, {0.5f, -0.5f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rebuilt for each case, since turns counted in the last sequence would otherwise be added
        // to this one.
        io.buildAngleContinuityTable(&hero);
        for (std::size_t i = 0; i < c.angles.size(); ++i) {
            // X and Z get opposite angles in one call, so the two axes have to count turns in
            // opposite directions independently of each other, while Y stays at zero.
            const QX::Vector3 result = io.makeAnglesContinuous(*knee, QX::Vector3(c.angles[i], 0.0f, -c.angles[i]));
            EXPECT_NEAR(c.expected[i], result[0], kConversionTolerance) << "frame " << i;
            EXPECT_NEAR(-c.expected[i], result[2], kConversionTolerance) << "frame " << i;
            EXPECT_EQ(0.0f, result[1]);
        }
    }
    // A joint without a record keeps its angles and gains no record.
    CharacterData other;
    StoredJoint* stranger = addConversionJoint(other, *other.getRoot(), "Stranger");
    // The same step as in the first case above, but without a record no turn is added and -3 stays
    // -3.
    for (float angle : {3.0f, -3.0f}) {
        const QX::Vector3 result = io.makeAnglesContinuous(*stranger, QX::Vector3(angle, 0.0f, 0.0f));
        EXPECT_EQ(angle, result[0]);
    }
    EXPECT_EQ(nullptr, io.findAngleContinuityRecord(stranger));
}

TEST_F(ChannelConversionTest, UnboundedAnglesOnlyWhenTheExportAsksForThem)
{
    // With radians the exported values can be compared directly with the angles set on the knee.
    io.getExportOptions().angleUnit = IOOptions::kAngleRadians;
    const Channels rotations = {channel(ChannelValue::kRotationX), channel(ChannelValue::kRotationY),
                                channel(ChannelValue::kRotationZ)};
    struct Case {
        bool unbounded;
        float second;
    };
    for (const Case& c : {Case{false, -3.0f}, Case{true, 3.2831853f}}) {
        SCOPED_TRACE(c.unbounded ? "unbounded" : "bounded");
        io.getExportOptions().exportUnboundedAngles = c.unbounded;
        // Starts both cases without counted turns, so the first angle of 3 comes out as 3 whether
        // or not the export is unbounded.
        io.buildAngleContinuityTable(&hero);
        std::vector<float> xs;
        for (float angle : {3.0f, -3.0f}) {
            // Two exports in a row stand for two frames. The second passes the half turn: a
            // bounded export gives -3, an unbounded one goes on to 3.2831853.
            knee->getLocalTMRef().setToRotationX(angle);
            Channels channels = rotations;
            io.getChannelsFromNodeTM(*knee, channels, 0);
            xs.push_back(channels[0].value);
        }
        EXPECT_NEAR(3.0f, xs[0], kConversionTolerance);
        EXPECT_NEAR(c.second, xs[1], kConversionTolerance);
    }
}

} // namespace
