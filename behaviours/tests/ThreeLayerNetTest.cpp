/*
 * Checks ThreeLayerNet from its gene layout through evaluation, simulation, printing and storage
 * to its place in an Individual. Nets come from storedNet, which writes a net as XML and reads it
 * back, or from XML given in the test. Where values matter, setGenes overwrites the genes in
 * layout order: for each hidden node slope, bias and input weights, then for each output slope,
 * bias and hidden weights. A net has to go through prepareForSimulation and then
 * initializeForSimulation before its "tick" symbol steps it, and release cuts the connections
 * again.
 */
#include "base/core/util/CharBuffer.h"
#include "base/core/commands/Command.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtrData.h"
#include "behaviours/Individual.h"
#include "behaviours/ThreeLayerNet.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "behaviours/tests/InterpreterTestSupport.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include "base/core/xml/InvalidXMLException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using behaviourtest::interpreterAs;
using behaviourtest::interpreterText;

// Reference value for one unit's output: 0 gives 0.5 and 2 gives about 0.881. It works in double;
// the tests narrow to float only for the comparison.
double logistic(double s)
{
    return 1.0 / (1.0 + std::exp(-s));
}

class ThreeLayerNetTest : public ::testing::Test {
protected:
    void SetUp() override { behaviourtest::registerOnce(); }
};

// Appends without looking for a name already there, so a test can pass "x" twice. Only the list
// changes: the genes stay laid out for the earlier list until setNumHidden runs.
void addVariables(QXData::VariableDataOwner& owner, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        owner.getVariables().add(std::make_unique<QXData::ValuePtrData>(name, "Real", "0"));
}

// A net laid out for the lists, stored and loaded again as the evolution
// does, so its weight entries carry their genes' names.
std::unique_ptr<ThreeLayerNet> storedNet(const std::vector<std::string>& inputs,
                                         const std::vector<std::string>& outputs, int hidden)
{
    ThreeLayerNet net;
    net.setType("ThreeLayerNet");
    net.setName("net");
    addVariables(net.getInputs(), inputs);
    addVariables(net.getOutputs(), outputs);
    // Comes after both lists, since it lays out the genes for the inputs and outputs present at
    // the call.
    net.setNumHidden(hidden);
    return interpreterAs<ThreeLayerNet>(interpreterText(net));
}

std::vector<std::string> weightNames(const ThreeLayerNet& net)
{
    std::vector<std::string> names;
    for (const QXData::VariableValue& weight : net.getWeights())
        names.push_back(weight.getNameText());
    return names;
}

void setGenes(ThreeLayerNet& net, const std::vector<double>& values)
{
    DoubleArray& genes = net.getChromosomes().front().getGenes();
    // ASSERT_EQ returns from the enclosing function, which must therefore be void. On a size
    // mismatch the helper ends before it writes a gene.
    ASSERT_EQ(values.size(), genes.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        genes.at(i).value = values[i];
}

// Goes through the value's own type. Looking up and reading "tick" this way steps the net, so one
// test calls it and drops the result.
float readReal(ExprParser::ValuePtr value)
{
    return value.getType()->getReal(value);
}

// The ValuePtr is passed by value, yet assign reaches the variable behind it: a later getSymbol of
// the same name is expected to read the new number.
void writeReal(ExprParser::ValuePtr value, float real)
{
    value.getType()->assign(value, ExprParser::ValuePtr(real));
}

TEST_F(ThreeLayerNetTest, GeneCountsAndNamesFollowTheLayout)
{
    struct Case {
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
        int hidden;
        std::vector<std::string> names;
    };
    // The counts follow hidden * (2 + inputs) + outputs * (2 + hidden). Two inputs, three hidden
    // nodes and one output need 3 * 4 + 1 * 5 = 17 genes. With no hidden node an output has only
    // its slope and bias, and the inputs add nothing.
    const std::vector<Case> cases = {
        {{"x"}, {"y"}, 0, {"slope_o0", "bias_o0"}},
        {{"x"}, {"y", "z"}, 1,
         {"slope_h0", "bias_h0", "w_i0h0", "slope_o0", "bias_o0", "w_h0o0", "slope_o1", "bias_o1", "w_h0o1"}},
        {{"x", "v"}, {"y"}, 3, {"slope_h0", "bias_h0", "w_i0h0", "w_i1h0", "slope_h1", "bias_h1", "w_i0h1", "w_i1h1",
                                "slope_h2", "bias_h2", "w_i0h2", "w_i1h2", "slope_o0", "bias_o0", "w_h0o0", "w_h1o0",
                                "w_h2o0"}},
    };
    for (const Case& c : cases) {
        auto net = storedNet(c.inputs, c.outputs, c.hidden);
        ASSERT_NE(nullptr, net);
        const auto count = static_cast<int>(c.names.size());
        EXPECT_EQ(count, ThreeLayerNet::geneCount(static_cast<int>(c.inputs.size()), c.hidden,
                                                  static_cast<int>(c.outputs.size())));
        ASSERT_EQ(1u, net->getChromosomes().size());
        EXPECT_EQ(c.names.size(), net->getChromosomes().front().getGenes().size());
        EXPECT_EQ(count, net->getChromosomes().front().getDescriptor().getChromosomeSize());
        EXPECT_EQ("ThreeLayerNet", net->getChromosomes().front().getDescriptor().getNameText());
        EXPECT_EQ(c.names, weightNames(*net));
        EXPECT_EQ("netElement", net->getElementName(0));
    }
}

TEST_F(ThreeLayerNetTest, EvaluatesLogisticUnitsOnChosenGenes)
{
    struct Case {
        const char* what;
        int hidden;
        std::vector<double> genes;
        std::vector<float> inputs;
        double expected;
    };
    // One hidden node: slope_h0, bias_h0, w_i0h0, w_i1h0, slope_o0, bias_o0,
    // w_h0o0. No hidden node: slope_o0, bias_o0.
    const double hidden = logistic(0.5 + 2.0 * 1.5 + (-1.0) * 0.25);
    // For the chosen weights the hidden unit sums 0.5 + 3.0 - 0.25 = 3.25 and gives about 0.963;
    // the output unit then sums about 1.18 and gives about 0.764. The last case changes only the
    // two slope genes and expects the same result.
    const std::vector<Case> cases = {
        {"all genes zero", 1, {0, 0, 0, 0, 0, 0, 0}, {3.0f, -7.0f}, 0.5},
        {"no hidden nodes: the output bias alone", 0, {0.0, 1.25}, {3.0f, -7.0f}, logistic(1.25)},
        {"chosen weights", 1, {0, 0.5, 1.5, 0.25, 0, -0.75, 2.0}, {2.0f, -1.0f}, logistic(-0.75 + 2.0 * hidden)},
        {"slopes are never read", 1, {9, 0.5, 1.5, 0.25, -4, -0.75, 2.0}, {2.0f, -1.0f},
         logistic(-0.75 + 2.0 * hidden)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto net = storedNet({"a", "b"}, {"y"}, c.hidden);
        setGenes(*net, c.genes);
        // No logistic output is negative, so an output that evaluate leaves unwritten cannot pass.
        float out = -1.0f;
        net->evaluate(c.inputs.data(), &out);
        EXPECT_FLOAT_EQ(static_cast<float>(c.expected), out);
    }
}

TEST_F(ThreeLayerNetTest, WithoutGenesOrWithChangedListsTheOutputsStayAsTheyWere)
{
    ThreeLayerNet empty;
    const float in[2] = {1.0f, 2.0f};
    float out = -3.0f;
    empty.evaluate(in, &out);
    EXPECT_EQ(-3.0f, out);

    auto net = storedNet({"a", "b"}, {"y"}, 1);
    // The list now names three inputs, while the genes and the array passed in are for two. A step
    // would read past the array, so evaluate has to notice the mismatch before it reads.
    addVariables(net->getInputs(), {"c"}); // not laid out again
    net->evaluate(in, &out);
    EXPECT_EQ(-3.0f, out);
}

TEST_F(ThreeLayerNetTest, ConnectionsAreInNameOrderAndTickStepsThroughTheConnectedValues)
{
    // "a" feeds input 0 although "b" comes first in the list.
    auto net = storedNet({"b", "a"}, {"y"}, 1);
    // Only w_i0h0 and w_h0o0 are nonzero, so the output depends on input 0 alone. With a = 2 the
    // hidden unit gives about 0.881 and the output about 0.707; if b = -5 fed input 0, the output
    // would be about 0.502.
    setGenes(*net, {0, 0, 1.0, 0, 0, 0, 1.0});
    net->prepareForSimulation();
    net->initializeForSimulation();
    std::vector<std::string> order;
    for (const auto& [name, value] : net->getInputConnections())
        order.push_back(name);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), order);

    writeReal(net->getSymbol("a"), 2.0f);
    writeReal(net->getSymbol("b"), -5.0f);
    const float expected = static_cast<float>(logistic(logistic(2.0)));
    EXPECT_FLOAT_EQ(expected, readReal(net->getSymbol("tick")));
    // Reading tick has already stepped the net, so y holds the value that tick returned.
    EXPECT_FLOAT_EQ(expected, readReal(net->getSymbol("y")));

    // Released, the names give fresh values made by the variables again.
    net->release();
    EXPECT_FALSE(net->isConnected());
    EXPECT_EQ(0.0f, readReal(net->getSymbol("y")));
}

TEST_F(ThreeLayerNetTest, AListChangedAfterTheLayoutDoesNotStepUntilLaidOutAndPreparedAgain)
{
    auto net = storedNet({"a"}, {"y"}, 0);
    setGenes(*net, {0, 2.0});
    net->prepareForSimulation();
    net->initializeForSimulation();
    // 7 lies outside the range of a logistic unit, so a step of the net would show in y.
    writeReal(net->getSymbol("y"), 7.0f);
    addVariables(net->getInputs(), {"b"});
    readReal(net->getSymbol("tick"));
    EXPECT_EQ(7.0f, readReal(net->getSymbol("y")));

    net->setNumHidden(0); // laid out for two inputs, connections still for one
    readReal(net->getSymbol("tick"));
    EXPECT_EQ(7.0f, readReal(net->getSymbol("y")));

    net->prepareForSimulation();
    net->initializeForSimulation();
    // The bias 2.0 is expected to outlive setNumHidden(0): with no hidden node to take input
    // weights, the net has two genes for one input and for two.
    EXPECT_FLOAT_EQ(static_cast<float>(logistic(2.0)), readReal(net->getSymbol("tick")));
}

TEST_F(ThreeLayerNetTest, DuplicateInputsAndMissingOutputsAreRefusedWithTheirTexts)
{
    // Loading accepts the repeated name; the clash comes up only when prepareForSimulation
    // connects the inputs by name.
    auto duplicate = storedNet({"x", "x"}, {"y"}, 1);
    EXPECT_EQ("ValuePtr with the name 'x' already exists.",
              testsupport::messageOf<DuplicateNameException>([&] { duplicate->prepareForSimulation(); }));

    auto renamed = storedNet({"x"}, {"y"}, 1);
    renamed->prepareForSimulation();
    // Renamed between the two calls, the output is looked up under a name that
    // prepareForSimulation never saw, so the second call is the one that fails.
    renamed->getOutputs().getVariables().at(0)->setName("z");
    EXPECT_EQ("ValuePtr with the name 'z' could not be found.",
              testsupport::messageOf<NotFoundException>([&] { renamed->initializeForSimulation(); }));
}

TEST_F(ThreeLayerNetTest, ChangingNumHiddenNodesRenamesTheEntriesAndClearsTheUndoHistory)
{
    CommandHistory history;
    auto net = storedNet({"a", "b"}, {"y"}, 3);
    struct Nothing : Command {
        Nothing() : Command(Command::kUndoable) {}
        void execute() override {}
        void undo() override {}
        std::string getDescription() const override { return "nothing"; }
    };
    // Gives the history an entry to lose. The history is not passed to the net, so the clearing
    // has to reach it another way.
    history.submit(std::make_unique<Nothing>());
    ASSERT_EQ(1, history.getNumUndo());

    ExprParser::ValuePtr hidden;
    ReflectionRegistry::getSecondaryInstance().getSymbol(hidden, net.get(), "numHiddenNodes", nullptr);
    EXPECT_EQ(3, hidden.getType()->getInt(hidden));
    hidden.getType()->assign(hidden, ExprParser::ValuePtr(4.0f));

    EXPECT_EQ(4, net->getNumHidden());
    // 4 * (2 + 2) + 1 * (2 + 4) = 22. Hidden node 3 starts at entry 3 * 4 = 12, so its second
    // input weight is entry 15. The output starts at 16, and its weight from hidden node 3 is
    // entry 16 + 2 + 3 = 21.
    EXPECT_EQ(22u, net->getChromosomes().front().getGenes().size());
    ASSERT_EQ(22u, net->getWeights().size());
    EXPECT_EQ("w_i1h3", net->getWeights()[15].getNameText());
    EXPECT_EQ("w_h3o0", net->getWeights()[21].getNameText());
    EXPECT_EQ(net.get(), net->getWeights()[21].getOwner());
    EXPECT_EQ(0, history.getNumUndo());
}

TEST_F(ThreeLayerNetTest, PrintsTheWeightTableWithInputsInConnectionOrder)
{
    auto net = storedNet({"speed", "angle"}, {"torque", "force"}, 1);
    // Ten genes: 1 * (2 + 2) for the hidden node and 2 * (2 + 1) for the outputs. Input 0 is
    // "angle", first by name though second in the list, so the 2 is its weight.
    setGenes(*net, {0.5, -1, 2, 3, 0, 0.25, -0.125, 1, 1.5, 4});
    CharBuffer buffer(16);
    net->print(buffer);
    std::ifstream file(std::string(KESTROVA_TEST_DATA_DIR) + "/interpreters/three-layer-net.txt", std::ios::binary);
    std::stringstream expected;
    expected << file.rdbuf();
    ASSERT_FALSE(expected.str().empty());
    EXPECT_EQ(expected.str(), std::string(buffer.c_str()));

    ThreeLayerNet empty;
    CharBuffer nothing(16);
    empty.print(nothing);
    EXPECT_EQ("", std::string(nothing.c_str()));
}

TEST_F(ThreeLayerNetTest, TheElementRoundTripsExactlyThroughTheBinaryGenes)
{
    testsupport::BinaryAttributes binary(true);
    auto net = storedNet({"b", "a"}, {"y"}, 2);
    // 0.2 + 0.1 is 0.30000000000000004 as a double, so a gene stored as a float or with fewer
    // digits would fail the exact comparison with gene 1 below.
    setGenes(*net, {0.1, 0.2 + 0.1, -1.0 / 3.0, 1e-17, 2, 3, 4, 5, 6, 7, 8, 9});
    const std::string text = interpreterText(*net);
    EXPECT_NE(std::string::npos, text.find("<Interpreter name=\"net\" type=\"ThreeLayerNet\">"));
    EXPECT_LT(text.find("<ThreeLayerNet numHidden=\"2\"/>"), text.find("<Inputs>"));
    EXPECT_LT(text.find("<Outputs>"), text.find("<Chromosomes>"));

    auto again = interpreterAs<ThreeLayerNet>(text);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(text, interpreterText(*again));
    EXPECT_EQ(0.2 + 0.1, again->getChromosomes().front().getGenes()[1]);
    EXPECT_EQ("net", again->getName());
    EXPECT_EQ(2, again->getNumHidden());
}

TEST_F(ThreeLayerNetTest, AnElementWithoutTheNetChildHasNoHiddenNodes)
{
    auto net = interpreterAs<ThreeLayerNet>(
        "<Interpreter type=\"ThreeLayerNet\" name=\"n\"><Outputs><Output name=\"y\" type=\"Real\"/></Outputs>"
        "</Interpreter>");
    ASSERT_NE(nullptr, net);
    EXPECT_EQ(0, net->getNumHidden());
    EXPECT_EQ(1, net->getNumOutputs());
    EXPECT_EQ(2u, net->getChromosomes().front().getGenes().size());
}

// A hidden count that is negative, or whose genes would not fit one
// chromosome, is refused with the count as written, before a gene is made.
TEST_F(ThreeLayerNetTest, AHiddenCountOutsideTheChromosomeIsRefusedNamingIt)
{
    const std::string cap = std::to_string(Chromosome::Descriptor::kMaxChromosomeSize);
    // One input and one output: four genes a hidden node, two for the output.
    const int most = (Chromosome::Descriptor::kMaxChromosomeSize - 2) / 4;
    // The division above rounds down: a cap of 100 would give 98 / 4 = 24 nodes with 98 genes,
    // while 25 nodes would need 102.
    const std::string fits = std::to_string(most);
    const std::string over = std::to_string(most + 1);
    struct Case {
        std::string written;
        std::string problem;
    };
    // The twenty-digit numbers do not fit 64 bits, and 2000000000 fits 32 bits while its 4 *
    // 2000000000 + 2 genes do not. Neither the parse nor the gene count may wrap round into an
    // accepted value.
    const Case cases[] = {
        {"-1", "is negative"},
        {"-99999999999999999999", "is negative"},
        {"99999999999999999999", "needs more than " + cap + " genes"},
        {"2000000000", "needs more than " + cap + " genes"},
        {"30000000", "needs more than " + cap + " genes"},
        {over, "needs more than " + cap + " genes"},
    };
    const auto text = [](const std::string& hidden) {
        return "<Interpreter type=\"ThreeLayerNet\" name=\"n\"><ThreeLayerNet numHidden=\"" + hidden +
               "\"/><Inputs><Input name=\"a\" type=\"Real\"/></Inputs><Outputs><Output name=\"y\" "
               "type=\"Real\"/></Outputs></Interpreter>";
    };
    for (const Case& c : cases)
        EXPECT_EQ("ThreeLayerNet 'n': numHidden " + c.written + " " + c.problem,
                  testsupport::messageOf<QXException>([&] { interpreterAs<ThreeLayerNet>(text(c.written)); }));
    // A count that is not one whole number is refused naming its text,
    // where strtoll took "3abc" as 3 and a word as none.
    for (const std::string written : {"3abc", "abc", "2.5", "1e3"})
        EXPECT_EQ("The attribute numHidden of <ThreeLayerNet> is " + written + ", not a whole number",
                  testsupport::messageOf<InvalidXMLException>(
                      [&] { interpreterAs<ThreeLayerNet>(text(written)); }));

    auto largest = interpreterAs<ThreeLayerNet>(text(fits));
    ASSERT_NE(nullptr, largest);
    EXPECT_EQ(static_cast<std::size_t>(4 * most + 2), largest->getChromosomes().front().getGenes().size());

    // The script's setter keeps the count it had.
    auto net = storedNet({"a"}, {"y"}, 2);
    EXPECT_EQ("ThreeLayerNet 'net': numHidden -3 is negative",
              testsupport::messageOf<QXException>([&] { net->setNumHidden(-3); }));
    EXPECT_EQ(2, net->getNumHidden());
    // 2 * 3 + 1 * 4 = 10, the layout for two hidden nodes: the refused call leaves the genes alone
    // as well as the count.
    EXPECT_EQ(10u, net->getChromosomes().front().getGenes().size());
}

TEST_F(ThreeLayerNetTest, ACopyTiesItsWeightEntriesToItself)
{
    auto net = storedNet({"a"}, {"y"}, 1);
    setGenes(*net, {0, 1, 2, 3, 4, 5});
    std::unique_ptr<Interpreter> copy = net->clone();
    auto* copied = dynamic_cast<ThreeLayerNet*>(copy.get());
    ASSERT_NE(nullptr, copied);
    // An entry that still had the original as its owner would point at another net, and at a
    // destroyed one once the original is gone.
    EXPECT_EQ(copied, copied->getWeights()[2].getOwner());
    EXPECT_EQ(2.0f, copied->getWeights()[2].getInitialValue());
    EXPECT_EQ(1u, copied->getInputs().getVariables().size());
}

TEST_F(ThreeLayerNetTest, TheIndividualReleasesItsNetsAfterTheRun)
{
    Individual individual;
    individual.addInterpreter(storedNet({"a"}, {"y"}, 1));
    auto& net = static_cast<ThreeLayerNet&>(individual.getInterpreter(0));
    individual.prepareForSimulation();
    individual.initializeForSimulation();
    EXPECT_TRUE(net.isConnected());
    individual.releaseAfterSimulation();
    EXPECT_FALSE(net.isConnected());
    EXPECT_TRUE(net.getInputConnections().empty());
    EXPECT_TRUE(net.getOutputConnections().empty());
}

// Scripts reach an individual's nets by name, so two of one individual
// never share one: a rename to another's name is refused, a free name is
// where the individual finds the net from then on.
TEST_F(ThreeLayerNetTest, ANetsRenameToAnotherNetsNameOfItsIndividualIsRefused)
{
    Individual individual;
    individual.addInterpreter(storedNet({"a"}, {"y"}, 1));
    individual.addInterpreter(storedNet({"b"}, {"z"}, 1));
    auto& first = static_cast<ThreeLayerNet&>(individual.getInterpreter(0));
    auto& second = static_cast<ThreeLayerNet&>(individual.getInterpreter(1));
    // storedNet names both nets "net"; this gives the second a name that the first can then
    // collide with.
    second.setName("other");
    EXPECT_EQ(&second, individual.getChildSymbol("other"));
    EXPECT_EQ("ThreeLayerNet with the name 'other' already exists.",
              testsupport::messageOf<DuplicateNameException>([&] { first.setName("other"); }));
    EXPECT_EQ("net", first.getName());
    EXPECT_EQ(&second, individual.getChildSymbol("other"));
    first.setName("renamed");
    EXPECT_EQ(&first, individual.getChildSymbol("renamed"));
    EXPECT_EQ(nullptr, individual.getChildSymbol("net"));
}

} // namespace
