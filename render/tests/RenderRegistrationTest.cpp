#include "render/RenderRegistration.h"

#include "base/core/QXException.h"
#include "render/GLRenderableCreator.h"
#include "render/primitives/Animation.h"
#include "render/primitives/CameraFrustum.h"
#include "render/primitives/Cuboid.h"
#include "render/primitives/Cylinder.h"
#include "render/primitives/File.h"
#include "render/primitives/Frustum.h"
#include "render/primitives/Mesh.h"
#include "render/primitives/Null.h"
#include "render/primitives/Plane.h"
#include "render/primitives/Sphere.h"
#include "render/primitives/Sphyl.h"
#include "scene/nodes/Geometry.h"
#include "scene/nodes/RenderableCreator.h"

#include <gtest/gtest.h>

#include <functional>

// The registration runs once per process, so one test covers it.
TEST(RenderRegistrationTest, EachShapeKindMakesItsPrimitiveAndASecondCallThrows)
{
    registerRenderClasses();
    EXPECT_NE(dynamic_cast<GLRenderableCreator*>(RenderableCreator::getInstance()), nullptr);

    struct Case {
        Geometry::Kind kind;
        std::function<bool(Primitives::Primitive*)> isExpected;
    };
    const Case cases[] = {
        {Geometry::Null, [](auto* p) { return dynamic_cast<Primitives::Null*>(p) != nullptr; }},
        {Geometry::Sphere, [](auto* p) { return dynamic_cast<Primitives::Sphere*>(p) != nullptr; }},
        {Geometry::Cuboid,
         [](auto* p) { return dynamic_cast<Primitives::Cuboid*>(p) && !dynamic_cast<Primitives::Animation*>(p); }},
        {Geometry::Plane, [](auto* p) { return dynamic_cast<Primitives::Plane*>(p) != nullptr; }},
        {Geometry::Cylinder, [](auto* p) { return dynamic_cast<Primitives::Cylinder*>(p) != nullptr; }},
        {Geometry::Sphyl, [](auto* p) { return dynamic_cast<Primitives::Sphyl*>(p) != nullptr; }},
        {Geometry::Frustum, [](auto* p) { return dynamic_cast<Primitives::Frustum*>(p) != nullptr; }},
        {Geometry::Mesh, [](auto* p) { return dynamic_cast<Primitives::Mesh*>(p) != nullptr; }},
        {Geometry::File, [](auto* p) { return dynamic_cast<Primitives::File*>(p) != nullptr; }},
        {Geometry::Animation, [](auto* p) { return dynamic_cast<Primitives::Animation*>(p) != nullptr; }},
        {Geometry::CameraFrustum, [](auto* p) { return dynamic_cast<Primitives::CameraFrustum*>(p) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Geometry::geometryKindNames[c.kind]);
        Geometry shape(c.kind);
        const auto primitive = shape.createPrimitive();
        ASSERT_NE(primitive, nullptr);
        EXPECT_TRUE(c.isExpected(primitive.get()));
    }

    EXPECT_THROW(registerRenderClasses(), QXException);
}
