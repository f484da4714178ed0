/*
 * Keeps the hierarchy and the takes of a scene's nodes. Parent and child hold plain pointers to
 * each other, which addChild changes together, while each node owns its takes. Curves get the rest
 * transform as their default value when a named take is made, and again whenever currentTake falls
 * back to the default take. Searches and key spans walk the subtree with an explicit stack.
 */
#include "platform/fbx/FbxNode.h"

#include "platform/fbx/FbxScene.h"

#include <algorithm>

namespace platform::fbx {

FbxNode::FbxNode(FbxScene& scene, std::string name) : m_scene(scene), m_name(std::move(name)) {}

FbxNode* FbxNode::child(std::size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }

FbxNode* FbxNode::findChild(std::string_view childName, FbxSearch search) const
{
    if (search == FbxSearch::Children) {
        for (FbxNode* node : m_children)
            if (node->m_name == childName)
                return node;
        return nullptr;
    }
    // Depth first without recursion: hierarchies from files may be deep.
    std::vector<FbxNode*> pending(m_children.rbegin(), m_children.rend());
    while (!pending.empty()) {
        FbxNode* node = pending.back();
        pending.pop_back();
        if (node->m_name == childName)
            return node;
        // Pushed in reverse so that the first child is popped next: with children A and B, and C
        // below A, the order is A, C, B.
        pending.insert(pending.end(), node->m_children.rbegin(), node->m_children.rend());
    }
    return nullptr;
}

bool FbxNode::addChild(FbxNode* node)
{
    if (!node || &node->m_scene != &m_scene || node == &m_scene.root())
        return false;
    // The walk starts at this node itself. A node linked below its own descendant would close a
    // loop, and the subtree walks would never end.
    for (const FbxNode* ancestor = this; ancestor; ancestor = ancestor->m_parent)
        if (ancestor == node)
            return false;
    // This also covers a node already under this parent, which moves to the end: adding A again to
    // A, B, C gives B, C, A.
    if (node->m_parent) {
        std::vector<FbxNode*>& siblings = node->m_parent->m_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), node));
    }
    node->m_parent = this;
    m_children.push_back(node);
    return true;
}

FbxVector4 FbxNode::property(FbxVectorProperty which) const { return m_vectors[static_cast<std::size_t>(which)]; }

void FbxNode::setProperty(FbxVectorProperty which, const FbxVector4& value)
{
    m_vectors[static_cast<std::size_t>(which)] = value;
}

std::optional<FbxTimeSpan> FbxNode::animationInterval() const
{
    std::optional<FbxTimeSpan> span;
    std::vector<const FbxNode*> pending{this};
    while (!pending.empty()) {
        const FbxNode* node = pending.back();
        pending.pop_back();
        for (const std::unique_ptr<FbxTakeNode>& take : node->m_takes) {
            const std::optional<FbxTimeSpan> keys = take->keySpan();
            if (!keys)
                continue;
            if (!span) {
                span = keys;
                continue;
            }
            // Spans are joined across gaps: 10 to 20 and 50 to 90 give 10 to 90. The order of the
            // walk therefore doesn't matter.
            span->start = std::min(span->start, keys->start);
            span->stop = std::max(span->stop, keys->stop);
        }
        pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
    }
    return span;
}

FbxTakeNode& FbxNode::addTake(std::string_view takeName)
{
    // An existing take comes back untouched, so its curve defaults stay as they were even if the
    // rest transform has changed since.
    if (FbxTakeNode* existing = take(takeName))
        return *existing;
    auto made = std::make_unique<FbxTakeNode>(std::string(takeName), m_scene.nextTakeSerial());
    giveRestDefaults(*made);
    m_takes.push_back(std::move(made));
    m_scene.learnTake(takeName);
    return *m_takes.back();
}

bool FbxNode::removeTake(std::string_view takeName)
{
    const auto found = std::find_if(m_takes.begin(), m_takes.end(),
                                    [&](const std::unique_ptr<FbxTakeNode>& t) { return t->name() == takeName; });
    if (found == m_takes.end())
        return false;
    // Cleared before the erase destroys the take, or the pointer would dangle; currentTake then
    // answers the default take.
    if (m_currentTake == found->get())
        m_currentTake = nullptr;
    m_takes.erase(found);
    return true;
}

bool FbxNode::setCurrentTake(std::string_view takeName)
{
    FbxTakeNode* found = take(takeName);
    if (!found)
        return false;
    // Stays valid as more takes are added, since the vector moves only the owning pointers, not
    // the takes.
    m_currentTake = found;
    return true;
}

FbxTakeNode& FbxNode::currentTake()
{
    if (m_currentTake)
        return *m_currentTake;
    // Made on first use and kept outside m_takes, so lookup by name and animationInterval don't
    // see it.
    if (!m_defaultTake)
        m_defaultTake = std::make_unique<FbxTakeNode>(std::string(), 0);
    // Follows the rest transform, which may have changed since the last call.
    giveRestDefaults(*m_defaultTake);
    return *m_defaultTake;
}

void FbxNode::giveRestDefaults(FbxTakeNode& take) const
{
    const FbxVector4 translation = property(FbxVectorProperty::LclTranslation);
    const FbxVector4 rotation = property(FbxVectorProperty::LclRotation);
    // Rows and columns are picked by enumerator value, so their order must match FbxChannel and
    // FbxAxis.
    const double rest[2][3] = {{translation.x, translation.y, translation.z}, {rotation.x, rotation.y, rotation.z}};
    for (FbxChannel channel : {FbxChannel::Translation, FbxChannel::Rotation})
        for (FbxAxis axis : {FbxAxis::X, FbxAxis::Y, FbxAxis::Z})
            take.curve(channel, axis)
                .setDefaultValue(rest[static_cast<std::size_t>(channel)][static_cast<std::size_t>(axis)]);
}

FbxTakeNode* FbxNode::take(std::string_view takeName) const
{
    for (const std::unique_ptr<FbxTakeNode>& t : m_takes)
        if (t->name() == takeName)
            return t.get();
    return nullptr;
}

} // namespace platform::fbx
