#pragma once

#include "scene/model/editing/MirrorPartCommand.h"

namespace Commands {

// The mirrored copy of a fluid object added to the body part on the other side.
class MirrorFluidObjectCommand : public MirrorPartCommand<QXData::FluidObjectData> {
public:
    static constexpr const char* kDescription = "Mirror Fluid Object";

    MirrorFluidObjectCommand(QXData::MetaBodyData* body, QXData::FluidObjectData* source, const QX::Vector4& plane,
                             EditingSelection* selection)
        : MirrorPartCommand(body, source, plane, selection, kDescription)
    {
    }
};

} // namespace Commands
