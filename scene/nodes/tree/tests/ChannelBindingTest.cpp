/*
 * Follows a channel from its creation by the class factory, through its value handle, to the node
 * slot that it drives. A handle reads the channel at its clock's current time, and assigning to
 * the handle sets a key at that time. Binding looks up the channel's name and puts the handle in
 * the slot found, so the node's value then changes with the clock. The last test covers
 * AnimationData, which creates channels by name, gives them its clock and removes them.
 */
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/QuatChannel.h"
#include "scene/nodes/tree/RealChannel.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/expr/values/SymbolContainer.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "scene/nodes/tree/tests/ChannelTestSupport.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

using ExprParser::ValuePtr;
using QXData::AnimationData;
using QXData::Channel;
using QXData::QuatChannel;
using QXData::RealChannel;
using valuetest::real;

namespace {

// A node with one degree of freedom, "tx", whose slot holds either its own
// value or a channel's handle.
class SlotNode : public SymbolContainer {
public:
    explicit SlotNode(std::string name) : SymbolContainer(std::move(name)) {}
    ValuePtr getSymbol(const std::string& name) override
    {
        // A proxy stands for the slot itself, so what binding assigns to the symbol replaces the
        // slot's content, not that of a temporary copy. Other names go to the base class.
        if (name == "tx")
            return ValuePtr::proxy(slot);
        return SymbolContainer::getSymbol(name);
    }
    ValuePtr slot{3.0f};
};

class ChannelBindingTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }
};

TEST_F(ChannelBindingTest, FactoryMakesTheKindsByName)
{
    auto& factory = ClassFactory<Channel>::getInstance();
    ASSERT_NE(nullptr, factory.findClassName("Channel"));
    // The factory is keyed by element name, which for real channels differs from the class name:
    // "Channel" leads to RealChannel.
    EXPECT_EQ("RealChannel", *factory.findClassName("Channel"));
    EXPECT_EQ("QuatChannel", *factory.findClassName("QuatChannel"));

    auto real = QXData::createChannel(QXData::CHANNEL_REAL);
    auto quat = QXData::createChannel(QXData::CHANNEL_QUAT);
    EXPECT_NE(nullptr, dynamic_cast<RealChannel*>(real.get()));
    EXPECT_NE(nullptr, dynamic_cast<QuatChannel*>(quat.get()));
    // Kinds without a class give null and no exception, unlike the unknown element name further
    // down.
    EXPECT_EQ(nullptr, QXData::createChannel(QXData::CHANNEL_NONE));
    EXPECT_EQ(nullptr, QXData::createChannel(2));

    auto doc = channeltest::parse("<QuatChannel name=\"Arm.quat\" type=\"const\"/>");
    auto loaded = QXData::createChannelFromElement(doc->getRootElement(), 0.0f);
    EXPECT_EQ(1, loaded->getChannelKind());
    EXPECT_EQ("Arm.quat", loaded->getChannelName());
    EXPECT_EQ(0, loaded->getInterpolationType());

    auto unknown = channeltest::parse("<Curve/>");
    EXPECT_THROW(QXData::createChannelFromElement(unknown->getRootElement(), 0.0f), UnregisteredTypeException);

    // Registration runs once per process.
    EXPECT_THROW(QXData::registerChannelKinds(), DuplicateNameException);
}

TEST_F(ChannelBindingTest, FactoryCopiesOnlyChannelsOfItsOwnClass)
{
    auto creator = ClassFactory<Channel>::getInstance().findCreator("Channel");
    ASSERT_NE(nullptr, creator);
    RealChannel source;
    source.setChannelName("Hips.tx");
    source.setKeyFrameAt(1.0f, 2.0f);
    // Given a source, the creator returns a copy with its name and keys.
    auto copy = creator(&source);
    EXPECT_EQ("Hips.tx", copy->getChannelName());
    EXPECT_EQ(1, copy->getNumKeys());

    QuatChannel other;
    try {
        // A quaternion channel is refused by the real channels' creator. The exception is caught
        // by hand so that its text can be compared too.
        creator(&other);
        FAIL() << "no exception";
    } catch (const QXException& e) {
        EXPECT_STREQ("Incorrect source type for cloning Channel", e.what());
    }
}

TEST_F(ChannelBindingTest, NamesOfKindsAndTypes)
{
    EXPECT_EQ(0, QXData::channelKindFromName("Channel"));
    EXPECT_EQ(1, QXData::channelKindFromName("QuatChannel"));
    // Kinds go by element name, so the class name "RealChannel" is as unknown as an empty string,
    // and both give 3.
    EXPECT_EQ(3, QXData::channelKindFromName("RealChannel"));
    EXPECT_EQ(3, QXData::channelKindFromName(""));
    EXPECT_EQ(0, QXData::interpolationTypeFromName("const"));
    EXPECT_EQ(1, QXData::interpolationTypeFromName("linear"));
    EXPECT_EQ(2, QXData::interpolationTypeFromName("cubic"));
    // Matching is case-sensitive, and an unknown name falls back to linear, 1. The reverse lookup
    // does the same for a number out of range, such as 7.
    EXPECT_EQ(1, QXData::interpolationTypeFromName("Cubic"));
    EXPECT_EQ(1, QXData::interpolationTypeFromName(""));
    EXPECT_STREQ("cubic", QXData::interpolationTypeName(2));
    EXPECT_STREQ("linear", QXData::interpolationTypeName(7));
}

TEST_F(ChannelBindingTest, HandleReadsAtTheClockAndKeysByAssignment)
{
    ValuePtr clock(0.5f);
    RealChannel channel;
    channel.setTimeSource(&clock);
    channel.setKeyFrameAt(0.0f, 0.0f);
    channel.setKeyFrameAt(1.0f, 10.0f);
    channel.updateInterpolator();

    ValuePtr handle = channel.getValuePtr();
    EXPECT_EQ(15, handle.getType()->getKind()); // a read-write member
    // Halfway between the keys (0, 0) and (1, 10).
    EXPECT_FLOAT_EQ(5.0f, real(handle));
    // The channel holds the clock's address, so the existing handle follows the new time without
    // being fetched again: 0.25 gives 2.5.
    clock = ValuePtr(0.25f);
    EXPECT_FLOAT_EQ(2.5f, real(handle));

    clock = ValuePtr(2.0f);
    // Writing through the handle at clock 2 adds the key (2, 7) behind those at 0 and 1.
    handle.getType()->assign(handle, ValuePtr(7.0f));
    ASSERT_EQ(3, channel.getNumKeys());
    EXPECT_EQ(2.0f, channel.getKeys()[2].time);
    EXPECT_EQ(7.0f, channel.getKeys()[2].value);

    ValuePtr readOnly = channel.getValuePtr();
    readOnly.makeReadOnly();
    readOnly.getType()->assign(readOnly, ValuePtr(9.0f)); // ignored
    EXPECT_EQ(3, channel.getNumKeys());
    // The ignored 9 leaves three keys, and the read-only handle still reads the 7 set before.
    EXPECT_FLOAT_EQ(7.0f, real(readOnly));
}

TEST_F(ChannelBindingTest, QuaternionHandleReadsAndKeys)
{
    ValuePtr clock(1.0f);
    QuatChannel channel("Hips.quat");
    channel.setTimeSource(&clock);
    ValuePtr handle = channel.getValuePtr();
    // Without keys the channel reads as the identity. The components are stored scalar first, so
    // that is (1, 0, 0, 0).
    const float* identity = handle.getType()->getVector4(handle);
    EXPECT_EQ(QX::Vector4(1.0f, 0.0f, 0.0f, 0.0f), QX::Vector4(identity[0], identity[1], identity[2], identity[3]));

    // In that order this is a half turn about z, a unit quaternion clearly different from the
    // identity.
    const float q[] = {0.0f, 0.0f, 0.0f, 1.0f};
    ValuePtr value;
    value.setVector4(q);
    handle.getType()->assign(handle, value);
    ASSERT_EQ(1, channel.getNumKeys());
    EXPECT_EQ(1.0f, channel.getKeys()[0].time);
    EXPECT_EQ(QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f), channel.getKeys()[0].q);
    const float* read = handle.getType()->getVector4(handle);
    EXPECT_EQ(1.0f, read[3]);
}

TEST_F(ChannelBindingTest, ChannelsWithoutAClockRunOnTheSharedOne)
{
    RealChannel channel;
    channel.setKeyFrameAt(0.0f, 0.0f);
    channel.setKeyFrameAt(1.0f, 10.0f);
    // The shared clock belongs to the whole process. Expecting 0 here relies on tests that change
    // it putting 0 back, as this one does at its end.
    EXPECT_EQ(0.0f, real(Channel::getSharedClock()));
    EXPECT_EQ(0.0f, channel.getClockTime());

    ValuePtr frameTime(0.5f);
    // The shared clock now refers to the local variable, so changing that from 0.5 to 0.75 moves
    // the reading from 5 to 7.5.
    Channel::setSharedClock(ValuePtr::extRO(frameTime));
    EXPECT_FLOAT_EQ(5.0f, channel.getValue());
    frameTime = ValuePtr(0.75f);
    EXPECT_FLOAT_EQ(7.5f, channel.getValue());
    Channel::setSharedClock(ValuePtr(0.0f)); // before frameTime goes
}

TEST_F(ChannelBindingTest, BindingStoresTheHandleInTheTargetSlot)
{
    SymbolContainer scene("scene");
    SlotNode hips("Hips");
    scene.add("Hips", &hips);
    hips.setParent(&scene);
    // No call below is handed the resolver, but it must stay alive: with a null root, the
    // channel's full name is looked up from the scene, first "Hips", then "tx".
    SymbolResolver resolver(&scene);

    ValuePtr clock(0.5f);
    RealChannel channel;
    channel.setChannelName("Hips.tx");
    channel.setTimeSource(&clock);
    channel.setKeyFrameAt(0.0f, 0.0f);
    channel.setKeyFrameAt(1.0f, 10.0f);
    channel.bindToTarget(nullptr);
    channel.updateInterpolator();
    // The slot held the plain value 3 and now holds the channel's read-write handle, which gives 5
    // at clock 0.5.
    EXPECT_EQ(15, hips.slot.getType()->getKind());
    EXPECT_FLOAT_EQ(5.0f, real(hips.slot));

    // Relative to a given root.
    SlotNode arm("Arm");
    RealChannel relative;
    relative.setChannelName("tx");
    relative.setKeyFrameAt(0.0f, 4.0f);
    // With a root given, the name is just "tx". This channel has no clock of its own, and its
    // single key gives 4 in place of the slot's 3.
    relative.bindToTarget(&arm);
    EXPECT_FLOAT_EQ(4.0f, real(arm.slot));

    // A name that does not resolve binds nothing.
    RealChannel lost;
    lost.setChannelName("Nobody.tx");
    EXPECT_NO_THROW(lost.bindToTarget(nullptr));
    // The failed lookup also leaves the slot bound earlier as it was.
    EXPECT_FLOAT_EQ(5.0f, real(hips.slot));
}

TEST_F(ChannelBindingTest, AnimationDataCreatesFindsAndRemovesChannels)
{
    ValuePtr clock(0.0f);
    AnimationData data;
    data.setTimeSource(&clock);
    Channel* tx = data.getOrCreateChannel(QXData::CHANNEL_REAL, "Hips.tx");
    ASSERT_NE(nullptr, tx);
    EXPECT_EQ("Hips.tx", tx->getChannelName());
    EXPECT_EQ(&clock, tx->getTimeSource());
    // The name decides and the requested kind is ignored, so a caller may get a channel of another
    // kind than it asked for.
    EXPECT_EQ(tx, data.getOrCreateChannel(QXData::CHANNEL_QUAT, "Hips.tx")); // the one there wins
    EXPECT_EQ(nullptr, data.getOrCreateChannel(QXData::CHANNEL_NONE, "Hips.ty"));
    // The refused request must not leave an empty entry behind.
    EXPECT_EQ(nullptr, data.findChannel("Hips.ty"));

    tx->setKeyFrameAt(2.5f, 1.0f);
    EXPECT_EQ(2.5f, data.getChannelLength("Hips.tx"));
    // A missing channel has length 0 and is not an error.
    EXPECT_EQ(0.0f, data.getChannelLength("Hips.ty"));

    ValuePtr other(1.0f);
    data.setTimeSource(&other);
    // A new clock also reaches the channels that the set already has.
    EXPECT_EQ(&other, tx->getTimeSource());

    try {
        // Removing a missing channel throws here, while removeChannelIfPresent() lets it pass.
        data.removeChannel("Hips.ty");
        FAIL() << "no exception";
    } catch (const NotFoundException& e) {
        EXPECT_STREQ("animationChannels with the name 'Hips.ty' could not be found.", e.what());
    }
    EXPECT_NO_THROW(data.removeChannelIfPresent("Hips.ty"));
    // The pointer tx must not be used after this.
    data.removeChannelIfPresent("Hips.tx");
    EXPECT_EQ(nullptr, data.findChannel("Hips.tx"));
    data.getOrCreateChannel(QXData::CHANNEL_QUAT, "Hips.quat");
    data.removeChannel("Hips.quat");
    EXPECT_TRUE(data.getChannels().empty());
}

} // namespace
