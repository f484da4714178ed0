/*
 * Checks the process-wide table of standard value types, indexed by kind number, and the names
 * that go with the kinds. The table is filled once, and handles and name lookups then share the
 * type objects in it, which is why the tests compare pointers. Since the table outlasts each test,
 * registration goes through a helper that may be called repeatedly, while registering directly a
 * second time must throw.
 */
#include "base/expr/values/tests/ValueTestSupport.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/values/Vector3Type.h"
#include "base/expr/values/Vector4Type.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace ExprParser;
using valuetest::registerStandardTypesOnce;

TEST(StandardTypes, KindNamesByKind)
{
    // The position is the kind number, so the order matters: "Vector" is 4, "DynamicEnum" is 21,
    // and 22 and 23 have empty names.
    const char* const expected[kKindCount] = {
        "Real", "Int", "Bool", "String", "Vector", "Object", "Function", "Null",
        "Vector4", "ExtRO", "VPtrProxy", "PrimitiveROProxy", "PrimitiveProxy", "ReadMethod", "WriteMethod",
        "ReadWriteMethod", "Method0", "Function1", "Function2", "Method2", "SubComponent", "DynamicEnum", "", ""};
    for (int kind = 0; kind < kKindCount; ++kind)
        EXPECT_STREQ(expected[kind], getKindName(kind)) << kind;
    // Kinds outside the range give an empty string and not a null pointer, which EXPECT_STREQ
    // would tell apart.
    EXPECT_STREQ("", getKindName(-1));
    EXPECT_STREQ("", getKindName(kKindCount));
}

TEST(StandardTypes, TheTableHoldsOneSharedTypePerStandardKind)
{
    registerStandardTypesOnce();
    for (int kind : {0, 1, 2, 3, 4, 7, 8, 9, 10, 23}) {
        ValuePtrType* type = getStandardType(kind);
        ASSERT_NE(nullptr, type) << kind;
        EXPECT_EQ(kind, type->getKind());
        EXPECT_EQ(type, getStandardType(kind));
    }
    // These kinds belong to bindings made for a particular class or member, so there is no shared
    // type to return.
    for (int kind = 11; kind <= 22; ++kind)
        EXPECT_EQ(nullptr, getStandardType(kind)) << kind;
    EXPECT_EQ(nullptr, getStandardType(-1));
    EXPECT_EQ(nullptr, getStandardType(24));
    // The handles' own setters use the same shared types.
    EXPECT_EQ(getStandardType(0), ValuePtr(1.0f).getType());
    EXPECT_EQ(getStandardType(3), ValuePtr("x").getType());
    // A default handle has the Null type; it is not a handle without a type.
    EXPECT_EQ(getStandardType(7), ValuePtr().getType());
}

// Handles of kinds whose payload owns nothing are copied and dropped word
// for word; the others hold a block or a reference that their type must
// copy and give back.
TEST(StandardTypes, OnlyPayloadsThatOwnNothingAreCopiedWordForWord)
{
    registerStandardTypesOnce();
    // The non-plain kinds are String (3), Vector (4) and Vector4 (8). A word-for-word copy of one
    // of these would leave two handles owning one payload.
    const struct {
        int kind;
        bool plain;
    } cases[] = {{0, true},  {1, true},  {2, true},  {3, false}, {4, false}, {7, true},
                 {8, false}, {9, true},  {10, true}, {23, true}};
    for (const auto& c : cases) {
        ValuePtrType* type = getStandardType(c.kind);
        ASSERT_NE(nullptr, type) << c.kind;
        EXPECT_EQ(c.plain, type->hasPlainPayload()) << c.kind;
    }
}

TEST(StandardTypes, LookUpByKindName)
{
    registerStandardTypesOnce();
    struct Row {
        const char* name;
        ValuePtrType* expected;
    };
    // Names must match exactly, and one that is no kind name falls back to Real, as "Vector3",
    // "real" and "Real " show. A known kind name with an empty slot gives null instead. The empty
    // name belongs to kinds 22 and 23; the lower one is found first, so the result is null
    // although kind 23 has a type.
    const Row rows[] = {
        {"Real", getStandardType(0)},
        {"Int", getStandardType(1)},
        {"Bool", getStandardType(2)},
        {"String", getStandardType(3)},
        {"Vector", Vector3Type::instance()},
        {"Vector4", Vector4Type::instance()},
        {"Null", getStandardType(7)},
        {"ExtRO", getStandardType(9)},
        {"VPtrProxy", getStandardType(10)},
        {"Vector3", getStandardType(0)},
        {"real", getStandardType(0)},
        {"Real ", getStandardType(0)},
        {"ReadMethod", nullptr}, // a kind name without a standard type
        {"", nullptr},           // the empty name of kind 22
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, getStandardTypeByName(row.name)) << '"' << row.name << '"';
}

TEST(StandardTypes, RegisteringTwiceThrows)
{
    // Makes sure the table is full, so that the direct call below fails on its very first name,
    // Real.
    registerStandardTypesOnce();
    try {
        registerStandardTypes();
        FAIL() << "no exception";
    } catch (const DuplicateNameException& e) {
        EXPECT_STREQ("ValuePtrType with the name 'Real' already exists.", e.what());
    }
    EXPECT_THROW(registerStandardType(4, Vector4Type::instance()), DuplicateNameException);
    // The refused registration has left the earlier type in its slot.
    EXPECT_EQ(Vector3Type::instance(), getStandardType(4));
    // Valid kinds run from 0 to 23, so 24 and -1 are the nearest values outside.
    EXPECT_THROW(registerStandardType(24, Vector4Type::instance()), std::out_of_range);
    EXPECT_THROW(registerStandardType(-1, Vector4Type::instance()), std::out_of_range);
}
