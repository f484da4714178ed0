/*
 * Checks the factory that makes the two derived effector kinds by name, and the sample windows
 * these kinds start with and resize. The factory builds a default object when no source is given
 * and a copy when the source has exactly the class asked for; other sources are refused. The
 * factory is one shared instance, so what is registered in it stays for the tests that follow, and
 * registration has to go through registerOnce.
 */
#include "control/Effector.h"
#include "control/EffectorWithMemory.h"
#include "control/EffectorWithModes.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "control/tests/ControlTestSupport.h"
#include "control/tests/RecordingJoint.h"

#include "tests/support/ChildLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using controltest::RecordingJoint;

class EffectorKindsTest : public testing::Test {
protected:
    void SetUp() override { controltest::registerOnce(); }

    // Returns the shared instance by reference; a test must leave its registrations as it found
    // them.
    ClassFactory<Effector>& kinds() { return ClassFactory<Effector>::getInstance(); }
};

TEST_F(EffectorKindsTest, TheFactoryHoldsTheTwoKindsUnderTheEffectorName)
{
    EXPECT_EQ((std::vector<std::string>{"WithMemory", "WithModes"}), kinds().getKeys());
    const std::vector<std::string> families = getFactoryNames();
    EXPECT_NE(families.end(), std::find(families.begin(), families.end(), "Effector"));
    // An assertion that ends the test, because the returned pointer is dereferenced next.
    ASSERT_NE(nullptr, kinds().findClassName("WithMemory"));
    EXPECT_EQ("EffectorWithMemory", *kinds().findClassName("WithMemory"));
    ASSERT_NE(nullptr, kinds().findClassName("WithModes"));
    EXPECT_EQ("EffectorWithModes", *kinds().findClassName("WithModes"));
}

// The factory returns every kind as an Effector pointer, so each row brings its own dynamic_cast
// to tell whether the right class was made.
struct KindCase {
    const char* kind;
    std::function<bool(const Effector&)> isKind;
};

const KindCase kKinds[] = {
    {"WithMemory", [](const Effector& e) { return dynamic_cast<const EffectorWithMemory*>(&e) != nullptr; }},
    {"WithModes", [](const Effector& e) { return dynamic_cast<const EffectorWithModes*>(&e) != nullptr; }},
};

TEST_F(EffectorKindsTest, EachKindIsMadeDefaultOrCopiedFromItsOwnKind)
{
    RecordingJoint joint;
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.kind);
        // A null source asks for a default object. The last argument decides what an unknown kind
        // does: true throws, false returns null.
        std::unique_ptr<Effector> made = kinds().create(c.kind, nullptr, true);
        ASSERT_NE(nullptr, made);
        EXPECT_TRUE(c.isKind(*made));
        EXPECT_EQ(nullptr, made->getClient());
        EXPECT_EQ(0, made->getIndex());
        EXPECT_EQ(EffectorParameters(), made->getSettings());

        made->setClient(&joint);
        made->setIndex(7);
        made->setDof(2);
        made->setGradient(3.0f);
        made->setScaledDesiredDisplacement(0.5f);
        // A copy takes over the client pointer, the index and the settings, so it refers to the
        // same joint as its source; the joint is not duplicated.
        std::unique_ptr<Effector> copy = kinds().create(c.kind, made.get(), true);
        ASSERT_NE(nullptr, copy);
        EXPECT_TRUE(c.isKind(*copy));
        EXPECT_EQ(&joint, copy->getClient());
        EXPECT_EQ(7, copy->getIndex());
        EXPECT_EQ(2u, copy->getDof());
        EXPECT_EQ(3.0f, copy->getGradient());
        EXPECT_EQ(0.5f, copy->getScaledDesiredDisplacement());
        // Compared with the source and not with a literal, as only the scaled value was set above.
        EXPECT_EQ(made->getRawDesiredDisplacement(), copy->getRawDesiredDisplacement());
    }
}

TEST_F(EffectorKindsTest, ASourceOfAnotherClassThrows)
{
    Effector plain;
    EffectorWithMemory memory;
    EffectorWithModes modes;
    // Covers a base class source and a sibling source for each kind. The plain Effector is refused
    // although both kinds derive from it, because it lacks the state that the derived copy needs.
    const std::pair<const char*, const Effector*> cases[] = {
        {"WithMemory", &plain}, {"WithMemory", &modes}, {"WithModes", &plain}, {"WithModes", &memory}};
    for (const auto& [kind, source] : cases) {
        SCOPED_TRACE(kind);
        try {
            kinds().create(kind, source, true);
            // Records the failure without leaving the test, so the remaining pairs are still
            // tried.
            ADD_FAILURE() << "no exception";
        } catch (const QXException& error) {
            EXPECT_STREQ("Incorrect source type for cloning Effector", error.what());
        }
    }
}

TEST_F(EffectorKindsTest, UnknownKindsAndSecondRegistrationsAreRefused)
{
    EXPECT_EQ(nullptr, kinds().create("Standard", nullptr, false));
    EXPECT_THROW(kinds().create("Standard", nullptr, true), UnregisteredTypeException);
    // The refused second registration must leave the factory unchanged, which the count of two
    // below confirms.
    EXPECT_THROW(ClassFactory<Effector>::registerKinds(), DuplicateNameException);
    EXPECT_EQ(2u, kinds().getKeys().size());
}

TEST_F(EffectorKindsTest, MemoryEffectorStartsWithAWindowOfZeros)
{
    EffectorWithMemory memory;
    EXPECT_EQ(0.0f, memory.getIntegralGradient());
    EXPECT_EQ(EffectorWithMemory::kDefaultMemorySpan, memory.getMemorySpan());
    EXPECT_EQ(EffectorWithMemory::kDefaultMemorySpan, memory.getErrorWindow().size());
    EXPECT_EQ(0.0f, memory.getErrorWindow().mean());

    memory.setIntegralGradient(2.5f);
    // Changing the span resizes the window with it. The copy must then report 4 for both, not the
    // default span.
    memory.setMemorySpan(4);
    EffectorWithMemory copy(memory);
    EXPECT_EQ(2.5f, copy.getIntegralGradient());
    EXPECT_EQ(4u, copy.getMemorySpan());
    EXPECT_EQ(4u, copy.getErrorWindow().size());
}

// A stored span of -1 reads as four billion samples: both kinds keep at
// most their largest span instead of asking for 16 GB.
TEST_F(EffectorKindsTest, AHugeMemorySpanIsHeldAtTheLargestSpan)
{
    // Reports through an int, 0 for held and 1 for not, so that the same function can be run
    // through ChildLimits or called directly. Both the reported span and the real number of
    // samples are compared, since a clamped number alone would not show that the storage stayed
    // small.
    const auto setHugeSpans = [] {
        EffectorWithMemory memory;
        memory.setMemorySpan(0xFFFFFFFFu);
        EffectorWithModes modes;
        modes.setMemorySpan(0xFFFFFFFFu);
        const bool held = memory.getMemorySpan() == EffectorWithMemory::kLargestMemorySpan &&
                          memory.getErrorWindow().size() == EffectorWithMemory::kLargestMemorySpan &&
                          modes.getMemorySpan() == EffectorWithModes::kLargestMemorySpan &&
                          modes.getErrorSamples().elements().size() == EffectorWithModes::kLargestMemorySpan;
        return held ? 0 : 1;
    };
    // The first argument is 100 * 1,048,576 = 104,857,600, far below the 16 GB that an unclamped
    // span would need. Where ChildLimits is not available, the same check runs in this process.
    if (ChildLimits::Available())
        EXPECT_EQ(0, ChildLimits::Run(std::size_t{100} << 20, 5, setHugeSpans));
    else
        EXPECT_EQ(0, setHugeSpans());
}

// A new effector has error samples but no weights: the weights appear once a window is made from
// span, function and gain, as incarnation does.
TEST_F(EffectorKindsTest, ModesEffectorStartsFlatWithTwentyZeroSamplesAndNoWeights)
{
    EffectorWithModes modes;
    EXPECT_EQ(0u, modes.getWindowWeights().size());
    EXPECT_EQ(EffectorWithModes::kDefaultMemorySpan, modes.getMemorySpan());
    EXPECT_EQ(std::vector<float>(EffectorWithModes::kDefaultMemorySpan, 0.0f), modes.getErrorSamples().elements());
    EXPECT_EQ("Flat", modes.getWindowFunctionName());
    EXPECT_EQ(EffectorWithModes::kDefaultMaxAccumulation, modes.getMaxAccumulation());

    modes.setMaxAccumulation(5.0f);
    // The copy must carry the changed limit and not go back to the default.
    EXPECT_EQ(5.0f, EffectorWithModes(modes).getMaxAccumulation());
}

} // namespace
