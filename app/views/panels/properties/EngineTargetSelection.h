#pragma once

#include "app/views/panels/properties/TargetSelectionEditing.h"

namespace Properties {

// Target editing through the engine of the process; nothing without one.
class EngineTargetSelection : public TargetSelectionEditing {
public:
    void editTargets(HasDependentSelection& owner) override;
    void clearTargets(HasDependentSelection& owner) override;
};

} // namespace Properties
