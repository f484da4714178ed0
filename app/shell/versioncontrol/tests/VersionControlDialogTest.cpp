#include "app/shell/versioncontrol/VersionControlDialog.h"
#include "app/shell/versioncontrol/VersionControlDialogTemplate.h"
#include "app/shell/versioncontrol/VersionControlObserver.h"
#include "app/shell/versioncontrol/VersionControlSettingsDialog.h"
#include "app/shell/versioncontrol/VersionControlSettingsDialogTemplate.h"
#include "app/shell/versioncontrol/tests/VersionControlTestSupport.h"
#include "runtime/VersionControlManager.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;
using VC = VersionControlManager;
using platform::ui::TemplateDialog;

TEST(VersionControlDialogTest, ListsOnlyAvailableSystemsAndWritesTheChoiceAtOnce)
{
    struct Case {
        const char* name;
        std::filesystem::path assetManagerFolder;
        std::filesystem::path revisionControlFolder;
        // A stored system whose library is unavailable is not listed, and the dialog then shows
        // None as the selection.
        int stored;
        Entries entries;
        std::string selected;
    };
    const Case cases[] = {
        {"both available", connectorsBesideProgram(), connectorsBesideProgram(), VC::ASSET_MANAGER,
         {"None", "alienbrain", "Perforce"}, "alienbrain"},
        {"revision control only", foldersWithoutConnectors(), connectorsBesideProgram(), VC::REVISION_CONTROL,
         {"None", "Perforce"}, "Perforce"},
        {"the stored system is unavailable", connectorsBesideProgram(), incompleteConnectors(),
         VC::REVISION_CONTROL, {"None", "alienbrain"}, "None"},
        {"neither available", foldersWithoutConnectors(), incompleteConnectors(), VC::NONE, {"None"}, "None"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssetManagerConnector assetManager(c.assetManagerFolder);
        RevisionControlConnector revisionControl(c.revisionControlFolder);
        VC manager;
        manager.setSystem(c.stored);
        VersionControlObserver observer(manager, assetManager, revisionControl);
        std::vector<int> systemsChosen;
        // Plays the user; it must exist before DoModal, which calls into it while the dialog is
        // running.
        AnsweredDialogs dialogs([&](TemplateDialog& dialog) {
            ASSERT_EQ(kVersionControlDialogId, dialog.id());
            EXPECT_EQ(c.entries, dialog.items(kVersionControlSystemListId));
            EXPECT_EQ(c.selected, dialog.selectedText(kVersionControlSystemListId));
            EXPECT_EQ(c.selected != "None", dialog.isEnabled(kVersionControlSettingsButtonId));
            // Each choice is in the preferences before OK.
            for (int index = static_cast<int>(c.entries.size()) - 1; index >= 0; --index) {
                // The indexes run from the last entry down to 0, so the final choice is None: the
                // settings button ends up disabled and no system stays stored.
                dialog.choose(kVersionControlSystemListId, index);
                systemsChosen.push_back(manager.getSystem());
                EXPECT_EQ(index != 0, dialog.isEnabled(kVersionControlSettingsButtonId));
            }
            dialog.click(platform::ui::kDialogIdOk);
        });
        VersionControlDialog dialog(observer);
        EXPECT_EQ(platform::ui::kDialogIdOk, dialog.DoModal());
        // The expected systems are derived from the entry texts, since an index means different
        // systems: index 1 is alienbrain in the first case and Perforce in the second. The first
        // case gives REVISION_CONTROL, ASSET_MANAGER, NONE.
        std::vector<int> expected;
        for (int index = static_cast<int>(c.entries.size()) - 1; index >= 0; --index)
            expected.push_back(c.entries[index] == "alienbrain"  ? VC::ASSET_MANAGER
                               : c.entries[index] == "Perforce" ? VC::REVISION_CONTROL
                                                                : VC::NONE);
        EXPECT_EQ(expected, systemsChosen);
        EXPECT_EQ(VC::NONE, manager.getSystem());
    }
}

// The settings dialog as the Version Control dialog's "Settings..." button
// opens it: chooses `choices` (by list) and ends with `button`.
struct SettingsRun {
    // One element per list, in the order open, save, save new, close.
    std::vector<Entries> entries;
    std::vector<int> initialSelections;
    int result = 0;
};

// Opens the settings dialog through the observer rather than directly, with revision control as
// the one available system. `choices` has the same order as the lists below.
SettingsRun runSettings(VC& manager, const std::array<int, 4>& choices, int button)
{
    AssetManagerConnector assetManager(foldersWithoutConnectors());
    RevisionControlConnector revisionControl(connectorsBesideProgram());
    manager.setSystem(VC::REVISION_CONTROL);
    VersionControlObserver observer(manager, assetManager, revisionControl);
    SettingsRun run;
    const std::array<int, 4> lists{kOnOpenListId, kOnSaveListId, kOnSaveNewListId, kOnCloseListId};
    AnsweredDialogs dialogs([&](TemplateDialog& dialog) {
        if (dialog.id() == kVersionControlDialogId) {
            // This click opens the settings dialog inside the running one, so the handler is
            // entered again for it before the OK click below ends the outer dialog.
            dialog.click(kVersionControlSettingsButtonId);
            dialog.click(platform::ui::kDialogIdOk);
            return;
        }
        ASSERT_EQ(kVersionControlSettingsDialogId, dialog.id());
        for (std::size_t i = 0; i < lists.size(); ++i) {
            run.entries.push_back(dialog.items(lists[i]));
            // Read before the choice, so this is the selection the stored action gave.
            run.initialSelections.push_back(dialog.selection(lists[i]));
            dialog.choose(lists[i], choices[i]);
        }
        dialog.click(button);
    });
    observer.showDialog();
    return run;
}

TEST(VersionControlDialogTest, SettingsShowTheExactEntriesAndWriteOnlyOnOK)
{
    VC manager;
    // ON_SAVE_NEW is left unset; the ASK expected for it below is what a fresh manager holds.
    manager.setAction(VC::ON_OPEN, VC::NEVER);
    manager.setAction(VC::ON_SAVE, VC::ALWAYS);
    manager.setAction(VC::ON_CLOSE, VC::NEVER);

    // Each choice differs from the stored action, for example ALWAYS against NEVER for opening, so
    // a write on Cancel would show in any of the four.
    const SettingsRun cancelled =
        runSettings(manager, {VC::ALWAYS, VC::NEVER, VC::ALWAYS, VC::ASK}, platform::ui::kDialogIdCancel);
    EXPECT_EQ((std::vector<Entries>{
                  {"NEVER check out...", "ASK before checking out...", "ALWAYS check out..."},
                  {"NEVER check in... ", "ASK before checking in...", "ALWAYS check in... "},
                  {"NEVER add to database...", "ASK before adding to database...", "ALWAYS add to database..."},
                  {"NEVER check in...", "ASK before checking in...", "ALWAYS check in..."},
              }),
              cancelled.entries);
    EXPECT_EQ((std::vector<int>{VC::NEVER, VC::ALWAYS, VC::ASK, VC::NEVER}), cancelled.initialSelections);
    const std::array<int, 4> unchanged{VC::NEVER, VC::ALWAYS, VC::ASK, VC::NEVER};
    for (int operation = 0; operation < VC::OPERATION_COUNT; ++operation)
        EXPECT_EQ(unchanged[operation], manager.getAction(static_cast<VC::Operation>(operation))) << operation;

    // The same choices ended with OK must now all be stored.
    runSettings(manager, {VC::ALWAYS, VC::NEVER, VC::ALWAYS, VC::ASK}, platform::ui::kDialogIdOk);
    const std::array<int, 4> written{VC::ALWAYS, VC::NEVER, VC::ALWAYS, VC::ASK};
    for (int operation = 0; operation < VC::OPERATION_COUNT; ++operation)
        EXPECT_EQ(written[operation], manager.getAction(static_cast<VC::Operation>(operation))) << operation;
}

// With the asset manager chosen, the button leads to the library's own settings function, and no
// second dialog of this program appears.
TEST(VersionControlDialogTest, TheAssetManagersSettingsAreItsLibrarys)
{
    const ConnectorStandInProbe vault(connectorsBesideProgram() / AssetManagerConnector::kLibraryFileName);
    AssetManagerConnector assetManager(connectorsBesideProgram());
    RevisionControlConnector revisionControl(connectorsBesideProgram());
    VC manager;
    manager.setSystem(VC::ASSET_MANAGER);
    VersionControlObserver observer(manager, assetManager, revisionControl);
    std::vector<int> shown;
    AnsweredDialogs dialogs([&](TemplateDialog& dialog) {
        shown.push_back(dialog.id());
        if (dialog.id() == kVersionControlDialogId)
            dialog.click(kVersionControlSettingsButtonId);
    });
    observer.showDialog();
    EXPECT_EQ(std::vector<int>{kVersionControlDialogId}, shown);
    EXPECT_EQ(std::vector<std::string>{"OnSettings()"}, vault.calls());
}

} // namespace
