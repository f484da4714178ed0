#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/core/containers/TypeName.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "behaviours/Chromosome.h"

#include <memory>
#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

class CharBuffer;
class Individual;

// One evolvable controller of an individual: it maps variables of the
// running simulation to other variables, and everything the genetic
// algorithm may change about it is held in its chromosomes. The kinds add
// what they compute; they are made by kind name through
// ClassFactory<Interpreter>.
class Interpreter : public PropertySource {
public:
    using Chromosomes = std::vector<Chromosome>;

    Interpreter() = default;
    // Copies the kind name, every chromosome, the owner and the index.
    Interpreter(const Interpreter&) = default;
    Interpreter& operator=(const Interpreter&) = delete;
    ~Interpreter() override;

    // The name under which the kind is registered.
    const std::string& getType() const { return m_type; }
    // Stores the name. An interpreter that belongs to an individual is then
    // replaced there by a new default interpreter of that kind, at the same
    // place; UnregisteredTypeException (after the name was stored) when no
    // such kind is registered. This object is detached from the individual,
    // which keeps it until it goes itself, so that handles to it (an undo
    // step of the property grid) stay valid.
    void setType(const std::string& type);

    Chromosomes& getChromosomes() { return m_chromosomes; }
    const Chromosomes& getChromosomes() const { return m_chromosomes; }

    // The individual that holds this interpreter (null when free) and its
    // place there; set by the individual whenever its list changes.
    Individual* getOwner() const { return m_owner; }
    int getIndex() const { return m_index; }
    void setOwner(Individual* owner, int index);

    // A new interpreter of the same kind copied from this one.
    // UnregisteredTypeException when the kind is not registered.
    std::unique_ptr<Interpreter> clone() const;
    // The interpreter of the kind the element's "type" names, loaded from
    // the element; UnregisteredTypeException for an unknown kind.
    static std::unique_ptr<Interpreter> createFromXML(AdvXMLParser::Element& element);

    // "type", and the chromosomes under "Chromosomes" when there are any.
    // Kinds write and read their own content after the base's.
    virtual void loadFromXML(AdvXMLParser::Element& element);
    virtual void saveToXML(AdvXMLParser::Element& element);
    // Initialises every chromosome in order with the mode.
    virtual void initializeChromosomes(int mode);
    // Appends a printout; the base prints nothing.
    virtual void print(CharBuffer& buffer);
    // The name of the index-th evolvable element.
    virtual std::string getElementName(int index);
    // The three simulation hooks: a run is being prepared, it has been
    // prepared, and release. Empty in the base.
    virtual void prepareForSimulation();
    virtual void initializeForSimulation();
    virtual void release();

    // The chromosomes of the interpreter at this one's index in the
    // process-wide best individual; null when this interpreter is free,
    // there is no best individual or it has no interpreter there.
    Chromosomes* getBestChromosomes() const;

    // The script name "print": reads 0, and writing any value prints the
    // interpreter on the console.
    int bogus() const { return 0; }
    void printThroughProperties(int unused);

    // "Chromosomes" walks the chromosome list.
    PropertyIterator getChildIteratorByName(const std::string& name) override;

    // Publishes the script name "print" and the grid property "type"; part
    // of the behaviour layer's registration.
    static void registerBindings();

    // Registers the kind C under its bare class name, so that files name it
    // and the base's script names and grid properties reach it.
    // DuplicateNameException for a kind registered before.
    template <typename C>
    static void registerKind()
    {
        ClassFactory<Interpreter>::getInstance().registerClass<C>();
        ReflectionRegistry::getSecondaryInstance().addBaseClass(getTypeName<C>(), getStaticTypeName<Interpreter>());
    }

private:
    std::string m_type;
    Chromosomes m_chromosomes;
    Individual* m_owner = nullptr;
    int m_index = 0;
};
