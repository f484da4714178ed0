#include "app/shell/versioncontrol/RevisionControlClient.h"
#include "app/shell/versioncontrol/VersionControlObserver.h"
#include "app/shell/versioncontrol/tests/VersionControlTestSupport.h"
#include "runtime/VersionControlManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;
using VC = VersionControlManager;
using platform::ui::MessageAnswer;

// The root and the path below differ in letter case, so the rows that expect a call for kInside
// also need a comparison that ignores case.
constexpr const char* kWorkspaceRoot = "/Work/Depot";
constexpr const char* kInside = "/work/depot/scenes/walk.kps";

enum class FileOperation { PreOpen, PostOpen, PreView, PreSave, PostSave };
// The expected calls of the asset manager test follow this order.
constexpr FileOperation kEveryOperation[] = {FileOperation::PreOpen, FileOperation::PostOpen, FileOperation::PreView,
                                             FileOperation::PreSave, FileOperation::PostSave};

void perform(VersionControlObserver& observer, FileOperation operation, const std::filesystem::path& file)
{
    switch (operation) {
    case FileOperation::PreOpen:
        observer.preOpen(file);
        break;
    case FileOperation::PostOpen:
        observer.postOpen(file);
        break;
    case FileOperation::PreView:
        observer.preView(file);
        break;
    case FileOperation::PreSave:
        observer.preSave(file);
        break;
    case FileOperation::PostSave:
        observer.postSave(file);
        break;
    }
}

class VersionControlObserverTest : public ::testing::Test {
protected:
    VersionControlObserverTest()
        : vault(connectorsBesideProgram() / AssetManagerConnector::kLibraryFileName),
          depot(connectorsBesideProgram() / RevisionControlConnector::kLibraryFileName),
          assetManager(connectorsBesideProgram()), revisionControl(connectorsBesideProgram()),
          observer(manager, assetManager, revisionControl)
    {
        // The revision control cases depend on a root: with an empty one no file counts as inside
        // the workspace.
        depot.setRoot(kWorkspaceRoot);
    }

    // Members are built in this order: the observer comes last because it takes references to the
    // manager and both connectors.
    ConnectorStandInProbe vault;
    ConnectorStandInProbe depot;
    AssetManagerConnector assetManager;
    RevisionControlConnector revisionControl;
    VC manager;
    VersionControlObserver observer;
};

TEST_F(VersionControlObserverTest, WithoutASystemNothingIsAskedOrCalled)
{
    // A waiting Yes and a managed file would let an offer through, so the empty records come from
    // no system being chosen.
    AnsweredQuestions questions({MessageAnswer::Yes});
    depot.setAnswer("isFileManaged", true);
    for (FileOperation operation : kEveryOperation)
        perform(observer, operation, kInside);
    observer.showSettings();
    EXPECT_TRUE(vault.calls().empty());
    EXPECT_TRUE(depot.calls().empty());
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(VersionControlObserverTest, TheAssetManagerIsToldOfEveryOperation)
{
    manager.setSystem(VC::ASSET_MANAGER);
    for (FileOperation operation : kEveryOperation)
        perform(observer, operation, "/anywhere/a b.kps");
    observer.showSettings();
    // preView arrives at the library as OnPreOpen, which is why that entry appears twice. The path
    // lies outside the depot's root, so the workspace limit does not apply to this system.
    EXPECT_EQ((Calls{"OnPreOpen(/anywhere/a b.kps)", "OnPostOpen(/anywhere/a b.kps)", "OnPreOpen(/anywhere/a b.kps)",
                     "OnPreSave(/anywhere/a b.kps)", "OnPostSave(/anywhere/a b.kps)", "OnSettings()"}),
              vault.calls());
    EXPECT_TRUE(depot.calls().empty());
}

TEST_F(VersionControlObserverTest, RevisionControlOffersFollowTheFileAndTheActions)
{
    struct Case {
        const char* name;
        FileOperation operation;
        // Governs PreOpen and PreView; onSave governs PreSave and PostSave, also for a new file.
        // Many rows give the action that should not count a different value, so reading the wrong
        // one fails.
        int onOpen;
        int onSave;
        bool managed;
        bool checkedOut;
        const char* file;
        // Some rows queue a Yes although no question is expected: in the "open, never" row a
        // question would be answered and lead to a runEdit.
        std::deque<MessageAnswer> answers;
        Calls calls;
        Calls questions;
    };
    const std::string edit = std::string("runEdit(") + kInside + ")";
    const std::string sync = std::string("runSync(") + kInside + ")";
    // A new file is added and then submitted on a single answer: with ASK and Yes the expected
    // calls are add and submit, and the one question is addQ.
    const std::string add = std::string("runAdd(") + kInside + ")";
    const std::string submit = std::string("runSubmit(") + kInside + ")";
    const char* checkOut = RevisionControlClient::kCheckOutQuestion;
    const char* syncQ = RevisionControlClient::kSyncQuestion;
    const char* addQ = RevisionControlClient::kAddQuestion;
    const char* checkIn = RevisionControlClient::kCheckInQuestion;
    // Trace of the "save, ask, yes" row: the file is managed and not checked out, so checkOut is
    // asked, and the Yes leads to runEdit. The last rows use a path outside the root, where even
    // ALWAYS gives no call; /work/depot2 begins with the root's text but is another folder.
    const Case cases[] = {
        {"open, ask, yes", FileOperation::PreOpen, VC::ASK, VC::NEVER, true, false, kInside, {MessageAnswer::Yes}, {edit}, {checkOut}},
        {"open, ask, no", FileOperation::PreOpen, VC::ASK, VC::ALWAYS, true, false, kInside, {MessageAnswer::No}, {}, {checkOut}},
        {"open, always", FileOperation::PreOpen, VC::ALWAYS, VC::NEVER, true, false, kInside, {}, {edit}, {}},
        {"open, never", FileOperation::PreOpen, VC::NEVER, VC::ALWAYS, true, false, kInside, {MessageAnswer::Yes}, {}, {}},
        {"open, not managed", FileOperation::PreOpen, VC::ALWAYS, VC::ALWAYS, false, false, kInside, {}, {}, {}},
        {"after opening", FileOperation::PostOpen, VC::ALWAYS, VC::ALWAYS, true, true, kInside, {}, {}, {}},
        {"view, ask, yes", FileOperation::PreView, VC::ASK, VC::NEVER, true, false, kInside, {MessageAnswer::Yes}, {sync}, {syncQ}},
        {"view, always", FileOperation::PreView, VC::ALWAYS, VC::NEVER, true, false, kInside, {}, {sync}, {}},
        {"view, checked out", FileOperation::PreView, VC::ALWAYS, VC::ALWAYS, true, true, kInside, {}, {}, {}},
        {"save, always", FileOperation::PreSave, VC::NEVER, VC::ALWAYS, true, false, kInside, {}, {edit}, {}},
        {"save, ask, yes", FileOperation::PreSave, VC::NEVER, VC::ASK, true, false, kInside, {MessageAnswer::Yes}, {edit}, {checkOut}},
        {"save, checked out", FileOperation::PreSave, VC::ALWAYS, VC::ALWAYS, true, true, kInside, {}, {}, {}},
        {"save, not managed", FileOperation::PreSave, VC::ALWAYS, VC::ALWAYS, false, false, kInside, {}, {}, {}},
        {"new file, always", FileOperation::PostSave, VC::NEVER, VC::ALWAYS, false, false, kInside, {}, {add, submit}, {}},
        {"new file, ask, yes", FileOperation::PostSave, VC::NEVER, VC::ASK, false, false, kInside, {MessageAnswer::Yes}, {add, submit}, {addQ}},
        {"new file, ask, no", FileOperation::PostSave, VC::ALWAYS, VC::ASK, false, false, kInside, {MessageAnswer::No}, {}, {addQ}},
        {"new file, never", FileOperation::PostSave, VC::ALWAYS, VC::NEVER, false, false, kInside, {}, {}, {}},
        {"checked out, always", FileOperation::PostSave, VC::NEVER, VC::ALWAYS, true, true, kInside, {}, {submit}, {}},
        {"checked out, ask, yes", FileOperation::PostSave, VC::NEVER, VC::ASK, true, true, kInside, {MessageAnswer::Yes}, {submit}, {checkIn}},
        {"checked out, ask, no", FileOperation::PostSave, VC::ALWAYS, VC::ASK, true, true, kInside, {MessageAnswer::No}, {}, {checkIn}},
        {"checked out, never", FileOperation::PostSave, VC::ALWAYS, VC::NEVER, true, true, kInside, {MessageAnswer::Yes}, {}, {}},
        {"saved, checked in", FileOperation::PostSave, VC::ALWAYS, VC::ALWAYS, true, false, kInside, {}, {}, {}},
        {"open outside", FileOperation::PreOpen, VC::ALWAYS, VC::ALWAYS, true, false, "/work/other/walk.kps", {}, {}, {}},
        {"new file outside", FileOperation::PostSave, VC::ALWAYS, VC::ALWAYS, false, false, "/work/other/walk.kps", {}, {}, {}},
        {"save in a sibling folder", FileOperation::PreSave, VC::ALWAYS, VC::ALWAYS, true, false, "/work/depot2/walk.kps", {}, {}, {}},
    };
    manager.setSystem(VC::REVISION_CONTROL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        depot.reset();
        depot.setRoot(kWorkspaceRoot);
        depot.setAnswer("isFileManaged", c.managed);
        depot.setAnswer("isFileCheckedOut", c.checkedOut);
        manager.setAction(VC::ON_OPEN, c.onOpen);
        manager.setAction(VC::ON_SAVE, c.onSave);
        AnsweredQuestions questions(c.answers);
        perform(observer, c.operation, c.file);
        // actions() is compared instead of calls(), whose record also holds queries such as
        // isFileManaged and getRootPath.
        EXPECT_EQ(c.calls, depot.actions());
        EXPECT_EQ(c.questions, questions.texts());
        for (const auto& request : questions.asked) {
            EXPECT_EQ("Perforce", request.caption);
            EXPECT_EQ(platform::ui::MessageButtons::YesNo, request.buttons);
            EXPECT_EQ(platform::ui::MessageOwner::None, request.owner);
            EXPECT_EQ(platform::ui::MessageIcon::None, request.icon);
        }
    }
    EXPECT_TRUE(vault.calls().empty());
}

TEST_F(VersionControlObserverTest, AStoredChoiceOfAnUnavailableSystemDoesNothing)
{
    const ConnectorStandInProbe incompleteDepot(incompleteConnectors() / RevisionControlConnector::kLibraryFileName);
    // The incomplete library is set to report a managed file inside the root, so its
    // unavailability is what holds the calls back.
    incompleteDepot.setRoot(kWorkspaceRoot);
    incompleteDepot.setAnswer("isFileManaged", true);
    AssetManagerConnector missingAssetManager(foldersWithoutConnectors());
    RevisionControlConnector incompleteRevisionControl(incompleteConnectors());
    VersionControlObserver unavailable(manager, missingAssetManager, incompleteRevisionControl);
    EXPECT_FALSE(unavailable.isAvailable(VC::ASSET_MANAGER));
    EXPECT_FALSE(unavailable.isAvailable(VC::REVISION_CONTROL));
    // No dialog may appear, not even from showSettings; the handler turns one into a failure.
    AnsweredDialogs dialogs([](platform::ui::TemplateDialog& dialog) {
        ADD_FAILURE() << "dialog " << dialog.id() << " shown";
    });
    for (int system : {VC::ASSET_MANAGER, VC::REVISION_CONTROL}) {
        manager.setSystem(system);
        AnsweredQuestions questions({MessageAnswer::Yes});
        for (FileOperation operation : kEveryOperation)
            perform(unavailable, operation, kInside);
        unavailable.showSettings();
        EXPECT_TRUE(questions.asked.empty());
    }
    EXPECT_TRUE(incompleteDepot.calls().empty());
}

// Numbers outside the known systems, here 3 and -1, must answer false like NONE instead of being
// taken for a system.
TEST_F(VersionControlObserverTest, AvailabilityIsAskedBySystemNumber)
{
    const struct {
        int system;
        bool available;
    } cases[] = {{VC::NONE, false}, {VC::ASSET_MANAGER, true}, {VC::REVISION_CONTROL, true}, {3, false}, {-1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.available, observer.isAvailable(c.system)) << c.system;
}

TEST_F(VersionControlObserverTest, TheWorkspaceIsTheRootFolderAndWhatIsUnderIt)
{
    const struct {
        const char* name;
        const char* root;
        const char* file;
        bool inside;
    } cases[] = {
        {"inside", "/work/depot", "/work/depot/scenes/walk.kps", true},
        {"inside, in another case", "/Work/Depot", "/work/DEPOT/walk.kps", true},
        {"root given with its slash", "/work/depot/", "/work/depot/walk.kps", true},
        {"a sibling that starts with the root's name", "/work/depot", "/work/depot2/walk.kps", false},
        {"an empty root", "", "/work/depot/walk.kps", false},
        {"the root's text further along", "/work/depot", "/backup/work/depot/walk.kps", false},
        {"outside", "/work/depot", "/work/walk.kps", false},
    };
    // Built once while the root changes from row to row, so the client has to ask for the root at
    // each check; one kept from construction would fail.
    const RevisionControlClient client(revisionControl, manager);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As text, an empty root is the beginning of every path, yet it must mean that no file is
        // inside.
        depot.setRoot(c.root);
        EXPECT_EQ(c.inside, client.isInWorkspace(c.file));
    }
}

} // namespace
