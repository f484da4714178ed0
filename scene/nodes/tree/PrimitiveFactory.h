#pragma once

#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/Primitive.h"

#include <array>
#include <functional>
#include <memory>

// Makes the render object of each shape kind. The rendering layer registers
// one creator per kind at start-up; until then nothing is made.
class PrimitiveFactory {
public:
    using Creator = std::function<std::unique_ptr<Primitives::Primitive>()>;

    static PrimitiveFactory& getInstance();

    // DuplicateNameException when the kind already has a creator.
    void registerCreator(Geometry::Kind kind, Creator creator);
    // A new render object of the kind; null when no creator is registered.
    std::unique_ptr<Primitives::Primitive> create(Geometry::Kind kind) const;

private:
    PrimitiveFactory() = default;

    std::array<Creator, Geometry::kKindCount> m_creators;
};
