#pragma once

#include "base/expr/values/PropertySource.h"

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// How posing treats the simulated world: ground and other collisions,
// gravity, friction, behaviours and the projection of the root. The pose
// tool engine and every desired-pose event hold one by value; four of the
// switches are properties.
class PoseToolOptions : public PropertySource {
public:
    static constexpr const char* kElementName = "PoseToolOptions";
    // The registry files the class under the event that holds it.
    static constexpr const char* kClassName = "PoseToolOptions";
    static constexpr const char* kRegistryBaseName = "DesiredPoseEventData";
    // Every write of a property fires the engine's frame-buffer event with
    // this argument, so that the views refresh.
    static constexpr int kFrameBufferEventArgument = 0;

    // Ground collision and collision on, the rest off.
    PoseToolOptions() = default;

    // Back to the defaults of a new record.
    void reset() { *this = PoseToolOptions(); }

    bool isGroundCollisionEnabled() const { return groundCollision; }
    void setGroundCollisionEnabled(bool enabled) { groundCollision = enabled; }
    bool isCollisionEnabled() const { return collision; }
    void setCollisionEnabled(bool enabled) { collision = enabled; }
    bool isGravityEnabled() const { return gravity; }
    void setGravityEnabled(bool enabled) { gravity = enabled; }
    bool isProjectRootEnabled() const { return projectRoot; }
    void setProjectRootEnabled(bool enabled) { projectRoot = enabled; }

    // Each switch is on exactly when its attribute reads "true"; a missing
    // attribute switches it off.
    void loadFromXMLElement(const AdvXMLParser::Element& element);
    // The six switches as "true" or "false", in the stored order.
    void saveToXMLElement(AdvXMLParser::Element& element) const;

    std::string getClassName() override { return kClassName; }

    // The four properties; part of the desired-pose event's registration.
    // A write through one fires the engine's frame-buffer event once; the
    // setters themselves fire nothing.
    static void registerProperties();

    bool groundCollision = true;
    bool collision = true;
    bool gravity = false;
    bool friction = false;
    bool behaviours = false;
    bool projectRoot = false;
};

} // namespace QXData
