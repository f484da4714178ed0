#include "scene/model/EditingSelection.h"

#include <atomic>

namespace {

std::atomic<EditingSelection*> current{nullptr};

} // namespace

EditingSelection* EditingSelection::getCurrent()
{
    return current.load();
}

void EditingSelection::setCurrent(EditingSelection* selection)
{
    current.store(selection);
}
