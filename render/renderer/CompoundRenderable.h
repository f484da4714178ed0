#pragma once

#include "render/renderer/RenderableList.h"
#include "scene/nodes/renderer/Renderable.h"

// A scene object's drawable grouped with those of its children: an optional
// head, drawn first, and members. The compound owns the head and the
// members. A compound in no container names itself as its container.
//
// When the head leaves (its owner releases it), the whole compound goes: a
// compound that sits in a container leaves it and is destroyed with the
// head and the members, since nothing else holds them; a compound in no
// container stays with whoever holds it. Compounds are therefore made with
// new, as the renderer's creator makes them.
class CompoundRenderable : public Renderable {
public:
    explicit CompoundRenderable(Renderable* head = nullptr);
    // Destroys the members, then the head.
    ~CompoundRenderable() override;

    // The head, then the members.
    void setVisible(bool visible) override;
    void setDirty() override;
    void setDrawModeFlag(unsigned mask, bool on) override;
    void setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator& position) override;
    void setFadeColour(const QX::Color* colour, FadeSource* source) override;
    void createDisplayList() override;
    // The head only; nothing, or false, without one.
    void setDrawMode(int mode) override;
    void setFrozen(bool on) override;
    void setSize(const float* size) override;
    bool isInDrawMode(int query) override;
    bool isFrozen() override;
    // The members' draw mode.
    void setMembersDrawMode(int mode) override;
    // The head's, or the compound's own without a head.
    bool isVisible() override;
    // A new member, owned from now on; null is ignored.
    void addRenderable(Renderable* member) override;
    // The member leaves without being destroyed: the caller has it.
    void removeRenderable(Renderable* member) override;
    // Destroys every member.
    void removeAllRenderables() override;
    void detachRenderable(Renderable* leaving) override;
    // The members and one for the head's place.
    int getRenderableCount() override;
    int getVisibleCount() override;
    void draw(unsigned pass) override;
    // Updates the head and then the members; dirty when either changed.
    bool update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool> shownTypes) override;

    Renderable* getHead() const { return m_head; }
    const RenderableList& getMembers() const { return m_members; }

private:
    Renderable* m_head;
    RenderableList m_members;
};
