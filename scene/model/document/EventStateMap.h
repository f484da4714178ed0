#pragma once

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/util/StringUtils.h"
#include "base/core/containers/TypeName.h"
#include "base/math/Range.h"
#include "scene/model/services/TriggeredEventInterface.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace QXData {

class SceneData;

// The state of each event before a timeline command changes it: entries
// kept in ascending order of the event's address, each event at most once.
template <typename T>
class EventStateMap {
public:
    using Entry = std::pair<TriggeredEventInterface*, T>;
    using Entries = std::vector<Entry>;

    // False, and nothing changes, when the event is already there.
    bool insert(TriggeredEventInterface* event, const T& value)
    {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), event,
                                   [](const Entry& entry, TriggeredEventInterface* e) { return entry.first < e; });
        if (it != m_entries.end() && it->first == event)
            return false;
        m_entries.insert(it, Entry(event, value));
        return true;
    }

    // insert; an event already there throws DuplicateNameException (kind:
    // the value type's bare name, name: the event's address) when asked.
    bool add(TriggeredEventInterface* event, const T& value, bool throwIfTaken)
    {
        const bool inserted = insert(event, value);
        if (!inserted && throwIfTaken)
            throw DuplicateNameException(getStaticTypeName<T>(), pointerToHexString(event));
        return inserted;
    }

    // The value recorded for the event, or null.
    const T* find(const TriggeredEventInterface* event) const
    {
        for (const Entry& entry : m_entries)
            if (entry.first == event)
                return &entry.second;
        return nullptr;
    }

    void clear() { m_entries.clear(); }
    const Entries& getEntries() const { return m_entries; }

private:
    Entries m_entries;
};

// Each records one field of every event of the scene, in list order.
void captureFrameRanges(const SceneData& scene, EventStateMap<QX::Range<int>>& ranges);
void captureEnabledFlags(const SceneData& scene, EventStateMap<bool>& flags);
void capturePriorities(const SceneData& scene, EventStateMap<int>& priorities);

} // namespace QXData
