/*
 * Checks what the renderer's factory calls produce and which of its lists the results land in. A
 * table describes each factory by the binding type it must give and by whether it lists its object
 * itself, and the tests run that table against materials, the cached flag, hidden geometry and
 * labels. Ownership follows the same split: listed objects are destroyed by deleteRenderables,
 * while unlisted ones are deleted by the test. Creation happens under a RendererLock on a started
 * renderer, and each pass ends with deleteRenderables so that the next starts from empty lists.
 */
#include "render/tests/RendererFixture.h"

#include "base/math/Matrix4.h"
#include "render/gl/HasBufferedTMPtr.h"
#include "render/gl/HasConstantTMPtr.h"
#include "render/gl/HasCustomBufferedTMPtr.h"
#include "render/gl/HasRelativeTMPtr.h"
#include "render/gl/HasRelativeToBufferTMPtr.h"
#include "render/renderer/RenderObject.h"
#include "render/primitives/Null.h"
#include "render/primitives/Sensor2.h"
#include "render/primitives/Sphere.h"
#include "render/tests/RenderTestSupport.h"
#include "render/utility/Label.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace {

using rendertest::RendererTest;
using OglRendererListsTest = RendererTest;

// Where a render object went.
enum class Place { None, Opaque, Transparent, Cached };

// Compares pointers, not contents, and reports the first list that holds the object. None means it
// is in none of these three; the label, sensor and extra lists are not searched.
Place placeOf(OglRenderer& r, Renderable* object)
{
    auto holds = [object](RenderableList* list) {
        for (Renderable* child : list->getChildren())
            if (child == object)
                return true;
        return false;
    };
    if (holds(r.getOpaqueList()))
        return Place::Opaque;
    if (holds(r.getTransparentList()))
        return Place::Transparent;
    if (holds(r.getCachedList()))
        return Place::Cached;
    return Place::None;
}

// Sums all six lists, so an object with a label text counts twice: once for itself and once for
// its label.
int totalCount(OglRenderer& r)
{
    return static_cast<int>(r.getOpaqueList()->getChildren().size() + r.getTransparentList()->getChildren().size() +
                            r.getCachedList()->getChildren().size() + r.getLabelList()->getChildren().size() +
                            r.getSensorList()->getChildren().size() + r.getExtraList()->getChildren().size());
}

// One factory call with a geometry, an owner and a label text.
using Factory = std::function<Renderable*(OglRenderer&, const Geometry*, RenderObjectOwner*, const std::string&)>;

// The factories receive the addresses of these matrices, so they live at namespace scope and
// outlast every object made from them.
const QX::Matrix4 kBase = QX::Matrix4::identity();
const QX::Matrix4 kRelative = QX::Matrix4::identity();
constexpr int kBufferIndex = 3;

struct FactoryCase {
    const char* name;
    Factory make;
    // Also decides ownership: true leaves the object to the renderer's lists, false makes the
    // caller delete it.
    bool addsToList;
    std::function<bool(AttachableToTM*)> bindingIsRight;
};

// Matches the exact dynamic type, so a class derived from Binding fails where dynamic_cast would
// accept it. The null test comes first because typeid on a dereferenced null pointer throws.
template <typename Binding>
bool is(AttachableToTM* binding)
{
    return binding && typeid(*binding) == typeid(Binding);
}

// The same binding type can appear with either listing rule. For example, "buffered" and "for
// geometry" both give HasBufferedTMPtr, but only the first puts its object in a list.
const FactoryCase kFactories[] = {
    {"relative to buffer",
     [](OglRenderer& r, const Geometry* g, RenderObjectOwner* o, const std::string& l) {
         return r.createRenderObjectRelativeToBuffer(g, kBufferIndex, 0, &kRelative, o, l);
     },
     true, is<HasRelativeToBufferTMPtr>},
    {"buffered",
     [](OglRenderer& r, const Geometry* g, RenderObjectOwner* o, const std::string& l) {
         return r.createRenderObjectBuffered(g, kBufferIndex, 0, o, l);
     },
     true, is<HasBufferedTMPtr>},
    {"relative",
     [](OglRenderer& r, const Geometry* g, RenderObjectOwner* o, const std::string& l) {
         return r.createRenderObjectRelative(g, &kBase, &kRelative, o, l);
     },
     true, is<HasRelativeTMPtr>},
    {"constant",
     [](OglRenderer& r, const Geometry* g, RenderObjectOwner* o, const std::string& l) {
         return r.createRenderObjectConstant(g, &kBase, o, l);
     },
     true, is<HasConstantTMPtr>},
    {"for event",
     [](OglRenderer& r, const Geometry* g, RenderObjectOwner* o, const std::string& l) {
         return r.createRenderObjectForEvent(g, nullptr, kBufferIndex, o, l);
     },
     false, is<HasCustomBufferedTMPtr>},
    {"for geometry",
     [](OglRenderer& r, const Geometry* g, RenderObjectOwner* o, const std::string& l) {
         return r.createRenderObjectForGeometry(g, kBufferIndex, o, l);
     },
     false, is<HasBufferedTMPtr>},
    {"relative for node",
     [](OglRenderer& r, const Geometry* g, RenderObjectOwner* o, const std::string& l) {
         return r.createRenderObjectRelativeForNode(g, &kBase, &kRelative, o, l);
     },
     false, is<HasRelativeTMPtr>},
    {"fixed for node",
     [](OglRenderer& r, const Geometry* g, RenderObjectOwner* o, const std::string& l) {
         return r.createRenderObject(g, &kBase, o, l);
     },
     false, is<HasConstantTMPtr>},
};

class OglRendererFactoryTest : public RendererTest {
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_NE(nullptr, renderer->startRenderer());
        // The two materials differ only in their last component, 0.999 against 1.0, so the
        // smallest step below full opacity must already choose the transparent list.
        renderer->getMaterials().addMaterial("glass", Material(0.2f, 0.4f, 0.6f, 0.999f));
        renderer->getMaterials().addMaterial("stone", Material(0.2f, 0.4f, 0.6f, 1.0f));
    }
};

TEST_F(OglRendererFactoryTest, EachFactoryBindsItsObjectAndListsItByMaterial)
{
    // Covers the flag and list changes made before the inner lock of each pass. The inner lock is
    // then taken by the same thread while this one is held, so the lock has to allow nesting.
    const RendererLock held(*renderer);
    struct ListCase {
        const char* material;
        bool cached;
        Place expected;
    };
    const ListCase lists[] = {
        {"glass", false, Place::Transparent},
        {"stone", false, Place::Opaque},
        {"no such material", false, Place::Opaque}, // "default" is opaque
        {"glass", true, Place::Cached},
        {"stone", true, Place::Cached},
    };
    rendertest::TestOwner owner;
    for (const FactoryCase& f : kFactories) {
        for (const ListCase& l : lists) {
            SCOPED_TRACE(std::string(f.name) + " / " + l.material + (l.cached ? " / cached" : ""));
            Geometry shape(Geometry::Sphere);
            shape.setRenderMaterial(l.material);
            renderer->setAddToCachedList(l.cached);
            // Starts the pass with a clean cached list, so a dirty state found below was caused by
            // this factory call.
            renderer->getCachedList()->markClean();
            RendererLock lock(*renderer);
            Renderable* made = f.make(*renderer, &shape, &owner, std::string());
            auto* object = dynamic_cast<Primitives::Sphere*>(made);
            ASSERT_NE(nullptr, object);
            EXPECT_EQ(&owner, object->getOwner());
            EXPECT_EQ(&shape, object->getGeometry());
            // Both sides go through the same lookup, so for the unknown name this checks that the
            // object got the fallback material itself, not a copy.
            EXPECT_EQ(&renderer->getMaterials().getMaterial(l.material), object->getMaterial());
            EXPECT_TRUE(f.bindingIsRight(object->getBinding()));
            EXPECT_EQ(OglRenderer::kDirtyFrameCount, renderer->getDirtyFrameCountdown());
            // With glass and the cached flag off, "buffered" must land in Transparent, and with
            // the flag on in Cached, whatever the material. "for geometry" gives None in both
            // cases.
            EXPECT_EQ(f.addsToList ? l.expected : Place::None, placeOf(*renderer, object));
            // The cached list may turn dirty only when something was added to it; an unlisted
            // object leaves it clean even with the flag set.
            EXPECT_EQ(f.addsToList && l.cached, renderer->getCachedList()->isDirty());
            EXPECT_TRUE(renderer->getLabelList()->getChildren().empty()); // an empty text makes no label
            if (!f.addsToList)
                delete object;
            // The objects point to shape, which ends with this pass, so the listed ones have to be
            // destroyed before that.
            renderer->deleteRenderables();
        }
    }
}

TEST_F(OglRendererFactoryTest, WithRenderingOffListAddingFactoriesMakeNothingAndTheOthersANull)
{
    rendertest::TestOwner owner;
    for (const FactoryCase& f : kFactories) {
        SCOPED_TRACE(f.name);
        Geometry shape(Geometry::Sphere);
        // Hidden geometry splits the factories: those that list return null, while the others
        // still return an object that the caller has to delete.
        shape.setRendered(false);
        RendererLock lock(*renderer);
        Renderable* made = f.make(*renderer, &shape, &owner, "hidden");
        if (f.addsToList) {
            EXPECT_EQ(nullptr, made);
            EXPECT_EQ(0, totalCount(*renderer)); // no label either
        } else {
            ASSERT_NE(nullptr, made);
            EXPECT_EQ(typeid(Primitives::Null), typeid(*made));
            EXPECT_EQ(&owner, static_cast<RenderObject*>(made)->getOwner());
            // Unlike the listing factories, these make the label even though the geometry is
            // hidden.
            EXPECT_EQ(1u, renderer->getLabelList()->getChildren().size());
            delete made;
        }
        renderer->deleteRenderables();
    }
}

TEST_F(OglRendererFactoryTest, ALabelKeepsItsTextAndFollowsTheObjectsBinding)
{
    const RendererLock held(*renderer);
    rendertest::TestOwner owner;
    for (const FactoryCase& f : kFactories) {
        SCOPED_TRACE(f.name);
        Geometry shape(Geometry::Sphere);
        RendererLock lock(*renderer);
        // The text is a temporary that is gone before the label is read.
        Renderable* made = f.make(*renderer, &shape, &owner, std::string("left ") + "knee");
        auto* object = dynamic_cast<RenderObject*>(made);
        ASSERT_NE(nullptr, object);
        ASSERT_EQ(1u, renderer->getLabelList()->getChildren().size());
        // Index 0 is valid because the size was asserted just above.
        auto* label = dynamic_cast<UtilityGraphics::Label*>(renderer->getLabelList()->getChildren()[0]);
        ASSERT_NE(nullptr, label);
        EXPECT_EQ("left knee", label->getText());
        // Compares the pointers: label and object share one binding, so whatever moves the object
        // moves its label too.
        EXPECT_EQ(object->getBinding(), label->getBinding());
        if (!f.addsToList)
            delete object;
        renderer->deleteRenderables();
    }
    // Labels start hidden; the toggle shows and hides the label list.
    EXPECT_FALSE(renderer->areLabelsVisible());
    renderer->toggleLabels();
    EXPECT_TRUE(renderer->areLabelsVisible());
    renderer->toggleLabels();
    EXPECT_FALSE(renderer->areLabelsVisible());
}

TEST_F(OglRendererFactoryTest, ASensorGraphicGoesToTheSensorListInTheSensorsMaterial)
{
    rendertest::TestOwner sensor;
    RendererLock lock(*renderer);
    Renderable* made = renderer->createSensorGraphic(kBufferIndex, 0, &sensor, "touch");
    auto* graphic = dynamic_cast<Primitives::Sensor2*>(made);
    ASSERT_NE(nullptr, graphic);
    // Comparing the whole vector also proves that the graphic was added once and that nothing else
    // is in the list.
    EXPECT_EQ(std::vector<Renderable*>{graphic}, renderer->getSensorList()->getChildren());
    EXPECT_EQ(&renderer->getMaterials().getMaterial("sensors"), graphic->getMaterial());
    EXPECT_TRUE(is<HasBufferedTMPtr>(graphic->getBinding()));
    ASSERT_EQ(1u, renderer->getLabelList()->getChildren().size());
    EXPECT_EQ(OglRenderer::kDirtyFrameCount, renderer->getDirtyFrameCountdown());
}

TEST_F(OglRendererFactoryTest, DeleteRenderablesEmptiesEveryList)
{
    const RendererLock held(*renderer);
    int destroyed = 0;
    renderer->addRenderable(new rendertest::SquareObject(&destroyed));
    renderer->setAddToCachedList(true);
    renderer->addRenderable(new rendertest::SquareObject(&destroyed));
    // Switched back so that the sphere created below does not go to the cached list.
    renderer->setAddToCachedList(false);
    renderer->addToTransparentList(new rendertest::SquareObject(&destroyed));
    renderer->addToLabelList(new rendertest::SquareObject(&destroyed));
    renderer->addToSensorList(new rendertest::SquareObject(&destroyed));
    renderer->addExtraRenderable(new rendertest::SquareObject(&destroyed));
    renderer->addRenderable(nullptr); // ignored
    renderer->addToOpaqueList(nullptr);
    Geometry shape(Geometry::Sphere);
    renderer->createRenderObjectConstant(&shape, &kBase, nullptr, "with label");
    // Six squares, the sphere and its label make 8; the two null adds contribute nothing.
    ASSERT_EQ(8, totalCount(*renderer));
    for (RenderableList* list : {renderer->getOpaqueList(), renderer->getTransparentList(), renderer->getLabelList(),
                                 renderer->getSensorList(), renderer->getExtraList()})
        EXPECT_FALSE(list->getChildren().empty());
    // Cleaned here so that the dirty state checked afterwards can only come from
    // deleteRenderables.
    renderer->getCachedList()->markClean();

    renderer->deleteRenderables();
    EXPECT_EQ(0, totalCount(*renderer));
    // Only the squares carry the counter, so 6 of the 8 entries show up here.
    EXPECT_EQ(6, destroyed);
    EXPECT_TRUE(renderer->getCachedList()->isDirty());
    EXPECT_EQ(0, renderer->getDirtyFrameCountdown());

    // An extra renderable can also leave on its own.
    rendertest::SquareObject kept;
    renderer->addExtraRenderable(&kept);
    renderer->removeExtraRenderable(&kept);
    EXPECT_TRUE(renderer->getExtraList()->getChildren().empty());
}

} // namespace
