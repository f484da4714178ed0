/*
 * Implements vector values as handles that each own a pooled block of three floats. Operands are
 * read through their own type and copied to the stack, the result is computed there, and it is
 * then written through the left operand's type, so a reference on either side is followed. Writes
 * reuse the block a handle already has; cloning takes a new one.
 */
#include "base/expr/values/Vector3Type.h"

#include "base/math/CompareHelpers.h"
#include "base/math/Vector3.h"
#include "base/expr/values/ValueText.h"

namespace ExprParser {

namespace {

constexpr float kZeroVector3[3] = {0.0f, 0.0f, 0.0f};

// A null payload is read without allocating. The pointer refers to the handle's own block, so it
// must not be used after that block is released.
const float* floatsOf(const ValuePtr& h)
{
    const float* block = h.payloadAs<float>();
    return block ? block : kZeroVector3;
}

// A vector read taken by value: the operand may share the block being written.
QX::Vector3 readVector3(const ValuePtr& h)
{
    const float* v = h.getType()->getVector3(h);
    return QX::Vector3(v[0], v[1], v[2]);
}

} // namespace

Vector3Type::Vector3Type() : m_pool(3 * sizeof(float), 32, 16) {}

Vector3Type* Vector3Type::instance()
{
    // Never deleted, so the pool outlives handles that are dropped during program exit.
    static Vector3Type* const kType = new Vector3Type;
    return kType;
}

Payload Vector3Type::newBlock(const float* xyz)
{
    auto* block = static_cast<float*>(m_pool.allocate());
    const float* source = xyz ? xyz : kZeroVector3;
    for (int i = 0; i < 3; ++i)
        block[i] = source[i];
    return reinterpret_cast<Payload>(block);
}

// Gives h a zeroed block if it has none, so callers may read as well as write the result, as
// scaleInPlace does.
float* Vector3Type::ownBlock(ValuePtr& h)
{
    if (!h.getPayloadWord())
        h.setPayloadWord(newBlock(nullptr));
    return h.payloadAs<float>();
}

ValuePtr& Vector3Type::getValue(ValuePtr& out, const ValuePtr& h)
{
    if (&out != &h)
        out = h;
    return out;
}

const float* Vector3Type::getVector3(const ValuePtr& h)
{
    return floatsOf(h);
}

std::string& Vector3Type::getString(std::string& out, const ValuePtr& h)
{
    const float* v = floatsOf(h);
    out = "Vector(" + realToString(v[0]) + ", " + realToString(v[1]) + ", " + realToString(v[2]) + ")";
    return out;
}

void Vector3Type::setVector3(ValuePtr& h, const float* xyz)
{
    // Unlike newBlock, this needs a non-null xyz. The copy is taken first because xyz may point
    // into h's own block.
    const QX::Vector3 copy(xyz[0], xyz[1], xyz[2]);
    float* block = ownBlock(h);
    for (int i = 0; i < 3; ++i)
        block[i] = copy[i];
}

int Vector3Type::getKind() const
{
    return 4;
}

bool Vector3Type::isVector(const ValuePtr&)
{
    return true;
}

const ValuePtr& Vector3Type::getDefaultValue(const QXData::ValuePtrData*)
{
    // Built on the first call and shared by all later ones, whatever the declaration; it is never
    // destroyed, so the returned reference stays valid.
    static const ValuePtr* const kZero = [] {
        auto* value = new ValuePtr;
        value->setVector3(kZeroVector3);
        return value;
    }();
    return *kZero;
}

SymbolSource* Vector3Type::getSymbolSource(const ValuePtr&)
{
    return this;
}

Payload Vector3Type::clonePayload(const ValuePtr& source)
{
    // A null source gives a block of zeros, so a clone has a block of its own even when its source
    // had none.
    return newBlock(source.payloadAs<float>());
}

void Vector3Type::allocatePayload(ValuePtr& h)
{
    // Overwrites the word without freeing it, so h must not own a block here.
    h.setPayloadWord(reinterpret_cast<Payload>(m_pool.allocate()));
}

void Vector3Type::releasePayload(ValuePtr& h)
{
    m_pool.free(h.payloadAs<float>());
    // With the word at 0, h reads as zeros and ownBlock takes a new block on the next write.
    h.setPayloadWord(0);
}

void Vector3Type::assign(ValuePtr& h, const ValuePtr& source)
{
    const QX::Vector3 v = readVector3(source);
    setVector3(h, v.data());
}

bool Vector3Type::equals(const ValuePtr& a, const ValuePtr& b)
{
    return readVector3(a) == readVector3(b);
}

void Vector3Type::addAssign(ValuePtr& a, const ValuePtr& b)
{
    const QX::Vector3 sum = readVector3(a) + readVector3(b);
    a.getType()->setVector3(a, sum.data());
}

void Vector3Type::subtractAssign(ValuePtr& a, const ValuePtr& b)
{
    const QX::Vector3 difference = readVector3(a) - readVector3(b);
    a.getType()->setVector3(a, difference.data());
}

void Vector3Type::multiplyAssign(ValuePtr& a, const ValuePtr& b)
{
    // (1, 2, 3) by (4, 5, 6) makes a the Real 32. The product is finished before setReal, which
    // releases a's block, and b may be a itself.
    if (b.getType()->isVector(b)) {
        const float dot = readVector3(a).dot(readVector3(b));
        a.getType()->setReal(a, dot);
        return;
    }
    const QX::Vector3 v = readVector3(a);
    const QX::Vector3 scaled = v * b.getType()->getReal(b);
    a.getType()->setVector3(a, scaled.data());
}

void Vector3Type::powerAssign(ValuePtr& a, const ValuePtr& b)
{
    const QX::Vector3 cross = readVector3(a).cross(readVector3(b));
    // Operand order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping them negates
    // it.
    a.getType()->setVector3(a, cross.data());
}

void Vector3Type::absolute(ValuePtr& a)
{
    // The length is computed before setReal drops the vector: (3, 4, 0) becomes 5.
    a.getType()->setReal(a, readVector3(a).calcNorm());
}

void Vector3Type::assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance)
{
    compareVector3(readVector3(a), readVector3(b), tolerance, "Vector3Value");
}

} // namespace ExprParser
