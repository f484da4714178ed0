#pragma once

class HasDependentSelection;

namespace Properties {

// What the "Select" and "Clear" buttons of a property category ask for the
// object whose target objects the category shows.
class TargetSelectionEditing {
public:
    virtual ~TargetSelectionEditing() = default;
    // Starts editing the owner's targets as a selection, with the current
    // mode's selection tool.
    virtual void editTargets(HasDependentSelection& owner) = 0;
    // Empties the owner's targets.
    virtual void clearTargets(HasDependentSelection& owner) = 0;
};

} // namespace Properties
