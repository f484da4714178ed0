#pragma once

#include "platform/xsi/PrimitiveType.h"
#include "platform/xsi/Transform.h"
#include "platform/xsi/Visibility.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::xsi {

class Template;
class IKRoot;
class IKJoint;

// A model of the scene (an SI_Model template): its name, its place in the
// hierarchy, its primitive, transform, base pose and visibility. A handle:
// it stays valid while the model is in the scene.
class Model {
public:
    Model() = default;
    explicit Model(Template* node) : m_node(node) {}
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const Model&) const = default;
    Template* node() const { return m_node; }

    // The full name: the template's name without its "MDL-" prefix; empty
    // for an unnamed model.
    std::string name() const;
    // Names the model and, after it, its transform, base pose and curves.
    void setName(std::string_view name);

    int childCount() const;
    std::vector<Model> children() const;
    // Invalid for a model at the top of the file.
    Model parent() const;

    PrimitiveType primitiveType() const;
    Template* primitive() const;

    Transform transform() const;
    Transform basePose() const;
    // The base pose, made (scale 1, no rotation or translation) when the
    // model has none.
    Transform createBasePose();
    Visibility visibility() const;

    // A new null model under this one, with an identity transform and
    // visibility on.
    Model addNull();
    // A new IK root under this one with `jointCount` nested joints and an
    // effector under the root; returns the root model. Invalid for a
    // negative count or a chain nested too deep to be read back.
    Model addIKChain(int jointCount);

    // This model as an IK root or joint; invalid when it is not one.
    IKRoot ikRoot() const;
    IKJoint ikJoint() const;
    // The root of the chain an IK joint or effector belongs to.
    IKRoot chainRoot() const;

private:
    Model addChildModel(std::string_view primitiveType);

    Template* m_node = nullptr;
};

} // namespace platform::xsi
