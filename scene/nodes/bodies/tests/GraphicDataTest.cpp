/*
 * Checks how a drawable shape node loads, saves, copies, resizes and reaches a renderer. Recording
 * doubles keep what a GraphicData passes out, so a test can compare a whole history of sizes or
 * the exact pointers given. In the round-trip tests, XML text is loaded into nodes, saved into a
 * fresh document and compared with the source as text. The fixture owns the world and the attached
 * render objects, which outlive the graphics declared inside the tests.
 */
#include "scene/nodes/bodies/GraphicData.h"

#include "base/core/xml/XMLNames.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/tests/BodyFixtures.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using AdvXMLParser::Document;
using AdvXMLParser::Element;
using QXData::GraphicData;

namespace {

// Notes the sizes it is given.
class SizedRenderObject : public nodetest::FakeRenderObject {
public:
    using FakeRenderObject::FakeRenderObject;
    // Copies four floats, so the pointer must reach at least four values. Keeping the calls in
    // order lets a test check how many notifications came, not just the last size.
    void setSize(const float* size) override { sizes.emplace_back(size[0], size[1], size[2], size[3]); }
    std::vector<QX::Vector4> sizes;
};

// Notes which shape each render object draws.
class ShapeRecordingRenderer : public nodetest::FakeRenderer {
public:
    // Stores the raw pointers before the base fake does its work. They serve identity checks and
    // own nothing.
    Renderable* createRenderObject(const Geometry* geometry, const QX::Matrix4* binding, RenderObjectOwner* owner,
                                   const std::string& label) override
    {
        shapes.push_back(geometry);
        bindings.push_back(binding);
        return FakeRenderer::createRenderObject(geometry, binding, owner, label);
    }
    std::vector<const Geometry*> shapes;
    std::vector<const QX::Matrix4*> bindings;
};

class GraphicDataTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }

    // The fixture keeps ownership and the graphic gets a plain pointer. The returned reference
    // stays valid when the vector grows, since only the unique_ptr moves and not the object.
    SizedRenderObject& attachRenderObject(GraphicData& graphic)
    {
        objects.push_back(std::make_unique<SizedRenderObject>(nullptr, &world.renderer.log));
        graphic.setRenderObject(objects.back().get());
        return *objects.back();
    }

    nodetest::FakeWorld world;
    // Declared after world and so destroyed before it, because each object was given a pointer to
    // the log inside world's renderer.
    std::vector<std::unique_ptr<SizedRenderObject>> objects;
};

// Sets four parameters whatever the kind; the ones left out become 0.
Geometry shape(Geometry::Kind kind, float p0, float p1 = 0, float p2 = 0, float p3 = 0)
{
    Geometry geometry(kind);
    geometry.setParams(p0, p1, p2, p3);
    return geometry;
}

TEST_F(GraphicDataTest, NewGraphicIsADrawnSphereWithoutMaterialOrParent)
{
    GraphicData graphic;
    const Geometry& geometry = graphic.getGeometry();
    EXPECT_EQ(Geometry::Sphere, geometry.getKind());
    EXPECT_FLOAT_EQ(0.1f, geometry.getParam0());
    EXPECT_TRUE(geometry.isRendered());
    EXPECT_EQ("", geometry.getRenderMaterial());
    EXPECT_EQ(nullptr, geometry.getGeometryParent());
    EXPECT_TRUE(graphic.isGraphic());
    EXPECT_TRUE(graphic.isBodyElement());
    EXPECT_FALSE(graphic.isBodyPart());

    // Saved and read back, its shape draws as "inertial".
    Document document("MetaBody");
    Element& written = graphic.saveToXMLElement(document.getRootElement());
    EXPECT_EQ("Graphic", written.getName());
    GraphicData loaded;
    loaded.loadFromXMLElement(written);
    EXPECT_EQ("inertial", loaded.getGeometry().getRenderMaterial());
    EXPECT_FLOAT_EQ(0.1f, loaded.getGeometry().getParam0());
}

TEST_F(GraphicDataTest, GraphicElementsReadAndWriteTheSameBytes)
{
    const std::string text = nodetest::readBodyFixture("graphics.xml");
    auto source = nodetest::parseText(text);
    GraphicData visor;
    visor.loadFromXMLElement(nodetest::namedChild(source->getRootElement(), "Graphic", "Visor"));
    GraphicData badge;
    badge.loadFromXMLElement(nodetest::namedChild(source->getRootElement(), "Graphic", "Badge"));

    EXPECT_EQ("Visor", visor.getName());
    EXPECT_EQ(Geometry::Cylinder, visor.getGeometry().getKind());
    EXPECT_FLOAT_EQ(0.5f, visor.getGeometry().getParam1());
    EXPECT_EQ("inertial", visor.getGeometry().getRenderMaterial());
    EXPECT_FLOAT_EQ(0.125f, visor.getLocalTM()(3, 1));
    // A material of the element's own stays.
    EXPECT_EQ("metal", badge.getGeometry().getRenderMaterial());
    EXPECT_EQ(Geometry::Cuboid, badge.getGeometry().getKind());

    // The save order has to follow the fixture, Visor before Badge, because the whole document is
    // compared as text.
    Document document("MetaBody");
    visor.saveToXMLElement(document.getRootElement());
    badge.saveToXMLElement(document.getRootElement());
    EXPECT_EQ(text, nodetest::renderDocument(document));
}

TEST_F(GraphicDataTest, GraphicWithoutGeometryLoadsAsASphereOfRadiusZero)
{
    auto source = nodetest::parseText(nodetest::readBodyFixture("graphic-without-geometry.xml"));
    GraphicData graphic;
    // Starts from a cuboid, so the sphere expected below can only come from loading. Its radius is
    // 0 and not the 0.1 of a new graphic: a missing shape does not fall back to the constructor's
    // default.
    graphic.setGeometry(shape(Geometry::Cuboid, 1, 2, 3));
    graphic.loadFromXMLElement(source->getRootElement().getElement("Graphic"));
    EXPECT_EQ("Bare", graphic.getName());
    EXPECT_EQ(Geometry::Sphere, graphic.getGeometry().getKind());
    EXPECT_EQ(0.0f, graphic.getGeometry().getParam0());
    EXPECT_EQ("inertial", graphic.getGeometry().getRenderMaterial());
}

TEST_F(GraphicDataTest, GraphicChildOfANodeTravelsThroughTheNodeFactory)
{
    TransformNode body;
    body.setName("Head");
    auto graphic = std::make_unique<GraphicData>();
    graphic->setName("Nose");
    graphic->setGeometry(shape(Geometry::Cuboid, 1, 2, 3));
    body.addChild(std::move(graphic));

    Document document("MetaBody");
    body.saveToXMLElement(document.getRootElement());
    EXPECT_EQ(nodetest::readBodyFixture("graphic-child.xml"), nodetest::renderDocument(document));
    TransformNode loaded;
    // The root element itself stands for the node: loading from it gives Nose as a direct child,
    // not a nested Head node.
    loaded.loadFromXMLElement(document.getRootElement());
    ASSERT_EQ(1u, loaded.getChildren().size());
    auto* nose = dynamic_cast<GraphicData*>(loaded.getChildren()[0]);
    ASSERT_NE(nullptr, nose);
    EXPECT_EQ("Nose", nose->getName());
    EXPECT_EQ(Geometry::Cuboid, nose->getGeometry().getKind());
    EXPECT_FLOAT_EQ(3.0f, nose->getGeometry().getParam2());
    EXPECT_EQ("inertial", nose->getGeometry().getRenderMaterial());
}

TEST_F(GraphicDataTest, NumberOfSizeParametersFollowsTheKind)
{
    struct Case {
        Geometry::Kind kind;
        int count;
    };
    GraphicData graphic;
    // One graphic is reused, so the count has to come from the current shape at each call and not
    // from a value kept at construction.
    for (const Case& c : {Case{Geometry::Cylinder, 2}, Case{Geometry::Mesh, 3}, Case{Geometry::Sphere, 1},
                          Case{Geometry::Hinge, 0}, Case{Geometry::SwingLimit, 4}}) {
        graphic.setGeometry(Geometry(c.kind));
        EXPECT_EQ(c.count, graphic.getNumSizeParameters()) << c.kind;
    }
}

TEST_F(GraphicDataTest, SizingChangesTheShapeAndTellsTheRenderObject)
{
    GraphicData graphic;
    graphic.setGeometry(shape(Geometry::Cuboid, 1, 2, 3));
    // Without a render object only the shape changes.
    graphic.scaleBy(QX::Vector3(2, 2, 2));
    EXPECT_FLOAT_EQ(6.0f, graphic.getGeometry().getParam2());

    SizedRenderObject& object = attachRenderObject(graphic);
    // A cuboid uses three sizes. The fourth is still stored in the shape, but getSize and the
    // render object get 0 in its place.
    graphic.setSize(QX::Vector4(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(4.0f, graphic.getGeometry().getParam(3));
    // Filled with nines so that getSize has to overwrite the unused fourth slot too.
    QX::Vector4 size(9, 9, 9, 9);
    graphic.getSize(size);
    EXPECT_EQ(QX::Vector4(1, 2, 3, 0), size);

    // Factors count by magnitude: 1 * 2 = 2, 2 * 3 = 6, 3 * 0.5 = 1.5, and the stored 4 becomes 8.
    // Unlike setSize, scaling passes the fourth value on to the render object.
    graphic.scaleBy(QX::Vector3(2, -3, 0.5f));
    graphic.scaleUniformly(0.5f);
    // Scaling with the body scales uniformly.
    graphic.scaleDimensions(4.0f);
    // One entry per call since the render object was attached: halving the second row gives 1, 3,
    // 0.75, 4, and times 4 gives 4, 12, 3, 16. The first scaleBy came too early to appear, and
    // attaching sends no size by itself.
    const std::vector<QX::Vector4> expected = {
        {1, 2, 3, 0}, {2, 6, 1.5f, 8}, {1, 3, 0.75f, 4}, {4, 12, 3, 16}};
    EXPECT_EQ(expected, object.sizes);
}

TEST_F(GraphicDataTest, RenderObjectDrawsTheGraphicsOwnShapeAtItsTransform)
{
    ShapeRecordingRenderer renderer;
    world.handle.renderer = &renderer;
    GraphicData graphic;
    graphic.createRenderObjectsRecursive(&world.handle, nullptr);
    ASSERT_EQ(1u, renderer.shapes.size());
    // Addresses are compared, not values: the renderer must get the graphic's own shape and the
    // matrix of the current frame buffer, not copies.
    EXPECT_EQ(&graphic.getGeometry(), renderer.shapes[0]);
    EXPECT_EQ(&graphic.getTMForBuffer(FrameBufferPositions::getCurrent()), renderer.bindings[0]);
    EXPECT_NE(nullptr, graphic.getRenderObject());
    // The handle lives in the fixture and outlasts the local renderer, so it is pointed back
    // before that renderer goes away.
    world.handle.renderer = &world.renderer;
}

TEST_F(GraphicDataTest, CloneAndCopyOwnTheirShapeAndNotifyNobody)
{
    GraphicData graphic;
    graphic.setName("Fin");
    graphic.setGeometry(shape(Geometry::Sphere, 0.3f));
    std::unique_ptr<ObjectNode> cloned = graphic.clone();
    auto* clone = dynamic_cast<GraphicData*>(cloned.get());
    ASSERT_NE(nullptr, clone);
    GraphicData copy(graphic);

    for (GraphicData* other : {clone, &copy}) {
        EXPECT_EQ("Fin", other->getName());
        EXPECT_NE(&graphic.getGeometry(), &other->getGeometry());
        EXPECT_EQ(nullptr, other->getGeometry().getGeometryParent());
        // The script binding of the shape reaches no parent.
        Geometry& own = const_cast<Geometry&>(other->getGeometry());
        ExprParser::ValuePtr radius = own.getSymbol("radius");
        // Assigning goes through the value's type and writes into the shape. Had the shape been
        // shared, the source would read 2 as well and not its own 0.3.
        radius.getType()->assign(radius, ExprParser::ValuePtr(2.0f));
        EXPECT_FLOAT_EQ(2.0f, other->getGeometry().getParam0());
        EXPECT_FLOAT_EQ(0.3f, graphic.getGeometry().getParam0());
    }
}

TEST_F(GraphicDataTest, GeometryIsAChildPropertySource)
{
    GraphicData graphic;
    EXPECT_EQ(PropertyIterator(static_cast<PropertySource*>(const_cast<Geometry*>(&graphic.getGeometry()))),
              graphic.getChildIterator(XMLNames::getToken("Geometry")));
    EXPECT_EQ(PropertyIterator(static_cast<PropertySource*>(&graphic)),
              graphic.getChildIterator(PropertyTokens::kTransformMatrix));
}

TEST_F(GraphicDataTest, ResetGivesBackTheNewShapeAndTransform)
{
    GraphicData graphic;
    graphic.setName("Tail");
    graphic.setGeometry(shape(Geometry::Cuboid, 1, 2, 3));
    // Name, shape and transform are moved away from their defaults first, so a value that reset
    // skipped would show.
    graphic.getLocalTMRef() = nodetest::translation(1, 2, 3);
    graphic.reset();
    EXPECT_EQ("", graphic.getName());
    EXPECT_EQ(Geometry::Sphere, graphic.getGeometry().getKind());
    EXPECT_FLOAT_EQ(0.1f, graphic.getGeometry().getParam0());
    EXPECT_EQ(QX::Matrix4(), graphic.getLocalTM());
}

} // namespace
