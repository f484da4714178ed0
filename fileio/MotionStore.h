#pragma once

#include "fileio/HierachicalTMObject.h"

#include "base/math/Matrix4.h"

#include <map>
#include <memory>
#include <string>

namespace QXData {
class CharacterData;
class StoredJoint;
}

// Imported motion before it goes onto a character: for every file frame one
// set of trees of named local transforms, shaped like the target character's
// joint trees. Frame 0 holds the trees mirrored from the character with
// identity transforms; every later frame copies frame 0's shape. The store
// owns every node.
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
    const QX::Matrix4& getLocalTM(const std::string& name, int frameNumber) const;
    // The node's transform in its tree (its local transform times each
    // ancestor's); the identity for a name the frame lacks.
    QX::Matrix4 getGlobalTM(const std::string& name, int frameNumber) const;

    // Deletes every frame and its nodes.
    void clear() { m_frames.clear(); }

private:
    static HierachicalTMObject* findNode(const Frame& frame, const std::string& name);

    std::map<int, Frame> m_frames;
    // Stands in for the node a frame lacks, so writes meant for it land
    // nowhere that is read (never the shared identity).
    QX::Matrix4 m_missingNodeTM;
};
