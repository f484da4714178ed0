#pragma once

#include "base/core/containers/UnsortedSet.h"
#include "scene/model/editing/EditingSelection.h"

#include <vector>

class BaseEventDispatcher;
class PropertySelectionListener;
class PropertySource;

// The editing tools' property-selection engine as the engine facade owns
// it: made by the tools library over the tool engine's selection stack,
// initialised with the schema and the command history (RuntimeCreators).
class PropertySelectionEngineInterface {
public:
    virtual ~PropertySelectionEngineInterface() = default;

    virtual bool isAnythingSelected() = 0;
    // The flag kept with the primary selection's data (false once the
    // selection is emptied); while it is set, preparing a save leaves the
    // selection as it is.
    virtual bool isPrimarySelectionFlagSet() = 0;
    // Empties the selection.
    virtual void clearSelection() = 0;
    // Its property manager resets the attached property display.
    virtual void resetDisplay() = 0;

    // Changes the primary selection with the objects (an undoable step);
    // the dispatcher, when given, is the one the property views follow for
    // the new selection. A replace or an add whose objects already are the
    // selection changes nothing.
    virtual void changeSelection(const std::vector<PropertySource*>& objects, EditingSelection::Change change,
                                 BaseEventDispatcher* refreshTarget) = 0;
    // The property sources the property views show.
    virtual const UnsortedSet<PropertySource*>& getShownObjects() = 0;
    // On the property manager's selection dispatcher; added once. Not
    // owned.
    virtual void addPropertySelectionListener(PropertySelectionListener* listener) = 0;
    virtual void removePropertySelectionListener(PropertySelectionListener* listener) = 0;
};
