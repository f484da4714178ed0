/*
 * Checks markers, named points attached to a body part or a joint, both alone and inside the
 * character that owns them. Loading and saving are compared as text, and older attribute and
 * position layouts are read as well. Markers share one static shape, so a test that changes it
 * affects the others until it is put back. A character takes ownership when a marker is added and
 * gives it up again on release.
 */
#include "scene/nodes/bodies/Marker.h"

#include "base/core/errors/DuplicateNameException.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/tests/BodyFixtures.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using AdvXMLParser::Document;
using QXData::CharacterData;
using QXData::Marker;

namespace {

class MarkerTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }
};

// Gives the caller ownership of a new marker read from the element with that name.
std::unique_ptr<Marker> loadMarker(const AdvXMLParser::Element& markers, const std::string& name)
{
    auto marker = std::make_unique<Marker>();
    marker->loadFromXMLElement(nodetest::namedChild(markers, "Marker", name));
    return marker;
}

TEST_F(MarkerTest, MarkerElementsReadAndWriteTheSameBytes)
{
    const std::string text = nodetest::readBodyFixture("markers.xml");
    auto source = nodetest::parseText(text);
    auto tip = loadMarker(source->getRootElement(), "Tip");
    auto knee = loadMarker(source->getRootElement(), "Knee");

    EXPECT_EQ("Hand", tip->getAttachmentName());
    EXPECT_FALSE(tip->isJointMarker());
    EXPECT_FLOAT_EQ(0.125f, tip->getLocalTM()(3, 1));
    EXPECT_EQ("KneeJoint", knee->getAttachmentName());
    EXPECT_TRUE(knee->isJointMarker());

    Document document("Markers");
    tip->saveToXMLElement(document.getRootElement());
    knee->saveToXMLElement(document.getRootElement());
    EXPECT_EQ(text, nodetest::renderDocument(document));
}

TEST_F(MarkerTest, AttachmentAttributesAndTheOlderPosition)
{
    auto source = nodetest::parseText(nodetest::readBodyFixture("markers-older.xml"));
    const AdvXMLParser::Element& markers = source->getRootElement();

    // "metaBody" wins; "joint" is not read.
    auto both = loadMarker(markers, "Both");
    EXPECT_EQ("Foot", both->getAttachmentName());
    EXPECT_FALSE(both->isJointMarker());

    // Neither attribute: a body-part marker without an attachment.
    auto neither = loadMarker(markers, "Neither");
    EXPECT_EQ("", neither->getAttachmentName());
    EXPECT_FALSE(neither->isJointMarker());

    // "Position" sets the translation and keeps the stored rotation.
    auto old = loadMarker(markers, "Old");
    // The translation sits in row 3. The entries 1 at (0, 1) and -1 at (1, 0) belong to a quarter
    // turn, which would be lost if the older position replaced the whole matrix.
    const QX::Matrix4& tm = old->getLocalTM();
    EXPECT_FLOAT_EQ(1.0f, tm(3, 0));
    EXPECT_FLOAT_EQ(2.0f, tm(3, 1));
    EXPECT_FLOAT_EQ(3.0f, tm(3, 2));
    EXPECT_FLOAT_EQ(1.0f, tm(3, 3));
    EXPECT_FLOAT_EQ(1.0f, tm(0, 1));
    EXPECT_FLOAT_EQ(-1.0f, tm(1, 0));
}

TEST_F(MarkerTest, CloneIsABodyPartMarkerWithoutCharacter)
{
    CharacterData robot;
    robot.setName("Robot");
    auto marker = std::make_unique<Marker>();
    marker->setName("Elbow");
    marker->setAttachmentName("ElbowJoint");
    // Set so that the difference in the clone is visible: the attachment name is copied, the joint
    // flag is not.
    marker->setIsJointMarker(true);
    marker->getLocalTMRef()(3, 2) = 4.0f;
    robot.addMarker("Elbow", std::move(marker));
    Marker& stored = *robot.findMarker("Elbow");
    EXPECT_EQ(&robot, stored.getCharacter());
    EXPECT_EQ("Robot.Markers.Elbow", stored.getFullName());

    auto copy = stored.clone();
    auto* clone = dynamic_cast<Marker*>(copy.get());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ("Elbow", clone->getName());
    EXPECT_EQ("ElbowJoint", clone->getAttachmentName());
    EXPECT_FALSE(clone->isJointMarker());
    EXPECT_EQ(nullptr, clone->getCharacter());
    EXPECT_FLOAT_EQ(4.0f, clone->getTMForBuffer(FrameBufferPositions::getCurrent())(3, 2));

    // Reset forgets the character and the attachment.
    stored.reset();
    EXPECT_EQ(nullptr, stored.getCharacter());
    EXPECT_EQ("", stored.getAttachmentName());
}

TEST_F(MarkerTest, EveryMarkerDrawsTheOneSharedShape)
{
    Marker first;
    Marker second;
    // getGeometry puts the material back to "markers" when asked, so a reference kept from earlier
    // can show another material until the next call.
    const Geometry& shape = first.getGeometry();
    EXPECT_EQ(&shape, &second.getGeometry());
    EXPECT_EQ(Geometry::Marker, shape.getKind());
    EXPECT_FLOAT_EQ(Marker::kSharedShapeScale, shape.getParam0());
    EXPECT_EQ("markers", shape.getRenderMaterial());
    EXPECT_EQ(Marker::kSelectionCategory, first.getCategory());

    // Someone else drew with it in another material: asking again restores it.
    Marker::getSharedShape().setRenderMaterial("other");
    EXPECT_EQ("markers", second.getGeometry().getRenderMaterial());
    // A new scale reaches every marker.
    Marker::getSharedShape().setParams(0.05f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(0.05f, second.getGeometry().getParam0());
    // The shape outlives this test, so its scale is put back by hand; asking for the geometry
    // restores the material but leaves the scale alone.
    Marker::getSharedShape().setParams(Marker::kSharedShapeScale, 0.0f, 0.0f, 0.0f);
}

TEST_F(MarkerTest, CharacterMarkerMapRefusesTakenNamesAndFindsRenamedMarkers)
{
    CharacterData robot;
    auto first = std::make_unique<Marker>();
    first->setName("Tip");
    // Kept because ownership moves into the character on the next line; it identifies the marker
    // later.
    Marker* tip = first.get();
    robot.addMarker("Tip", std::move(first));

    auto second = std::make_unique<Marker>();
    second->setName("Tip");
    // A try block and not EXPECT_THROW, because the message is examined too. FAIL leaves the test
    // at once.
    try {
        robot.addMarker("Tip", std::move(second));
        FAIL() << "a taken marker name was accepted";
    } catch (const DuplicateNameException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Marker"));
    }
    // The refused call leaves the map with the first marker alone.
    EXPECT_EQ(1u, robot.getMarkers().size());

    std::string name = "Tip";
    // Changes the string in place: Tip is taken, so a two-digit number is appended.
    robot.makeUniqueMarkerName(name);
    EXPECT_EQ("Tip01", name);

    // Renamed after it was added, it is still found by the object.
    tip->setName("Renamed");
    // Release goes by the object and not by name: an unknown marker gives null and removes
    // nothing, and the first marker is returned although its name no longer matches the one it was
    // added under.
    Marker stranger;
    EXPECT_EQ(nullptr, robot.releaseMarker(stranger));
    std::unique_ptr<Marker> released = robot.releaseMarker(*tip);
    EXPECT_EQ(tip, released.get());
    EXPECT_TRUE(robot.getMarkers().empty());
}

} // namespace
