/*
 * Computes a small neural net whose weights are the genes of one chromosome, and loads, saves,
 * prints and exposes it to scripts. A change of the hidden count, by setNumHidden or loadFromXML,
 * is checked against the gene cap, stored, and followed by initializeChromosomes, which records
 * the list sizes and sizes the genes. evaluate, print and rebuildWeights walk the same gene order,
 * so a change of layout in one must be made in all three and in geneCount. The sizes recorded at
 * layout, not the live lists, steer those walks.
 */
#include "behaviours/ThreeLayerNet.h"

#include "base/core/util/CharBuffer.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/containers/TypeName.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/NodeContainer.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/PropertyIteratorTypes.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using WeightsType =
    Properties::SequenceType<std::vector<QXData::VariableValue>, Properties::GetPropertySource, Properties::DeRefValue>;

double logistic(double sum)
{
    return 1.0 / (1.0 + std::exp(-sum));
}

// The list's names in the order in which their values feed the net: the
// connections are kept in byte-wise name order.
std::vector<std::string> namesInConnectionOrder(QXData::VariableDataOwner& variables)
{
    std::vector<std::string> names;
    variables.getVariableNames(names);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

ThreeLayerNet::ThreeLayerNet(const ThreeLayerNet& other)
    : NetworkConnectorData(other), m_numInputs(other.m_numInputs), m_numHidden(other.m_numHidden),
      m_numOutputs(other.m_numOutputs), m_hiddenValues(other.m_hiddenValues), m_weights(other.m_weights)
{
    // The copied entries still name the other net as owner; each is tied to this one under its old
    // gene index, so that it does not refer to a net that may be gone.
    for (QXData::VariableValue& weight : m_weights)
        if (weight.getOwner() == &other)
            weight.tie(this, weight.getGeneIndex());
}

ThreeLayerNet::~ThreeLayerNet() = default;

std::int64_t ThreeLayerNet::geneCount(std::int64_t numInputs, std::int64_t numHidden, std::int64_t numOutputs)
{
    // Each node takes its slope and bias plus one weight per source. With 2 inputs, 3 hidden nodes
    // and 1 output that is 3 * (2 + 2) + 1 * (3 + 2) = 17 genes.
    return numHidden * (numInputs + kGenesPerNode) + numOutputs * (numHidden + kGenesPerNode);
}

void ThreeLayerNet::refuseUnfitHidden(long long numHidden, const std::string& written)
{
    // The count is quoted as the caller wrote it, because a number read from XML may have
    // saturated and no longer match its text.
    const std::string net = "ThreeLayerNet '" + getName() + "': numHidden " + written;
    if (numHidden < 0)
        throw QXException(net + " is negative");
    constexpr int kCap = Chromosome::Descriptor::kMaxChromosomeSize;
    // Every hidden node holds at least its slope and bias, so a count above
    // the cap is too many whatever the lists; below it the product fits.
    const bool tooMany = numHidden > kCap ||
                         geneCount(static_cast<std::int64_t>(getInputs().getVariables().size()), numHidden,
                                   static_cast<std::int64_t>(getOutputs().getVariables().size())) > kCap;
    if (tooMany)
        throw QXException(net + " needs more than " + std::to_string(kCap) + " genes");
}

void ThreeLayerNet::setNumHidden(int numHidden)
{
    refuseUnfitHidden(numHidden, std::to_string(numHidden));
    // The hidden values are resized together with the count: evaluate refuses to run when the two
    // differ.
    m_numHidden = numHidden;
    m_hiddenValues.assign(static_cast<std::size_t>(std::max(numHidden, 0)), 0.0);
    initializeChromosomes(Chromosome::kKeepGenesMode);
}

bool ThreeLayerNet::fitsLists()
{
    return getInputs().getVariables().size() == static_cast<std::size_t>(m_numInputs) &&
           getOutputs().getVariables().size() == static_cast<std::size_t>(m_numOutputs);
}

bool ThreeLayerNet::fitsConnections(std::size_t numInputValues, std::size_t numOutputValues)
{
    // Surplus values are accepted, since evaluate reads and writes just the first m_numInputs and
    // m_numOutputs of them; too few would let it run past the arrays.
    return fitsLists() && numInputValues >= static_cast<std::size_t>(m_numInputs) &&
           numOutputValues >= static_cast<std::size_t>(m_numOutputs);
}

void ThreeLayerNet::evaluate(const float* inputs, float* outputs)
{
    // On each early return the outputs keep what they held before, so a caller cannot take them as
    // fresh results.
    if (getChromosomes().empty() || getChromosomes().front().getGenes().empty() || !fitsLists())
        return;
    const DoubleArray& genes = getChromosomes().front().getGenes();
    // The loops below index without bounds checks and rely on these exact sizes.
    if (genes.size() != static_cast<std::size_t>(geneCount(m_numInputs, m_numHidden, m_numOutputs)) ||
        m_hiddenValues.size() != static_cast<std::size_t>(m_numHidden))
        return;
    // p stands at the start of the current node's genes. With 2 inputs, node 0 has its slope at 0,
    // bias at 1 and weights at 2 and 3, and node 1 starts at 4.
    std::size_t p = 0;
    for (int h = 0; h < m_numHidden; ++h) {
        double sum = genes[p + 1];
        p += kGenesPerNode;
        for (int i = 0; i < m_numInputs; ++i)
            sum += static_cast<double>(inputs[i]) * genes[p + static_cast<std::size_t>(i)];
        p += static_cast<std::size_t>(m_numInputs);
        // Kept in the member because the output loop reads it as its source values, and
        // getHiddenValues shows it afterwards.
        m_hiddenValues[static_cast<std::size_t>(h)] = logistic(sum);
    }
    // p carries on from the last hidden node. With 2 inputs and 3 hidden nodes the first output
    // has its slope at 12, its bias at 13 and its weights at 14 to 16.
    for (int o = 0; o < m_numOutputs; ++o) {
        double sum = genes[p + 1];
        p += kGenesPerNode;
        for (int j = 0; j < m_numHidden; ++j)
            sum += m_hiddenValues[static_cast<std::size_t>(j)] * genes[p + static_cast<std::size_t>(j)];
        p += static_cast<std::size_t>(m_numHidden);
        // The logistic function bounds each output to the range 0 to 1; a sum of 0 gives 0.5.
        outputs[o] = static_cast<float>(logistic(sum));
    }
}

PropertyIterator ThreeLayerNet::getChildIteratorByName(const std::string& name)
{
    if (name == "Weights")
        return PropertyIterator(WeightsType::instance(), &m_weights);
    return NetworkConnectorData::getChildIteratorByName(name);
}

void ThreeLayerNet::saveToXML(AdvXMLParser::Element& element)
{
    element.getOrAddElement("ThreeLayerNet").addAttribute("numHidden").setValue(std::to_string(m_numHidden));
    NetworkConnectorData::saveToXML(element);
}

void ThreeLayerNet::loadFromXML(AdvXMLParser::Element& element)
{
    // The check below counts the lists held by the base, so the base part is read first.
    NetworkConnectorData::loadFromXML(element);
    // The whole text is one whole number, or the net is refused: strtoll took
    // a word as 0 and "12abc" as 12. A missing count is none; a number past
    // the range of long long saturates, and is then refused.
    const AdvXMLParser::Element& net = element.getElement("ThreeLayerNet");
    const AdvXMLParser::Attribute& hidden = net.getAttribute("numHidden");
    const std::string text = hidden.getValue();
    long long numHidden = 0;
    if (!AdvXMLParser::XMLNode::isNull(hidden) && !AdvXMLParser::parseWholeInteger(text, numHidden))
        throw InvalidXMLException::impossibleNumber(net, "numHidden", text, InvalidXMLException::kNotWholeNumber);
    refuseUnfitHidden(numHidden, text);
    // The cast loses nothing: the check has bounded the count between 0 and the cap, which is an
    // int.
    m_numHidden = static_cast<std::int32_t>(numHidden);
    m_hiddenValues.assign(static_cast<std::size_t>(std::max(m_numHidden, 0)), 0.0);
    initializeChromosomes(Chromosome::kKeepGenesMode);
}

void ThreeLayerNet::initializeChromosomes(int mode)
{
    // Lists grown since the count was set may take the genes past the cap.
    refuseUnfitHidden(m_numHidden, std::to_string(m_numHidden));
    // Exactly one chromosome remains. Shrinking keeps the first, so that its genes are still there
    // for a mode that keeps them.
    Chromosomes& chromosomes = getChromosomes();
    if (chromosomes.empty())
        chromosomes.emplace_back();
    else
        chromosomes.resize(1);
    // From here fitsLists holds, until a variable is added to or removed from a list.
    m_numInputs = static_cast<std::int32_t>(getInputs().getVariables().size());
    m_numOutputs = static_cast<std::int32_t>(getOutputs().getVariables().size());
    // Fits an int, because the check at the top used the same list sizes and hidden count.
    const int count = static_cast<int>(geneCount(m_numInputs, m_numHidden, m_numOutputs));
    // Runs after the sizes are stored, since rebuildWeights names its entries from them. An
    // unchanged count leaves the entries where they are and the command history intact.
    if (m_weights.size() != static_cast<std::size_t>(count))
        rebuildWeights(static_cast<std::size_t>(count));
    Chromosome& chromosome = chromosomes.front();
    // initialize is given just the mode, so the descriptor must hold the new size before the call.
    chromosome.getDescriptor().setChromosomeSize(count);
    chromosome.getDescriptor().setName("ThreeLayerNet");
    chromosome.initialize(mode);
}

void ThreeLayerNet::rebuildWeights(std::size_t count)
{
    m_weights.assign(count, QXData::VariableValue());
    // Recorded commands may point at entries that are gone now.
    if (CommandHistory* history = CommandHistory::getInstance())
        history->clear();
    if (count == 0 || getChromosomes().empty() || getChromosomes().front().getGenes().empty())
        return;
    // k is the gene index, advanced once per name, so the calls below must follow the gene order.
    // With 2 inputs and 1 hidden node the names run slope_h0, bias_h0, w_i0h0, w_i1h0, slope_o0,
    // bias_o0, w_h0o0.
    std::uint32_t k = 0;
    auto name = [&](const std::string& text) {
        if (k < count)
            m_weights[k] = QXData::VariableValue(this, k, text);
        ++k;
    };
    for (int h = 0; h < m_numHidden; ++h) {
        const std::string node = std::to_string(h);
        name("slope_h" + node);
        name("bias_h" + node);
        for (int i = 0; i < m_numInputs; ++i)
            name("w_i" + std::to_string(i) + "h" + node);
    }
    for (int o = 0; o < m_numOutputs; ++o) {
        const std::string node = std::to_string(o);
        name("slope_o" + node);
        name("bias_o" + node);
        for (int j = 0; j < m_numHidden; ++j)
            name("w_h" + std::to_string(j) + "o" + node);
    }
}

void ThreeLayerNet::print(CharBuffer& buffer)
{
    if (getChromosomes().empty() || getChromosomes().front().getGenes().empty())
        return;
    const DoubleArray& genes = getChromosomes().front().getGenes();
    // The table is written by walking p through the genes unchecked, so a chromosome of another
    // size prints nothing.
    if (genes.size() != static_cast<std::size_t>(geneCount(m_numInputs, m_numHidden, m_numOutputs)))
        return;
    const std::vector<std::string> inputs = namesInConnectionOrder(getInputs());
    const std::vector<std::string> outputs = namesInConnectionOrder(getOutputs());

    buffer.append("\r\n\tfrom:\t\tinputs");
    // One tab per input pushes the second heading over the columns of the hidden nodes.
    for (int i = 0; i < m_numInputs; ++i)
        buffer.append("\t");
    buffer.append("hidden nodes\r\n");
    buffer.append(" to:\t Slope\t Bias\t");
    for (const std::string& input : inputs)
        buffer.appendFormat("  %s\t", input.c_str());
    for (int h = 0; h < m_numHidden; ++h)
        buffer.appendFormat("  h%i\t", h);
    buffer.append("\r\n");

    std::size_t p = 0;
    for (int h = 0; h < m_numHidden; ++h) {
        buffer.appendFormat(" h%i\t", h);
        buffer.appendFormat("%6.3f\t%6.3f\t", genes[p], genes[p + 1]);
        p += kGenesPerNode;
        for (int i = 0; i < m_numInputs; ++i)
            buffer.appendFormat("%6.3f\t", genes[p++]);
        // A hidden node has no weights from hidden nodes; blank cells keep the closing label in
        // its column.
        for (int j = 0; j < m_numHidden; ++j)
            buffer.append("\t");
        buffer.appendFormat("\tto node h%i\r\n", h);
    }
    for (int o = 0; o < m_numOutputs; ++o) {
        // The names come from the live list, which may have become shorter than the layout; an
        // output without a name is printed with a blank one.
        const char* output = static_cast<std::size_t>(o) < outputs.size() ? outputs[static_cast<std::size_t>(o)].c_str() : "";
        buffer.appendFormat(" %s\t", output);
        buffer.appendFormat("%6.3f\t%6.3f\t", genes[p], genes[p + 1]);
        p += kGenesPerNode;
        // Outputs take nothing directly from the inputs, so those columns stay blank and the
        // weights fall under the hidden nodes.
        for (int i = 0; i < m_numInputs; ++i)
            buffer.append("\t");
        for (int j = 0; j < m_numHidden; ++j)
            buffer.appendFormat("%6.3f\t", genes[p++]);
        buffer.appendFormat("\tto output %s\r\n", output);
    }
}

std::string ThreeLayerNet::getElementName(int)
{
    return "netElement";
}

// Writing the property goes through setNumHidden, so a script's value meets the same refusal and
// lays the net out again.
void ThreeLayerNet::registerBindings()
{
    using T = ThreeLayerNet;
    using HiddenBinding = ExprParser::ReadWriteMethodType<T, int, &T::getNumHidden, int, &T::setNumHidden>;
    const std::string connector = getStaticTypeName<QXData::NetworkConnectorData>();
    Interpreter::registerKind<ThreeLayerNet>();
    // Scripts and the grid reach the connector's members through a net.
    ReflectionRegistry::getInstance().addBaseClass(getStaticTypeName<T>(), connector);
    addBinding(ReflectionRegistry::getSecondaryInstance().getClassSymbols(getStaticTypeName<T>(), connector),
               "numHiddenNodes", HiddenBinding::instance());
}
