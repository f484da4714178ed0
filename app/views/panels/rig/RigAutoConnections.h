#pragma once

#include <functional>

class Renderer;

namespace QXData {
class Characterization;
class StoredJoint;
} // namespace QXData

// The automatic connections of a simulation/reference pair: the reference
// character's default rig group follows the connections of the simulation
// character's, joint pair by joint pair.
class RigAutoConnections {
public:
    // The simulation joint paired with a reference joint, or null.
    using PairedJoint = std::function<QXData::StoredJoint*(QXData::StoredJoint& referenceJoint)>;

    struct Pair {
        QXData::StoredJoint* referenceRoot = nullptr;
        PairedJoint pairedJoint;
        QXData::Characterization* simulationGroup = nullptr;
        QXData::Characterization* referenceGroup = nullptr;
    };

    // Walks the reference tree under the renderer's lock (the renderer draws
    // the rig nodes' connections); true when a connection changed.
    static bool run(Renderer& renderer, const Pair& pair);
};
