#pragma once

#include "base/core/commands/Command.h"

#include <memory>
#include <string>
#include <vector>

class BaseEventDispatcher;

namespace QXData {
class PoseData;
class TriggeredEventData;
} // namespace QXData

namespace Commands {

// A pose edit of the World's characters: their poses before the edit and
// after it. Applying a set of poses puts them on the characters and stores
// them in the edited event, or else in the scene's poses.
class BufferPoseCommand : public Command {
public:
    using Poses = std::vector<std::unique_ptr<QXData::PoseData>>;

    // Takes the characters' current poses as the state before; the listener
    // (not owned, may be null) is told after every change. The event whose
    // pose is edited may be null.
    BufferPoseCommand(BaseEventDispatcher* listener, QXData::TriggeredEventData* event);
    ~BufferPoseCommand() override;

    // Takes the characters' current poses as the state after the edit.
    void captureAfter();

    void execute() override { apply(m_after); }
    void undo() override { apply(m_before); }
    std::string getDescription() const override { return "Edit Pose"; }

    const Poses& getBefore() const { return m_before; }
    const Poses& getAfter() const { return m_after; }

private:
    void apply(const Poses& poses);

    BaseEventDispatcher* m_listener;
    Poses m_before;
    Poses m_after;
    QXData::TriggeredEventData* m_event;
};

} // namespace Commands
