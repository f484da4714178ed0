/*
 * Checks handles to one component of a vector value, such as the y of a bound position. Such a
 * handle's type pairs a parent type, which reads and writes the whole vector, with a component
 * type, which picks one element; its payload is the parent's. A read fetches the whole vector and
 * then the element, and a write fetches it, changes the element and hands the whole back to the
 * parent. The test bindings count these calls, so the tests can see how often the object was
 * really touched.
 */
#include "base/expr/values/tests/ValueTestSupport.h"

#include "base/expr/values/SubComponentType.h"
#include "base/math/Vector3.h"
#include "base/expr/values/Vector3Type.h"

#include <gtest/gtest.h>

#include <string>

using ExprParser::SubComponentType;
using ExprParser::ValuePtr;
using ExprParser::ValuePtrType;
using namespace valuetest;

namespace {

// A scene object with one vector property, and a test binding of that
// property that counts getter and setter calls.
struct Body {
    QX::Vector3 position{1.0f, 2.0f, 3.0f};
    int gets = 0;
    int sets = 0;
};

class PositionBinding : public ValuePtrType {
public:
    // A null twin marks the binding itself as the read-only one, so one class serves both roles.
    // The twin is not owned and must outlive this binding.
    explicit PositionBinding(PositionBinding* readOnlyTwin = nullptr) : m_readOnlyTwin(readOnlyTwin) {}

    int getKind() const override { return 15; }
    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override
    {
        // The payload is a plain pointer to a Body that the test keeps alive.
        Body* body = h.payloadAs<Body>();
        ++body->gets;
        // The result is a separate vector value, so later changes to it do not reach the body.
        out = vector3(body->position[0], body->position[1], body->position[2]);
        return out;
    }
    void assign(ValuePtr& h, const ValuePtr& source) override
    {
        if (!m_readOnlyTwin)
            return; // the read-only twin ignores writes
        Body* body = h.payloadAs<Body>();
        ++body->sets;
        // The source must be of a type that can give a vector.
        const float* v = source.getType()->getVector3(source);
        body->position.set(v[0], v[1], v[2]);
    }
    void makeReadOnly(ValuePtr& h) override
    {
        // Only the type word changes; the payload still points to the same body. A binding without
        // a twin is read-only already and leaves the handle as it is.
        if (m_readOnlyTwin)
            h.setTypeWord(m_readOnlyTwin);
    }

private:
    PositionBinding* m_readOnlyTwin;
};

// A test binding of one component of a vector value.
class ComponentBinding : public ValuePtrType {
public:
    explicit ComponentBinding(int index) : m_index(index) {}

    int getKind() const override { return 15; }
    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override
    {
        // Goes through the handle's own type, so it works on whatever value can give a vector.
        out = ValuePtr(h.getType()->getVector3(h)[m_index]);
        return out;
    }
    void assign(ValuePtr& h, const ValuePtr& source) override
    {
        const float* v = h.getType()->getVector3(h);
        // The three numbers are copied because the vector can only be set whole. With index 1,
        // writing 5 into (1, 2, 3) sets (1, 5, 3).
        float xyz[3] = {v[0], v[1], v[2]};
        xyz[m_index] = source.getType()->getReal(source);
        h.getType()->setVector3(h, xyz);
    }

private:
    int m_index;
};

// Builds by hand what a property lookup would return: the binding as the type and the body's
// address as the payload. Both are borrowed and must outlive the handle.
ValuePtr bound(PositionBinding& binding, Body& body)
{
    ValuePtr h;
    h.setTypeWord(&binding);
    h.setPayloadPointer(&body);
    return h;
}

// The y member of a body's bound position, whose binding has a read-only
// twin.
struct BoundPositionMember {
    // The constructor body runs after all members have been built, so the bindings and the body
    // are ready although they are declared further down.
    BoundPositionMember() { ExprParser::makeSubComponentValue(member, bound(position, body), &y); }

    PositionBinding twin;
    PositionBinding position{&twin};
    ComponentBinding y{1};
    Body body;
    // Declared last and so destroyed first, while the bindings its type refers to still exist.
    ValuePtr member;
};

} // namespace

TEST(SubComponentType, OneSharedTypePerPair)
{
    PositionBinding parent, other;
    ComponentBinding x(0), y(1);
    // The pair of addresses identifies the type: the same pair gives the same object, and changing
    // either half gives another one.
    SubComponentType* px = ExprParser::getSubComponentType(&parent, &x);
    EXPECT_EQ(px, ExprParser::getSubComponentType(&parent, &x));
    EXPECT_EQ(&parent, px->getParent());
    EXPECT_EQ(&x, px->getComponent());
    EXPECT_EQ(20, px->getKind());
    SubComponentType* py = ExprParser::getSubComponentType(&parent, &y);
    SubComponentType* ox = ExprParser::getSubComponentType(&other, &x);
    EXPECT_NE(px, py);
    EXPECT_NE(px, ox);
    EXPECT_NE(py, ox);
    EXPECT_EQ(py, ExprParser::getSubComponentType(&parent, &y));
    EXPECT_EQ(ox, ExprParser::getSubComponentType(&other, &x));
}

TEST(SubComponentType, ReadingAMemberReadsTheWholeValueOnce)
{
    PositionBinding twin;
    PositionBinding position(&twin);
    ComponentBinding y(1);
    Body body;
    const ValuePtr property = bound(position, body);
    ValuePtr member;
    ExprParser::makeSubComponentValue(member, property, &y);
    EXPECT_EQ(20, kind(member));
    EXPECT_EQ(2.0f, real(member));
    EXPECT_EQ(2, integer(member));
    EXPECT_TRUE(boolean(member));
    EXPECT_EQ("2.0", text(member));
    // One getter call for each of the four conversions above; making the member and asking its
    // kind cost none.
    EXPECT_EQ(4, body.gets);
    // A component is a single number, so asking it for a vector is refused.
    EXPECT_EQ(kInvalid, thrown([&] { member.getType()->getVector3(member); }));
    ValuePtr value;
    member.getValue(value);
    // The value read out is a plain Real, no longer tied to the body.
    EXPECT_EQ(0, kind(value));
    EXPECT_EQ(0, body.sets);
}

TEST(SubComponentType, WritingAMemberWritesTheWholeValueBack)
{
    BoundPositionMember positionY;
    positionY.member.getType()->assign(positionY.member, ValuePtr(5.0f));
    // One read fetches (1, 2, 3) and one write stores (1, 5, 3), so x and z survive.
    EXPECT_EQ(1, positionY.body.gets);
    EXPECT_EQ(1, positionY.body.sets);
    EXPECT_EQ(QX::Vector3(1.0f, 5.0f, 3.0f), positionY.body.position);
}

TEST(SubComponentType, AReadOnlyMemberUsesTheParentsReadOnlyTwin)
{
    BoundPositionMember positionY;
    positionY.member.makeReadOnly();
    // Making the member read-only exchanges the parent half of the pair for its twin and keeps the
    // component half.
    EXPECT_EQ(ExprParser::getSubComponentType(&positionY.twin, &positionY.y), positionY.member.getType());
    EXPECT_EQ(2.0f, real(positionY.member));
    positionY.member.getType()->assign(positionY.member, ValuePtr(5.0f));
    // The write ends in the twin's assign, which returns before it touches the body.
    EXPECT_EQ(0, positionY.body.sets);
    EXPECT_EQ(QX::Vector3(1.0f, 2.0f, 3.0f), positionY.body.position);
}

TEST(SubComponentType, AMemberOfAPlainVectorOwnsACopyOfItsBlock)
{
    ComponentBinding z(2);
    ValuePtr member;
    {
        const ValuePtr v = vector3(1.0f, 2.0f, 3.0f);
        ExprParser::makeSubComponentValue(member, v, &z);
        // A vector handle owns its block, so the member must copy it; sharing it would leave the
        // member with a dead block after this scope.
        EXPECT_NE(v.getPayloadWord(), member.getPayloadWord());
    }
    // The vector is gone; the member still reads its own copy.
    EXPECT_EQ(3.0f, real(member));
    member.getType()->assign(member, ValuePtr(-1.0f));
    EXPECT_EQ(-1.0f, real(member));
    // Copying the member copies the block again, so the two handles hold equal values in separate
    // storage.
    const ValuePtr copy(member);
    EXPECT_NE(copy.getPayloadWord(), member.getPayloadWord());
    EXPECT_EQ(-1.0f, real(copy));
}
