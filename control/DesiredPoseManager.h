#pragma once

#include "base/expr/values/SymbolSource.h"
#include "base/math/Vector4.h"
#include "scene/model/characters/DesiredPoseEntry.h"
#include "scene/model/characters/RuntimeDesiredPose.h"

#include <map>
#include <memory>
#include <string>

// A running character's desired poses by name, from which its effectors
// take their targets. Scripts may name it ("DesiredPoses") but reach nothing
// below.
class DesiredPoseManager : public SymbolSource {
public:
    // The kind word of a taken name and of a pose that is not here.
    static constexpr const char* kPoseKind = "DesiredPose";

    DesiredPoseManager() = default;
    DesiredPoseManager(const DesiredPoseManager&) = delete;
    DesiredPoseManager& operator=(const DesiredPoseManager&) = delete;
    ~DesiredPoseManager() override;

    // Takes the pose over at the call. A taken name frees it and throws
    // DuplicateNameException ("DesiredPose").
    void addDesiredPose(const std::string& name, std::unique_ptr<RuntimeDesiredPose>&& pose);
    // The effector's target in the named pose: its first component, or all
    // four. A pose that is not here throws NotFoundException ("DesiredPose",
    // name); a pose without an entry for the effector throws
    // NotFoundException ("Vector4", the index in decimal).
    float getDesiredValue(int effectorIndex, const std::string& name) const;
    const QX::Vector4& getDesiredVector(int effectorIndex, const std::string& name) const;

private:
    const DesiredPoseEntry& getEntry(int effectorIndex, const std::string& name) const;

    std::map<std::string, std::unique_ptr<RuntimeDesiredPose>> m_poses;
};
