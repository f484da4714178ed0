#pragma once

#include "scene/nodes/TransformNode.h"

#include <string>

class RuntimeEffector;

namespace QXData {

// What a character needs of a stored effector: a named node that it owns and
// that scripts reach by name. The effector kinds live in the control library.
class EffectorBaseData : public TransformNode {
public:
    // The kinds the character tells apart: an effector of one joint, or a
    // group of effectors.
    static constexpr int singleKind = 0;
    static constexpr int groupKind = 1;

    virtual int getEffectorKind() const { return singleKind; }
    // The joint the effector drives; empty for a group, which drives none.
    virtual const std::string& getJointName() const
    {
        static const std::string none;
        return none;
    }
    // The run-time effector the stored one made when the character was
    // incarnated; null while there is none.
    virtual RuntimeEffector* getRuntimeEffector() const { return nullptr; }

protected:
    EffectorBaseData() = default;
    EffectorBaseData(const EffectorBaseData& other) = default;
};

} // namespace QXData
