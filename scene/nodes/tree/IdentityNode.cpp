#include "scene/nodes/tree/IdentityNode.h"

#include "scene/nodes/tree/FrameBufferPositions.h"

void IdentityNode::setTM(int, const QX::Matrix4&, FrameBufferIterator*) {}

void IdentityNode::setRefFrameValue(int) {}

const QX::Matrix4& IdentityNode::getTMForBuffer(FrameBufferIterator*)
{
    return QX::Matrix4::identity();
}

QX::Matrix4& IdentityNode::getTMForBufferRef(FrameBufferIterator*)
{
    static thread_local QX::Matrix4 shared;
    shared = QX::Matrix4();
    return shared;
}

int& IdentityNode::getRefFrame()
{
    return m_refFrame;
}

bool IdentityNode::isBuffered()
{
    return false;
}

bool IdentityNode::keepsBufferedTM()
{
    return false;
}

QX::Matrix4& IdentityNode::getLocalTMRef()
{
    return getTMForBufferRef(FrameBufferPositions::getCurrent());
}

const QX::Matrix4& IdentityNode::getLocalTM()
{
    return getTMForBuffer(FrameBufferPositions::getCurrent());
}

void IdentityNode::changeRefFrame(int) {}

void IdentityNode::convertRefFrame(int, const QX::Matrix4&, const QX::Matrix4&) {}

void IdentityNode::bindToFrameBuffer(FrameBufferIterator*) {}

std::unique_ptr<ObjectNode> IdentityNode::clone()
{
    return std::make_unique<IdentityNode>(*this);
}
