#pragma once

// Told by the runtime engine that a run was rewound to its start.
class StartSimulationEventListener {
public:
    virtual ~StartSimulationEventListener() = default;

    virtual void onStartSimulation() = 0;
};
