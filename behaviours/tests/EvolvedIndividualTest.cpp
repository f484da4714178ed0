/*
 * Checks how an evolved individual, a list of interpreters each holding chromosomes, is copied,
 * mutated, bred and created by name, and what becomes of its fitness and evaluated flag.
 * Individuals built with different gene offsets make it visible whose genes ended up where. The
 * random operations are tested by replay: a reference is worked out with a seeded generator, the
 * generator is seeded again, and the operation has to give the same genes. This holds only while
 * both sides draw their random numbers in the same order.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/persist/ManagedFileDataObject.h"
#include "base/core/errors/QXException.h"
#include "base/expr/script/MersenneTwister.h"
#include "behaviours/EvolvedIndividual.h"
#include "behaviours/tests/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using behaviourtest::LentGenerator;
using behaviourtest::testKind;

constexpr std::uint32_t kSeed = 5489;

// Two interpreters of one and two chromosomes; the genes are offset so that
// individuals made with different offsets differ everywhere.
std::unique_ptr<EvolvedIndividual> makeIndividual(double offset, double fitness, bool evaluated)
{
    auto individual = std::make_unique<EvolvedIndividual>();
    individual->addInterpreter(testKind("a", 1));
    individual->addInterpreter(testKind("b", 2));
    for (const auto& interpreter : individual->getInterpreters())
        for (Chromosome& chromosome : interpreter->getChromosomes())
            for (std::size_t i = 0; i < chromosome.getGenes().size(); ++i)
                chromosome.getGenes().at(i).value += offset;
    // Both calls store the fitness, but setFitness marks the individual as evaluated and
    // resetFitness as unevaluated. An unevaluated individual can therefore carry a fitness other
    // than zero.
    if (evaluated)
        individual->setFitness(fitness);
    else
        individual->resetFitness(fitness);
    return individual;
}

// Flattens the genes by interpreter, then chromosome, then position. The reference genes of the
// mutation and breeding tests are gathered in the same order, so the vectors can be compared
// directly.
std::vector<double> allGenes(const EvolvedIndividual& individual)
{
    std::vector<double> genes;
    for (const auto& interpreter : individual.getInterpreters())
        for (const Chromosome& chromosome : interpreter->getChromosomes())
            for (std::size_t i = 0; i < chromosome.getGenes().size(); ++i)
                genes.push_back(chromosome.getGenes()[i]);
    return genes;
}

class EvolvedIndividualTest : public ::testing::Test {
protected:
    void SetUp() override { behaviourtest::registerOnce(); }
};

TEST_F(EvolvedIndividualTest, ANewIndividualIsUnevaluatedAtZeroOutsideAnyPopulation)
{
    EvolvedIndividual individual;
    EXPECT_EQ(0.0, individual.getFitness());
    EXPECT_FALSE(individual.isEvaluated());
    EXPECT_EQ(-1, individual.getPopulationIndex());
    individual.setFitness(2.5);
    EXPECT_TRUE(individual.isEvaluated());
    individual.resetFitness(1.5);
    EXPECT_EQ(1.5, individual.getFitness());
    EXPECT_FALSE(individual.isEvaluated());
}

TEST_F(EvolvedIndividualTest, CopiesCloneEveryInterpreterAndStartOutsideThePopulation)
{
    auto source = makeIndividual(1.0, 4.0, true);
    // Set to something other than the default -1, so that the copy's -1 shows the index was not
    // taken over.
    source->setPopulationIndex(7);
    std::unique_ptr<EvolvedIndividual> copy = EvolvedIndividual::clone(*source);
    EXPECT_EQ(4.0, copy->getFitness());
    EXPECT_TRUE(copy->isEvaluated());
    EXPECT_EQ(-1, copy->getPopulationIndex());
    ASSERT_EQ(2u, copy->getNumInterpreters());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(&source->getInterpreter(i), &copy->getInterpreter(i));
        // Cloned interpreters have to belong to the copy; an owner left at the source would dangle
        // once the source is destroyed.
        EXPECT_EQ(copy.get(), copy->getInterpreter(i).getOwner());
        EXPECT_EQ(static_cast<int>(i), copy->getInterpreter(i).getIndex());
        EXPECT_EQ(source->getInterpreter(i).getName(), copy->getInterpreter(i).getName());
    }
    EXPECT_EQ(allGenes(*source), allGenes(*copy));
}

// What each genetic operation leaves of fitness and evaluated flag.
struct OperationCase {
    const char* what;
    std::function<void(EvolvedIndividual& target, const EvolvedIndividual& a, const EvolvedIndividual& b)> run;
    // Applies to both parents, a and b.
    bool sourcesEvaluated;
    double fitness;
    bool evaluated;
};

class GeneticOperation : public ::testing::TestWithParam<OperationCase> {
protected:
    void SetUp() override { behaviourtest::registerOnce(); }
};

TEST_P(GeneticOperation, LeavesFitnessAndEvaluatedFlag)
{
    const OperationCase& c = GetParam();
    MersenneTwister mt;
    mt.seed(kSeed);
    LentGenerator lent(mt);
    // The target starts evaluated at 9.0 and the sources have 3.0 and 6.0, so the resulting
    // fitness tells whether it was kept, taken from a source or reset.
    auto target = makeIndividual(0.0, 9.0, true);
    auto a = makeIndividual(1.0, 3.0, c.sourcesEvaluated);
    auto b = makeIndividual(2.0, 6.0, c.sourcesEvaluated);
    c.run(*target, *a, *b);
    EXPECT_EQ(c.fitness, target->getFitness()) << c.what;
    EXPECT_EQ(c.evaluated, target->isEvaluated()) << c.what;
}

// The copying operations ignore the second source but still accept it, so that one function type
// fits the whole table.
const auto kCopyFrom = [](EvolvedIndividual& t, const EvolvedIndividual& a, const EvolvedIndividual&) {
    t.copyFrom(a);
};
const auto kCopyMutated = [](EvolvedIndividual& t, const EvolvedIndividual& a, const EvolvedIndividual&) {
    t.copyMutated(a);
};
const auto kBreed = [](EvolvedIndividual& t, const EvolvedIndividual& a, const EvolvedIndividual& b) {
    t.breed(a, b);
};

// An exact copy takes the source's fitness and flag, since its genes are the same. Mutating or
// breeding makes new genes for which no fitness has been measured, so the result is 0.0 and
// unevaluated whatever the sources were.
INSTANTIATE_TEST_SUITE_P(Table, GeneticOperation,
                         ::testing::Values(OperationCase{"copy of evaluated", kCopyFrom, true, 3.0, true},
                                           OperationCase{"copy of unevaluated", kCopyFrom, false, 3.0, false},
                                           OperationCase{"mutated copy of evaluated", kCopyMutated, true, 0.0, false},
                                           OperationCase{"mutated copy of unevaluated", kCopyMutated, false, 0.0,
                                                         false},
                                           OperationCase{"breed of evaluated", kBreed, true, 0.0, false},
                                           OperationCase{"breed of unevaluated", kBreed, false, 0.0, false}));

TEST_F(EvolvedIndividualTest, CopyFromCopiesTheChromosomesExactly)
{
    auto target = makeIndividual(0.0, 0.0, false);
    auto source = makeIndividual(1.25, 1.0, true);
    // The new name shows that descriptors are copied along with the genes; equal gene values alone
    // would not reveal it.
    source->getInterpreter(1).getChromosomes()[0].getDescriptor().setName("renamed");
    target->copyFrom(*source);
    EXPECT_EQ(allGenes(*source), allGenes(*target));
    EXPECT_EQ("renamed", target->getInterpreter(1).getChromosomes()[0].getDescriptor().getNameText());
    EXPECT_EQ("a", target->getInterpreter(0).getName()); // the interpreters themselves stay
}

TEST_F(EvolvedIndividualTest, CopyMutatedMutatesEachCopiedChromosomeAtTheSourcesFitness)
{
    auto source = makeIndividual(1.0, 7.5, true);
    // The reference: plain copies of the source's chromosomes mutated in
    // order with the same seed.
    MersenneTwister mt;
    mt.seed(kSeed);
    std::vector<Chromosome> expected;
    {
        LentGenerator lent(mt);
        for (const auto& interpreter : source->getInterpreters())
            for (const Chromosome& chromosome : interpreter->getChromosomes()) {
                expected.push_back(chromosome);
                // Each mutation draws from the shared generator, so the three chromosomes have to
                // be mutated in this order. The fitness passed is the source's 7.5, not the 0.0 at
                // which the target ends up.
                expected.back().mutate(7.5);
            }
    }
    // Seeding again rewinds the generator, so copyMutated sees the numbers the reference used.
    mt.seed(kSeed);
    LentGenerator lent(mt);
    auto target = makeIndividual(0.0, 0.0, false);
    target->copyMutated(*source);
    std::vector<double> expectedGenes;
    for (const Chromosome& chromosome : expected)
        for (std::size_t i = 0; i < chromosome.getGenes().size(); ++i)
            expectedGenes.push_back(chromosome.getGenes()[i]);
    EXPECT_EQ(expectedGenes, allGenes(*target));
}

TEST_F(EvolvedIndividualTest, BreedCrossesThenMutatesAtTheFirstParentsFitness)
{
    // The parents' fitness differs so that mutating with 2.0, the first parent's, can be told from
    // using the second's 8.0.
    auto a = makeIndividual(1.0, 2.0, true);
    auto b = makeIndividual(5.0, 8.0, true);
    MersenneTwister mt;
    mt.seed(kSeed);
    std::vector<double> expectedGenes;
    {
        LentGenerator lent(mt);
        for (std::size_t i = 0; i < a->getNumInterpreters(); ++i)
            for (std::size_t j = 0; j < a->getInterpreter(i).getChromosomes().size(); ++j) {
                Chromosome child;
                // Each child is crossed and mutated before the next one is begun. Crossing them
                // all first and mutating afterwards would use the random numbers in another order,
                // and swapping the parents could change the genes as well.
                child.crossover(a->getInterpreter(i).getChromosomes()[j], b->getInterpreter(i).getChromosomes()[j]);
                child.mutate(2.0);
                for (std::size_t k = 0; k < child.getGenes().size(); ++k)
                    expectedGenes.push_back(child.getGenes()[k]);
            }
    }
    mt.seed(kSeed);
    LentGenerator lent(mt);
    auto target = makeIndividual(0.0, 0.0, false);
    target->breed(*a, *b);
    EXPECT_EQ(expectedGenes, allGenes(*target));
}

TEST_F(EvolvedIndividualTest, IndividualsOfAnotherShapeAreRefusedAndNothingChanges)
{
    auto target = makeIndividual(0.0, 1.0, true);
    const std::vector<double> before = allGenes(*target);
    EvolvedIndividual fewer;
    fewer.addInterpreter(testKind("a", 1));
    auto shorter = makeIndividual(3.0, 4.0, true);
    // This one has the right number of interpreters and differs only in the last one's
    // chromosomes, so the mismatch shows up late.
    shorter->getInterpreter(1).getChromosomes().pop_back();
    for (const EvolvedIndividual* other : {&fewer, shorter.get()}) {
        EXPECT_THROW(target->copyFrom(*other), QXException);
        EXPECT_THROW(target->copyMutated(*other), QXException);
        // The first parent has the right shape here, so the refusal must come from checking the
        // second one too.
        EXPECT_THROW(target->breed(*target, *other), QXException);
    }
    // The whole shape has to be checked before the first gene is written. If copying stopped at
    // the mismatch in the second interpreter, the first would already hold the other's genes.
    EXPECT_EQ(before, allGenes(*target));
    EXPECT_EQ(1.0, target->getFitness());
    EXPECT_TRUE(target->isEvaluated());
}

TEST_F(EvolvedIndividualTest, TheDocumentCreatorMakesNewIndividualsAndCopies)
{
    ClassFactory<ManagedFileDataObject>& factory = ClassFactory<ManagedFileDataObject>::getInstance();

    // A null source asks for a new, empty individual, a non-null one for a clone. The name is
    // known to the factory only because SetUp has registered the creators.
    std::unique_ptr<ManagedFileDataObject> made = factory.create("EvolvedIndividual", nullptr, true);
    auto* fresh = dynamic_cast<EvolvedIndividual*>(made.get());
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(0u, fresh->getNumInterpreters());
    EXPECT_EQ(0.0, fresh->getFitness());

    auto source = makeIndividual(1.0, 3.5, true);
    std::unique_ptr<ManagedFileDataObject> copied = factory.create("EvolvedIndividual", source.get(), true);
    auto* copy = dynamic_cast<EvolvedIndividual*>(copied.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(source.get(), copy);
    EXPECT_EQ(3.5, copy->getFitness());
    EXPECT_TRUE(copy->isEvaluated());
    EXPECT_EQ(allGenes(*source), allGenes(*copy));

    // Converts to the type the factory accepts as a source, so only a check at run time can tell
    // that it is not an evolved individual.
    Individual plain;
    try {
        factory.create("EvolvedIndividual", &plain, true);
        FAIL() << "a plain individual was cloned";
    } catch (const QXException& e) {
        EXPECT_STREQ("Incorrect source type for cloning ManagedFileDataObject", e.what());
    }
    // A second registration under the same name throws, so setup code that runs before each test
    // has to register just once per process.
    EXPECT_THROW(EvolvedIndividual::registerDocumentCreator(), DuplicateNameException);
}

} // namespace
