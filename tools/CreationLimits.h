#pragma once

#include <string>

class World;

// How many objects the physics world has room for, counted over the
// World's characters, and the words a creation that overfills it is refused
// with. A count equal to its maximum is allowed.
class CreationLimits {
public:
    // The seven built-in views and at most ten scene cameras.
    static constexpr int kMaxNamedCameras = 17;

    static constexpr const char* kMassObjectsMessage = "Exceeded maximum mumber of allowed mass objects.";
    static constexpr const char* kCollisionObjectsMessage = "Exceeded maximum number of allowed collision objects.";
    static constexpr const char* kInertialBodiesMessage = "Exceeded Maximum Number of Inertial Bodies.";
    static constexpr const char* kCollisionSurfacesMessage = "Exceeded Maximum Number of Collision Surfaces.";
    static constexpr const char* kCustomCamerasMessage = "Exceeded Maximum Number of Custom Cameras.";

    // After new bodies or shapes: the bodies, then the collision models.
    // The message of the first limit exceeded; empty when none is.
    static std::string checkObjects(const World& world);
    // After a new camera: the bodies, the collision models, then the named
    // cameras (not counted when negative, for want of a viewport input).
    static std::string checkCamera(const World& world, int namedCameras);
};
