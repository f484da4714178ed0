#pragma once

#include "runtime/modes/DefaultImplementation.h"

namespace OrvSModes {

// Mode 2: a simulation was started and the runtime engine runs or has run
// it.
class SimulationMode : public DefaultImplementation {
public:
    SimulationMode(OrvSModeManager& manager, OrvSEngine& engine) : DefaultImplementation(manager, engine) {}

    // A new run recorded from the start: ticks 0 runs on the runtime
    // engine's timer until stopped (or the scene's tick limit) and returns
    // at once; more block until that many ticks have run.
    void simulate(int ticks) override;
    // The evolution evaluator's blocking run of exactly that many ticks; it
    // takes no lock and leaves the strobe alone.
    void simulateTicks(int ticks) override;
    // The facade's step count of physics ticks, preparing the run only
    // when it is not prepared yet.
    void stepSimulation() override;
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
