/*
 * Tests how Individual and EvolvedIndividual load, save and manage their ordered list of
 * interpreters. Saved text is compared exactly, and failed loads must leave the earlier content in
 * place. Each interpreter knows its owner and its index, which have to be renewed whenever the
 * list changes through loading, adding, removing or undoing. Loading creates interpreters by their
 * type string, so the kinds must be registered before a test starts. Loads that could run away are
 * run through ChildLimits where it is available.
 */
#include "base/core/util/CharBuffer.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/errors/IOException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/expr/values/PropertyIterator.h"
#include "behaviours/EvolvedIndividual.h"
#include "behaviours/Individual.h"
#include "scene/model/document/World.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "tests/support/ChildLimits.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using testsupport::BinaryAttributes;
using behaviourtest::TestInterpreter;
using behaviourtest::testKind;

std::string fixturePath(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/individuals/" + name;
}

// With stamped off the releaseVersion attribute is left out, which keeps expected texts free of
// it; the XML declaration is written either way.
std::string saved(LoadableFromXMLBase& document, bool stamped = true)
{
    std::string text;
    document.saveToString(text, stamped);
    return text;
}

// Lists the type strings in the order of the interpreters, so one comparison checks both kind and
// order.
std::vector<std::string> typesOf(const Individual& individual)
{
    std::vector<std::string> types;
    for (const auto& interpreter : individual.getInterpreters())
        types.push_back(interpreter->getType());
    return types;
}

// Every interpreter knows its individual and its place.
void expectNumbered(Individual& individual)
{
    for (std::size_t i = 0; i < individual.getNumInterpreters(); ++i) {
        EXPECT_EQ(&individual, individual.getInterpreter(i).getOwner()) << i;
        EXPECT_EQ(static_cast<int>(i), individual.getInterpreter(i).getIndex()) << i;
    }
}

class IndividualTest : public ::testing::Test {
protected:
    void SetUp() override { behaviourtest::registerOnce(); }
};

struct FileCase {
    const char* file;
    // Whether binary attributes are switched on, which must match the way the fixture was written
    // or the saved bytes differ.
    bool binary;
    // A float, because the fitness is stored in single precision; the test widens it to double
    // before comparing.
    float fitness;
    std::size_t interpreters;
};

class EvolvedIndividualFile : public ::testing::TestWithParam<FileCase> {
protected:
    void SetUp() override { behaviourtest::registerOnce(); }
};

TEST_P(EvolvedIndividualFile, LoadsTheHandMadeFileAndWritesItBackByteForByte)
{
    const FileCase& c = GetParam();
    BinaryAttributes binary(c.binary);
    EvolvedIndividual individual;
    // Gives the individual a fitness and with it the evaluated state, so the checks below show
    // that loading replaces the one and resets the other.
    individual.setFitness(99.0);
    individual.load(fixturePath(c.file));
    EXPECT_EQ(static_cast<double>(c.fitness), individual.getFitness());
    EXPECT_FALSE(individual.isEvaluated());
    EXPECT_EQ(c.interpreters, individual.getNumInterpreters());
    expectNumbered(individual);

    TempDir dir;
    individual.save((dir / "out.qxi").string(), 0);
    // Comparing whole files also covers attribute order, indentation and the formatting of
    // numbers, which the field checks above do not see.
    EXPECT_EQ(TempDir::readFile(fixturePath(c.file)), TempDir::readFile(dir / "out.qxi"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EvolvedIndividualFile,
                         ::testing::Values(FileCase{"empty.qxi", false, 0.0f, 0},
                                           FileCase{"test-kind-binary.qxi", true, 1.23456789f, 2},
                                           FileCase{"test-kind-text.qxi", false, -0.5f, 2}));

// Looks inside the loaded interpreters, where the byte comparison would not notice values that are
// misread and written back the same way.
TEST_F(IndividualTest, TheTestKindFileRestoresInterpretersAndChromosomes)
{
    EvolvedIndividual individual;
    individual.load(fixturePath("test-kind-binary.qxi"));
    EXPECT_EQ((std::vector<std::string>{"TestInterpreter", "OtherTestInterpreter"}), typesOf(individual));
    Interpreter& legs = individual.getInterpreter(0);
    EXPECT_EQ("legs", legs.getName());
    ASSERT_EQ(2u, legs.getChromosomes().size());
    EXPECT_EQ(-2.5, legs.getChromosomes()[0].getGenes()[1]);
    EXPECT_EQ("second", legs.getChromosomes()[1].getDescriptor().getNameText());
    EXPECT_EQ(0.1, legs.getChromosomes()[1].getGenes()[0]);
    EXPECT_TRUE(individual.getInterpreter(1).getChromosomes().empty());
}

// The fitness belongs to EvolvedIndividual alone: it is written even when it is 0.0, while a plain
// Individual has no attribute for it.
TEST_F(IndividualTest, AnEmptyIndividualSavesOnlyTheStampAndTheFitness)
{
    BinaryAttributes binary(false);
    EvolvedIndividual individual;
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Individual fitness=\"0.0\" releaseVersion=\"18\"/>",
              saved(individual));
    Individual plain;
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Individual/>", saved(plain, false));
}

// The decimal fitness is always written, and bfitness is added when the switch is on. Reading
// prefers bfitness: the text 1.234568 and the original 1.23456789 land on neighbouring floats, so
// the two expected values at the end are really different.
TEST_F(IndividualTest, TheFitnessIsStoredInSinglePrecision)
{
    const double fitness = 1.23456789;
    const float single = static_cast<float>(fitness);
    for (const bool binary : {false, true}) {
        BinaryAttributes switched(binary);
        EvolvedIndividual individual;
        individual.setFitness(fitness);
        const std::string text = saved(individual);
        EXPECT_NE(std::string::npos, text.find("fitness=\"1.234568\"")) << text;
        EXPECT_EQ(binary, text.find("bfitness=\"3f9e0652\"") != std::string::npos) << text;

        EvolvedIndividual again;
        again.setFitness(5.0);
        again.loadFromString(text);
        EXPECT_FALSE(again.isEvaluated());
        // The double set at first does not survive in either mode, since both forms hold no more
        // than a single.
        EXPECT_NE(fitness, again.getFitness());
        if (binary)
            EXPECT_EQ(static_cast<double>(single), again.getFitness());
        else
            EXPECT_EQ(static_cast<double>(1.234568f), again.getFitness());
    }
}

// The type attribute picks the class and the element name is ignored, so <Brain> loads as well and
// is saved as <Interpreter>. Loose text between the children is skipped, and a plain Individual
// drops the fitness attribute.
TEST_F(IndividualTest, ChildrenOfAnyNameAreReadAsInterpreters)
{
    Individual individual;
    individual.loadFromString("<Individual fitness=\"3.0\"><Interpreter type=\"TestInterpreter\"/>"
                              "<Brain type=\"OtherTestInterpreter\"/>text</Individual>");
    EXPECT_EQ((std::vector<std::string>{"TestInterpreter", "OtherTestInterpreter"}), typesOf(individual));
    expectNumbered(individual);
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Individual>\n"
              "\t<Interpreter type=\"TestInterpreter\"/>\n\t<Interpreter type=\"OtherTestInterpreter\"/>\n"
              "</Individual>",
              saved(individual, false));
}

TEST_F(IndividualTest, APlainIndividualReadsOnlyTheInterpretersOfAnEvolvedIndividualFile)
{
    Individual individual;
    individual.load(fixturePath("test-kind-binary.qxi"));
    EXPECT_EQ(2u, individual.getNumInterpreters());
    EXPECT_EQ(std::string::npos, saved(individual).find(" fitness="));
}

// The first child of the text is valid and the second is not, so the load fails halfway. List,
// fitness and evaluated state must all be as before, which means new content may be taken over
// only once every child has been read.
TEST_F(IndividualTest, AnUnregisteredKindLeavesTheLoadAndKeepsWhatWasThere)
{
    EvolvedIndividual individual;
    individual.addInterpreter(testKind("kept", 1));
    individual.setFitness(2.0);
    const std::string text = "<Individual fitness=\"7.0\"><Interpreter type=\"TestInterpreter\"/>"
                             "<Interpreter type=\"Unknown\"/></Individual>";
    try {
        individual.loadFromString(text);
        FAIL() << "an unregistered kind loaded";
    } catch (const UnregisteredTypeException& e) {
        EXPECT_STREQ("Unregistered instance: Unknown of class Interpreter", e.what());
    }
    ASSERT_EQ(1u, individual.getNumInterpreters());
    EXPECT_EQ("kept", individual.getInterpreter(0).getName());
    EXPECT_EQ(2.0, individual.getFitness());
    EXPECT_TRUE(individual.isEvaluated());

    // Through the whole-file load the persistence base names the file.
    TempDir dir;
    // The same text from a file gives a different exception type: the cause is wrapped in an
    // IOException that starts with the path.
    TempDir::writeFile(dir / "bad.qxi", text);
    try {
        individual.load((dir / "bad.qxi").string());
        FAIL() << "an unregistered kind loaded";
    } catch (const IOException& e) {
        const std::string prefix = "Failed to load " + (dir / "bad.qxi").string() + ": ";
        // rfind with start position 0 can match only at the very beginning, so this is a test for
        // a prefix.
        EXPECT_EQ(0u, std::string(e.what()).rfind(prefix, 0)) << e.what();
        // The message must go on after the prefix, so that the cause is not lost.
        EXPECT_GT(std::string(e.what()).size(), prefix.size()) << e.what();
    }
    EXPECT_EQ(1u, individual.getNumInterpreters());
}

// A file of a few hundred bytes asking for 2^31 genes is refused, naming the
// file, without reserving them.
TEST_F(IndividualTest, AHugeChromosomeCountIsRefusedNamingTheFileInLittleMemory)
{
    const std::string path = fixturePath("huge-chromosome.qxi");
    // Result codes for the child: 1 when the load wrongly succeeds, 4 when the earlier interpreter
    // was lost. The expected way out is the exception, which is passed on so that the caller can
    // check its type and message.
    const auto read = [&] {
        EvolvedIndividual individual;
        individual.addInterpreter(testKind("kept", 1));
        try {
            individual.load(path);
        } catch (const IOException&) {
            // Nothing of the earlier individual is lost.
            if (individual.getNumInterpreters() != 1 || individual.getInterpreter(0).getName() != "kept")
                return 4;
            throw;
        }
        return 1;
    };
    // Where a limited child is not available the refusal is still checked, only without the bound
    // on memory.
    if (!ChildLimits::Available()) {
        EXPECT_THROW(read(), IOException);
        return;
    }
    // The bound is 100 << 20 = 104857600, whereas 2^31 doubles would need 16 GiB, so reserving the
    // genes up front could not succeed.
    EXPECT_EQ(0, ChildLimits::RunReader<IOException>(std::size_t{100} << 20, 5, path, "Failed to load", read));
}

// A fitness of NaN loads; mutating at it used to turn the NaN count of
// changes into an endless loop.
TEST_F(IndividualTest, AnIndividualOfNaNFitnessCopiesMutatedWithoutChangingAGene)
{
    // Returns 0 for success, as a process would, so that the same function serves both in a child
    // and directly.
    const auto copyMutated = [] {
        EvolvedIndividual loaded;
        loaded.load(fixturePath("nan-fitness.qxi"));
        EvolvedIndividual child(loaded);
        // Keeps whatever copyMutated prints out of the test output. Each CaptureStdout needs its
        // GetCapturedStdout, even though the text is dropped here.
        testing::internal::CaptureStdout();
        child.copyMutated(loaded);
        testing::internal::GetCapturedStdout();
        const DoubleArray& genes = child.getInterpreter(0).getChromosomes().at(0).getGenes();
        // The three genes are exact in binary, so comparing with == is right here.
        const bool same = genes.size() == 3 && genes[0] == 0.5 && genes[1] == -1.5 && genes[2] == 2.5;
        // NaN is unequal to itself, so isnan is the way to confirm that the fixture's fitness
        // arrived.
        return std::isnan(loaded.getFitness()) && same ? 0 : 1;
    };
    if (!ChildLimits::Available()) {
        EXPECT_EQ(0, copyMutated());
        return;
    }
    // Only a child that comes back with 0 passes, so a loop without end cannot count as success.
    EXPECT_EQ(0, ChildLimits::Run(std::size_t{100} << 20, 5, copyMutated));
}

// Each phase runs over the whole list before the next one begins: both prepare entries come before
// the first initialize.
TEST_F(IndividualTest, HooksAndPrintingReachEveryInterpreterInOrder)
{
    std::vector<std::string> log;
    Individual individual;
    for (const char* name : {"a", "b"}) {
        individual.addInterpreter(testKind(name, 1));
        // The cast relies on the element just added being the last one and on testKind having made
        // it a TestInterpreter.
        static_cast<TestInterpreter&>(individual.getInterpreter(individual.getNumInterpreters() - 1))
            .setHookLog(&log);
    }
    individual.prepareForSimulation();
    individual.initializeForSimulation();
    EXPECT_EQ((std::vector<std::string>{"a prepare", "b prepare", "a initialize", "b initialize"}), log);

    CharBuffer buffer(128);
    // Text put in beforehand shows that print appends to the buffer and does not start it anew.
    buffer.assign("> ");
    individual.print(buffer);
    EXPECT_STREQ("> TestInterpreter a :1\nTestInterpreter b :1\n", buffer.c_str());
}

TEST_F(IndividualTest, InitializeChromosomesReachesEveryInterpreter)
{
    Individual individual;
    individual.addInterpreter(testKind("a", 1));
    individual.addInterpreter(testKind("b", 2));
    for (const auto& interpreter : individual.getInterpreters())
        for (Chromosome& chromosome : interpreter->getChromosomes())
            chromosome.getDescriptor().setChromosomeSize(4);
    // Until this call only the descriptors ask for 4 genes; initializeChromosomes is what brings
    // the gene lists to that size.
    individual.initializeChromosomes(Chromosome::kKeepGenesMode);
    for (const auto& interpreter : individual.getInterpreters())
        for (Chromosome& chromosome : interpreter->getChromosomes())
            EXPECT_EQ(4u, chromosome.getGenes().size());
}

TEST_F(IndividualTest, ScriptsReachInterpretersByTheirOwnNames)
{
    Individual individual;
    individual.addInterpreter(testKind("legs"));
    // An interpreter without a name takes up index 1 but is left out of the child names, so "arms"
    // is found at index 2.
    individual.addInterpreter(std::make_unique<Interpreter>());
    individual.addInterpreter(testKind("arms"));
    EXPECT_EQ(&individual.getInterpreter(2), individual.getChildSymbol("arms"));
    EXPECT_EQ(nullptr, individual.getChildSymbol("head"));
    std::vector<std::string> names;
    individual.getChildNames(names);
    EXPECT_EQ((std::vector<std::string>{"legs", "arms"}), names);
}

// The world refers to the individual itself and makes no copy, hence the comparison of addresses.
// The individual is declared first and so outlives the world.
TEST_F(IndividualTest, AsTheWorldsTaskItGivesScriptsItsInterpreters)
{
    Individual individual;
    individual.addInterpreter(testKind("legs"));
    World world;
    EXPECT_EQ(nullptr, world.getChildSymbol(World::kInterpretersName));
    world.setCurrentTask(&individual);
    EXPECT_EQ(&individual, world.getChildSymbol(World::kInterpretersName));
    EXPECT_EQ(&individual.getInterpreter(0), world.getChildSymbol(World::kInterpretersName)->getChildSymbol("legs"));
}

// Follows one interpreter through add, remove and undo as the property grid would do it, checking
// owner and index after each step. The history is not passed to the list, yet both commands are
// recorded in it.
TEST_F(IndividualTest, TheGridAddsPlainInterpretersAndRemovesThemWithUndo)
{
    CommandHistory history;
    Individual individual;
    individual.addInterpreter(testKind("a"));
    individual.addInterpreter(testKind("b"));
    PropertyIterator list = individual.getChildIteratorByName("Individual");
    ASSERT_TRUE(list.isSequence());

    // The given element is the one to insert after: with index 0 passed in, the new interpreter
    // lands at 1 and "b" moves to 2.
    PropertyIterator added = list.addElement(nullptr, PropertyIterator(&individual.getInterpreter(0)), nullptr,
                                             &individual);
    ASSERT_EQ(3u, individual.getNumInterpreters());
    Interpreter& fresh = individual.getInterpreter(1);
    EXPECT_EQ(PropertyIterator(&fresh), added);
    EXPECT_EQ("", fresh.getType());
    // typeid compares the exact class, so a subclass would not pass as a plain Interpreter.
    EXPECT_EQ(typeid(Interpreter), typeid(fresh));
    expectNumbered(individual);

    list.removeElement(nullptr, PropertyIterator(&fresh), &individual);
    EXPECT_EQ(2u, individual.getNumInterpreters());
    EXPECT_EQ(nullptr, fresh.getOwner()); // held by the command, free
    expectNumbered(individual);
    EXPECT_EQ((std::vector<std::string>{"Add Interpreter", "Remove Interpreter"}), history.getUndoDescriptions());

    // Undoing the removal must bring back the same object, not a copy, so that pointers held
    // elsewhere stay good.
    history.undo();
    ASSERT_EQ(3u, individual.getNumInterpreters());
    EXPECT_EQ(&fresh, &individual.getInterpreter(1));
    expectNumbered(individual);
    // The list is offered under the name "Individual"; another name gives a null iterator.
    EXPECT_TRUE(individual.getChildIteratorByName("Other").isNull());
}

} // namespace
