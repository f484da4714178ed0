/*
 * Checks that registration gives the world a creator that reads an individual's file into an
 * Individual, handed back as an EvaluationTask, and that a missing file throws instead of giving
 * null.
 */
#include "base/core/errors/QXException.h"
#include "behaviours/Individual.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "scene/model/services/EvaluationTask.h"
#include "scene/model/services/WorldSetUpCreators.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string fixturePath(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/individuals/" + name;
}

TEST(WorldIndividualCreatorTest, TheRegistrationLetsTheWorldReadTheIndividualToRun)
{
    behaviourtest::registerOnce();
    WorldSetUpCreators::IndividualCreator create = WorldSetUpCreators::getIndividualCreator();
    ASSERT_NE(nullptr, create);

    std::unique_ptr<EvaluationTask> task = create(fixturePath("test-kind-text.qxi"));
    auto* individual = dynamic_cast<Individual*>(task.get());
    ASSERT_NE(nullptr, individual);
    EXPECT_EQ(2u, individual->getNumInterpreters());
    // Addresses are compared: the lookup by name has to give the individual's own interpreter, not
    // a copy.
    EXPECT_EQ(&individual->getInterpreter(0), task->getInterpreterSymbols()->getChildSymbol("legs"));

    EXPECT_THROW(create(fixturePath("missing.qxi")), QXException);
}

} // namespace
