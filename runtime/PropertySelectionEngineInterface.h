#pragma once

// The editing tools' property-selection engine as the engine facade owns
// it: made by the tools library over the tool engine's selection stack,
// initialised with the schema and the command history (RuntimeCreators).
class PropertySelectionEngineInterface {
public:
    virtual ~PropertySelectionEngineInterface() = default;

    virtual bool isAnythingSelected() = 0;
    // Empties the selection.
    virtual void clearSelection() = 0;
    // Its property manager resets the attached property display.
    virtual void resetDisplay() = 0;
};
