/*
 * Holds a row of real-valued genes with the descriptor that sets their limits, count and mutation
 * strength, and fills, mutates, crosses, reads and writes them. Mutation first settles how many
 * genes to change in mutateGenes, then changes them one at a time in mutateGene. Random draws go
 * through generator(), so a run that lends its own generator with setGenerator governs them all.
 * The descriptor's size and the gene row are separate, so initialisation, crossover and loading
 * each bring them into line.
 */
#include "behaviours/Chromosome.h"

#include "base/core/errors/QXException.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/util/StringUtils.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/script/MersenneTwister.h"
#include "base/expr/script/Randomizer.h"
#include "base/expr/bindings/PrimitiveProxyCreator.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/math/MapRangeClamped.h"

#include <algorithm>
#include <atomic>
#include <cmath>

using AdvXMLParser::Element;

namespace {

// Lent by an evolution run; null means the shared generator.
std::atomic<MersenneTwister*> g_generator{nullptr};

// Whether a count that is no number was reported yet: an evolution run
// would otherwise repeat the line for every chromosome of every child.
std::atomic<bool> g_nonFiniteCountReported{false};

using D = Chromosome::Descriptor;
using NameBinding = ExprParser::ReadWriteMethodType<D, const std::string&, &D::getName, const std::string&, &D::setName>;
using LowerLimitBinding = ExprParser::ReadWriteMethodType<D, float, &D::getLowerLimit, float, &D::setLowerLimit>;
using UpperLimitBinding = ExprParser::ReadWriteMethodType<D, float, &D::getUpperLimit, float, &D::setUpperLimit>;
using TypicalRateBinding = ExprParser::ReadMethodType<D, std::string, &D::getTypicalMutationRate>;
using TypicalSizeBinding = ExprParser::ReadMethodType<D, std::string, &D::getTypicalMutationSize>;

std::string rangeText(double low, double high)
{
    return floatToString(static_cast<float>(low)) + " - " + floatToString(static_cast<float>(high));
}

} // namespace

// The fitness range goes in before the size range, so Min and Max name the sizes at the two ends
// of the fitness range; nothing here requires the first to be the smaller. Fitness beyond either
// end is clamped to it.
double Chromosome::Descriptor::getMutationSize(double fitness) const
{
    return QX::mapRangeClamped(m_fitnessMin, m_fitnessMax, m_mutationSizeMin, m_mutationSizeMax, fitness);
}

double Chromosome::Descriptor::getMutationRate(double fitness) const
{
    return QX::mapRangeClamped(m_fitnessMin, m_fitnessMax, m_mutationRateMin, m_mutationRateMax, fitness);
}

// The rate is per gene, so it is multiplied by the size to show a number of genes, the same scale
// mutate works with. Rates of 0.1 and 0.02 with 50 genes stand for 5 and 1.
std::string Chromosome::Descriptor::getTypicalMutationRate() const
{
    return rangeText(getMutationRate(m_fitnessMin) * m_chromosomeSize, getMutationRate(m_fitnessMax) * m_chromosomeSize);
}

std::string Chromosome::Descriptor::getTypicalMutationSize() const
{
    return rangeText(getMutationSize(m_fitnessMin), getMutationSize(m_fitnessMax));
}

void Chromosome::Descriptor::loadFromElement(Element& element)
{
    // A negative count would make the genes' room wrap to an impossible
    // size, and a huge one would ask for gigabytes; refuse either while
    // everything is still as it was.
    const int size = element.getAttribute("chromosomeSize").getIntValue();
    if (size < 0)
        throw QXException("Chromosome '" + element.getAttribute("name").getValue() + "': chromosomeSize " +
                          std::to_string(size) + " is negative");
    if (size > kMaxChromosomeSize)
        throw QXException("Chromosome '" + element.getAttribute("name").getValue() + "': chromosomeSize " +
                          std::to_string(size) + " is more than " + std::to_string(kMaxChromosomeSize) +
                          " genes");
    m_name = element.getAttribute("name").getValue();
    // A setting the element leaves out reads as 0, as the program's files
    // always wrote them all.
    m_lowerLimit = element.getAttribute("lowerLimit").getFloatValue();
    m_upperLimit = element.getAttribute("upperLimit").getFloatValue();
    m_lowerInitLimit = element.getAttribute("lowerInitLimit").getFloatValue();
    m_upperInitLimit = element.getAttribute("upperInitLimit").getFloatValue();
    m_mutationRateMin = element.getAttribute("mutationRateMin").getFloatValue();
    m_mutationRateMax = element.getAttribute("mutationRateMax").getFloatValue();
    m_mutationSizeMin = element.getAttribute("mutationSizeMin").getFloatValue();
    m_mutationSizeMax = element.getAttribute("mutationSizeMax").getFloatValue();
    m_fitnessMin = element.getAttribute("fitnessMin").getFloatValue();
    m_fitnessMax = element.getAttribute("fitnessMax").getFloatValue();
    setChromosomeSize(size);
}

Element& Chromosome::Descriptor::saveToElement(Element& element)
{
    writeAttributes(element);
    return element;
}

// Writes the twelve attributes loadFromElement reads; a setting added to one must be added to the
// other, or it comes back as 0. It is const so that saveToXML can use it on a const chromosome.
void Chromosome::Descriptor::writeAttributes(Element& element) const
{
    element.addAttribute("name").setValue(m_name);
    element.addAttribute("lowerLimit").setFloatValue(m_lowerLimit);
    element.addAttribute("upperLimit").setFloatValue(m_upperLimit);
    element.addAttribute("lowerInitLimit").setFloatValue(m_lowerInitLimit);
    element.addAttribute("upperInitLimit").setFloatValue(m_upperInitLimit);
    element.addAttribute("chromosomeSize").setUnsignedValue(static_cast<unsigned>(m_chromosomeSize));
    element.addAttribute("mutationRateMin").setFloatValue(m_mutationRateMin);
    element.addAttribute("mutationRateMax").setFloatValue(m_mutationRateMax);
    element.addAttribute("mutationSizeMin").setFloatValue(m_mutationSizeMin);
    element.addAttribute("mutationSizeMax").setFloatValue(m_mutationSizeMax);
    element.addAttribute("fitnessMin").setFloatValue(m_fitnessMin);
    element.addAttribute("fitnessMax").setFloatValue(m_fitnessMax);
}

// The name and the two limits pass through their setters, the other settings are written straight
// to the members, and the typical values can only be read. The size has no entry, so these names
// cannot put it out of step with the genes.
void Chromosome::Descriptor::registerBindings()
{
    using ExprParser::PrimitiveProxyCreator;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<Descriptor>());
    addBinding(table, "name", NameBinding::instance());
    addBinding(table, "lowerLimit", LowerLimitBinding::instance());
    addBinding(table, "upperLimit", UpperLimitBinding::instance());
    addBinding(table, "mutationRateMin", PrimitiveProxyCreator<D, float, &D::m_mutationRateMin>::instance());
    addBinding(table, "mutationRateMax", PrimitiveProxyCreator<D, float, &D::m_mutationRateMax>::instance());
    addBinding(table, "mutationSizeMin", PrimitiveProxyCreator<D, float, &D::m_mutationSizeMin>::instance());
    addBinding(table, "mutationSizeMax", PrimitiveProxyCreator<D, float, &D::m_mutationSizeMax>::instance());
    addBinding(table, "lowerInitLimit", PrimitiveProxyCreator<D, float, &D::m_lowerInitLimit>::instance());
    addBinding(table, "upperInitLimit", PrimitiveProxyCreator<D, float, &D::m_upperInitLimit>::instance());
    addBinding(table, "fitnessMin", PrimitiveProxyCreator<D, float, &D::m_fitnessMin>::instance());
    addBinding(table, "fitnessMax", PrimitiveProxyCreator<D, float, &D::m_fitnessMax>::instance());
    addBinding(table, "typicalMutationRate", TypicalRateBinding::instance());
    addBinding(table, "typicalMutationSize", TypicalSizeBinding::instance());
}

// The pointer is loaded once into a local, so the null test and the use see the same generator
// even if another thread changes it in between.
MersenneTwister& Chromosome::generator()
{
    MersenneTwister* lent = g_generator.load();
    return lent ? *lent : Randomizer::getGlobal();
}

// The generator is borrowed, not owned: it must outlive its use here, and passing null goes back
// to the shared one.
void Chromosome::setGenerator(MersenneTwister* generator)
{
    g_generator.store(generator);
}

void Chromosome::resizeGenes(std::size_t count)
{
    m_genes.elements().resize(count);
}

void Chromosome::initialize(int mode)
{
    // Every mode starts from the descriptor's size, including the one that keeps the genes. A
    // negative size counts as 0, since the cast would otherwise wrap it to a huge number.
    resizeGenes(static_cast<std::size_t>(std::max(0, m_descriptor.getChromosomeSize())));
    const double lowerInit = m_descriptor.getLowerInitLimit();
    const double upperInit = m_descriptor.getUpperInitLimit();
    switch (mode) {
    case kKeepGenesMode:
        return;
    // With a rate of 0.1, even a normal draw of 3 gives 0.3 + 0.5, which truncates to 0 and is
    // raised to one gene, so small rates change a single gene here.
    case kMutateMode:
        // The rate goes in as the count itself, not scaled by the genes.
        mutateGenes(m_descriptor.getMutationRateMax(), m_descriptor.getMutationSizeMax());
        return;
    case kUniformMode: {
        // The span is a magnitude above the lower end, also when the limits
        // are swapped.
        const double span = std::fabs(upperInit - lowerInit);
        // Old values are overwritten. With limits -1 and 1 the span is 2, and a draw of 0.25 gives
        // -0.5.
        for (DoubleWithProperties& gene : m_genes.elements())
            gene.value = lowerInit + generator().rand() * span;
        return;
    }
    // Any other mode draws from a normal distribution around the middle of the initial limits,
    // with the largest-fitness mutation size as its spread. Results are clamped to the initial
    // limits, not the general ones: with limits -1 and 1 and a spread of 0.5, a draw of 3 gives
    // 1.5 and is stored as 1.
    default: {
        const double mean = (lowerInit + upperInit) * 0.5;
        const double spread = m_descriptor.getMutationSizeMax();
        for (DoubleWithProperties& gene : m_genes.elements()) {
            const double x = generator().randNorm() * spread + mean;
            gene.value = x < lowerInit ? lowerInit : x > upperInit ? upperInit : x;
        }
        return;
    }
    }
}

// Scales the per-gene rate by the genes actually held, not by the descriptor's size.
void Chromosome::mutate(double fitness)
{
    mutateGenes(m_descriptor.getMutationRate(fitness) * static_cast<double>(m_genes.size()),
                m_descriptor.getMutationSize(fitness));
}

void Chromosome::mutateGenes(double expectedCount, double size)
{
    // A count that is no number (a fitness of NaN or infinity, or settings
    // that give one) names no number of changes: nothing mutates, and the
    // first such count of the run is reported.
    if (!std::isfinite(expectedCount)) {
        // The exchange sets the flag and returns its old value in one step, so only one of several
        // threads prints the line.
        if (!g_nonFiniteCountReported.exchange(true))
            printConsoleLine("Chromosome '" + m_descriptor.getNameText() +
                             "': the mutation count is not a finite number; no gene was mutated");
        return;
    }
    MersenneTwister& random = generator();
    const std::size_t n = m_genes.size();
    // The magnitude rounded to the nearest count, compared before it
    // becomes an integer so that a huge product cannot overflow.
    const double rounded = std::fabs(random.randNorm() * expectedCount) + 0.5;
    std::size_t count = rounded >= static_cast<double>(n) ? n : static_cast<std::size_t>(rounded);
    // A chromosome with genes always gets at least one pick. An empty one keeps count 0, which
    // skips the loop and so the n - 1 that would wrap.
    if (count == 0 && n > 0)
        count = 1;
    // The upper bound of randInt is inclusive, hence n - 1. Picks are independent, so one gene can
    // be hit twice and fewer than count different genes may change.
    for (std::size_t i = 0; i < count; ++i)
        mutateGene(random.randInt(static_cast<std::uint32_t>(n - 1)), size);
}

void Chromosome::mutateGene(std::size_t index, double size)
{
    // Returns before drawing, so a size of 0 leaves both the gene and the normal sequence
    // untouched.
    if (size <= 0.0)
        return;
    DoubleWithProperties& gene = m_genes.at(index);
    const double x = gene.value + generator().randNorm() * size;
    const double lower = m_descriptor.getLowerLimit();
    const double upper = m_descriptor.getUpperLimit();
    // The general limits apply here, so a gene that was loaded from outside them is brought inside
    // the first time it mutates.
    gene.value = x < lower ? lower : x > upper ? upper : x;
}

// One-point crossover: the genes before the cut come from a, the rest from b. The size and all
// other settings come from a; b's descriptor is not consulted.
void Chromosome::crossover(const Chromosome& a, const Chromosome& b)
{
    // Parents shorter than the size would be read past their genes; refuse
    // them before anything changes or is drawn.
    const std::size_t n = static_cast<std::size_t>(std::max(0, a.m_descriptor.getChromosomeSize()));
    if (a.m_genes.size() < n || b.m_genes.size() < n)
        throw QXException("Chromosome '" + a.m_descriptor.getNameText() + "': a parent holds fewer than " +
                          std::to_string(n) + " genes");
    m_descriptor = a.m_descriptor;
    resizeGenes(n);
    // The cut lies between 0 and n - 1, so the last gene always comes from b, and a cut of 0 takes
    // them all from b. With n = 5 and a cut of 2, genes 0 and 1 are a's and 2 to 4 are b's. No
    // number is drawn when n is 0.
    const std::size_t cut = n > 0 ? generator().randInt(static_cast<std::uint32_t>(n - 1)) : 0;
    for (std::size_t i = 0; i < n; ++i)
        m_genes.at(i).value = i < cut ? a.m_genes[i] : b.m_genes[i];
}

// The descriptor is read first because it can refuse the size, and at that point the genes are
// still untouched.
void Chromosome::loadFromXML(Element& element)
{
    m_descriptor.loadFromElement(element);
    const std::size_t n = static_cast<std::size_t>(m_descriptor.getChromosomeSize());
    m_genes.elements().reserve(n);
    m_genes.load(element);
    // Without a size the count would read as 0 and drop every gene the
    // element holds; they are kept and give the size instead.
    if (AdvXMLParser::XMLNode::isNull(element.getAttribute("chromosomeSize"))) {
        m_descriptor.setChromosomeSize(static_cast<int>(m_genes.size()));
        return;
    }
    // A stated size wins over the number of elements: with 8 genes loaded, a size of 10 appends
    // two default ones and a size of 6 drops the last two.
    resizeGenes(n);
}

// Genes and settings share one element, which is what loadFromXML expects to be given.
void Chromosome::saveToXML(Element& parent) const
{
    Element& element = parent.addElement("Chromosome");
    m_genes.save(element, "Element");
    m_descriptor.writeAttributes(element);
}

// The iterators refer to this chromosome's own members, so it must outlive them. An unknown name
// gives a default-constructed iterator rather than an error.
PropertyIterator Chromosome::getChildIteratorByName(const std::string& name)
{
    if (name == "Elements")
        return m_genes.getPropertyIterator();
    if (name == "Descriptor")
        return PropertyIterator(&m_descriptor);
    return PropertyIterator();
}
