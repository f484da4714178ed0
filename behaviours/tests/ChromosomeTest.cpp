/*
 * Checks how Chromosome mutates, initialises, crosses, loads, saves and publishes its genes and
 * settings, mostly against exact values. For the random parts a test seeds two MersenneTwister
 * generators alike, lends one to Chromosome through LentGenerator and replays the expected draws
 * on the other. Once the genes are compared, expectSameState shows that both generators stand at
 * the same place, so an extra or lost draw fails even where the genes agree. The loading tests go
 * through ChromosomeDocument, and those with a refused size also check that the old name and genes
 * stay in place.
 */
#include "base/core/errors/QXException.h"
#include "base/expr/script/MersenneTwister.h"
#include "base/expr/script/Randomizer.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/StandardTypes.h"
#include "behaviours/Chromosome.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::BinaryAttributes;
using behaviourtest::LentGenerator;
using behaviourtest::savedText;

// Giving both generators of a test the same seed makes their sequences equal and every run
// repeatable, which is what allows doubles to be compared for equality.
constexpr std::uint32_t kSeed = 4357;

// Copies the genes by index into a plain vector, so that a whole chromosome can be compared with
// == and printed by gtest when it differs. An empty chromosome gives an empty vector.
std::vector<double> genesOf(const Chromosome& chromosome)
{
    std::vector<double> genes;
    for (std::size_t i = 0; i < chromosome.getGenes().size(); ++i)
        genes.push_back(chromosome.getGenes()[i]);
    return genes;
}

// The descriptor's size is set to the number of genes, so the two agree at the start; a test that
// wants them to differ changes the size afterwards. Genes are appended as given, without a limit
// check: a gene of 9.0 stays 9.0 although the default upper limit is 8.
Chromosome withGenes(const std::vector<double>& genes)
{
    Chromosome chromosome;
    chromosome.getDescriptor().setChromosomeSize(static_cast<int>(genes.size()));
    for (double gene : genes)
        chromosome.getGenes().push_back(gene);
    return chromosome;
}

// Values on a bound come back unchanged. With bounds -8 and 8, 17.9 gives 8 and -9 gives -8.
double clamp(double x, double lower, double upper)
{
    return x < lower ? lower : x > upper ? upper : x;
}

// The next draws of two generators agree: their states (cached normal
// deviate included) are the same.
void expectSameState(MersenneTwister& a, MersenneTwister& b)
{
    // The normal draw comes first, so a deviate cached in only one generator shows up here;
    // randInt then compares the underlying sequences. Both calls advance the generators, so this
    // check belongs after the last draw of a comparison.
    EXPECT_EQ(a.randNorm(), b.randNorm());
    EXPECT_EQ(a.randInt(), b.randInt());
}

// The reference draws of mutateGenes over genes, in their documented order.
void referenceMutation(MersenneTwister& ref, std::vector<double>& genes, double expectedCount, double size,
                       double lower, double upper)
{
    const std::size_t n = genes.size();
    // The magnitude of a normal deviate times expectedCount, rounded by adding 0.5 and truncating.
    // With expectedCount 4, a deviate of -0.6 gives 2.4 + 0.5 = 2.9, so two changes.
    std::size_t k = static_cast<std::size_t>(std::fabs(ref.randNorm() * expectedCount) + 0.5);
    // A small deviate rounds to 0, but at least one change is still made.
    if (k == 0)
        k = 1;
    // Caps the changes at the number of genes. For an empty vector this turns the forced 1 back
    // into 0, so the loop does not run and n - 1 is not computed from zero.
    if (k > n)
        k = n;
    for (std::size_t j = 0; j < k; ++j) {
        // The bound of randInt is inclusive, hence n - 1. An index can be drawn again, so one gene
        // may change twice and fewer than k genes may differ in the end.
        const std::uint32_t i = ref.randInt(static_cast<std::uint32_t>(n - 1));
        // At size 0 the noise is not drawn at all, rather than drawn and multiplied by zero. A
        // draw here would shift all later values of ref.
        if (size > 0.0)
            genes[i] = clamp(genes[i] + ref.randNorm() * size, lower, upper);
    }
}

// One row of the schedule table: a fitness range, a fitness, and the mutation size and rate
// expected for it while the descriptor keeps its default limits for both.
struct ScheduleCase {
    // Added to the failure message, because the generated test names tell the rows apart by index
    // only.
    const char* what;
    float fitnessMin, fitnessMax;
    // The fitness is the input; size and rate are the expected results.
    double fitness, size, rate;
};

// Empty, but TEST_P needs a fixture class of this name, through which GetParam hands over the row.
class ChromosomeSchedule : public testing::TestWithParam<ScheduleCase> {};

TEST_P(ChromosomeSchedule, SizeAndRateFollowTheFitness)
{
    const ScheduleCase& c = GetParam();
    Chromosome::Descriptor descriptor;
    descriptor.setFitnessMin(c.fitnessMin);
    descriptor.setFitnessMax(c.fitnessMax);
    // The descriptor's limits are floats and 0.1f is not exactly 0.1, so the results are compared
    // within a tolerance and not for equality.
    EXPECT_NEAR(c.size, descriptor.getMutationSize(c.fitness), 1e-6) << c.what;
    EXPECT_NEAR(c.rate, descriptor.getMutationRate(c.fitness), 1e-6) << c.what;
}

// Between the ends both values are interpolated linearly: fitness 2.5 in 0 to 10 is a quarter of
// the way, so the size is 0.1 + 0.25 x 0.4 = 0.2 and the rate 0.2 + 0.25 x 0.2 = 0.25. Outside the
// range they stay at the nearer end. With equal ends an interpolation would divide by zero; there
// a fitness at or above the end takes the maxima and one below takes the minima.
INSTANTIATE_TEST_SUITE_P(
    Table, ChromosomeSchedule,
    testing::Values(ScheduleCase{"inside", 0.0f, 10.0f, 5.0, 0.3, 0.3},
                    ScheduleCase{"inside, low", 0.0f, 10.0f, 2.5, 0.2, 0.25},
                    ScheduleCase{"below", 0.0f, 10.0f, -1.0, 0.1, 0.2},
                    ScheduleCase{"at the minimum", 0.0f, 10.0f, 0.0, 0.1, 0.2},
                    ScheduleCase{"at the maximum", 0.0f, 10.0f, 10.0, 0.5, 0.4},
                    ScheduleCase{"above", 0.0f, 10.0f, 12.0, 0.5, 0.4},
                    ScheduleCase{"equal ends, at them", 3.0f, 3.0f, 3.0, 0.5, 0.4},
                    ScheduleCase{"equal ends, above", 3.0f, 3.0f, 7.0, 0.5, 0.4},
                    ScheduleCase{"equal ends, below", 3.0f, 3.0f, 2.5, 0.1, 0.2}));

TEST(Chromosome, DescriptorStartsWithTheDefaultsAndTellsTypicalValues)
{
    Chromosome::Descriptor descriptor;
    EXPECT_EQ("", descriptor.getName());
    EXPECT_EQ(0, descriptor.getChromosomeSize());
    EXPECT_EQ(-8.0f, descriptor.getLowerLimit());
    EXPECT_EQ(8.0f, descriptor.getUpperLimit());
    EXPECT_EQ(-4.0f, descriptor.getLowerInitLimit());
    EXPECT_EQ(4.0f, descriptor.getUpperInitLimit());
    descriptor.setChromosomeSize(20);
    // The rate is told as a number of genes, 0.2 x 20 = 4.0 to 0.4 x 20 = 8.0, so it depends on
    // the chromosome size set above. The mutation size is told as it is.
    EXPECT_EQ("4.0 - 8.0", descriptor.getTypicalMutationRate());
    EXPECT_EQ("0.1 - 0.5", descriptor.getTypicalMutationSize());
}

TEST(Chromosome, TheGeneratorIsTheSharedOneUnlessOneIsLent)
{
    EXPECT_EQ(&Randomizer::getGlobal(), &Chromosome::generator());
    // Not seeded, as only its address is compared.
    MersenneTwister own;
    {
        // The loan lasts as long as this object. The inner scope ends it, and the check after the
        // scope expects the shared generator back.
        LentGenerator lent(own);
        EXPECT_EQ(&own, &Chromosome::generator());
    }
    EXPECT_EQ(&Randomizer::getGlobal(), &Chromosome::generator());
}

TEST(Chromosome, MutateDrawsTheCountThenIndexAndNoisePerChange)
{
    MersenneTwister mt, ref;
    mt.seed(kSeed);
    ref.seed(kSeed);
    LentGenerator lent(mt);
    Chromosome chromosome = withGenes(std::vector<double>(20, 0.0));
    chromosome.mutate(0.0); // defaults: rate 0.2 x 20 genes, size 0.1
    std::vector<double> expected(20, 0.0);
    // The float settings widen to double before the schedule uses them.
    referenceMutation(ref, expected, static_cast<double>(0.2f) * 20, static_cast<double>(0.1f), -8.0, 8.0);
    EXPECT_EQ(expected, genesOf(chromosome));
    // Counts real changes, so that the test cannot pass with both sides agreeing on a row of
    // zeros.
    int changed = 0;
    for (double gene : genesOf(chromosome))
        changed += gene != 0.0;
    EXPECT_GE(changed, 1);
    expectSameState(mt, ref);
}

TEST(Chromosome, MutationClampsAtTheLimits)
{
    // A seed whose first normal deviate is clearly positive, and one whose
    // first is clearly negative, chosen by drawing here.
    for (const double sign : {1.0, -1.0}) {
        std::uint32_t seed = 1;
        for (;; ++seed) {
            MersenneTwister probe;
            probe.seed(seed);
            // A deviate above 0.01 times the size of 1000 moves the gene by more than 10, so 7.9
            // is sure to pass 8. With sign -1 the same holds mirrored at -8.
            if (probe.randNorm() * sign > 0.01)
                break;
        }
        MersenneTwister mt;
        mt.seed(seed);
        LentGenerator lent(mt);
        Chromosome chromosome = withGenes({7.9 * sign});
        // The probe looked only at the seed's first normal deviate, so the case holds only if this
        // call uses that one for its noise.
        chromosome.mutateGene(0, 1000.0);
        EXPECT_EQ(8.0 * sign, chromosome.getGenes()[0]);
    }
}

TEST(Chromosome, AZeroMutationSizeChangesNothingButStillDraws)
{
    MersenneTwister mt, ref;
    mt.seed(kSeed);
    ref.seed(kSeed);
    LentGenerator lent(mt);
    Chromosome chromosome = withGenes({1.0, -2.0, 3.0, 0.5, 7.0});
    // With both ends at 0 the interpolated size is 0 at a fitness of 4 too, while the rate keeps
    // its default limits.
    chromosome.getDescriptor().setMutationSizeMin(0.0f);
    chromosome.getDescriptor().setMutationSizeMax(0.0f);
    chromosome.mutate(4.0);
    EXPECT_EQ((std::vector<double>{1.0, -2.0, 3.0, 0.5, 7.0}), genesOf(chromosome));
    // Only the length matters here: it bounds the index and caps the count. At size 0 the values
    // are not touched.
    std::vector<double> unused(5, 0.0);
    // Fitness 4 gives a rate of 0.2 + 0.4 x 0.2 = 0.28, so the expected count is 0.28 x 5 = 1.4.
    referenceMutation(ref, unused, chromosome.getDescriptor().getMutationRate(4.0) * 5, 0.0, -8.0, 8.0);
    expectSameState(mt, ref);
}

TEST(Chromosome, MutatingNoGenesDrawsOnlyTheCount)
{
    MersenneTwister mt, ref;
    mt.seed(kSeed);
    ref.seed(kSeed);
    LentGenerator lent(mt);
    Chromosome chromosome;
    chromosome.mutateGenes(3.0, 0.5);
    EXPECT_TRUE(chromosome.getGenes().empty());
    // Stands for the count's draw. Its value is thrown away, because without genes the count is
    // capped at 0 and no index follows.
    ref.randNorm();
    expectSameState(mt, ref);
}

TEST(Chromosome, InitializeModeThreeSpansTheMagnitudeAboveTheLowerInitLimit)
{
    MersenneTwister mt, ref;
    mt.seed(kSeed);
    ref.seed(kSeed);
    LentGenerator lent(mt);
    Chromosome chromosome;
    chromosome.getDescriptor().setChromosomeSize(50);
    // The lower limit lies above the upper one here. The span is the magnitude of their
    // difference, |-4 - 4| = 8, added to the lower limit, so the genes fall in 4 to 12 and not in
    // -4 to 4.
    chromosome.getDescriptor().setLowerInitLimit(4.0f);
    chromosome.getDescriptor().setUpperInitLimit(-4.0f);
    chromosome.initialize(Chromosome::kUniformMode);
    // Stops the test on a wrong size, because the loop indexes the genes up to 49.
    ASSERT_EQ(50u, chromosome.getGenes().size());
    for (std::size_t i = 0; i < 50; ++i) {
        // One uniform draw per gene in index order; another order would give the same range but
        // other genes.
        EXPECT_EQ(4.0 + ref.rand() * 8.0, chromosome.getGenes()[i]) << i;
        EXPECT_GE(chromosome.getGenes()[i], 4.0);
        EXPECT_LE(chromosome.getGenes()[i], 12.0);
    }
    expectSameState(mt, ref);
}

TEST(Chromosome, InitializeByDefaultDrawsNormalValuesClampedToTheInitRange)
{
    // Both numbers must lead to the same genes, since 2 and 7 share the default handling.
    for (const int mode : {2, 7}) {
        MersenneTwister mt, ref;
        mt.seed(kSeed);
        ref.seed(kSeed);
        LentGenerator lent(mt);
        Chromosome chromosome;
        chromosome.getDescriptor().setChromosomeSize(40);
        chromosome.getDescriptor().setLowerInitLimit(1.0f);
        chromosome.getDescriptor().setUpperInitLimit(2.0f);
        chromosome.getDescriptor().setMutationSizeMax(0.75f); // wide enough to reach both ends
        chromosome.initialize(mode);
        ASSERT_EQ(40u, chromosome.getGenes().size());
        bool clampedLow = false, clampedHigh = false;
        for (std::size_t i = 0; i < 40; ++i) {
            // The centre is the middle of the init range, (1 + 2) / 2 = 1.5, and mutationSizeMax
            // is the spread. A deviate more than 0.5 / 0.75, about 0.67, from zero is cut to an
            // end.
            const double expected = clamp(ref.randNorm() * 0.75 + 1.5, 1.0, 2.0);
            clampedLow |= expected == 1.0;
            clampedHigh |= expected == 2.0;
            EXPECT_EQ(expected, chromosome.getGenes()[i]) << mode << " " << i;
        }
        // Unless both ends were reached, the loop would have shown nothing about the clamping.
        EXPECT_TRUE(clampedLow && clampedHigh);
        expectSameState(mt, ref);
    }
}

TEST(Chromosome, InitializeModeOneMutatesByTheMaximumRateAsACount)
{
    MersenneTwister mt, ref;
    mt.seed(kSeed);
    ref.seed(kSeed);
    LentGenerator lent(mt);
    Chromosome chromosome = withGenes({0.5, 0.5, 0.5});
    // Three genes are short of this size, so initialize pads with zeros before it mutates, and the
    // index is then drawn from six genes instead of three.
    chromosome.getDescriptor().setChromosomeSize(6);
    chromosome.initialize(Chromosome::kMutateMode);
    std::vector<double> expected = {0.5, 0.5, 0.5, 0.0, 0.0, 0.0};
    // The maximum rate of 0.4 is the count itself and is not multiplied by the six genes. A second
    // change needs 0.4 x |deviate| + 0.5 to reach 2, a deviate of at least 3.75, so nearly always
    // a single gene changes.
    referenceMutation(ref, expected, static_cast<double>(0.4f), static_cast<double>(0.5f), -8.0, 8.0);
    EXPECT_EQ(expected, genesOf(chromosome));
    expectSameState(mt, ref);
}

TEST(Chromosome, InitializeModeZeroKeepsLoadedGenesAndPadsWithoutDrawing)
{
    MersenneTwister mt, ref;
    mt.seed(kSeed);
    ref.seed(kSeed);
    LentGenerator lent(mt);
    Chromosome chromosome = withGenes({1.5, -2.5, 3.25, 4.0, -0.125});
    chromosome.getDescriptor().setChromosomeSize(8);
    chromosome.initialize(Chromosome::kKeepGenesMode);
    EXPECT_EQ((std::vector<double>{1.5, -2.5, 3.25, 4.0, -0.125, 0.0, 0.0, 0.0}), genesOf(chromosome));
    // A size below the gene count cuts from the end, so the first two genes remain.
    chromosome.getDescriptor().setChromosomeSize(2);
    chromosome.initialize(Chromosome::kKeepGenesMode);
    EXPECT_EQ((std::vector<double>{1.5, -2.5}), genesOf(chromosome));
    // ref has drawn nothing, so agreement here means that neither call to initialize touched the
    // generator.
    expectSameState(mt, ref);
}

TEST(Chromosome, CrossoverTakesTheFirstDescriptorAndCutsWhereDrawn)
{
    // A seed that cuts at 1, found by drawing here.
    std::uint32_t seed = 1;
    for (;; ++seed) {
        MersenneTwister probe;
        probe.seed(seed);
        // For four genes the cut is drawn as randInt(3), which gives 0 to 3. A cut of 1 takes gene
        // 0 from a and genes 1 to 3 from b.
        if (probe.randInt(3) == 1)
            break;
    }
    MersenneTwister mt;
    mt.seed(seed);
    LentGenerator lent(mt);
    Chromosome a = withGenes({1.0, 2.0, 3.0, 4.0});
    a.getDescriptor().setName("net");
    // Differs from the default of 8, which b and the child still have, so the value found in the
    // child tells whose descriptor it took.
    a.getDescriptor().setUpperLimit(3.5f);
    Chromosome b = withGenes({-1.0, -2.0, -3.0, -4.0});
    // Starts with one gene, so the comparison with four genes also shows that crossover replaces
    // the child's length.
    Chromosome child = withGenes({9.0});
    child.crossover(a, b);
    EXPECT_EQ((std::vector<double>{1.0, -2.0, -3.0, -4.0}), genesOf(child));
    EXPECT_EQ("net", child.getDescriptor().getName());
    EXPECT_EQ(3.5f, child.getDescriptor().getUpperLimit());

    // Every cut keeps the last gene from b.
    for (std::uint32_t s = 1; s <= 20; ++s) {
        MersenneTwister other, ref;
        other.seed(s);
        ref.seed(s);
        LentGenerator again(other);
        child.crossover(a, b);
        // At cut 0 the whole child comes from b; at cut 3 genes 0 to 2 come from a.
        const std::uint32_t cut = ref.randInt(3);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(i < cut ? a.getGenes()[i] : b.getGenes()[i], child.getGenes()[i]) << s << " " << i;
    }
}

TEST(Chromosome, CrossoverRefusesAParentShorterThanTheSizeAndKeepsEverything)
{
    MersenneTwister mt, ref;
    mt.seed(kSeed);
    ref.seed(kSeed);
    LentGenerator lent(mt);
    Chromosome a = withGenes({1.0, 2.0, 3.0, 4.0});
    // The size in a's descriptor is 4 and b has two genes, so taking genes 2 and 3 from b would
    // read past its end.
    Chromosome b = withGenes({-1.0, -2.0});
    Chromosome child = withGenes({9.0});
    child.getDescriptor().setName("kept");
    EXPECT_THROW(child.crossover(a, b), QXException);
    EXPECT_EQ((std::vector<double>{9.0}), genesOf(child));
    EXPECT_EQ("kept", child.getDescriptor().getName());
    // The refusal must come before the cut is drawn: ref is untouched and still has to match.
    expectSameState(mt, ref);
}

// Reads in binary mode so that the bytes arrive unchanged, line ends included. A file that cannot
// be opened gives an empty string, with no error raised here.
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(KESTROVA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Chromosome, LoadsTheHandMadeElementAndSizesTheGenes)
{
    Chromosome chromosome;
    behaviourtest::ChromosomeDocument(chromosome).loadFromString(fixture("chromosome.xml"));
    const Chromosome::Descriptor& d = chromosome.getDescriptor();
    // The cast is there because getName is called through a const reference; getNameText, used in
    // other tests, needs none.
    EXPECT_EQ("ThreeLayerNet", const_cast<Chromosome::Descriptor&>(d).getName());
    EXPECT_EQ(6, d.getChromosomeSize());
    // Settings such as 6.5 and 0.125 have exact float values, so they can be compared for
    // equality.
    EXPECT_EQ(-6.0f, d.getLowerLimit());
    EXPECT_EQ(6.5f, d.getUpperLimit());
    EXPECT_EQ(-2.0f, d.getLowerInitLimit());
    EXPECT_EQ(2.0f, d.getUpperInitLimit());
    EXPECT_EQ(0.25f, d.getMutationRateMin());
    EXPECT_EQ(0.75f, d.getMutationRateMax());
    EXPECT_EQ(0.125f, d.getMutationSizeMin());
    EXPECT_EQ(1.5f, d.getMutationSizeMax());
    EXPECT_EQ(-1.0f, d.getFitnessMin());
    EXPECT_EQ(20.0f, d.getFitnessMax());
    // Ten children, whatever their names; "bin" wins over "value" (0.1 is
    // stored exactly, the text says 0.2); six are kept.
    EXPECT_EQ((std::vector<double>{0.1, -1.5, 2.0, 3.0, 4.0, 5.0}), genesOf(chromosome));
}

TEST(Chromosome, AbsentSettingsReadAsZeroAndMissingGenesReadAsZero)
{
    // Genes, name and two settings get values first, so that what loading resets can be told from
    // what it leaves alone.
    Chromosome chromosome = withGenes({1.0, 2.0});
    chromosome.getDescriptor().setName("old");
    chromosome.getDescriptor().setUpperLimit(3.0f);
    chromosome.getDescriptor().setFitnessMax(1.0f);
    behaviourtest::ChromosomeDocument(chromosome)
        .loadFromString("<Chromosomes><Chromosome chromosomeSize=\"3\" fitnessMin=\"2\"><Element value=\"0.5\"/>"
                        "</Chromosome></Chromosomes>");
    const Chromosome::Descriptor& d = chromosome.getDescriptor();
    EXPECT_EQ("", d.getNameText());
    EXPECT_EQ(2.0f, d.getFitnessMin());
    // An absent setting becomes 0, not the constructor's default: upperLimit ends at 0, neither at
    // 8 nor at the 3 set before.
    for (const float setting : {d.getFitnessMax(), d.getLowerLimit(), d.getUpperLimit(), d.getLowerInitLimit(),
                                d.getUpperInitLimit(), d.getMutationRateMin(), d.getMutationRateMax(),
                                d.getMutationSizeMin(), d.getMutationSizeMax()})
        EXPECT_EQ(0.0f, setting);
    EXPECT_EQ((std::vector<double>{0.5, 0.0, 0.0}), genesOf(chromosome));
}

// A size of 0 would drop every gene of the element: without the attribute
// the genes are kept and give the size, and they are written back with it.
TEST(Chromosome, WithoutASizeTheGenesAreKeptAndGiveTheSize)
{
    // The size is 1 before loading, so the 2 expected below can come only from counting the
    // elements.
    Chromosome chromosome = withGenes({1.0});
    behaviourtest::ChromosomeDocument(chromosome)
        .loadFromString("<Chromosomes><Chromosome name=\"c\"><Element value=\"0.5\"/><Element value=\"-1.5\"/>"
                        "</Chromosome></Chromosomes>");
    EXPECT_EQ(2, chromosome.getDescriptor().getChromosomeSize());
    EXPECT_EQ((std::vector<double>{0.5, -1.5}), genesOf(chromosome));

    Chromosome again = withGenes({});
    behaviourtest::ChromosomeDocument(again).loadFromString(behaviourtest::savedText(chromosome));
    EXPECT_EQ(2, again.getDescriptor().getChromosomeSize());
    EXPECT_EQ((std::vector<double>{0.5, -1.5}), genesOf(again));
}

// Counts that would ask for gigabytes of genes are refused before anything
// is reserved; the largest allowed count loads.
TEST(Chromosome, ASizeAboveTheLimitIsRefusedAndNothingIsLost)
{
    const std::string limit = std::to_string(Chromosome::Descriptor::kMaxChromosomeSize);
    const std::string aboveLimit = std::to_string(Chromosome::Descriptor::kMaxChromosomeSize + 1);
    // The size is kept as attribute text, so that values no int can hold can be tried too. The
    // refusal is the whole expected message.
    struct Case {
        std::string size;
        std::string refusal;
    };
    // For a size that fits an int but exceeds the limit. The message carries the name from the
    // document, 'wide', and not the chromosome's present name.
    const auto tooMany = [&](const std::string& shown) {
        return "Chromosome 'wide': chromosomeSize " + shown + " is more than " + limit + " genes";
    };
    const Case cases[] = {
        {aboveLimit, tooMany(aboveLimit)},
        {"2147483647", tooMany("2147483647")},
        // Past the int range the text is named as the file gives it.
        {"99999999999999999999",
         "The attribute chromosomeSize of <Chromosome> is 99999999999999999999, beyond the whole numbers an int "
         "holds"},
        {"3abc", "The attribute chromosomeSize of <Chromosome> is 3abc, not a whole number"},
    };
    for (const Case& c : cases) {
        Chromosome chromosome = withGenes({1.0, 2.0});
        chromosome.getDescriptor().setName("kept");
        try {
            behaviourtest::ChromosomeDocument(chromosome)
                .loadFromString("<Chromosomes><Chromosome name=\"wide\" chromosomeSize=\"" + c.size +
                                "\"/></Chromosomes>");
            // Records the failure and goes on, so the checks below and the remaining sizes still
            // run.
            ADD_FAILURE() << c.size << " loaded";
        } catch (const QXException& e) {
            EXPECT_EQ(c.refusal, std::string(e.what()));
        }
        // The document's own name was readable, yet it must not replace the old one when the size
        // beside it is refused.
        EXPECT_EQ("kept", chromosome.getDescriptor().getNameText()) << c.size;
        EXPECT_EQ((std::vector<double>{1.0, 2.0}), genesOf(chromosome)) << c.size;
    }
    Chromosome largest;
    behaviourtest::ChromosomeDocument(largest).loadFromString("<Chromosomes><Chromosome chromosomeSize=\"" + limit +
                                                              "\"/></Chromosomes>");
    // The document has no elements, so every gene counted here is padding up to the size.
    EXPECT_EQ(static_cast<std::size_t>(Chromosome::Descriptor::kMaxChromosomeSize), largest.getGenes().size());
}

// A count that is no number used to become a loop of some 2^63 changes.
TEST(Chromosome, ACountThatIsNoNumberMutatesNothingAndDrawsNothing)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void(Chromosome&)> act;
    };
    // The cases reach the count by different ways: passed in directly, computed by the schedule
    // from the fitness, or taken from the maximum rate by initialize.
    const Case cases[] = {
        {"NaN count", [&](Chromosome& c) { c.mutateGenes(kNaN, 0.5); }},
        {"infinite count", [&](Chromosome& c) { c.mutateGenes(kInfinity, 0.5); }},
        {"negative infinite count", [&](Chromosome& c) { c.mutateGenes(-kInfinity, 0.5); }},
        {"NaN fitness", [&](Chromosome& c) { c.mutate(kNaN); }},
        {"NaN rate", [&](Chromosome& c) {
             c.getDescriptor().setMutationRateMax(static_cast<float>(kNaN));
             c.initialize(Chromosome::kMutateMode);
         }},
    };
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        MersenneTwister mt, ref;
        mt.seed(kSeed);
        ref.seed(kSeed);
        LentGenerator lent(mt);
        Chromosome chromosome = withGenes({1.0, -2.0, 3.0});
        c.act(chromosome);
        EXPECT_EQ((std::vector<double>{1.0, -2.0, 3.0}), genesOf(chromosome)) << c.what;
        // ref has drawn nothing, so the count must be refused before its own normal deviate is
        // drawn. This differs from mutating an empty chromosome with a finite count, which does
        // take that draw.
        expectSameState(mt, ref);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    // Reported once in the process: at most once here, never per call.
    const std::string line = "the mutation count is not a finite number; no gene was mutated";
    // A second search from just behind the first hit finds a repeated report. No hit at all is
    // accepted, since an earlier test in the process may have used up the single report.
    const std::size_t first = printed.find(line);
    EXPECT_TRUE(first == std::string::npos || printed.find(line, first + 1) == std::string::npos) << printed;
}

TEST(Chromosome, ANegativeSizeIsRefusedAndNothingIsLost)
{
    Chromosome chromosome = withGenes({1.0, 2.0});
    chromosome.getDescriptor().setName("kept");
    try {
        behaviourtest::ChromosomeDocument(chromosome)
            .loadFromString("<Chromosomes><Chromosome name=\"bad\" chromosomeSize=\"-3\"/></Chromosomes>");
        FAIL() << "a negative size loaded";
    } catch (const QXException& e) {
        // Looks only for the size and the name, so the rest of the wording may change without
        // failing here.
        EXPECT_NE(std::string::npos, std::string(e.what()).find("chromosomeSize -3"));
        EXPECT_NE(std::string::npos, std::string(e.what()).find("'bad'"));
    }
    EXPECT_EQ("kept", chromosome.getDescriptor().getNameText());
    EXPECT_EQ((std::vector<double>{1.0, 2.0}), genesOf(chromosome));
}

TEST(Chromosome, SavesGenesThenTheTwelveSettingsAndRoundTripsExactly)
{
    // The 15 digits written as value lose the last bits of -1/3. The bin attribute holds all 64
    // bits of the double as two hexadecimal words, the high one first, and the exact round trip
    // depends on it being read.
    Chromosome chromosome = withGenes({0.1, -1.0 / 3.0});
    chromosome.getDescriptor().setName("InitialVariableValues");
    chromosome.getDescriptor().setMutationRateMin(0.25f);
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Chromosomes>\n"
        "\t<Chromosome name=\"InitialVariableValues\" lowerLimit=\"-8.0\" upperLimit=\"8.0\" "
        "lowerInitLimit=\"-4.0\" upperInitLimit=\"4.0\" chromosomeSize=\"2\" mutationRateMin=\"0.25\" "
        "mutationRateMax=\"0.4\" mutationSizeMin=\"0.1\" mutationSizeMax=\"0.5\" fitnessMin=\"0.0\" "
        "fitnessMax=\"10.0\">\n"
        "\t\t<Element value=\"0.1\" bin=\"3fb99999 9999999a\"/>\n"
        "\t\t<Element value=\"-0.333333333333333\" bin=\"bfd55555 55555555\"/>\n"
        "\t</Chromosome>\n"
        "</Chromosomes>";
    // The expected text, bin included, is the same for both states of the switch, so saving genes
    // must not depend on it.
    for (const bool binary : {true, false}) {
        BinaryAttributes switched(binary);
        const std::string text = savedText(chromosome);
        EXPECT_EQ(expected, text) << binary;
        Chromosome again;
        behaviourtest::ChromosomeDocument(again).loadFromString(text);
        EXPECT_EQ(genesOf(chromosome), genesOf(again));
        // Saving the loaded copy must give the same text, which also covers the settings that the
        // gene comparison leaves out.
        EXPECT_EQ(text, savedText(again)) << binary;
    }
}

TEST(Chromosome, PublishesTheDescriptorsScriptNames)
{
    behaviourtest::registerOnce();
    Chromosome::Descriptor d;
    d.setChromosomeSize(10);
    std::vector<std::string> names;
    d.getSymbolNames(names);
    // The name, ten floats and two typical texts make 13. The chromosome size is not offered to
    // scripts: looking it up gives either no type or a null value.
    EXPECT_EQ(13u, names.size());
    EXPECT_TRUE(d.getSymbol("chromosomeSize").getType() == nullptr ||
                ExprParser::isNullValue(d.getSymbol("chromosomeSize")));

    ExprParser::ValuePtr name = d.getSymbol("name");
    // Assigning through the symbol writes into the descriptor itself, as the getter shows on the
    // next line.
    name.getType()->assign(name, ExprParser::ValuePtr("brain"));
    EXPECT_EQ("brain", d.getNameText());
    EXPECT_EQ("brain", behaviourtest::readText(d.getSymbol("name")));

    struct FloatName {
        const char* name;
        // The C++ getter for the same setting, so that a script name bound to the wrong field is
        // noticed.
        float (Chromosome::Descriptor::*get)() const;
    };
    const FloatName floats[] = {
        {"lowerLimit", &Chromosome::Descriptor::getLowerLimit},
        {"upperLimit", &Chromosome::Descriptor::getUpperLimit},
        {"mutationRateMin", &Chromosome::Descriptor::getMutationRateMin},
        {"mutationRateMax", &Chromosome::Descriptor::getMutationRateMax},
        {"mutationSizeMin", &Chromosome::Descriptor::getMutationSizeMin},
        {"mutationSizeMax", &Chromosome::Descriptor::getMutationSizeMax},
        {"lowerInitLimit", &Chromosome::Descriptor::getLowerInitLimit},
        {"upperInitLimit", &Chromosome::Descriptor::getUpperInitLimit},
        {"fitnessMin", &Chromosome::Descriptor::getFitnessMin},
        {"fitnessMax", &Chromosome::Descriptor::getFitnessMax},
    };
    float next = 1.25f;
    // Each name is read first and then given a value of its own, 1.25, 2.25 and so on up to 10.25.
    // These are exact in float, so equality holds after the trip through the script value.
    for (const FloatName& f : floats) {
        ExprParser::ValuePtr h = d.getSymbol(f.name);
        // Ends the test for an unknown name, because the lines below call through the type
        // pointer.
        ASSERT_NE(nullptr, h.getType()) << f.name;
        EXPECT_EQ((d.*f.get)(), behaviourtest::readReal(h)) << f.name;
        h.getType()->assign(h, ExprParser::ValuePtr(next));
        EXPECT_EQ(next, (d.*f.get)()) << f.name;
        next += 1.0f;
    }
    // The loop has overwritten the rates, so they are set again. With 10 genes, 0.2 x 10 = 2.0 and
    // 0.4 x 10 = 4.0.
    d.setMutationRateMin(0.2f);
    d.setMutationRateMax(0.4f);
    d.setFitnessMin(0.0f);
    d.setFitnessMax(10.0f);
    EXPECT_EQ("2.0 - 4.0", behaviourtest::readText(d.getSymbol("typicalMutationRate")));
    // The mutation sizes still hold the loop's numbers, so this text is compared with the getter's
    // and not with a literal.
    EXPECT_EQ(d.getTypicalMutationSize(), behaviourtest::readText(d.getSymbol("typicalMutationSize")));
}

TEST(Chromosome, ShowsItsGenesAndDescriptorAsPropertyChildren)
{
    Chromosome chromosome = withGenes({1.0, 2.0, 3.0});
    const PropertyIterator genes = chromosome.getChildIteratorByName("Elements");
    EXPECT_TRUE(genes.isSequence());
    // The comma expression counts the visited child and then returns true.
    struct Count : PropertyIterator::CallBack {
        int n = 0;
        bool operator()(const PropertyIterator&) override { return ++n, true; }
    } count;
    genes.forEach(count);
    EXPECT_EQ(3, count.n);
    // Comparing addresses shows that the iterator leads to the chromosome's own descriptor and not
    // to a copy.
    EXPECT_EQ(&chromosome.getDescriptor(), chromosome.getChildIteratorByName("Descriptor").getPropertySource());
    // The genes are listed under "Elements", so this name must find nothing and give a null
    // iterator.
    EXPECT_TRUE(chromosome.getChildIteratorByName("Genes").isNull());
}

} // namespace
