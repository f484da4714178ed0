#include "fileio/MotionStore.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "physics/joints/RootRelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/StoredJoint.h"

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

} // namespace

MotionStore::MotionStore(const MotionStore& other)
{
    for (const auto& [number, frame] : other.m_frames)
        m_frames.emplace(number, copyFrameWithTransforms(frame));
}

MotionStore& MotionStore::operator=(const MotionStore& other)
{
    if (this != &other) {
        MotionStore copy(other);
        m_frames = std::move(copy.m_frames);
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
    m_frames.clear();
    m_frames.emplace(0, std::move(first));
}

void MotionStore::mirrorJointTree(HierachicalTMObject& node, QXData::StoredJoint& joint)
{
    for (int i = 0; i < joint.getNumChildJoints(); ++i) {
        QXData::StoredJoint* child = joint.getChildJoint(i);
        mirrorJointTree(node.addChild(child->getName()), *child);
    }
}

int MotionStore::appendFrame()
{
    if (m_frames.empty())
        return kNoFrameAppended;
    const int number = getNumFrames();
    Frame frame;
    for (const auto& [name, root] : getFrame(0))
        frame.emplace(name, HierachicalTMObject::copy(*root));
    insertFrame(number, std::move(frame));
    return number;
}

void MotionStore::insertFrame(int number, Frame&& frame)
{
    if (m_frames.contains(number))
        throw DuplicateNameException(kFrameStoreName, std::to_string(number));
    m_frames.emplace(number, std::move(frame));
}

MotionStore::Frame& MotionStore::getFrame(int number)
{
    auto it = m_frames.find(number);
    if (it == m_frames.end())
        throw NotFoundException(kFrameStoreName, std::to_string(number));
    return it->second;
}

const MotionStore::Frame& MotionStore::getFrame(int number) const
{
    auto it = m_frames.find(number);
    if (it == m_frames.end())
        throw NotFoundException(kFrameStoreName, std::to_string(number));
    return it->second;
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
    if (HierachicalTMObject* node = findNode(getFrame(frameNumber), name))
        return node->getLocalTM();
    m_missingNodeTM = QX::Matrix4::identity();
    return m_missingNodeTM;
}

const QX::Matrix4& MotionStore::getLocalTM(const std::string& name, int frameNumber) const
{
    if (const HierachicalTMObject* node = findNode(getFrame(frameNumber), name))
        return node->getLocalTM();
    return QX::Matrix4::identity();
}

QX::Matrix4 MotionStore::getGlobalTM(const std::string& name, int frameNumber) const
{
    if (const HierachicalTMObject* node = findNode(getFrame(frameNumber), name))
        return node->getGlobalTM();
    return QX::Matrix4::identity();
}
