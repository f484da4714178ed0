#pragma once

// Told when editing the target objects of an object (the secondary
// selection) starts (true) and ends (false).
class SecondarySelectionStatusListener {
public:
    virtual ~SecondarySelectionStatusListener() = default;

    virtual void secondarySelectionStatusChanged(const bool& editingTargets) = 0;
};
