/*
 * Checks the commands that load and save poses, environments and viewports, the choice of a file
 * to import, and the limit on characters. The tests queue an answer for the file dialog, run a
 * command on `sceneFiles`, then compare the recorded dialog requests, the remembered folders, the
 * service journal and the messages with what they expect. Most go through a table of cases on one
 * fixture, so they reset the recorded state that matters between cases. The expected import filter
 * is partly built from the format catalogue, so it follows the formats registered there.
 */
#include "app/shell/commands/tests/FileCommandsTestSupport.h"

#include "app/dialogs/LoadPoseDialog.h"
#include "fileio/FileFormatCatalog.h"
#include "fileio/formats/CDLCharacterIO.h"
#include "fileio/formats/OBJIO.h"
#include "fileio/formats/QXCamIO.h"

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using filecommandstest::FileCommandsTest;
using SceneCmds = SceneFileCommands;
using SceneJournal = std::vector<std::string>;

// Standard output read into a text for the length of a scope.
class SceneFileStdout {
public:
    // Points std::cout at `m_text` and keeps the buffer it had, which rdbuf() returns.
    SceneFileStdout() : m_old(std::cout.rdbuf(m_text.rdbuf())) {}
    // Must run before `m_text` is destroyed, or std::cout would keep a dangling buffer; a
    // destructor's body runs ahead of its members' destruction, so it does.
    ~SceneFileStdout() { std::cout.rdbuf(m_old); }
    // A copy would put the old buffer back a second time, so copying is ruled out.
    SceneFileStdout(const SceneFileStdout&) = delete;
    SceneFileStdout& operator=(const SceneFileStdout&) = delete;
    std::string text() const { return m_text.str(); }

private:
    // Declared before `m_old` because members are initialised in this order, and the initialiser
    // of `m_old` already uses this stream's buffer.
    std::ostringstream m_text;
    std::streambuf* m_old;
};

// One of the six commands: how it is run, the dialog it asks, the folder it
// keeps and what it has done with a chosen file.
struct SceneFileCommandCase {
    const char* name;
    // A member pointer, so one loop can run each command on the fixture's `sceneFiles`.
    void (SceneFileCommands::*command)();
    std::string filter;
    std::string extension;
    bool save;
    std::string category;
    std::string chosen;
    // The full journal in order, so an extra or a misplaced service call fails the case as well.
    SceneJournal done;
    // Template ids of the dialogs shown after the file dialog; empty for a command that shows
    // none.
    std::vector<int> dialogsSeen;
};

std::vector<SceneFileCommandCase> sceneFileCommandCases()
{
    // Ends the whole filter with the double bar, so it must come last: the pose filter becomes its
    // own label and "*.kpp", then "All Files (*.*)", "*.*" and "||".
    const std::string all = "All Files (*.*)|*.*||";
    const std::string pose = "kestrova PE Poses (*.kpp)|*.kpp|" + all;
    const std::string environment = "kestrova PE Environments (*.kpc)|*.kpc|" + all;
    const std::string viewport = "kestrova Viewports (*.qxv)|*.qxv|" + all;
    const int poseOptions = LoadPoseDialog::kTemplateId;
    // Only Load Pose expects a redraw and a second dialog. Add To Environment and Load Viewport
    // expect no open hooks around their one call.
    return {
        {"Load Pose", &SceneCmds::loadPose, pose, "KPP", false, "Poses", "/work/poses/run.kpp",
         {"preOpen /work/poses/run.kpp", "loadPose /work/poses/run.kpp 1111", "postOpen /work/poses/run.kpp", "redraw"},
         {poseOptions}},
        {"Save Pose", &SceneCmds::savePose, pose, "KPP", true, "Poses", "/work/poses/out.kpp",
         {"preSave /work/poses/out.kpp", "savePose /work/poses/out.kpp", "postSave /work/poses/out.kpp"}, {}},
        {"Load Environment", &SceneCmds::loadEnvironment, environment, "KPC", false, "Environments", "/work/env/hill.kpc",
         {"preOpen /work/env/hill.kpc", "loadEnvironment /work/env/hill.kpc", "postOpen /work/env/hill.kpc"}, {}},
        {"Save Environment", &SceneCmds::saveEnvironment, environment, "KPC", true, "Environments", "/work/env/flat.kpc",
         {"preSave /work/env/flat.kpc", "saveEnvironment /work/env/flat.kpc", "postSave /work/env/flat.kpc"}, {}},
        {"Add To Environment", &SceneCmds::addToEnvironment, environment, "KPC", false, "Environments", "/work/env/rock.kpc",
         {"addToEnvironment /work/env/rock.kpc"}, {}},
        {"Load Viewport", &SceneCmds::loadViewport, viewport, "QXV", false, "Viewports", "/work/views/quad.qxv",
         {"loadViewports /work/views/quad.qxv"}, {}},
    };
}

using SceneFileCommandsTest = FileCommandsTest;

TEST_F(SceneFileCommandsTest, EachCommandAsksInItsKindsFolderKeepsTheFolderAndHandsTheFileOn)
{
    for (const SceneFileCommandCase& c : sceneFileCommandCases()) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by the six cases, so what the last one recorded has to go first.
        services.journal.clear();
        // Lets the redraw of Load Pose show in the journal; the other cases expect none even with
        // a view shown.
        services.viewShown = true;
        // The start folder differs from the folder of the chosen file, so the check after the
        // command can tell a kept folder from an untouched one: "/start/Poses" must become
        // "/work/poses".
        services.folders = {{c.category, "/start/" + c.category}};
        fileRequests.clear();
        dialogs.clear();
        chooseFile(c.chosen);
        (sceneFiles.*c.command)();

        // Stops the test here if no request came, as front() on an empty list is undefined.
        ASSERT_EQ(1u, fileRequests.size());
        const platform::ui::FileRequest& request = fileRequests.front();
        EXPECT_EQ(c.filter, request.filter);
        EXPECT_EQ(c.extension, request.defaultExtension);
        EXPECT_EQ(c.save, request.save);
        // Saving asks before it overwrites, while loading wants an existing file and hides the
        // read-only box, so one flag settles all four checks.
        EXPECT_EQ(c.save, request.overwritePrompt);
        EXPECT_EQ(!c.save, request.mustExist);
        EXPECT_EQ(!c.save, request.hideReadOnly);
        EXPECT_EQ("", request.fileName);
        EXPECT_EQ(std::filesystem::path("/start/" + c.category), request.folder);
        EXPECT_EQ(std::filesystem::path(c.chosen).parent_path().string(), services.folders[c.category]);
        EXPECT_EQ(c.done, services.journal);
        EXPECT_EQ(c.dialogsSeen, dialogs);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(SceneFileCommandsTest, ACancelledFileDialogKeepsNoFolderAndDoesNothing)
{
    for (const SceneFileCommandCase& c : sceneFileCommandCases()) {
        SCOPED_TRACE(c.name);
        // Starts with no folder at all, so even an empty entry made on the way would fail the
        // check below.
        services.folders.clear();
        cancelFileDialog();
        (sceneFiles.*c.command)();
        EXPECT_TRUE(services.folders.empty());
        EXPECT_TRUE(services.journal.empty());
        EXPECT_TRUE(dialogs.empty());
    }
}

// The folder is kept as soon as the file is chosen, before the options are asked, so cancelling
// the second dialog doesn't undo it. The empty journal shows that not even preOpen ran.
TEST_F(SceneFileCommandsTest, ACancelledPoseOptionsDialogLoadsNothingButKeepsTheFolder)
{
    chooseFile("/work/poses/run.kpp");
    dialogActions.push_back([](platform::ui::TemplateDialog& shown) { shown.click(platform::ui::kDialogIdCancel); });
    sceneFiles.loadPose();
    EXPECT_EQ("/work/poses", services.folders["Poses"]);
    EXPECT_TRUE(services.journal.empty());
}

TEST_F(SceneFileCommandsTest, ThePoseIsLoadedWithTheFourBoxesInTheirOrderEvenWhenAllAreCleared)
{
    using L = LoadPoseDialog;
    struct Case {
        std::vector<int> cleared;
        // One digit per box, 1 for ticked. Clearing the character orientation turns the second
        // digit to 0 and clearing the root translation the third.
        std::string flags;
    };
    const std::vector<Case> cases = {
        {{}, "1111"},
        {{L::kCharacterOrientationId}, "1011"},
        {{L::kRootTranslationId}, "1101"},
        {{L::kCharacterTranslationId, L::kCharacterOrientationId, L::kRootTranslationId, L::kRootOrientationId},
         "0000"},
    };
    for (const Case& c : cases) {
        services.journal.clear();
        chooseFile("/p.kpp");
        // Captures the case by reference, which holds because loadPose() shows the dialog within
        // the same turn of the loop.
        dialogActions.push_back([&](platform::ui::TemplateDialog& shown) {
            // The boxes start ticked, as the case without clicks gives "1111", so one click clears
            // a box.
            for (int box : c.cleared)
                shown.click(box);
            shown.click(platform::ui::kDialogIdOk);
        });
        sceneFiles.loadPose();
        // No redraw at the end, unlike in the first test: `viewShown` isn't set here.
        EXPECT_EQ((SceneJournal{"preOpen /p.kpp", "loadPose /p.kpp " + c.flags, "postOpen /p.kpp"}), services.journal);
    }
}

TEST_F(SceneFileCommandsTest, AFailureIsPrintedAndShownAfterItsPrefixAndSkipsTheHookAfterIt)
{
    struct Case {
        const char* name;
        void (SceneFileCommands::*command)();
        // The service call that throws, named without its file, while the journal entries carry
        // the path.
        std::string failing;
        SceneJournal done;
        std::string shown;
    };
    // A failing call is still in the journal, but nothing that depends on it follows: when preOpen
    // fails there is no loadPose, and when loadPose fails there is no postOpen. The pose cases
    // still end with the redraw.
    const std::vector<Case> cases = {
        {"pose, before opening", &SceneCmds::loadPose, "preOpen", {"preOpen /f", "redraw"}, "Load failure: broken"},
        {"pose, loading", &SceneCmds::loadPose, "loadPose", {"preOpen /f", "loadPose /f 1111", "redraw"},
         "Load failure: broken"},
        {"environment", &SceneCmds::loadEnvironment, "loadEnvironment", {"preOpen /f", "loadEnvironment /f"},
         "Load failure: broken"},
        {"added environment", &SceneCmds::addToEnvironment, "addToEnvironment", {"addToEnvironment /f"},
         "Load failure: broken"},
        {"viewports", &SceneCmds::loadViewport, "loadViewports", {"loadViewports /f"}, "Load failure: broken"},
        {"saved pose", &SceneCmds::savePose, "savePose", {"preSave /f", "savePose /f"}, "Save failure: broken"},
        {"saved environment", &SceneCmds::saveEnvironment, "saveEnvironment", {"preSave /f", "saveEnvironment /f"},
         "Save failure: broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.journal.clear();
        services.viewShown = true;
        // Replaces the failure of the case before, so exactly one call fails in each case.
        services.failures = {{c.failing, "broken"}};
        messages.clear();
        chooseFile("/f");
        // Made just before the command, so the text holds only what the command prints, and
        // std::cout is restored at the end of each turn.
        SceneFileStdout output;
        (sceneFiles.*c.command)();
        EXPECT_EQ(c.done, services.journal);
        EXPECT_EQ((std::vector<std::string>{c.shown}), messages);
        // The printed line is the bare error text; the prefix belongs to the message shown to the
        // user.
        EXPECT_EQ("broken\n", output.text());
    }
}

TEST_F(SceneFileCommandsTest, TheImportFiltersFollowTheDocumentKindAndTheSelection)
{
    // The first entry gathers the patterns of every format Import takes,
    // in the order of registration, but for the files that bring no
    // character's motion or skeleton: those have only entries of their own.
    const std::set<std::string> notAnimation = {QXCamIO::kKey, OBJIO::kKey, CDLCharacterIO::kKey};
    std::string patterns;
    for (const FileFormatDescription& described : FileFormatCatalog::getInstance().getFormats()) {
        // Formats that can't be imported are left out as well as the three named above.
        if (described.importRoad == FileFormatDescription::ImportRoad::kNone || notAnimation.count(described.key))
            continue;
        // The first pattern gets no semicolon, so the extensions "asf" and "amc" would give
        // "*.asf;*.amc".
        for (const std::string& extension : described.extensions)
            patterns += (patterns.empty() ? "*." : ";*.") + extension;
    }
    // Ties the list to one pattern that must be there: with an empty catalogue `patterns` would be
    // empty and the comparison below would prove little.
    ASSERT_NE(std::string::npos, patterns.find("*.csm")) << patterns;
    const std::string animation = "Animation Files (" + patterns + ")|" + patterns + "|" +
                                  "ASF Files (*.asf)|*.asf|AMC Files (*.amc)|*.amc|BVH Files (*.bvh)|*.bvh|"
                                  "FBX Files (*.fbx)|*.fbx|CSM Files (*.csm)|*.csm|";
    const std::string rest = "OBJ Files (*.obj)|*.obj|VST/VSK Files (*.vst, *.vsk)|*.vst;*.vsk|V Files (*.v)|*.v|"
                             "XSI Files (*.xsi)|*.xsi|kestrova Cameras (*.qxcam)|*.qxcam|All Files (*.*)|*.*||";
    struct Case {
        const char* name;
        bool characterDocument;
        bool characterSelected;
        std::string filter;
    };
    // The CDL entry appears only in a scene with nothing selected, and it stands between the
    // animation entries and the OBJ entry. A character document offers OBJ alone, whatever is
    // selected.
    const std::vector<Case> cases = {
        {"scene, nothing selected", false, false, animation + "CDL Files (*.cdl)|*.cdl|" + rest},
        {"scene, a character selected", false, true, animation + rest},
        {"character document", true, false, "OBJ Files (*.obj)|*.obj|All Files (*.*)|*.*||"},
        {"character document, a character selected", true, true, "OBJ Files (*.obj)|*.obj|All Files (*.*)|*.*||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.characterDocument = c.characterDocument;
        services.characterSelected = c.characterSelected;
        services.folders = {{"Import", "/mocap"}};
        fileRequests.clear();
        cancelFileDialog();
        // Filled beforehand to show that a cancelled dialog empties both texts instead of leaving
        // them as they were.
        std::string path = "kept";
        std::string extension = "kept";
        EXPECT_FALSE(sceneFiles.selectImportFile(path, extension));
        EXPECT_EQ("", path);
        EXPECT_EQ("", extension);
        ASSERT_EQ(1u, fileRequests.size());
        const platform::ui::FileRequest& request = fileRequests.front();
        EXPECT_EQ(c.filter, request.filter);
        EXPECT_EQ("Select file to import", request.title);
        EXPECT_EQ("", request.defaultExtension);
        EXPECT_FALSE(request.save);
        EXPECT_TRUE(request.mustExist);
        EXPECT_TRUE(request.hideReadOnly);
        EXPECT_EQ(std::filesystem::path("/mocap"), request.folder);
        // Compares the whole map, so a cancelled dialog may neither change the import folder nor
        // add another one.
        EXPECT_EQ((std::map<std::string, std::string>{{"Import", "/mocap"}}), services.folders);
    }
}

// Every file Import takes has an entry of its own in the scene's "Files of
// type" list.
TEST_F(SceneFileCommandsTest, EveryImportableFormatIsOfferedInTheImportFilter)
{
    // Both flags false is the scene with nothing selected, the widest of the lists compared in the
    // test above.
    const std::string offered = SceneFileCommands::importFilter(false, false);
    // A pattern stands between bars, or in a list of patterns parted by
    // semicolons (one entry may offer the files of two formats).
    const auto listed = [&](const std::string& extension) {
        const std::string pattern = "*." + extension;
        // Wants a separator on both sides, so a short pattern isn't found inside a longer one:
        // "*.v" has no match in ";*.vst|", where an "s" follows it.
        for (const char before : {'|', ';'})
            for (const char after : {'|', ';'})
                if (offered.find(before + pattern + after) != std::string::npos)
                    return true;
        return false;
    };
    for (const FileFormatDescription& described : FileFormatCatalog::getInstance().getFormats()) {
        // A format with no import road has no place in the list, so it isn't looked for.
        if (described.importRoad == FileFormatDescription::ImportRoad::kNone)
            continue;
        for (const std::string& extension : described.extensions)
            EXPECT_TRUE(listed(extension)) << described.key << ": *." << extension << " in " << offered;
    }
}

TEST_F(SceneFileCommandsTest, AChosenImportFileGivesItsUpperCasedExtensionAndKeepsItsFolder)
{
    struct Case {
        std::string chosen;
        std::string extension;
    };
    // Only the last part of the path counts: in "/takes/v2.0/run.v" the dot of the folder is
    // passed over and the answer is "V". A name without an extension is still accepted and gives
    // an empty one.
    const std::vector<Case> cases = {
        {"/takes/walk.Bvh", "BVH"}, {"/takes/abc.fbx", "FBX"}, {"/takes/v2.0/run.v", "V"}, {"/takes/noextension", ""}};
    for (const Case& c : cases) {
        chooseFile(c.chosen);
        std::string path;
        std::string extension;
        EXPECT_TRUE(sceneFiles.selectImportFile(path, extension)) << c.chosen;
        EXPECT_EQ(c.chosen, path);
        EXPECT_EQ(c.extension, extension) << c.chosen;
        EXPECT_EQ(std::filesystem::path(c.chosen).parent_path().string(), services.folders["Import"]);
    }
}

// The index outlives each call: a request opens on the index of the last accepted dialog, and what
// a dialog answers shows only in the request after it.
TEST_F(SceneFileCommandsTest, TheImportDialogOpensOnTheFilterChosenLastDuringTheRun)
{
    std::string path;
    std::string extension;
    chooseFile("/takes/walk.bvh", 4);
    sceneFiles.selectImportFile(path, extension);
    // Its request opens on 4, left by the first choice; being cancelled, it must leave that 4 for
    // the third request.
    cancelFileDialog();
    sceneFiles.selectImportFile(path, extension);
    chooseFile("/takes/abc.fbx", 5);
    sceneFiles.selectImportFile(path, extension);
    // Run once more only to see the request it makes, which must open on the 5 chosen just before.
    sceneFiles.selectImportFile(path, extension);
    ASSERT_EQ(4u, fileRequests.size());
    // Expects the starting value, so an index left over from an earlier test would fail here.
    EXPECT_EQ(1, fileRequests[0].filterIndex);
    EXPECT_EQ(4, fileRequests[1].filterIndex);
    EXPECT_EQ(4, fileRequests[2].filterIndex) << "a cancelled dialog keeps the index";
    EXPECT_EQ(5, fileRequests[3].filterIndex);
    EXPECT_EQ(5, SceneFileCommands::getImportFilterIndex());
}

// checkCharacterLimit() answers true when it refuses, so true means that no character may be
// added.
TEST_F(SceneFileCommandsTest, TheCharacterLimitHoldsAtAHundredCharactersAndPastItWithoutASelection)
{
    struct Case {
        int characters;
        bool characterSelected;
        bool refused;
    };
    // The pairs around the limit matter most: 99 passes and 100 is refused with nothing selected,
    // while a selected character lifts the limit at 100 and at 250 alike.
    const std::vector<Case> cases = {
        {0, false, false},  {99, false, false},  {100, false, true}, {100, true, false},
        {101, false, true}, {250, false, true},  {250, true, false},
    };
    for (const Case& c : cases) {
        services.sceneCharacters = c.characters;
        services.characterSelected = c.characterSelected;
        messages.clear();
        EXPECT_EQ(c.refused, sceneFiles.checkCharacterLimit()) << c.characters << " selected " << c.characterSelected;
        // A case that passes must show no message at all, and a refusal exactly one.
        EXPECT_EQ(c.refused ? std::vector<std::string>{"Maximum number of characters reached"} : std::vector<std::string>{},
                  messages);
    }
}

} // namespace
