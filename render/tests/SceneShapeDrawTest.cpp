#include "render/tests/FrameTestSupport.h"

#include "base/math/Matrix4.h"
#include "render/renderer/CompoundRenderable.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/tree/Geometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using rendertest::FrameTest;
using rendertest::kMagenta;

const QX::Matrix4 kSceneShapePlace = QX::Matrix4::identity();

// How the scene asks for a shape's object: through a factory that lists it,
// or through one that lists nothing, the object then going into a compound
// that the renderer's list holds (as a scene's body parts do).
struct SceneShapeCase {
    const char* name;
    std::function<RenderObject*(OglRenderer&, const Geometry*)> make;
};

const SceneShapeCase kSceneShapeCases[] = {
    {"listed",
     [](OglRenderer& r, const Geometry* shape) {
         return dynamic_cast<RenderObject*>(r.createRenderObjectConstant(shape, &kSceneShapePlace, nullptr, ""));
     }},
    {"in a compound",
     [](OglRenderer& r, const Geometry* shape) {
         auto* object = dynamic_cast<RenderObject*>(r.createRenderObject(shape, &kSceneShapePlace, nullptr, ""));
         r.addToOpaqueList(new CompoundRenderable(object));
         return object;
     }},
};

using SceneShapeDrawTest = FrameTest;

// A scene shape handed to the renderer is what its object draws: nothing
// else gives the object its shape afterwards.
TEST_F(SceneShapeDrawTest, AnObjectMadeForASceneShapeDrawsThatShape)
{
    const ViewportRect whole{0, 0, kFrameWidth, kFrameHeight};
    for (const SceneShapeCase& c : kSceneShapeCases) {
        SCOPED_TRACE(c.name);
        Geometry box(Geometry::Cuboid, QX::Vector3(1.0f, 1.0f, 1.0f));
        box.setRenderMaterial("magenta");
        RenderObject* object = nullptr;
        {
            RendererLock lock(*renderer);
            object = c.make(*renderer, &box);
        }
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(&box, object->getGeometry());
        const platform::gl::Pixels pixels = drawAndRead();
        EXPECT_GT(countNear(pixels, whole, kMagenta), 50) << sketch(pixels, kMagenta);
        renderer->deleteRenderables();
    }
}

} // namespace
