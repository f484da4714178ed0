#pragma once

#include "base/core/commands/Command.h"

#include <memory>
#include <string>

namespace QXData {
class SceneData;
class TriggeredEventData;
class TriggeredEventInterface;
} // namespace QXData

namespace Commands {

// Takes an event out of the scene. The command owns the event while it is
// out of the scene and deletes it when it is deleted itself then.
class DestroyTriggeredEventCommand : public Command {
public:
    DestroyTriggeredEventCommand(QXData::SceneData* scene, QXData::TriggeredEventData* event);
    ~DestroyTriggeredEventCommand() override;

    // Stops the event's run-time object and takes the event out of the
    // scene. Nothing without a scene.
    void execute() override;
    // Puts the event back at its sorted place. Nothing without a scene.
    void undo() override;
    // Names the start frame the event has when asked.
    std::string getDescription() const override;

    bool ownsEvent() const { return m_ownedEvent != nullptr; }

private:
    QXData::TriggeredEventData* m_event;
    std::unique_ptr<QXData::TriggeredEventInterface> m_ownedEvent;
    QXData::SceneData* m_scene;
};

} // namespace Commands
