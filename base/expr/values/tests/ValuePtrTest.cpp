/*
 * Exercises the value handle itself: a type word and a payload word, with copying, releasing and
 * writing delegated to the type object. CountingType makes that delegation visible by counting
 * clones and releases, while String, Vector3 and Vector4 show the same rules on pooled memory
 * blocks. Further tests cover writes that change the kind, writes that are refused, what the base
 * type supports, element loading and saving, and use from several threads. Handles keep the
 * address of their type, so a type local to a test must outlive them.
 */
#include "base/expr/values/tests/ValueTestSupport.h"

#include "base/core/xml/Element.h"
#include "base/expr/values/StringType.h"
#include "base/expr/values/Vector3Type.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>
#include <string>
#include <utility>

using ExprParser::Payload;
using ExprParser::ValuePtr;
using ExprParser::ValuePtrType;
using namespace valuetest;

namespace {

// Counts what handles ask of their type's payload operations.
class CountingType : public ValuePtrType {
public:
    int getKind() const override { return 1; }
    // A clone is the source payload plus one, so a cloned word can be told from one that was moved
    // or shared: 10 becomes 11.
    Payload clonePayload(const ValuePtr& source) override
    {
        ++clones;
        return source.getPayloadWord() + 1;
    }
    void releasePayload(ValuePtr& h) override
    {
        ++releases;
        // Recorded before the word is zeroed, so a test can tell which payload was given up and
        // not just that one was.
        lastReleased = h.getPayloadWord();
        h.setPayloadWord(0);
    }

    int clones = 0;
    int releases = 0;
    Payload lastReleased = 0;
};

// Kept at namespace scope because the lambdas in the write table capture nothing; they have to
// convert to plain function pointers.
constexpr float kVector[3] = {1.0f, 2.0f, 3.0f};

// Sets the two words directly, so building the handle adds nothing to the clone and release
// counts.
ValuePtr counted(CountingType& type, Payload payload)
{
    ValuePtr h;
    h.setTypeWord(&type);
    h.setPayloadWord(payload);
    return h;
}

} // namespace

TEST(ValuePtr, TheDefaultHandleIsTheNullValue)
{
    registerStandardTypesOnce();
    const ValuePtr null;
    EXPECT_EQ(7, kind(null));
    EXPECT_EQ(0u, null.getPayloadWord());
    EXPECT_EQ(ExprParser::getStandardType(7), null.getType());
    EXPECT_STREQ("Null", ExprParser::getKindName(kind(null)));
    EXPECT_FALSE(null.getType()->isReadable());
    ValuePtr out(2.0f);
    // Reading Null into a Real replaces its kind as well: out ends as kind 7 with payload 0.
    null.getValue(out);
    EXPECT_EQ(7, kind(out));
    EXPECT_EQ(0u, out.getPayloadWord());
}

TEST(ValuePtr, APayloadIsAsWideAsAPointer)
{
    static_assert(sizeof(Payload) == sizeof(void*));
    // Two pointer-sized words, type and payload, leave no room for further state in a handle.
    static_assert(sizeof(ValuePtr) == 2 * sizeof(void*));
    int object = 0;
    ValuePtr h;
    h.setPayloadPointer(&object);
    EXPECT_EQ(&object, h.payloadAs<int>());
}

TEST(ValuePtr, CopiesAndAssignmentsCloneAndReleaseThroughTheType)
{
    // Declared outside the inner block because the handles call back into it when they are
    // destroyed.
    CountingType type;
    {
        ValuePtr a = counted(type, 10);
        ValuePtr b(a);
        EXPECT_EQ(1, type.clones);
        EXPECT_EQ(11u, b.getPayloadWord());
        ValuePtr c = counted(type, 20);
        // Assignment gives up the old payload 20 through the type and takes a fresh clone of a's
        // 10, which is 11. That makes two clones and one release so far.
        c = a;
        EXPECT_EQ(2, type.clones);
        EXPECT_EQ(1, type.releases);
        EXPECT_EQ(20u, type.lastReleased);
        EXPECT_EQ(11u, c.getPayloadWord());
    }
    EXPECT_EQ(4, type.releases); // a, b and c at the end of their scope
}

TEST(ValuePtr, AssigningAHandleToItselfChangesAndReleasesNothing)
{
    CountingType type;
    ValuePtr a = counted(type, 10);
    ValuePtr& same = a;
    // Releasing the old payload before cloning would destroy the very value being copied, so
    // self-assignment has to leave both counters at 0. Self-move must likewise keep the type
    // instead of emptying the handle.
    a = same;
    EXPECT_EQ(0, type.clones);
    EXPECT_EQ(0, type.releases);
    EXPECT_EQ(10u, a.getPayloadWord());
    a = std::move(same);
    EXPECT_EQ(0, type.releases);
    EXPECT_EQ(&type, a.getType());

    ValuePtr s("kept");
    const Payload block = s.getPayloadWord();
    ValuePtr& alias = s;
    s = alias;
    // The payload word is unchanged, so the String kept its block and was not copied into a new
    // one.
    EXPECT_EQ(block, s.getPayloadWord());
    EXPECT_EQ("kept", text(s));
}

TEST(ValuePtr, HandlesWithoutATypeCopyAsPayloadZeroAndNoType)
{
    ValuePtr cleared(2.0f);
    cleared.clear();
    EXPECT_EQ(nullptr, cleared.getType());
    EXPECT_EQ(0u, cleared.getPayloadWord());
    cleared.setPayloadWord(99); // a stray payload word is not copied
    const ValuePtr copy(cleared);
    EXPECT_EQ(nullptr, copy.getType());
    EXPECT_EQ(0u, copy.getPayloadWord());
    ValuePtr assigned("text");
    assigned = cleared;
    EXPECT_EQ(nullptr, assigned.getType());
    EXPECT_EQ(0u, assigned.getPayloadWord());
    ValuePtr out(1.0f);
    // Unlike a copy, which keeps the missing type, getValue answers with a proper Null value of
    // kind 7.
    cleared.getValue(out);
    EXPECT_EQ(7, kind(out));
    std::string unused;
    EXPECT_EQ(kInvalid, thrown([&] { cleared.getString(unused); }));
    cleared.setPayloadWord(0);
}

TEST(ValuePtr, MovingLeavesTheSourceWithoutAType)
{
    CountingType type;
    ValuePtr a = counted(type, 5);
    // A move hands over the payload word as it is: 5 goes from a to b to c without a clone. The
    // one release is for the 6 that c held before the second move.
    ValuePtr b(std::move(a));
    EXPECT_EQ(nullptr, a.getType());
    EXPECT_EQ(0u, a.getPayloadWord());
    EXPECT_EQ(5u, b.getPayloadWord());
    ValuePtr c = counted(type, 6);
    c = std::move(b);
    EXPECT_EQ(0, type.clones);
    EXPECT_EQ(1, type.releases);
    EXPECT_EQ(6u, type.lastReleased);
    EXPECT_EQ(5u, c.getPayloadWord());
}

TEST(ValuePtr, PooledValuesAreDeepCopies)
{
    ValuePtr s("abc");
    ValuePtr copy(s);
    // Different payload words mean separate blocks, so the write to the copy below cannot show
    // through in the original.
    EXPECT_NE(s.getPayloadWord(), copy.getPayloadWord());
    copy.getType()->setString(copy, "changed");
    EXPECT_EQ("abc", text(s));
    EXPECT_EQ("changed", text(copy));

    ValuePtr v = vector3(1.0f, 2.0f, 3.0f);
    ValuePtr w(v);
    EXPECT_NE(v.getPayloadWord(), w.getPayloadWord());
    const float other[3] = {7.0f, 8.0f, 9.0f};
    w.getType()->setVector3(w, other);
    EXPECT_EQ("Vector(1.0, 2.0, 3.0)", text(v));
    EXPECT_EQ("Vector(7.0, 8.0, 9.0)", text(w));

    ValuePtr q = vector4(1.0f, 2.0f, 3.0f, 4.0f);
    ValuePtr r;
    r = q;
    EXPECT_NE(q.getPayloadWord(), r.getPayloadWord());
    EXPECT_EQ(4.0f, r.getType()->getVector4(r)[3]);
}

TEST(ValuePtr, PooledBlocksAreAlignedAndGivenBackOnRelease)
{
    // The address is kept as a plain number so it can be compared after the handle that owned the
    // block is gone.
    Payload first = 0;
    {
        ValuePtr v = vector3(1.0f, 2.0f, 3.0f);
        first = v.getPayloadWord();
        EXPECT_EQ(0u, first % 16);
    }
    // The block given back is the next one taken.
    const ValuePtr again = vector3(4.0f, 5.0f, 6.0f);
    EXPECT_EQ(first, again.getPayloadWord());

    ValuePtr s("x");
    // release() gives up the payload but keeps the type, so the handle is still a String and reads
    // as empty text.
    s.release();
    EXPECT_EQ(0u, s.getPayloadWord());
    EXPECT_EQ(3, kind(s));
    EXPECT_EQ("", text(s));
}

TEST(ValuePtr, DefaultWritesReleaseAndChangeTheKind)
{
    // Each row: a value, the write, the kind and text afterwards.
    struct Row {
        const char* name;
        ValuePtr value;
        void (*write)(ValuePtr&);
        int kind;
        std::string text;
    };
    // Writing another kind replaces the type along with the payload: Real 2.5 after setInt(4) is
    // kind 1 with text "4". Null accepts a vector here although it refuses the scalar and text
    // writes.
    Row rows[] = {
        {"Int setReal", intValue(3), [](ValuePtr& h) { h.getType()->setReal(h, 2.5f); }, 0, "2.5"},
        {"Real setInt", ValuePtr(2.5f), [](ValuePtr& h) { h.getType()->setInt(h, 4); }, 1, "4"},
        {"Real setBool", ValuePtr(2.5f), [](ValuePtr& h) { h.getType()->setBool(h, true); }, 2, "true"},
        {"Vector setString", vector3(1, 2, 3), [](ValuePtr& h) { h.getType()->setString(h, "s"); }, 3, "s"},
        {"String setReal", ValuePtr("s"), [](ValuePtr& h) { h.getType()->setReal(h, 1.0f); }, 0, "1.0"},
        {"String setVector3", ValuePtr("s"), [](ValuePtr& h) { h.getType()->setVector3(h, kVector); }, 4,
         "Vector(1.0, 2.0, 3.0)"},
        {"Null setVector3", ValuePtr(), [](ValuePtr& h) { h.getType()->setVector3(h, kVector); }, 4,
         "Vector(1.0, 2.0, 3.0)"},
        {"Vector4 setInt", vector4(1, 2, 3, 4), [](ValuePtr& h) { h.getType()->setInt(h, -1); }, 1, "-1"},
        {"Bool setString", boolValue(true), [](ValuePtr& h) { h.getType()->setString(h, ""); }, 3, ""},
    };
    // The rows are taken by non-const reference because each write changes the handle in place.
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.write(row.value);
        EXPECT_EQ(row.kind, kind(row.value));
        EXPECT_EQ(row.text, text(row.value));
    }
}

TEST(ValuePtr, AVectorWriteMayComeFromTheHandlesOwnBlock)
{
    ValuePtr q = vector4(1.0f, 2.0f, 3.0f, 4.0f);
    // The source pointer leads into the block that q itself holds. The write must therefore take
    // its three floats before that block is given up or reused; (1, 2, 3, 4) becomes the Vector3
    // (1, 2, 3).
    q.getType()->setVector3(q, q.getType()->getVector4(q));
    EXPECT_EQ("Vector(1.0, 2.0, 3.0)", text(q));
    ValuePtr v = vector3(5.0f, 6.0f, 7.0f);
    v.getType()->setVector3(v, v.getType()->getVector3(v));
    EXPECT_EQ("Vector(5.0, 6.0, 7.0)", text(v));
}

TEST(ValuePtr, RestrictedValuesRefusePlainWrites)
{
    // Null answers with two different errors: the scalar and text setters are restricted, while
    // assign and call1 are invalid uses. None of the refused operations may change the handle,
    // which is still kind 7 at the end.
    ValuePtr null;
    EXPECT_EQ(kRestricted, thrown([&] { null.getType()->setReal(null, 1.0f); }));
    EXPECT_EQ(kRestricted, thrown([&] { null.getType()->setInt(null, 1); }));
    EXPECT_EQ(kRestricted, thrown([&] { null.getType()->setBool(null, true); }));
    EXPECT_EQ(kRestricted, thrown([&] { null.getType()->setString(null, "x"); }));
    EXPECT_EQ(kInvalid, thrown([&] { null.getType()->assign(null, ValuePtr(1.0f)); }));
    EXPECT_EQ(kInvalid, thrown([&] { null.getType()->call1(null, null, null); }));
    EXPECT_EQ(7, kind(null));
}

TEST(ValuePtr, TheBaseTypeSupportsOnlyCopying)
{
    ValuePtrType base;
    ValuePtr h;
    h.setTypeWord(&base);
    h.setPayloadWord(42);
    std::string out;
    // Even getKind() throws on the base type, so the checks below identify it by its address and
    // not by a kind number.
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { base.getReal(h); }, [&] { base.getInt(h); }, [&] { base.getBool(h); },
             [&] { base.getString(out, h); }, [&] { base.getVector3(h); }, [&] { base.getVector4(h); },
             [&] { base.getKind(); }, [&] { base.getChoiceCount(h); }, [&] { base.getChoiceName(out, h, 0); },
             [&] { base.assign(h, h); }, [&] { base.assignReferenced(h, h); }, [&] { base.call2(h, h, h, h); }})
        EXPECT_EQ(kInvalid, thrown(call));
    ValuePtr copy;
    // The base type copies the payload word unchanged, 42 staying 42, because it knows of no block
    // behind it.
    base.getValue(copy, h);
    EXPECT_EQ(&base, copy.getType());
    EXPECT_EQ(42u, copy.getPayloadWord());
    EXPECT_TRUE(base.equals(h, copy));
    EXPECT_FALSE(base.isVector(h));
    EXPECT_FALSE(base.isReference());
    EXPECT_TRUE(base.isReadable());
    EXPECT_EQ(&base, base.getValueType(h));
    // The id follows the dynamic type of the object: StringType reports itself even though it is
    // reached through the common interface.
    EXPECT_EQ(typeid(ValuePtrType), base.getTypeId());
    EXPECT_EQ(typeid(ExprParser::StringType), ExprParser::StringType::instance()->getTypeId());
    EXPECT_EQ(7, kind(base.getDefaultValue(nullptr)));
    ValuePtr target(1.0f);
    // The whole handle is replaced, type included, so the Real becomes a String instead of
    // receiving a converted number.
    base.assignHandle(target, ValuePtr("replaced"));
    EXPECT_EQ(3, kind(target));
    EXPECT_EQ("replaced", text(target));
}

TEST(ValuePtr, BindingAnObjectMakesAHandleOfTheType)
{
    ValuePtrType base;
    ValuePtr out(1.0f);
    // A made-up address is enough because the test checks just that bind() stores it as the
    // payload word. Nothing here reads through the pointer.
    auto* object = reinterpret_cast<SymbolSource*>(std::uintptr_t{0x1000});
    base.bind(out, object);
    EXPECT_EQ(&base, out.getType());
    EXPECT_EQ(0x1000u, out.getPayloadWord());
    // Binding no object gives the Null value, not a handle of the base type with payload 0.
    base.bind(out, nullptr);
    EXPECT_EQ(7, kind(out));
}

TEST(ValuePtr, TheThreeValueErrorsAndTheirTexts)
{
    const struct {
        std::string result;
        const char* expected;
    } rows[] = {
        {thrown([] { throw ExprParser::ValuePtrType::Exception(); }), "invalid: Invalid use of this ValuePtrType"},
        {thrown([] { throw ExprParser::RestrictedType::Exception(); }),
         "restricted: Invalid use of restricted ValuePtrType"},
        {thrown([] { throw ExprParser::ConversionException(); }), "conversion: Invalid ValuePtr type conversion"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, row.result);
}

namespace {

// Records which element the handle forwarded to it.
class ElementRecordingType : public ValuePtrType {
public:
    int getKind() const override { return 5; }
    void loadFromElement(ValuePtr&, const AdvXMLParser::Element& element) override { loaded = &element; }
    void saveToElement(const ValuePtr&, AdvXMLParser::Element& element) override { saved = &element; }

    // Addresses are recorded so the test can check that the very same element arrived, not an
    // equal one. The elements belong to the test.
    const AdvXMLParser::Element* loaded = nullptr;
    const AdvXMLParser::Element* saved = nullptr;
};

} // namespace

TEST(ValuePtr, ElementsAreLoadedAndSavedThroughTheType)
{
    ElementRecordingType type;
    ValuePtr h;
    h.setTypeWord(&type);
    AdvXMLParser::Element first(nullptr, "ValuePtr");
    AdvXMLParser::Element second(nullptr, "ValuePtr");
    h.loadFromElement(first);
    h.saveToElement(second);
    EXPECT_EQ(&first, type.loaded);
    EXPECT_EQ(&second, type.saved);
    // Plain values store nothing of their own.
    ValuePtr real(1.0f);
    real.saveToElement(second);
    EXPECT_TRUE(second.getAttributes().empty());
}

TEST(ValuePtr, PooledValuesMayBeMadeAndDroppedOnSeveralThreadsAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    // One slot per thread, sized before the threads start, so the counts need no lock. They are
    // read after all threads have been joined.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing t while the thread
        // runs.
        threads.emplace_back([t, &mismatches] {
            const std::string name = "thread " + std::to_string(t);
            for (int i = 0; i < kRounds; ++i) {
                // Each round holds three pooled values at once, and the vector carries t and i. A
                // block handed to two owners at the same time would show up as a wrong name or a
                // wrong second component.
                ValuePtr s(name.c_str());
                ValuePtr v = vector3(static_cast<float>(t), static_cast<float>(i), 0.0f);
                ValuePtr copy(v);
                if (text(s) != name || copy.getType()->getVector3(copy)[1] != static_cast<float>(i))
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(0, mismatches[t]) << "thread " << t;
}
