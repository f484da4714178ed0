#pragma once

#include "scene/model/editing/RemovePartCommand.h"

namespace Commands {

// The deletion of a fluid object that has no partner on the other side.
class RemoveFluidObjectCommand : public RemovePartCommand<QXData::FluidObjectData> {
public:
    static constexpr const char* kDescription = "Delete Fluid Object";

    RemoveFluidObjectCommand(QXData::MetaBodyData* body, QXData::FluidObjectData* object, EditingSelection* selection)
        : RemovePartCommand(body, object, selection, kDescription)
    {
    }
};

} // namespace Commands
