#pragma once

#include "base/core/commands/Command.h"
#include "scene/model/document/EventStateMap.h"

#include <string>

namespace QXData {
class SceneData;
class TriggeredEventData;
} // namespace QXData

namespace Commands {

// Switches one event on or off. Undo gives every event of the scene the
// flag it had before the execute.
class SetTriggeredEventEnabledCommand : public Command {
public:
    // The old flag is the event's at construction.
    SetTriggeredEventEnabledCommand(QXData::TriggeredEventData* event, bool enabled, QXData::SceneData* scene);

    void execute() override;
    void undo() override;
    std::string getDescription() const override;

private:
    QXData::TriggeredEventData* m_event;
    bool m_newEnabled;
    bool m_oldEnabled;
    QXData::EventStateMap<bool> m_enabledSnapshot;
    QXData::SceneData* m_scene;
};

} // namespace Commands
