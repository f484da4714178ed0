/*
 * Checks the stored side of collision models and fluid objects: XML reading and writing, material
 * choice, sizes, render objects, copying, the class factory and the life of the runtime model.
 * Models are built in code or loaded from fixture text, changed, and then compared by their
 * getters, by the XML they write or by the log of a recording double. The listed material names
 * are shared state that the fixture swaps for three known ones around each test. Tests with a
 * runtime model need a RecordingCollisionModelCreator in place first and keep it alive longer than
 * the models.
 */
#include "scene/nodes/bodies/CollisionModelData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/bodies/ListedMaterialNames.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/tests/BodyFixtures.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/RecordingCollisionModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using AdvXMLParser::Document;
using AdvXMLParser::Element;
using QXData::CollisionModelData;
using QXData::CollisionModelDataBase;
using QXData::FluidObjectData;

namespace {

// Gives each test the list default, rubber, ice, so indices 0, 1 and 2 have fixed meanings.
class CollisionModelDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nodetest::registerOnce();
        // Must come before the replacement, or TearDown would put the test's own list back.
        m_savedNames = listedMaterialNames();
        replaceListedMaterialNames({"default", "rubber", "ice"});
    }
    // Runs after failed checks as well, so a test may empty or change the list without restoring
    // it.
    void TearDown() override { replaceListedMaterialNames(m_savedNames); }

private:
    std::vector<std::string> m_savedNames;
};

// The elements of the models, in order, inside a "MetaBody" document.
std::string saved(const std::vector<CollisionModelDataBase*>& models)
{
    // The models become siblings under one root, in the order given, so a fixture comparison has
    // to pass them in the fixture's order.
    Document document("MetaBody");
    for (CollisionModelDataBase* model : models)
        model->saveToXMLElement(document.getRootElement());
    return nodetest::renderDocument(document);
}

template <typename Model>
std::unique_ptr<Model> loaded(const Element& element)
{
    // Starts from a new model with its defaults and lets the element overwrite them. The
    // const_cast bridges the const elements the callers hold and the non-const parameter of the
    // loader.
    auto model = std::make_unique<Model>();
    model->loadFromXMLElement(const_cast<Element&>(element));
    return model;
}

Geometry cuboid(float x, float y, float z)
{
    return Geometry(Geometry::Cuboid, QX::Vector3(x, y, z));
}

// Reads all four values, including the fourth, which no shape here counts as a size parameter.
// Comparing these vectors is exact, without a tolerance.
std::vector<float> params(const Geometry& shape)
{
    return {shape.getParam(0), shape.getParam(1), shape.getParam(2), shape.getParam(3)};
}

// A render object that remembers the sizes it was told.
class SizedRenderObject : public nodetest::FakeRenderObject {
public:
    explicit SizedRenderObject(std::vector<std::string>* log) : FakeRenderObject(nullptr, log) {}
    // Reads four floats from the pointer, so whoever calls it has to supply four values even for
    // shapes that use fewer.
    void setSize(const float* size) override { sizes.push_back({size[0], size[1], size[2], size[3]}); }
    std::vector<std::vector<float>> sizes;
};

// A renderer that remembers the shape each render object was made for. It
// keeps what it made: no compound takes these over in the tests.
class ShapeRecordingRenderer : public nodetest::FakeRenderer {
public:
    Renderable* createRenderObject(const Geometry* geometry, const QX::Matrix4* binding, RenderObjectOwner*,
                                   const std::string&) override
    {
        // The raw pointers are kept so that tests can check identity: whether the model's own
        // shape was passed, the shared null geometry, or something else.
        shapes.push_back(geometry);
        bindings.push_back(binding);
        // The objects are held by unique_ptr, so growing the vector does not move them, and `last`
        // and earlier pointers stay valid while the renderer lives.
        objects.push_back(std::make_unique<SizedRenderObject>(&log));
        last = objects.back().get();
        return last;
    }
    std::vector<const Geometry*> shapes;
    std::vector<const QX::Matrix4*> bindings;
    std::vector<std::unique_ptr<SizedRenderObject>> objects;
    SizedRenderObject* last = nullptr;
};

TEST_F(CollisionModelDataTest, ClassConstantsAndKindQueriesOfTheThreeClasses)
{
    struct Case {
        const char* label;
        // Builds a fresh object for each row, so the defaults checked below are those of the
        // constructors.
        std::function<std::unique_ptr<CollisionModelDataBase>()> make;
        int typeToken;
        std::uint32_t selectionCategory;
        std::string defaultName;
        int renderableType;
        bool collisionModel, fluidObject, collides, fluid, fluidEnabled;
    };
    // The base class answers no to each kind query and has no default name. Fluid objects differ
    // from collision models in more than the name: they do not collide, and they count as fluid
    // and fluid-enabled from the start.
    const Case cases[] = {
        {"base", [] { return std::make_unique<CollisionModelDataBase>(); }, 900, 0, "", 14, false, false, false,
         false, false},
        {"model", [] { return std::make_unique<CollisionModelData>(); }, XMLNames::getToken("CollisionSurface"), 4,
         "CollisionObject01", 1, true, false, true, false, false},
        {"fluid", [] { return std::make_unique<FluidObjectData>(); }, XMLNames::getToken("FluidObject"), 16384,
         "FluidObject01", 2, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<CollisionModelDataBase> model = c.make();
        EXPECT_EQ(c.typeToken, model->getTypeToken(0));
        EXPECT_EQ(c.selectionCategory, model->getSelectionCategory());
        EXPECT_EQ(c.defaultName, model->getDefaultName());
        EXPECT_EQ(c.renderableType, model->getRenderableType());
        EXPECT_TRUE(model->isBodyElement());
        EXPECT_EQ(c.collisionModel, model->isCollisionModel());
        EXPECT_EQ(c.fluidObject, model->isFluidObject());
        EXPECT_FALSE(model->isJoint());
        EXPECT_FALSE(model->isBodyPart());
        EXPECT_FALSE(model->isGraphic());
        EXPECT_EQ(c.collides, model->collides());
        EXPECT_EQ(c.fluid, model->isFluid());
        EXPECT_EQ(c.fluidEnabled, model->isFluidEnabled());

        // A new model of any kind: no shape, drawn, no material, no owner.
        EXPECT_EQ(nullptr, model->getOwnGeometry());
        // The two getters differ without a shape: getOwnGeometry() returns null, while
        // getGeometry() returns a shape of kind Null that can be used without a check.
        EXPECT_EQ(Geometry::Null, model->getGeometry().getKind());
        EXPECT_TRUE(model->isRendered());
        EXPECT_EQ("", model->getMaterialName());
        EXPECT_EQ(nullptr, model->getOwnerBody());
        EXPECT_EQ(nullptr, model->getRuntimeModel());
        EXPECT_FALSE(model->isRuntimeModelEnabled());
    }
    // The filters belong to collision models, not to the common base, so they are checked apart:
    // all three start on, the parent scale off.
    CollisionModelData model;
    EXPECT_TRUE(model.collidesWithParent());
    EXPECT_TRUE(model.collidesWithSiblings());
    EXPECT_TRUE(model.collidesWithAncestors());
    EXPECT_FALSE(model.usesParentScale());
}

TEST_F(CollisionModelDataTest, CollisionSurfacesReadAndWriteTheFixtureByteForByte)
{
    const std::string text = nodetest::readBodyFixture("collision-surfaces.xml");
    auto document = nodetest::parseText(text);
    // Both models are loaded from one document but saved into a new one below, so the comparison
    // covers what the models stored and not leftovers of the parsed tree.
    auto plain = loaded<CollisionModelData>(nodetest::namedChild(document->getRootElement(), "CollisionSurface", "col"));
    auto heel = loaded<CollisionModelData>(nodetest::namedChild(document->getRootElement(), "CollisionSurface", "Heel"));

    EXPECT_EQ(nullptr, plain->getOwnGeometry());
    EXPECT_TRUE(plain->isRendered());
    EXPECT_TRUE(plain->collidesWithParent() && plain->collidesWithSiblings() && plain->collidesWithAncestors());

    EXPECT_EQ("rubber", heel->getMaterialName());
    EXPECT_FALSE(heel->collidesWithParent());
    EXPECT_TRUE(heel->collidesWithSiblings());
    EXPECT_FALSE(heel->collidesWithAncestors());
    EXPECT_FALSE(heel->isRendered());
    EXPECT_TRUE(heel->usesParentScale());
    ASSERT_NE(nullptr, heel->getOwnGeometry());
    EXPECT_EQ(Geometry::Cuboid, heel->getOwnGeometry()->getKind());
    EXPECT_EQ((std::vector<float>{1, 2, 3, 0}), params(*heel->getOwnGeometry()));
    // The shape points back to its model. Later changes to the shape reach the render object
    // through this link, so reading has to set it just as setGeometry() does.
    EXPECT_EQ(heel.get(), heel->getOwnGeometry()->getGeometryParent());
    // Row 3 of the matrix holds the translation; column 1 is its y component.
    EXPECT_FLOAT_EQ(0.125f, heel->getLocalTM()(3, 1));

    // Equality of the whole text also covers attribute order, number format and whitespace, so a
    // harmless-looking change in the writer shows up here.
    EXPECT_EQ(text, saved({plain.get(), heel.get()}));
}

TEST_F(CollisionModelDataTest, FluidObjectsReadAndWriteTheFixtureByteForByte)
{
    const std::string text = nodetest::readBodyFixture("fluid-objects.xml");
    auto document = nodetest::parseText(text);
    auto lung = loaded<FluidObjectData>(nodetest::namedChild(document->getRootElement(), "FluidObject", "Lung"));
    auto floater = loaded<FluidObjectData>(nodetest::namedChild(document->getRootElement(), "FluidObject", "Float"));

    EXPECT_EQ(nullptr, lung->getOwnGeometry());
    EXPECT_TRUE(lung->isRendered());
    EXPECT_EQ("ice", floater->getMaterialName());
    EXPECT_FALSE(floater->isRendered());
    ASSERT_NE(nullptr, floater->getOwnGeometry());
    EXPECT_EQ(Geometry::Sphere, floater->getOwnGeometry()->getKind());
    EXPECT_FLOAT_EQ(0.25f, floater->getOwnGeometry()->getParam0());
    // A stored render material replaces the one a read shape starts with.
    EXPECT_EQ("fluidObject", floater->getOwnGeometry()->getRenderMaterial());

    // The comparison covers both a fluid object without a shape and one with a sphere, so an
    // absent shape must not be written as an empty one.
    EXPECT_EQ(text, saved({lung.get(), floater.get()}));
}

TEST_F(CollisionModelDataTest, ReadersGiveTheirDefaultsForMissingOrOddAttributes)
{
    auto document = nodetest::parseText(nodetest::readBodyFixture("collision-readers.xml"));
    const Element& root = document->getRootElement();

    auto bare = loaded<CollisionModelData>(nodetest::namedChild(root, "CollisionSurface", "bare"));
    EXPECT_EQ("bare", bare->getName());
    // A missing attribute reads as false even where a new model starts with true. Loading
    // therefore replaces the constructor's defaults instead of keeping them.
    EXPECT_FALSE(bare->collidesWithParent());
    EXPECT_FALSE(bare->collidesWithSiblings());
    EXPECT_FALSE(bare->collidesWithAncestors());
    EXPECT_FALSE(bare->isRendered());
    EXPECT_FALSE(bare->usesParentScale());
    EXPECT_EQ("", bare->getMaterialName());
    EXPECT_EQ(nullptr, bare->getOwnGeometry());

    // Only the exact text "true" is true.
    auto odd = loaded<CollisionModelData>(nodetest::namedChild(root, "CollisionSurface", "oddTexts"));
    EXPECT_FALSE(odd->collidesWithParent());
    EXPECT_FALSE(odd->collidesWithSiblings());
    EXPECT_TRUE(odd->collidesWithAncestors());
    EXPECT_FALSE(odd->isRendered());
    EXPECT_FALSE(odd->usesParentScale());

    // The first "Geometry" counts; it draws as "collision" without a stored
    // material.
    auto shaped = loaded<CollisionModelData>(nodetest::namedChild(root, "CollisionSurface", "plainShape"));
    // The back pointer must be the loaded model here too, although the shape came without a stored
    // material.
    ASSERT_NE(nullptr, shaped->getOwnGeometry());
    EXPECT_EQ(Geometry::Sphere, shaped->getOwnGeometry()->getKind());
    EXPECT_EQ("collision", shaped->getOwnGeometry()->getRenderMaterial());
    EXPECT_EQ(shaped.get(), shaped->getOwnGeometry()->getGeometryParent());

    auto bareFluid = loaded<FluidObjectData>(nodetest::namedChild(root, "FluidObject", "bare"));
    EXPECT_FALSE(bareFluid->isRendered());
    EXPECT_EQ("", bareFluid->getMaterialName());
    EXPECT_EQ(nullptr, bareFluid->getOwnGeometry());
    auto shapedFluid = loaded<FluidObjectData>(nodetest::namedChild(root, "FluidObject", "plainShape"));
    ASSERT_NE(nullptr, shapedFluid->getOwnGeometry());
    // A fluid object's shape without a stored material draws as "collision" as well; the fluid
    // material appears only when the element names it.
    EXPECT_EQ(Geometry::Cylinder, shapedFluid->getOwnGeometry()->getKind());
    EXPECT_EQ("collision", shapedFluid->getOwnGeometry()->getRenderMaterial());
}

TEST_F(CollisionModelDataTest, MaterialNamesAreChosenAmongTheListedOnes)
{
    // A row starts from `startName`, runs `action` and expects `name` and `index`. A non-empty
    // `error` means the action must throw exactly that text, and the name and index must be
    // unchanged.
    struct Case {
        const char* label;
        std::function<void(CollisionModelDataBase&)> action;
        std::string startName;
        std::string name;
        int index;
        std::string error;
    };
    // The name is captured by value, because the returned function runs long after the argument
    // has gone.
    const auto byName = [](const std::string& name) {
        return [name](CollisionModelDataBase& m) { m.setMaterialNameFromFSM(name); };
    };
    const auto byIndex = [](int index) { return [index](CollisionModelDataBase& m) { m.setMaterialNameIndex(index); }; };
    const auto nothing = [](CollisionModelDataBase&) {};
    // An unlisted or empty name is kept as it is but reports index 0, the same as "default". Index
    // 0 alone therefore does not tell which name is stored. Setting is stricter than loading: an
    // unlisted name throws, while an index outside 0 to 2 is ignored.
    const Case cases[] = {
        {"listed name", nothing, "rubber", "rubber", 1, ""},
        {"last listed name", nothing, "ice", "ice", 2, ""},
        {"unlisted name reads as the first", nothing, "steel", "steel", 0, ""},
        {"empty name reads as the first", nothing, "", "", 0, ""},
        {"set by name", byName("ice"), "rubber", "ice", 2, ""},
        {"names compare case-sensitively", byName("Rubber"), "ice", "ice", 2,
         "Material with the name 'Rubber' could not be found."},
        {"unlisted name refused", byName("steel"), "rubber", "rubber", 1,
         "Material with the name 'steel' could not be found."},
        {"set by index", byIndex(1), "", "rubber", 1, ""},
        {"first index", byIndex(0), "ice", "default", 0, ""},
        {"index past the list changes nothing", byIndex(3), "ice", "ice", 2, ""},
        {"negative index changes nothing", byIndex(-1), "ice", "ice", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (CollisionModelDataBase* model :
             std::vector<CollisionModelDataBase*>{new CollisionModelData, new FluidObjectData}) {
            // Takes over the raw pointer at once, so the model is freed even if an action throws.
            std::unique_ptr<CollisionModelDataBase> owned(model);
            if (!c.startName.empty()) {
                // Unlisted start names arrive as a file would bring them.
                auto document = nodetest::parseText("<MetaBody><CollisionSurface material=\"" + c.startName
                                                    + "\"/></MetaBody>");
                // The element is a CollisionSurface for fluid objects too; they still take the
                // material from it, so the tag does not matter to the loader here.
                model->loadFromXMLElement(document->getRootElement().getElement("CollisionSurface"));
            }
            if (c.error.empty()) {
                c.action(*model);
            } else {
                // Returning normally counts as a failure. Another exception type is not caught
                // here and would fail the test on its own.
                try {
                    c.action(*model);
                    ADD_FAILURE() << "no error";
                } catch (const NotFoundException& e) {
                    EXPECT_EQ(c.error, e.what());
                }
            }
            // Checked after refused choices as well, which shows that a throwing setter leaves the
            // model as it was.
            EXPECT_EQ(c.name, model->getMaterialName());
            EXPECT_EQ(c.index, model->getMaterialNameIndex());
        }
    }
}

TEST_F(CollisionModelDataTest, ListedMaterialNamesAreReadByPosition)
{
    CollisionModelData model;
    EXPECT_EQ(3, model.getNumListedMaterialNames());
    // Positions just outside both ends, 3 and -1, give an empty name instead of failing.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "default"}, {1, "rubber"}, {2, "ice"}, {3, ""}, {-1, ""}};
    for (const auto& [index, name] : cases)
        EXPECT_EQ(name, model.getListedMaterialName(index)) << index;

    // With an empty list even index 0 is out of range, so setting it changes nothing and the name
    // stays empty. Reading the index still gives 0.
    replaceListedMaterialNames({});
    EXPECT_EQ(0, model.getNumListedMaterialNames());
    EXPECT_EQ(0, model.getMaterialNameIndex());
    model.setMaterialNameIndex(0);
    EXPECT_EQ("", model.getMaterialName());
}

TEST_F(CollisionModelDataTest, AMaterialIsWrittenOnlyWhenChosen)
{
    CollisionModelData model;
    model.setName("col");
    Document before("MetaBody");
    Element& plain = model.saveToXMLElement(before.getRootElement());
    // An absent attribute comes back as a null node, not as a null pointer, hence the isNull()
    // query.
    EXPECT_TRUE(AdvXMLParser::XMLNode::isNull(plain.getAttribute("material")));

    // Choosing index 0 stores the name "default", which is then written. Before this the model
    // reported the same index 0 but had no name, so the writer must go by the name and not by the
    // index.
    model.setMaterialNameIndex(0);
    Document after("MetaBody");
    EXPECT_EQ("default", model.saveToXMLElement(after.getRootElement()).getAttribute("material").getValue());
}

TEST_F(CollisionModelDataTest, SizesFollowTheOwnShapeByKind)
{
    // `expected` holds all four values of the shape after the action; `sizeParameters` is the
    // count for the kind and does not depend on the action.
    struct Case {
        const char* label;
        Geometry shape;
        std::function<void(CollisionModelDataBase&)> action;
        std::vector<float> expected;
        int sizeParameters;
    };
    // Length is the second value of a cylinder or capsule, the third of a box, and nothing on a
    // sphere: doubling a 1, 2, 3 box gives 1, 2, 6. Scaling by a vector drops the sign, so 2
    // scaled by -3 becomes 6.
    const Case cases[] = {
        {"length of a cylinder", Geometry(Geometry::Cylinder, QX::Vector3(0.1f, 0.4f, 0)),
         [](CollisionModelDataBase& m) { m.scaleLength(2); }, {0.1f, 0.8f, 0, 0}, 2},
        {"length of a capsule", Geometry(Geometry::Sphyl, QX::Vector3(0.1f, 0.4f, 0)),
         [](CollisionModelDataBase& m) { m.scaleLength(0.5f); }, {0.1f, 0.2f, 0, 0}, 2},
        {"length of a box", cuboid(1, 2, 3), [](CollisionModelDataBase& m) { m.scaleLength(2); }, {1, 2, 6, 0}, 3},
        {"length of a sphere", Geometry(Geometry::Sphere, QX::Vector3(0.3f, 0, 0)),
         [](CollisionModelDataBase& m) { m.scaleLength(2); }, {0.3f, 0, 0, 0}, 1},
        {"uniform scale clears the fourth value", cuboid(1, 2, 3),
         [](CollisionModelDataBase& m) {
             // Puts 9 in the fourth value first, because only then can the scaling be seen to
             // clear it; a new box already has 0 there.
             m.setSize(QX::Vector4(1, 2, 3, 9));
             m.scaleUniformly(0.5f);
         },
         {0.5f, 1, 1.5f, 0}, 3},
        {"set size", cuboid(1, 2, 3), [](CollisionModelDataBase& m) { m.setSize(QX::Vector4(4, 5, 6, 7)); },
         {4, 5, 6, 7}, 3},
        {"scale by a vector", cuboid(1, 2, 3), [](CollisionModelDataBase& m) { m.scaleBy(QX::Vector3(2, -3, 0.5f)); },
         {2, 6, 1.5f, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CollisionModelData model;
        model.setGeometry(c.shape);
        EXPECT_EQ(c.sizeParameters, model.getNumSizeParameters());
        c.action(model);
        EXPECT_EQ(c.expected, params(*model.getOwnGeometry()));
        // Starts at -1 so that each component is seen to be written. The fourth comes back as 0
        // even in the "set size" row, where the shape itself holds 7.
        QX::Vector4 size(-1, -1, -1, -1);
        model.getSize(size);
        EXPECT_EQ((std::vector<float>{c.expected[0], c.expected[1], c.expected[2], 0}),
                  (std::vector<float>{size[0], size[1], size[2], size[3]}));
    }
}

TEST_F(CollisionModelDataTest, WithoutAnOwnShapeSizesDoNothing)
{
    for (CollisionModelDataBase* model :
         std::vector<CollisionModelDataBase*>{new CollisionModelData, new FluidObjectData}) {
        std::unique_ptr<CollisionModelDataBase> owned(model);
        // Setters and scalings must not create a shape as a side effect, so the own shape is still
        // null after all of them.
        EXPECT_EQ(0, model->getNumSizeParameters());
        model->setSize(QX::Vector4(1, 2, 3, 4));
        model->scaleBy(QX::Vector3(2, 2, 2));
        model->scaleUniformly(2);
        model->scaleLength(2);
        EXPECT_EQ(nullptr, model->getOwnGeometry());
        // Without a shape getSize() leaves its argument untouched, so a caller must fill it
        // beforehand if it is going to read it.
        QX::Vector4 size(7, 8, 9, 10);
        model->getSize(size);
        EXPECT_EQ((std::vector<float>{7, 8, 9, 10}), (std::vector<float>{size[0], size[1], size[2], size[3]}));
    }
}

TEST_F(CollisionModelDataTest, TheRenderObjectDrawsTheOwnShapeOnlyWhenRendered)
{
    // The renderer is declared before the model, so the render object attached further down is
    // destroyed after the model that points to it.
    ShapeRecordingRenderer renderer;
    RendererHandle handle;
    handle.renderer = &renderer;

    CollisionModelData model;
    // Three calls in three states: no shape, a shape, and a shape that is not rendered. The first
    // and third still produce a render object, but for the shared null geometry, so the caller
    // gets an object either way.
    model.createRenderObject(&handle);
    model.setGeometry(cuboid(1, 2, 3));
    model.createRenderObject(&handle);
    model.setRendered(false);
    model.createRenderObject(&handle);
    // Compares addresses: the renderer is given the model's own shape, not a copy of it.
    EXPECT_EQ((std::vector<const Geometry*>{&Geometry::getNullGeometry(), model.getOwnGeometry(),
                                            &Geometry::getNullGeometry()}),
              renderer.shapes);
    // Without a renderer handle no object is made at all, which is the one case that returns null
    // here.
    EXPECT_EQ(nullptr, model.createRenderObject(nullptr));

    // The attached render object learns each new size.
    model.setRenderObject(model.createRenderObject(&handle));
    // The renderer's latest object is the one just attached; the earlier three are not attached to
    // the model and hear of no sizes.
    SizedRenderObject* object = renderer.last;
    model.setSize(QX::Vector4(4, 5, 6, 7));
    model.scaleBy(QX::Vector3(2, 1, 1));
    ASSERT_EQ(2u, object->sizes.size());
    // setSize() passes on three values and 0 as the fourth, although the shape itself was given 7.
    EXPECT_EQ((std::vector<float>{4, 5, 6, 0}), object->sizes[0]);
    // A scaled shape shows all four of its values.
    EXPECT_EQ(params(*model.getOwnGeometry()), object->sizes[1]);
    // 4 scaled by 2, a fixed number beside the comparison with the shape, so the two cannot agree
    // on an unscaled size.
    EXPECT_EQ(8, object->sizes[1][0]);
}

TEST_F(CollisionModelDataTest, ShapeChangesRebuildOrResizeTheRenderObject)
{
    nodetest::FakeWorld world;
    auto owned = std::make_unique<CollisionModelData>();
    // The tree takes over the pointer below, but the model stays where it is, so this reference
    // remains valid as long as the world does.
    CollisionModelData& model = *owned;
    model.setGeometry(cuboid(1, 2, 3));
    world.root.addChild(std::move(owned));
    world.root.createRenderObjectsRecursive(&world.handle, nullptr);
    // Creating the tree's render objects has already counted, so the check further down compares
    // against this value and not against zero.
    const int made = world.renderer.made;
    Renderable* before = model.getRenderObject();
    ASSERT_NE(nullptr, before);

    // A resize gives the shape its three new values and 1 as the fourth.
    model.getOwnGeometry()->setParam0(5);
    EXPECT_EQ((std::vector<float>{5, 2, 3, 1}), params(*model.getOwnGeometry()));

    // Changing the kind cannot be done by resizing: exactly one more render object is made, and
    // the model ends up holding one.
    model.getOwnGeometry()->setTypeString("Sphere");
    EXPECT_EQ(made + 1, world.renderer.made);
    EXPECT_NE(nullptr, model.getRenderObject());
}

TEST_F(CollisionModelDataTest, FiltersAndScaleFlagAreReadWriteValues)
{
    CollisionModelData model;
    // Pairs the name of each flag with its getter, so a value can be written through the handle
    // and read back from the model itself.
    const std::vector<std::pair<const char*, std::function<bool()>>> flags = {
        {"collidesWithParent", [&] { return model.collidesWithParent(); }},
        {"collidesWithSiblings", [&] { return model.collidesWithSiblings(); }},
        {"collidesWithAncestors", [&] { return model.collidesWithAncestors(); }},
        {"useParentScale", [&] { return model.usesParentScale(); }},
    };
    for (const auto& [name, read] : flags) {
        SCOPED_TRACE(name);
        ExprParser::ValuePtr handle = model.getPropertyValue(XMLNames::getToken(name));
        // A default-constructed value has the type that means "no value", which is how an unknown
        // name is recognised here and below.
        ASSERT_NE(ExprParser::ValuePtr().getType(), handle.getType());
        const bool before = read();
        EXPECT_EQ(before, handle.getType()->getBool(handle));
        ExprParser::ValuePtr value;
        // Writes the opposite of the current value. The filters start true and the scale flag
        // false, so both directions of the change are covered.
        value.setBool(!before);
        handle.getType()->assign(handle, value);
        EXPECT_EQ(!before, read());
        // The same handle now reads the new value: it refers to the model's flag and is not a copy
        // taken when it was fetched.
        EXPECT_EQ(!before, handle.getType()->getBool(handle));
    }
    // Other names, and fluid objects, have no values of their own.
    EXPECT_EQ(ExprParser::ValuePtr().getType(), model.getPropertyValue(XMLNames::getToken("material")).getType());
    FluidObjectData fluid;
    EXPECT_EQ(ExprParser::ValuePtr().getType(),
              fluid.getPropertyValue(XMLNames::getToken("collidesWithParent")).getType());
    // Only collision models follow their body part's scale.
    fluid.setUseParentScale(true);
    // The flag was set just before, yet the query still says no: a fluid object does not act on
    // it.
    EXPECT_FALSE(fluid.usesParentScale());
}

TEST_F(CollisionModelDataTest, ShapeAndTransformAreOfferedOnlyWithAnOwnShape)
{
    const int geometry = XMLNames::getToken("Geometry");
    CollisionModelData model;
    // Both entries are null without a shape. The transform depends on the shape too, although the
    // node has a transform of its own all the time.
    EXPECT_TRUE(model.getChildIterator(geometry).isNull());
    EXPECT_TRUE(model.getChildIterator(PropertyTokens::kTransformMatrix).isNull());
    model.setGeometry(cuboid(1, 2, 3));
    // The child's source is the shape object itself, so edits made through it act on the model's
    // shape directly.
    EXPECT_EQ(model.getOwnGeometry(), model.getChildIterator(geometry).getPropertySource());
    EXPECT_FALSE(model.getChildIterator(PropertyTokens::kTransformMatrix).isNull());
}

TEST_F(CollisionModelDataTest, ResetKeepsMaterialOnlyInTheBase)
{
    auto document = nodetest::parseText(nodetest::readBodyFixture("collision-surfaces.xml"));
    auto heel = loaded<CollisionModelData>(nodetest::namedChild(document->getRootElement(), "CollisionSurface", "Heel"));
    // The loaded model has a value other than the default in nearly every field, so each line
    // below shows a real change back. Only the siblings filter was already true.
    heel->reset();
    EXPECT_EQ("", heel->getMaterialName());
    EXPECT_EQ(nullptr, heel->getOwnGeometry());
    EXPECT_TRUE(heel->isRendered());
    EXPECT_TRUE(heel->collidesWithParent() && heel->collidesWithSiblings() && heel->collidesWithAncestors());
    EXPECT_FALSE(heel->usesParentScale());
    EXPECT_EQ("", heel->getName());

    CollisionModelDataBase base;
    base.setGeometry(cuboid(1, 1, 1));
    base.setRendered(false);
    CollisionModelData source;
    source.setMaterialNameFromFSM("ice");
    // The cast selects the base class's copy constructor, so the result is a plain
    // CollisionModelDataBase that carries "ice". Its reset() is then the base version, which
    // leaves the material alone; the derived reset() above clears it.
    auto copy = std::make_unique<CollisionModelDataBase>(static_cast<CollisionModelDataBase&>(source));
    copy->reset();
    EXPECT_EQ("ice", copy->getMaterialName());
    base.reset();
    EXPECT_EQ(nullptr, base.getOwnGeometry());
    EXPECT_TRUE(base.isRendered());
}

TEST_F(CollisionModelDataTest, CopiesKeepTheValuesButNoOwnerAndNoRuntimeModel)
{
    // Needed before createRuntimeModel(), which throws without a creator. Being declared first, it
    // also outlives the source and its runtime model.
    nodetest::RecordingCollisionModelCreator creator;
    QXData::MetaBodyData owner;
    CollisionModelData source;
    source.setName("Heel");
    source.setRendered(false);
    source.setMaterialNameFromFSM("ice");
    source.setCollidesWithParent(false);
    source.setCollidesWithAncestors(false);
    source.setUseParentScale(true);
    source.setGeometry(cuboid(1, 2, 3));
    // The owner and the runtime model are given to the source so that the copies can be seen to
    // leave them behind.
    source.setOwnerBody(&owner);
    source.createRuntimeModel();

    // Three routes to a copy that must agree. clone() and the factory return a more general type,
    // so the loop first checks that the object is a full CollisionModelData.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<ObjectNode>()>>> ways = {
        {"copy constructor", [&] { return std::make_unique<CollisionModelData>(source); }},
        {"clone", [&] { return source.clone(); }},
        {"factory", [&] {
             return ClassFactory<CollisionModelDataBase>::getInstance().create("CollisionSurface", &source, true);
         }},
    };
    for (const auto& [label, copyOf] : ways) {
        SCOPED_TRACE(label);
        std::unique_ptr<ObjectNode> made = copyOf();
        auto* copy = dynamic_cast<CollisionModelData*>(made.get());
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ("Heel", copy->getName());
        EXPECT_FALSE(copy->isRendered());
        EXPECT_EQ("ice", copy->getMaterialName());
        EXPECT_FALSE(copy->collidesWithParent());
        EXPECT_TRUE(copy->collidesWithSiblings());
        EXPECT_FALSE(copy->collidesWithAncestors());
        EXPECT_TRUE(copy->usesParentScale());
        ASSERT_NE(nullptr, copy->getOwnGeometry());
        // The shape is duplicated, not shared, and the duplicate points to the copy. If it still
        // pointed to the source, changing the copy's shape would update the wrong model.
        EXPECT_NE(source.getOwnGeometry(), copy->getOwnGeometry());
        EXPECT_EQ((std::vector<float>{1, 2, 3, 0}), params(*copy->getOwnGeometry()));
        EXPECT_EQ(copy, copy->getOwnGeometry()->getGeometryParent());
        EXPECT_EQ(nullptr, copy->getOwnerBody());
        EXPECT_EQ(nullptr, copy->getRuntimeModel());
        // Comparing the written XML covers the stored values that have no check of their own
        // above.
        EXPECT_EQ(saved({&source}), saved({copy}));
    }
    // Copying must not redirect the source's own shape. The log holds one "create", from the
    // source, so no copy made a runtime model, and the source's is still alive.
    EXPECT_EQ(&source, source.getOwnGeometry()->getGeometryParent());
    EXPECT_EQ(std::vector<std::string>{"create"}, creator.log);
}

TEST_F(CollisionModelDataTest, FluidCopiesKeepMaterialDisplayAndADistinctShape)
{
    QXData::MetaBodyData owner;
    FluidObjectData source;
    source.setMaterialNameFromFSM("ice");
    source.setRendered(false);
    source.setGeometry(Geometry(Geometry::Sphere, QX::Vector3(0.25f, 0, 0)));
    source.setOwnerBody(&owner);
    // The same three routes as for collision models, since fluid objects have their own copy
    // constructor, clone() and factory entry.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<ObjectNode>()>>> ways = {
        {"copy constructor", [&] { return std::make_unique<FluidObjectData>(source); }},
        {"clone", [&] { return source.clone(); }},
        {"factory", [&] {
             return ClassFactory<CollisionModelDataBase>::getInstance().create("FluidObject", &source, true);
         }},
    };
    for (const auto& [label, copyOf] : ways) {
        SCOPED_TRACE(label);
        std::unique_ptr<ObjectNode> made = copyOf();
        auto* copy = dynamic_cast<FluidObjectData*>(made.get());
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ("ice", copy->getMaterialName());
        EXPECT_FALSE(copy->isRendered());
        ASSERT_NE(nullptr, copy->getOwnGeometry());
        EXPECT_NE(source.getOwnGeometry(), copy->getOwnGeometry());
        // As with collision models, the copied shape must report to the copy, and the owner body
        // is not taken along.
        EXPECT_EQ(copy, copy->getOwnGeometry()->getGeometryParent());
        EXPECT_EQ(nullptr, copy->getOwnerBody());
    }
}

TEST_F(CollisionModelDataTest, TheFactoryMakesBothKindsAndRefusesAForeignSource)
{
    ClassFactory<CollisionModelDataBase>& factory = ClassFactory<CollisionModelDataBase>::getInstance();
    // The keys are the XML element names, while the class names checked below are those of the C++
    // types.
    EXPECT_EQ((std::vector<std::string>{"CollisionSurface", "FluidObject"}), factory.getKeys());
    ASSERT_NE(nullptr, factory.findClassName("CollisionSurface"));
    EXPECT_EQ("CollisionModelData", *factory.findClassName("CollisionSurface"));
    ASSERT_NE(nullptr, factory.findClassName("FluidObject"));
    EXPECT_EQ("FluidObjectData", *factory.findClassName("FluidObject"));

    // A null source means a new object with constructor defaults, so the filters are on and the
    // model collides.
    auto model = factory.create("CollisionSurface", nullptr, true);
    ASSERT_NE(nullptr, dynamic_cast<CollisionModelData*>(model.get()));
    EXPECT_TRUE(model->collides());
    auto fluid = factory.create("FluidObject", nullptr, true);
    ASSERT_NE(nullptr, dynamic_cast<FluidObjectData*>(fluid.get()));

    // The sources are swapped on purpose: each kind is asked to copy an object of the other. Both
    // derive from the same base, so the compiler accepts this and the factory has to refuse at run
    // time.
    const std::vector<std::pair<std::string, const CollisionModelDataBase*>> foreign = {
        {"CollisionSurface", fluid.get()}, {"FluidObject", model.get()}};
    for (const auto& [kind, source] : foreign) {
        try {
            factory.create(kind, source, true);
            ADD_FAILURE() << kind << " copied a foreign source";
        } catch (const QXException& e) {
            // Both kinds report the common base class in the message, so the text does not tell
            // which one was asked for; the label does.
            EXPECT_STREQ("Incorrect source type for cloning CollisionModelDataBase", e.what()) << kind;
        }
    }
}

TEST_F(CollisionModelDataTest, TheRuntimeModelIsReleasedBeforeItIsDeleted)
{
    // Declared outside the inner block, so that its log still records what the model does on its
    // destruction.
    nodetest::RecordingCollisionModelCreator creator;
    {
        CollisionModelData model;
        model.setMaterialNameFromFSM("rubber");
        RuntimeCollisionModel& first = model.createRuntimeModel();
        EXPECT_EQ(creator.last, &first);
        // A new one replaces the old, which goes first.
        model.createRuntimeModel();
        // `first` refers to a destroyed object from here on; only creator.last is valid.
        EXPECT_EQ(creator.last, model.getRuntimeModel());
        EXPECT_FALSE(model.isRuntimeModelEnabled());
        // The run-time model follows a material chosen by name, not by index.
        model.setMaterialNameFromFSM("ice");
        // Changes the stored name to "default" without a log entry, so an index choice does not
        // reach an existing runtime model.
        model.setMaterialNameIndex(0);
        creator.log.push_back("model destroyed next");
    }
    // The order read from the log: the first model is released and destroyed before the second is
    // created, and the second goes the same way when the node is destroyed. The starting "rubber"
    // leaves no setMaterial entry, because it was chosen before any runtime model existed.
    EXPECT_EQ((std::vector<std::string>{"create", "release", "destroyed", "create", "setMaterial ice",
                                        "model destroyed next", "release", "destroyed"}),
              creator.log);
}

TEST_F(CollisionModelDataTest, WithoutAPhysicsLayerNoRuntimeModelIsMade)
{
    // No creator is declared in this test, so there is nobody to make the runtime model.
    CollisionModelData model;
    model.setName("col");
    try {
        model.createRuntimeModel();
        ADD_FAILURE() << "made a model without a creator";
    } catch (const QXException& e) {
        // The message has to contain the model's name in quotes, so that a user with many models
        // can find the one concerned.
        EXPECT_NE(std::string(e.what()).find("'col'"), std::string::npos) << e.what();
    }
    // The failed attempt leaves the model as it was, without a half-made runtime model.
    EXPECT_EQ(nullptr, model.getRuntimeModel());
}

TEST_F(CollisionModelDataTest, ATickMovesTheRuntimeModelToTheNodesWorldTransform)
{
    // The creator outlives the world, whose tree owns the model.
    nodetest::RecordingCollisionModelCreator creator;
    nodetest::FakeWorld world;
    auto owned = std::make_unique<CollisionModelData>();
    // Kept because the tree takes over the pointer on the next line.
    CollisionModelData& model = *owned;
    world.root.addChild(std::move(owned));
    // The transform is set before the runtime model is made, and the tick is what carries it over;
    // the test calls onFrameBufferTick() itself instead of running a simulation.
    model.setTM(ObjectNode::WorldFrame, nodetest::translation(1, 2, 3), &world.position);
    model.createRuntimeModel();
    model.onFrameBufferTick(&world.position);
    // The translation is in row 3, so (1, 2, 3) is read from its first three columns.
    const QX::Matrix4& moved = creator.last->transform;
    EXPECT_EQ((std::vector<float>{1, 2, 3}), (std::vector<float>{moved(3, 0), moved(3, 1), moved(3, 2)}));

    // Without a run-time model a tick does nothing.
    FluidObjectData fluid;
    fluid.onFrameBufferTick(&world.position);
    EXPECT_EQ(nullptr, fluid.getRuntimeModel());
}

} // namespace
