#pragma once

#include "behaviours/NetworkConnectorData.h"
#include "behaviours/VariableValue.h"

#include <cstdint>
#include <string>
#include <vector>

// A fully connected feed-forward net with one hidden layer of logistic
// units. Its single chromosome holds, per hidden node and then per output,
// a slope (laid out and evolved, never read), a bias and one weight per
// source. The counts of inputs and outputs are taken from the lists when
// the chromosome is laid out; a net whose lists changed since does not
// evaluate until it is laid out again.
class ThreeLayerNet : public QXData::NetworkConnectorData {
public:
    static constexpr int kGenesPerNode = 2; // slope and bias before the weights

    ThreeLayerNet() = default;
    // The weight entries of the copy are tied to the copy.
    ThreeLayerNet(const ThreeLayerNet& other);
    ThreeLayerNet& operator=(const ThreeLayerNet&) = delete;
    ~ThreeLayerNet() override;

    // The gene count for those sizes, in 64 bits so that no count wraps.
    static std::int64_t geneCount(std::int64_t numInputs, std::int64_t numHidden, std::int64_t numOutputs);

    int getNumInputs() const { return m_numInputs; }
    int getNumHidden() const { return m_numHidden; }
    int getNumOutputs() const { return m_numOutputs; }
    // Stores the count, zeroes the hidden activations and lays out. A
    // negative count, or one whose genes would not fit a chromosome, is
    // refused with QXException before anything changes.
    void setNumHidden(int numHidden);

    const std::vector<QXData::VariableValue>& getWeights() const { return m_weights; }
    const std::vector<double>& getHiddenValues() const { return m_hiddenValues; }

    // Does nothing while the lists' lengths differ from the layout.
    void evaluate(const float* inputs, float* outputs) override;

    // "Weights" walks the weight entries; others go to the base.
    PropertyIterator getChildIteratorByName(const std::string& name) override;
    void loadFromXML(AdvXMLParser::Element& element) override;
    void saveToXML(AdvXMLParser::Element& element) override;
    // Lays the chromosome out for the current lists, then initialises it.
    void initializeChromosomes(int mode) override;
    // The weight table; nothing without genes.
    void print(CharBuffer& buffer) override;
    // "netElement" for every gene.
    std::string getElementName(int index) override;

    // "numHiddenNodes" in the property registry, and the script link to the
    // connector; part of the behaviour layer's registration.
    static void registerBindings();

protected:
    bool fitsConnections(std::size_t numInputValues, std::size_t numOutputValues) override;

private:
    bool fitsLists();
    // Throws QXException, naming the count as written, for a negative
    // count or one whose genes for the current lists exceed the cap.
    void refuseUnfitHidden(long long numHidden, const std::string& written);
    void rebuildWeights(std::size_t count);
    const std::string& inputName(int index);
    const std::string& outputName(int index);

    std::int32_t m_numInputs = 0;
    std::int32_t m_numHidden = 0;
    std::int32_t m_numOutputs = 0;
    std::vector<double> m_hiddenValues;
    std::vector<QXData::VariableValue> m_weights;
};
