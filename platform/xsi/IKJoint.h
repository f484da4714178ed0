#pragma once

#include "platform/xsi/Model.h"

namespace platform::xsi {

// The IK data of a joint model (its SI_IK_Joint primitive).
class IKJoint {
public:
    IKJoint() = default;
    explicit IKJoint(Model joint);
    explicit operator bool() const { return m_node != nullptr; }

    int solverType() const;
    void setSolverType(int type);
    float length() const;
    void setLength(float length);

private:
    Template* m_node = nullptr;
};

} // namespace platform::xsi
