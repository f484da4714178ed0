#pragma once

#include "base/core/LoadableFromXML.h"
#include "base/core/SystemInfo.h"
#include "base/core/xml/Element.h"
#include "base/expr/properties/BaseRegistration.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "behaviours/BehaviourRegistration.h"
#include "behaviours/Chromosome.h"

#include <mutex>
#include <string>

namespace behaviourtest {

// The base library's registration, then the behaviour layer's, once per
// test program.
inline void registerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerBaseClasses();
        registerBehaviourClasses();
    });
}

// A "Chromosomes" document holding one chromosome, as an interpreter
// stores it.
class ChromosomeDocument : public LoadableFromXML {
public:
    explicit ChromosomeDocument(Chromosome& chromosome) : m_chromosome(chromosome) {}
    void loadFromElement(AdvXMLParser::Element& element) override
    {
        m_chromosome.loadFromXML(element.getElement("Chromosome"));
    }
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override
    {
        m_chromosome.saveToXML(element);
        return element;
    }
    std::string getElementName() const override { return "Chromosomes"; }

private:
    Chromosome& m_chromosome;
};

inline std::string savedText(Chromosome& chromosome)
{
    std::string text;
    ChromosomeDocument(chromosome).saveToString(text, false);
    return text;
}

// Lends a generator to the chromosomes for a scope and gives the shared one
// back at its end.
class LentGenerator {
public:
    explicit LentGenerator(MersenneTwister& generator) { Chromosome::setGenerator(&generator); }
    ~LentGenerator() { Chromosome::setGenerator(nullptr); }
    LentGenerator(const LentGenerator&) = delete;
    LentGenerator& operator=(const LentGenerator&) = delete;
};

// Switches the exact forms of floats for a scope.
class BinaryAttributes {
public:
    explicit BinaryAttributes(bool on) : m_old(SystemInfo::getInstance().saveBinaryAttributes)
    {
        SystemInfo::getInstance().saveBinaryAttributes = on;
    }
    ~BinaryAttributes() { SystemInfo::getInstance().saveBinaryAttributes = m_old; }
    BinaryAttributes(const BinaryAttributes&) = delete;
    BinaryAttributes& operator=(const BinaryAttributes&) = delete;

private:
    bool m_old;
};

inline float readReal(const ExprParser::ValuePtr& h)
{
    return h.getType()->getReal(h);
}

inline std::string readText(const ExprParser::ValuePtr& h)
{
    std::string text;
    return h.getType()->getString(text, h);
}

} // namespace behaviourtest
