#pragma once

#include "scene/model/editing/RemovePartCommand.h"

namespace Commands {

// The deletion of a collision model that has no partner on the other side.
class RemoveCollisionModelCommand : public RemovePartCommand<QXData::CollisionModelData> {
public:
    static constexpr const char* kDescription = "Delete Collision Object";

    RemoveCollisionModelCommand(QXData::MetaBodyData* body, QXData::CollisionModelData* object,
                                EditingSelection* selection)
        : RemovePartCommand(body, object, selection, kDescription)
    {
    }
};

} // namespace Commands
