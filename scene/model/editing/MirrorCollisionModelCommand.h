#pragma once

#include "scene/model/editing/MirrorPartCommand.h"

namespace Commands {

// The mirrored copy of a collision model added to the body part on the other side.
class MirrorCollisionModelCommand : public MirrorPartCommand<QXData::CollisionModelData> {
public:
    static constexpr const char* kDescription = "Mirror Collision Object";

    MirrorCollisionModelCommand(QXData::MetaBodyData* body, QXData::CollisionModelData* source,
                                const QX::Vector4& plane, EditingSelection* selection)
        : MirrorPartCommand(body, source, plane, selection, kDescription)
    {
    }
};

} // namespace Commands
