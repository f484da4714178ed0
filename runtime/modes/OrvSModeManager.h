#pragma once

#include "runtime/modes/ModeManager.h"
#include "runtime/modes/OrvSMode.h"

class OrvSEngine;

// The application's mode manager: the four modes, made once in index order,
// with mode 0 current from the start.
class OrvSModeManager : public ModeManager<OrvSMode> {
public:
    enum ModeIndex {
        NOT_LOADED_MODE = 0,
        EDIT_MODE = 1,
        SIMULATION_MODE = 2,
        RUN_EVOLUTION_MODE = 3,
        MODE_COUNT = 4
    };

    // The current mode is also published as the events' ApplicationMode
    // while the manager exists.
    explicit OrvSModeManager(OrvSEngine& engine);
    ~OrvSModeManager() override;

private:
    class CurrentModePublisher : public Client {
    public:
        void modeChanged(OrvSMode* mode) override;
    };

    CurrentModePublisher m_publisher;
};
