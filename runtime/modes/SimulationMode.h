#pragma once

#include "runtime/modes/DefaultImplementation.h"

namespace OrvSModes {

// Mode 2: a simulation was started and the runtime engine runs or has run
// it.
class SimulationMode : public DefaultImplementation {
public:
    SimulationMode(OrvSModeManager& manager, OrvSEngine& engine) : DefaultImplementation(manager, engine) {}

    void simulate(int) override { notBuilt("simulate"); }
    void simulateTicks(int) override { notBuilt("simulateTicks"); }
    void stepSimulation() override { notBuilt("stepSimulation"); }
    // The views hear of the frame buffer, then EditMode plays.
    void playForward() override;
    void playBackward() override;
    // Stops the run, gives the playback and save ranges the recorded frames
    // (unless custom ranges are used) and returns to EditMode, asking for a
    // look-ahead at the end.
    void stop() override;

    bool isSimulationMode() override;
    void enter() override;
    // Stops any simulation or playback.
    void leave() override;
};

} // namespace OrvSModes
