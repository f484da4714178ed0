#include "app/shell/versioncontrol/AssetManagerConnector.h"
#include "app/shell/versioncontrol/RevisionControlConnector.h"
#include "app/shell/versioncontrol/tests/VersionControlTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

using Calls = std::vector<std::string>;

TEST(VersionControlConnectorTest, AWholeAssetManagerLibraryForwardsEveryCall)
{
    const ConnectorStandInProbe probe(connectorsBesideProgram() / AssetManagerConnector::kLibraryFileName);
    const AssetManagerConnector connector(connectorsBesideProgram());
    ASSERT_TRUE(connector.isAvailable());
    // Just this one function answers true, so a connector that returned a fixed value or another
    // function's answer would fail one of the checks below.
    probe.setAnswer("OnPreSave", true);
    EXPECT_FALSE(connector.onPreOpen("/work/scenes/a walk.kps"));
    EXPECT_FALSE(connector.onPostOpen("/work/scenes/a.kps"));
    EXPECT_TRUE(connector.onPreSave("/work/scenes/ü.kps"));
    EXPECT_FALSE(connector.onPostSave("/work/scenes/a.kps"));
    EXPECT_FALSE(connector.onPreClose("/work/scenes/a.kps"));
    EXPECT_FALSE(connector.onSettings());
    // The record keeps the order of the calls and the exact path text, with its blank and its
    // non-ASCII letter.
    EXPECT_EQ((Calls{"OnPreOpen(/work/scenes/a walk.kps)", "OnPostOpen(/work/scenes/a.kps)",
                     "OnPreSave(/work/scenes/ü.kps)", "OnPostSave(/work/scenes/a.kps)",
                     "OnPreClose(/work/scenes/a.kps)", "OnSettings()"}),
              probe.calls());
}

TEST(VersionControlConnectorTest, AWholeRevisionControlLibraryForwardsEveryCall)
{
    const ConnectorStandInProbe probe(connectorsBesideProgram() / RevisionControlConnector::kLibraryFileName);
    const RevisionControlConnector connector(connectorsBesideProgram());
    ASSERT_TRUE(connector.isAvailable());
    // One query is set to true and the other left alone, so the two cannot be mixed up unnoticed.
    probe.setAnswer("isFileManaged", true);
    probe.setRoot("/depot/ws");
    EXPECT_FALSE(connector.runAdd("/depot/ws/a.kps"));
    EXPECT_FALSE(connector.runEdit("/depot/ws/b.kps"));
    EXPECT_FALSE(connector.runSubmit("/depot/ws/c.kps"));
    EXPECT_FALSE(connector.runSync("/depot/ws/d.kps"));
    EXPECT_EQ("/depot/ws", connector.getRootPath());
    EXPECT_TRUE(connector.isFileManaged("/depot/ws/e.kps"));
    EXPECT_FALSE(connector.isFileCheckedOut("/depot/ws/f.kps"));
    EXPECT_EQ((Calls{"runAdd(/depot/ws/a.kps)", "runEdit(/depot/ws/b.kps)", "runSubmit(/depot/ws/c.kps)",
                     "runSync(/depot/ws/d.kps)", "getRootPath(260)", "isFileManaged(/depot/ws/e.kps)",
                     "isFileCheckedOut(/depot/ws/f.kps)"}),
              probe.calls());
}

// An incomplete library must count as a missing one: the connector reports itself unavailable and
// its calls answer false or an empty root.
TEST(VersionControlConnectorTest, AMissingOrIncompleteLibraryMakesTheSystemUnavailable)
{
    const struct {
        const char* name;
        std::filesystem::path folder;
    } cases[] = {
        {"no library", foldersWithoutConnectors()},
        {"one function missing", incompleteConnectors()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AssetManagerConnector assetManager(c.folder);
        EXPECT_FALSE(assetManager.isAvailable());
        EXPECT_FALSE(assetManager.onPreOpen("/a.kps"));
        EXPECT_FALSE(assetManager.onSettings());

        const RevisionControlConnector revisionControl(c.folder);
        EXPECT_FALSE(revisionControl.isAvailable());
        EXPECT_FALSE(revisionControl.isFileManaged("/a.kps"));
        EXPECT_FALSE(revisionControl.runSubmit("/a.kps"));
        EXPECT_EQ("", revisionControl.getRootPath());
    }
    // The incomplete libraries were loaded and looked at, but none of their
    // functions was called.
    const ConnectorStandInProbe vault(incompleteConnectors() / AssetManagerConnector::kLibraryFileName);
    const ConnectorStandInProbe depot(incompleteConnectors() / RevisionControlConnector::kLibraryFileName);
    {
        const AssetManagerConnector assetManager(incompleteConnectors());
        const RevisionControlConnector revisionControl(incompleteConnectors());
        // The results do not matter here; what counts is that nothing reaches the libraries'
        // records.
        assetManager.onPreOpen("/a.kps");
        revisionControl.runEdit("/a.kps");
        revisionControl.getRootPath();
    }
    EXPECT_TRUE(vault.calls().empty());
    EXPECT_TRUE(depot.calls().empty());
}

TEST(VersionControlConnectorTest, ARootAsLongAsTheBufferIsCutRatherThanReadPast)
{
    const ConnectorStandInProbe probe(connectorsBesideProgram() / RevisionControlConnector::kLibraryFileName);
    const RevisionControlConnector connector(connectorsBesideProgram());
    // Forty characters more than the buffer holds; the result keeps the first
    // kConnectorRootPathSize - 1, which leaves one place for the terminator.
    const std::string longRoot(kConnectorRootPathSize + 40, 'r');
    probe.setRoot(longRoot);
    EXPECT_EQ(longRoot.substr(0, kConnectorRootPathSize - 1), connector.getRootPath());
}

// Walks the objects the dynamic loader has mapped and looks for one whose path starts with the
// folder. The slash added to the folder keeps a neighbour with a longer name, such as lib2 beside
// lib, from matching.
bool loadedFrom(const std::filesystem::path& folder)
{
    struct Search {
        std::string folder;
        bool found = false;
    } search{folder.string() + "/", false};
    // dl_iterate_phdr takes a plain function pointer, so the lambda captures nothing and gets its
    // state through the data argument.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            if (info->dlpi_name && std::string(info->dlpi_name).rfind(s->folder, 0) == 0)
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

TEST(VersionControlConnectorTest, ALibraryOnTheSearchPathIsNeverLoaded)
{
    for (const char* file : {AssetManagerConnector::kLibraryFileName, RevisionControlConnector::kLibraryFileName}) {
        SCOPED_TRACE(file);
        // Without the file in place, the failure to load below would prove nothing.
        ASSERT_TRUE(std::filesystem::exists(connectorsOnSearchPath() / file));
        {
            const AssetManagerConnector assetManager(foldersWithoutConnectors());
            const RevisionControlConnector revisionControl(foldersWithoutConnectors());
            EXPECT_FALSE(assetManager.isAvailable());
            EXPECT_FALSE(revisionControl.isAvailable());
            EXPECT_FALSE(loadedFrom(connectorsOnSearchPath()));
        }
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // A lookup by bare name would have found it: the test means something.
        // (Under a sanitizer dlopen runs from its runtime library, whose
        // search path is not this program's, so the proof is left out.)
        void* searched = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, searched) << dlerror();
        EXPECT_TRUE(loadedFrom(connectorsOnSearchPath()));
        // The next round expects nothing loaded from this folder, so the handle must be given back
        // first.
        dlclose(searched);
#endif
    }
}

// A copy of the build (moved, or copied to another machine) searches the
// stand-ins beside its own test program, not those of the build it was
// linked in: the case above passes there too.
TEST(VersionControlConnectorTest, ACopyOfTheBuildSearchesItsOwnFolders)
{
    // The link names the file of the running program itself, whatever name it was started by.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    TempDir copy;
    const std::filesystem::path copied = copy / program.filename().string();
    std::error_code linked;
    // A hard link avoids copying the program but cannot cross file systems; the error code
    // overload reports that without throwing, and the plain copy takes over.
    std::filesystem::create_hard_link(program, copied, linked);
    if (linked)
        std::filesystem::copy_file(program, copied);
    std::filesystem::copy(connectorsOnSearchPath(), copy / connectorsOnSearchPath().filename().string(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path output = copy / "output.txt";
    // The filter also keeps the child from running this very test and starting children of its own
    // without end.
    std::string filter = "--gtest_filter=VersionControlConnectorTest.ALibraryOnTheSearchPathIsNeverLoaded";
    std::string programName = copied.string();
    std::vector<char*> argv{programName.data(), filter.data(), nullptr};
    // Standard output goes to the file first and standard error is then duplicated from it, so
    // both land in output.txt.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, programName.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, with 0 for success.
    ASSERT_EQ(0, spawned) << programName;
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    // The child must exit normally with status 0; its output is shown when it does not.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << TempDir::readFile(output);
}

TEST(VersionControlConnectorTest, TheProcessInstancesUseTheProgramsFolder)
{
    EXPECT_TRUE(AssetManagerConnector::getInstance().isAvailable());
    EXPECT_TRUE(RevisionControlConnector::getInstance().isAvailable());
    EXPECT_EQ(&AssetManagerConnector::getInstance(), &AssetManagerConnector::getInstance());
}

} // namespace
