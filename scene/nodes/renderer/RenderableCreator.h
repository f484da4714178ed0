#pragma once

class PhysicsDebugDrawAPI;
class Renderable;

// Makes the drawables that every renderer hands out, the null renderer too.
// The rendering layer installs its creator at start-up; the scene never
// includes the rendering layer.
class RenderableCreator {
public:
    virtual ~RenderableCreator() = default;

    // A new compound that owns the head, or has none when head is null.
    virtual Renderable* createCompoundRenderable(Renderable* head) = 0;
    // A new graphic of the physics layer's debug lines; null from a creator
    // that makes none.
    virtual Renderable* createPhysicsDebug(PhysicsDebugDrawAPI*) { return nullptr; }

    // The installed creator, or null while no rendering layer is installed.
    static RenderableCreator* getInstance();
    static void setInstance(RenderableCreator* creator);
};
