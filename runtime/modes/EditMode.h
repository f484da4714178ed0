#pragma once

#include "runtime/modes/DefaultImplementation.h"

namespace OrvSModes {

// Mode 1: editing the scene at the current frame, the normal state.
class EditMode : public DefaultImplementation {
public:
    EditMode(OrvSModeManager& manager, OrvSEngine& engine) : DefaultImplementation(manager, engine) {}

    bool isEditMode() override;
    // Stops the runtime and empties the undo history.
    void enter() override;
    // Empties the undo history, stores every character's pose in the scene
    // and makes the selection tool current.
    void leave() override;
};

} // namespace OrvSModes
