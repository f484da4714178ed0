#pragma once

namespace Primitives {

// A render object that draws a shape from its kind and parameters; the
// rendering layer defines one per shape kind.
class Primitive {
public:
    virtual ~Primitive() = default;
};

} // namespace Primitives
