/*
 * Presents a matrix and a frame number supplied by pointer as a scene node. getTMForBuffer and
 * getRefFrame read through the pointers whatever the position, while the current and local
 * accessors answer the identity. Setting, converting and binding do nothing. Both pointers must be
 * valid whenever they are read.
 */
#include "scene/nodes/tree/TransformRefNode.h"

namespace {

// A writable identity cannot stay one for long: it is restored on every
// call, so a caller that writes through it changes nothing that lasts.
QX::Matrix4& restoredIdentity(QX::Matrix4& shared)
{
    shared = QX::Matrix4();
    return shared;
}

} // namespace

TransformRefNode::TransformRefNode(QX::Matrix4* matrix, int* referenceFrame)
    : m_matrix(matrix), m_referenceFrame(referenceFrame)
{
}

// The copy points at the same matrix and frame as the original, so both must outlive every clone.
TransformRefNode::TransformRefNode(const TransformRefNode& other)
    : ObjectNode(other), m_matrix(other.m_matrix), m_referenceFrame(other.m_referenceFrame)
{
}

void TransformRefNode::setTM(int, const QX::Matrix4&, FrameBufferIterator*) {}

void TransformRefNode::setRefFrameValue(int) {}

const QX::Matrix4& TransformRefNode::getTMForBuffer(FrameBufferIterator*)
{
    return *m_matrix;
}

QX::Matrix4& TransformRefNode::getTMForBufferRef(FrameBufferIterator*)
{
    // One matrix per thread, shared by all nodes of this class: a later call on the same thread
    // resets what an earlier reference shows.
    static thread_local QX::Matrix4 shared;
    return restoredIdentity(shared);
}

int& TransformRefNode::getRefFrame()
{
    // Unlike the matrix accessors, this hands out the real value; a write through it reaches the
    // shared frame number.
    return *m_referenceFrame;
}

bool TransformRefNode::isBuffered()
{
    return false;
}

bool TransformRefNode::keepsBufferedTM()
{
    return false;
}

const QX::Matrix4& TransformRefNode::getCurrentTM()
{
    return QX::Matrix4::identity();
}

QX::Matrix4& TransformRefNode::getCurrentTMRef()
{
    static thread_local QX::Matrix4 shared;
    return restoredIdentity(shared);
}

QX::Matrix4& TransformRefNode::getLocalTMRef()
{
    static thread_local QX::Matrix4 shared;
    return restoredIdentity(shared);
}

const QX::Matrix4& TransformRefNode::getLocalTM()
{
    return QX::Matrix4::identity();
}

void TransformRefNode::changeRefFrame(int) {}

void TransformRefNode::convertRefFrame(int, const QX::Matrix4&, const QX::Matrix4&) {}

void TransformRefNode::bindToFrameBuffer(FrameBufferIterator*) {}

std::unique_ptr<ObjectNode> TransformRefNode::clone()
{
    return std::make_unique<TransformRefNode>(*this);
}

void TransformRefNode::appendDisplayPath(std::string& text)
{
    if (ObjectNode* parent = getParent()) {
        parent->appendDisplayPath(text);
        text += ".";
    }
    const std::string& name = getName();
    // Cuts the name at the first suffix, or keeps it whole when there is none. A parent path "A"
    // and a name "B" give "A.B"; a node without a parent gets no dot.
    text += name.substr(0, name.find(kInitialSuffix));
}
