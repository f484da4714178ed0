#pragma once

#include "base/core/util/CharBuffer.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/xml/Element.h"
#include "base/expr/properties/BaseRegistration.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "behaviours/BehaviourRegistration.h"
#include "control/ControlRegistration.h"
#include "events/EventRegistration.h"
#include "physics/joints/JointRegistration.h"
#include "scene/nodes/bodies/NodeRegistration.h"
#include "behaviours/Chromosome.h"
#include "behaviours/Interpreter.h"
#include "tests/support/BinaryAttributes.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace behaviourtest {

// The interpreter kind of the tests: a name of its own, stored as "name"
// after the base's content; a printout of its kind and chromosome count;
// and a log of the simulation hooks it heard, shared by its copies.
class TestInterpreter : public Interpreter {
public:
    TestInterpreter() = default;
    TestInterpreter(const TestInterpreter&) = default;

    const std::string& getName() override { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    void setHookLog(std::vector<std::string>* log) { m_hookLog = log; }

    void loadFromXML(AdvXMLParser::Element& element) override
    {
        Interpreter::loadFromXML(element);
        const AdvXMLParser::Attribute& name = element.getAttribute("name");
        m_name = AdvXMLParser::XMLNode::isNull(name) ? std::string("unnamed") : name.getValue();
    }
    void saveToXML(AdvXMLParser::Element& element) override
    {
        Interpreter::saveToXML(element);
        if (m_name != "unnamed")
            element.addAttribute("name").setValue(m_name);
    }
    void print(CharBuffer& buffer) override
    {
        buffer.appendFormat("%s %s :%d\n", getType().c_str(), m_name.c_str(), static_cast<int>(getChromosomes().size()));
    }
    void prepareForSimulation() override { hook("prepare"); }
    void initializeForSimulation() override { hook("initialize"); }

private:
    void hook(const char* what)
    {
        if (m_hookLog)
            m_hookLog->push_back(m_name + " " + what);
    }

    std::string m_name = "unnamed";
    std::vector<std::string>* m_hookLog = nullptr;
};

// A second kind, to change an interpreter's kind to.
class OtherTestInterpreter : public Interpreter {
public:
    OtherTestInterpreter() = default;
    OtherTestInterpreter(const OtherTestInterpreter&) = default;
};

// The base library's registration, then the behaviour layer's and the test
// kinds, once per test program.
inline void registerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerBaseClasses();
        registerNodeClasses();
        registerJointClasses();
        registerControlClasses();
        registerEventClasses();
        registerBehaviourClasses();
        Interpreter::registerKind<TestInterpreter>();
        Interpreter::registerKind<OtherTestInterpreter>();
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


inline Chromosome chromosomeOf(int size, const std::string& name)
{
    Chromosome chromosome;
    chromosome.getDescriptor().setName(name);
    chromosome.getDescriptor().setChromosomeSize(size);
    for (int i = 0; i < size; ++i)
        chromosome.getGenes().push_back(0.5 * (i + 1));
    return chromosome;
}

// A test-kind interpreter of that name whose i-th chromosome holds i + 1
// genes 0.5, 1.0, ...
inline std::unique_ptr<Interpreter> testKind(const std::string& name, int chromosomes = 0)
{
    auto interpreter = ClassFactory<Interpreter>::getInstance().create("TestInterpreter", nullptr, true);
    interpreter->setType("TestInterpreter");
    static_cast<TestInterpreter&>(*interpreter).setName(name);
    for (int i = 0; i < chromosomes; ++i)
        interpreter->getChromosomes().push_back(chromosomeOf(i + 1, name + std::to_string(i)));
    return interpreter;
}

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
