/*
 * Checks that registering the rendering layer installs its creator and its starter, and that a
 * Geometry of each listed kind then gets a primitive of the matching class. The path runs from
 * ensureRenderClasses, which registers on its first call and hands back what was installed,
 * through a table of kinds, to createPrimitive and a predicate that judges the class of the
 * result. The last step registers once more and expects an exception, so it depends on the first
 * step having run.
 */
#include "render/renderer/RenderRegistration.h"

#include "base/core/errors/QXException.h"
#include "render/renderer/GLRenderableCreator.h"
#include "render/renderer/OglRendererStarter.h"
#include "render/primitives/Animation.h"
#include "render/primitives/Arrow.h"
#include "render/primitives/Bone.h"
#include "render/primitives/CameraFrustum.h"
#include "render/primitives/Cuboid.h"
#include "render/primitives/Cylinder.h"
#include "render/primitives/File.h"
#include "render/primitives/Frustum.h"
#include "render/primitives/Hinge.h"
#include "render/primitives/HingeLimit.h"
#include "render/primitives/Marker.h"
#include "render/primitives/Mesh.h"
#include "render/primitives/Null.h"
#include "render/primitives/NullJoint.h"
#include "render/primitives/Plane.h"
#include "render/primitives/RPRO.h"
#include "render/primitives/RadiusLimit.h"
#include "render/primitives/Root.h"
#include "render/primitives/Sensor.h"
#include "render/primitives/SkeletalJoint.h"
#include "render/primitives/Sphere.h"
#include "render/primitives/Sphyl.h"
#include "render/primitives/SwingLimit.h"
#include "render/primitives/TwistLimit.h"
#include "render/tests/RendererFixture.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/renderer/RenderableCreator.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

// Of exactly the class, not one derived from it.
template <typename P>
bool isExactly(Primitives::Primitive* primitive)
{
    // The null test has to come first, because typeid of a dereferenced null pointer throws
    // std::bad_typeid. With a real object typeid gives the class it was made as, so a derived
    // class compares unequal.
    return primitive && typeid(*primitive) == typeid(P);
}

} // namespace

// The registration runs once per process, so one test covers it: the call
// made by the first test that needs it, whichever test that is.
TEST(RenderRegistrationTest, EachShapeKindMakesItsPrimitiveAndASecondCallThrows)
{
    const rendertest::RenderClasses& installed = rendertest::ensureRenderClasses();
    // A dynamic_cast yields null both for an empty slot and for an object of another class, so one
    // check covers both.
    EXPECT_NE(dynamic_cast<GLRenderableCreator*>(installed.creator), nullptr);
    EXPECT_NE(dynamic_cast<OglRendererStarter*>(installed.starter), nullptr);

    struct Case {
        Geometry::Kind kind;
        std::function<bool(Primitives::Primitive*)> isExpected;
    };
    // The rows differ in strictness: the dynamic_cast ones also accept a class derived from the
    // named one, the isExactly ones do not. The cuboid row also turns down an Animation, so a
    // creator that answers a box with one fails here even if that object passes as a Cuboid.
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
        {Geometry::Marker, isExactly<Primitives::Marker>},
        {Geometry::Sensor, isExactly<Primitives::Sensor>},
        {Geometry::Root, isExactly<Primitives::Root>},
        {Geometry::Hinge, isExactly<Primitives::Hinge>},
        {Geometry::SkeletalJoint, isExactly<Primitives::SkeletalJoint>},
        {Geometry::RPRO, isExactly<Primitives::RPRO>},
        {Geometry::Arrow, isExactly<Primitives::Arrow>},
        {Geometry::SwingLimit, isExactly<Primitives::SwingLimit>},
        {Geometry::TwistLimit, isExactly<Primitives::TwistLimit>},
        {Geometry::HingeLimit, isExactly<Primitives::HingeLimit>},
        {Geometry::RadiusLimit, isExactly<Primitives::RadiusLimit>},
        {Geometry::Bone, isExactly<Primitives::Bone>},
        {Geometry::NullRelationship, isExactly<Primitives::NullJoint>},
    };
    for (const Case& c : cases) {
        // The kind is used as the index into the name table, so a failure inside the loop names
        // the shape it happened on.
        SCOPED_TRACE(Geometry::kGeometryKindNames[c.kind]);
        Geometry shape(c.kind);
        const auto primitive = shape.createPrimitive();
        // A null result ends the test here, and the kinds after it and the second registration go
        // unchecked.
        ASSERT_NE(primitive, nullptr);
        EXPECT_TRUE(c.isExpected(primitive.get()));
    }

    // This must stay behind ensureRenderClasses above: in a process where nothing had registered
    // yet, this call would be the first one and would not throw.
    EXPECT_THROW(registerRenderClasses(), QXException);
}
