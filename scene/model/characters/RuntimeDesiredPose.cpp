/*
 * Sorted vector in which insert and find share one binary search, relying on the ascending order
 * that insert keeps.
 */
#include "scene/model/characters/RuntimeDesiredPose.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/containers/TypeName.h"

#include <algorithm>
#include <string>

namespace {

RuntimeDesiredPose::Entries::const_iterator lowerBound(const RuntimeDesiredPose::Entries& entries, int effectorIndex)
{
    return std::lower_bound(entries.begin(), entries.end(), effectorIndex,
                            [](const DesiredPoseEntry& entry, int index) { return entry.effectorIndex < index; });
}

} // namespace

void RuntimeDesiredPose::insert(const DesiredPoseEntry& entry)
{
    auto place = lowerBound(m_entries, entry.effectorIndex);
    // With indices 2, 5 and 9 held, 5 lands on itself and is refused, while 6 lands on 9 and goes
    // in before it.
    if (place != m_entries.end() && place->effectorIndex == entry.effectorIndex)
        throw DuplicateNameException(getStaticTypeName<QX::Vector4>(), std::to_string(entry.effectorIndex));
    m_entries.insert(place, entry);
}

const DesiredPoseEntry* RuntimeDesiredPose::find(int effectorIndex) const
{
    auto it = lowerBound(m_entries, effectorIndex);
    // Points into the vector, so a later insert can invalidate it.
    return it != m_entries.end() && it->effectorIndex == effectorIndex ? &*it : nullptr;
}
