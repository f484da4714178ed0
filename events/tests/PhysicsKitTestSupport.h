#pragma once

#include "events/tests/EventTestSupport.h"
#include "physics/sim/tests/RuntimeJointSupport.h"
#include "platform/physics/Backend.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"
#include "scene/model/document/tests/WorldTestSupport.h"

#include <optional>

namespace eventtest {

// Puts the kit's recording backend in place (ODE when it is not asked for),
// then makes the registrations that a run of events on the kit needs.
inline void setUpPhysicsKit(std::optional<platform::physics::ScopedRecordingBackend>& recording, bool onRecording)
{
    if (onRecording)
        recording.emplace();
    else
        platform::physics::installBackend(nullptr);
    jointsim::registerOnce();
    worldtest::registerOnce();
    registerOnce();
}

} // namespace eventtest
