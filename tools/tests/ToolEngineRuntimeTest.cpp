/*
 * Builds a RuntimeEngine whose tool engine comes from the tools' creator and calls it through the
 * interface the runtime uses. The fixture holds that interface and the concrete ToolEngine behind
 * it: most calls go in through the first, and their effects are read from the second. The long
 * test is a table of steps run in order on one engine, so each step starts from the state the
 * earlier ones left. A recording client shows which calls are reported as scene changes.
 */
#include "tools/tests/SelectionTestSupport.h"

#include "base/core/commands/CommandHistory.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineClient.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/Geometry.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ToolEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tools' creator for the length of one test.
class ToolEngineCreatorScope {
public:
    // The fixture declares this scope before the runtime engine, so the creator is in place when
    // the engine is built and is cleared after the engine is gone.
    ToolEngineCreatorScope()
    {
        RuntimeCreators::setToolEngineCreator(
            [](RuntimeEngine& engine) { return std::make_unique<ToolEngine>(&engine); });
    }
    ~ToolEngineCreatorScope() { RuntimeCreators::setToolEngineCreator({}); }
    // A copy's destructor would clear the creator while the first scope still needs it.
    ToolEngineCreatorScope(const ToolEngineCreatorScope&) = delete;
    ToolEngineCreatorScope& operator=(const ToolEngineCreatorScope&) = delete;
};

// Keeps the calls by name and in order, so a test can check the exact sequence or that nothing was
// reported.
class RecordingClient : public ToolEngineClient {
public:
    void sceneModified() override { calls.push_back("sceneModified"); }
    void refreshMode() override { calls.push_back("refreshMode"); }
    std::vector<std::string> calls;
};

class RuntimeToolEngineTest : public ::testing::Test {
protected:
    RuntimeToolEngineTest()
    {
        // The libraries this program's other tests register are all the
        // engine needs here; a second registration would be refused.
        RuntimeEngine::setRegistrationRoutine([] {});
        runtime = std::make_unique<RuntimeEngine>();
        tools = runtime->getToolEngine();
        // Null if the engine was made by another creator; each test asserts on it before going on.
        concrete = dynamic_cast<ToolEngine*>(tools);
    }
    // The scene and the client are declared after the runtime engine and would be destroyed before
    // it. Resetting here makes the engine go while the objects it points to still exist.
    ~RuntimeToolEngineTest() override { runtime.reset(); }

    void pick(const std::vector<std::string>& names, int flags)
    {
        ToolClient::Picks picks;
        for (const std::string& name : names)
            picks.push_back(PickHit{scene.byName(name)});
        // Goes through the concrete engine, with the picks in the order of the names and the mouse
        // flags choosing the operation.
        concrete->changeSelection(picks, flags);
    }

    CommandHistory history;
    ToolEngineCreatorScope creator;
    std::unique_ptr<RuntimeEngine> runtime;
    ToolEngineInterface* tools = nullptr;
    ToolEngine* concrete = nullptr;
    selectiontest::SelectionScene scene;
    RecordingClient client;
};

TEST_F(RuntimeToolEngineTest, MadeByTheRuntimeEngineAndCurrentUntilDestroyed)
{
    ASSERT_NE(nullptr, concrete);
    EXPECT_EQ(&tools->getSelection(), EditingSelection::getCurrent());
    // This destroys the tool engine too, so neither pointer to it may be used from here on; only
    // the static lookup is checked.
    runtime.reset();
    EXPECT_EQ(nullptr, EditingSelection::getCurrent());
}

TEST_F(RuntimeToolEngineTest, AnswersTheRuntimesCallsThroughItsInterface)
{
    ASSERT_NE(nullptr, concrete);
    tools->setClient(&client);
    selectiontest::RecordingSelectionListener listener;
    selectiontest::NamedSource settings{"settings"};
    struct Step {
        const char* what;
        std::function<void()> call;
        std::function<bool()> holds;
    };
    // The steps depend on their order: the pick of "b" made in the removal step is what the later
    // steps move and copy.
    const Step steps[] = {
        {"addSelectionListener hears a pick",
         [&] {
             tools->addSelectionListener(&listener);
             // Added twice on purpose: one pick must still be told once, so a duplicate listener
             // is not kept.
             tools->addSelectionListener(&listener);
             pick({"a"}, platform::ui::MouseKeyFlags::kLeft);
         },
         [&] { return listener.told.size() == 1; }},
        {"getSelection is the primary buffer",
         [] {},
         [&] { return &tools->getSelection() == &concrete->getSelectionStack().getPrimary(); }},
        {"hasSelected by view: no joint among plain nodes", [] {},
         [&] { return !tools->hasSelected(ToolEngineInterface::SelectionView::Joints); }},
        {"getSelectedCharacters: none", [] {}, [&] { return tools->getSelectedCharacters().empty(); }},
        {"setGlobalPropertySources stand for an empty selection",
         [&] {
             // The sources are only handed over here; clearing the selection is what makes the
             // primary buffer fall back on them and mark itself as default.
             tools->setGlobalPropertySources({&settings});
             concrete->clearSelection();
         },
         [&] { return concrete->getSelectionStack().getPrimary().isDefault && tools->getSelectionDataFlag(); }},
        {"setEditedCharacter restricts the picks", [&] { tools->setEditedCharacter(nullptr); },
         [&] { return concrete->getSelectFilter().getAncestor() == nullptr; }},
        {"removeSelectionListener", [&] {
             // By now the listener has been told twice, once for the pick of "a" and once more in
             // the steps since. A third entry after this pick would mean it is still listening.
             tools->removeSelectionListener(&listener);
             pick({"b"}, platform::ui::MouseKeyFlags::kLeft);
         },
         [&] { return listener.told.size() == 2; }},
        {"a transform edit tells the client",
         [&] { concrete->translateSelection(QX::Vector3(1.0f, 0.0f, 0.0f)); },
         [&] { return client.calls == std::vector<std::string>{"sceneModified"}; }},
        {"copySelection fills the clipboard", [&] { tools->copySelection(); },
         [&] { return tools->getClipboardSize() == 1; }},
        {"beginSceneEdit sets the selection aside for the edit", [&] { tools->beginSceneEdit(true); },
         [&] { return concrete->getSelectionStack().getPromoteToCharacter(); }},
        {"endSceneEdit", [&] { tools->endSceneEdit(); },
         [&] { return !concrete->getSelectionStack().getPromoteToCharacter(); }},
        {"resetToolState empties the selection", [&] { tools->resetToolState(); },
         [&] { return concrete->getSelectionStack().getPrimary().objects.empty(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The call comes before its check, and the trace names the step if the check fails.
        step.call();
        EXPECT_TRUE(step.holds());
    }
}

// Without a scene object chosen, neither call changes the scene or the
// selection; the hinge command has no effect of its own at all.
TEST_F(RuntimeToolEngineTest, HingeAndKeyOnAnEmptySelectionLeaveEverythingAlone)
{
    ASSERT_NE(nullptr, concrete);
    tools->setClient(&client);
    tools->createHingeJoint();
    tools->createKey();
    EXPECT_TRUE(client.calls.empty());
    // A key would have needed a channel, so an empty channel list shows that none was made.
    EXPECT_TRUE(runtime->getWorld()->getScene().getChannels().empty());
    // From here one object is selected, and the hinge command must still report nothing and leave
    // that object selected. The pick itself is not reported to the client either.
    pick({"a"}, platform::ui::MouseKeyFlags::kLeft);
    tools->createHingeJoint();
    EXPECT_TRUE(client.calls.empty());
    EXPECT_EQ(1u, concrete->getSelectionStack().getPrimary().getSelectedObjectNodes().size());
}

} // namespace
