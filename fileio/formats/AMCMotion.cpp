/*
 * Creates frames and bone value lists on first request and hands back the existing one afterwards.
 */
#include "fileio/formats/AMCMotion.h"

#include "base/core/errors/DuplicateNameException.h"

namespace AMCData {

DofPairList& FrameData::findOrAddBone(const std::string& name)
{
    if (DofPairList* found = m_bones.find(name))
        return *found;
    // Reached only on a miss, so a repeated bone keeps its first place in the order.
    m_boneOrder.push_back(name);
    return m_bones.getOrCreate(name);
}

DofPairList& FrameData::addBone(const std::string& name)
{
    if (m_bones.find(name))
        throw DuplicateNameException(kBoneValuesKind, name);
    return findOrAddBone(name);
}

void Motion::reset()
{
    *this = Motion();
}

FrameData& Motion::findOrAddFrame(int number)
{
    auto [it, added] = m_frames.try_emplace(number);
    // A second call with 5 returns frame 5 with its bones intact.
    if (added)
        it->second.m_number = number;
    return it->second;
}

} // namespace AMCData
