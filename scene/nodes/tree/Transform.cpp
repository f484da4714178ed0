/*
 * Keeps a node's matrix and reference frame, and decides for each access whether the live matrix
 * or an entry recorded in the frame buffer is meant. A node counts as buffered while it holds a
 * slot and a current position is set; otherwise the accessors fall back to the live matrix. The
 * buffer pointer and the slot index change together, through registering, leaving or being told to
 * forget. There is one frame number per node, and it describes whichever matrix an accessor
 * returns.
 */
#include "scene/nodes/tree/Transform.h"

#include "base/core/xml/Element.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/math/CompareHelpers.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/TransformMatrixElement.h"

using AdvXMLParser::Element;
using QX::Matrix4;

// The slot is left out on purpose: a copy holding the same index would unregister the original's
// slot when it is destroyed.
Transform::Transform(const Transform& other)
    : ObjectNode(other), m_localTM(other.m_localTM), m_bufferIndex(-1), m_refFrame(other.m_refFrame)
{
}

Transform::~Transform()
{
    leaveFrameBuffer();
}

// The buffer is checked before leaving, so a position without one keeps the old registration.
// Leaving must precede registering, because the new index overwrites the only record of the old
// slot.
void Transform::registerInFrameBuffer(HasBufferedTM* self, FrameBufferIterator* position)
{
    FrameBuffer* buffer = position ? position->getFrameBuffer() : nullptr;
    if (!buffer)
        return;
    leaveFrameBuffer();
    m_bufferIndex = buffer->registerTM(self, true);
    m_frameBuffer = buffer;
}

void Transform::leaveFrameBuffer()
{
    if (m_frameBuffer)
        m_frameBuffer->unregisterTM(m_bufferIndex);
    m_frameBuffer = nullptr;
    m_bufferIndex = -1;
}

// Called from the buffer's side, so it drops the slot without unregistering it. A call from a
// buffer the node has since left is ignored, which protects the present registration.
void Transform::forgetFrameBuffer(const FrameBuffer* buffer)
{
    if (buffer != m_frameBuffer)
        return;
    m_frameBuffer = nullptr;
    m_bufferIndex = -1;
}

// The frame is set before the base assignment, which expresses the copied placement in it.
Transform& Transform::operator=(const Transform& other)
{
    if (this != &other) {
        m_refFrame = other.m_refFrame;
        ObjectNode::operator=(other);
    }
    return *this;
}

void Transform::setRefFrameValue(int frame)
{
    m_refFrame = frame;
}

// The buffered test looks at the current position, not at the argument: with no current position
// set, even a recorded position yields the live matrix.
const Matrix4& Transform::getTMForBuffer(FrameBufferIterator* frameBuffer)
{
    // Read without being written: an entry the frame shares with its
    // neighbours stays shared.
    if (!isBuffered() || !frameBuffer || frameBuffer->isOnLiveFrame())
        return m_localTM.matrix();
    return *frameBuffer->getStoredTMToRead(m_bufferIndex);
}

Matrix4& Transform::getTMForBufferRef(FrameBufferIterator* frameBuffer)
{
    if (!isBuffered() || !frameBuffer || frameBuffer->isOnLiveFrame())
        return m_localTM.matrix();
    return *frameBuffer->getStoredTM(m_bufferIndex);
}

int& Transform::getRefFrame()
{
    return m_refFrame;
}

bool Transform::isBuffered()
{
    return FrameBufferPositions::getCurrent() != nullptr && m_bufferIndex != -1;
}

const Matrix4& Transform::getCurrentTM()
{
    if (isBuffered())
        return FrameBufferPositions::getCurrent()->getBufferedTM(m_bufferIndex);
    return m_localTM.matrix();
}

Matrix4& Transform::getCurrentTMRef()
{
    // May be null here; it is dereferenced after isBuffered() has ruled that out.
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    // On the live frame the buffered value is the node's own matrix.
    if (isBuffered() && !current->isOnLiveFrame())
        return *current->getStoredTM(m_bufferIndex);
    return m_localTM.matrix();
}

Matrix4& Transform::getLocalTMRef()
{
    return m_localTM.matrix();
}

const Matrix4& Transform::getLocalTM()
{
    return m_localTM.matrix();
}

// Changes the numbers and the frame together so that the node stays where it is. The alias 3 is
// turned into 2 first, so asking a parent-frame node for frame 3 returns early. Going from 0 to 2
// changes the basis from identity to parentBasis.
void Transform::convertRefFrame(int frame, const Matrix4& parentBasis, const Matrix4& characterBasis)
{
    if (frame == ParentFrameAlias)
        frame = ParentFrame;
    if (frame == m_refFrame)
        return;
    auto basis = [&](int f) -> const Matrix4& {
        if (f == ParentFrame || f == ParentFrameAlias)
            return parentBasis;
        if (f == CharacterFrame)
            return characterBasis;
        return Matrix4::identity();
    };
    Matrix4& stored = getTMForBufferRef(FrameBufferPositions::getCurrent());
    Matrix4 converted = stored;
    converted.changeBasis(basis(m_refFrame), basis(frame));
    stored = converted;
    m_refFrame = frame;
}

std::unique_ptr<ObjectNode> Transform::clone()
{
    return std::make_unique<Transform>(*this);
}

void Transform::reset()
{
    m_localTM.matrix() = Matrix4();
    m_refFrame = ParentFrame;
    ObjectNode::reset();
}

void Transform::copyLocalTranslationToCurrent()
{
    // Copied first because the current matrix may be this very one. Row 3 holds the translation;
    // the rotation rows of the current matrix stay.
    const Matrix4 local = m_localTM.matrix();
    Matrix4& current = getCurrentTMRef();
    for (int c = 0; c < 3; ++c)
        current(3, c) = local(3, c);
    current(3, 3) = 1.0f;
}

void Transform::loadFromXMLElement(Element& element)
{
    ObjectNode::loadFromXMLElement(element);
    Matrix4& stored = getTMForBufferRef(FrameBufferPositions::getCurrent());
    // The reader overwrites just the rows it finds, so the identity must be in place beforehand.
    // An element without the child thus loads as identity in the parent frame, the case the writer
    // leaves out.
    stored = Matrix4();
    const int frame = readTransformMatrix(element, stored);
    m_refFrame = frame >= 0 ? frame : ParentFrame;
}

Element& Transform::saveToXMLElement(Element& element)
{
    ObjectNode::saveToXMLElement(element);
    const Matrix4 stored = getTMForBuffer(FrameBufferPositions::getCurrent());
    writeTransformMatrix(element, stored, m_refFrame);
    return element;
}

void Transform::compare(ObjectNode& other, double tolerance)
{
    // Frames are compared first, since equal numbers in different frames describe different
    // placements.
    compareIntsOrThrow(m_refFrame, other.getRefFrame(), "m_refFrame");
    m_localTM.matrix().compare(other.getTMForBuffer(FrameBufferPositions::getCurrent()), tolerance);
}
