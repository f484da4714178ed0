/*
 * Checks Expression as a plain record whose fields can be filled by hand without parsing, and the
 * shared ValuePtrData records that stand for the default type of a kind. Each test first makes
 * sure that the standard types are registered.
 */
#include "base/core/errors/NotFoundException.h"
#include "base/expr/script/Expression.h"

#include "base/expr/values/tests/ValueTestSupport.h"
#include "base/expr/values/ValuePtrData.h"

#include <gtest/gtest.h>

namespace {

using namespace ExprParser;

TEST(ExpressionRecordTest, DefaultIsEmptyAssignableAndNull)
{
    valuetest::registerStandardTypesOnce();
    Expression e;
    EXPECT_TRUE(e.text.empty());
    EXPECT_EQ(nullptr, e.owner);
    EXPECT_TRUE(e.allowAssign);
    EXPECT_TRUE(e.tokens.empty());
    EXPECT_TRUE(e.operands.empty());
    EXPECT_TRUE(e.localPrototypes.empty());
    // Kind 7 is Null, as getDefaultTypeVariable(7) shows below.
    EXPECT_EQ(7, valuetest::kind(e.result));
}

TEST(ExpressionRecordTest, CopiesOwnTheirValues)
{
    valuetest::registerStandardTypesOnce();
    Expression e;
    e.text = "\"abc\"";
    e.tokens.push_back({1, 0});
    ValuePtr s;
    s.setString("abc");
    e.operands.push_back(s);

    Expression copy = e;
    // Changed after copying: if the copy shared its operands with the source, it would now hold 4
    // instead of abc.
    e.operands[0] = valuetest::intValue(4);
    EXPECT_EQ(e.text, copy.text);
    ASSERT_EQ(1u, copy.tokens.size());
    EXPECT_EQ((TokenEntry{1, 0}), copy.tokens[0]);
    EXPECT_EQ("abc", valuetest::text(copy.operands[0]));
}

} // namespace

namespace {

TEST(DefaultTypePrototypeTest, OneSharedRecordPerKindTypedByItsName)
{
    valuetest::registerStandardTypesOnce();
    QXData::ValuePtrData* real = &QXData::ValuePtrData::getDefaultTypeVariable(0);
    EXPECT_EQ(real, &QXData::ValuePtrData::getDefaultTypeVariable(0));
    EXPECT_EQ("defaultType", real->getName());
    EXPECT_EQ("Real", real->getType());
    EXPECT_EQ("", real->getInitialValue());
    EXPECT_EQ("Vector", QXData::ValuePtrData::getDefaultTypeVariable(4).getType());
    EXPECT_EQ("Null", QXData::ValuePtrData::getDefaultTypeVariable(7).getType());
    // Valid kinds run from 0 to kKindCount - 1, so these are the nearest values outside on either
    // side.
    for (int outside : {-1, ExprParser::kKindCount}) {
        SCOPED_TRACE(outside);
        EXPECT_THROW(QXData::ValuePtrData::getDefaultTypeVariable(outside), NotFoundException);
    }
}

TEST(DefaultTypePrototypeTest, InitialValueAndCommentAreStored)
{
    valuetest::registerStandardTypesOnce();
    QXData::ValuePtrData v("speed", "Int", "");
    v.setInitialValue("3");
    v.setComment("how fast");
    EXPECT_EQ("3", v.getInitialValue());
    EXPECT_EQ("how fast", v.getComment());
    // The kind follows the type name Int given to the constructor; setting the initial value text
    // later leaves it as it was.
    EXPECT_EQ(1, valuetest::kind(v.getValue()));
}

} // namespace
