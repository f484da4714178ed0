#pragma once

#include "base/core/commands/Command.h"
#include "base/math/Range.h"
#include "scene/model/document/EventStateMap.h"

#include <memory>
#include <string>

namespace QXData {
class SceneData;
class TriggeredEventData;
class TriggeredEventInterface;
} // namespace QXData

namespace Commands {

// Puts a newly made event into the scene and selects it. The command owns
// the event while it is outside the scene: before the first execute and
// after an undo.
class CreateTriggeredEventCommand : public Command {
public:
    CreateTriggeredEventCommand(std::unique_ptr<QXData::TriggeredEventData> event, QXData::SceneData* scene);
    ~CreateTriggeredEventCommand() override;

    // Adds the event to the scene (at its sorted place), makes it the
    // primary selection and, for a kind whose objects are picked, starts
    // picking them. Nothing without a scene or with the event in it.
    void execute() override;
    // Takes the event out of the scene again, then gives every event the
    // range it had before the execute.
    void undo() override;
    std::string getDescription() const override { return "Create Event"; }

    QXData::TriggeredEventData* getEvent() const { return m_event; }
    bool ownsEvent() const { return m_ownedEvent != nullptr; }

private:
    QXData::TriggeredEventData* m_event;
    std::unique_ptr<QXData::TriggeredEventInterface> m_ownedEvent;
    QXData::SceneData* m_scene;
    QXData::EventStateMap<QX::Range<int>> m_rangeSnapshot;
};

} // namespace Commands
