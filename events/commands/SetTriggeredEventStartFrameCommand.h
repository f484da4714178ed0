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

// Moves one event to a new start frame. Moving an event may change other
// events too (animation events share their frames), so undo gives every
// event of the scene the range it had before the execute.
class SetTriggeredEventStartFrameCommand : public Command {
public:
    // The old start is the event's at construction.
    SetTriggeredEventStartFrameCommand(QXData::TriggeredEventData* event, int frame, QXData::SceneData* scene);

    void execute() override;
    void undo() override;
    std::string getDescription() const override;

private:
    QXData::TriggeredEventData* m_event;
    std::int32_t m_newFrame;
    std::int32_t m_oldFrame;
    QXData::EventStateMap<QX::Range<int>> m_rangeSnapshot;
    QXData::SceneData* m_scene;
};

} // namespace Commands
