#include "runtime/GraphEngine.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/expr/properties/ChangePropertyCommand.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/SymbolResolver.h"
#include "runtime/tests/GraphTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using QXData::GraphEngineData;
using QXData::GraphEntryData;

namespace {

// A scene's graph settings with two sampled entries over the probes.
const char* const kSceneText = "<Scene><GraphView updateSynchronously=\"true\"><GraphEntries>"
                              "<GraphEntryData expression=\"a.v\" isActive=\"true\"/>"
                              "<GraphEntryData expression=\"b.v * 2\" isActive=\"true\"/>"
                              "</GraphEntries></GraphView></Scene>";

// Samples (and now and then resets) on a thread of its own, as the timer,
// strobe and evolution threads do, until told to stop.
class Sampler {
public:
    Sampler(GraphEngine& engine, graphtest::ProbeScope& probes)
        : m_thread([this, &engine, &probes] {
              // The probes are the names in scope of this thread's resets.
              SymbolResolver scope(&probes.container);
              while (!m_stop) {
                  if (m_steps % 16 == 0)
                      engine.resetSamples();
                  engine.recordSample();
                  ++m_steps;
              }
          })
    {
    }
    ~Sampler() { stop(); }

    // True once the thread has taken the given number of steps more.
    bool waitForSteps(int more)
    {
        const int target = m_steps + more;
        const auto deadline = std::chrono::steady_clock::now() + runtimetest::kTimeOut;
        while (m_steps < target) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_steps{0};
    std::thread m_thread;
};

class GraphEngineThreadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { graphtest::registerOnce(); }

    void loadScene()
    {
        std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(kSceneText);
        settings.loadFromXML(document->getRootElement().getElement(GraphEngineData::kElementName));
    }

    graphtest::ProbeScope probes;
    GraphEngineData settings;
    GraphEngine engine{nullptr};
};

TEST_F(GraphEngineThreadTest, EntriesReplacedAndRemovedWhileAnotherThreadSamplesLeaveNoCurveBehind)
{
    engine.setGraphEngineData(&settings);
    settings.setMinNumTimeSteps(8);
    loadScene();
    CommandHistory history;
    Sampler sampler(engine, probes);
    ASSERT_TRUE(sampler.waitForSteps(20));

    for (int round = 0; round < 40; ++round) {
        // A scene load deletes every entry the curves plot.
        loadScene();
        ASSERT_TRUE(sampler.waitForSteps(2));
        // A removal through the property editor, its undo and redo.
        history.submit(settings.createRemoveEntryCommand(settings.getEntries().at(0)));
        ASSERT_TRUE(sampler.waitForSteps(2));
        history.undo();
        history.redo();
        // An undone addition takes the new entry out again.
        history.submit(settings.createAddEntryCommand(nullptr));
        ASSERT_TRUE(sampler.waitForSteps(2));
        history.undo();
        // A cleared history deletes the entries its commands held.
        history.clear();
        ASSERT_TRUE(sampler.waitForSteps(2));
    }
    sampler.stop();

    // Every curve left plots an entry of the list.
    for (const GraphEngine::Curve& curve : engine.getCurves())
        EXPECT_NE(settings.getEntries().indexOf(curve.entry), GraphEngineData::Entries::npos);
}

// The first element of a property list.
class FirstElement : public PropertyIterator::CallBack {
public:
    bool operator()(const PropertyIterator& element) override
    {
        first = element;
        return false;
    }
    PropertyIterator first;
};

TEST_F(GraphEngineThreadTest, EntriesAddedAndRemovedThroughThePropertyTreeWhileAnotherThreadSamplesLeaveNoCurveBehind)
{
    engine.setGraphEngineData(&settings);
    settings.setMinNumTimeSteps(8);
    loadScene();
    CommandHistory history;
    const PropertyIterator list = settings.getPropertyIterator();
    Sampler sampler(engine, probes);
    ASSERT_TRUE(sampler.waitForSteps(20));

    for (int round = 0; round < 40; ++round) {
        FirstElement walk;
        list.forEach(walk);
        ASSERT_FALSE(walk.first.isNull());
        // A new entry after the first, then the first removed, both undone.
        list.addElement(nullptr, walk.first, nullptr, &settings);
        ASSERT_TRUE(sampler.waitForSteps(2));
        list.removeElement(nullptr, walk.first, &settings);
        ASSERT_TRUE(sampler.waitForSteps(2));
        history.undo();
        history.undo();
        // The editor recolours it. (Its text is not rewritten here: compiling
        // an expression uses the expression language's process-wide symbol
        // context, which the sampler's resets use too.)
        ExprParser::ValuePtr property = walk.first.getValue(GraphEntryData::kColorPropertyId);
        ExprParser::ValuePtr before;
        property.getValue(before);
        ExprParser::ValuePtr after;
        after.setInt(round);
        history.submit(std::make_unique<Commands::ChangePropertyCommand>(property, nullptr, 0, before, after));
    }
    sampler.stop();

    EXPECT_EQ(settings.getEntryCount(), 2u);
    EXPECT_EQ(settings.getEntries().at(0)->getColor(), 39);
    for (const GraphEngine::Curve& curve : engine.getCurves())
        EXPECT_NE(settings.getEntries().indexOf(curve.entry), GraphEngineData::Entries::npos);
}

TEST_F(GraphEngineThreadTest, LoadingDropsTheCurvesOfTheReplacedEntries)
{
    engine.setGraphEngineData(&settings);
    loadScene();
    {
        SymbolResolver scope(&probes.container);
        engine.resetSamples();
    }
    ASSERT_EQ(engine.getCurves().size(), 2u);
    loadScene();
    EXPECT_TRUE(engine.getCurves().empty());
    // Sampling goes on without them.
    engine.recordSample();
    EXPECT_EQ(engine.getSampleCount(), 1);

    {
        SymbolResolver scope(&probes.container);
        engine.resetSamples();
    }
    CommandHistory history;
    history.submit(settings.createRemoveEntryCommand(settings.getEntries().at(1)));
    const std::vector<GraphEngine::Curve> curves = engine.getCurves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].entry, settings.getEntries().at(0));
}

} // namespace
