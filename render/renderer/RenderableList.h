#pragma once

#include "scene/nodes/renderer/Renderable.h"

#include <vector>

// A renderable that holds others and draws each inside a push and pop of
// the current matrix stack. It passes flags and updates on to its children
// even while it is hidden itself. It never deletes its children.
class RenderableList : public Renderable {
public:
    RenderableList() = default;

    // Passed to every child; the list's own flags stay.
    void setVisible(bool visible) override;
    void setDirty() override;
    void setDrawModeFlag(unsigned mask, bool on) override;
    void setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator& position) override;
    void setFadeColour(const QX::Color* colour, FadeSource* source) override;
    void createDisplayList() override;
    // Every child takes the mode, and so do the child's members.
    void setDrawMode(int mode) override;
    // Appends the child (null is ignored) and becomes its container.
    void addRenderable(Renderable* child) override;
    // The first occurrence leaves; the child no longer names the list as
    // its container.
    void detachRenderable(Renderable* child) override;
    int getRenderableCount() override;
    int getVisibleCount() override;
    bool isInDrawMode(int query) override;
    // The list is dirty once any child needs redrawing.
    bool update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool> shownTypes) override;
    // Nothing while the list itself is hidden.
    void draw(unsigned pass) override;

    // Shows or hides the list itself, not its children.
    void setListVisible(bool visible) { Renderable::setVisible(visible); }
    const std::vector<Renderable*>& getChildren() const { return m_children; }

private:
    std::vector<Renderable*> m_children;
};
