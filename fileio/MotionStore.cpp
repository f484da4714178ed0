/*
 * Keeps frames of named node transforms in one of three forms: trees of nodes, a flat array in
 * layout order, or the raw values of a motion file. Queries first fetch the held frame, then
 * branch on its form. Conversion runs one way, from values to flat or trees and from flat to
 * trees, and happens when a caller asks for something the present form cannot give. Flat and
 * valued frames point into layouts, value sets and blocks owned by the store, so those must
 * outlive them. Frame 0 has to exist before frames are appended, since it supplies their shape.
 */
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
    // Tested up front because emplace would silently keep the root already there and drop the new
    // one.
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
    // The recursion dereferences findChild() unchecked, so a child missing from the target would
    // be a null dereference. The caller ensures the match by making the target with copy().
    target.setLocalTM(source.getLocalTM());
    for (const auto& [name, child] : source.getChildren())
        copyStoredTransforms(*child, *target.findChild(name));
}

MotionStore::Frame copyFrameWithTransforms(const MotionStore::Frame& source)
{
    MotionStore::Frame copy;
    for (const auto& [name, root] : source) {
        // copy() gives the names and hierarchy with identity transforms, so a second walk has to
        // bring the transforms over.
        std::unique_ptr<HierachicalTMObject> rootCopy = HierachicalTMObject::copy(*root);
        copyStoredTransforms(*root, *rootCopy);
        copy.emplace(name, std::move(rootCopy));
    }
    return copy;
}

// How many frames of transforms one block holds.
constexpr std::size_t kFramesPerBlock = 256;

// Writes a node before its children, so a parent's place is lower than its children's. A root A
// with children B and D, where B has a child C, gives the names A, B, C, D and the parents -1, 0,
// 1, 0.
void appendLayoutNodes(const std::string& name, const HierachicalTMObject& node, int parent,
                       std::vector<std::string>& names, std::vector<int>& parents)
{
    const int place = static_cast<int>(names.size());
    names.push_back(name);
    parents.push_back(parent);
    for (const auto& [childName, child] : node.getChildren())
        appendLayoutNodes(childName, *child, place, names, parents);
}

// Walks in the same order as appendLayoutNodes and compares instead of writing. The counter is
// shared by the whole recursion, and its bound is tested before the vectors are indexed, so a
// frame with more nodes than the layout ends here as a mismatch.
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
    // Layouts are copied first, then the sets that point to them, then the frames that point to
    // both. The maps lead from each old address to its copy, so nothing in the new store refers to
    // the other one's memory.
    std::unordered_map<const Layout*, const Layout*> copiedLayouts;
    for (const auto& layout : other.m_layouts) {
        m_layouts.push_back(std::make_unique<Layout>(*layout));
        copiedLayouts.emplace(layout.get(), m_layouts.back().get());
    }
    std::unordered_map<const ValueSet*, const ValueSet*> copiedSets;
    for (const auto& set : other.m_valueSets) {
        m_valueSets.push_back(std::make_unique<ValueSet>(*set));
        m_valueSets.back()->layout = copiedLayouts.at(set->layout);
        copiedSets.emplace(set.get(), m_valueSets.back().get());
    }
    for (const auto& [number, frame] : other.m_frames) {
        Held& copy = m_frames[number];
        if (frame.valued.set) {
            copy.valued = Valued{copiedSets.at(frame.valued.set), frame.valued.frame};
            continue;
        }
        if (!frame.flat.transforms) {
            copy.trees = copyFrameWithTransforms(frame.trees);
            continue;
        }
        const Layout* layout = copiedLayouts.at(frame.flat.layout);
        const std::size_t count = layout->names.size();
        copy.flat.layout = layout;
        // The transforms are packed into blocks of this store's own, so the copy's blocks need not
        // be divided like the source's.
        copy.flat.transforms = allocateTransforms(count);
        std::copy(frame.flat.transforms, frame.flat.transforms + count, copy.flat.transforms);
    }
}

MotionStore& MotionStore::operator=(const MotionStore& other)
{
    if (this != &other) {
        // The copy is finished before anything here is replaced, so a failure while copying leaves
        // this store as it was. The move keeps the frames' pointers good, because layouts, sets
        // and blocks live on the heap and only their owners change hands.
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
    // The cast lets through RootRelationshipData and classes derived from it; a null joint fails
    // the cast and is skipped as well.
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
    m_valueSets.clear();
    m_blocks.clear();
    // With both counts at zero the next allocation opens a new block instead of counting on one
    // that is gone.
    m_blockSize = 0;
    m_blockUsed = 0;
}

void MotionStore::mirrorJointTree(HierachicalTMObject& node, QXData::StoredJoint& joint)
{
    for (int i = 0; i < joint.getNumChildJoints(); ++i) {
        QXData::StoredJoint* child = joint.getChildJoint(i);
        // A repeated name among the children is refused by addChild(), and the exception passes up
        // through the whole recursion.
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
    // emplace keeps the entry already present, so the earlier pass wins. If root A has a child
    // named B and there is also a root B, the name B leads to the root, just as findNode answers
    // for trees.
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
    // The walk stops at the frame's last node, so a layout with further nodes left over is told
    // apart only by this count.
    return next == layout.names.size();
}

QX::Matrix4* MotionStore::allocateTransforms(std::size_t count)
{
    // A block holds 256 frames of the requested size: with 20 nodes that is 5120 transforms, and
    // the 257th frame opens a new block. When a request does not fit, the rest of the current
    // block stays unused. A smaller request goes on filling the current block.
    if (m_blocks.empty() || m_blockUsed + count > m_blockSize) {
        m_blockSize = std::max<std::size_t>(count, 1) * kFramesPerBlock;
        m_blocks.push_back(std::make_unique<QX::Matrix4[]>(m_blockSize));
        m_blockUsed = 0;
    }
    QX::Matrix4* transforms = m_blocks.back().get() + m_blockUsed;
    m_blockUsed += count;
    return transforms;
}

const MotionStore::Layout& MotionStore::currentLayout()
{
    // Frame 0 may have changed shape since the last frame was appended.
    const Frame& first = getFrame(0);
    // Only the newest layout is compared. Older ones stay in the list because frames appended
    // earlier still point to them. Asking for frame 0 above raises NotFoundException when the
    // store holds frames but none numbered 0.
    if (m_layouts.empty() || !hasShape(first, *m_layouts.back()))
        m_layouts.push_back(makeLayout(first));
    return *m_layouts.back();
}

int MotionStore::appendFrame()
{
    if (m_frames.empty())
        return kNoFrameAppended;
    const int number = getNumFrames();
    const Layout& layout = currentLayout();
    // The number comes from the count, not from the highest number held. With frames 0 and 2
    // inserted, the count gives 2, which is taken, and the append is refused.
    if (m_frames.contains(number))
        throw DuplicateNameException(kFrameStoreName, std::to_string(number));
    Held& added = m_frames[number];
    added.flat.layout = &layout;
    added.flat.transforms = allocateTransforms(layout.names.size());
    return number;
}

int MotionStore::appendValueFrames(std::vector<float> values, std::shared_ptr<const MotionValueTransform> transform)
{
    // A missing transform counts as zero values per frame, which the next test refuses before the
    // remainder is taken, since dividing by zero is undefined.
    const std::size_t perFrame = transform ? transform->valuesPerFrame() : 0;
    if (m_frames.empty() || perFrame == 0 || values.size() % perFrame != 0)
        return kNoFrameAppended;
    const int first = getNumFrames();
    // With 50 values per frame, 150 values make 3 frames, while 151 have been refused above. An
    // empty list makes 0 frames, and the answer is then the number the next frame would get.
    const std::size_t frames = values.size() / perFrame;
    const Layout& layout = currentLayout();
    // The whole run of numbers is checked before the first frame is added, so a refusal adds none
    // of them.
    for (std::size_t i = 0; i < frames; ++i)
        if (m_frames.contains(first + static_cast<int>(i)))
            throw DuplicateNameException(kFrameStoreName, std::to_string(first + static_cast<int>(i)));
    auto set = std::make_unique<ValueSet>();
    set->layout = &layout;
    set->nodes.reserve(set->layout->names.size());
    // Names are resolved once per layout place here, so reading a transform later needs only an
    // index. This has to come before the transform is moved into the set.
    for (const std::string& name : set->layout->names)
        set->nodes.push_back(transform->nodeIndex(name));
    set->transform = std::move(transform);
    set->values = std::move(values);
    // The frames take the set's address before the list owns it; moving the unique_ptr below does
    // not move the set itself.
    for (std::size_t i = 0; i < frames; ++i)
        m_frames[first + static_cast<int>(i)].valued = Valued{set.get(), i};
    m_valueSets.push_back(std::move(set));
    return first;
}

QX::Matrix4 MotionStore::valuedTM(const Valued& valued, int place)
{
    const ValueSet& set = *valued.set;
    const int node = set.nodes[static_cast<std::size_t>(place)];
    if (node < 0)
        return QX::Matrix4::identity();
    // The frame's values start at its index times the frame size: frame 2 of a set with 50 values
    // per frame begins at value 100.
    return set.transform->transform(node, set.values.data() + valued.frame * set.transform->valuesPerFrame());
}

QX::Matrix4 MotionStore::valuedGlobalTM(const Valued& valued, int place)
{
    const std::vector<int>& parents = valued.set->layout->parents;
    QX::Matrix4 global = valuedTM(valued, place);
    // Each ancestor is multiplied on the right, giving node times parent times grandparent, which
    // is the row-vector order. The climb ends at the root, whose parent is -1.
    for (int above = parents[static_cast<std::size_t>(place)]; above >= 0;
         above = parents[static_cast<std::size_t>(above)])
        global = global * valuedTM(valued, above);
    return global;
}

// Works out each transform of the layout once and stores it. The value set stays with the store,
// since other frames of the same run may still read from it.
void MotionStore::makeFlat(Held& frame)
{
    const Layout& layout = *frame.valued.set->layout;
    const std::size_t count = layout.names.size();
    QX::Matrix4* transforms = allocateTransforms(count);
    for (std::size_t i = 0; i < count; ++i)
        transforms[i] = valuedTM(frame.valued, static_cast<int>(i));
    frame.flat = Flat{&layout, transforms};
    // Cleared last, because the loop above still reads the values through it.
    frame.valued = Valued();
}

void MotionStore::insertFrame(int number, Frame&& frame)
{
    // Without this test the index operator below would find the existing frame and overwrite its
    // trees. The caller's frame is moved from only after the test, so a refused frame is still the
    // caller's.
    if (m_frames.contains(number))
        throw DuplicateNameException(kFrameStoreName, std::to_string(number));
    m_frames[number].trees = std::move(frame);
}

// Hands out a writable frame even from a const store, which the const getFrame needs to build
// trees. References to map entries stay good while other frames are added.
MotionStore::Held& MotionStore::held(int number) const
{
    auto it = m_frames.find(number);
    if (it == m_frames.end())
        throw NotFoundException(kFrameStoreName, std::to_string(number));
    return it->second;
}

MotionStore::Frame& MotionStore::treesOf(Held& frame)
{
    if (frame.flat.transforms || frame.valued.set) {
        // From here on the frame is held as trees with its transforms.
        const Layout& layout = frame.valued.set ? *frame.valued.set->layout : *frame.flat.layout;
        // Filled in layout order. As parents come before their children there, the parent's node
        // already exists when addChild() is called on it.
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
            nodes[i]->setLocalTM(frame.valued.set ? valuedTM(frame.valued, static_cast<int>(i))
                                                  : frame.flat.transforms[i]);
        }
        // Both other forms are dropped only once their transforms are in the nodes. A reference
        // that getLocalTM gave into the flat array earlier no longer reaches this frame: writes
        // through it land in the block, which the frame has stopped reading.
        frame.flat = Flat();
        frame.valued = Valued();
    }
    return frame.trees;
}

MotionStore::Frame& MotionStore::getFrame(int number)
{
    return treesOf(held(number));
}

// May rebuild the frame despite being const, so threads reading the same frame through it need a
// lock of their own.
const MotionStore::Frame& MotionStore::getFrame(int number) const
{
    return treesOf(held(number));
}

int MotionStore::place(const Flat& flat, const std::string& name)
{
    auto it = flat.layout->found.find(name);
    return it == flat.layout->found.end() ? -1 : it->second;
}

// Multiplies upward in the same order as valuedGlobalTM, but from stored transforms.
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
    // Roots are looked up separately because findDescendant() does not test the node it starts
    // from. This also lets a root win over a deeper node of the same name in an earlier tree.
    auto it = frame.find(name);
    if (it != frame.end())
        return it->second.get();
    for (const auto& [rootName, root] : frame)
        if (HierachicalTMObject* found = root->findDescendant(name))
            return found;
    return nullptr;
}

// Called on a non-const store, this turns a frame of values into stored transforms even if the
// caller only reads, and so takes more memory. Readers that want to keep the compact form go
// through the const overload.
QX::Matrix4& MotionStore::getLocalTM(const std::string& name, int frameNumber)
{
    Held& frame = held(frameNumber);
    // What is written through the reference must stay.
    if (frame.valued.set)
        makeFlat(frame);
    if (frame.flat.transforms) {
        if (const int at = place(frame.flat, name); at >= 0)
            return frame.flat.transforms[at];
    } else if (HierachicalTMObject* node = findNode(frame.trees, name)) {
        return node->getLocalTM();
    }
    // Reset on each miss, so a value written through an earlier such reference does not show up as
    // the next missing node's transform.
    m_missingNodeTM = QX::Matrix4::identity();
    return m_missingNodeTM;
}

QX::Matrix4 MotionStore::getLocalTM(const std::string& name, int frameNumber) const
{
    const Held& frame = held(frameNumber);
    // Returns by value, since a transform made from values has no storage to refer to; the frame
    // keeps its form.
    if (frame.valued.set) {
        const auto found = frame.valued.set->layout->found.find(name);
        if (found != frame.valued.set->layout->found.end())
            return valuedTM(frame.valued, found->second);
    } else if (frame.flat.transforms) {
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
    if (frame.valued.set) {
        const auto found = frame.valued.set->layout->found.find(name);
        if (found != frame.valued.set->layout->found.end())
            return valuedGlobalTM(frame.valued, found->second);
    } else if (frame.flat.transforms) {
        if (const int at = place(frame.flat, name); at >= 0)
            return globalTM(frame.flat, at);
    } else if (const HierachicalTMObject* node = findNode(frame.trees, name)) {
        // Nodes in trees climb their own parent links, while the two other forms climb the
        // layout's parent places. For a hand below an arm below a root, each gives hand times arm
        // times root.
        return node->getGlobalTM();
    }
    return QX::Matrix4::identity();
}
