/*
 * Builds a tree of named transforms in which each node owns its children and points back to its
 * parent without owning it. Names are unique among siblings only, so findDescendant returns the
 * first match it meets, going down each branch before the next.
 */
#include "fileio/HierachicalTMObject.h"

#include "base/core/errors/DuplicateNameException.h"

HierachicalTMObject& HierachicalTMObject::addChild(const std::string& name)
{
    if (m_children.contains(name))
        throw DuplicateNameException(kChildStoreName, name);
    auto child = std::make_unique<HierachicalTMObject>();
    child->m_parent = this;
    // Taken before the move, which leaves the local pointer empty.
    HierachicalTMObject& added = *child;
    m_children.emplace(name, std::move(child));
    return added;
}

HierachicalTMObject* HierachicalTMObject::findChild(const std::string& name) const
{
    auto it = m_children.find(name);
    return it == m_children.end() ? nullptr : it->second.get();
}

HierachicalTMObject* HierachicalTMObject::findDescendant(const std::string& name) const
{
    for (const auto& [childName, child] : m_children) {
        if (childName == name)
            return child.get();
        if (HierachicalTMObject* below = child->findDescendant(name))
            return below;
    }
    return nullptr;
}

std::unique_ptr<HierachicalTMObject> HierachicalTMObject::copy(const HierachicalTMObject& source)
{
    auto node = std::make_unique<HierachicalTMObject>();
    for (const auto& [name, child] : source.m_children) {
        std::unique_ptr<HierachicalTMObject> childCopy = copy(*child);
        childCopy->m_parent = node.get();
        node->m_children.emplace(name, std::move(childCopy));
    }
    return node;
}

QX::Matrix4 HierachicalTMObject::getGlobalTM() const
{
    QX::Matrix4 global = m_transform;
    // For C under B under A the product is C * B * A; the order matters because matrix
    // multiplication does not commute.
    for (const HierachicalTMObject* above = m_parent; above; above = above->m_parent)
        global = global * above->m_transform;
    return global;
}
