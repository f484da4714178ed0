/*
 * Runs BehaviourData events on an imported behaviour called "locator" and checks which helper
 * graphics reach the renderer. createRenderObjectsRecursive gives the event a render object and a
 * compound; incarnate then has the factory make TestLocators, each of which puts a new render
 * object into that compound. The tests compare raw pointers, what the locators drew against what
 * the compound holds. Render objects first and incarnate second is the order that fills the
 * compound, and the last test leaves out the first step.
 */
#include "behaviours/BehaviourData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/persist/FileProject.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "behaviours/tests/EventsDir.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/renderer/HelperGraphicInterface.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tests/support/UserInterfaceFlagScope.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using QXData::BehaviourData;

namespace {

using behaviourtest::kEventsDir;

// A render object that draws nothing.
class Drawn : public Renderable {
public:
    void draw(unsigned) override {}
};

// A compound that keeps its members in order and forgets them when cleared;
// the test owns them.
class Compound : public Renderable {
public:
    // The body's head is the parameter, which hides the field of the same name; it is dereferenced
    // at once, so a compound needs a head that is not null.
    explicit Compound(Renderable* head) : head(head) { head->setContainer(this); }
    void addRenderable(Renderable* member) override { members.push_back(member); }
    void removeAllRenderables() override { members.clear(); }
    void draw(unsigned) override {}

    Renderable* head;
    std::vector<Renderable*> members;
};

// Makes plain render objects and compounds, owns them, and notes the calls
// the event makes.
class DrawingRenderer : public nodetest::RecordingRenderer {
public:
    // The unique_ptr in made keeps the object alive as long as the renderer, and growth of the
    // vector moves only the owning pointer, so the raw pointer handed out stays valid for later
    // comparisons.
    Renderable* createRenderObject(const Geometry* g, const QX::Matrix4* matrix, RenderObjectOwner* owner,
                                   const std::string& label) override
    {
        note("createRenderObject", g, matrix, owner, label);
        made.push_back(std::make_unique<Drawn>());
        return made.back().get();
    }
    // Leaves no note, so the first test can expect a single entry in calls although a compound was
    // made as well.
    Renderable* createCompoundRenderable(Renderable* head) override
    {
        compounds.push_back(std::make_unique<Compound>(head));
        return compounds.back().get();
    }
    void requestRedraw() override { ++redraws; }

    std::vector<std::unique_ptr<Renderable>> made;
    std::vector<std::unique_ptr<Compound>> compounds;
    int redraws = 0;
};

// A locator that builds its render object through the handle, places it
// under the parent it is given and notes what it is shown as.
class TestLocator : public SymbolSource, public HelperGraphicInterface {
public:
    std::string getClassName() override { return kClassName; }
    Renderable* createRenderObject(RendererHandle& handle, Renderable* parent) override
    {
        drawn = handle.createRenderObject(&Geometry::getNullGeometry(), nullptr, nullptr, "locator");
        if (parent)
            parent->addRenderable(drawn);
        return drawn;
    }
    // Keeps the whole sequence instead of the last value, which lets a test tell {false, true}
    // from {true}.
    void setVisibility(bool visible) override { shown.push_back(visible); }

    Renderable* drawn = nullptr;
    std::vector<bool> shown;
};

void registerLocatorOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ClassFactory<SymbolSource>::getInstance().registerCreator(
            HelperGraphicInterface::kClassName,
            [](const SymbolSource*) -> std::unique_ptr<SymbolSource> { return std::make_unique<TestLocator>(); },
            true);
    });
}

class BehaviourHelperGraphics : public testing::Test {
protected:
    BehaviourHelperGraphics()
    {
        behaviourtest::registerOnce();
        registerLocatorOnce();
        m_project.loadFromString("<Project><Imports><File type=\"BehaviourImport\" name=\"locator\" path=\"" +
                                 kEventsDir + "locator.xml\"/></Imports></Project>");
        world.getRenderer().renderer = &renderer;
    }
    // The world holds a plain pointer to the renderer, and renderer, declared later, is destroyed
    // before world; clearing the pointer here keeps the world's destruction from meeting a dead
    // object.
    ~BehaviourHelperGraphics() override { world.getRenderer().renderer = nullptr; }

    // The locators the running machine holds, in name order.
    static std::vector<TestLocator*> locators(BehaviourData& event)
    {
        std::vector<TestLocator*> found;
        // A graphic of another class becomes a null entry and still counts towards the size, which
        // is why the first test asserts on each pointer.
        for (HelperGraphicInterface* graphic : event.getHelperGraphics())
            found.push_back(dynamic_cast<TestLocator*>(graphic));
        return found;
    }

    // Declared first, so the scope opens before the project, world and renderer are built and
    // closes after they are gone.
    testsupport::UserInterfaceFlagScope flag{false};
    FileProject m_project;
    World world;
    DrawingRenderer renderer;
};

TEST_F(BehaviourHelperGraphics, TheEventDrawsNothingOfItsOwnAndGivesItsCompoundTheLocators)
{
    BehaviourData event("Behaviour01", 0, 10, 1, "locator");
    event.createRenderObjectsRecursive(&world.getRenderer(), nullptr);
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].rfind("createRenderObject ", 0), 0u);
    ASSERT_EQ(renderer.compounds.size(), 1u);
    Compound& compound = *renderer.compounds[0];
    EXPECT_EQ(compound.head, event.getRenderObject());
    EXPECT_TRUE(compound.members.empty()) << "empty until a run";

    event.incarnate();
    const std::vector<TestLocator*> held = locators(event);
    ASSERT_EQ(held.size(), 2u) << "the object variables aim and target, not the number";
    std::vector<Renderable*> drawn;
    for (TestLocator* locator : held) {
        ASSERT_NE(locator, nullptr);
        drawn.push_back(locator->drawn);
        EXPECT_EQ(locator->shown, std::vector<bool>{true}) << "the event's visibility at incarnation";
    }
    EXPECT_EQ(compound.members, drawn);
    EXPECT_EQ(renderer.redraws, 1);

    event.stopSimulation();
    EXPECT_TRUE(event.getHelperGraphics().empty());
    EXPECT_TRUE(compound.members.empty());
}

TEST_F(BehaviourHelperGraphics, VisibilityReachesTheLocatorsOnlyWhileTheyRun)
{
    BehaviourData event("Behaviour01", 0, 10, 1, "locator");
    event.createRenderObjectsRecursive(&world.getRenderer(), nullptr);
    // Set before any locator exists, the value is kept by the event and becomes the first entry,
    // false, that incarnate shows to each locator.
    event.setVisibility(false);
    EXPECT_EQ(renderer.redraws, 0) << "no locators yet";
    event.incarnate();
    const std::vector<TestLocator*> held = locators(event);
    ASSERT_EQ(held.size(), 2u);
    event.setVisibility(true);
    for (TestLocator* locator : held)
        EXPECT_EQ(locator->shown, (std::vector<bool>{false, true}));
    // One redraw came from incarnate, the second from setVisibility(true).
    EXPECT_EQ(renderer.redraws, 2);
    EXPECT_TRUE(event.getVisibility());
}

TEST_F(BehaviourHelperGraphics, ARepeatedIncarnationShowsOnlyTheNewMachinesLocators)
{
    BehaviourData event("Behaviour01", 0, 10, 1, "locator");
    event.createRenderObjectsRecursive(&world.getRenderer(), nullptr);
    event.incarnate();
    // No stopSimulation in between: were the first machine's objects left in the compound, it
    // would hold four members instead of two.
    event.incarnate();
    std::vector<Renderable*> drawn;
    for (TestLocator* locator : locators(event))
        drawn.push_back(locator->drawn);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(renderer.compounds[0]->members, drawn);
}

TEST_F(BehaviourHelperGraphics, WithoutARenderObjectTheLocatorsAreNotCollected)
{
    BehaviourData event("Behaviour01", 0, 10, 1, "locator");
    event.incarnate();
    EXPECT_TRUE(event.getHelperGraphics().empty());
    // Empty because createRenderObjectsRecursive was left out: neither the event nor a locator
    // asked this renderer for an object.
    EXPECT_TRUE(renderer.made.empty());
}

} // namespace
