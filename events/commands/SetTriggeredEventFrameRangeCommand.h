#pragma once

#include "base/core/commands/Command.h"
#include "base/math/Range.h"
#include "scene/model/document/EventStateMap.h"

#include <cstdint>
#include <string>

namespace QXData {
class SceneData;
class TriggeredEventData;
} // namespace QXData

namespace Commands {

// Gives one event a new range and priority. Undo restores every event's
// range, then every event's priority, then the event's own old values.
class SetTriggeredEventFrameRangeCommand : public Command {
public:
    // The old values are the event's at construction.
    SetTriggeredEventFrameRangeCommand(QXData::TriggeredEventData* event, int startFrame, int endFrame, int priority,
                                       QXData::SceneData* scene);

    void execute() override;
    void undo() override;
    std::string getDescription() const override;

private:
    QXData::TriggeredEventData* m_event;
    std::int32_t m_newStart;
    std::int32_t m_oldStart;
    std::int32_t m_newEnd;
    std::int32_t m_oldEnd;
    std::int32_t m_oldPriority;
    std::int32_t m_newPriority;
    QXData::EventStateMap<QX::Range<int>> m_rangeSnapshot;
    QXData::EventStateMap<int> m_prioritySnapshot;
    QXData::SceneData* m_scene;
};

} // namespace Commands
