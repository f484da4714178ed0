#pragma once

#include "runtime/modes/RuntimeEngineNotLoadedMode.h"

namespace OrvSModes {

// Mode 3: an evolution run owns the runtime. Like mode 0, every command but
// loading the runtime and starting, stopping and resuming the evolution
// does nothing.
class RunEvolutionMode : public RuntimeEngineNotLoadedMode {
public:
    using RuntimeEngineNotLoadedMode::RuntimeEngineNotLoadedMode;

    // The engine facade's evolution operations; stopping ends in EditMode.
    void startEvolution() override;
    void stopEvolution() override;
    void resumeEvolution() override;
};

} // namespace OrvSModes
