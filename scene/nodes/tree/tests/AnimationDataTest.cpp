/*
 * Exercises a set of named animation channels: copying, clocks, overall length, loading from XML,
 * hand-over to a node tree and renaming. A set passes its clock's address on to its channels, and
 * a channel is then read through its value handle at whatever time that clock shows. Several tests
 * put the clock at 2 and read channels keyed by rising(), which give 4 there, so another reading
 * shows that a different clock, set or slot was used. The clocks are locals declared before the
 * sets that point to them, so they outlive them.
 */
#include "scene/nodes/tree/AnimationData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/tests/ValueTestSupport.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "scene/nodes/tree/RealChannel.h"
#include "scene/nodes/tree/TransformNode.h"
#include "scene/nodes/tree/tests/ChannelTestSupport.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using ExprParser::ValuePtr;
using QXData::AnimationData;
using QXData::Channel;
using QXData::RealChannel;
using valuetest::real;

namespace {

// A real channel whose end time is its "end" attribute, whatever its keys:
// the only way to get an end time that compares unordered.
class EndTimeChannel : public RealChannel {
public:
    void loadFromXMLElement(const AdvXMLParser::Element& element, float defaultTimeStep) override
    {
        // The base reads the name and the rest first; the end time is then taken from the
        // attribute alone. std::stof also accepts "nan", which is how the unordered case gets in.
        RealChannel::loadFromXMLElement(element, defaultTimeStep);
        end = std::stof(element.getAttribute("end").getValue());
    }
    float getEndTime() const override { return end; }
    std::unique_ptr<Channel> clone() const override { return std::make_unique<EndTimeChannel>(*this); }

    float end = 0.0f;
};

// The source argument is ignored: the result is an empty channel, to be filled by
// loadFromXMLElement().
std::unique_ptr<Channel> createEndTimeChannel(const Channel*)
{
    return std::make_unique<EndTimeChannel>();
}

// Every progress advance: its amount and text.
class RecordingProgress : public ProgressClient {
public:
    void setText(const std::string&) override {}
    void step() override {}
    void setRange(int, int) override {}
    void setPosition(int) override {}
    void advance(int amount, const std::string& text) override { advances.emplace_back(amount, text); }

    std::vector<std::pair<int, std::string>> advances;
};

class AnimationDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nodetest::registerOnce();
        // SetUp() runs before each test, but the creator is registered with a process-wide
        // factory. The function-local static makes the registration happen on the first run alone.
        static const bool kRegistered =
            ClassFactory<Channel>::getInstance().registerCreator("EndTimeChannel", &createEndTimeChannel, true);
        (void)kRegistered;
    }

    // A real channel of the set keyed (0, 0) and (4, 8).
    Channel* rising(AnimationData& data, const std::string& name)
    {
        // Returns the channel already in the set if the name is taken, so this can also key a
        // channel made earlier. The value is twice the time between the keys: 4 at time 2.
        Channel* channel = data.getOrCreateChannel(QXData::CHANNEL_REAL, name);
        channel->setKeyFrameAt(0.0f, 0.0f);
        channel->setKeyFrameAt(4.0f, 8.0f);
        channel->updateInterpolator();
        return channel;
    }
};

TEST_F(AnimationDataTest, ACopyEvaluatesNothingUntilItsOwnerSetsTheClock)
{
    ValuePtr clock(2.0f);
    AnimationData data;
    // The set keeps the address, not the value, so the clock must stay alive as long as the set
    // uses it.
    data.setTimeSource(&clock);
    rising(data, "Hips.tx");
    data.getOrCreateChannel(QXData::CHANNEL_QUAT, "Hips.quat");

    AnimationData copy(data);
    EXPECT_EQ(nullptr, copy.getTimeSource());
    ASSERT_EQ(2u, copy.getChannels().size());
    for (const auto& [name, channel] : copy.getChannels()) {
        EXPECT_EQ(name, channel->getChannelName());
        EXPECT_EQ(nullptr, channel->getTimeSource()) << name;
        // The pointers must differ, or keying the copy would change the source as well.
        EXPECT_NE(data.findChannel(name), channel.get()) << "a clone, not the source's channel";
    }
    // Without a clock the copy reads the shared one (time 0).
    EXPECT_FLOAT_EQ(4.0f, real(data.findChannel("Hips.tx")->getValuePtr()));
    EXPECT_FLOAT_EQ(0.0f, real(copy.findChannel("Hips.tx")->getValuePtr()));
    copy.setTimeSource(&clock);
    EXPECT_FLOAT_EQ(4.0f, real(copy.findChannel("Hips.tx")->getValuePtr()));

    // The copy's keys are its own.
    copy.findChannel("Hips.tx")->setKeyFrameAt(8.0f, 1.0f);
    // The key added at 8 lengthens the copy from 4 to 8, while the source still ends at its own
    // last key, 4.
    EXPECT_EQ(4.0f, data.getChannelLength("Hips.tx"));
    EXPECT_EQ(8.0f, copy.getChannelLength("Hips.tx"));
}

TEST_F(AnimationDataTest, CopyingChannelsReplacesThemOnTheSetsOwnClock)
{
    ValuePtr clock(2.0f);
    ValuePtr otherClock(1.0f);
    AnimationData source;
    source.setTimeSource(&otherClock);
    rising(source, "Knee.tx");
    AnimationData target;
    target.setTimeSource(&clock);
    // This channel has no counterpart in the source. It must be gone after the copy, which is why
    // exactly one channel is expected below.
    target.getOrCreateChannel(QXData::CHANNEL_REAL, "Hips.tx");

    target.copyChannelsFrom(source);
    ASSERT_EQ(1u, target.getChannels().size());
    Channel* copied = target.findChannel("Knee.tx");
    ASSERT_NE(nullptr, copied);
    EXPECT_NE(source.findChannel("Knee.tx"), copied);
    EXPECT_EQ(&clock, copied->getTimeSource());
    // Tells the two clocks apart: on the target's clock, 2, the channel gives 4; on the source's
    // clock, 1, it would give 2.
    EXPECT_FLOAT_EQ(4.0f, real(copied->getValuePtr()));

    // Clearing the set before cloning would lose its channels here, so copying onto itself has to
    // leave even the channel's address unchanged.
    target.copyChannelsFrom(target);
    EXPECT_EQ(copied, target.findChannel("Knee.tx")) << "a set copied onto itself stays";
}

// The length starts from 0, so an empty set and ends of -3 and -1 both give 0. A comparison with
// NaN is false either way round, so NaN is tried both before and after 2: in neither place may it
// become the length or hide the 2.
TEST_F(AnimationDataTest, TheAnimationLengthIsTheGreatestEndAndAtLeastZero)
{
    const float unordered = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> ends; // of channels "a", "b", ... in that order
        float length;
    };
    const std::vector<Case> cases = {
        {{2.5f, 4.0f}, 4.0f}, {{4.0f, 2.5f}, 4.0f},      {{}, 0.0f},
        {{-3.0f, -1.0f}, 0.0f}, {{unordered, 2.0f}, 2.0f}, {{2.0f, unordered}, 2.0f},
        {{unordered}, 0.0f},
    };
    for (const Case& c : cases) {
        std::string text = "<Animation>";
        // Names run "a", "b" and so on, so the name order of the channels is the order of the
        // case. The ends used survive std::to_string() and std::stof() exactly, which lets the
        // length be compared with EXPECT_EQ.
        for (std::size_t i = 0; i < c.ends.size(); ++i)
            text += "<EndTimeChannel name=\"" + std::string(1, static_cast<char>('a' + i)) + "\" end=\"" +
                    (std::isnan(c.ends[i]) ? std::string("nan") : std::to_string(c.ends[i])) + "\"/>";
        text += "</Animation>";
        auto document = channeltest::parse(text);
        AnimationData data;
        data.loadChannels(document->getRootElement());
        EXPECT_EQ(c.length, data.getAnimationLength()) << text;
    }
}

TEST_F(AnimationDataTest, LoadingAdvancesTheProgressByEachChannelsExtent)
{
    const std::string tx = "<Channel name=\"Hips.tx\"><Key x=\"0\" y=\"1\"/></Channel>";
    const std::string quat = "<QuatChannel name=\"Hips.quat\"/>";
    // The line breaks and indentation between the elements count for neither channel. The first
    // text has 52 characters and advances the progress by 51, the second has 31 and advances it by
    // 31.
    auto document = channeltest::parse("<Animation timeStep=\"0.5\">\n  " + tx + "\n  " + quat + "\n</Animation>");
    RecordingProgress progress;
    AnimationData data;
    data.loadChannels(document->getRootElement(), &progress);
    // The reader ends an element with an end tag before the end tag's ">",
    // an empty element after its "/>".
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{
                  {static_cast<int>(tx.size()) - 1, "Loading channel: Hips.tx"},
                  {static_cast<int>(quat.size()), "Loading channel: Hips.quat"}}),
              progress.advances);
}

// The hand-over binds the slots of the buffered nodes of a tree to the
// set's channels of their names; nodes that keep no buffered transforms
// are passed over.
TEST_F(AnimationDataTest, CollectingChannelNamesHandsTheSetToTheBufferedNodes)
{
    // The tree is a chain: Robot, Hips, Knee, Marker. Hips and Knee are buffered. Robot is not,
    // yet the walk must go through it to reach them, and Marker is passed over although its parent
    // is buffered.
    TransformNode root;
    root.setName("Robot");
    TransformNode hips;
    hips.setName("Hips");
    hips.setAddToFrameBuffer(true);
    TransformNode knee;
    knee.setName("Knee");
    knee.setAddToFrameBuffer(true);
    TransformNode marker;
    marker.setName("Marker");
    root.addChild(&hips, false);
    hips.addChild(&knee, false);
    knee.addChild(&marker, false);
    // Asking the nodes for the names keeps the test's channels matched to the names that the nodes
    // look up.
    const std::string hipsTX = hips.getChannelName(AnimatableTransform::TX);
    const std::string kneeTY = knee.getChannelName(AnimatableTransform::TY);
    const std::string markerTX = marker.getChannelName(AnimatableTransform::TX);

    ValuePtr clock(2.0f);
    AnimationData edited;
    edited.setTimeSource(&clock);
    hips.createChannelFor(&edited, AnimatableTransform::TX, true);
    // Keys the channel made just above, since the set already has that name. It would read 4 at
    // clock 2, so the 5 expected after the hand-over can come from the other set alone.
    rising(edited, hipsTX);

    // A set that adds the knee's and the marker's channels and keys the
    // hips' differently.
    AnimationData other;
    other.setTimeSource(&clock);
    Channel* otherHips = other.getOrCreateChannel(QXData::CHANNEL_REAL, hipsTX);
    otherHips->setKeyFrameAt(0.0f, 5.0f);
    otherHips->updateInterpolator();
    rising(other, kneeTY);
    rising(other, markerTX);

    root.collectChannelNames(&other);
    // The single key (0, 5) holds beyond its time, giving 5 at clock 2. The knee had no channel
    // before and now reads the rising one, 4.
    EXPECT_FLOAT_EQ(5.0f, real(hips.getChannelSource(AnimatableTransform::TX)));
    EXPECT_FLOAT_EQ(4.0f, real(knee.getChannelSource(AnimatableTransform::TY)));
    EXPECT_FLOAT_EQ(marker.getTX(), real(marker.getChannelSource(AnimatableTransform::TX)))
        << "the marker keeps no buffered transforms";

    // A set without the hips' channel gives the hips their own value back.
    hips.getLocalTMRef()(3, 0) = 9.0f;
    AnimationData empty;
    root.collectChannelNames(&empty);
    // Element (3, 0) of the local matrix is the x translation. The released slot reads the 9
    // written there after the hand-over, not the 5 of the previous set.
    EXPECT_FLOAT_EQ(9.0f, real(hips.getChannelSource(AnimatableTransform::TX)));
    EXPECT_FLOAT_EQ(knee.getTY(), real(knee.getChannelSource(AnimatableTransform::TY)));
}

// An object's keys are kept under its full name: renamed, its channels,
// and theirs alone, take the new name, unless another channel has it.
TEST_F(AnimationDataTest, TheChannelsOfARenamedObjectFollowItsName)
{
    struct Case {
        const char* renamed;
        const char* to;
        // The expected result of renameChannelsOf(): false when no channel took the new name,
        // whether through a clash or because no channel belongs to the renamed object.
        bool followed;
        std::vector<std::string> names;
    };
    // A name matches up to a dot, not as a bare prefix: "hero.Joints.Spine" leaves
    // "hero.Joints.Spine2.tx" alone, and "hero.Joints.Spin" matches nothing. Renaming the outer
    // "hero" takes along the channels of all its joints.
    const Case cases[] = {
        {"hero.Joints.Spine", "hero.Joints.Back", true,
         {"hero.Joints.Back.rq", "hero.Joints.Back.tx", "hero.Joints.Spine2.tx", "hero.Joints.Spine3.tx",
          "villain.Joints.Spine.tx"}},
        {"hero", "heroine", true,
         {"heroine.Joints.Spine.rq", "heroine.Joints.Spine.tx", "heroine.Joints.Spine2.tx",
          "heroine.Joints.Spine3.tx", "villain.Joints.Spine.tx"}},
        // A name another channel has: the channel keeps its own.
        {"hero.Joints.Spine2", "hero.Joints.Spine3", false,
         {"hero.Joints.Spine.rq", "hero.Joints.Spine.tx", "hero.Joints.Spine2.tx", "hero.Joints.Spine3.tx",
          "villain.Joints.Spine.tx"}},
        {"hero.Joints.Spin", "hero.Joints.Turn", false,
         {"hero.Joints.Spine.rq", "hero.Joints.Spine.tx", "hero.Joints.Spine2.tx", "hero.Joints.Spine3.tx",
          "villain.Joints.Spine.tx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renamed);
        AnimationData data;
        for (const char* name : {"hero.Joints.Spine.tx", "hero.Joints.Spine.rq", "hero.Joints.Spine2.tx",
                                 "hero.Joints.Spine3.tx", "villain.Joints.Spine.tx"})
            ASSERT_NE(nullptr, data.getOrCreateChannel(QXData::CHANNEL_REAL, name));
        EXPECT_EQ(c.followed, data.renameChannelsOf(c.renamed, c.to));
        std::vector<std::string> names;
        for (const auto& [name, channel] : data.getChannels()) {
            names.push_back(name);
            // A channel is known by its key in the set and by its own name; a rename has to change
            // both together.
            EXPECT_EQ(name, channel->getChannelName());
        }
        std::vector<std::string> expected = c.names;
        // The set yields its names in sorted order, so the expected ones are sorted to match.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, names);
    }
}

} // namespace
