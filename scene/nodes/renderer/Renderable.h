#pragma once

#include "base/expr/bindings/CompoundBool.h"
#include "base/math/Vector3.h"
#include "base/core/persist/DirtyOrCleanBase.h"
#include "scene/nodes/renderer/RenderGlobals.h"

class FadeSource;
class FrameBufferIterator;
class RenderObjectOwner;

namespace QX {
class Color;
}

// Everything the renderer draws: a visible flag, a dirty flag and one draw
// operation called once per pass. It owns no OpenGL; the drawing classes of
// the rendering layer derive from it. Lists and compounds hold renderables
// and set their container.
class Renderable : public DirtyOrCleanBase {
public:
    // New renderables start dirty: nothing of them is cached yet.
    Renderable() { DirtyOrCleanBase::setDirty(true); }
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;
    // Clears the owner's link when the owner still points here.
    virtual ~Renderable();

    virtual void setVisible(bool visible) { m_visible = visible; }
    virtual void setDirty() { DirtyOrCleanBase::setDirty(true); }
    // Members, for renderables that hold others.
    virtual void addRenderable(Renderable*) {}
    virtual void removeRenderable(Renderable*) {}
    virtual void removeAllRenderables() {}
    // A member tells its container that it leaves.
    virtual void detachRenderable(Renderable*) {}
    // Tells the container, if any, that this renderable leaves it.
    virtual void detachFromContainer();
    // Selection draw mode 0-8.
    virtual void setDrawMode(int) {}
    virtual void setMembersDrawMode(int) {}
    // Frozen flag of the current frame.
    virtual void setFrozen(bool) {}
    virtual void setDrawModeFlag(unsigned, bool) {}
    // The same for the flags recorded at the position's frame.
    virtual void setBufferedDrawModeFlag(unsigned, bool, FrameBufferIterator&) {}
    // A primitive's display size.
    virtual void setSize(const float*) {}
    virtual void setFadeColour(const QX::Color*, FadeSource*) {}
    virtual bool isVisible() { return m_visible; }
    virtual int getRenderableCount() { return 1; }
    virtual int getVisibleCount() { return m_visible ? 1 : 0; }
    virtual bool isInDrawMode(int) { return false; }
    virtual bool isFrozen() { return false; }
    virtual QX::Vector3 getSize() { return QX::Vector3(0.0f, 0.0f, 0.0f); }
    virtual bool hasDrawModeFlags(unsigned) { return false; }
    virtual void draw(unsigned pass) = 0;
    // Whether the renderable must be redrawn for a view showing the types.
    virtual bool update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>) { return false; }
    virtual void createDisplayList() {}
    // The frame buffer's unsigned entry that records this renderable's
    // draw-mode flags frame by frame; -1 when it records none.
    virtual int recordedFlagsIndex() const { return -1; }

    // The scene object shown through this renderable; not owned.
    RenderObjectOwner* getOwner() const { return m_owner; }
    void setOwner(RenderObjectOwner* owner) { m_owner = owner; }
    // The list or compound holding this renderable; not owned.
    Renderable* getContainer() const { return m_container; }
    void setContainer(Renderable* container) { m_container = container; }

private:
    RenderObjectOwner* m_owner = nullptr;
    bool m_visible = true;
    Renderable* m_container = nullptr;
};
