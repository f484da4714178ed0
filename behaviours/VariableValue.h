#pragma once

#include "base/expr/values/PropertySource.h"

#include <cstdint>
#include <string>

namespace AdvXMLParser {
class Element;
}

class Interpreter;

namespace QXData {

// A named view of one gene of an interpreter's first chromosome, for the
// property grid and for scripts: the gene's value here ("initialValue") and
// in the population's best individual ("bestValue"). The value lives in the
// chromosome; an entry tied to no interpreter reads 0 and ignores writes.
class VariableValue : public PropertySource {
public:
    VariableValue() = default;
    VariableValue(Interpreter* owner, std::uint32_t geneIndex, std::string name = std::string());

    const std::string& getName() override { return m_name; }
    const std::string& getNameText() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    Interpreter* getOwner() const { return m_owner; }
    std::uint32_t getGeneIndex() const { return m_geneIndex; }
    void tie(Interpreter* owner, std::uint32_t geneIndex);

    float getInitialValue() const;
    void setInitialValue(float value);
    float getBestValue() const;
    void setBestValue(float value);

    // While the entry is out of its list (a removal that may be undone) it
    // carries its gene's value, so that the gene comes back with it.
    double getDetachedGene() const { return m_detachedGene; }
    void setDetachedGene(double value) { m_detachedGene = value; }

    // The attribute "name".
    void loadFromXML(const AdvXMLParser::Element& element);
    void saveToXML(AdvXMLParser::Element& element) const;

    // "name", "initialValue" and "bestValue" in the property registry; part
    // of the behaviour layer's registration.
    static void registerBindings();

private:
    double* findGene() const;
    double* findBestGene() const;

    Interpreter* m_owner = nullptr;
    std::uint32_t m_geneIndex = 0;
    std::string m_name;
    double m_detachedGene = 0.0;
};

} // namespace QXData
