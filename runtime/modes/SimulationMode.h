#pragma once

#include "runtime/modes/DefaultImplementation.h"

namespace OrvSModes {

// Mode 2: a simulation was started and the runtime engine runs or has run
// it.
class SimulationMode : public DefaultImplementation {
public:
    SimulationMode(OrvSModeManager& manager, OrvSEngine& engine) : DefaultImplementation(manager, engine) {}

    bool isSimulationMode() override;
    void enter() override;
    // Stops any simulation or playback.
    void leave() override;
};

} // namespace OrvSModes
