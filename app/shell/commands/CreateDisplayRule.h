#pragma once

#include "app/shell/commands/CreateDisplayServices.h"

#include <variant>
#include <vector>

// What a creation or display command makes or shows. Each command's rule is
// written in its row of the command table (MainCommandMap.cpp), which hands
// it to CreateDisplayCommands::run; no list elsewhere names the command.
namespace CreateDisplayRules {

// An event of the kind (QXData::TriggeredEventInterface::Kind) from the
// current frame, `span` frames long, or with an open end.
struct Event {
    int kind;
    int span;
    bool openEnd;
};

// A mass, collision or fluid object of the shape; `asChild` makes it a
// child of the selection.
struct Object {
    enum class Family { Mass, Collision, Fluid };
    Family family;
    CreateDisplayServices::Shape shape;
    bool asChild;
};

// A joint of the numbered kind (OrvSMode::kFirstJointKind ..
// kLastJointKind).
struct Joint {
    int kind;
};

// The engine's mirror operation (OrvSEngine::MirrorOperation).
struct Mirror {
    int operation;
};

// One renderable type (OrvSEngine::RenderableType) shown or hidden,
// whichever it is not.
struct ToggleRenderable {
    int type;
};

// A display preset: the wireframe wanted, the renderable types shown and
// hidden in their order, and whether the hiding comes first.
struct Preset {
    bool wireframe;
    bool hideFirst;
    std::vector<int> shown;
    std::vector<int> hidden;
};

} // namespace CreateDisplayRules

using CreateDisplayRule = std::variant<CreateDisplayRules::Event, CreateDisplayRules::Object, CreateDisplayRules::Joint,
                                       CreateDisplayRules::Mirror, CreateDisplayRules::ToggleRenderable,
                                       CreateDisplayRules::Preset>;
