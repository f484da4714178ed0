/*
 * Checks a node whose transform can be read from and written to through separate sources for each
 * degree of freedom. A source normally reads the node's own matrix, but it can be bound to an
 * animation channel or another value, and composeChannelTransform builds a matrix from whatever
 * the sources give. The tests follow that path through scripts, user-space values, XML, comparison
 * and frame buffer recording. Keying depends on the scene's clock, so tests set the clock before
 * they assign or read a keyed value.
 */
#include "scene/nodes/tree/TransformNode.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/xml/Document.h"
#include "base/math/CompareException.h"
#include "base/math/Quat.h"
#include "base/expr/script/Expression.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/RealChannel.h"
#include "scene/nodes/tree/tests/ChannelTestSupport.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

using ExprParser::ValuePtr;
using QXData::AnimationData;
using valuetest::real;

namespace {

// The live scene with animation data and a choice of angle unit.
class AnimatedWorld : public nodetest::FakeWorld {
public:
    // The data is given the address of the clock, so assigning a new ValuePtr to the clock moves
    // the time for the data as well. The clock is declared before the data and therefore destroyed
    // after it.
    AnimatedWorld() { data.setTimeSource(&clock); }
    QXData::AnimationData* getAnimationData() override { return &data; }
    int getAngleUnit() override { return unit; }

    ValuePtr clock{0.0f};
    AnimationData data;
    // 0 shows angles in degrees, 1 in radians and 2 in revolutions.
    int unit = 0;
};

// Each test gets its own world with one node, named so that scripts can address it as "Hips". The
// root owns the node through the unique_ptr; the raw pointer is only for access and is good as
// long as the world keeps the node.
class TransformNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nodetest::registerOnce();
        hips = new TransformNode;
        hips->setName("Hips");
        world.root.addChild(std::unique_ptr<ObjectNode>(hips));
    }

    AnimatedWorld world;
    TransformNode* hips = nullptr;
};

TEST_F(TransformNodeTest, DegreesAreScriptSymbolsOnTheOwnTransform)
{
    // Names are matched without regard to case, and the index is also the position reported when
    // two nodes are compared.
    EXPECT_EQ(3, AnimatableTransform::channelIndexFromName("TX"));
    EXPECT_EQ(6, AnimatableTransform::channelIndexFromName("Quat"));
    EXPECT_EQ(8, AnimatableTransform::channelIndexFromName("refFrame"));

    ExprParser::evaluateText("Hips.tx = 3", &world.root, true);
    ExprParser::evaluateText("Hips.TZ = -1", &world.root, true);
    // Row 3 of the matrix holds the translation, so (3, 0) is x and (3, 2) is z.
    EXPECT_FLOAT_EQ(3.0f, hips->getLocalTM()(3, 0));
    EXPECT_FLOAT_EQ(-1.0f, hips->getLocalTM()(3, 2));
    EXPECT_FLOAT_EQ(3.0f, real(ExprParser::evaluateText("Hips.TX", &world.root, false)));

    ExprParser::evaluateText("Hips.rz = 0.5", &world.root, true);
    // Scripts give angles in radians whatever the display unit, which is degrees here: the cosine
    // of 0.5 itself is expected.
    EXPECT_NEAR(std::cos(0.5f), hips->getLocalTM()(0, 0), 1e-6);
    EXPECT_NEAR(0.5f, hips->getEulerZ(), 1e-6);
    EXPECT_FLOAT_EQ(3.0f, hips->getLocalTM()(3, 0)); // translation kept

    // Other names go on to the published ones.
    ExprParser::evaluateText("Hips.refFrame = \"world\"", &world.root, true);
    EXPECT_EQ("World", hips->getUserRefFrame());
}

TEST_F(TransformNodeTest, ScriptKeysTheChannelsOfAnAnimatableTransform)
{
    // Not bound to the frame buffer: only a forced creation makes channels.
    hips->createChannelFor(&world.data, AnimatableTransform::TX, false);
    EXPECT_TRUE(world.data.getChannels().empty());

    hips->createChannelFor(&world.data, AnimatableTransform::TX, true);
    hips->createChannelFor(&world.data, AnimatableTransform::RX, true);
    QXData::Channel* tx = world.data.findChannel(hips->getChannelName(AnimatableTransform::TX));
    QXData::Channel* quat = world.data.findChannel(hips->getChannelName(AnimatableTransform::QUAT));
    ASSERT_NE(nullptr, tx);
    ASSERT_NE(nullptr, quat); // rotations share the one quaternion channel
    EXPECT_EQ(nullptr, world.data.findChannel(hips->getChannelName(AnimatableTransform::RX)));
    // Two requests made two channels, tx and the quaternion; no separate one exists for rx.
    EXPECT_EQ(2u, world.data.getChannels().size());

    // Once a channel is bound, a script assignment sets a key at the clock's time instead of
    // writing the matrix. This gives the keys 2 at time 0 and 6 at time 1.
    world.clock = ValuePtr(0.0f);
    ExprParser::evaluateText("Hips.tx = 2", &world.root, true);
    world.clock = ValuePtr(1.0f);
    ExprParser::evaluateText("Hips.tx = 6", &world.root, true);
    ASSERT_EQ(2, tx->getNumKeys());
    EXPECT_FLOAT_EQ(0.0f, hips->getLocalTM()(3, 0)); // the node itself is untouched

    world.clock = ValuePtr(0.5f);
    // Halfway between 2 and 6 is 4, and both the script and the composition must see it.
    EXPECT_FLOAT_EQ(4.0f, real(ExprParser::evaluateText("Hips.tx", &world.root, false)));
    QX::Matrix4 composed;
    hips->composeChannelTransform(composed);
    EXPECT_FLOAT_EQ(4.0f, composed(3, 0));
    EXPECT_FLOAT_EQ(0.0f, composed(3, 1)); // ty still reads the node

    // Keying a rotation keys the quaternion channel at the clock time.
    hips->getLocalTMRef() = nodetest::rotationZ(std::numbers::pi_v<float> / 2);
    // The clock still stands at 0.5, so the key lands there and falls into the removal that starts
    // at 0.4.
    hips->keyChannel(&world.data, AnimatableTransform::RZ, nullptr);
    EXPECT_EQ(1, quat->getNumKeys());

    // Removing keys from 0.4 on leaves tx one key and empties the quaternion.
    hips->removeChannelKeys(&world.data, 0.4, 0.0);
    // An end of 0 lies before the start, yet the key at 1 goes too, so here it sets no upper
    // limit. The quaternion channel lost its only key and left the scene's data, which is why it
    // is looked up by name again and not through the earlier pointer.
    EXPECT_EQ(1, tx->getNumKeys());
    EXPECT_EQ(nullptr, world.data.findChannel(hips->getChannelName(AnimatableTransform::QUAT)));
    hips->getLocalTMRef()(3, 0) = 9.0f;
    // The source still reads the channel, whose one key gives 2 at any time, while getTX reads the
    // 9 just written to the matrix.
    EXPECT_FLOAT_EQ(2.0f, real(hips->getChannelSource(AnimatableTransform::TX)));
    EXPECT_FLOAT_EQ(9.0f, hips->getTX());

    // A copy is unbound; deleting unbinds and removes.
    TransformNode copy(*hips);
    // The copy's source reads the copy's own matrix, though the original's is bound to the
    // channel.
    EXPECT_FLOAT_EQ(9.0f, real(copy.getChannelSource(AnimatableTransform::TX)));
    hips->deleteChannelsFor(&world.data);
    EXPECT_TRUE(world.data.getChannels().empty());
    EXPECT_FLOAT_EQ(9.0f, real(hips->getChannelSource(AnimatableTransform::TX)));
}

TEST_F(TransformNodeTest, ACompositionReadsASourceBoundAfterAnEarlierComposition)
{
    // Each way a translation source can be bound elsewhere once the node
    // has been composed from its own transform; a slot or a proxy is handed
    // out before that composition and written after it.
    enum class Binding { OwnSetter, SlotHandedOut, ProxyHandedOut };
    for (const Binding binding : {Binding::OwnSetter, Binding::SlotHandedOut, Binding::ProxyHandedOut}) {
        SCOPED_TRACE(static_cast<int>(binding));
        TransformNode node;
        node.getLocalTMRef()(3, 0) = 1.0f;
        // The slot is the address of the node's own source, so a later assignment through it
        // rebinds the source without any call on the node.
        ValuePtr* slot = binding == Binding::SlotHandedOut ? node.getChannelValuePtr("tx") : nullptr;
        ValuePtr proxy = binding == Binding::ProxyHandedOut ? node.getSymbol("tx") : ValuePtr();
        QX::Matrix4 composed;
        // This first composition uses only the node's own readers. Nothing the node concludes from
        // that may outlast the binding that follows.
        node.composeChannelTransform(composed);
        EXPECT_FLOAT_EQ(1.0f, composed(3, 0));
        const ValuePtr source(7.0f);
        // Only the first way calls the node when the binding happens. The other two write through
        // something obtained earlier, so the node has to allow for a change it is not told about.
        switch (binding) {
        case Binding::OwnSetter: node.setChannelSource(AnimatableTransform::TX, source); break;
        case Binding::SlotHandedOut: *slot = source; break;
        case Binding::ProxyHandedOut: proxy.getType()->assignReferenced(proxy, source); break;
        }
        node.composeChannelTransform(composed);
        EXPECT_FLOAT_EQ(7.0f, composed(3, 0));
        // Bound back to its own reader, the node composes from itself again.
        node.resetChannelSource(AnimatableTransform::TX);
        node.composeChannelTransform(composed);
        EXPECT_FLOAT_EQ(1.0f, composed(3, 0));
    }
}

TEST_F(TransformNodeTest, QuaternionRoundTripsThroughTheEulerSources)
{
    // Half of 0.6 goes into the sine and cosine, scalar part first, giving about (0.955, 0, 0.296,
    // 0).
    const QX::Vector4 q(std::cos(0.3f), 0.0f, std::sin(0.3f), 0.0f); // 0.6 rad about y
    hips->setQuat(q);
    const QX::Vector4 back = hips->getQuat();
    // The way through Euler angles may return the opposite sign, which is the same rotation, so
    // the absolute dot product is compared and not the components.
    const float dot = q[0] * back[0] + q[1] * back[1] + q[2] * back[2] + q[3] * back[3];
    EXPECT_NEAR(1.0f, std::fabs(dot), 1e-5);
    QX::Matrix4 composed;
    hips->composeChannelTransform(composed);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(hips->getLocalTM().m_elements[i], composed.m_elements[i], 1e-5) << i;
}

TEST_F(TransformNodeTest, QuaternionReadsEachAngleFromItsOwnSource)
{
    ExprParser::evaluateText("Hips.rx = 0.3", &world.root, true);
    ExprParser::evaluateText("Hips.ry = -0.4", &world.root, true);
    ExprParser::evaluateText("Hips.rz = 1.1", &world.root, true);
    // Builds the expected quaternion from three angles in radians. The comparisons below are
    // exact, so an angle taken from the wrong place, or one recomputed with a different rounding,
    // makes them fail.
    const auto quatOfAngles = [](float x, float y, float z) {
        QX::Matrix3 rotation;
        rotation.fromEulers(0, QX::Vector3(x, y, z));
        return QX::Quat::fromMatrix(rotation);
    };
    const auto angle = [this](const char* name) {
        return real(ExprParser::evaluateText(std::string("Hips.") + name, &world.root, false));
    };
    // Unbound angles: the transform's own, exactly as its sources read them.
    EXPECT_EQ(quatOfAngles(angle("rx"), angle("ry"), angle("rz")), hips->getQuat());
    // One angle bound elsewhere is read from there, the others still from
    // the transform.
    hips->setChannelSource(AnimatableTransform::RY, ValuePtr(0.25f));
    // Only the y angle comes from the bound value; x and z must still be those of the matrix, and
    // resetting the source brings y back to it as well.
    EXPECT_EQ(quatOfAngles(hips->getEulerX(), 0.25f, hips->getEulerZ()), hips->getQuat());
    hips->resetChannelSource(AnimatableTransform::RY);
    EXPECT_EQ(quatOfAngles(hips->getEulerX(), hips->getEulerY(), hips->getEulerZ()), hips->getQuat());
}

TEST_F(TransformNodeTest, UserSpaceValuesUseTheDisplayUnitAndTheEulerCache)
{
    struct Case {
        const char* text;
        std::string shown;
    };
    // Case does not matter, and a text that names no known frame, such as "up" or an empty one,
    // falls back to the parent frame.
    for (const Case& c : {Case{"world", "World"}, Case{"WORLD", "World"}, Case{"Character", "Character"},
                          Case{"up", "Parent"}, Case{"", "Parent"}}) {
        hips->setUserRefFrame(c.text);
        EXPECT_EQ(c.shown, hips->getUserRefFrame()) << c.text;
    }
    // The values set below are checked against the local matrix, so they have to be relative to
    // the parent.
    hips->setUserRefFrame("parent");

    // Past a half turn, the typed angle reads back as typed.
    hips->setUserEulerX(190.0f);
    // The matrix cannot tell 190 degrees from -170, so the typed angle has to be remembered beside
    // it.
    EXPECT_NEAR(190.0f, hips->getUserEulerX(), 1e-3);
    EXPECT_GT(world.renderer.redraws, 0);
    // Changed by other means, the angle is recomputed.
    hips->getLocalTMRef() = nodetest::rotationZ(0.25f, 1.0f, 2.0f, 3.0f);
    EXPECT_NEAR(0.0f, hips->getUserEulerX(), 1e-3);
    // The new matrix no longer fits the remembered angles. Reading must notice this and derive
    // them again: 0.25 radians is about 14.3 degrees.
    EXPECT_NEAR(0.25f * 57.29578f, hips->getUserEulerZ(), 1e-3);
    EXPECT_FLOAT_EQ(2.0f, hips->getUserTY());

    world.unit = 2; // revolutions
    hips->setUserTX(5.0f);
    EXPECT_FLOAT_EQ(5.0f, hips->getLocalTM()(3, 0));
    // Setting a translation must not disturb the rotation of 0.25 radians about z that was written
    // before.
    EXPECT_NEAR(std::cos(0.25f), hips->getLocalTM()(0, 0), 1e-5); // rotation kept
    hips->setUserEulerX(0.5f);
    // Half a revolution is pi radians, whose cosine is -1.
    EXPECT_NEAR(-1.0f, hips->getLocalTM()(2, 2), 1e-5); // half a turn about x
    EXPECT_NEAR(0.5f, hips->getUserEulerX(), 1e-5);

    world.unit = 1; // radians
    // The rotation has not been touched since; the same half turn is now shown as pi, so a
    // remembered angle must follow a change of unit.
    EXPECT_NEAR(std::numbers::pi, hips->getUserEulerX(), 1e-5);
}

TEST_F(TransformNodeTest, LoadsTheLegacyAnimationChild)
{
    auto document = channeltest::parse(channeltest::readFile(std::string(KESTROVA_TEST_DATA_DIR) +
                                                             "/transforms/legacy-animation.xml"));
    // A scene channel of an unknown element's name is still loaded from it.
    world.data.getOrCreateChannel(QXData::CHANNEL_REAL, hips->getChannelName(AnimatableTransform::TZ));

    // Loading the node also fills channels in the scene's data, not just the node: the checks
    // below find them there under the node's channel names.
    hips->loadFromXMLElement(document->getRootElement());
    EXPECT_TRUE(hips->getAddToFrameBuffer());
    EXPECT_EQ(ObjectNode::WorldFrame, hips->getRefFrame());
    EXPECT_FLOAT_EQ(2.0f, hips->getLocalTM()(3, 1));

    auto* tx = dynamic_cast<QXData::RealChannel*>(world.data.findChannel(hips->getChannelName(AnimatableTransform::TX)));
    ASSERT_NE(nullptr, tx);
    EXPECT_EQ(hips->getChannelName(AnimatableTransform::TX), tx->getChannelName());
    ASSERT_EQ(3, tx->getNumKeys());
    EXPECT_FLOAT_EQ(0.5f, tx->getKeys()[1].time);
    EXPECT_FLOAT_EQ(2.0f, tx->getKeys()[1].value);
    QXData::Channel* quat = world.data.findChannel(hips->getChannelName(AnimatableTransform::QUAT));
    ASSERT_NE(nullptr, quat);
    EXPECT_EQ(1, quat->getNumKeys());
    // Loading creates no channel for ty, while the tz channel made beforehand receives its two
    // keys.
    EXPECT_EQ(nullptr, world.data.findChannel(hips->getChannelName(AnimatableTransform::TY)));
    QXData::Channel* tz = world.data.findChannel(hips->getChannelName(AnimatableTransform::TZ));
    ASSERT_NE(nullptr, tz);
    EXPECT_EQ(2, tz->getNumKeys());

    // Saving writes the flag and never an "Animation" child.
    AdvXMLParser::Document out("Hips");
    AdvXMLParser::Element& element = hips->saveToXMLElement(out.getRootElement());
    EXPECT_EQ("true", element.getAttribute("addToFrameBuffer").getValue());
    // Asking for a child that does not exist gives a null element and no error, so its absence is
    // tested with isNull.
    EXPECT_TRUE(AdvXMLParser::XMLNode::isNull(element.getElement("Animation")));
    EXPECT_FALSE(AdvXMLParser::XMLNode::isNull(element.getElement("TransformMatrix")));
}

TEST_F(TransformNodeTest, CompareLocatesTheFirstDifferingSource)
{
    hips->getLocalTMRef()(3, 1) = 1.5f;
    TransformNode copy(*hips);
    EXPECT_NO_THROW(hips->compare(copy, 1e-6));

    // Sources in degree order, each failure located under its index.
    hips->setChannelSource(AnimatableTransform::TY, ValuePtr(1.0f));
    // Two sources now differ, at index 4 and at index 6. The first round must report 4, the lower
    // one; the assignment at the end of the loop then makes the ty sources equal, so that the
    // second round gets as far as 6.
    copy.setChannelSource(AnimatableTransform::TY, ValuePtr(2.0f));
    copy.setChannelSource(AnimatableTransform::QUAT, ValuePtr("not a quaternion"));
    for (const char* expected : {"ValuePtr[4].", "ValuePtr[6].TypeID"}) {
        try {
            hips->compare(copy, 1e-6);
            FAIL() << "no exception";
        } catch (const CppUnit::CompareException& e) {
            // A reverse search limited to position 0 finds the text only at the very start, so
            // this checks the beginning of the location and ignores the rest.
            EXPECT_EQ(0u, e.location.rfind(expected, 0)) << e.location;
        }
        copy.setChannelSource(AnimatableTransform::TY, ValuePtr(1.0f));
    }

    // The transform is compared before the sources.
    copy.getLocalTMRef()(3, 1) = 2.0f;
    // The quaternion sources still differ from the loop above, so a location without "ValuePtr"
    // shows that the matrix was looked at first.
    try {
        hips->compare(copy, 1e-6);
        FAIL() << "no exception";
    } catch (const CppUnit::CompareException& e) {
        EXPECT_EQ(std::string::npos, e.location.find("ValuePtr")) << e.location;
    }
}

TEST_F(TransformNodeTest, TheTransformMatrixTokenWalksIntoTheNode)
{
    const PropertyIterator matrix = hips->getChildIterator(PropertyTokens::kTransformMatrix);
    // The token leads back to the node itself, seen as a property source, and not to a separate
    // object for the matrix. A token the node does not know gives an empty iterator.
    EXPECT_EQ(PropertyIterator(static_cast<PropertySource*>(hips)), matrix);
    EXPECT_EQ(PropertyIterator(), hips->getChildIterator(PropertyTokens::kVector3));
}

// The tx channel has the keys 2 and 6 and the clock stands halfway, so the composed x is 4, while
// the node's own x stays 0. The y value is written to the matrix and has no key, which lets one
// recorded frame show both kinds of source.
TEST_F(TransformNodeTest, TheFrameBufferRecordsWhatTheChannelsCompose)
{
    hips->createChannelFor(&world.data, AnimatableTransform::TX, true);
    world.clock = ValuePtr(0.0f);
    ExprParser::evaluateText("Hips.tx = 2", &world.root, true);
    world.clock = ValuePtr(1.0f);
    ExprParser::evaluateText("Hips.tx = 6", &world.root, true);
    world.clock = ValuePtr(0.5f);
    hips->getLocalTMRef()(3, 1) = 5.0f;
    ASSERT_FLOAT_EQ(0.0f, hips->getLocalTM()(3, 0));

    // Binding gives the node its index in the buffer, so the index can be read only after this
    // call.
    hips->bindToFrameBuffer(&world.position);
    const int index = hips->getBufferIndex();
    world.position.recordNextFrame();
    ASSERT_EQ(1, world.position.getFrameNumber());
    const QX::Matrix4& recorded = world.position.getBufferedTM(index);
    EXPECT_FLOAT_EQ(4.0f, recorded(3, 0)); // the keyed channel at the clock
    EXPECT_FLOAT_EQ(5.0f, recorded(3, 1)); // unkeyed: the frame recorded from
    EXPECT_FLOAT_EQ(0.0f, hips->getLocalTM()(3, 0)) << "recording leaves the node's own transform";

    // Stored on the live frame, the composition becomes the node's own.
    world.position.goToStart();
    // Back at the start, storing the transforms writes into the node itself: x changes from 0 to
    // the channel's 4, and y keeps the 5 it had.
    world.position.rerecordTransforms();
    EXPECT_FLOAT_EQ(4.0f, hips->getLocalTM()(3, 0));
    EXPECT_FLOAT_EQ(5.0f, hips->getLocalTM()(3, 1));
}

TEST_F(TransformNodeTest, AnUnkeyedNodeKeepsItsTransformInEveryRecordedFrame)
{
    const QX::Matrix4 placed = nodetest::rotationZ(0.5f, 1.0f, 2.0f, 3.0f);
    hips->getLocalTMRef() = placed;
    hips->bindToFrameBuffer(&world.position);
    const int index = hips->getBufferIndex();
    // One frame would not be enough: the first is composed from the node and the later ones follow
    // from a recorded frame, so an error that adds up or a wrongly repeated entry shows only from
    // the second on.
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        world.position.recordNextFrame();
        const QX::Matrix4& recorded = world.position.getBufferedTM(index);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(placed.m_elements[i], recorded.m_elements[i], 1e-5) << i;
    }
}

TEST(TransformNodeRecordingTest, ANodeWhoseEntryRepeatsTakesWhatChangesAfterwards)
{
    // An unkeyed node's entry repeats from the second recorded frame on
    // (the buffer copies it without asking). Each way the next frame's
    // transform can come from elsewhere must still reach frame 4.
    enum class Change { SourceBound, SlotHandedOut, ProxyHandedOut, OwnTransformRead, CurrentElsewhere };
    nodetest::registerOnce();
    for (const Change change : {Change::SourceBound, Change::SlotHandedOut, Change::ProxyHandedOut,
                                Change::OwnTransformRead, Change::CurrentElsewhere}) {
        SCOPED_TRACE(static_cast<int>(change));
        // A new world for each change keeps the recorded frames and bindings of one case out of
        // the next. The root owns the node.
        AnimatedWorld world;
        auto* node = new TransformNode;
        world.root.addChild(std::unique_ptr<ObjectNode>(node));
        node->getLocalTMRef() = nodetest::rotationZ(0.5f, 1.0f, 2.0f, 3.0f);
        // Slot and proxy are taken before any frame is recorded and written only after the third,
        // so the repetition has already begun when the change arrives.
        ValuePtr* slot = change == Change::SlotHandedOut ? node->getChannelValuePtr("tx") : nullptr;
        ValuePtr proxy = change == Change::ProxyHandedOut ? node->getSymbol("tx") : ValuePtr();
        node->bindToFrameBuffer(&world.position);
        const int index = node->getBufferIndex();
        for (int frame = 1; frame <= 3; ++frame)
            world.position.recordNextFrame();
        ASSERT_NEAR(1.0f, world.position.getBufferedTM(index)(3, 0), 1e-6f);

        const ValuePtr seven(7.0f);
        // Declared outside the switch because it may become the current position and must still
        // exist while frame 4 is recorded.
        FrameBufferIterator first(&world.buffer);
        switch (change) {
        case Change::SourceBound: node->setChannelSource(AnimatableTransform::TX, seven); break;
        case Change::SlotHandedOut: *slot = seven; break;
        case Change::ProxyHandedOut: proxy.getType()->assignReferenced(proxy, seven); break;
        // Changing the node's own matrix counts only if the sources read it, so this case records
        // inside an OwnTransformScope below.
        case Change::OwnTransformRead: node->getLocalTMRef()(3, 0) = 7.0f; break;
        case Change::CurrentElsewhere:
            // The stored x of frame 1 is changed and this iterator made the current position, so
            // the sources read frame 1 while the world's own position goes on from frame 3.
            first.goToFrame(1);
            (*first.getStoredTM(index))(3, 0) = 7.0f;
            FrameBufferPositions::setCurrent(&first);
            break;
        }
        if (change == Change::OwnTransformRead) {
            // The scope object has to live until the frame is recorded; its effect ends with the
            // block.
            AnimatableTransform::OwnTransformScope own;
            world.position.recordNextFrame();
        } else {
            world.position.recordNextFrame();
        }
        // The current position is global and may still point to the local iterator, so it is set
        // back before that iterator is destroyed, and before the checks.
        FrameBufferPositions::setCurrent(&world.position);
        ASSERT_EQ(4, world.position.getFrameNumber());
        EXPECT_NEAR(7.0f, world.position.getBufferedTM(index)(3, 0), 1e-6f);
        // The y translation was left at 2 in all five cases, so frame 4 must take over the new x
        // without losing the rest.
        EXPECT_NEAR(2.0f, world.position.getBufferedTM(index)(3, 1), 1e-6f);
    }
}

} // namespace
