#pragma once

#include "platform/xsi/Model.h"

#include <vector>

namespace platform::xsi {

// An IK chain seen from its root model: the joint models nest one in the
// other below the root, and the effector model sits directly under the root,
// where its transform is relative to the root.
class IKRoot {
public:
    IKRoot() = default;
    explicit IKRoot(Model root) : m_root(root) {}
    explicit operator bool() const { return static_cast<bool>(m_root); }
    Model model() const { return m_root; }

    int jointCount() const;
    // The joint models in chain order, from the root outwards.
    std::vector<Model> joints() const;
    Model effector() const;

private:
    Model m_root;
};

} // namespace platform::xsi
