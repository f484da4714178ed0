/*
 * Keeps a list of effector and channel pairs sorted by effector address, so a binary search finds
 * both a duplicate and the place for a new entry. Each entry clones the channel it is given, so
 * the caller's channel can change or go away afterwards.
 */
#include "events/poses/PoseBlendEntry.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/util/StringUtils.h"

#include <algorithm>
#include <functional>

PoseBlendEntry::PoseBlendEntry(QXData::EffectorBaseData* effectorData, const QXData::QuatChannel& channel)
    : m_effectorData(effectorData), m_channel(std::make_unique<QXData::QuatChannel>(channel))
{
}

bool PoseBlendEntry::addEntry(std::vector<PoseBlendEntry>& entries, QXData::EffectorBaseData* effectorData,
                              const QXData::QuatChannel& channel, bool mustBeNew)
{
    // std::less gives a total order even for pointers to unrelated objects, which the built-in <
    // does not promise.
    const std::less<const QXData::EffectorBaseData*> before;
    auto place = std::lower_bound(entries.begin(), entries.end(), effectorData,
                                  [&before](const PoseBlendEntry& entry, const QXData::EffectorBaseData* key) {
                                      return before(entry.getEffectorData(), key);
                                  });
    // lower_bound yields the first entry not ordered before the key, so this one comparison
    // settles whether the key is listed.
    if (place != entries.end() && place->getEffectorData() == effectorData) {
        if (mustBeNew)
            throw DuplicateNameException(kDuplicateKind, pointerToHexString(effectorData));
        return false;
    }
    entries.insert(place, PoseBlendEntry(effectorData, channel));
    return true;
}
