#pragma once

#include "scene/nodes/tree/QuatChannel.h"

#include <memory>
#include <vector>

namespace QXData {
class EffectorBaseData;
}

// One driven effector of a pose blend: the character's stored effector as
// the key, and a channel of the effector's desired pose values over the
// blend time named after its joint. Lists of entries stay sorted by the
// identity of their key and never hold a key twice.
class PoseBlendEntry {
public:
    // The kind word of the error for a key that is already listed.
    static constexpr const char* kDuplicateKind = "QuatChannel";

    PoseBlendEntry(QXData::EffectorBaseData* effectorData, const QXData::QuatChannel& channel);

    QXData::EffectorBaseData* getEffectorData() const { return m_effectorData; }
    QXData::QuatChannel& getChannel() const { return *m_channel; }

    // Inserts a copy of the channel under the key at its sorted place. A
    // listed key gives false, or, when the key must be new,
    // DuplicateNameException ("QuatChannel", the key's address); the list
    // then stays as it was.
    static bool addEntry(std::vector<PoseBlendEntry>& entries, QXData::EffectorBaseData* effectorData,
                         const QXData::QuatChannel& channel, bool mustBeNew);

private:
    // Not owned.
    QXData::EffectorBaseData* m_effectorData;
    // Owned; held through a pointer so that entries move cheaply.
    std::unique_ptr<QXData::QuatChannel> m_channel;
};
