/*
 * Carries out the genetic steps on whole individuals by walking their interpreters and chromosomes
 * in parallel. Each step first checks that the shapes match, then overwrites this individual's
 * chromosomes in place, so its interpreter objects stay. A plain copy keeps the fitness and
 * evaluated flag, while mutated or bred offspring go back to 0 and not evaluated and wait for
 * setFitness. The best individual is shared across threads through one atomic pointer.
 */
#include "behaviours/EvolvedIndividual.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Element.h"

#include <atomic>
#include <string>
#include <utility>

namespace {

// Set by the population on the evolution thread, read by the interpreters
// of the running simulation.
std::atomic<EvolvedIndividual*> g_best{nullptr};

const std::string kFitnessAttribute = "fitness";
const std::string kBinaryFitnessAttribute = "bfitness";

} // namespace

EvolvedIndividual::EvolvedIndividual(const EvolvedIndividual& other)
    : Individual(), m_fitness(other.m_fitness), m_evaluated(other.m_evaluated)
{
    // Each interpreter is cloned rather than shared, so the copy holds its own interpreter
    // objects.
    for (const auto& interpreter : other.getInterpreters())
        getInterpreters().add(interpreter->clone());
    numberInterpreters();
}

EvolvedIndividual::~EvolvedIndividual() = default;

std::unique_ptr<EvolvedIndividual> EvolvedIndividual::clone(const EvolvedIndividual& source)
{
    return std::make_unique<EvolvedIndividual>(source);
}

void EvolvedIndividual::setFitness(double fitness)
{
    m_fitness = fitness;
    m_evaluated = true;
}

void EvolvedIndividual::resetFitness(double fitness)
{
    m_fitness = fitness;
    m_evaluated = false;
}

void EvolvedIndividual::checkSameShape(const EvolvedIndividual& other) const
{
    const std::size_t n = getNumInterpreters();
    bool same = other.getNumInterpreters() == n;
    // The loop ends at the first difference, and unequal interpreter counts keep it from starting,
    // so the index stays valid for both. Gene counts are not compared; crossover has its own
    // condition on them.
    for (std::size_t i = 0; same && i < n; ++i)
        same = getInterpreter(i).getChromosomes().size() == other.getInterpreter(i).getChromosomes().size();
    if (!same)
        throw QXException("Individuals of different interpreters or chromosome counts cannot be combined");
}

void EvolvedIndividual::copyFrom(const EvolvedIndividual& other)
{
    checkSameShape(other);
    for (std::size_t i = 0; i < getNumInterpreters(); ++i)
        getInterpreter(i).getChromosomes() = other.getInterpreter(i).getChromosomes();
    m_fitness = other.m_fitness;
    m_evaluated = other.m_evaluated;
}

void EvolvedIndividual::copyMutated(const EvolvedIndividual& other)
{
    checkSameShape(other);
    const double fitness = other.m_fitness;
    for (std::size_t i = 0; i < getNumInterpreters(); ++i) {
        Interpreter::Chromosomes& chromosomes = getInterpreter(i).getChromosomes();
        chromosomes = other.getInterpreter(i).getChromosomes();
        for (Chromosome& chromosome : chromosomes)
            chromosome.mutate(fitness);
    }
    resetFitness(0.0);
}

void EvolvedIndividual::breed(const EvolvedIndividual& a, const EvolvedIndividual& b)
{
    checkSameShape(a);
    checkSameShape(b);
    // Only a's fitness sets the mutation strength, matching crossover, which takes a's descriptor
    // and with it a's schedule.
    const double fitness = a.m_fitness;
    for (std::size_t i = 0; i < getNumInterpreters(); ++i) {
        Interpreter::Chromosomes& chromosomes = getInterpreter(i).getChromosomes();
        const Interpreter::Chromosomes& fromA = a.getInterpreter(i).getChromosomes();
        const Interpreter::Chromosomes& fromB = b.getInterpreter(i).getChromosomes();
        for (std::size_t j = 0; j < chromosomes.size(); ++j) {
            chromosomes[j].crossover(fromA[j], fromB[j]);
            // Crossing and mutating one chromosome before going on to the next fixes the order of
            // the random draws; two separate loops would change the result for the same seed.
            chromosomes[j].mutate(fitness);
        }
    }
    resetFitness(0.0);
}

void EvolvedIndividual::loadFromElement(AdvXMLParser::Element& element)
{
    const float fitness = readFloatAttribute(element, kBinaryFitnessAttribute, kFitnessAttribute.c_str());
    std::vector<std::unique_ptr<Interpreter>> interpreters = readInterpreters(element);
    // Both reads are done before the first member changes, so an exception from either leaves the
    // individual as it was.
    m_fitness = fitness;
    m_evaluated = false;
    takeInterpreters(std::move(interpreters));
}

AdvXMLParser::Element& EvolvedIndividual::saveToElement(AdvXMLParser::Element& element)
{
    writeFloatAttribute(element, static_cast<float>(m_fitness), kBinaryFitnessAttribute, kFitnessAttribute);
    return Individual::saveToElement(element);
}

EvolvedIndividual* EvolvedIndividual::getBest()
{
    return g_best.load();
}

void EvolvedIndividual::setBest(EvolvedIndividual* best)
{
    // Stores the pointer alone: the individual is not owned, and the atomic does not guard its
    // contents.
    g_best.store(best);
}

void EvolvedIndividual::registerDocumentCreator()
{
    // The base class of evolved individuals in the symbol registry is the
    // individual's, not the document factory's.
    ClassFactory<ManagedFileDataObject>::getInstance().registerClass<EvolvedIndividual>(std::string(), false);
}
