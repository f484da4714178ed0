#include "app/shell/commands/tests/FileCommandsTestSupport.h"
#include "app/shell/commands/tests/FileCommandsToolScope.h"
#include "app/shell/commands/tests/FileFormatsOnce.h"
#include "app/shell/frame/tests/LiveEngineFrameTestSupport.h"

#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/interchange/ImportDialog.h"
#include "fileio/QXFileIO.h"
#include "fileio/formats/CSMMotionIO.h"
#include "base/core/commands/CommandHistory.h"
#include "app/shell/frame/MainCommandMap.h"
#include "app/views/CommandIds.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/tests/TestRenderer.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// A two-joint skeleton with three frames of motion.
constexpr const char* kLiveImportBvh = "HIERARCHY\n"
                                       "ROOT Hips\n"
                                       "{\n"
                                       "\tOFFSET 0 0 0\n"
                                       "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                       "\tJOINT Chest\n"
                                       "\t{\n"
                                       "\t\tOFFSET 0 10 0\n"
                                       "\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
                                       "\t\tEnd Site\n"
                                       "\t\t{\n"
                                       "\t\t\tOFFSET 0 8 0\n"
                                       "\t\t}\n"
                                       "\t}\n"
                                       "}\n"
                                       "MOTION\n"
                                       "Frames: 3\n"
                                       "Frame Time: 0.04\n"
                                       "0 0 0 0 0 0 0 0 0\n"
                                       "1 0 0 0 0 0 45 0 0\n"
                                       "2 0 0 0 0 0 90 0 0\n";

// The frame over a loaded engine, its file commands on the program's
// services; the file and template dialogs answered here.
class FileCommandsLiveEngineTest : public mainframetest::LiveEngineMainFrameTest {
protected:
    void SetUp() override
    {
        LiveEngineMainFrameTest::SetUp();
        filecommandstest::registerFileFormatsOnce();
        makeLiveFrame();
        platform::ui::setFileHook([this](const platform::ui::FileRequest& request) {
            fileRequests.push_back(request);
            return chosen;
        });
        platform::ui::setDialogHook([this](platform::ui::TemplateDialog& shown) {
            dialogs.push_back(shown.id());
            shown.click(platform::ui::kDialogIdOk);
        });
    }

    void TearDown() override
    {
        platform::ui::setDialogHook({});
        platform::ui::setFileHook({});
        LiveEngineMainFrameTest::TearDown();
    }

    QXData::SceneData& scene() { return engine->getRuntimeEngine()->getWorld()->getScene(); }

    TempDir files;
    std::optional<platform::ui::FileChoice> chosen;
    std::vector<platform::ui::FileRequest> fileRequests;
    std::vector<int> dialogs;
};

TEST_F(FileCommandsLiveEngineTest, ABvhFileGoesThroughTheWholeImportRoadOntoTheScene)
{
    const std::filesystem::path take = files.path() / "Walk.Bvh";
    std::ofstream(take) << kLiveImportBvh;
    chosen = platform::ui::FileChoice{take, 1, {}};
    std::set<std::string> before;
    for (const auto& [name, character] : scene().getCharacters())
        before.insert(name);
    const std::size_t eventsBefore = scene().getEvents().size();

    ASSERT_TRUE(frame->getCommandState(CommandIds::kImport).enabled);
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kImport));

    EXPECT_TRUE(questions.empty()) << questions.front();
    EXPECT_EQ((std::vector<int>{ImportDialog::kTemplateId}), dialogs);
    ASSERT_EQ(before.size() + 1, scene().getCharacters().size());
    QXData::CharacterData* imported = nullptr;
    for (const auto& [name, character] : scene().getCharacters())
        if (!before.count(name))
            imported = character.get();
    ASSERT_NE(nullptr, imported);
    EXPECT_NE(nullptr, imported->findRelationship("Chest"));
    // The motion became an animation event of the new character, between
    // two simulation events of it.
    using Kind = QXData::TriggeredEventInterface;
    std::vector<int> kinds;
    for (const auto& event : scene().getEvents())
        if (event->getCharacter() == imported)
            kinds.push_back(event->getEventType());
    std::sort(kinds.begin(), kinds.end());
    std::vector<int> expected = {Kind::ANIMATION, Kind::INCARNATION, Kind::INCARNATION};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, kinds);
    EXPECT_EQ(eventsBefore + 3, scene().getEvents().size());
    EXPECT_EQ(nullptr, scene().getFileIOOptions("BVH")->getProgressClient());
    EXPECT_EQ(files.path().string(), frame->getDefaultFolder("Import"));

    // The import is one step: one Undo takes the character and its three
    // events away, Redo brings the same character back with them.
    const auto names = [this] {
        std::set<std::string> now;
        for (const auto& [name, character] : scene().getCharacters())
            now.insert(name);
        return now;
    };
    const std::set<std::string> after = names();
    CommandHistory& history = engine->getCommandHistory();
    EXPECT_EQ(1, history.getNumUndo());
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kUndo));
    EXPECT_EQ(before, names()) << "Undo";
    EXPECT_EQ(eventsBefore, scene().getEvents().size()) << "Undo";
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kRedo));
    EXPECT_EQ(after, names()) << "Redo";
    std::vector<int> redone;
    for (const auto& event : scene().getEvents())
        if (event->getCharacter() == imported)
            redone.push_back(event->getEventType());
    std::sort(redone.begin(), redone.end());
    EXPECT_EQ(expected, redone) << "Redo";
    // Undone again and dropped with the history, the character goes with
    // the events that name it.
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kUndo));
    history.clear();
    EXPECT_EQ(before, names());
}

// A file whose motion breaks off part-way: the import fails after the
// skeleton was read into the animation event's character and a second
// character of the import. Both are gone afterwards; the format used to keep
// them as its target and character, for the rig lists of the next import or
// export dialog to read.
TEST_F(FileCommandsLiveEngineTest, AMotionThatBreaksOffLeavesTheFormatNoCharacterOfTheImport)
{
    std::string broken = kLiveImportBvh;
    broken.resize(broken.rfind("2 0 0") + 2);
    const std::filesystem::path take = files.path() / "Broken.bvh";
    std::ofstream(take) << broken;
    chosen = platform::ui::FileChoice{take, 1, {}};

    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kImport));

    ASSERT_FALSE(questions.empty()) << "the failure is reported";
    EXPECT_NE(std::string::npos, questions.back().find("Broken.bvh")) << questions.back();
    auto* format = dynamic_cast<QXFileIO*>(scene().getFileIOOptions("BVH"));
    ASSERT_NE(nullptr, format);
    std::vector<const QXData::CharacterData*> alive;
    for (const auto& [name, character] : scene().getCharacters())
        alive.push_back(character.get());
    for (const QXData::CharacterData* kept : {format->getCharacter(), format->getImportRequest().target,
                                              format->getImportRequest().second}) {
        if (kept) {
            EXPECT_NE(alive.end(), std::find(alive.begin(), alive.end(), kept)) << "a character that is gone";
        }
    }
}

// An AMC file that brings no skeleton, imported with no character to take
// its motion, is refused naming the file and what is missing, and the scene
// keeps what it had: the skeleton file it names is missing, or its ":ASF"
// line is damaged so that it names none.
TEST_F(FileCommandsLiveEngineTest, AMotionFileWhoseSkeletonIsMissingSaysSoWithNoCharacterSelected)
{
    struct Case {
        const char* what;
        const char* text;
        std::string missing;
    };
    const Case cases[] = {
        {"a skeleton file that is missing", ":FULLY-SPECIFIED\n:DEGREES\n:ASF missing_skeleton.asf\n1\nroot 0 0 0 0 0 0\n",
         "the skeleton file " + (files.path() / "missing_skeleton.asf").string() + " it names cannot be found"},
        {"a damaged :ASF line", ":FULLY-SPECIFIED\n:DEGREES\n:AS missing_skeleton.asf\n1\nroot 0 0 0 0 0 0\n",
         "its header names no skeleton file (it has no \":ASF\" line)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        questions.clear();
        const std::filesystem::path take = files.path() / "Walk.amc";
        std::ofstream(take) << c.text;
        chosen = platform::ui::FileChoice{take, 1, {}};
        const std::size_t charactersBefore = scene().getCharacters().size();
        const std::size_t eventsBefore = scene().getEvents().size();

        EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kImport));

        ASSERT_EQ(1u, questions.size());
        EXPECT_NE(std::string::npos, questions.back().find(take.string())) << questions.back();
        EXPECT_NE(std::string::npos, questions.back().find(c.missing)) << questions.back();
        EXPECT_EQ(charactersBefore, scene().getCharacters().size());
        EXPECT_EQ(eventsBefore, scene().getEvents().size());
    }
}

// A mesh imported with nothing selected hangs on the environment, which the
// document keeps from one scene to the next: it belongs to the scene it was
// imported into, is saved and reopened with that one, and no scene opened
// after it holds it.
TEST_F(FileCommandsLiveEngineTest, AnImportedMeshStaysWithItsSceneAndLeavesNoOtherOpenedAfterIt)
{
    const auto meshesOnEnvironment = [this] {
        int count = 0;
        for (ObjectNode* child : scene().getBackground().getChildren())
            if (child->getName().rfind("Plain_faces", 0) == 0)
                ++count;
        return count;
    };
    // The configuration that opened scenes are read in.
    project.project->load(project.file("sceneImport.qxp"));
    const std::string other = project.file("scene.kps");
    engine->openFile(other);
    ASSERT_EQ(0, meshesOnEnvironment());
    const std::filesystem::path mesh = files.path() / "plain_faces.obj";
    std::ofstream(mesh) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    chosen = platform::ui::FileChoice{mesh, 1, {}};

    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kImport));
    ASSERT_TRUE(questions.empty()) << questions.front();
    ASSERT_EQ(1, meshesOnEnvironment());
    const std::string withMesh = project.file("withMesh.kps");
    engine->saveFile(withMesh);
    EXPECT_NE(std::string::npos, TempDir::readFile(withMesh).find("\"Plain_faces\""));

    engine->openFile(other);
    EXPECT_EQ(0, meshesOnEnvironment()) << "the scene opened after the import";
    const std::string resaved = project.file("resaved.kps");
    engine->saveFile(resaved);
    EXPECT_EQ(std::string::npos, TempDir::readFile(resaved).find("Plain_faces"));

    engine->openFile(withMesh);
    EXPECT_EQ(1, meshesOnEnvironment()) << "the scene saved with the mesh";
    engine->openFile(withMesh);
    EXPECT_EQ(1, meshesOnEnvironment()) << "the same scene opened again";
}

TEST_F(FileCommandsLiveEngineTest, TheSceneFileAndImportExportRowsReachTheirCommands)
{
    using namespace CommandIds;
    auto recording = std::make_unique<filecommandstest::RecordingFileCommandServices>();
    recording->worldCharacters = 2;
    recording->selectedPositions = {1};
    filecommandstest::RecordingFileCommandServices& asked = *recording;
    frame->commands().setFileCommandServices(std::move(recording));
    // Each row reaches its command, which asks for its file and, cancelled,
    // does nothing more.
    const std::vector<int> routed = {kLoadPose,         kSavePose,     kLoadEnvironment, kSaveEnvironment,
                                     kAddToEnvironment, kLoadViewport, kImport,          kCreateAnimationEvent,
                                     kExport,           kExportAll};
    for (int id : routed) {
        fileRequests.clear();
        EXPECT_TRUE(frame->getCommandState(id).enabled) << id;
        EXPECT_TRUE(frame->getCommandRouter().execute(id)) << id;
        EXPECT_EQ(1u, fileRequests.size()) << id;
    }
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(questions.empty());
    // Export refreshes the timeline whatever became of its dialogs.
    EXPECT_EQ((std::vector<std::string>{"refresh timeline"}), asked.journal);

    // The document's import of a new character's file goes the external way.
    chosen.reset();
    asked.journal.clear();
    asked.addFormat("BVH", FileIOInterface::kCharacterContent);
    static_cast<MainFrameInterface&>(*frame).importFile("/in/hero.bvh", "BVH");
    EXPECT_EQ((std::vector<std::string>{"preView /in/hero.bvh", "importFiles /in/hero.bvh @0 row 0",
                                        "postOpen /in/hero.bvh"}),
              asked.journal);
    ASSERT_TRUE(asked.importedOptions.has_value());
    EXPECT_FALSE(asked.importedOptions->mustCreateAnimEvent);
    EXPECT_FALSE(asked.importedOptions->mustCreateSimulationEvents);
}

class FileCommandsLiveExportTest : public filecommandstest::FileCommandsToolScope,
                                   public FileCommandsLiveEngineTest {};

// A format made as a new one is made, whose reader and writer note the file.
class StandInFormat : public QXFileIO {
public:
    static constexpr const char* kKey = "STANDIN";
    static constexpr const char* kFilterPair = "Stand-in Files (*.standin)|*.standin|";

    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void importOther(const std::string& path) override { read.push_back(path); }
    void exportFile(const std::string& path) override { written.push_back(path); }
    int getContentKind() const override { return kOtherContent; }
    void saveToXML(AdvXMLParser::Element& parent) const override { saveOptions(parent.addElement(kKey)); }
    void loadFromXML(AdvXMLParser::Element& element) override { loadFromElement(element); }

    static inline std::vector<std::string> read;
    static inline std::vector<std::string> written;
};

// The stand-in registered for one test, as registerFileIOClasses registers
// a format, and taken out again afterwards.
class StandInFormatRegistration {
public:
    StandInFormatRegistration()
    {
        QXFileIO::registerFormat<StandInFormat>({.key = StandInFormat::kKey,
                                                 .extensions = {"standin"},
                                                 .importRoad = FileFormatDescription::ImportRoad::kWithOptions,
                                                 .importFilterPair = StandInFormat::kFilterPair,
                                                 .exportEntries = {{StandInFormat::kFilterPair, std::nullopt}}});
        StandInFormat::read.clear();
        StandInFormat::written.clear();
    }
    ~StandInFormatRegistration() { QXFileIO::unregisterFormat(StandInFormat::kKey); }
    StandInFormatRegistration(const StandInFormatRegistration&) = delete;
    StandInFormatRegistration& operator=(const StandInFormatRegistration&) = delete;
};

// The 1-based index of the filter's entry with the pattern; 0 without one.
int standInFilterIndex(const std::string& filter, const std::string& pattern)
{
    for (int index = 1; !platform::ui::filterPattern(filter, index).empty(); ++index)
        if (platform::ui::filterPattern(filter, index) == pattern)
            return index;
    return 0;
}

// A registered format needs nothing beside its registration: the import
// file dialog offers it, Import reads its files through the import options,
// and the export file dialog offers it and writes through it.
TEST_F(FileCommandsLiveExportTest, ARegisteredFormatIsOfferedByBothFileDialogsAndImportedAndExported)
{
    const StandInFormatRegistration registration;
    const std::filesystem::path take = files.path() / "take.standin";
    std::ofstream(take) << "stand-in";
    chosen = platform::ui::FileChoice{take, 1, {}};
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kImport));
    ASSERT_EQ(1u, fileRequests.size());
    EXPECT_NE(0, standInFilterIndex(fileRequests.back().filter, "*.standin")) << fileRequests.back().filter;
    EXPECT_TRUE(questions.empty()) << questions.front();
    EXPECT_EQ((std::vector<int>{ImportDialog::kTemplateId}), dialogs);
    EXPECT_EQ((std::vector<std::string>{take.string()}), StandInFormat::read);

    ASSERT_NE(nullptr, tools);
    QXData::CharacterData* ball = nullptr;
    for (const auto& [name, character] : scene().getCharacters())
        ball = character.get();
    ASSERT_NE(nullptr, ball);
    tools->selectedCharacters = {ball};
    fileRequests.clear();
    dialogs.clear();
    // The export dialog's entry of the format is asked for by its index with
    // a name without an extension: the name takes the format's.
    platform::ui::FileRequest asked;
    platform::ui::setFileHook([&](const platform::ui::FileRequest& request) {
        asked = request;
        const int index = standInFilterIndex(request.filter, "*.standin");
        return index ? std::optional(platform::ui::FileChoice{files.path() / "out", index, {}}) : std::nullopt;
    });
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kExport));
    EXPECT_TRUE(asked.save);
    EXPECT_NE(0, standInFilterIndex(asked.filter, "*.standin")) << asked.filter;
    EXPECT_TRUE(questions.empty()) << questions.front();
    EXPECT_EQ((std::vector<int>{ExportDialog::kTemplateId}), dialogs);
    EXPECT_EQ((std::vector<std::string>{(files.path() / "out.standin").string()}), StandInFormat::written);
}

TEST_F(FileCommandsLiveExportTest, TheSelectedCharacterIsWrittenThroughTheWholeExportRoad)
{
    ASSERT_NE(nullptr, tools);
    World& world = *engine->getRuntimeEngine()->getWorld();
    QXData::CharacterData* ball = nullptr;
    for (const auto& [name, character] : scene().getCharacters())
        ball = character.get();
    ASSERT_NE(nullptr, ball);
    tools->selectedCharacters = {ball};
    const std::filesystem::path out = files.path() / "Exported.kpc";
    chosen = platform::ui::FileChoice{out, 1, {}};

    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kExport));

    EXPECT_TRUE(questions.empty()) << questions.front();
    EXPECT_EQ((std::vector<int>{ExportDialog::kTemplateId}), dialogs);
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_GT(std::filesystem::file_size(out), 0u);
    EXPECT_EQ(out.string(), ball->getPathName());
    EXPECT_EQ(files.path().string(), frame->getDefaultFolder("Export"));

    // A selected character that the World does not hold is refused, and
    // nothing is written.
    QXData::CharacterData stranger;
    tools->selectedCharacters = {&stranger};
    std::filesystem::remove(out);
    dialogs.clear();
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kExport));
    EXPECT_EQ(1u, questions.size());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_FALSE(std::filesystem::exists(out));
    static_cast<void>(world);
}

// Each character of the scene as its text.
std::map<std::string, std::string> characterTexts(QXData::SceneData& scene)
{
    std::map<std::string, std::string> texts;
    for (const auto& [name, character] : scene.getCharacters())
        character->saveToString(texts[name], true);
    return texts;
}

// A take the reader refuses, imported with a character selected onto that
// character itself (no animation event): the refusal is reported naming
// the file and its fault, and every character is as it was.
TEST_F(FileCommandsLiveExportTest, ARefusedTakeImportedOntoTheSelectedCharacterLeavesEveryCharacterAsItWas)
{
    ASSERT_NE(nullptr, tools);
    QXData::CharacterData* ball = nullptr;
    for (const auto& [name, character] : scene().getCharacters())
        ball = character.get();
    ASSERT_NE(nullptr, ball);
    const std::string good = kLiveImportBvh;
    const auto changed = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* fault;
    };
    const Case cases[] = {
        {"a channel list given twice",
         changed("\t\tCHANNELS 3", "\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n\t\tCHANNELS 3"),
         "Line 10: \"JOINT Chest\" has a second \"CHANNELS\" list; its first is on line 9."},
        {"a joint name given twice", changed("End Site\n\t\t{\n\t\t\tOFFSET 0 8 0\n\t\t}",
                                             "JOINT Hips\n\t\t{\n\t\t\tOFFSET 0 8 0\n\t\t}"),
         "Line 10: \"JOINT Hips\" takes the joint name \"Hips\" that the joint on line 2 has already."},
        {"a hierarchy cut off mid-block", good.substr(0, good.find("\t\t}")),
         "the file ends before the block of \"End Site of Chest\" from line 10 is closed"},
        {"two numbers run together", changed("45 0 0", "45.5.5 0"),
         "Frame 2 of file %s, line 20: the word \"45.5.5\" is not one number."},
    };
    platform::ui::setDialogHook([this](platform::ui::TemplateDialog& shown) {
        dialogs.push_back(shown.id());
        if (shown.id() == ImportDialog::kTemplateId)
            shown.setChecked(ImportDialog::kAnimationEventBoxId, false);
        shown.click(platform::ui::kDialogIdOk);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path take = files.path() / "Damaged.bvh";
        std::ofstream(take, std::ios::trunc) << c.text;
        chosen = platform::ui::FileChoice{take, 1, {}};
        tools->selectedCharacters = {ball};
        questions.clear();
        dialogs.clear();
        const std::map<std::string, std::string> before = characterTexts(scene());
        const std::size_t eventsBefore = scene().getEvents().size();

        EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kImport));

        EXPECT_EQ((std::vector<int>{ImportDialog::kTemplateId}), dialogs);
        ASSERT_EQ(1u, questions.size());
        std::string fault = c.fault;
        if (const std::size_t at = fault.find("%s"); at != std::string::npos)
            fault.replace(at, 2, take.string());
        EXPECT_NE(std::string::npos, questions.back().find(take.string())) << questions.back();
        EXPECT_NE(std::string::npos, questions.back().find(fault)) << questions.back();
        EXPECT_EQ(before, characterTexts(scene()));
        EXPECT_EQ(eventsBefore, scene().getEvents().size());
    }
}

// Export right after an import, before anything was simulated: nothing is
// recorded, so the command says so in a message box, naming the file, and
// the file already there keeps what it held. A CSM export of a character
// without markers tells its reason the same way.
TEST_F(FileCommandsLiveExportTest, AnExportWithNothingToWriteSaysWhatIsMissingAndWritesNothing)
{
    const std::filesystem::path take = files.path() / "Walk.bvh";
    std::ofstream(take) << kLiveImportBvh;
    chosen = platform::ui::FileChoice{take, 1, {}};
    EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kImport));
    ASSERT_TRUE(questions.empty()) << questions.front();
    ASSERT_NE(nullptr, tools);
    QXData::CharacterData* walker = nullptr;
    for (const auto& [name, character] : scene().getCharacters())
        if (character->findRelationship("Chest"))
            walker = character.get();
    ASSERT_NE(nullptr, walker);
    QXData::CharacterData* unmarked = nullptr;
    for (const auto& [name, character] : scene().getCharacters())
        if (character->getMarkers().empty())
            unmarked = character.get();
    ASSERT_NE(nullptr, unmarked);

    struct Case {
        const char* file;
        QXData::CharacterData* character;
        std::string missing;
    };
    const Case cases[] = {
        {"Older.bvh", walker, QXFileIO::kNothingRecorded},
        {"Older.fbx", walker, QXFileIO::kNothingRecorded},
        {"Older.xsi", walker, QXFileIO::kNothingRecorded},
        {"Older.v", walker, QXFileIO::kNothingRecorded},
        {"Older.csm", walker, QXFileIO::kNothingRecorded},
        {"Older.csm", unmarked, "\"" + unmarked->getDisplayName() + "\"" + CSMMotionIO::kNoMarkersText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " of " + c.character->getName());
        tools->selectedCharacters = {c.character};
        const std::filesystem::path out = files.path() / c.file;
        std::ofstream(out) << "an older take";
        chosen = platform::ui::FileChoice{out, 1, {}};
        questions.clear();
        dialogs.clear();
        EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kExport));
        EXPECT_EQ((std::vector<int>{ExportDialog::kTemplateId}), dialogs);
        ASSERT_EQ(1u, questions.size());
        EXPECT_NE(std::string::npos, questions.front().find(out.string() + QXFileIO::kNotWrittenText))
            << questions.front();
        EXPECT_NE(std::string::npos, questions.front().find(c.missing)) << questions.front();
        std::ifstream in(out);
        EXPECT_EQ("an older take", std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

} // namespace
