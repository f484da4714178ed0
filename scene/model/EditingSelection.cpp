/*
 * Holds one process-wide pointer to the installed selection; it is atomic, not owned, and null
 * until setCurrent.
 */
#include "scene/model/EditingSelection.h"

#include <atomic>

namespace {

std::atomic<EditingSelection*> currentSelection{nullptr};

} // namespace

EditingSelection* EditingSelection::getCurrent()
{
    return currentSelection.load();
}

void EditingSelection::setCurrent(EditingSelection* selection)
{
    currentSelection.store(selection);
}
