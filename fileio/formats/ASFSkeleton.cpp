/*
 * Owns the nodes of one skeleton record and keeps the links between them valid through copying,
 * lookup and numbering. Roots and bones live in two lists of unique pointers, while the hierarchy
 * is raw child pointers into the bone list. A copy therefore clones the nodes first and redirects
 * the links afterwards. Numbering and the public walk share one pre-order traversal.
 */
#include "fileio/formats/ASFSkeleton.h"

#include <algorithm>
#include <set>

namespace ASFData {

namespace {

// The copy's bones in place of the source's: the same place in the list.
void remapAsfChildren(Node& copy, const std::vector<std::unique_ptr<Bone>>& from,
                      const std::vector<std::unique_ptr<Bone>>& to)
{
    for (Bone*& child : copy.m_children) {
        const auto it = std::find_if(from.begin(), from.end(), [child](const auto& b) { return b.get() == child; });
        child = it == from.end() ? nullptr : to[static_cast<std::size_t>(it - from.begin())].get();
    }
    // A child that is not in the source's own bone list has no counterpart, so its link is
    // dropped.
    std::erase(copy.m_children, nullptr);
}

// Iterative, so a long chain of bones cannot exhaust the stack.
template <typename N>
std::vector<N*> asfPreOrder(N& top)
{
    std::vector<N*> order;
    std::set<const Node*> seen;
    std::vector<N*> pending{&top};
    while (!pending.empty()) {
        N* node = pending.back();
        pending.pop_back();
        // Marked when taken, not when pushed, so a bone reachable twice keeps its first pre-order
        // place; this also ends a cycle.
        if (!seen.insert(node).second)
            continue;
        order.push_back(node);
        // Pushed last to first, so that the stack gives back the first child first.
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it)
            pending.push_back(*it);
    }
    return order;
}

} // namespace

Skeleton::Skeleton(const Skeleton& other)
{
    *this = other;
}

Skeleton& Skeleton::operator=(const Skeleton& other)
{
    // Clearing the lists below would otherwise destroy the nodes being copied.
    if (this == &other)
        return *this;
    m_massScale = other.m_massScale;
    m_angleScale = other.m_angleScale;
    m_lengthScale = other.m_lengthScale;
    m_angleUnit = other.m_angleUnit;
    m_lengthUnit = other.m_lengthUnit;
    m_massUnit = other.m_massUnit;
    m_skin = other.m_skin;
    m_hasData = other.m_hasData;
    m_version = other.m_version;
    m_documentation = other.m_documentation;
    m_name = other.m_name;
    m_bones.clear();
    m_roots.clear();
    for (const auto& bone : other.m_bones)
        m_bones.push_back(std::make_unique<Bone>(*bone));
    for (const auto& root : other.m_roots)
        m_roots.push_back(std::make_unique<Root>(*root));
    // Cloned nodes still point at the source's bones. All clones must exist by now, since a child
    // may stand later in the list than its parent.
    for (auto& bone : m_bones)
        remapAsfChildren(*bone, other.m_bones, m_bones);
    for (auto& root : m_roots)
        remapAsfChildren(*root, other.m_bones, m_bones);
    return *this;
}

void Skeleton::reset()
{
    *this = Skeleton();
}

Root& Skeleton::addRoot()
{
    // The node is held by pointer, so the returned reference survives further additions, but not a
    // reset or assignment.
    m_roots.push_back(std::make_unique<Root>());
    return *m_roots.back();
}

Bone& Skeleton::addBone()
{
    m_bones.push_back(std::make_unique<Bone>());
    return *m_bones.back();
}

Root* Skeleton::findRoot(const std::string& name) const
{
    for (const auto& root : m_roots) {
        if (root->m_name == name)
            return root.get();
    }
    return nullptr;
}

Bone* Skeleton::findBone(const std::string& name) const
{
    for (const auto& bone : m_bones) {
        if (bone->m_name == name)
            return bone.get();
    }
    return nullptr;
}

std::vector<const Node*> Skeleton::preOrder(const Node& top) const
{
    return asfPreOrder(top);
}

void Skeleton::numberNodes()
{
    int next = 1;
    if (hasWordUnits()) {
        for (auto& root : m_roots)
            root->m_id = next++;
    }
    for (auto& root : m_roots) {
        // With A and B below the first root and C below the second, version 2.0 gives roots 1 and
        // 2, then A 3, B 4, C 5; version 1.1 gives A 1, B 2, C 3. Bones below no root keep their
        // old id.
        for (Node* node : asfPreOrder<Node>(*root)) {
            if (node != root.get())
                node->m_id = next++;
        }
    }
}

} // namespace ASFData
