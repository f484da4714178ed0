/*
 * Passes flags, fades, counts, updates and drawing on to the held children, in the order they were
 * added. The list's own visibility is kept apart from theirs and is consulted here only by draw.
 * Children are plain pointers, so whoever destroys one must detach it first.
 */
#include "render/renderer/RenderableList.h"

#include "render/gl/MatrixStackManager.h"
#include "render/gl/MatrixStackPush.h"

#include <algorithm>

void RenderableList::setVisible(bool visible)
{
    for (Renderable* child : m_children)
        child->setVisible(visible);
}

void RenderableList::setDirty()
{
    for (Renderable* child : m_children)
        child->setDirty();
}

void RenderableList::setDrawModeFlag(unsigned mask, bool on)
{
    for (Renderable* child : m_children)
        child->setDrawModeFlag(mask, on);
}

void RenderableList::setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator& position)
{
    for (Renderable* child : m_children)
        child->setBufferedDrawModeFlag(mask, on, position);
}

void RenderableList::setFadeColour(const QX::Color* colour, FadeSource* source)
{
    for (Renderable* child : m_children)
        child->setFadeColour(colour, source);
}

void RenderableList::createDisplayList()
{
    for (Renderable* child : m_children)
        child->createDisplayList();
}

void RenderableList::setDrawMode(int mode)
{
    for (Renderable* child : m_children) {
        child->setDrawMode(mode);
        // On a child compound setDrawMode reaches only the head, so its members need this second
        // call.
        child->setMembersDrawMode(mode);
    }
}

void RenderableList::addRenderable(Renderable* child)
{
    if (!child)
        return;
    m_children.push_back(child);
    child->setContainer(this);
}

void RenderableList::detachRenderable(Renderable* child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return;
    m_children.erase(found);
    // A child that has since been given another container keeps it.
    if (child->getContainer() == this)
        child->setContainer(nullptr);
}

int RenderableList::getRenderableCount()
{
    int count = 0;
    for (Renderable* child : m_children)
        count += child->getRenderableCount();
    return count;
}

int RenderableList::getVisibleCount()
{
    int count = 0;
    for (Renderable* child : m_children)
        count += child->getVisibleCount();
    return count;
}

bool RenderableList::isInDrawMode(int query)
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [query](Renderable* child) { return child->isInDrawMode(query); });
}

bool RenderableList::update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool> shownTypes)
{
    // There is no early exit, because each child must get its update even after one has reported
    // dirty. The qualified call sets the list's own flag; the list's setDirty() hides the base
    // overload and would go to the children.
    for (Renderable* child : m_children)
        if (child->update(shownTypes))
            DirtyOrCleanBase::setDirty(true);
    return isDirty();
}

void RenderableList::draw(unsigned pass)
{
    if (!isVisible())
        return;
    MatrixStackManager* stack = MatrixStackManager::getCurrent();
    for (Renderable* child : m_children) {
        // The push ends with each turn of the loop, so one child's transform does not carry over
        // to the next.
        MatrixStackPush nested(stack);
        child->draw(pass);
    }
}
