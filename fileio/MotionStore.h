#pragma once

#include "fileio/HierachicalTMObject.h"
#include "fileio/MotionValueTransform.h"

#include "base/math/Matrix4.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace QXData {
class CharacterData;
class StoredJoint;
}

// Imported motion before it goes onto a character: for every file frame one
// set of trees of named local transforms, shaped like the target character's
// joint trees. Frame 0 holds the trees mirrored from the character with
// identity transforms; every later frame copies frame 0's shape. The store
// owns every node.
//
// An appended frame holds no nodes of its own: its transforms lie in one
// array in frame 0's node order, in blocks shared by many frames, and the
// name queries find them through an index of that order. Its trees are made
// only when the frame is asked for as trees (getFrame), and from then on
// the frame is held as those trees.
//
// Frames appended as a file's values (appendValueFrames) hold only those
// values; a node's transform is made from them when it is read. A frame
// whose transform is asked for to be written, or whose trees are asked
// for, is held as transforms, or trees, from then on.
class MotionStore {
public:
    // The roots of one frame by name, in name order.
    using Frame = HierachicalTMObject::Children;

    // The store that a missing or repeated frame number names in its
    // NotFoundException or DuplicateNameException.
    static constexpr const char* kFrameStoreName = "HierachicalTMObjectToInt";
    // What appendFrame answers when there is no frame 0 to copy.
    static constexpr int kNoFrameAppended = -1;

    MotionStore() = default;
    // A copy holds its own nodes with the same names and transforms.
    MotionStore(const MotionStore& other);
    MotionStore& operator=(const MotionStore& other);
    MotionStore(MotionStore&&) = default;
    MotionStore& operator=(MotionStore&&) = default;
    ~MotionStore() = default;

    // Replaces the store's frames by frame 0 made from the character: a root
    // named after its root joint (when it has one) and one after each
    // further top-level root joint, each with its joint tree mirrored below
    // it; top-level joints of other kinds are left out. A name taken twice
    // among the roots or among one node's children raises
    // DuplicateNameException and leaves the store as it was.
    void initFromCharacter(const QXData::CharacterData& character);
    // Adds below the node one child per child joint of the joint, named
    // after it, and so on down the joint's tree (child joints in their
    // stored order).
    static void mirrorJointTree(HierachicalTMObject& node, QXData::StoredJoint& joint);

    // Adds a copy of frame 0's shape (identity transforms) under the number
    // of frames held so far and returns that number; kNoFrameAppended, adding
    // nothing, when the store is empty.
    int appendFrame();
    // Adds one frame per run of transform->valuesPerFrame() values, numbered
    // on from the frames held, holding the values: a node's transform in
    // such a frame is the transform's of the node's values, and the
    // identity for a node they do not move. Answers the first frame's
    // number; kNoFrameAppended, adding nothing, when the store is empty or
    // the values do not make whole frames.
    int appendValueFrames(std::vector<float> values, std::shared_ptr<const MotionValueTransform> transform);
    // Takes the frame over under the number; a number already held raises
    // DuplicateNameException and leaves the store as it was.
    void insertFrame(int number, Frame&& frame);
    // A missing number raises NotFoundException.
    Frame& getFrame(int number);
    const Frame& getFrame(int number) const;
    int getNumFrames() const { return static_cast<int>(m_frames.size()); }
    bool isEmpty() const { return m_frames.empty(); }

    // The local transform of the node of that name in that frame: first
    // among the frame's roots, then depth first in each root's tree in name
    // order. A name the frame lacks gives the identity, and whatever is
    // written through that reference is dropped before the next call. A
    // missing frame number raises NotFoundException.
    QX::Matrix4& getLocalTM(const std::string& name, int frameNumber);
    // The same transform, read: a frame of values makes it.
    QX::Matrix4 getLocalTM(const std::string& name, int frameNumber) const;
    // The node's transform in its tree (its local transform times each
    // ancestor's); the identity for a name the frame lacks.
    QX::Matrix4 getGlobalTM(const std::string& name, int frameNumber) const;

    // Deletes every frame and its nodes.
    void clear();

private:
    // Frame 0's shape when frames were appended: the nodes in tree order
    // (each root, then its tree depth first in name order), each with its
    // name and its parent's place, and the place of the node that the name
    // queries find for a name.
    struct Layout {
        std::vector<std::string> names;
        std::vector<int> parents; // -1 for a root
        std::unordered_map<std::string, int> found;
    };
    // A frame held as transforms: its layout and its first transform.
    struct Flat {
        const Layout* layout = nullptr;
        QX::Matrix4* transforms = nullptr;
    };
    // Frames held as values: the transform that reads them, the node each
    // place of the layout is to it (-1: not moved), and the values of every
    // frame one after another.
    struct ValueSet {
        const Layout* layout = nullptr;
        std::shared_ptr<const MotionValueTransform> transform;
        std::vector<int> nodes;
        std::vector<float> values;
    };
    // A frame held as values: its set and its place in the set's frames.
    struct Valued {
        const ValueSet* set = nullptr;
        std::size_t frame = 0;
    };
    struct Held {
        Frame trees;
        Flat flat;     // null transforms: the frame is held as trees or values
        Valued valued; // null set: the frame is held as trees or transforms
    };

    static HierachicalTMObject* findNode(const Frame& frame, const std::string& name);
    static std::unique_ptr<Layout> makeLayout(const Frame& frame);
    static bool hasShape(const Frame& frame, const Layout& layout);
    // Room for one more frame of that many transforms, identities.
    QX::Matrix4* allocateTransforms(std::size_t count);
    Held& held(int number) const;
    static Frame& treesOf(Held& frame);
    // The place of the node of that name in the flat frame, or -1.
    static int place(const Flat& flat, const std::string& name);
    static QX::Matrix4 globalTM(const Flat& flat, int place);
    // The local transform at the place of the layout of a frame of values.
    static QX::Matrix4 valuedTM(const Valued& valued, int place);
    static QX::Matrix4 valuedGlobalTM(const Valued& valued, int place);
    // From here on the frame of values is held as transforms.
    void makeFlat(Held& frame);
    // The frame's layout: frame 0's shape for the frames appended.
    const Layout& currentLayout();

    // Mutable: a const query for a frame's trees makes them (the same
    // transforms, held another way).
    mutable std::map<int, Held> m_frames;
    // Every layout appended frames use; the last one is frame 0's latest.
    std::vector<std::unique_ptr<Layout>> m_layouts;
    // Every set of values frames are held as.
    std::vector<std::unique_ptr<ValueSet>> m_valueSets;
    // The blocks appended frames' transforms lie in, each filled from the
    // front; a block never moves, so a transform's place stays.
    std::vector<std::unique_ptr<QX::Matrix4[]>> m_blocks;
    std::size_t m_blockSize = 0;
    std::size_t m_blockUsed = 0;
    // Stands in for the node a frame lacks, so writes meant for it land
    // nowhere that is read (never the shared identity).
    QX::Matrix4 m_missingNodeTM;
};
