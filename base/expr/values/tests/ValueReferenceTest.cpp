/*
 * Checks the two kinds of reference handle, which hold the address of another handle and answer
 * reads with its value. They differ on writing: a proxy (kind 10) passes the write on to its
 * target, while a read-only reference (kind 9) turns into a value of its own and leaves the target
 * alone. The same list of writes runs against both, and later tests cover switching between the
 * two, replacing the target, and refusing loops. A target must outlive the references to it.
 */
#include "base/expr/values/tests/ValueTestSupport.h"

#include "base/expr/values/ExtROType.h"
#include "base/expr/values/VPtrProxyType.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using ExprParser::ValuePtr;
using namespace valuetest;

namespace {

// The reference kind is left out of the row, so a single expected text serves both the
// write-through and the detaching test.
struct Write {
    const char* name;
    std::function<void(ValuePtr&)> apply;
    std::string result; // the text of a Real -2 after the write
};

// Every write, applied to a Real -2 with the operand Real 3.
const std::vector<Write> kWrites = {
    {"setReal", [](ValuePtr& h) { h.getType()->setReal(h, 7.0f); }, "7.0"},
    {"assign", [](ValuePtr& h) { h.getType()->assign(h, ValuePtr(3.0f)); }, "3.0"},
    {"add", [](ValuePtr& h) { h.getType()->addAssign(h, ValuePtr(3.0f)); }, "1.0"},
    {"subtract", [](ValuePtr& h) { h.getType()->subtractAssign(h, ValuePtr(3.0f)); }, "-5.0"},
    {"multiply", [](ValuePtr& h) { h.getType()->multiplyAssign(h, ValuePtr(3.0f)); }, "-6.0"},
    {"power", [](ValuePtr& h) { h.getType()->powerAssign(h, ValuePtr(3.0f)); }, "-8.0"},
    {"absolute", [](ValuePtr& h) { h.getType()->absolute(h); }, "2.0"},
};

} // namespace

TEST(ValueReferences, AWritableReferenceWritesThroughToItsTarget)
{
    for (const Write& write : kWrites) {
        SCOPED_TRACE(write.name);
        // A fresh target for each write, so every result starts from -2: adding 3 gives 1, and the
        // power 3 gives -8.
        ValuePtr target(-2.0f);
        ValuePtr reference = ValuePtr::proxy(target);
        write.apply(reference);
        EXPECT_EQ(write.result, text(target));
        EXPECT_EQ(10, kind(reference));
        EXPECT_EQ(write.result, text(reference));
    }
}

TEST(ValueReferences, AReadOnlyReferenceDetachesOnWriteAndLeavesItsTarget)
{
    for (const Write& write : kWrites) {
        SCOPED_TRACE(write.name);
        ValuePtr target(-2.0f);
        ValuePtr reference = ValuePtr::extRO(target);
        write.apply(reference);
        EXPECT_EQ("-2.0", text(target));
        // Kind 0 shows that the handle is no longer a reference but a Real holding the result
        // itself.
        EXPECT_EQ(0, kind(reference));
        EXPECT_EQ(write.result, text(reference));
    }
}

TEST(ValueReferences, WritesThroughAReferenceUseTheTargetsKind)
{
    ValuePtr number = intValue(1);
    ValuePtr proxy = ValuePtr::proxy(number);
    // assign() converts to the target's kind: 2.6 is rounded to 3 and the target stays an Int.
    proxy.getType()->assign(proxy, ValuePtr(2.6f));
    EXPECT_EQ("1 3", std::to_string(kind(number)) + " " + text(number));

    ValuePtr words("ab");
    ValuePtr words2 = ValuePtr::proxy(words);
    words2.getType()->addAssign(words2, ValuePtr("cd"));
    EXPECT_EQ("abcd", text(words));

    ValuePtr position = vector3(1, 2, 3);
    ValuePtr copyOnWrite = ValuePtr::extRO(position);
    // Detaching has to clone the vector before adding, otherwise the sum would land in position's
    // own block. The differing payload words confirm it.
    copyOnWrite.getType()->addAssign(copyOnWrite, vector3(1, 1, 1));
    EXPECT_EQ("Vector(1.0, 2.0, 3.0)", text(position));
    EXPECT_EQ("Vector(2.0, 3.0, 4.0)", text(copyOnWrite));
    EXPECT_NE(position.getPayloadWord(), copyOnWrite.getPayloadWord());

    ValuePtr written = ValuePtr::proxy(position);
    const float xyz[3] = {9, 8, 7};
    written.getType()->setVector3(written, xyz);
    EXPECT_EQ("Vector(9.0, 8.0, 7.0)", text(position));
    // Unlike assign(), a direct setter changes the target's kind, so position turns from a Vector3
    // into a String.
    written.getType()->setString(written, "now text");
    EXPECT_EQ("now text", text(position));
}

TEST(ValueReferences, ReadsAnswerTheTargetsValue)
{
    ValuePtr target = vector3(1, 2, 3);
    for (ValuePtr reference : {ValuePtr::extRO(target), ValuePtr::proxy(target)}) {
        SCOPED_TRACE(kind(reference));
        EXPECT_TRUE(reference.getType()->isReference());
        EXPECT_TRUE(reference.getType()->isVector(reference));
        EXPECT_EQ(target.getType(), reference.getType()->getValueType(reference));
        EXPECT_EQ(target.getPayloadWord(), reference.getType()->getPayload(reference));
        // This compares pointers, not components: the reference exposes the target's own floats
        // without copying them.
        EXPECT_EQ(target.getType()->getVector3(target), reference.getType()->getVector3(reference));
        ValuePtr value;
        reference.getValue(value);
        EXPECT_EQ(4, kind(value));
        // getValue() resolves the reference and makes a deep copy, so the result has its own
        // block.
        EXPECT_NE(target.getPayloadWord(), value.getPayloadWord());
        EXPECT_TRUE(reference.getType()->equals(reference, target));
        // Copying a reference copies the reference, not the target.
        const ValuePtr copy(reference);
        EXPECT_EQ(reference.getType(), copy.getType());
        EXPECT_EQ(&target, copy.payloadAs<ValuePtr>());
    }
    EXPECT_FALSE(target.getType()->isReference());
}

TEST(ValueReferences, TheReferenceDisciplineTurnsReadOnlyIntoWritable)
{
    ValuePtr target(1.0f);
    ValuePtr reference = ValuePtr::extRO(target);
    // Just the kind of reference changes; the target stays the same, so the assignment that
    // follows reaches it.
    reference.makeWritableReference();
    EXPECT_EQ(10, kind(reference));
    reference.getType()->assign(reference, ValuePtr(5.0f));
    EXPECT_EQ("5.0", text(target));
    reference.makeReadOnlyReference();
    EXPECT_EQ(9, kind(reference));

    // Plain values ignore both calls.
    ValuePtr plain(2.0f);
    plain.makeWritableReference();
    plain.makeReadOnlyReference();
    plain.makeReadOnly();
    EXPECT_EQ(0, kind(plain));
    EXPECT_EQ("2.0", text(plain));
}

TEST(ValueReferences, AssignReferencedReplacesTheTargetHandle)
{
    ValuePtr target(1.0f);
    ValuePtr proxy = ValuePtr::proxy(target);
    // Replaces the target handle itself, type included, where assign() would have converted "new"
    // to the Real's kind. Read-only references and plain values refuse the call.
    proxy.assignReferenced(ValuePtr("new"));
    EXPECT_EQ(3, kind(target));
    EXPECT_EQ("new", text(target));

    ValuePtr readOnly = ValuePtr::extRO(target);
    EXPECT_EQ(kInvalid, thrown([&] { readOnly.assignReferenced(ValuePtr(1.0f)); }));
    ValuePtr plain(1.0f);
    EXPECT_EQ(kInvalid, thrown([&] { plain.assignReferenced(ValuePtr(2.0f)); }));
    EXPECT_EQ("new", text(target));
}

TEST(ValueReferences, ATargetCannotBeMadeToReferToItself)
{
    ValuePtr target(1.0f);
    ValuePtr proxy = ValuePtr::proxy(target);
    // Storing the proxy in its own target would make target refer to itself, and a read that
    // follows references would never reach a value.
    EXPECT_EQ(kInvalid, thrown([&] { proxy.assignReferenced(proxy); }));
    ValuePtr other(2.0f);
    // The order matters: chain is made while other is still a plain value, and other is redirected
    // afterwards. The path is then chain to other to target, so the check has to follow more than
    // one step to find the loop.
    ValuePtr chain = ValuePtr::extRO(other);
    other.makeProxy(target); // other is now a reference to target, chain one to other
    EXPECT_EQ(kInvalid, thrown([&] { proxy.assignReferenced(chain); }));
    EXPECT_EQ(0, kind(target));
    EXPECT_EQ("1.0", text(target));
    // A reference to some other handle is fine.
    ValuePtr elsewhere(3.0f);
    // The temporary reference may go away because target receives a copy of it, which points at
    // elsewhere. That is why target itself is now kind 9.
    proxy.assignReferenced(ValuePtr::extRO(elsewhere));
    EXPECT_EQ("3.0", text(target));
    EXPECT_EQ(9, kind(target));
}

TEST(ValueReferences, AReferenceWithoutATargetIsAnInvalidUse)
{
    ValuePtr dangling;
    // Just the type word is set, so the payload is still the 0 of a default handle and there is no
    // target to follow. Both reading and writing must throw instead of using that address.
    dangling.setTypeWord(ExprParser::ExtROType::instance());
    EXPECT_EQ(kInvalid, thrown([&] { real(dangling); }));
    dangling.setTypeWord(ExprParser::VPtrProxyType::instance());
    EXPECT_EQ(kInvalid, thrown([&] { dangling.getType()->setReal(dangling, 1.0f); }));
}
