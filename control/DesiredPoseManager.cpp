/*
 * Keeps a character's desired poses under unique names and finds one effector's target in two
 * steps, first by pose name and then by effector index. Both public getters go through getEntry,
 * so they fail in the same way, with an exception and not with a default target.
 */
#include "control/DesiredPoseManager.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/containers/TypeName.h"

DesiredPoseManager::~DesiredPoseManager() = default;

void DesiredPoseManager::addDesiredPose(const std::string& name, std::unique_ptr<RuntimeDesiredPose>&& pose)
{
    auto [it, inserted] = m_poses.try_emplace(name, std::move(pose));
    if (!inserted) {
        // The hand-over has happened: a refused pose is freed here, never
        // left to a caller that no longer holds it.
        pose.reset();
        throw DuplicateNameException(kPoseKind, name);
    }
}

float DesiredPoseManager::getDesiredValue(int effectorIndex, const std::string& name) const
{
    return getEntry(effectorIndex, name).value[0];
}

const QX::Vector4& DesiredPoseManager::getDesiredVector(int effectorIndex, const std::string& name) const
{
    return getEntry(effectorIndex, name).value;
}

const DesiredPoseEntry& DesiredPoseManager::getEntry(int effectorIndex, const std::string& name) const
{
    auto it = m_poses.find(name);
    // A name may have been added with a null pose; it is reported like an unknown name instead of
    // being dereferenced.
    if (it == m_poses.end() || !it->second)
        throw NotFoundException(kPoseKind, name);
    const DesiredPoseEntry* entry = it->second->find(effectorIndex);
    if (!entry)
        throw NotFoundException(getStaticTypeName<QX::Vector4>(), std::to_string(effectorIndex));
    return *entry;
}
