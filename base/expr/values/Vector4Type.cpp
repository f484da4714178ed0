/*
 * Implements four-component values as handles that each own a pooled block of four floats.
 * Operands are read through their own type into local copies. Vector results then go straight into
 * the left handle's payload through store, while the dot product and the length go through the
 * left operand's type and turn the value into a Real.
 */
#include "base/expr/values/Vector4Type.h"

#include "base/math/CompareHelpers.h"
#include "base/math/Vector4.h"

namespace ExprParser {

namespace {

constexpr float kZeroVector4[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// A vector read taken by value: the operand may share the block being written.
QX::Vector4 readVector4(const ValuePtr& h)
{
    const float* v = h.getType()->getVector4(h);
    return QX::Vector4(v[0], v[1], v[2], v[3]);
}

} // namespace

Vector4Type::Vector4Type() : m_pool(4 * sizeof(float), 32, 16) {}

Vector4Type* Vector4Type::instance()
{
    static Vector4Type* const kType = new Vector4Type;
    return kType;
}

Payload Vector4Type::newBlock(const float* xyzw)
{
    auto* block = static_cast<float*>(m_pool.allocate());
    const float* source = xyzw ? xyzw : kZeroVector4;
    for (int i = 0; i < 4; ++i)
        block[i] = source[i];
    return reinterpret_cast<Payload>(block);
}

// Bypasses h's type, so h's payload word must be 0 or a block of four floats. An existing block is
// overwritten in place, and xyzw must then be non-null.
void Vector4Type::store(ValuePtr& h, const float* xyzw)
{
    if (!h.getPayloadWord()) {
        h.setPayloadWord(newBlock(xyzw));
        return;
    }
    float* block = h.payloadAs<float>();
    for (int i = 0; i < 4; ++i)
        block[i] = xyzw[i];
}

ValuePtr& Vector4Type::getValue(ValuePtr& out, const ValuePtr& h)
{
    if (&out != &h)
        out = h;
    return out;
}

const float* Vector4Type::getVector4(const ValuePtr& h)
{
    // A null payload reads as four zeros, and nothing is allocated for it.
    const float* block = h.payloadAs<float>();
    return block ? block : kZeroVector4;
}

int Vector4Type::getKind() const
{
    return 8;
}

bool Vector4Type::isVector(const ValuePtr&)
{
    return true;
}

Payload Vector4Type::clonePayload(const ValuePtr& source)
{
    return newBlock(source.payloadAs<float>());
}

void Vector4Type::allocatePayload(ValuePtr& h)
{
    // The old word is not freed, so h must own no block at this point.
    h.setPayloadWord(reinterpret_cast<Payload>(m_pool.allocate()));
}

void Vector4Type::releasePayload(ValuePtr& h)
{
    m_pool.free(h.payloadAs<float>());
    // Clearing the word makes store take a new block on the next write instead of using the freed
    // one.
    h.setPayloadWord(0);
}

void Vector4Type::assign(ValuePtr& h, const ValuePtr& source)
{
    const QX::Vector4 v = readVector4(source);
    store(h, v.data());
}

bool Vector4Type::equals(const ValuePtr& a, const ValuePtr& b)
{
    return readVector4(a) == readVector4(b);
}

void Vector4Type::addAssign(ValuePtr& a, const ValuePtr& b)
{
    // The temporary sum lives until the end of the full expression, long enough for store to copy
    // its floats.
    store(a, (readVector4(a) + readVector4(b)).data());
}

void Vector4Type::subtractAssign(ValuePtr& a, const ValuePtr& b)
{
    store(a, (readVector4(a) - readVector4(b)).data());
}

void Vector4Type::multiplyAssign(ValuePtr& a, const ValuePtr& b)
{
    // All four components count: (1, 2, 3, 4) by (1, 1, 1, 1) makes a the Real 10.
    if (b.getType()->isVector(b)) {
        const float dot = readVector4(a).dot(readVector4(b));
        a.getType()->setReal(a, dot);
        return;
    }
    const QX::Vector4 v = readVector4(a);
    store(a, (v * b.getType()->getReal(b)).data());
}

void Vector4Type::powerAssign(ValuePtr& a, const ValuePtr& b)
{
    // The w of both operands is ignored: (1, 0, 0, 5) with (0, 1, 0, 7) gives (0, 0, 1, 0).
    store(a, QX::Vector4::cross(readVector4(a), readVector4(b)).data());
}

void Vector4Type::absolute(ValuePtr& a)
{
    const QX::Vector4 v = readVector4(a);
    // Leaves w out of the length: (3, 4, 0, 12) becomes 5, not 13.
    a.getType()->setReal(a, QX::Vector3(v[0], v[1], v[2]).calcNorm());
}

void Vector4Type::assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance)
{
    compareVector4(readVector4(a), readVector4(b), tolerance);
}

} // namespace ExprParser
