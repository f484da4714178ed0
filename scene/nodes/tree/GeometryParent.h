#pragma once

// The owner of a shape, told when the shape's kind or size changes.
class GeometryParent {
public:
    virtual ~GeometryParent() = default;

    // The kind or the size has changed; the owner refreshes what depends
    // on it.
    virtual void geometryChanged() = 0;
    // The first four parameters are about to take these values.
    virtual void geometryResizing(float p0, float p1, float p2, float p3) = 0;
};
