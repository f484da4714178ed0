/*
 * Checks the binding types that join script handles to an object's properties, methods, functions
 * and data members. The aliases instantiate each template on Gadget, and the fixture binds them to
 * its own Gadget, so a test acts through a handle and then looks at the object's fields and
 * counters. Errors are compared as the text that thrown returns, which is "no exception" when
 * nothing was thrown. Most bindings come in a writable and a read-only form, and the tests follow
 * a handle as it is switched from one to the other.
 */
#include "base/expr/bindings/DynamicEnumType.h"
#include "base/expr/bindings/Function2Type.h"
#include "base/expr/bindings/FunctionType.h"
#include "base/expr/bindings/Method0Type.h"
#include "base/expr/bindings/Method2Type.h"
#include "base/expr/bindings/PrimitiveProxyCreator.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "base/expr/bindings/WriteOnlyMethod0Type.h"
#include "base/expr/values/tests/ReflectionTestSupport.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ExprParser;
using namespace valuetest;
using reflectiontest::Gadget;
using reflectiontest::Stranger;

namespace {

// Expected when the object is there but its value has no such conversion, for example a float read
// as a vector. A missing object or a refused assignment gives kInvalid instead.
const std::string kConversion = "conversion: Invalid ValuePtr type conversion";

using LevelRW = ReadWriteMethodType<Gadget, float, &Gadget::getLevel, float, &Gadget::setLevel>;
using LevelR = ReadMethodType<Gadget, float, &Gadget::getLevel>;
using LevelRO = ReadMethodType<Gadget, float, &Gadget::getLevel, false>;
using CountRW = ReadWriteMethodType<Gadget, int, &Gadget::getCount, int, &Gadget::setCount>;
using OnRW = ReadWriteMethodType<Gadget, bool, &Gadget::isOn, bool, &Gadget::setOn>;
using LabelRW =
    ReadWriteMethodType<Gadget, const std::string&, &Gadget::getLabel, const std::string&, &Gadget::setLabel>;
using PositionRW =
    ReadWriteMethodType<Gadget, const QX::Vector3&, &Gadget::getPosition, const QX::Vector3&, &Gadget::setPosition>;
using DirectionR = ReadMethodType<Gadget, QX::Vector3, &Gadget::getDirection>;
using ColourRW =
    ReadWriteMethodType<Gadget, const QX::Vector4&, &Gadget::getColour, const QX::Vector4&, &Gadget::setColour>;
using HandleRW = ReadWriteMethodType<Gadget, ValuePtr, &Gadget::getHandle, ValuePtr, &Gadget::setHandle>;
using ChoiceEnum = DynamicEnumType<Gadget, &Gadget::getChoice, &Gadget::setChoice, &Gadget::getChoiceCount,
                                   &Gadget::getChoiceName>;
using LevelW = WriteMethodType<Gadget, float, &Gadget::setLevel>;
using BumpM0 = Method0Type<Gadget, &Gadget::bump>;
using BumpWO = WriteOnlyMethod0Type<Gadget, &Gadget::bump>;
using PlaceM2 = Method2Type<Gadget, const QX::Vector3&, float, &Gadget::place>;
using TwiceF = FunctionType<Gadget, float, float, &Gadget::twice>;
using JoinF2 = Function2Type<Gadget, std::string, const std::string&, int, &Gadget::join>;
using EchoF = FunctionType<Gadget, ValuePtr, ValuePtr, &Gadget::echo>;
using WeightProxy = PrimitiveProxyCreator<Gadget, float, &Gadget::weight>;
using HitsProxy = PrimitiveProxyCreator<Gadget, int, &Gadget::hits>;
using FlagProxy = PrimitiveProxyCreator<Gadget, bool, &Gadget::flag>;
using NoteProxy = PrimitiveProxyCreator<Gadget, std::string, &Gadget::note>;

// GoogleTest builds a new fixture for each test, so every test starts with a fresh Gadget. Handles
// store its address without owning it.
class ReflectionBindingsTest : public ::testing::Test {
protected:
    // This runs before each test in the same process, so the registration helper has to tolerate
    // repeated calls.
    void SetUp() override { registerStandardTypesOnce(); }

    ValuePtr bound(ValuePtrType* binding) { return bound(binding, &gadget); }
    // Binding casts the object to the class the binding expects and stores the result as payload.
    // When the cast fails, properties and methods leave the null value in the handle, while data
    // member proxies throw.
    static ValuePtr bound(ValuePtrType* binding, SymbolSource* object)
    {
        ValuePtr h;
        binding->bind(h, object);
        return h;
    }
    // A binding handle whose object is missing.
    static ValuePtr unbound(ValuePtrType* binding)
    {
        // Only the type word is set. Going through bind would not do, because a failed cast
        // replaces the binding with the null value and the missing-object checks would never be
        // reached.
        ValuePtr h;
        h.setTypeWord(binding);
        return h;
    }
    static std::string vectorText(const ValuePtr& h)
    {
        // std::to_string prints six decimals, so a component of 0.5 appears as 0.500000 in the
        // expected texts.
        const float* v = h.getType()->getVector3(h);
        return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
    }

    Gadget gadget;
};

// Each text column holds either the converted value or the expected error, so one row can describe
// reads that succeed next to reads that throw. The last field is the kind of the plain copy that
// getValue makes.
struct ReadCase {
    const char* what;
    std::function<void(Gadget&)> prepare;
    ValuePtrType* binding;
    std::string real, integer, boolean, text, vector3, vector4;
    int valueKind;
};

// The read stores its text through the captured reference, and that text is returned only if
// nothing was thrown; otherwise the error text takes its place.
std::string attempt(const std::function<std::string()>& read)
{
    std::string result;
    const std::string error = thrown([&] { result = read(); });
    return error == "no exception" ? result : error;
}

TEST_F(ReflectionBindingsTest, PropertyReadsConvertAsTheStandardTypeOfTheMember)
{
    // Halves round away from zero: 2.5 reads as 3 and -0.5 as -1. The booleans have their own
    // rules: -0.5 and 1e-7 read as false, and so does the text "2.5" although its number is 2.5,
    // while "TRUE" is true with the number 0. The handle row takes the conversions of the value
    // inside, so 1.5 reads as 2, but its vector reads fail with kInvalid rather than the
    // conversion error.
    const std::vector<ReadCase> cases = {
        {"float", [](Gadget& g) { g.level = 2.5f; }, LevelRW::instance(), "2.500000", "3", "1", "2.5", kConversion,
         kConversion, 0},
        {"negative half", [](Gadget& g) { g.level = -0.5f; }, LevelRW::instance(), "-0.500000", "-1", "0", "-0.5",
         kConversion, kConversion, 0},
        {"tiny float", [](Gadget& g) { g.level = 1e-7f; }, LevelR::instance(), "0.000000", "0", "0", "0.0",
         kConversion, kConversion, 0},
        {"int", [](Gadget& g) { g.count = 7; }, CountRW::instance(), "7.000000", "7", "1", "7", kConversion,
         kConversion, 1},
        {"bool", [](Gadget& g) { g.on = true; }, OnRW::instance(), "1.000000", "1", "1", "true", kConversion,
         kConversion, 2},
        {"text", [](Gadget& g) { g.label = "2.5"; }, LabelRW::instance(), "2.500000", "3", "0", "2.5", kConversion,
         kConversion, 3},
        {"TRUE text", [](Gadget& g) { g.label = "TRUE"; }, LabelRW::instance(), "0.000000", "0", "1", "TRUE",
         kConversion, kConversion, 3},
        {"vector", [](Gadget& g) { g.position = QX::Vector3(1, 2, 0.5f); }, PositionRW::instance(), kConversion,
         kConversion, kConversion, "Vector(1.0, 2.0, 0.5)", "1.000000 2.000000 0.500000", kConversion, 4},
        {"vector by value", [](Gadget& g) { g.position = QX::Vector3(1, 2, 3); }, DirectionR::instance(), kConversion,
         kConversion, kConversion, "Vector(3.0, 2.0, 1.0)", "3.000000 2.000000 1.000000", kConversion, 4},
        {"vector4", [](Gadget& g) { g.colour = QX::Vector4(1, 2, 3, 4); }, ColourRW::instance(), kConversion,
         kConversion, kConversion, kConversion, kConversion, "1.000000 2.000000 3.000000 4.000000", 8},
        {"handle", [](Gadget& g) { g.handle = ValuePtr(1.5f); }, HandleRW::instance(), "1.500000", "2", "1", "1.5",
         kInvalid, kInvalid, 0},
        {"enumeration", [](Gadget& g) { g.choice = 1; }, ChoiceEnum::instance(), "1.000000", "1", "1", "1",
         kConversion, kConversion, 1},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate Gadget per row keeps the values of one case out of the next.
        Gadget g;
        c.prepare(g);
        const ValuePtr h = bound(c.binding, &g);
        ValuePtrType* type = h.getType();
        EXPECT_EQ(attempt([&] { return std::to_string(type->getReal(h)); }), c.real);
        EXPECT_EQ(attempt([&] { return std::to_string(type->getInt(h)); }), c.integer);
        EXPECT_EQ(attempt([&] { return std::to_string(type->getBool(h)); }), c.boolean);
        EXPECT_EQ(attempt([&] {
                      std::string out;
                      return type->getString(out, h);
                  }),
                  c.text);
        EXPECT_EQ(attempt([&] { return vectorText(h); }), c.vector3);
        // The vector has to be fetched inside the lambda, so that a throw from getVector4 is
        // caught before any component is touched.
        EXPECT_EQ(attempt([&] {
                      const float* v = type->getVector4(h);
                      return std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + " "
                          + std::to_string(v[3]);
                  }),
                  c.vector4);
        ValuePtr plain;
        type->getValue(plain, h);
        // A plain copy carries the kind of the value, not of the binding: a float property of kind
        // 15 gives kind 0. For the handle property it is the kind of the handle held inside.
        EXPECT_EQ(kind(plain), c.valueKind);
    }
}

TEST_F(ReflectionBindingsTest, PropertyKindsAndValueTypes)
{
    struct Row {
        ValuePtrType* binding;
        int kind;
        ValuePtrType* valueType;
        bool vector;
        bool writable;
    };
    // LevelR and LevelRO agree in every column; they differ only in what an assignment does. The
    // enumeration has its own kind, 21, but its value type is the integer.
    const std::vector<Row> rows = {
        {LevelR::instance(), 13, getStandardType(0), false, false},
        {LevelRO::instance(), 13, getStandardType(0), false, false},
        {LevelRW::instance(), 15, getStandardType(0), false, true},
        {CountRW::instance(), 15, getStandardType(1), false, true},
        {OnRW::instance(), 15, getStandardType(2), false, true},
        {LabelRW::instance(), 15, getStandardType(3), false, true},
        {PositionRW::instance(), 15, getStandardType(4), true, true},
        {ColourRW::instance(), 15, getStandardType(8), true, true},
        {ChoiceEnum::instance(), 21, getStandardType(1), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const ValuePtr h = bound(row.binding);
        EXPECT_EQ(row.binding->getKind(), row.kind);
        EXPECT_EQ(row.binding->getValueType(h), row.valueType);
        EXPECT_EQ(row.binding->isVector(h), row.vector);
        EXPECT_EQ(row.binding->isWritable(), row.writable);
        // The payload has to be the address of the Gadget itself, because objectOf turns that word
        // straight back into the class pointer.
        EXPECT_EQ(h.getPayloadWord(), reinterpret_cast<Payload>(&gadget));
    }
}

TEST_F(ReflectionBindingsTest, PropertiesAreReadLiveThroughTheGetter)
{
    // The handle is bound once, before either value is set. A value cached at binding or at the
    // first read would fail the second check.
    const ValuePtr h = bound(LevelRW::instance());
    gadget.level = 1.0f;
    EXPECT_FLOAT_EQ(real(h), 1.0f);
    gadget.level = 4.0f;
    EXPECT_FLOAT_EQ(real(h), 4.0f);
}

TEST_F(ReflectionBindingsTest, AssignmentConvertsToTheSetterParameter)
{
    ValuePtr count = bound(CountRW::instance());
    // The conversion follows the setter's parameter, not the assigned value: 2.7 rounds to 3 for
    // an int, the text "2.5" becomes a number for a float, and 2.5 becomes text for a string.
    count.getType()->assign(count, ValuePtr(2.7f));
    EXPECT_EQ(gadget.count, 3);

    ValuePtr level = bound(LevelRW::instance());
    level.getType()->assign(level, ValuePtr("2.5"));
    EXPECT_FLOAT_EQ(gadget.level, 2.5f);

    ValuePtr on = bound(OnRW::instance());
    on.getType()->assign(on, ValuePtr("TRUE"));
    EXPECT_TRUE(gadget.on);

    ValuePtr label = bound(LabelRW::instance());
    label.getType()->assign(label, ValuePtr(2.5f));
    EXPECT_EQ(gadget.label, "2.5");

    ValuePtr position = bound(PositionRW::instance());
    position.getType()->assign(position, vector3(4, 5, 6));
    EXPECT_EQ(gadget.position, QX::Vector3(4, 5, 6));
    // A float has no vector form, so converting the argument throws before the setter is called
    // and the old position stays.
    EXPECT_EQ(thrown([&] { position.getType()->assign(position, ValuePtr(1.0f)); }), kInvalid);
    EXPECT_EQ(gadget.position, QX::Vector3(4, 5, 6));

    ValuePtr colour = bound(ColourRW::instance());
    colour.getType()->assign(colour, vector4(1, 2, 3, 4));
    EXPECT_EQ(gadget.colour[3], 4.0f);

    ValuePtr handle = bound(HandleRW::instance());
    // A property of type ValuePtr takes the value unconverted, so the integer 9 arrives still as
    // kind 1.
    handle.getType()->assign(handle, intValue(9));
    EXPECT_EQ(kind(gadget.handle), 1);
    EXPECT_EQ(integer(gadget.handle), 9);

    // The handle itself stays a binding.
    EXPECT_EQ(kind(count), 15);
}

TEST_F(ReflectionBindingsTest, ReadOnlyPropertiesRefuseOrIgnoreWrites)
{
    gadget.level = 1.0f;
    ValuePtr refused = bound(LevelR::instance());
    // LevelR leaves Refuse at its default of true, so the write throws. The ignoring twin is
    // reached below through makeReadOnly.
    EXPECT_EQ(thrown([&] { refused.getType()->assign(refused, ValuePtr(5.0f)); }), kInvalid);
    EXPECT_FLOAT_EQ(gadget.level, 1.0f);

    ValuePtr view = bound(LevelRW::instance());
    // Only the type word changes. The payload still points at the Gadget, which is why the view
    // later reads the new level of 3.
    view.makeReadOnly();
    EXPECT_EQ(view.getType(), LevelRO::instance());
    EXPECT_EQ(thrown([&] { view.getType()->assign(view, ValuePtr(5.0f)); }), "no exception");
    EXPECT_FLOAT_EQ(gadget.level, 1.0f);
    gadget.level = 3.0f;
    EXPECT_FLOAT_EQ(real(view), 3.0f);
    // A read-only view stays one.
    view.makeReadOnly();
    EXPECT_EQ(view.getType(), LevelRO::instance());

    ValuePtr choice = bound(ChoiceEnum::instance());
    choice.makeReadOnly();
    // The read-only form of an enumeration is a getter-only property of kind 13 that ignores
    // assignments, so choice keeps its initial 0.
    EXPECT_EQ(kind(choice), 13);
    choice.getType()->assign(choice, intValue(1));
    EXPECT_EQ(gadget.choice, 0);
}

TEST_F(ReflectionBindingsTest, ArithmeticWorksOnAPlainCopyAndLeavesTheObjectAlone)
{
    gadget.level = 2.0f;
    ValuePtr sum = bound(LevelRW::instance());
    sum.makeReadOnly();
    // The binding first replaces the handle by the plain value 2.0 and then lets the real type add
    // 3.0. The handle ends as an ordinary 5.0 with no link to the object.
    sum.getType()->addAssign(sum, ValuePtr(3.0f));
    EXPECT_EQ(kind(sum), 0);
    EXPECT_FLOAT_EQ(real(sum), 5.0f);
    EXPECT_FLOAT_EQ(gadget.level, 2.0f);

    struct Row {
        const char* what;
        std::function<void(ValuePtr&)> apply;
        float expected;
    };
    // All rows start from 2.0: less 0.5 is 1.5, times 4 is 8, and to the power of 3 is 8 as well.
    // The absolute value changes nothing, so that row tests the detaching alone.
    const std::vector<Row> rows = {
        {"subtract", [](ValuePtr& h) { h.getType()->subtractAssign(h, ValuePtr(0.5f)); }, 1.5f},
        {"multiply", [](ValuePtr& h) { h.getType()->multiplyAssign(h, ValuePtr(4.0f)); }, 8.0f},
        {"power", [](ValuePtr& h) { h.getType()->powerAssign(h, ValuePtr(3.0f)); }, 8.0f},
        {"absolute", [](ValuePtr& h) { h.getType()->absolute(h); }, 2.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ValuePtr h = bound(LevelRW::instance());
        row.apply(h);
        EXPECT_EQ(kind(h), 0);
        EXPECT_FLOAT_EQ(real(h), row.expected);
        EXPECT_FLOAT_EQ(gadget.level, 2.0f);
        // The level alone could not reveal a write-back of an equal value, as absolute would
        // cause, so the write counter is checked too.
        EXPECT_EQ(gadget.writes, 0);
    }

    gadget.position = QX::Vector3(1, 2, 3);
    ValuePtr dot = bound(PositionRW::instance());
    // Multiplying two vectors gives their dot product, 1*4 + 2*5 + 3*6 = 32, so the handle turns
    // from a vector property into a plain real.
    dot.getType()->multiplyAssign(dot, vector3(4, 5, 6));
    EXPECT_FLOAT_EQ(real(dot), 32.0f);
    EXPECT_EQ(gadget.position, QX::Vector3(1, 2, 3));

    const ValuePtr compared = bound(LevelRW::instance());
    // 2.0000005f is a different float from 2.0f, so this passes only because the comparison of
    // reals allows a small difference; 2.1 lies outside it.
    EXPECT_TRUE(compared.getType()->equals(compared, ValuePtr(2.0000005f)));
    EXPECT_FALSE(compared.getType()->equals(compared, ValuePtr(2.1f)));
    const ValuePtr text = bound(LabelRW::instance());
    gadget.label = "a";
    EXPECT_TRUE(text.getType()->equals(text, ValuePtr("a")));
}

TEST_F(ReflectionBindingsTest, EveryPropertyOperationRefusesAMissingObject)
{
    // The ignoring read-only form belongs here as well: its assign looks up the object before it
    // decides to do nothing, so a missing object still throws.
    const std::vector<ValuePtrType*> bindings = {LevelRW::instance(), LevelRO::instance(), PositionRW::instance(),
                                                ChoiceEnum::instance()};
    for (ValuePtrType* binding : bindings) {
        SCOPED_TRACE(binding->getKind());
        ValuePtr h = unbound(binding);
        std::string text;
        ValuePtr out;
        EXPECT_EQ(thrown([&] { binding->getReal(h); }), kInvalid);
        EXPECT_EQ(thrown([&] { binding->getInt(h); }), kInvalid);
        EXPECT_EQ(thrown([&] { binding->getBool(h); }), kInvalid);
        EXPECT_EQ(thrown([&] { binding->getString(text, h); }), kInvalid);
        // The object is checked before the conversion, so even a float property reports kInvalid
        // here and not the conversion error.
        EXPECT_EQ(thrown([&] { binding->getVector3(h); }), kInvalid);
        EXPECT_EQ(thrown([&] { binding->getValue(out, h); }), kInvalid);
        EXPECT_EQ(thrown([&] { binding->assign(h, ValuePtr(1.0f)); }), kInvalid);
        EXPECT_EQ(thrown([&] { binding->equals(h, ValuePtr(1.0f)); }), kInvalid);
        // The failure comes while the plain copy is being read, before the handle is overwritten,
        // so it still carries the binding.
        EXPECT_EQ(thrown([&] { binding->addAssign(h, ValuePtr(1.0f)); }), kInvalid);
    }
    ValuePtr choice = unbound(ChoiceEnum::instance());
    std::string name;
    EXPECT_EQ(thrown([&] { ChoiceEnum::instance()->getChoiceCount(choice); }), kInvalid);
    EXPECT_EQ(thrown([&] { ChoiceEnum::instance()->getChoiceName(name, choice, 0); }), kInvalid);
}

TEST_F(ReflectionBindingsTest, BindingToAnObjectOfAnotherClassGivesTheNullValue)
{
    Stranger stranger;
    // One binding each of kinds 15, 14, 16, 19, 17 and 21.
    const std::vector<ValuePtrType*> bindings = {LevelRW::instance(),  LevelW::instance(),  BumpM0::instance(),
                                                PlaceM2::instance(),  TwiceF::instance(),  ChoiceEnum::instance()};
    for (ValuePtrType* binding : bindings) {
        SCOPED_TRACE(binding->getKind());
        EXPECT_EQ(binding->castObject(&stranger), 0u);
        EXPECT_EQ(binding->castObject(nullptr), 0u);
        const ValuePtr h = bound(binding, &stranger);
        // Kind 7 is the null value. The mismatch shows at binding time, so no handle is left that
        // names a binding without having an object for it.
        EXPECT_EQ(kind(h), 7);
    }
}

TEST_F(ReflectionBindingsTest, EnumerationChoicesComeFromTheObjectWhenAsked)
{
    ValuePtr h = bound(ChoiceEnum::instance());
    // 1.4 rounds to index 1, which is "High" among the two initial choices.
    h.getType()->assign(h, ValuePtr(1.4f));
    EXPECT_EQ(gadget.choice, 1);
    EXPECT_EQ(integer(h), 1);
    EXPECT_EQ(h.getType()->getChoiceCount(h), 2);
    std::string name;
    EXPECT_EQ(h.getType()->getChoiceName(name, h, 1), "High");
    // The list is replaced while the handle stays bound; count and names must follow it, as they
    // are asked from the object on each call.
    gadget.choices = {"A", "B", "C"};
    EXPECT_EQ(h.getType()->getChoiceCount(h), 3);
    EXPECT_EQ(h.getType()->getChoiceName(name, h, 2), "C");

    const ValuePtr plain = bound(LevelRW::instance());
    EXPECT_EQ(thrown([&] { plain.getType()->getChoiceCount(plain); }), kInvalid);
    EXPECT_EQ(thrown([&] { plain.getType()->getChoiceName(name, plain, 0); }), kInvalid);
}

TEST_F(ReflectionBindingsTest, AMethodWithoutArgumentsRunsOnEveryReadAndAssignment)
{
    ValuePtr h = bound(BumpM0::instance());
    EXPECT_EQ(kind(h), 16);
    EXPECT_FLOAT_EQ(real(h), 0.0f);
    EXPECT_EQ(gadget.bumps, 1);
    EXPECT_EQ(integer(h), 0);
    EXPECT_FALSE(boolean(h));
    EXPECT_EQ(text(h), "");
    // The real read ran the method once; the integer, boolean and text reads add three more runs.
    EXPECT_EQ(gadget.bumps, 4);
    ValuePtr out;
    h.getValue(out);
    EXPECT_EQ(kind(out), 1);
    EXPECT_EQ(integer(out), 0);
    EXPECT_EQ(gadget.bumps, 5);
    // The assigned value is only a trigger: the text is neither converted nor passed on.
    h.getType()->assign(h, ValuePtr("anything"));
    EXPECT_EQ(gadget.bumps, 6);
    EXPECT_TRUE(h.getType()->isReadable());
    // The type reports itself as not writable although the assignment above ran the method, so
    // isWritable does not tell whether an assignment has an effect.
    EXPECT_FALSE(h.getType()->isWritable());
    EXPECT_EQ(h.getType()->getValueType(h), nullptr);

    // The inert twin has the same kind, so only the counter shows the difference: a read, a
    // getValue and an assignment leave it at 6.
    h.makeReadOnly();
    EXPECT_EQ(kind(h), 16);
    EXPECT_EQ(integer(h), 0);
    h.getValue(out);
    h.getType()->assign(h, ValuePtr(1.0f));
    EXPECT_EQ(gadget.bumps, 6);

    EXPECT_EQ(thrown([&] { real(unbound(BumpM0::instance())); }), kInvalid);
}

TEST_F(ReflectionBindingsTest, AWriteOnlyMethodRunsOnlyWhenAssignedAndNeverInAReadOnlyView)
{
    ValuePtr h = bound(BumpWO::instance());
    EXPECT_EQ(kind(h), 16);
    // Reads come from the inert base class, so they answer 0 without running the method.
    EXPECT_EQ(integer(h), 0);
    EXPECT_EQ(gadget.bumps, 0);
    h.getType()->assign(h, ValuePtr(1.0f));
    EXPECT_EQ(gadget.bumps, 1);
    // The handle now has the inert type itself, whose assign does nothing.
    h.makeReadOnly();
    h.getType()->assign(h, ValuePtr(1.0f));
    EXPECT_EQ(gadget.bumps, 1);
}

TEST_F(ReflectionBindingsTest, AWriteMethodRunsOnAssignmentAndOnACallWithOneArgument)
{
    ValuePtr h = bound(LevelW::instance());
    EXPECT_EQ(kind(h), 14);
    EXPECT_TRUE(h.getType()->isWritable());
    EXPECT_FALSE(h.getType()->isReadable());
    EXPECT_FALSE(h.getType()->isFunction());
    EXPECT_EQ(h.getType()->getArgumentCount(h), 1);
    EXPECT_EQ(h.getType()->getValueType(h), getStandardType(0));
    EXPECT_EQ(thrown([&] { real(h); }), kRestricted);
    ValuePtr out;
    // Copying the value out gives the null value without an error, whereas a typed read such as
    // getReal is refused.
    h.getValue(out);
    EXPECT_EQ(kind(out), 7);

    h.getType()->assign(h, intValue(4));
    EXPECT_FLOAT_EQ(gadget.level, 4.0f);
    // The setter receives 1.25 as a float, but the call yields the argument as it was passed, so
    // the result is still text of kind 3.
    h.getType()->call1(out, h, ValuePtr("1.25"));
    EXPECT_FLOAT_EQ(gadget.level, 1.25f);
    EXPECT_EQ(kind(out), 3);
    EXPECT_EQ(text(out), "1.25");

    h.makeReadOnly();
    EXPECT_EQ(kind(h), 14);
    EXPECT_TRUE(h.getType()->isWritable());
    // The read-only twin keeps the kind and still claims to be writable; the argument count of 0
    // tells it apart. It ignores the assignment but refuses the call.
    EXPECT_EQ(h.getType()->getArgumentCount(h), 0);
    h.getType()->assign(h, ValuePtr(9.0f));
    EXPECT_EQ(thrown([&] { h.getType()->call1(out, h, ValuePtr(9.0f)); }), kInvalid);
    EXPECT_FLOAT_EQ(gadget.level, 1.25f);
}

TEST_F(ReflectionBindingsTest, ATwoArgumentMethodRunsOnACallAndYieldsNull)
{
    ValuePtr h = bound(PlaceM2::instance());
    EXPECT_EQ(kind(h), 19);
    EXPECT_EQ(h.getType()->getArgumentCount(h), 2);
    EXPECT_FALSE(h.getType()->isReadable());
    EXPECT_EQ(thrown([&] { real(h); }), kRestricted);
    EXPECT_EQ(thrown([&] { h.getType()->assign(h, ValuePtr(1.0f)); }), kInvalid);
    ValuePtr out;
    EXPECT_EQ(thrown([&] { h.getType()->call1(out, h, ValuePtr(1.0f)); }), kInvalid);
    // Unlike a write method, which gives the null value here, this one copies its own handle with
    // type and payload, so the copy stays bound to the same method.
    h.getValue(out);
    EXPECT_EQ(out.getType(), h.getType());
    EXPECT_EQ(out.getPayloadWord(), h.getPayloadWord());

    // The integer 2 is converted to the float parameter, and the vector is scaled by it: (1, 2, 3)
    // becomes (2, 4, 6).
    h.getType()->call2(out, h, vector3(1, 2, 3), intValue(2));
    EXPECT_EQ(gadget.position, QX::Vector3(2, 4, 6));
    EXPECT_EQ(kind(out), 7);

    h.makeReadOnly();
    EXPECT_EQ(kind(h), 19);
    // out already holds null from the previous call, so it is given a real first; otherwise the
    // last check would pass even if the inert call wrote nothing.
    out = ValuePtr(1.0f);
    h.getType()->call2(out, h, vector3(5, 5, 5), ValuePtr(1.0f));
    EXPECT_EQ(gadget.position, QX::Vector3(2, 4, 6));
    EXPECT_EQ(kind(out), 7);
}

TEST_F(ReflectionBindingsTest, FunctionsYieldTheirResultAsAPlainValue)
{
    ValuePtr twice = bound(TwiceF::instance());
    EXPECT_EQ(kind(twice), 17);
    EXPECT_TRUE(twice.getType()->isFunction());
    EXPECT_EQ(twice.getType()->getArgumentCount(twice), 1);
    EXPECT_EQ(thrown([&] { real(twice); }), kRestricted);
    ValuePtr out;
    // The argument becomes the float 3.0 and the result a plain real of 6.0, not tied to the
    // object.
    twice.getType()->call1(out, twice, intValue(3));
    EXPECT_EQ(kind(out), 0);
    EXPECT_FLOAT_EQ(real(out), 6.0f);
    EXPECT_EQ(thrown([&] { twice.getType()->call2(out, twice, out, out); }), kInvalid);

    ValuePtr join = bound(JoinF2::instance());
    EXPECT_EQ(kind(join), 18);
    EXPECT_EQ(join.getType()->getArgumentCount(join), 2);
    // The second parameter is an int, so 2.6 rounds to 3 before the texts are joined.
    join.getType()->call2(out, join, ValuePtr("a"), ValuePtr(2.6f));
    EXPECT_EQ(kind(out), 3);
    EXPECT_EQ(text(out), "a#3");
    EXPECT_EQ(thrown([&] { join.getType()->call1(out, join, out); }), kInvalid);

    ValuePtr echo = bound(EchoF::instance());
    // Argument and result are both ValuePtr here, so the vector passes through unconverted and
    // keeps kind 4.
    echo.getType()->call1(out, echo, vector3(1, 2, 3));
    EXPECT_EQ(kind(out), 4);

    // Functions have no read-only twin: still callable.
    twice.makeReadOnly();
    twice.getType()->call1(out, twice, ValuePtr(1.0f));
    EXPECT_FLOAT_EQ(real(out), 2.0f);

    EXPECT_EQ(thrown([&] { TwiceF::instance()->call1(out, unbound(TwiceF::instance()), ValuePtr(1.0f)); }),
              kInvalid);
}

TEST_F(ReflectionBindingsTest, DataMemberProxiesReadAndWriteTheMemberItself)
{
    ValuePtr weight = bound(WeightProxy::instance());
    EXPECT_EQ(kind(weight), 12);
    // The proxy's payload is the address of the member, not of the Gadget, so reads and writes
    // need no getter or setter.
    EXPECT_EQ(weight.getType()->getPayload(weight), reinterpret_cast<Payload>(&gadget.weight));
    gadget.weight = 2.5f;
    EXPECT_EQ(integer(weight), 3);
    EXPECT_EQ(text(weight), "2.5");
    weight.getType()->assign(weight, ValuePtr("1.75"));
    EXPECT_FLOAT_EQ(gadget.weight, 1.75f);
    // Arithmetic on a writable proxy goes into the member, 1.75 + 2 = 3.75, and the handle stays a
    // proxy. A property binding would have detached instead.
    weight.getType()->addAssign(weight, intValue(2));
    EXPECT_FLOAT_EQ(gadget.weight, 3.75f);
    EXPECT_TRUE(weight.getType()->equals(weight, ValuePtr(3.75f)));
    EXPECT_FALSE(weight.getType()->equals(weight, ValuePtr(3.5f)));
    weight.getType()->setInt(weight, 4);
    EXPECT_FLOAT_EQ(gadget.weight, 4.0f);
    EXPECT_EQ(kind(weight), 12);

    ValuePtr hits = bound(HitsProxy::instance());
    // Values are converted to the member's type on the way in, rounding halves away from zero: 2.7
    // is stored as 3 and the text "-2.5" as -3.
    hits.getType()->setReal(hits, 2.7f);
    EXPECT_EQ(gadget.hits, 3);
    hits.getType()->setString(hits, "-2.5");
    EXPECT_EQ(gadget.hits, -3);

    ValuePtr flag = bound(FlagProxy::instance());
    flag.getType()->setBool(flag, true);
    EXPECT_TRUE(gadget.flag);
    EXPECT_EQ(text(flag), "true");

    ValuePtr note = bound(NoteProxy::instance());
    note.getType()->setString(note, "ab");
    // Adding to a text member appends, so the integer 5 is joined on as text.
    note.getType()->addAssign(note, intValue(5));
    EXPECT_EQ(gadget.note, "ab5");
    EXPECT_EQ(kind(note), 12);
}

TEST_F(ReflectionBindingsTest, ReadOnlyDataMemberProxiesKeepTheMemberUnchanged)
{
    gadget.weight = 1.0f;
    ValuePtr weight = bound(WeightProxy::instance());
    // This switches the handle from kind 12 to kind 11 on the same address: reads still work, and
    // the assignment below is dropped without an error.
    weight.makeReadOnlyReference();
    EXPECT_EQ(kind(weight), 11);
    EXPECT_FLOAT_EQ(real(weight), 1.0f);
    weight.getType()->assign(weight, ValuePtr(5.0f));
    EXPECT_FLOAT_EQ(gadget.weight, 1.0f);
    weight.makeWritableReference();
    EXPECT_EQ(kind(weight), 12);
    // Asking again for a writable reference must leave a handle that is already writable as it is.
    weight.makeWritableReference();
    EXPECT_EQ(kind(weight), 12);
    weight.getType()->assign(weight, ValuePtr(5.0f));
    EXPECT_FLOAT_EQ(gadget.weight, 5.0f);

    // The refusing form, and the plain setters that detach the handle.
    ValuePtr refusing;
    refusing.setTypeWord(PrimitiveROProxyType<float, true>::instance());
    refusing.setPayloadPointer(&gadget.weight);
    EXPECT_EQ(thrown([&] { refusing.getType()->assign(refusing, ValuePtr(7.0f)); }), kInvalid);
    // A plain setter bypasses the refusal: it turns the handle into an ordinary real of 7.0 and
    // leaves the member at 5.0.
    refusing.getType()->setReal(refusing, 7.0f);
    EXPECT_EQ(kind(refusing), 0);
    EXPECT_FLOAT_EQ(real(refusing), 7.0f);
    EXPECT_FLOAT_EQ(gadget.weight, 5.0f);
}

TEST_F(ReflectionBindingsTest, AProxyOfAnotherClassIsRefused)
{
    Stranger stranger;
    ValuePtr out;
    // Unlike the other bindings, which yield the null value, a member proxy throws when the object
    // is of another class or missing.
    EXPECT_EQ(thrown([&] { WeightProxy::instance()->bind(out, &stranger); }),
              "other: Could not bind ValuePtr to this object");
    EXPECT_EQ(thrown([&] { WeightProxy::instance()->bind(out, nullptr); }),
              "other: Could not bind ValuePtr to this object");
}

} // namespace
