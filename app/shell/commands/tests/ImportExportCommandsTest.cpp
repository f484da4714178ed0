/*
 * Drives ImportExportCommands from the outside: the tests queue dialog answers, set the services'
 * state, run a command and compare the journal, the dialogs, the messages and the options the
 * format ended up with. An import goes from preView through the options dialog to importFiles and
 * postOpen; an export goes from the file dialog through its options to preSave, the write and
 * postSave. Where a run ends early decides which closing calls are still made, and much of the
 * checking is about that. The rows of a table share one fixture, so what one row leaves behind can
 * reach the next unless it is cleared.
 */
#include "app/shell/commands/tests/FileCommandsTestSupport.h"

#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/interchange/ImportDialog.h"
#include "fileio/FileFormatCatalog.h"
#include "fileio/formats/Acclaim2CharacterIO.h"
#include "fileio/formats/Acclaim2MotionIO.h"
#include "fileio/formats/AcclaimIO.h"
#include "fileio/formats/FBXIO.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

namespace {

using filecommandstest::FileCommandsTest;
using filecommandstest::RecordingFormat;
using platform::ui::MessageAnswer;
using RoadJournal = std::vector<std::string>;
using RoadTexts = std::vector<std::string>;

constexpr int kRoadImportDialog = ImportDialog::kTemplateId;
constexpr int kRoadExportDialog = ExportDialog::kTemplateId;
constexpr int kRoadMotion = FileIOInterface::kMotionContent;
constexpr int kRoadSkeletonAndMotion = FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent;

class ImportExportCommandsTest : public FileCommandsTest {
protected:
    // The base runs first because it registers the formats that the catalog is then read for. The
    // formats start out as characters alone, so importing them does not fit the timeline; tests
    // that need motion add their key again.
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        // A recording format under every registered key, so that a new
        // format needs no line here.
        for (const FileFormatDescription& described : FileFormatCatalog::getInstance().getFormats())
            services.addFormat(described.key, FileIOInterface::kCharacterContent);
        asf = &format(AcclaimIO::kKey);
    }

    // A key with no format fails the test rather than the test program.
    RecordingFormat& format(const std::string& key)
    {
        const auto found = services.formats.find(key);
        if (found == services.formats.end())
            throw std::out_of_range("no format is registered under the key " + key);
        return static_cast<RecordingFormat&>(*found->second);
    }

    // Points at the format held in services.formats, so adding the ASF key again during a test
    // would leave it dangling.
    RecordingFormat* asf = nullptr;
};

// Pins the roads of five formats by hand, then builds the rows from the catalog, so that a newly
// registered format is tested without a change here. The skeleton road gets no row because it can
// open a file dialog, and these rows expect none.
TEST_F(ImportExportCommandsTest, TheExtensionChoosesTheFormatAndItsRoad)
{
    const std::string notUnderstood =
        " is not a file kestrova understands.\r\n(Is the file extension correct?)";
    struct Case {
        std::string key;
        RoadJournal done;
        std::vector<int> dialogsSeen;
        RoadTexts shown;
    };
    using Road = FileFormatDescription::ImportRoad;
    const FileFormatCatalog& catalog = FileFormatCatalog::getInstance();
    for (const auto& [key, road] : {std::pair{"FBX", Road::kWithOptions}, std::pair{"BVH", Road::kWithOptions},
                                    std::pair{"CDL", Road::kWithoutOptions}, std::pair{"KPC", Road::kNone},
                                    std::pair{"ASF", Road::kSkeletonThenMotion}}) {
        ASSERT_NE(catalog.find(key), nullptr) << key;
        EXPECT_EQ(catalog.find(key)->importRoad, road) << key;
    }
    // Frame 12 and row 3 reach the services as they were passed. No redraw is expected because
    // viewShown is off, and no timeline fit because the formats hold characters alone.
    const RoadJournal imported = {"preView /in/take", "importFiles /in/take @12 row 3", "postOpen /in/take"};
    std::vector<Case> cases;
    for (const FileFormatDescription& described : catalog.getFormats()) {
        switch (described.importRoad) {
        case Road::kWithOptions:
            cases.push_back({described.key, imported, {kRoadImportDialog}, {}});
            break;
        case Road::kWithoutOptions:
            cases.push_back({described.key, imported, {}, {}});
            break;
        case Road::kNone:
            // A format that cannot be imported still gets its preView, but no postOpen follows.
            cases.push_back({described.key, {"preView /in/take"}, {}, {"/in/take" + notUnderstood}});
            break;
        case Road::kSkeletonThenMotion:
            break; // asks for its motion file: the next test
        }
    }
    // For an unknown key not even preView is called. The message ends with the key as it was
    // passed, so an empty key leaves only the prefix.
    cases.push_back({"XYZ", {}, {}, {"Unsupported file type: XYZ"}});
    cases.push_back({"", {}, {}, {"Unsupported file type: "}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        services.journal.clear();
        dialogs.clear();
        messages.clear();
        importExport.importFile("/in/take", c.key, 12, 3, false);
        EXPECT_EQ(c.done, services.journal);
        EXPECT_EQ(c.dialogsSeen, dialogs);
        EXPECT_EQ(c.shown, messages);
        EXPECT_TRUE(fileRequests.empty());
    }
}

// With nothing selected the person is asked about a motion file, and cancelling the file dialog
// brings a second question, whether the skeleton is still wanted. A selected character skips both
// questions: the file dialog opens at once, and cancelling it still imports the skeleton. An
// external import asks nothing and opens no file dialog.
TEST_F(ImportExportCommandsTest, TheAcclaimSkeletonAsksForItsMotionAndImportsTheFilesChosen)
{
    const std::string amcQuestion = "Would you like to import an Acclaim Motion Capture (*.amc) file?";
    const std::string stillQuestion = "Would you still like to import an Acclaim Skeleton (*.asf) file?";
    struct Case {
        const char* name;
        bool characterSelected;
        bool external;
        std::vector<MessageAnswer> answers;
        bool motionChosen;
        RoadTexts asked;
        bool motionDialog;
        std::string imported; // empty: nothing imported
        // The kinds in the order the format is told them: 1 comes first in every row, and 3
        // follows only where a motion file joins the skeleton.
        std::vector<int> contentKinds;
    };
    const std::string both = "importFiles /mocap/a.asf /motion/walk.amc @0 row 1";
    const std::string skeleton = "importFiles /mocap/a.asf @0 row 1";
    const std::vector<Case> cases = {
        {"cancel at the first question", false, false, {MessageAnswer::Cancel}, false, {amcQuestion}, false, "", {1}},
        {"no motion wanted", false, false, {MessageAnswer::No}, false, {amcQuestion}, false, skeleton, {1}},
        {"motion chosen", false, false, {MessageAnswer::Yes}, true, {amcQuestion}, true, both, {1, 3}},
        {"motion dialog cancelled, skeleton still wanted", false, false, {MessageAnswer::Yes, MessageAnswer::Yes},
         false, {amcQuestion, stillQuestion}, true, skeleton, {1}},
        {"motion dialog cancelled, skeleton no longer wanted", false, false, {MessageAnswer::Yes, MessageAnswer::No},
         false, {amcQuestion, stillQuestion}, true, "", {1}},
        {"a selected character, motion chosen", true, false, {}, true, {}, true, both, {1, 3}},
        {"a selected character, motion dialog cancelled", true, false, {}, false, {}, true, skeleton, {1}},
        {"a new character's own file", false, true, {}, false, {}, false, skeleton, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services.journal.clear();
        services.characterSelected = c.characterSelected;
        services.folders = {{"Import", "/mocap"}};
        asf->contentKinds.clear();
        messages.clear();
        dialogs.clear();
        fileRequests.clear();
        // Every row queues a file answer, even a row that opens no file dialog. Without this line
        // the unused answer would go to the next row's dialog.
        fileAnswers.clear();
        messageAnswers.assign(c.answers.begin(), c.answers.end());
        if (c.motionChosen)
            chooseFile("/motion/walk.amc");
        else
            cancelFileDialog();
        importExport.importFile("/mocap/a.asf", "ASF", 0, 1, c.external);

        EXPECT_EQ(c.asked, messages);
        EXPECT_EQ(c.contentKinds, asf->contentKinds);
        ASSERT_EQ(c.motionDialog ? 1u : 0u, fileRequests.size());
        if (c.motionDialog) {
            const platform::ui::FileRequest& motion = fileRequests.front();
            EXPECT_EQ("AMC Files (*.amc)|*.amc|All Files (*.*)|*.*||", motion.filter);
            EXPECT_EQ("Select Acclaim Motion Capture (*.amc) file to import", motion.title);
            EXPECT_EQ("amc", motion.defaultExtension);
            EXPECT_TRUE(motion.mustExist);
            EXPECT_TRUE(motion.hideReadOnly);
            EXPECT_EQ(std::filesystem::path("/mocap"), motion.folder);
        }
        // Choosing walk.amc stores its folder, /motion, under Import; without a choice the folder
        // stays as it was. This is also why each row sets the folders anew.
        EXPECT_EQ(c.motionChosen ? "/motion" : "/mocap", services.folders["Import"]);
        // A row that imports nothing stops after preView, with neither postOpen nor the options
        // dialog. The others close with postOpen on the skeleton's path, even when a motion file
        // was imported with it.
        RoadJournal done = {"preView /mocap/a.asf"};
        if (!c.imported.empty())
            done.insert(done.end(), {c.imported, "postOpen /mocap/a.asf"});
        EXPECT_EQ(done, services.journal);
        EXPECT_EQ(c.imported.empty() ? std::vector<int>{} : std::vector<int>{kRoadImportDialog}, dialogs);
    }
}

// The options start at values that make a pass mean something. useParentTransforms begins as the
// opposite of what is expected, so leaving it alone would fail. The event flags begin true, so the
// external row shows them switched off and the other rows show them kept. The rate of 24 differs
// from the services' default of 30.
TEST_F(ImportExportCommandsTest, TheImportOptionsArePreparedAndAnExternalImportMakesNoTimelineEvents)
{
    struct Case {
        const char* name;
        bool characterSelected;
        bool external;
        bool parentTransforms;
        bool events;
    };
    const std::vector<Case> cases = {
        {"nothing selected", false, false, true, true},
        {"a character selected", true, false, false, true},
        {"a new character's file", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFormat& bvh = services.addFormat("BVH", kRoadMotion);
        bvh.getImportOptions().mustCreateAnimEvent = true;
        bvh.getImportOptions().mustCreateSimulationEvents = true;
        bvh.getImportOptions().useParentTransforms = !c.parentTransforms;
        services.frameRate = 24.0f;
        services.characterSelected = c.characterSelected;
        // Emptied so that an import that does not reach the services fails the assertion below
        // instead of passing on the last row's options.
        services.importedOptions.reset();
        importExport.importFile("/in/walk.bvh", "BVH", 0, 0, c.external);
        ASSERT_TRUE(services.importedOptions.has_value());
        EXPECT_FLOAT_EQ(24.0f, services.importedOptions->frameRate);
        EXPECT_EQ(c.parentTransforms, services.importedOptions->useParentTransforms);
        EXPECT_EQ(c.events, services.importedOptions->mustCreateAnimEvent);
        EXPECT_EQ(c.events, services.importedOptions->mustCreateSimulationEvents);
    }
}

// The timeline is fitted when the content includes motion and the import makes an animation event;
// the last two rows each take one of these away. The second row holds a skeleton as well, so a
// test for kMotionContent alone, and not for its bit, would fail there.
TEST_F(ImportExportCommandsTest, TheImportRunsUnderAProgressWindowAndFitsTheTimelineToImportedMotion)
{
    struct Case {
        const char* name;
        int content;
        bool animationEvent;
        bool fitted;
    };
    const std::vector<Case> cases = {
        {"motion as an animation event", kRoadMotion, true, true},
        {"skeleton and motion as an animation event", kRoadSkeletonAndMotion, true, true},
        {"motion without an event", kRoadMotion, false, false},
        {"a character alone", FileIOInterface::kCharacterContent, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFormat& io = services.addFormat("BVH", c.content);
        io.getImportOptions().mustCreateAnimEvent = c.animationEvent;
        services.viewShown = true;
        services.journal.clear();
        importExport.importFile("/in/walk.bvh", "BVH", 5, 2, false);
        // With a view shown, two redraws fall between preView and the import. The fit has to come
        // after the import and before postOpen.
        RoadJournal done = {"preView /in/walk.bvh", "redraw", "redraw", "importFiles /in/walk.bvh @5 row 2"};
        if (c.fitted)
            done.push_back("fit timeline");
        done.push_back("postOpen /in/walk.bvh");
        EXPECT_EQ(done, services.journal);
        // The client is there during importFiles and gone afterwards, so the format is not left
        // pointing at the progress window of a finished import.
        EXPECT_TRUE(io.progressLent);
        EXPECT_EQ(nullptr, io.getProgressClient());
    }
}

TEST_F(ImportExportCommandsTest, AFailedImportIsShownAfterLoadFailureAndStillClosesTheRoad)
{
    // importFiles is noted and then throws, so it stays in the journal. Even so postOpen must
    // follow and the progress client must be taken back. The exception's text goes after the
    // prefix: "no joints" becomes "Load failure: no joints".
    services.failures = {{"importFiles", "no joints"}};
    importExport.importFile("/in/walk.bvh", "BVH", 0, 0, false);
    EXPECT_EQ((RoadJournal{"preView /in/walk.bvh", "importFiles /in/walk.bvh @0 row 0", "postOpen /in/walk.bvh"}),
              services.journal);
    EXPECT_EQ((RoadTexts{"Load failure: no joints"}), messages);
    EXPECT_EQ(nullptr, format("BVH").getProgressClient());
}

// What the check read without refusing it is told once the import is done,
// each warning with its file and line.
TEST_F(ImportExportCommandsTest, AFileReadWithWarningsIsImportedAndTheWarningsShownAfter)
{
    // Both warnings go into one message box: the intro, then a new line for each with its file,
    // line number and text. The journal is the same as for an import without warnings.
    format("BVH").warnings = {{"/in/walk.bvh", 12, "the file ends inside this line"}, {"/in/walk.bvh", 30, "odd"}};
    importExport.importFile("/in/walk.bvh", "BVH", 0, 0, false);
    EXPECT_EQ((RoadJournal{"preView /in/walk.bvh", "importFiles /in/walk.bvh @0 row 0", "postOpen /in/walk.bvh"}),
              services.journal);
    EXPECT_EQ((RoadTexts{std::string(ImportExportCommands::kImportWarningIntro) +
                         "\n/in/walk.bvh, line 12: the file ends inside this line\n/in/walk.bvh, line 30: odd"}),
              messages);
}

// A format whose check needs none of the import options refuses a file
// before the dialog opens; every other format's check waits for the options
// the person chooses, and its refusal comes from the import.
TEST_F(ImportExportCommandsTest, AFormatCheckedBeforeItsOptionsRefusesTheFileBeforeTheDialog)
{
    using Road = FileFormatDescription::ImportRoad;
    const FileFormatCatalog& catalog = FileFormatCatalog::getInstance();
    // Makes sure that the loop meets at least one format checked before its options; otherwise the
    // first branch below could go unrun without anyone noticing.
    ASSERT_TRUE(catalog.find("CSM") && catalog.find("CSM")->checkedBeforeOptions);
    services.characterSelected = true;
    for (const FileFormatDescription& described : catalog.getFormats()) {
        if (described.importRoad != Road::kWithOptions)
            continue;
        SCOPED_TRACE(described.key);
        RecordingFormat& io = format(described.key);
        io.refusal = "the file holds nothing to import";
        services.journal.clear();
        dialogs.clear();
        messages.clear();
        importExport.importFile("/in/take", described.key, 0, 0, false);
        if (described.checkedBeforeOptions) {
            // A refusal ahead of the dialog still closes with postOpen. The single entry in checks
            // shows that the file was checked once and that the check was told of the selected
            // character.
            EXPECT_EQ((RoadJournal{"preView /in/take", "postOpen /in/take"}), services.journal);
            EXPECT_EQ(std::vector<int>{}, dialogs);
            EXPECT_EQ((RoadTexts{"Load failure: the file holds nothing to import"}), messages);
            EXPECT_EQ((std::vector<std::string>{"/in/take onto the selection"}), io.checks);
        } else {
            // The dialog first, whatever the check will say.
            EXPECT_EQ(std::vector<int>{kRoadImportDialog}, dialogs);
        }
        io.refusal.clear();
        io.checks.clear();
    }
}

TEST_F(ImportExportCommandsTest, CancellingTheImportOptionsImportsNothing)
{
    // Cancelling leaves out postOpen, unlike a failed import, which still gets it.
    dialogActions.push_back([](platform::ui::TemplateDialog& shown) { shown.click(platform::ui::kDialogIdCancel); });
    importExport.importFile("/in/walk.bvh", "BVH", 0, 0, false);
    EXPECT_EQ((RoadJournal{"preView /in/walk.bvh"}), services.journal);
}

TEST_F(ImportExportCommandsTest, ImportStartsAtTheCurrentFrameInRowOneUnlessTheSceneIsFull)
{
    // onImport takes the current frame, 42, and row 1. The extension Bvh finds the BVH format in
    // spite of its case, while the path is passed on as typed.
    services.currentFrame = 42;
    chooseFile("/takes/walk.Bvh");
    importExport.onImport();
    EXPECT_EQ((RoadJournal{"preView /takes/walk.Bvh", "importFiles /takes/walk.Bvh @42 row 1", "postOpen /takes/walk.Bvh"}),
              services.journal);

    services.journal.clear();
    fileRequests.clear();
    // With 100 characters in the scene and none selected, the import is turned down before a file
    // dialog opens.
    services.sceneCharacters = 100;
    importExport.importAtFrame(7, 0);
    EXPECT_EQ((RoadTexts{"Maximum number of characters reached"}), messages);
    EXPECT_TRUE(fileRequests.empty());
    EXPECT_TRUE(services.journal.empty());

    // The scene is still full, but a selected character lets the import through. importAtFrame
    // passes on its own frame 7 and row 0.
    services.characterSelected = true;
    chooseFile("/takes/abc.fbx");
    importExport.importAtFrame(7, 0);
    EXPECT_EQ((RoadJournal{"preView /takes/abc.fbx", "importFiles /takes/abc.fbx @7 row 0", "postOpen /takes/abc.fbx"}),
              services.journal);
}

// With nothing selected, the command picks position 1 in the rows with three and two characters,
// and position 0 where there is only one. A selection already made, {2} in the last row, is used
// without a select call. A default selection is not undone afterwards, which is why each row sets
// selectedPositions again.
TEST_F(ImportExportCommandsTest, ExportSelectsADefaultCharacterWhenNoneIsSelected)
{
    struct Case {
        int worldCharacters;
        std::vector<int> selected;
        RoadJournal done;
    };
    const std::vector<Case> cases = {
        {3, {}, {"select 1", "preSave /out/take.bvh", "exportFile /out/take.bvh #1", "postSave /out/take.bvh"}},
        {2, {}, {"select 1", "preSave /out/take.bvh", "exportFile /out/take.bvh #1", "postSave /out/take.bvh"}},
        {1, {}, {"select 0", "preSave /out/take.bvh", "exportFile /out/take.bvh #0", "postSave /out/take.bvh"}},
        {3, {2}, {"preSave /out/take.bvh", "exportFile /out/take.bvh #2", "postSave /out/take.bvh"}},
    };
    for (const Case& c : cases) {
        services.journal.clear();
        services.worldCharacters = c.worldCharacters;
        services.selectedPositions = c.selected;
        dialogs.clear();
        chooseFile("/out/take.bvh");
        importExport.onExport();
        RoadJournal done = c.done;
        done.push_back("refresh timeline");
        EXPECT_EQ(done, services.journal) << c.worldCharacters;
        EXPECT_EQ((std::vector<int>{kRoadExportDialog}), dialogs);
        EXPECT_EQ(&format("BVH"), services.exportedWith);
        EXPECT_EQ("/out", services.folders["Export"]);
    }
}

TEST_F(ImportExportCommandsTest, ExportWithoutAnyCharacterSaysSoAndAsksForNoFile)
{
    // This ends earlier than a cancelled dialog does: even the timeline refresh is left out.
    services.worldCharacters = 0;
    importExport.onExport();
    EXPECT_EQ((RoadTexts{"Please select a character."}), messages);
    EXPECT_TRUE(fileRequests.empty());
    EXPECT_TRUE(services.journal.empty());
}

TEST_F(ImportExportCommandsTest, SeveralSelectedCharactersGoToNumberedFilesEachSelectedInTurn)
{
    services.worldCharacters = 4;
    // The numbers follow the order of the selection, not the positions: position 3 comes first and
    // gets 1. The number goes before the first dot, so take.final.bvh becomes take1.final.bvh.
    // Each character is selected alone for its export, so the whole selection has to be put back
    // at the end. preSave and postSave run once, with the path as chosen.
    services.selectedPositions = {3, 1};
    chooseFile("/out/take.final.bvh");
    importExport.onExport();
    EXPECT_EQ((RoadJournal{"preSave /out/take.final.bvh", "select 3", "exportFile /out/take1.final.bvh #3", "select 1",
                       "exportFile /out/take2.final.bvh #1", "select 3 1", "postSave /out/take.final.bvh",
                       "refresh timeline"}),
              services.journal);
    EXPECT_EQ((std::vector<int>{3, 1}), services.selectedPositions);
}

TEST_F(ImportExportCommandsTest, TheExportDialogAsksOverTheExportableFormatsAndTheFormatFollowsTheExtension)
{
    TempDir out;
    // A real file is needed because targetExists depends on what is on the disk: old.fbx is there,
    // new.bvh is not.
    const std::filesystem::path existing = out.path() / "old.fbx";
    std::ofstream(existing) << "kept";
    services.worldCharacters = 2;
    services.selectedPositions = {1};
    services.folders = {{"Export", "/exports"}};
    // The filter index stays at its default of 1, an ASF entry, so ending up with FBX shows that a
    // typed extension outranks the filter.
    chooseFile(existing.string());
    importExport.onExport();
    ASSERT_EQ(1u, fileRequests.size());
    // Refers into fileRequests, which the next dialog adds to and may move, so the checks on it
    // come before the second export.
    const platform::ui::FileRequest& request = fileRequests.front();
    EXPECT_TRUE(request.save);
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_EQ(std::filesystem::path("/exports"), request.folder);
    // The order of these entries gives the filter indexes used in this and the next tests: 1 to 3
    // are ASF, 4 to 6 AMC, 7 BVH, 8 CSM, 9 to 11 FBX, 12 XSI, 13 V, 14 KPC and 15 All Files.
    EXPECT_EQ("ASF Files (*.asf)|*.asf|ASF 1.1 Files (*.asf)|*.asf|ASF 2.0 Files (*.asf)|*.asf|"
              "AMC Files (*.amc)|*.amc|AMC 1.1 Files (*.amc)|*.amc|AMC 2.0 Files (*.amc)|*.amc|"
              "BVH Files (*.bvh)|*.bvh|CSM Files (*.csm)|*.csm|"
              "FBX Files (*.fbx)|*.fbx|FBX 6.0 Files (*.fbx)|*.fbx|FBX 5.0 Files (*.fbx)|*.fbx|"
              "XSI Files (*.xsi)|*.xsi|V Files (*.v)|*.v|"
              "kestrova PE Characters (*.kpc)|*.kpc|All Files (*.*)|*.*||",
              request.filter);
    EXPECT_EQ(&format("FBX"), services.exportedWith);
    EXPECT_TRUE(format("FBX").getExportOptions().targetExists);

    // A name without an extension takes the chosen filter's.
    services.journal.clear();
    chooseFile((out.path() / "new").string(), 7);
    importExport.onExport();
    EXPECT_EQ(&format("BVH"), services.exportedWith);
    EXPECT_FALSE(format("BVH").getExportOptions().targetExists);
    EXPECT_EQ("exportFile " + (out.path() / "new.bvh").string() + " #1", services.journal.at(1));
}

// The filter chosen sets the version its format writes; a plain entry the
// newest, a name typed with another format's extension none.
TEST_F(ImportExportCommandsTest, TheChosenFilterSetsTheFileVersionOfItsFormat)
{
    services.worldCharacters = 1;
    services.selectedPositions = {0};
    struct Case {
        const char* file;
        int filterIndex;
        const char* key;
        std::vector<int> versions;
    };
    // An empty list means that setFileVersion is not called, {0} that it is called with 0.
    // "/out/a.fbx" under entry 2, an ASF entry, is written as FBX with no version set. "/out/a"
    // under entry 11 takes both its format and kFileVersion50 from the filter.
    const Case cases[] = {
        {"/out/a.asf", 1, "ASF", {Acclaim2CharacterIO::kVersion20}},
        {"/out/a.asf", 2, "ASF", {0}},
        {"/out/a", 3, "ASF", {Acclaim2CharacterIO::kVersion20}},
        {"/out/a", 5, "AMC", {0}},
        {"/out/a.amc", 6, "AMC", {Acclaim2MotionIO::kVersion20}},
        {"/out/a.fbx", 9, "FBX", {FBXIO::kFileVersion60}},
        {"/out/a.fbx", 10, "FBX", {FBXIO::kFileVersion60}},
        {"/out/a", 11, "FBX", {FBXIO::kFileVersion50}},
        {"/out/a.fbx", 2, "FBX", {}},
        {"/out/a.bvh", 7, "BVH", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.filterIndex));
        format(c.key).fileVersions.clear();
        chooseFile(c.file, c.filterIndex);
        importExport.onExport();
        EXPECT_EQ(&format(c.key), services.exportedWith);
        EXPECT_EQ(c.versions, format(c.key).fileVersions);
    }
}

// Every entry of the export dialog's filter, chosen with a name typed
// without an extension, writes its own format in its own version; "All
// Files" names no format.
TEST_F(ImportExportCommandsTest, EachExportFilterEntryWritesItsFormatInItsVersion)
{
    services.worldCharacters = 1;
    services.selectedPositions = {0};
    struct Case {
        int filterIndex;
        const char* key;
        std::vector<int> versions;
    };
    // The name has no extension, so the index alone decides. The plain entry and the newest
    // numbered one give the same version: 1 and 3 for ASF, 4 and 6 for AMC, 9 and 10 for FBX.
    const Case cases[] = {
        {1, "ASF", {Acclaim2CharacterIO::kVersion20}},
        {2, "ASF", {0}},
        {3, "ASF", {Acclaim2CharacterIO::kVersion20}},
        {4, "AMC", {Acclaim2MotionIO::kVersion20}},
        {5, "AMC", {0}},
        {6, "AMC", {Acclaim2MotionIO::kVersion20}},
        {7, "BVH", {}},
        {8, "CSM", {}},
        {9, "FBX", {FBXIO::kFileVersion60}},
        {10, "FBX", {FBXIO::kFileVersion60}},
        {11, "FBX", {FBXIO::kFileVersion50}},
        {12, "XSI", {}},
        {13, "V", {}},
        {14, "KPC", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filterIndex);
        format(c.key).fileVersions.clear();
        // Neighbouring rows often expect the same format, so a pointer left from the last row
        // would hide an export that did not take place.
        services.exportedWith = nullptr;
        chooseFile("/out/a", c.filterIndex);
        importExport.onExport();
        EXPECT_EQ(&format(c.key), services.exportedWith);
        EXPECT_EQ(c.versions, format(c.key).fileVersions);
    }
    messages.clear();
    services.exportedWith = nullptr;
    // Entry 15 has no extension to lend, so the key is empty and the message stops after its
    // prefix. exportedWith stays null because no export is reached.
    chooseFile("/out/a", 15);
    importExport.onExport();
    EXPECT_EQ(nullptr, services.exportedWith);
    EXPECT_EQ((RoadTexts{"Unsupported file type: "}), messages);
}

// Each export starts from the scene's save range and frame rate, so a
// recording that grew since the last export is exported whole.
TEST_F(ImportExportCommandsTest, EachExportDialogOpensOnTheSaveRangeAndTheScenesFrameRate)
{
    services.worldCharacters = 1;
    services.selectedPositions = {0};
    services.frameRate = 60.0f;
    // The rows run against one format, whose export options still hold the range of the row
    // before. Going from 0, 0 to 0, 315 fails if the dialog opens on those old values, and 12, 40
    // shows that the start is renewed as well.
    for (const auto& range : {std::pair{0, 0}, std::pair{0, 315}, std::pair{12, 40}}) {
        SCOPED_TRACE(range.second);
        services.saveRange = range;
        std::string start;
        std::string end;
        // Reads both fields as the dialog opens, before OK is clicked. If no dialog opened, start
        // and end would stay empty and the comparisons below would fail.
        dialogActions.push_back([&](platform::ui::TemplateDialog& shown) {
            start = shown.text(ExportDialog::kStartFrameEditId);
            end = shown.text(ExportDialog::kEndFrameEditId);
            shown.click(platform::ui::kDialogIdOk);
        });
        chooseFile("/out/take.bvh");
        importExport.onExport();
        EXPECT_EQ(std::to_string(range.first), start);
        EXPECT_EQ(std::to_string(range.second), end);
        const IOOptions& options = format("BVH").getExportOptions();
        EXPECT_EQ(range.first, options.startFrame);
        EXPECT_EQ(range.second, options.endFrame);
        EXPECT_FLOAT_EQ(60.0f, options.frameRate);
    }
}

TEST_F(ImportExportCommandsTest, AnExportEndsWithoutWritingWhenADialogIsCancelledOrTheFormatIsUnknown)
{
    services.worldCharacters = 2;
    services.selectedPositions = {1};
    // Three exports follow: the file dialog cancelled, the options cancelled, and an unknown
    // extension. None gets as far as preSave, yet each ends with a timeline refresh. Only the last
    // shows a message, with the extension in capitals.
    cancelFileDialog();
    importExport.onExport();
    chooseFile("/out/take.bvh");
    dialogActions.push_back([](platform::ui::TemplateDialog& shown) { shown.click(platform::ui::kDialogIdCancel); });
    importExport.onExport();
    chooseFile("/out/take.xyz");
    importExport.onExport();
    EXPECT_EQ((RoadJournal{"refresh timeline", "refresh timeline", "refresh timeline"}), services.journal);
    EXPECT_EQ((RoadTexts{"Unsupported file type: XYZ"}), messages);
}

TEST_F(ImportExportCommandsTest, AFailedExportIsShownAfterSaveFailure)
{
    services.worldCharacters = 2;
    services.selectedPositions = {1};
    // The failure skips postSave, whereas a failed import still gets its postOpen. The timeline
    // refresh takes place all the same.
    services.failures = {{"exportFile", "read-only"}};
    chooseFile("/out/take.bvh");
    importExport.onExport();
    EXPECT_EQ((RoadJournal{"preSave /out/take.bvh", "exportFile /out/take.bvh #1", "refresh timeline"}), services.journal);
    EXPECT_EQ((RoadTexts{"Save failure: read-only"}), messages);
}

// A file the export could not write is named with the reason under the
// error icon, whichever format's words the failure came in; other
// failures keep theirs.
TEST_F(ImportExportCommandsTest, AnExportThatCannotWriteItsFileSaysWhichFileAndWhy)
{
    services.worldCharacters = 2;
    services.selectedPositions = {1};
    const struct {
        const char* file;
        bool all;
        // words is the exception's first text, in the format's own manner, and failure the second,
        // the file and the reason. The message box must show kCannotWrite followed by failure, and
        // nothing of words.
        const char* words;
        const char* failure;
    } cases[] = {
        {"/out/old.bvh", false,
         "Error in \"void BVHIO::saveToFile(const String outputFileName) const\": Cannot open file /out/old.bvhfor "
         "saving.\n/out/old.bvh: Permission denied\n",
         "/out/old.bvh: Permission denied"},
        {"/out/take.csm", false, "ERROR: Could not open file: /out/take.csm for writing. /out/take.csm: No space left",
         "/out/take.csm: No space left"},
        {"/out/all.fbx", true, "/out/all.fbx: Read-only file system", "/out/all.fbx: Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Assigning replaces the map, so only the operation that this row runs will fail.
        services.writeFailures = {{c.all ? "exportAllCharacters" : "exportFile", {c.words, c.failure}}};
        messages.clear();
        icons.clear();
        chooseFile(c.file);
        c.all ? importExport.onExportAll() : importExport.onExport();
        EXPECT_EQ((RoadTexts{std::string(SceneFileCommands::kCannotWrite) + c.failure}), messages);
        EXPECT_EQ(std::vector<platform::ui::MessageIcon>{platform::ui::MessageIcon::Error}, icons);
    }
}

TEST_F(ImportExportCommandsTest, ExportAllWritesEveryCharacterThroughTheMode)
{
    services.viewShown = true;
    // No characters are set up and none need to be: unlike onExport, this command neither selects
    // one nor stops with a message. The options dialog is accepted as it opens, which passes
    // oneFile as true, and viewShown brings the redraw after postSave.
    chooseFile("/out/all.bvh");
    importExport.onExportAll();
    EXPECT_EQ((RoadJournal{"preSave /out/all.bvh", "exportAllCharacters /out/all.bvh one file", "postSave /out/all.bvh",
                       "redraw", "refresh timeline"}),
              services.journal);
    EXPECT_EQ((std::vector<int>{kRoadExportDialog}), dialogs);
}

} // namespace
