/*
 * Runs a batch of marker-move commands through the current engine's history inside one macro, so
 * they undo as a single step.
 */
#include "app/views/timeline/OrvSViewEngine.h"

#include "app/views/timeline/View.h"
#include "base/core/commands/Command.h"
#include "base/core/commands/CommandHistory.h"
#include "runtime/OrvSEngine.h"

namespace MultiTrackView {

OrvSViewEngine& OrvSViewEngine::instance()
{
    static OrvSViewEngine engine;
    return engine;
}

void OrvSViewEngine::submitMoveMarkersStep(std::vector<std::unique_ptr<Command>> commands)
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    if (engine == nullptr)
        return;
    CommandHistory& history = engine->getCommandHistory();
    // Must stay open across the loop: commands submitted while it lives join the same macro.
    CommandHistory::MacroScope macro(history, View::kMoveMarkersDescription);
    for (auto& command : commands)
        history.submit(std::move(command));
}

} // namespace MultiTrackView
