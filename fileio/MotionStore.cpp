#include "fileio/MotionStore.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "physics/joints/RootRelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// A root of the frame named after the joint, with the joint's tree below it.
void addMirroredRoot(MotionStore::Frame& frame, QXData::StoredJoint& joint)
{
    const std::string& name = joint.getName();
    if (frame.contains(name))
        throw DuplicateNameException(HierachicalTMObject::kChildStoreName, name);
    auto root = std::make_unique<HierachicalTMObject>();
    MotionStore::mirrorJointTree(*root, joint);
    frame.emplace(name, std::move(root));
}

// The target's nodes take the transforms of the source's nodes of the same
// place; both trees have the same shape.
void copyStoredTransforms(const HierachicalTMObject& source, HierachicalTMObject& target)
{
    target.setLocalTM(source.getLocalTM());
    for (const auto& [name, child] : source.getChildren())
        copyStoredTransforms(*child, *target.findChild(name));
}

MotionStore::Frame copyFrameWithTransforms(const MotionStore::Frame& source)
{
    MotionStore::Frame copy;
    for (const auto& [name, root] : source) {
        std::unique_ptr<HierachicalTMObject> rootCopy = HierachicalTMObject::copy(*root);
        copyStoredTransforms(*root, *rootCopy);
        copy.emplace(name, std::move(rootCopy));
    }
    return copy;
}

// How many frames of transforms one block holds.
constexpr std::size_t kFramesPerBlock = 256;

void appendLayoutNodes(const std::string& name, const HierachicalTMObject& node, int parent,
                       std::vector<std::string>& names, std::vector<int>& parents)
{
    const int place = static_cast<int>(names.size());
    names.push_back(name);
    parents.push_back(parent);
    for (const auto& [childName, child] : node.getChildren())
        appendLayoutNodes(childName, *child, place, names, parents);
}

bool nodesHaveShape(const std::string& name, const HierachicalTMObject& node, int parent,
                    const std::vector<std::string>& names, const std::vector<int>& parents, std::size_t& next)
{
    const std::size_t place = next++;
    if (place >= names.size() || names[place] != name || parents[place] != parent)
        return false;
    for (const auto& [childName, child] : node.getChildren())
        if (!nodesHaveShape(childName, *child, static_cast<int>(place), names, parents, next))
            return false;
    return true;
}

} // namespace

MotionStore::MotionStore(const MotionStore& other)
{
    std::unordered_map<const Layout*, const Layout*> copiedLayouts;
    for (const auto& layout : other.m_layouts) {
        m_layouts.push_back(std::make_unique<Layout>(*layout));
        copiedLayouts.emplace(layout.get(), m_layouts.back().get());
    }
    for (const auto& [number, frame] : other.m_frames) {
        Held& copy = m_frames[number];
        if (!frame.flat.transforms) {
            copy.trees = copyFrameWithTransforms(frame.trees);
            continue;
        }
        const Layout* layout = copiedLayouts.at(frame.flat.layout);
        const std::size_t count = layout->names.size();
        copy.flat.layout = layout;
        copy.flat.transforms = allocateTransforms(count);
        std::copy(frame.flat.transforms, frame.flat.transforms + count, copy.flat.transforms);
    }
}

MotionStore& MotionStore::operator=(const MotionStore& other)
{
    if (this != &other) {
        MotionStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void MotionStore::initFromCharacter(const QXData::CharacterData& character)
{
    // Built aside and then swapped in, so a refused name keeps the old frames.
    Frame first;
    if (QXData::StoredJoint* root = character.getRoot())
        addMirroredRoot(first, *root);
    for (const auto& [key, joint] : character.getTopLevelRelationships())
        if (dynamic_cast<QXData::RootRelationshipData*>(joint.get()))
            addMirroredRoot(first, *joint);
    clear();
    m_frames[0].trees = std::move(first);
}

void MotionStore::clear()
{
    m_frames.clear();
    m_layouts.clear();
    m_blocks.clear();
    m_blockSize = 0;
    m_blockUsed = 0;
}

void MotionStore::mirrorJointTree(HierachicalTMObject& node, QXData::StoredJoint& joint)
{
    for (int i = 0; i < joint.getNumChildJoints(); ++i) {
        QXData::StoredJoint* child = joint.getChildJoint(i);
        mirrorJointTree(node.addChild(child->getName()), *child);
    }
}

std::unique_ptr<MotionStore::Layout> MotionStore::makeLayout(const Frame& frame)
{
    auto layout = std::make_unique<Layout>();
    for (const auto& [name, root] : frame)
        appendLayoutNodes(name, *root, -1, layout->names, layout->parents);
    // The roots first, then the nodes below them in tree order: the first
    // of a name is the one the tree search finds.
    for (std::size_t i = 0; i < layout->names.size(); ++i)
        if (layout->parents[i] < 0)
            layout->found.emplace(layout->names[i], static_cast<int>(i));
    for (std::size_t i = 0; i < layout->names.size(); ++i)
        if (layout->parents[i] >= 0)
            layout->found.emplace(layout->names[i], static_cast<int>(i));
    return layout;
}

bool MotionStore::hasShape(const Frame& frame, const Layout& layout)
{
    std::size_t next = 0;
    for (const auto& [name, root] : frame)
        if (!nodesHaveShape(name, *root, -1, layout.names, layout.parents, next))
            return false;
    return next == layout.names.size();
}

QX::Matrix4* MotionStore::allocateTransforms(std::size_t count)
{
    if (m_blocks.empty() || m_blockUsed + count > m_blockSize) {
        m_blockSize = std::max<std::size_t>(count, 1) * kFramesPerBlock;
        m_blocks.push_back(std::make_unique<QX::Matrix4[]>(m_blockSize));
        m_blockUsed = 0;
    }
    QX::Matrix4* transforms = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += count;
    return transforms;
}

int MotionStore::appendFrame()
{
    if (m_frames.empty())
        return kNoFrameAppended;
    const int number = getNumFrames();
    // Frame 0 may have changed shape since the last frame was appended.
    const Frame& first = getFrame(0);
    if (m_frames.contains(number))
        throw DuplicateNameException(kFrameStoreName, std::to_string(number));
    if (m_layouts.empty() || !hasShape(first, *m_layouts.back()))
        m_layouts.push_back(makeLayout(first));
    const Layout& layout = *m_layouts.back();
    Held& added = m_frames[number];
    added.flat.layout = &layout;
    added.flat.transforms = allocateTransforms(layout.names.size());
    return number;
}

void MotionStore::insertFrame(int number, Frame&& frame)
{
    if (m_frames.contains(number))
        throw DuplicateNameException(kFrameStoreName, std::to_string(number));
    m_frames[number].trees = std::move(frame);
}

MotionStore::Held& MotionStore::held(int number) const
{
    auto it = m_frames.find(number);
    if (it == m_frames.end())
        throw NotFoundException(kFrameStoreName, std::to_string(number));
    return it->second;
}

MotionStore::Frame& MotionStore::treesOf(Held& frame)
{
    if (frame.flat.transforms) {
        // From here on the frame is held as trees with its transforms.
        const Layout& layout = *frame.flat.layout;
        std::vector<HierachicalTMObject*> nodes(layout.names.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const int parent = layout.parents[i];
            if (parent < 0) {
                auto root = std::make_unique<HierachicalTMObject>();
                nodes[i] = root.get();
                frame.trees.emplace(layout.names[i], std::move(root));
            } else {
                nodes[i] = &nodes[static_cast<std::size_t>(parent)]->addChild(layout.names[i]);
            }
            nodes[i]->setLocalTM(frame.flat.transforms[i]);
        }
        frame.flat = Flat();
    }
    return frame.trees;
}

MotionStore::Frame& MotionStore::getFrame(int number)
{
    return treesOf(held(number));
}

const MotionStore::Frame& MotionStore::getFrame(int number) const
{
    return treesOf(held(number));
}

int MotionStore::place(const Flat& flat, const std::string& name)
{
    auto it = flat.layout->found.find(name);
    return it == flat.layout->found.end() ? -1 : it->second;
}

QX::Matrix4 MotionStore::globalTM(const Flat& flat, int place)
{
    QX::Matrix4 global = flat.transforms[place];
    for (int above = flat.layout->parents[static_cast<std::size_t>(place)]; above >= 0;
         above = flat.layout->parents[static_cast<std::size_t>(above)])
        global = global * flat.transforms[above];
    return global;
}

HierachicalTMObject* MotionStore::findNode(const Frame& frame, const std::string& name)
{
    auto it = frame.find(name);
    if (it != frame.end())
        return it->second.get();
    for (const auto& [rootName, root] : frame)
        if (HierachicalTMObject* found = root->findDescendant(name))
            return found;
    return nullptr;
}

QX::Matrix4& MotionStore::getLocalTM(const std::string& name, int frameNumber)
{
    Held& frame = held(frameNumber);
    if (frame.flat.transforms) {
        if (const int at = place(frame.flat, name); at >= 0)
            return frame.flat.transforms[at];
    } else if (HierachicalTMObject* node = findNode(frame.trees, name)) {
        return node->getLocalTM();
    }
    m_missingNodeTM = QX::Matrix4::identity();
    return m_missingNodeTM;
}

const QX::Matrix4& MotionStore::getLocalTM(const std::string& name, int frameNumber) const
{
    const Held& frame = held(frameNumber);
    if (frame.flat.transforms) {
        if (const int at = place(frame.flat, name); at >= 0)
            return frame.flat.transforms[at];
    } else if (const HierachicalTMObject* node = findNode(frame.trees, name)) {
        return node->getLocalTM();
    }
    return QX::Matrix4::identity();
}

QX::Matrix4 MotionStore::getGlobalTM(const std::string& name, int frameNumber) const
{
    const Held& frame = held(frameNumber);
    if (frame.flat.transforms) {
        if (const int at = place(frame.flat, name); at >= 0)
            return globalTM(frame.flat, at);
    } else if (const HierachicalTMObject* node = findNode(frame.trees, name)) {
        return node->getGlobalTM();
    }
    return QX::Matrix4::identity();
}
