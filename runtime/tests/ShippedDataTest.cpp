/*
 * Checks which files an OrvSEngine reads from data/ and where its version control preferences end
 * up. One test runs with data/ writable and reads the preferences file after the engine is gone.
 * The other runs in a child process where data/ is read-only: one engine changes a preference, and
 * a second engine must read it back from the state folder.
 */
#include "runtime/tests/RuntimeTestSupport.h"

#include "base/core/persist/FileProject.h"
#include "base/core/xml/XMLSchema.h"
#include "behaviours/BehaviourData.h"
#include "platform/os/SuiteFolders.h"
#include "runtime/OrvSEngine.h"
#include "runtime/PreferencesLocation.h"
#include "runtime/VersionControlManager.h"
#include "tests/support/EndChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// The files the program ships in data/, found through the system paths
// project (no project of the test's own is current).
TEST(ShippedDataTest, AnEngineOverTheSystemProjectFindsItsSchemaTableAndPreferences)
{
    runtimetest::installRegistration();
    ASSERT_TRUE(FileProject::getInstance().findFileInProject(FileProject::IMPORTS, OrvSEngine::kSchemaImportType,
                                                             OrvSEngine::kSchemaImportName) == nullptr);
    const std::filesystem::path data = platform::os::SuiteFolders::find().data;
    {
        // The block destroys the engine before versionControl.xml is read, so the check sees what
        // the engine left behind.
        OrvSEngine engine;
        EXPECT_NE(nullptr, engine.getXMLSchema().findDefinition("Vector3"));
        // Compares addresses: BehaviourData must point at this engine's own table, not at an equal
        // copy.
        EXPECT_EQ(&engine.getCompatibilityTable(), QXData::BehaviourData::getCompatibilityTable());
        EXPECT_EQ(VersionControlManager::NONE, engine.getVersionControlManager().getSystem());
        EXPECT_EQ(VersionControlManager::ASK, engine.getVersionControlManager().getAction(VersionControlManager::ON_SAVE));
    }
    // data/ is writable here: the preferences went back to it unchanged.
    const std::string written = TempDir::readFile(data / "versionControl.xml");
    EXPECT_NE(std::string::npos, written.find("System=\"None\"")) << written;
    EXPECT_NE(std::string::npos, written.find("OnOpen=\"Ask\" OnSave=\"Ask\" OnSaveNew=\"Ask\" OnClose=\"Ask\""))
        << written;
}

// The case runs in a child that gives up root (as nobody), for which the
// build tree's data/ is read-only, and reports through its exit status.
[[noreturn]] void writeAndReadBackAsNobody()
{
    // The state folder must be set before the first engine is made, or the preferences could go
    // elsewhere.
    const std::filesystem::path state = testsupport::enterUnprivilegedChild("kestrova-state");
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    const std::filesystem::path data = platform::os::SuiteFolders::find().data;
    // access returns 0 when writing is allowed; with a writable data/ the case would prove nothing
    // about the state folder.
    CHILD_CHECK(::access(data.c_str(), W_OK) != 0);
    const std::string shipped = TempDir::readFile(data / "versionControl.xml");

    runtimetest::installRegistration();
    {
        OrvSEngine engine;
        engine.getVersionControlManager().setSystem(VersionControlManager::REVISION_CONTROL);
    }
    const std::filesystem::path kept = state / PreferencesLocation::kProgramName / "versionControl.xml";
    CHILD_CHECK(std::filesystem::exists(kept));
    CHILD_CHECK(TempDir::readFile(kept).find("System=\"Perforce\"") != std::string::npos);
    CHILD_CHECK(TempDir::readFile(data / "versionControl.xml") == shipped);
    {
        // The shipped file was just found unchanged, so the changed setting has to come from the
        // kept copy.
        OrvSEngine again;
        CHILD_CHECK(again.getVersionControlManager().getSystem() == VersionControlManager::REVISION_CONTROL);
    }
    // With an error code remove_all reports failure without throwing, so a failed cleanup does not
    // change the exit status.
    std::error_code error;
    std::filesystem::remove_all(state, error);
    ::testsupport::endChildProcess(0);
}

TEST(ShippedDataTest, WithDataReadOnlyThePreferencesGoToTheStateFolderAndComeBackFromIt)
{
    // This style starts the test program afresh for the child, so threads of the parent cannot
    // leave locks held in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(writeAndReadBackAsNobody(), ::testing::ExitedWithCode(0), "");
}

} // namespace
