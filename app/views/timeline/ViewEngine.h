#pragma once

#include <memory>
#include <vector>

class Command;

namespace MultiTrackView {

// What the timeline view asks of the engine: the command history that takes
// a marker move as one undo step. OrvSViewEngine answers through the engine
// facade; a view is given another one only in tests.
class ViewEngine {
public:
    virtual ~ViewEngine() = default;

    // Submits the commands, in order, as the one "Move markers" step of the
    // command history, which runs them (inside a step already open they join
    // that step). Without a history to take the step they are dropped unrun.
    virtual void submitMoveMarkersStep(std::vector<std::unique_ptr<Command>> commands) = 0;
};

} // namespace MultiTrackView
