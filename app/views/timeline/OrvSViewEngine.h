#pragma once

#include "app/views/timeline/ViewEngine.h"

namespace MultiTrackView {

// The timeline view's engine: the engine facade of the moment
// (OrvSEngine::getInstance), looked up on every call. Without an engine there
// is no document and no history, and the commands are dropped unrun. Holds no
// state, so one instance serves every view.
class OrvSViewEngine : public ViewEngine {
public:
    static OrvSViewEngine& instance();

    void submitMoveMarkersStep(std::vector<std::unique_ptr<Command>> commands) override;
};

} // namespace MultiTrackView
