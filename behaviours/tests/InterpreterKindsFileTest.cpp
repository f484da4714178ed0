/*
 * Loads one file holding both a ThreeLayerNet and an InitialVariableValues and checks that each
 * becomes its own class with its genes in place.
 */
#include "behaviours/EvolvedIndividual.h"
#include "behaviours/InitialVariableValues.h"
#include "behaviours/ThreeLayerNet.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(InterpreterKindsFile, AnEvolvedIndividualFileReadsBothKinds)
{
    // Must come before the load, which creates each interpreter from its registered type name.
    behaviourtest::registerOnce();
    EvolvedIndividual individual;
    individual.load(std::string(KESTROVA_TEST_DATA_DIR) + "/individuals/interpreters.qxi");
    ASSERT_EQ(2u, individual.getNumInterpreters());

    // The cast gives null if the loader chose another class, and the assertion then stops the test
    // before net is used.
    auto* net = dynamic_cast<ThreeLayerNet*>(&individual.getInterpreter(0));
    ASSERT_NE(nullptr, net);
    EXPECT_EQ("legs", net->getName());
    EXPECT_EQ(2, net->getNumInputs());
    EXPECT_EQ(1, net->getNumHidden());
    EXPECT_EQ(1, net->getNumOutputs());
    const DoubleArray& genes = net->getChromosomes().front().getGenes();
    ASSERT_EQ(7u, genes.size());
    EXPECT_EQ(2.0, genes[2]); // from "value" where "bin" is absent
    EXPECT_EQ(0.1, genes[6]);
    EXPECT_EQ("w_i1h0", net->getWeights()[3].getNameText());

    auto* values = dynamic_cast<InitialVariableValues*>(&individual.getInterpreter(1));
    ASSERT_NE(nullptr, values);
    ASSERT_EQ(2u, values->getVariables().size());
    EXPECT_EQ("speed", values->getVariables().at(1)->getNameText());
    // Entries read their genes by position, so this also shows that both lists kept the same
    // order.
    EXPECT_EQ(-9.81f, values->getVariables().at(0)->getInitialValue());
    EXPECT_EQ(1.5f, values->getVariables().at(1)->getInitialValue());
}

} // namespace
