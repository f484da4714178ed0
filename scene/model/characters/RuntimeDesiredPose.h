#pragma once

#include "scene/model/characters/DesiredPoseEntry.h"

#include <vector>

// A desired pose as the effectors of a running character use it: one target
// per effector index, kept in ascending index order.
class RuntimeDesiredPose {
public:
    using Entries = std::vector<DesiredPoseEntry>;

    // Inserts the entry at its place. An index already present throws
    // DuplicateNameException ("Vector4", the index in decimal) and changes
    // nothing.
    void insert(const DesiredPoseEntry& entry);
    // The entry of that effector, or null.
    const DesiredPoseEntry* find(int effectorIndex) const;
    const Entries& getEntries() const { return m_entries; }

private:
    Entries m_entries;
};
