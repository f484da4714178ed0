/*
 * Checks the small node kinds from three sides: the factory makes them by element name, they
 * survive saving and loading as children of a transform node, and a graphic's category follows its
 * geometry. The round trip builds a parent in memory, saves it to an XML document, inspects the
 * elements, then loads the same document into a second node and compares. The factory and loading
 * tests rely on the kinds registered in the fixture's SetUp.
 */
#include "scene/nodes/bodies/GraphicData.h"
#include "scene/nodes/tree/LookAtNode.h"
#include "scene/nodes/bodies/Marker.h"
#include "scene/nodes/tree/UpVectorNode.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/XMLNode.h"

#include <gtest/gtest.h>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace {

// Googletest builds a new fixture object for each test, so no test sees a world another one
// changed.
class SmallNodeKindsTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }
    nodetest::FakeWorld world;
};

TEST_F(SmallNodeKindsTest, FactoryMakesTheKindsByTheirElementNames)
{
    const ClassFactory<ObjectNode>& factory = ClassFactory<ObjectNode>::getInstance();
    // The cast checks the type of the object made, and fails for null as well. The result of
    // create is a temporary that lives until the end of the statement, so the pointer must not be
    // kept.
    EXPECT_NE(nullptr, dynamic_cast<QXData::LookAtNode*>(factory.create("Lookat", nullptr, true).get()));
    EXPECT_NE(nullptr, dynamic_cast<QXData::UpVectorNode*>(factory.create("UpVector", nullptr, true).get()));
    EXPECT_NE(nullptr, dynamic_cast<QXData::Marker*>(factory.create("Marker", nullptr, true).get()));
    EXPECT_NE(nullptr, dynamic_cast<QXData::GraphicData*>(factory.create("Graphic", nullptr, true).get()));
}

TEST_F(SmallNodeKindsTest, OwnedLookAtAndUpVectorChildrenRoundTrip)
{
    TransformNode head;
    head.setName("Head");
    auto lookAt = std::make_unique<QXData::LookAtNode>();
    lookAt->setName("Target");
    lookAt->getLocalTMRef() = nodetest::translation(0.0f, 1.0f, 5.0f);
    // Name and transform are set before this line because the local pointer gives the node up
    // here.
    head.addChild(std::move(lookAt));
    auto up = std::make_unique<QXData::UpVectorNode>();
    up->setName("Up");
    head.addChild(std::move(up));

    AdvXMLParser::Document document("Head");
    Element& saved = head.saveToXMLElement(document.getRootElement());
    const Element& childNodes = saved.getElement("ChildNodes");
    // Stops the test if the element is absent, since the lookups below read from it.
    ASSERT_FALSE(XMLNode::isNull(childNodes));
    const Element& lookAtElement = childNodes.getElement("Lookat");
    ASSERT_FALSE(XMLNode::isNull(lookAtElement));
    EXPECT_EQ("Target", lookAtElement.getAttribute("name").getValue());
    EXPECT_FALSE(XMLNode::isNull(lookAtElement.getElement("TransformMatrix")));
    EXPECT_FALSE(XMLNode::isNull(childNodes.getElement("UpVector")));

    TransformNode loaded;
    loaded.loadFromXMLElement(document.getRootElement());
    // An assertion and not an expectation, because the lines below index children 0 and 1. They
    // also require the saved order: look-at first, up vector second.
    ASSERT_EQ(2u, loaded.getChildren().size());
    auto* target = dynamic_cast<QXData::LookAtNode*>(loaded.getChildren()[0]);
    ASSERT_NE(nullptr, target);
    EXPECT_TRUE(loaded.ownsChild(target));
    EXPECT_EQ("Target", target->getName());
    // The translation lies in row 3, so column 2 holds the z value, the 5 given above.
    EXPECT_FLOAT_EQ(5.0f, target->getLocalTM()(3, 2));
    EXPECT_NE(nullptr, dynamic_cast<QXData::UpVectorNode*>(loaded.getChildren()[1]));
}

TEST_F(SmallNodeKindsTest, GraphicCategoryFollowsTheGeometryKind)
{
    struct Case {
        Geometry::Kind kind;
        int category;
    };
    QXData::GraphicData graphic;
    // One graphic goes through all the cases, so each category must replace the one before: after
    // the sphere's 1, the plane must give 3.
    for (const Case& c : {Case{Geometry::CameraFrustum, 6}, Case{Geometry::Hinge, 0}, Case{Geometry::Null, 0},
                          Case{Geometry::Sphere, 1}, Case{Geometry::Plane, 3}, Case{Geometry::Cylinder, 2},
                          Case{Geometry::SwingLimit, 4}, Case{Geometry::Bone, 4}, Case{Geometry::Animation, 3}}) {
        graphic.setGeometry(Geometry(c.kind));
        // The kind is added to the message because a failure inside the loop would not otherwise
        // tell which case it was.
        EXPECT_EQ(c.category, graphic.getCategory()) << c.kind;
        EXPECT_EQ(c.kind, graphic.getGeometry().getKind());
    }

    // Copies keep the geometry; reset makes it the default sphere.
    graphic.setGeometry(Geometry(Geometry::Mesh));
    // A mesh is not the default, so a copy that lost its geometry would be noticed. For the same
    // reason the sphere found after reset can only come from reset.
    QXData::GraphicData copy(graphic);
    EXPECT_EQ(Geometry::Mesh, copy.getGeometry().getKind());
    graphic.reset();
    EXPECT_EQ(Geometry::Sphere, graphic.getGeometry().getKind());
}

} // namespace
