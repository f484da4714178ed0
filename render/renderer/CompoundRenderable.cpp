/*
 * Passes calls on one drawable through to an optional head and a list of members, the head going
 * first. Visibility, dirtiness, flags, fade colour, display lists, drawing and updates reach both;
 * draw mode, freezing and size stop at the head, and setMembersDrawMode covers the members. The
 * head may be null, so calls on it are guarded. A leaving head ends the whole compound through
 * detachRenderable.
 */
#include "render/renderer/CompoundRenderable.h"

CompoundRenderable::CompoundRenderable(Renderable* head) : m_head(head)
{
    // The self-reference stands for being in no container; detachRenderable tests for it.
    setContainer(this);
    if (m_head)
        m_head->setContainer(this);
}

CompoundRenderable::~CompoundRenderable()
{
    removeAllRenderables();
    delete m_head;
}

void CompoundRenderable::setVisible(bool visible)
{
    if (m_head)
        m_head->setVisible(visible);
    m_members.setVisible(visible);
}

void CompoundRenderable::setDirty()
{
    if (m_head)
        m_head->setDirty();
    m_members.setDirty();
}

void CompoundRenderable::setDrawModeFlag(unsigned mask, bool on)
{
    if (m_head)
        m_head->setDrawModeFlag(mask, on);
    m_members.setDrawModeFlag(mask, on);
}

void CompoundRenderable::setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator& position)
{
    if (m_head)
        m_head->setBufferedDrawModeFlag(mask, on, position);
    m_members.setBufferedDrawModeFlag(mask, on, position);
}

void CompoundRenderable::setFadeColour(const QX::Color* colour, FadeSource* source)
{
    if (m_head)
        m_head->setFadeColour(colour, source);
    m_members.setFadeColour(colour, source);
}

void CompoundRenderable::createDisplayList()
{
    if (m_head)
        m_head->createDisplayList();
    m_members.createDisplayList();
}

void CompoundRenderable::setDrawMode(int mode)
{
    if (m_head)
        m_head->setDrawMode(mode);
}

void CompoundRenderable::setFrozen(bool on)
{
    if (m_head)
        m_head->setFrozen(on);
}

void CompoundRenderable::setSize(const float* size)
{
    if (m_head)
        m_head->setSize(size);
}

bool CompoundRenderable::isInDrawMode(int query)
{
    return m_head && m_head->isInDrawMode(query);
}

bool CompoundRenderable::isFrozen()
{
    return m_head && m_head->isFrozen();
}

void CompoundRenderable::setMembersDrawMode(int mode)
{
    m_members.setDrawMode(mode);
}

bool CompoundRenderable::isVisible()
{
    return m_head ? m_head->isVisible() : Renderable::isVisible();
}

void CompoundRenderable::addRenderable(Renderable* member)
{
    m_members.addRenderable(member);
}

void CompoundRenderable::removeRenderable(Renderable* member)
{
    m_members.detachRenderable(member);
}

void CompoundRenderable::removeAllRenderables()
{
    // A copy, so detaching members cannot disturb the loop.
    const std::vector<Renderable*> members = m_members.getChildren();
    for (Renderable* member : members) {
        // Detached first, so the list holds no pointer to a destroyed member.
        m_members.detachRenderable(member);
        delete member;
    }
}

void CompoundRenderable::detachRenderable(Renderable* leaving)
{
    // Members are not taken out here; removeRenderable does that. Without a head, null would equal
    // m_head, hence the separate test.
    if (!leaving || leaving != m_head)
        return;
    Renderable* container = getContainer();
    if (!container || container == this)
        return;
    container->detachRenderable(this);
    // Out of its container nothing holds the compound any more. The head is
    // still inside its own leaving call and touches nothing after it.
    delete this;
}

int CompoundRenderable::getRenderableCount()
{
    // Without a head and with three members this gives 4, while getVisibleCount gives at most 3.
    return m_members.getRenderableCount() + 1;
}

int CompoundRenderable::getVisibleCount()
{
    return m_members.getVisibleCount() + (m_head && m_head->isVisible() ? 1 : 0);
}

void CompoundRenderable::draw(unsigned pass)
{
    if (m_head)
        m_head->draw(pass);
    m_members.draw(pass);
}

bool CompoundRenderable::update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool> shownTypes)
{
    const bool headChanged = m_head && m_head->update(shownTypes);
    // Updated before the test: inside one || expression a changed head would skip the members.
    const bool membersChanged = m_members.update(shownTypes);
    // Qualified to reach the compound's own flag, which the setDirty override leaves alone.
    // Nothing here clears it, so an earlier mark still answers true.
    if (headChanged || membersChanged)
        DirtyOrCleanBase::setDirty(true);
    return isDirty();
}
