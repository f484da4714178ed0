#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/expr/bindings/DoubleArray.h"
#include "base/expr/values/PropertySource.h"

#include <cstddef>
#include <string>

namespace AdvXMLParser {
class Element;
}

class MersenneTwister;

// One evolvable parameter vector of an interpreter: the genes and the
// descriptor that fixes their number, their ranges and how strongly they
// mutate as a function of the fitness of the individual they belong to.
// Every draw goes to the genetic algorithm's generator in a fixed order, so
// a run repeats with the same seed.
class Chromosome : public PropertySource {
public:
    // Initialisation modes; any other mode draws normal values around the
    // middle of the initial range.
    static constexpr int kKeepGenesMode = 0;
    static constexpr int kMutateMode = 1;
    static constexpr int kUniformMode = 3;

    class Descriptor : public LoadableFromXML, public PropertySource {
    public:
        static constexpr float kDefaultMutationSizeMin = 0.1f;
        static constexpr float kDefaultMutationSizeMax = 0.5f;
        static constexpr float kDefaultFitnessMin = 0.0f;
        static constexpr float kDefaultFitnessMax = 10.0f;
        static constexpr float kDefaultMutationRateMin = 0.2f;
        static constexpr float kDefaultMutationRateMax = 0.4f;
        static constexpr float kDefaultLowerLimit = -8.0f;
        static constexpr float kDefaultUpperLimit = 8.0f;
        static constexpr float kDefaultLowerInitLimit = -4.0f;
        static constexpr float kDefaultUpperInitLimit = 4.0f;
        // The most genes a stored chromosome may ask for. The largest
        // controller is a three-layer net: one reading and driving every
        // joint of a full character (100 inputs, 200 hidden nodes, 100
        // outputs) holds about 41,000 genes, and real ones hold tens to
        // hundreds. The cap leaves room above that and keeps a file that
        // asks for more from taking seconds and hundreds of megabytes to
        // read and write.
        static constexpr int kMaxChromosomeSize = 1 << 16;

        Descriptor() = default;
        Descriptor(const Descriptor&) = default;
        Descriptor& operator=(const Descriptor&) = default;

        // The schedule: minimum values at and below fitnessMin, maximum
        // values at and above fitnessMax, linear between.
        double getMutationSize(double fitness) const;
        double getMutationRate(double fitness) const;
        // The two ends of the schedule as "a - b": the rate as an expected
        // number of changed genes, the size as it stands.
        std::string getTypicalMutationRate() const;
        std::string getTypicalMutationSize() const;

        const std::string& getName() override { return m_name; }
        const std::string& getNameText() const { return m_name; }
        void setName(const std::string& name) { m_name = name; }
        int getChromosomeSize() const { return m_chromosomeSize; }
        void setChromosomeSize(int size) { m_chromosomeSize = size; }
        float getLowerLimit() const { return m_lowerLimit; }
        void setLowerLimit(float limit) { m_lowerLimit = limit; }
        float getUpperLimit() const { return m_upperLimit; }
        void setUpperLimit(float limit) { m_upperLimit = limit; }
        float getLowerInitLimit() const { return m_lowerInitLimit; }
        void setLowerInitLimit(float limit) { m_lowerInitLimit = limit; }
        float getUpperInitLimit() const { return m_upperInitLimit; }
        void setUpperInitLimit(float limit) { m_upperInitLimit = limit; }
        float getMutationSizeMin() const { return m_mutationSizeMin; }
        void setMutationSizeMin(float size) { m_mutationSizeMin = size; }
        float getMutationSizeMax() const { return m_mutationSizeMax; }
        void setMutationSizeMax(float size) { m_mutationSizeMax = size; }
        float getMutationRateMin() const { return m_mutationRateMin; }
        void setMutationRateMin(float rate) { m_mutationRateMin = rate; }
        float getMutationRateMax() const { return m_mutationRateMax; }
        void setMutationRateMax(float rate) { m_mutationRateMax = rate; }
        float getFitnessMin() const { return m_fitnessMin; }
        void setFitnessMin(float fitness) { m_fitnessMin = fitness; }
        float getFitnessMax() const { return m_fitnessMax; }
        void setFitnessMax(float fitness) { m_fitnessMax = fitness; }

        // The twelve settings as attributes of the chromosome's element; an
        // absent name reads as the empty name, an absent size as 0 and any
        // other absent setting as its default. A negative "chromosomeSize",
        // or one above kMaxChromosomeSize, is refused with QXException
        // before anything changes.
        void loadFromElement(AdvXMLParser::Element& element) override;
        AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
        // The attributes alone, in their stored order.
        void writeAttributes(AdvXMLParser::Element& element) const;

        // Publishes the thirteen script names; part of the behaviour
        // layer's registration.
        static void registerBindings();

    private:
        std::string m_name;
        int m_chromosomeSize = 0;
        float m_mutationSizeMin = kDefaultMutationSizeMin;
        float m_mutationSizeMax = kDefaultMutationSizeMax;
        float m_fitnessMin = kDefaultFitnessMin;
        float m_fitnessMax = kDefaultFitnessMax;
        float m_mutationRateMin = kDefaultMutationRateMin;
        float m_mutationRateMax = kDefaultMutationRateMax;
        float m_lowerLimit = kDefaultLowerLimit;
        float m_upperLimit = kDefaultUpperLimit;
        float m_lowerInitLimit = kDefaultLowerInitLimit;
        float m_upperInitLimit = kDefaultUpperInitLimit;
    };

    Chromosome() = default;
    Chromosome(const Chromosome&) = default;
    Chromosome& operator=(const Chromosome&) = default;

    // The generator of the genetic algorithm: the shared one of the
    // expression language unless an evolution run lends its own; null gives
    // the shared one back.
    static MersenneTwister& generator();
    static void setGenerator(MersenneTwister* generator);

    DoubleArray& getGenes() { return m_genes; }
    const DoubleArray& getGenes() const { return m_genes; }
    Descriptor& getDescriptor() { return m_descriptor; }
    const Descriptor& getDescriptor() const { return m_descriptor; }

    // Sizes the genes to the descriptor's size, then fills them by the mode.
    void initialize(int mode);
    // Mutates by the schedule's rate and size at that fitness.
    void mutate(double fitness);
    // Changes about expectedCount genes, at least one, chosen with
    // repetition. A count that is not finite changes nothing and draws
    // nothing; the first one in the process is reported on the console.
    void mutateGenes(double expectedCount, double size);
    // Adds normal noise of that size to one gene, clamped to the limits;
    // a size of 0 or less draws nothing.
    void mutateGene(std::size_t index, double size);
    // A one-point cross: a's descriptor, a's genes before a drawn cut and
    // b's from it on. b must hold at least a's size of genes.
    void crossover(const Chromosome& a, const Chromosome& b);

    // Reads the "Chromosome" element: its settings and one gene per child,
    // then sized to "chromosomeSize".
    void loadFromXML(AdvXMLParser::Element& element);
    // Appends a "Chromosome" element to the parent.
    void saveToXML(AdvXMLParser::Element& parent) const;

    // "Elements" walks the genes, "Descriptor" the settings.
    PropertyIterator getChildIteratorByName(const std::string& name) override;

private:
    void resizeGenes(std::size_t count);

    DoubleArray m_genes;
    Descriptor m_descriptor;
};
