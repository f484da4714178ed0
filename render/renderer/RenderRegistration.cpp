/*
 * Connects the render classes to the scene side at startup. One function installs the renderable
 * creator and the renderer starter, then gives the primitive factory a creator for each listed
 * geometry kind, and finally registers the helper graphics' bindings. The factory can then build a
 * render primitive from a kind alone, without its callers naming the concrete class. The function
 * must run once, before anything asks the factory for one of these kinds.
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
#include "render/utility/HelperGraphic.h"
#include "scene/nodes/tree/PrimitiveFactory.h"

#include <atomic>
#include <memory>

namespace {

// A new primitive of the class, reset.
template <typename P>
void registerPrimitive(Geometry::Kind kind)
{
    // The lambda captures nothing; the class is fixed by the template argument, so each
    // instantiation yields its own creator. Every call builds a separate object and passes its
    // ownership to the caller. The conversion to the base pointer is spelled out because the
    // lambda's return type is deduced from it.
    PrimitiveFactory::getInstance().registerCreator(kind, [] {
        auto primitive = std::make_unique<P>();
        primitive->reset();
        return std::unique_ptr<Primitives::Primitive>(std::move(primitive));
    });
}

} // namespace

void registerRenderClasses()
{
    static std::atomic<bool> registered{false};
    // exchange sets the flag and returns its old value in one step, so of two threads arriving
    // together only one goes on. The flag is set before the work starts, so a call after a
    // registration that failed halfway also throws.
    if (registered.exchange(true))
        throw QXException("registerRenderClasses() runs once per process.");
    GLRenderableCreator::install();
    OglRendererStarter::install();
    registerPrimitive<Primitives::Null>(Geometry::Null);
    registerPrimitive<Primitives::Sphere>(Geometry::Sphere);
    registerPrimitive<Primitives::Cuboid>(Geometry::Cuboid);
    registerPrimitive<Primitives::Plane>(Geometry::Plane);
    registerPrimitive<Primitives::Cylinder>(Geometry::Cylinder);
    registerPrimitive<Primitives::Sphyl>(Geometry::Sphyl);
    registerPrimitive<Primitives::Frustum>(Geometry::Frustum);
    registerPrimitive<Primitives::Mesh>(Geometry::Mesh);
    registerPrimitive<Primitives::File>(Geometry::File);
    registerPrimitive<Primitives::Animation>(Geometry::Animation);
    registerPrimitive<Primitives::CameraFrustum>(Geometry::CameraFrustum);
    registerPrimitive<Primitives::Marker>(Geometry::Marker);
    registerPrimitive<Primitives::Sensor>(Geometry::Sensor);
    registerPrimitive<Primitives::Root>(Geometry::Root);
    registerPrimitive<Primitives::Hinge>(Geometry::Hinge);
    registerPrimitive<Primitives::SkeletalJoint>(Geometry::SkeletalJoint);
    registerPrimitive<Primitives::RPRO>(Geometry::RPRO);
    registerPrimitive<Primitives::Arrow>(Geometry::Arrow);
    registerPrimitive<Primitives::SwingLimit>(Geometry::SwingLimit);
    registerPrimitive<Primitives::TwistLimit>(Geometry::TwistLimit);
    registerPrimitive<Primitives::HingeLimit>(Geometry::HingeLimit);
    registerPrimitive<Primitives::RadiusLimit>(Geometry::RadiusLimit);
    registerPrimitive<Primitives::Bone>(Geometry::Bone);
    // The one pair whose names differ: the NullJoint class serves the NullRelationship kind.
    registerPrimitive<Primitives::NullJoint>(Geometry::NullRelationship);
    HelperGraphic::registerBindings();
}
