#pragma once

#include "scene/nodes/renderer/RenderableCreator.h"

// The rendering layer's drawables that every renderer hands out.
class GLRenderableCreator : public RenderableCreator {
public:
    // A new CompoundRenderable with the head, or without one for null.
    Renderable* createCompoundRenderable(Renderable* head) override;
    // A new graphic of the lines the physics layer hands to its debug
    // callback.
    Renderable* createPhysicsDebug(PhysicsDebugDrawAPI* api) override;

    // Makes the program's creator the installed one; part of the rendering
    // layer's start-up registration.
    static void install();
};
