/*
 * Checks how a PropertyIterator pairs a pointer with a type that knows how to read it, and what it
 * answers for values, children, type tokens and walks. The iterators are made from a kind number,
 * a PropertySource or an explicit sequence type, and are then asked by numeric token or by name. A
 * small probe class answers some questions by token and leaves one property to a registered
 * binding, so the fallback from token to name can be seen. Values read from vectors and arrays are
 * bound to their storage, and writing through them changes the original object.
 */
#include "base/expr/bindings/DoubleArray.h"
#include "base/math/Matrix4.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using ExprParser::ValuePtr;

// Answers "name" (724) by token and "weight" only through a binding.
class PropertyIteratorTestProbe : public PropertySource {
public:
    // An empty value for other tokens is what sends Properties::getPropertyValue on to look for a
    // binding by name.
    ValuePtr getPropertyValue(int token) override
    {
        return token == 724 ? ValuePtr(label.c_str()) : ValuePtr();
    }
    PropertyIterator getChildIterator(int token) override
    {
        return token == PropertyTokens::kTransformMatrix ? PropertyIterator(6, &matrix) : PropertyIterator();
    }
    PropertyIterator getChildIteratorByName(const std::string& name) override
    {
        return name == "self" ? PropertyIterator(this) : PropertyIterator();
    }
    // Adds one so that an answer from the source can be told from a token merely passed through:
    // 10 gives 11 here, while an iterator without a source gives 5 for 5.
    int getTypeToken(int token) override { return token + 1; }
    float getWeight() const { return weight; }
    void setWeight(float v) { weight = v; }

    std::string label = "probe";
    float weight = 3;
    QX::Matrix4 matrix;
};

namespace {

using WeightBinding = ExprParser::ReadWriteMethodType<PropertyIteratorTestProbe, float,
                                                      &PropertyIteratorTestProbe::getWeight, float,
                                                      &PropertyIteratorTestProbe::setWeight>;

// A missing value comes in two forms, one with no type and one with the restricted type; both have
// to be tested, the null type first.
bool isNull(const ValuePtr& v)
{
    return v.getType() == nullptr || v.getType() == ExprParser::RestrictedType::instance();
}

// Needs a value that has a type, since the type pointer is used unchecked; missing values are
// tested with isNull instead.
float real(const ValuePtr& v)
{
    return v.getType()->getReal(v);
}

std::string text(const ValuePtr& v)
{
    std::string out;
    return v.getType()->getString(out, v);
}

// Lets a lambda serve as the callback of forEach. Returning false from it ends the walk.
struct Collect : PropertyIterator::CallBack {
    std::function<bool(const PropertyIterator&)> visit;
    bool operator()(const PropertyIterator& element) override { return visit(element); }
};

TEST(PropertyIteratorTest, StandardTypesByKind)
{
    for (int kind : {0, 1, 2, 3, 4, 6})
        EXPECT_NE(nullptr, Properties::getStandardType(kind)) << kind;
    // Kind 5 is a gap inside the range, so a range check from 0 to 6 would not be enough to tell
    // which kinds have a type.
    for (int kind : {-1, 5, 7})
        EXPECT_EQ(nullptr, Properties::getStandardType(kind)) << kind;
    // The pointer is a real one, so the iterator below is null purely because its kind has no
    // type, and it then equals a default iterator.
    int dummy = 0;
    EXPECT_TRUE(PropertyIterator(5, &dummy).isNull());
    EXPECT_EQ(PropertyIterator(), PropertyIterator(5, &dummy));
    PropertyIterator none;
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(isNull(none.getValue(724)));
    EXPECT_TRUE(none.getChild(409).isNull());
    EXPECT_EQ(nullptr, none.getPropertySource());
    // Without a type the token comes back unchanged.
    EXPECT_EQ(17, none.getTypeToken(17));
    EXPECT_FALSE(none.isSequence());
    EXPECT_TRUE(isNull(Properties::getPropertyValue(none, 724, "name")));
}

TEST(PropertyIteratorTest, VectorsAnswerTheirComponentTokens)
{
    valuetest::registerStandardTypesOnce();
    QX::Vector3 v3(1, 2, 3);
    QX::Vector4 v4(5, 6, 7, 8);
    const PropertyIterator i3(3, &v3), i4(4, &v4);
    // The three components answer to 895, 896 and 898. Token 897 lies between them but answers
    // nothing, so the tokens cannot be computed by adding an index.
    EXPECT_EQ(1.0f, real(i3.getValue(895)));
    EXPECT_EQ(2.0f, real(i3.getValue(896)));
    EXPECT_EQ(3.0f, real(i3.getValue(898)));
    EXPECT_TRUE(isNull(i3.getValue(897)));
    EXPECT_EQ(7.0f, real(i4.getValue(898)));
    // The four-part vector answers nothing for these tokens either; 898 reads its third component,
    // 7, as in the shorter vector.
    for (int token : {897, 899, 0})
        EXPECT_TRUE(isNull(i4.getValue(token))) << token;
    EXPECT_EQ(436, i3.getTypeToken(1));
    EXPECT_EQ(436, i4.getTypeToken(1));
    // Component values are bound to the vector.
    ValuePtr y = i3.getValue(896);
    // Writes through the value into the vector's second component, so the vector has to outlive
    // values taken from it.
    y.getType()->setReal(y, 9.5f);
    EXPECT_EQ(9.5f, v3.data()[1]);
}

TEST(PropertyIteratorTest, MatrixRowsAreChildren)
{
    valuetest::registerStandardTypesOnce();
    QX::Matrix4 m;
    // Each cell holds its own index, so a row can be recognised by its first number: row 2 starts
    // at 8.
    for (int i = 0; i < 16; ++i)
        m.data()[i] = static_cast<float>(i);
    const PropertyIterator matrix(6, &m);
    EXPECT_EQ(409, matrix.getTypeToken(0));
    const struct {
        int token;
        float first;
    } rows[] = {{440, 0}, {449, 4}, {450, 8}, {451, 12}};
    // A row behaves as a vector over four neighbouring cells. Token 449 gives the row starting at
    // 4, whose third component under 898 is 6.
    for (const auto& row : rows) {
        const PropertyIterator r = matrix.getChild(row.token);
        EXPECT_EQ(row.first, real(r.getValue(895))) << row.token;
        EXPECT_EQ(row.first + 2, real(r.getValue(898))) << row.token;
        EXPECT_EQ(436, r.getTypeToken(0));
    }
    // 436 is the type token the rows report, not a token that selects a row.
    EXPECT_TRUE(matrix.getChild(436).isNull());
}

TEST(PropertyIteratorTest, PropertySourcesAnswerByTokenThenByBinding)
{
    valuetest::registerStandardTypesOnce();
    // The probe gives no value for weight by token, so this binding, stored under its class name,
    // is the way to read it.
    ReflectionRegistry::getSecondaryInstance()
        .getClassSymbols("PropertyIteratorTestProbe")
        .insert("weight", WeightBinding::instance(), false, "Symbol");
    PropertyIteratorTestProbe probe;
    const PropertyIterator it(&probe);
    EXPECT_EQ(&probe, it.getPropertySource());
    EXPECT_EQ(11, it.getTypeToken(10));
    EXPECT_EQ("probe", text(it.getValue(724)));
    EXPECT_EQ(&probe, it.getChildByName("self").getPropertySource());
    EXPECT_EQ(PropertyIterator(6, &probe.matrix), it.getChild(409));

    EXPECT_EQ("probe", text(Properties::getPropertyValue(it, 724, "name")));
    // The probe answers neither 899 nor 12, so both calls fall through to the binding, and the
    // name alone decides what is read.
    EXPECT_EQ(3.0f, real(Properties::getPropertyValue(it, 899, "weight")));
    EXPECT_EQ(3.0f, real(Properties::getPropertyValue(it, 12, "weight")));
    // A token of a property the source answers is never read without one.
    EXPECT_TRUE(isNull(Properties::getPropertyValue(it, 899, "name")));
    EXPECT_TRUE(isNull(Properties::getPropertyValue(it, 899, "missing")));

    // An iterator over a null source behaves like an empty one instead of calling through the
    // pointer.
    const PropertyIterator nothing(static_cast<PropertySource*>(nullptr));
    EXPECT_TRUE(isNull(nothing.getValue(724)));
    EXPECT_TRUE(nothing.getChild(409).isNull());
    EXPECT_EQ(5, nothing.getTypeToken(5));
    PropertySource plain;
    EXPECT_EQ(1, plain.getPropertyFlags());
    EXPECT_TRUE(plain.getPropertyIterator().isNull());
}

TEST(PropertyIteratorTest, ConstantTextsAnswerThemselvesReadOnly)
{
    valuetest::registerStandardTypesOnce();
    std::string words = "hello";
    const PropertyIterator it(2, &words);
    // The token plays no part: any of them yields the whole text, and the value refuses writing.
    for (int token : {0, 724, 899}) {
        const ValuePtr v = it.getValue(token);
        EXPECT_EQ("hello", text(v));
        EXPECT_FALSE(v.getType()->isWritable());
    }
}

TEST(PropertyIteratorTest, SequencesWalkElementsInOrderUntilTold)
{
    valuetest::registerStandardTypesOnce();
    std::vector<PropertyIteratorTestProbe> byValue(3);
    // Listed against their order in memory, so the walk has to follow the pointer vector and not
    // the addresses. The pointers hold as long as byValue is not resized.
    std::vector<PropertyIteratorTestProbe*> byPointer{&byValue[2], &byValue[0]};
    using ValueSeq = Properties::SequenceType<std::vector<PropertyIteratorTestProbe>, Properties::GetPropertySource,
                                              Properties::DeRefValue>;
    using PointerSeq = Properties::SequenceType<std::vector<PropertyIteratorTestProbe*>,
                                                Properties::GetPropertySource, Properties::DeRefPointer>;
    const PropertyIterator values(ValueSeq::instance(), &byValue);
    const PropertyIterator pointers(PointerSeq::instance(), &byPointer);
    EXPECT_TRUE(values.isSequence());
    EXPECT_FALSE(values.isSet());

    std::vector<PropertySource*> seen;
    Collect all;
    all.visit = [&](const PropertyIterator& e) {
        seen.push_back(e.getPropertySource());
        return true;
    };
    values.forEach(all);
    EXPECT_EQ((std::vector<PropertySource*>{&byValue[0], &byValue[1], &byValue[2]}), seen);
    seen.clear();
    pointers.forEach(all);
    EXPECT_EQ((std::vector<PropertySource*>{&byValue[2], &byValue[0]}), seen);

    int calls = 0;
    Collect first;
    // The first call raises the count to 1, and 1 < 1 is false, so the walk must stop after a
    // single element.
    first.visit = [&](const PropertyIterator&) { return ++calls < 1; };
    values.forEach(first);
    EXPECT_EQ(1, calls);
}

TEST(PropertyIteratorTest, DoubleArrayElementsAnswerAsRealsWhateverIsAsked)
{
    valuetest::registerStandardTypesOnce();
    DoubleArray array;
    array.push_back(0.5);
    array.push_back(2.0);
    const PropertyIterator it = array.getPropertyIterator();
    EXPECT_TRUE(it.isSequence());
    std::vector<PropertyIterator> elements;
    Collect all;
    all.visit = [&](const PropertyIterator& e) {
        // The iterators are copied out and used after the walk, so they must not depend on
        // anything that lives only during the callback.
        elements.push_back(e);
        return true;
    };
    it.forEach(all);
    ASSERT_EQ(2u, elements.size());
    EXPECT_EQ(0.5f, real(elements[0].getValue(724)));
    ValuePtr second = elements[1].getValue(12345);
    EXPECT_EQ(2.0f, real(second));
    // The array stores doubles, but the value assigned is a float. 0.1f widened to double is
    // 0.10000000149011612, which is the number expected in the array.
    second.getType()->assign(second, ValuePtr(0.1f));
    EXPECT_EQ(0.10000000149011612, array[1]);
}

} // namespace
