/*
 * Checks how animation channels are read from XML and written back. Text from a data file or a
 * literal is parsed into a document, its elements go to AnimationData or to a single channel, and
 * the keys that result are compared with expected times and values. The way back runs through
 * saveChannels or saveToXMLElement and render, whose text must match to the last character.
 * Refused input is covered too: bad numbers, unknown element names, duplicate channel names and
 * key times that cannot be ordered. The fixture holds the document and the channel set that a
 * test's steps share.
 */
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/QuatChannel.h"
#include "scene/nodes/tree/RealChannel.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "scene/nodes/tree/tests/ChannelTestSupport.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

using namespace channeltest;
using QXData::AnimationData;
using QXData::QuatChannel;
using QXData::RealChannel;

namespace {

using RealKeys = std::vector<std::pair<float, float>>;

// Flattens a real channel into time and value pairs that EXPECT_EQ can compare and print. A null
// pointer or a channel of another kind gives an empty list, so a missing channel fails against
// expected keys instead of crashing the test.
RealKeys keysOf(const QXData::Channel* channel)
{
    RealKeys keys;
    const auto* real = dynamic_cast<const RealChannel*>(channel);
    if (real)
        for (const RealKey& key : real->getKeys())
            keys.emplace_back(key.time, key.value);
    return keys;
}

// Throws when the name is absent or belongs to a channel of another kind, which fails the test
// with that name in the message. The reference points into data, so it is good only while data
// keeps the channel.
const QuatChannel& quatChannel(const AnimationData& data, const std::string& name)
{
    const auto* channel = dynamic_cast<const QuatChannel*>(data.findChannel(name));
    if (!channel)
        throw std::runtime_error("no quaternion channel " + name);
    return *channel;
}

// A quaternion and its negative are the same rotation, so the absolute value of the dot product is
// compared with 1. For instance (c, 0, 0, c) against (-c, 0, 0, -c) gives -1 and passes. Both
// arguments must have unit length.
void expectSameRotation(const QX::Vector4& expected, const QX::Vector4& actual)
{
    EXPECT_NEAR(1.0f, std::fabs(expected.dot(actual)), 1e-5f);
}

// GoogleTest builds a new fixture object for each test, so data starts without channels every
// time. Loads within one test, however, go into the same set.
class ChannelPersistenceTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }

    // Loads the "Animation" element of a file's root.
    void loadFixture(const std::string& name)
    {
        // The document is stored in the member first, because the element passed on the next line
        // belongs to its tree.
        document = parse(readFile(dataPath(name)));
        data.loadChannels(document->getRootElement().getElement("Animation"));
    }

    std::unique_ptr<AdvXMLParser::Document> document;
    AnimationData data;
};

TEST_F(ChannelPersistenceTest, SavedChannelsComeBackByteForByte)
{
    const std::string text = readFile(dataPath("scene-channels.xml"));
    // readFile returns an empty string for a file it cannot open, so a missing data file is caught
    // here and not as a puzzling mismatch further down.
    ASSERT_FALSE(text.empty());
    loadFixture("scene-channels.xml");
    // Fatal on purpose of the lines below, which use the results of findChannel without a null
    // check.
    ASSERT_EQ(4u, data.getChannels().size());

    EXPECT_EQ((RealKeys{{0.0f, 1.5f}, {0.5f, 2.0f}}), keysOf(data.findChannel("Hips.tx")));
    // "cubic" is kept, and the channel evaluates linearly.
    auto* cubic = dynamic_cast<RealChannel*>(data.findChannel("Hips.ty"));
    ASSERT_NE(nullptr, cubic);
    EXPECT_EQ(2, cubic->getInterpolationType());
    // The interpolator is brought up to date after loading and before valueAt is asked for a value
    // between keys.
    cubic->updateInterpolator();
    EXPECT_FLOAT_EQ(-0.075f, cubic->valueAt(1.0f / 6));
    EXPECT_EQ(0, data.findChannel("Spine.ry")->getInterpolationType());
    EXPECT_EQ(0, data.findChannel("Spine.ry")->getNumKeys());
    // Files write x, y, z, w; memory holds w first.
    const QuatChannel& quat = quatChannel(data, "Hips.quat");
    ASSERT_EQ(3, quat.getNumKeys());
    EXPECT_EQ(QX::Vector4(1.0f, 0.0f, 0.0f, 0.0f), quat.getKeys()[0].q);
    EXPECT_EQ(QX::Vector4(0.0f, 0.0f, -1.0f, 0.0f), quat.getKeys()[2].q);
    EXPECT_EQ(1.25f, quat.getKeys()[2].time);

    // The result is compared with the raw text of the file, so the data file itself must have the
    // form render gives: tab indentation, the same attribute order and no line break after the
    // closing root tag.
    AdvXMLParser::Document saved("Scene");
    data.saveChannels(saved.getRootElement());
    EXPECT_EQ(text, render(saved));
}

TEST_F(ChannelPersistenceTest, ChannelSavesItsKeysWithExactTwins)
{
    RealChannel channel;
    channel.setChannelName("Hips.tx");
    channel.setKeyFrameAt(0.0f, 1.5f);
    channel.setKeyFrameAt(0.5f, 2.0f);
    AdvXMLParser::Document document("Scene");
    AdvXMLParser::Element& element = channel.saveToXMLElement(document.getRootElement());
    EXPECT_EQ("Channel", element.getName());
    // Comparing addresses shows that the returned reference is the element inside the document and
    // not a copy, so a caller may go on adding to it.
    EXPECT_EQ(&element, &document.getRootElement().getElement("Channel"));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene>\n"
              "\t<Channel name=\"Hips.tx\" type=\"linear\">\n"
              "\t\t<Key bx=\"00000000\" x=\"0.0\" by=\"3fc00000\" y=\"1.5\"/>\n"
              "\t\t<Key bx=\"3f000000\" x=\"0.5\" by=\"40000000\" y=\"2.0\"/>\n"
              "\t</Channel>\n</Scene>",
              render(document));
}

TEST_F(ChannelPersistenceTest, OlderFormsLoad)
{
    loadFixture("legacy-forms.xml");
    // The Animation element's step spaces a list without its own.
    EXPECT_EQ((RealKeys{{0.0f, 1.0f}, {0.25f, 2.0f}, {0.5f, 3.0f}}), keysOf(data.findChannel("A.tx")));
    // Child keys come after the list: one within 0.001 s replaces a value,
    // a bit pattern beats the decimal text.
    EXPECT_EQ((RealKeys{{0.0f, 1.0f}, {0.5f, 9.0f}, {1.0f, 3.0f}, {2.0f, 4.0f}}), keysOf(data.findChannel("A.ty")));
    EXPECT_EQ(0, data.findChannel("A.ty")->getInterpolationType());

    const QuatChannel& eulers = quatChannel(data, "A.quat");
    // The count is asserted before keys are indexed, since reading key 1 of a shorter list would
    // be undefined.
    ASSERT_EQ(2, eulers.getNumKeys()); // the odd trailing token is ignored
    EXPECT_EQ(0.25f, eulers.getKeys()[1].time);
    expectSameRotation(QX::Vector4(1.0f, 0.0f, 0.0f, 0.0f), eulers.getKeys()[0].q);
    // A quarter turn about z has the half angle pi/4, whose cosine and sine are both about 0.7071,
    // so w and z are both c. Rotations made from angles go through trigonometry and are compared
    // with a tolerance, while stored quaternions must match exactly.
    const float c = std::cos(std::numbers::pi_v<float> / 4);
    expectSameRotation(QX::Vector4(c, 0.0f, 0.0f, c), eulers.getKeys()[1].q);

    const QuatChannel& quats = quatChannel(data, "B.quat");
    EXPECT_EQ(1, quats.getInterpolationType()); // an unknown type reads as linear
    ASSERT_EQ(2, quats.getNumKeys());
    EXPECT_EQ(QX::Vector4(1.0f, 0.0f, 0.0f, 0.0f), quats.getKeys()[0].q);
    EXPECT_EQ(QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f), quats.getKeys()[1].q); // x y z w = 0 0 1 0

    const QuatChannel& other = quatChannel(data, "C.quat"); // an unknown format reads as quaternions
    ASSERT_EQ(1, other.getNumKeys());
    EXPECT_EQ(0.5f, other.getKeys()[0].time);
    EXPECT_EQ(QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f), other.getKeys()[0].q);

    const QuatChannel& childEulers = quatChannel(data, "D.quat");
    ASSERT_EQ(1, childEulers.getNumKeys());
    expectSameRotation(QX::Vector4(c, 0.0f, 0.0f, c), childEulers.getKeys()[0].q);
}

// Entry i of a list lands at i times the step. With 0.5 the values 4 5 6 get the times 0, 0.5 and
// 1. In the first row the attribute's 0.5 wins over the caller's 0.1. The last row shows that
// child elements keep their own times, and that a child named Other is read as a key just like
// Key.
TEST_F(ChannelPersistenceTest, ValueListStepComesFromTheAttributeOrTheCaller)
{
    const struct {
        const char* xml;
        float defaultStep;
        RealKeys expected;
    } cases[] = {
        {"<Channel values=\"4 5 6\" timeStep=\"0.5\"/>", 0.1f, {{0.0f, 4.0f}, {0.5f, 5.0f}, {1.0f, 6.0f}}},
        {"<Channel values=\"4 5 6\"/>", 0.5f, {{0.0f, 4.0f}, {0.5f, 5.0f}, {1.0f, 6.0f}}},
        {"<Channel values=\"4 5 6\"/>", 0.0f, {{0.0f, 6.0f}}}, // every key at 0: the last value stays
        {"<Channel values=\"\"/>", 0.5f, {}},
        {"<Channel timeStep=\"0.5\"><Key x=\"1\" y=\"2\"/><Other x=\"3\" y=\"4\"/></Channel>", 0.5f,
         {{1.0f, 2.0f}, {3.0f, 4.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        auto doc = parse(c.xml);
        RealChannel channel;
        channel.loadFromXMLElement(doc->getRootElement(), c.defaultStep);
        EXPECT_EQ(c.expected, keysOf(&channel));
    }
}

// Each entry of a value list is one number, or the channel is refused naming
// the entry: atof took "5abc" as 5 and "x" as 0.
TEST_F(ChannelPersistenceTest, AValueListEntryThatIsNoNumberIsRefused)
{
    // Each bad entry shows a different way to fail: digits followed by letters, no digits, and an
    // exponent without its digits. The message quotes only the bad entry, not the whole list.
    const std::pair<const char*, const char*> cases[] = {
        {"<Channel values=\"4 5abc 6\"/>", "The attribute values of <Channel> is 5abc, not a number"},
        {"<Channel values=\"4 x\"/>", "The attribute values of <Channel> is x, not a number"},
        {"<QuatChannel values=\"0 0 0 1 0 0 1e\"/>", "The attribute values of <QuatChannel> is 1e, not a number"},
    };
    for (const auto& [xml, refusal] : cases) {
        SCOPED_TRACE(xml);
        auto doc = parse(xml);
        // This text remains if the load throws nothing, so a wrongly accepted list shows up as
        // "taken" in the comparison.
        std::string message = "taken";
        try {
            if (doc->getRootElement().getName() == "QuatChannel")
                QuatChannel().loadFromXMLElement(doc->getRootElement(), 0.5f);
            else
                RealChannel().loadFromXMLElement(doc->getRootElement(), 0.5f);
        } catch (const InvalidXMLException& e) {
            message = e.what();
        }
        EXPECT_EQ(refusal, message);
    }
}

TEST_F(ChannelPersistenceTest, LoadingReplacesKeysAndKeepsAnAbsentType)
{
    RealChannel channel;
    // Type 0 differs from linear, which is 1 and is what an untouched channel is saved as. Finding
    // 0 after the load therefore proves that a missing type attribute left the setting alone.
    channel.setInterpolationType(0);
    channel.setKeyFrameAt(7.0f, 7.0f);
    auto doc = parse("<Channel name=\"Arm.tz\"><Key x=\"1\" y=\"2\"/></Channel>");
    channel.loadFromXMLElement(doc->getRootElement(), 0.0f);
    EXPECT_EQ("Arm.tz", channel.getChannelName());
    EXPECT_EQ(0, channel.getInterpolationType());
    EXPECT_EQ((RealKeys{{1.0f, 2.0f}}), keysOf(&channel));

    QuatChannel quat;
    // The loaded channel has a different value at the same time 1. If loading left the cached
    // value in place, valueAt(1.0f) below would still answer (0, 1, 0, 0) instead of (1, 0, 0, 0).
    quat.setKeyFrameAt(1.0f, QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f)); // cached for 1.0
    auto quatDoc = parse("<QuatChannel name=\"q\"><Key t=\"1\" x=\"0\" y=\"0\" z=\"0\" w=\"1\"/>"
                         "<Key t=\"2\" x=\"0\" y=\"0\" z=\"1\" w=\"0\"/></QuatChannel>");
    quat.loadFromXMLElement(quatDoc->getRootElement(), 0.0f);
    quat.updateInterpolator();
    EXPECT_EQ(QX::Vector4(1.0f, 0.0f, 0.0f, 0.0f), quat.valueAt(1.0f));
}

TEST_F(ChannelPersistenceTest, EmptySetSavesAnEmptyAnimationElement)
{
    AdvXMLParser::Document document("Scene");
    data.saveChannels(document.getRootElement());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene>\n\t<Animation refFrame=\"parent\"/>\n</Scene>",
              render(document));
    // Reading back the element just written gives an empty set again, and so does the null
    // element, which counts as having no channels and is not an error.
    data.loadChannels(document.getRootElement().getElement("Animation"));
    EXPECT_TRUE(data.getChannels().empty());
    data.loadChannels(AdvXMLParser::XMLNode::nullElement());
    EXPECT_TRUE(data.getChannels().empty());
}

TEST_F(ChannelPersistenceTest, BadChannelElementsAreRefused)
{
    auto unknown = parse("<Animation><Channel name=\"a\"/><Curve name=\"b\"/></Animation>");
    try {
        data.loadChannels(unknown->getRootElement());
        // FAIL returns from the test function, so the later cases do not run once an expected
        // exception is missing.
        FAIL() << "no exception";
    } catch (const UnregisteredTypeException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Curve")) << e.what();
    }
    auto twice = parse("<Animation><Channel name=\"a\"/><QuatChannel name=\"a\"/></Animation>");
    try {
        data.loadChannels(twice->getRootElement());
        FAIL() << "no exception";
    } catch (const DuplicateNameException& e) {
        EXPECT_STREQ("animationChannels with the name 'a' already exists.", e.what());
    }
    // The Channel element comes before the QuatChannel of the same name, so kind 0 is that of the
    // real channel.
    EXPECT_EQ(0, data.findChannel("a")->getChannelKind()); // the first one stays

    // A key time that cannot be ordered (a NaN bit pattern) is refused.
    auto notANumber =
        parse("<Animation><Channel name=\"b\"><Key bx=\"7fc00000\" x=\"0\" y=\"1\"/></Channel></Animation>");
    // The decimal text x="0" would be a valid time. The refusal shows that the bits in bx are used
    // in its place and are checked as well.
    try {
        data.loadChannels(notANumber->getRootElement());
        FAIL() << "no exception";
    } catch (const QXException& e) {
        EXPECT_STREQ("A key of the channel 'b' has a time that is not a number.", e.what());
    }
}

} // namespace
