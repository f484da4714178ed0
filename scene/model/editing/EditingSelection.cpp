/*
 * Holds two process-wide atomic pointers, the current selection and the scratch maker, both null
 * until set; the selection is not owned here.
 */
#include "scene/model/editing/EditingSelection.h"

#include <atomic>

namespace {

std::atomic<EditingSelection*> currentSelection{nullptr};
std::atomic<EditingSelection::ScratchMaker> scratchMaker{nullptr};

} // namespace

EditingSelection* EditingSelection::getCurrent()
{
    return currentSelection.load();
}

void EditingSelection::setCurrent(EditingSelection* selection)
{
    currentSelection.store(selection);
}

std::unique_ptr<EditingSelection> EditingSelection::makeScratch()
{
    const ScratchMaker maker = scratchMaker.load();
    // Tests and calls the one loaded value, so a concurrent change cannot null it in between.
    return maker ? maker() : nullptr;
}

void EditingSelection::setScratchMaker(ScratchMaker maker)
{
    scratchMaker.store(maker);
}
