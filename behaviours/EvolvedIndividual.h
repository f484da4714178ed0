#pragma once

#include "behaviours/Individual.h"

#include <memory>

// An individual of a population: the interpreters with the fitness they
// earned, whether it was evaluated, and its place in the population. The
// genetic operations act chromosome by chromosome on individuals made from
// one template, so corresponding interpreters hold as many chromosomes. Its
// file is the evolved-individual file (".qxi"), which keeps the fitness in
// single precision.
class EvolvedIndividual : public Individual {
public:
    EvolvedIndividual() = default;
    // Copies every interpreter, the fitness and the evaluated flag; the
    // population index starts at -1.
    EvolvedIndividual(const EvolvedIndividual& other);
    EvolvedIndividual& operator=(const EvolvedIndividual&) = delete;
    ~EvolvedIndividual() override;

    // A new individual copied from the source.
    static std::unique_ptr<EvolvedIndividual> clone(const EvolvedIndividual& source);

    double getFitness() const { return m_fitness; }
    bool isEvaluated() const { return m_evaluated; }
    // Stores the fitness and marks it evaluated.
    void setFitness(double fitness);
    // Stores the fitness and marks it not evaluated.
    void resetFitness(double fitness);
    int getPopulationIndex() const { return m_populationIndex; }
    void setPopulationIndex(int index) { m_populationIndex = index; }

    // The chromosomes become copies of the other's; fitness and evaluated
    // flag are copied.
    using SymbolSource::copyFrom;
    void copyFrom(const EvolvedIndividual& other);
    // The chromosomes become copies of the other's, each then mutated at the
    // other's fitness; fitness 0, not evaluated.
    void copyMutated(const EvolvedIndividual& other);
    // Each chromosome becomes the crossover of a's and b's, then mutated at
    // a's fitness; fitness 0, not evaluated.
    void breed(const EvolvedIndividual& a, const EvolvedIndividual& b);
    // Each of the three throws QXException, changing nothing, when the other
    // individuals do not have this one's interpreters and chromosome counts.

    // "fitness" (with "bfitness" when binary attributes are on), then the
    // interpreters. Loading clears the evaluated flag; on an error nothing
    // changes.
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;

    // The process-wide best individual, which the population sets and the
    // interpreters read; null when there is none.
    static EvolvedIndividual* getBest();
    static void setBest(EvolvedIndividual* best);

    // Registers the creator of evolved individuals in the factory of
    // managed documents; part of the behaviour layer's registration.
    static void registerDocumentCreator();

private:
    // QXException unless every other individual has this one's interpreter
    // count and, interpreter by interpreter, its chromosome count.
    void checkSameShape(const EvolvedIndividual& other) const;

    double m_fitness = 0.0;
    bool m_evaluated = false;
    int m_populationIndex = -1;
};
