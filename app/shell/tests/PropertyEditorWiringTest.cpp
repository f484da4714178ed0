#include "app/shell/tests/OrvActionAppTestSupport.h"

#include "app/dialogs/FolderDialogQuestion.h"
#include "app/shell/KestrovaRegistration.h"
#include "app/views/panels/properties/EngineTargetSelection.h"
#include "app/views/panels/properties/PropertiesControl.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "base/expr/properties/PropertyManager.h"
#include "runtime/OrvSEngine.h"
#include "scene/nodes/tree/HasDependentSelection.h"
#include "tools/selection/PropertySelectionEngine.h"
#include "tools/selection/SelectionBufferStack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace appshelltest {

namespace {

// The folder question installed now, left in place.
Properties::FolderQuestion* installedFolderQuestion()
{
    Properties::FolderQuestion* installed = Properties::PropertiesControl::installFolderQuestion(nullptr);
    Properties::PropertiesControl::installFolderQuestion(installed);
    return installed;
}

// Says what failed and ends the process with 1.
void failWiring(const char* what)
{
    std::cerr << what << std::endl;
    std::exit(1);
}

// An object with target objects, counting the selections handed to it.
class WiringTargetOwner : public PropertySource, public HasDependentSelection {
public:
    void getSelectionSettings(SelectionFilter&, SelectionFilter&, int&, int&) override {}
    void setDependentSelection(SelectionEventSource*) override { ++handed; }
    std::vector<std::string> getDependentNames() override { return {}; }
    int handed = 0;
};

} // namespace

// The whole program with its editing tools, whose registration the other
// tests of this executable do not run: each case runs in a process of its
// own.
class PropertyEditorWiringTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    void startWiredProgram()
    {
        Properties::FolderQuestion* before = installedFolderQuestion();
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        startApp();
        auto* selection = dynamic_cast<Properties::PropertySelectionEngine*>(
            OrvActionDoc::getEngine()->getPropertySelectionEngine());
        if (!selection || !selection->getManager())
            failWiring("no property selection engine");
        Properties::JOZPropertiesControlDriver* driver = frame().getPropertiesDriver();
        if (selection->getManager()->getControl() != driver || driver->getClient() != selection->getManager())
            failWiring("the selection's properties do not reach the driver");
        // The selection's next build fills the pane's grid.
        selection->getManager()->rebuild();
        if (driver->getNextItemId() == 0)
            failWiring("the grid shows no rows");
        // The category buttons' requests reach the engine's selection.
        WiringTargetOwner owner;
        Properties::EngineTargetSelection targets;
        targets.editTargets(owner);
        if (selection->getStack().getTarget() != &owner)
            failWiring("Select does not edit the owner's targets");
        targets.clearTargets(owner);
        if (owner.handed == 0)
            failWiring("Clear hands the owner no selection");
        OrvActionDoc::getEngine()->endSecondarySelection();
        if (!dynamic_cast<FolderDialogQuestion*>(installedFolderQuestion()))
            failWiring("path rows do not ask the folder browser");
        app.reset();
        if (installedFolderQuestion() != before)
            failWiring("the folder question outlives the program");
        std::exit(0);
    }
};

TEST_F(PropertyEditorWiringTest, TheSelectionsPropertiesReachTheGridAndPathRowsAskTheFolderBrowser)
{
    EXPECT_EXIT(startWiredProgram(), ::testing::ExitedWithCode(0), "");
}

} // namespace appshelltest
