#include "app/shell/commands/tests/FileCommandsToolScope.h"
#include "app/shell/commands/tests/FileFormatsOnce.h"
#include "app/shell/commands/tests/TakeFileSupport.h"
#include "app/shell/frame/tests/LiveEngineFrameTestSupport.h"

#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/interchange/ImportDialog.h"
#include "app/shell/commands/SceneFileCommands.h"
#include "app/views/CommandIds.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/math/Matrix4.h"
#include "fileio/FileFormatCatalog.h"
#include "fileio/FileFormatDescription.h"
#include "fileio/formats/CSMMotionIO.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "tests/support/TempDir.h"
#include "base/core/containers/ClassFactory.h"
#include "scene/model/services/FileIOInterface.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

namespace {

using takefiletest::expectSameTake;
using takefiletest::readTakeFile;
using takefiletest::walkingFigure;
using takefiletest::walkingTake;
using takefiletest::walkingTemplate;

class ImportedTakeRoundTripTest : public filecommandstest::FileCommandsToolScope,
                                  public mainframetest::LiveEngineMainFrameTest {
protected:

    void SetUp() override
    {
        LiveEngineMainFrameTest::SetUp();
        filecommandstest::registerFileFormatsOnce();
        makeLiveFrame();
        platform::ui::setFileHook([this](const platform::ui::FileRequest&) {
            if (choices.empty())
                return chosen;
            const std::filesystem::path next = choices.front();
            choices.pop_front();
            return std::optional(platform::ui::FileChoice{next, 1, {}});
        });
        platform::ui::setDialogHook([this](platform::ui::TemplateDialog& shown) {
            if (shown.id() == ImportDialog::kTemplateId && cancelImportOptions) {
                shown.click(platform::ui::kDialogIdCancel);
                return;
            }
            if (shown.id() == ImportDialog::kTemplateId)
                shown.setChecked(ImportDialog::kAnimationEventBoxId, asAnimationEvent);
            if (shown.id() == ExportDialog::kTemplateId && exportRange) {
                shown.setNumber(ExportDialog::kStartFrameEditId, exportRange->first);
                shown.setNumber(ExportDialog::kEndFrameEditId, exportRange->second);
            }
            shown.click(platform::ui::kDialogIdOk);
        });
    }
    void TearDown() override
    {
        platform::ui::setDialogHook({});
        platform::ui::setFileHook({});
        LiveEngineMainFrameTest::TearDown();
    }

    World& world() { return *engine->getRuntimeEngine()->getWorld(); }
    QXData::SceneData& scene() { return world().getScene(); }

    // Imports the file through File > Import; answers the character it
    // brought.
    QXData::CharacterData* importThroughTheProgram(const std::filesystem::path& file, bool animationEvent,
                                                   QXData::CharacterData* onto = nullptr)
    {
        std::set<std::string> before;
        for (const auto& [name, character] : scene().getCharacters())
            before.insert(name);
        tools->selectedCharacters.clear();
        if (onto)
            tools->selectedCharacters = {onto};
        chosen = platform::ui::FileChoice{file, 1, {}};
        asAnimationEvent = animationEvent;
        // The questions asked are the ones the test answers, no message.
        const std::size_t answered = answers.size();
        EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kImport));
        EXPECT_EQ(answered, questions.size()) << (questions.empty() ? std::string() : questions.back());
        EXPECT_TRUE(answers.empty());
        questions.clear();
        for (const auto& [name, character] : scene().getCharacters())
            if (!before.count(name))
                return character.get();
        return onto;
    }

    // Writes the character through File > Export, over the export range
    // when one is set.
    void exportThroughTheProgram(QXData::CharacterData& character, const std::filesystem::path& file)
    {
        tools->selectedCharacters = {&character};
        chosen = platform::ui::FileChoice{file, 1, {}};
        EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kExport));
        EXPECT_TRUE(questions.empty()) << questions.front();
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }

    // The walking take, written beside the test and imported with its keys,
    // without an animation event.
    QXData::CharacterData* importKeyedWalk()
    {
        keyedWalk = files.path() / "Walk.bvh";
        std::ofstream(keyedWalk) << walkingTake(world().getFrameBuffer().getFrameRate());
        return importThroughTheProgram(keyedWalk, false);
    }
    // File > Export of the character as BVH gives that take back.
    void expectTheKeyedWalkExportedBack(QXData::CharacterData& character)
    {
        const std::filesystem::path output = files.path() / "Back.bvh";
        exportThroughTheProgram(character, output);
        expectSameTake(readTakeFile("BVH", keyedWalk.string(), keyedWalk.string()),
                       readTakeFile("BVH", output.string(), output.string()), "BVH");
    }

    // The project's scene without the characters imported so far.
    void openTheProjectScene()
    {
        project.project->load(project.file("sceneImport.qxp"));
        engine->openFile(project.file("scene.kps"));
    }

    // Two seconds of frames, in which physics has a figure fall and its
    // joints give.
    int fallFrames() { return static_cast<int>(2.0f * world().getFrameBuffer().getFrameRate()); }

    // Ctrl+Space over the walking take's 30 frames and the fall after
    // them, then File > Export of the figure over them all.
    void exportTheWalkAndTheFall(QXData::CharacterData& figure, const std::filesystem::path& output)
    {
        const int fallen = 29 + fallFrames();
        ASSERT_NO_FATAL_FAILURE(simulateFrames(fallen + 1));
        exportRange = std::pair<int, int>(0, fallen);
        exportThroughTheProgram(figure, output);
    }

    // Ctrl+Space for as many frames, then Space.
    void simulateFrames(int frames)
    {
        const float ticksPerFrame = 1.0f / (world().getFrameBuffer().getFrameRate() * world().getPhysicsTimeStep());
        engine->getCurrentMode()->simulate(static_cast<int>(std::ceil(ticksPerFrame * frames)));
        engine->getCurrentMode()->stop();
        ASSERT_GE(world().getSimulationCursor().getNumFrames(), frames);
    }
    // The node's world transform at the frame the cursor stands on.
    static QX::Matrix4 worldAt(ObjectNode& node, FrameBufferIterator& at)
    {
        QX::Matrix4 placed;
        node.getTM(placed, ObjectNode::WorldFrame, &at);
        return placed;
    }

    TempDir files;
    std::filesystem::path keyedWalk;
    std::optional<platform::ui::FileChoice> chosen;
    // The files the file dialogs choose in turn before `chosen`.
    std::deque<std::filesystem::path> choices;
    bool asAnimationEvent = true;
    bool cancelImportOptions = false;
    std::optional<std::pair<int, int>> exportRange;
};

struct RoundTripCase {
    // The format's key and the extension of the file Import is given; the
    // extension of the motion file asked for after it, for a skeleton
    // format.
    const char* key;
    const char* extension;
    const char* motionExtension = nullptr;
    // A format of motion alone: the take goes onto the character of the
    // take's skeleton, read alone and selected, and is read back onto that
    // skeleton.
    bool motionAlone = false;
    // The format's files hold a scene root above the take's root, which
    // comes in as the character's root joint with a body part of its own:
    // the take walks the hips away from that body part, and physics pulls
    // the two together when it takes the figure over.
    bool bodiedSceneRoot = false;
    // The format and extension the simulated take is exported in when it is
    // not the file's own: the take read back from that file is the one
    // imported, joint for joint.
    const char* backKey = nullptr;
    const char* backExtension = nullptr;
    // The extension of a figure of the take's skeleton, built from a file of
    // that format ("cdl" or "vst") and selected, that the take goes onto in
    // place of the take's own skeleton; its legs and head end in joints of
    // their own.
    const char* figure = nullptr;
};

class ImportedTakeRoundTrip : public ImportedTakeRoundTripTest,
                              public ::testing::WithParamInterface<RoundTripCase> {
protected:
    // The file beside it with the motion extension, or the file itself.
    static std::filesystem::path motionFile(std::filesystem::path file, const RoundTripCase& format)
    {
        return format.motionExtension ? file.replace_extension(format.motionExtension) : file;
    }

    // The walking take, its file in the format, and the character that
    // File > Import brought it onto, with an animation event or keyed.
    struct ImportedWalk {
        std::filesystem::path walk;
        std::filesystem::path input;
        QXData::CharacterData* walker = nullptr;
        const QXData::TriggeredEventInterface* animation = nullptr;
    };

    void importWalkInTheFormat(const RoundTripCase& format, ImportedWalk& imported, bool animationEvent = true)
    {
        const FileFormatDescription* described = FileFormatCatalog::getInstance().find(format.key);
        ASSERT_NE(nullptr, described) << format.key;
        ASSERT_NE(FileFormatDescription::ImportRoad::kNone, described->importRoad) << format.key;
        ASSERT_FALSE(described->exportEntries.empty()) << format.key;

        // The take in the format: a BVH take read onto a character of its
        // own, written by the format.
        imported.walk = files.path() / "Walk.bvh";
        std::ofstream(imported.walk) << walkingTake(world().getFrameBuffer().getFrameRate());
        imported.input = imported.walk;
        // The character a take of motion alone goes onto.
        QXData::CharacterData* onto = nullptr;
        if (std::string(format.key) != "BVH") {
            QXData::CharacterData* source = importThroughTheProgram(imported.walk, false);
            ASSERT_NE(nullptr, source);
            imported.input = files.path() / (std::string("Walk.") + format.extension);
            exportThroughTheProgram(*source, imported.input);
            if (format.motionExtension)
                exportThroughTheProgram(*source, motionFile(imported.input, format));
            const std::filesystem::path skeleton = files.path() / "Walker.asf";
            if (format.motionAlone)
                exportThroughTheProgram(*source, skeleton);
            // A scene without the source character, opened in the project
            // copy's configuration for opened scenes, so that the
            // preferences stay in the copy.
            project.project->load(project.file("sceneImport.qxp"));
            engine->openFile(project.file("scene.kps"));
            if (format.motionAlone && !format.figure) {
                // The skeleton alone: no to the question for its motion.
                answers.push_back(platform::ui::MessageAnswer::No);
                onto = importThroughTheProgram(skeleton, true);
                ASSERT_NE(nullptr, onto);
            }
        }
        if (format.figure) {
            const std::filesystem::path figure = files.path() / (std::string("Walker.") + format.figure);
            std::ofstream(figure) << (std::string(format.figure) == "vst" ? walkingTemplate() : walkingFigure());
            onto = importThroughTheProgram(figure, false);
            ASSERT_NE(nullptr, onto);
        }
        if (format.motionExtension) {
            // Import asks whether a motion file follows, and for it.
            answers.push_back(platform::ui::MessageAnswer::Yes);
            choices = {imported.input, motionFile(imported.input, format)};
        }

        imported.walker = importThroughTheProgram(imported.input, animationEvent, onto);
        ASSERT_NE(nullptr, imported.walker) << format.key;
        if (!animationEvent)
            return;
        for (const auto& event : scene().getEvents())
            if (event->getEventType() == QXData::TriggeredEventInterface::ANIMATION &&
                event->getCharacter() == imported.walker)
                imported.animation = event.get();
        ASSERT_NE(nullptr, imported.animation);
    }
};

// A take of the format, imported with the default options, simulated with
// the defaults and exported over the frames its animation event plays,
// holds every joint's transform of every frame of the file.
TEST_P(ImportedTakeRoundTrip, AnImportedTakeSimulatedAndExportedGivesTheFileBack)
{
    const RoundTripCase& format = GetParam();
    ImportedWalk imported;
    ASSERT_NO_FATAL_FAILURE(importWalkInTheFormat(format, imported));
    QXData::CharacterData* walker = imported.walker;
    const QXData::TriggeredEventInterface* animation = imported.animation;
    const std::filesystem::path& walk = imported.walk;
    const std::filesystem::path& input = imported.input;
    const int first = animation->getStartFrameNumber();
    const int last = animation->getEndFrameNumber();

    // Ctrl+Space for two seconds past the take, so that physics has the
    // figure fall and its joints give, then Space, and the view on the last
    // frame: the fallen figure.
    ASSERT_NO_FATAL_FAILURE(simulateFrames(last + static_cast<int>(2.0f * world().getFrameBuffer().getFrameRate())));
    engine->getCurrentMode()->goToLastFrame();

    const std::string key = format.key;
    if (format.backKey) {
        const std::filesystem::path output = files.path() / (std::string("Back.") + format.backExtension);
        exportRange = std::pair<int, int>(first, last);
        exportThroughTheProgram(*walker, output);
        expectSameTake(readTakeFile(key, input.string(), motionFile(input, format).string()),
                       readTakeFile(format.backKey, output.string(), output.string()), key + " to " + format.backKey);
        return;
    }
    const std::filesystem::path output = files.path() / (std::string("Back.") + format.extension);
    exportRange = std::pair<int, int>(first, last);
    exportThroughTheProgram(*walker, output);
    if (format.motionExtension)
        exportThroughTheProgram(*walker, motionFile(output, format));

    if (format.motionAlone) {
        expectSameTake(readTakeFile(key, walk.string(), input.string(), "BVH"),
                       readTakeFile(key, walk.string(), output.string(), "BVH"), key);
        return;
    }
    expectSameTake(readTakeFile(key, input.string(), motionFile(input, format).string()),
                   readTakeFile(key, output.string(), motionFile(output, format).string()), key);
    if (format.motionExtension) {
        // The skeleton written is the one the take was imported on, not the
        // figure on view where the run left it: the file's own motion reads
        // onto it as onto the file's skeleton.
        expectSameTake(readTakeFile(key, input.string(), motionFile(input, format).string()),
                       readTakeFile(key, output.string(), motionFile(input, format).string()), key + " skeleton");
    }
}

// A take imported onto its character without an animation event is keyed
// and recorded frame for frame: exported over the frames it fills, it holds
// the file's first and last frames and every one between.
TEST_F(ImportedTakeRoundTripTest, ATakeImportedWithoutAnAnimationEventHoldsEveryFrameOfTheFile)
{
    QXData::CharacterData* walker = importKeyedWalk();
    ASSERT_NE(nullptr, walker);
    expectTheKeyedWalkExportedBack(*walker);
}

// The keys of a take imported without an animation event are what the view
// shows at their frames before any run: going to a frame puts every joint
// of the figure, and every body part on it, where that frame recorded it,
// the transforms the viewport draws from.
TEST_F(ImportedTakeRoundTripTest, TheKeysOfATakeImportedWithoutAnAnimationEventShowAtTheirFrames)
{
    QXData::CharacterData* walker = importKeyedWalk();
    ASSERT_NE(nullptr, walker);
    std::vector<ObjectNode*> nodes{walker->getRoot()};
    for (const auto& [name, joint] : walker->getRelationships())
        nodes.push_back(joint.get());
    for (const auto& [name, body] : walker->getMetaBodies())
        nodes.push_back(body.get());
    FrameBufferIterator& shown = world().getPlaybackCursor();
    QX::Matrix4 firstHips;
    for (const int frame : {0, 14, 29}) {
        engine->getCurrentMode()->goToFrame(frame);
        ASSERT_EQ(frame + FrameBuffer::kFirstRecordedFrame, shown.getFrameNumber());
        for (ObjectNode* node : nodes) {
            const QX::Matrix4& drawn = node->getTMForBuffer(nullptr);
            const QX::Matrix4& recorded = node->getTMForBuffer(&shown);
            EXPECT_LE(takefiletest::turnBetween(recorded, drawn), takefiletest::kTurnTolerance)
                << node->getName() << " at frame " << frame;
            EXPECT_LE(takefiletest::shiftBetween(recorded, drawn), takefiletest::kShiftTolerance)
                << node->getName() << " at frame " << frame;
        }
        const QX::Matrix4& hips = walker->getRoot()->getTMForBuffer(nullptr);
        if (frame == 0)
            firstHips = hips;
        else
            EXPECT_GT(takefiletest::shiftBetween(firstHips, hips), 0.1) << "the hips walk by frame " << frame;
    }
}

// Marker paths go onto no character: File > Import of a CSM file onto one
// says what the file holds and that nothing was imported, with or without
// an animation event asked for, and the scene stays as it was.
TEST_F(ImportedTakeRoundTripTest, MarkerPathsOntoACharacterSayNothingWasImportedAndChangeNothing)
{
    QXData::CharacterData* walker = importKeyedWalk();
    ASSERT_NE(nullptr, walker);
    const std::filesystem::path markers = files.path() / "Markers.csm";
    std::ofstream(markers) << "$comments\n\n$FirstFrame 1\n$LastFrame 3\n$rate 30\n$order\n a b\n$points\n"
                              "1 250 0 1000 0 -1000 0\n2 500 0 1000 0 -1000 0\n3 750 0 1000 0 -1000 0\n";
    const std::string said = std::string(SceneFileCommands::kLoadFailure) + "The CSM file " + markers.string() + " holds the paths of 2 markers over 3 frames. " +
                             CSMMotionIO::kNotImportedText;
    for (const bool animationEvent : {true, false}) {
        SCOPED_TRACE(animationEvent ? "with an animation event" : "keyed");
        const std::size_t events = scene().getEvents().size();
        const std::size_t joints = walker->getRelationships().size();
        const std::size_t bodies = walker->getMetaBodies().size();
        const std::size_t walkerMarkers = walker->getMarkers().size();
        const int frames = world().getSimulationCursor().getNumFrames();
        const std::size_t characters = scene().getCharacters().size();
        tools->selectedCharacters = {walker};
        chosen = platform::ui::FileChoice{markers, 1, {}};
        asAnimationEvent = animationEvent;
        questions.clear();
        EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kImport));
        EXPECT_EQ(std::vector<std::string>{said}, questions);
        EXPECT_EQ(events, scene().getEvents().size());
        EXPECT_EQ(characters, scene().getCharacters().size());
        EXPECT_EQ(joints, walker->getRelationships().size());
        EXPECT_EQ(bodies, walker->getMetaBodies().size());
        EXPECT_EQ(walkerMarkers, walker->getMarkers().size());
        EXPECT_EQ(frames, world().getSimulationCursor().getNumFrames());
    }
    // The keyed walk is still there to export.
    questions.clear();
    expectTheKeyedWalkExportedBack(*walker);
}

// Every format File > Import reads marks the scene changed: New, Open and
// Exit then ask before the import is lost; its Import Options cancelled, the
// scene stays as Save wrote it. Each registered format with an
// import road gets a file it reads whole: one the program writes for a
// format it also exports, else a small sample of its own; a character's
// format brings a character of its own, a take goes onto the selected walker.
TEST_F(ImportedTakeRoundTripTest, EveryImportMarksTheSceneChanged)
{
    // A scene opened from its file, which Save writes.
    project.project->load(project.file("sceneImport.qxp"));
    engine->openFile(project.file("scene.kps"));
    QXData::CharacterData* walker = importKeyedWalk();
    ASSERT_NE(nullptr, walker);
    // The formats no export writes, each with a file it reads.
    const std::map<std::string, std::string> samples{
        {"CDL", walkingFigure()},
        {"VST", walkingTemplate()},
        {"VSK", walkingTemplate()},
        {"OBJ", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"QXCAM", "<?xml version=\"1.0\"?>\n<Camera name=\"still\" type=\"orthogonal\" focalLength=\"35\">\n"
                  "  <TransformMatrix>\n    <Vp x=\"0\" y=\"1\" z=\"10\"/>\n  </TransformMatrix>\n</Camera>\n"},
        {"CSM", "$comments\n\n$FirstFrame 1\n$LastFrame 3\n$rate 30\n$order\n a b\n$points\n"
                "1 250 0 1000 0 -1000 0\n2 500 0 1000 0 -1000 0\n3 750 0 1000 0 -1000 0\n"}};
    const std::filesystem::path saved = files.path() / "Saved.kps";
    const auto savedText = [&] {
        engine->saveFile(saved.string());
        return TempDir::readFile(saved.string());
    };
    // Every file written first, while the walk is the recording.
    std::vector<std::pair<const FileFormatDescription*, std::filesystem::path>> imports;
    for (const FileFormatDescription& described : FileFormatCatalog::getInstance().getFormats()) {
        if (described.importRoad == FileFormatDescription::ImportRoad::kNone)
            continue;
        SCOPED_TRACE(described.key);
        ASSERT_FALSE(described.extensions.empty());
        const std::filesystem::path file = files.path() / ("Sample." + described.extensions.front());
        const auto sample = samples.find(described.key);
        if (sample != samples.end()) {
            std::ofstream(file) << sample->second;
        } else {
            ASSERT_FALSE(described.exportEntries.empty()) << "no file to import for a format no export writes";
            exportThroughTheProgram(*walker, file);
        }
        imports.emplace_back(&described, file);
    }
    int walked = 0;
    for (const auto& [described, file] : imports) {
        SCOPED_TRACE(described->key);
        std::unique_ptr<FileIOInterface> format =
            ClassFactory<FileIOInterface>::getInstance().create(described->key, nullptr, true);
        ASSERT_NE(nullptr, format);
        const int content = format->getContentKind();
        const bool ontoWalker = (content & FileIOInterface::kMotionContent) &&
                                !(content & (FileIOInterface::kCharacterContent | FileIOInterface::kOtherContent));
        // An Acclaim skeleton alone: no to the question for its motion.
        if (described->importRoad == FileFormatDescription::ImportRoad::kSkeletonThenMotion)
            answers.push_back(platform::ui::MessageAnswer::No);

        const std::string before = savedText();
        ASSERT_FALSE(scene().isDirty()) << "a saved scene is unchanged";
        tools->selectedCharacters.clear();
        if (ontoWalker)
            tools->selectedCharacters = {walker};
        chosen = platform::ui::FileChoice{file, 1, {}};
        asAnimationEvent = false;
        if (described->importRoad != FileFormatDescription::ImportRoad::kWithoutOptions) {
            cancelImportOptions = true;
            EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kImport));
            cancelImportOptions = false;
            EXPECT_FALSE(scene().isDirty()) << "Import Options cancelled";
            EXPECT_TRUE(before == savedText()) << "Import Options cancelled changed what Save writes";
            if (described->importRoad == FileFormatDescription::ImportRoad::kSkeletonThenMotion)
                answers.push_back(platform::ui::MessageAnswer::No);
        }
        questions.clear();
        EXPECT_TRUE(frame->getCommandRouter().execute(CommandIds::kImport));
        answers.clear();
        const bool marked = scene().isDirty();
        const std::string after = savedText();
        if (after != before) {
            EXPECT_TRUE(marked) << "the import changed what Save writes without marking the scene changed";
            ++walked;
        } else {
            EXPECT_FALSE(questions.empty()) << "an import that changes nothing says why";
        }
    }
    EXPECT_GT(walked, 0) << "no import changed the scene";
}

// A figure read from a CDL file is dynamic: each body part sits on its
// segment's joint, at the centre the file gives in that joint's frame, and
// with no ground in the scene the figure falls once simulated, every joint
// holding its body part, so the recording changes from frame to frame.
TEST_F(ImportedTakeRoundTripTest, AFigureReadFromACDLFileFallsWithItsBodiesOnTheirSegments)
{
    const std::filesystem::path figure = files.path() / "Walker.cdl";
    std::ofstream(figure) << walkingFigure();
    QXData::CharacterData* walker = importThroughTheProgram(figure, false);
    ASSERT_NE(nullptr, walker);
    ASSERT_EQ(7u, walker->getMetaBodies().size());

    // Two seconds.
    const int frames = static_cast<int>(2.0f * world().getFrameBuffer().getFrameRate());
    ASSERT_NO_FATAL_FAILURE(simulateFrames(frames));

    FrameBufferIterator at(&world().getFrameBuffer());
    const auto distance = [](const QX::Vector4& a, const QX::Vector4& b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    std::vector<QXData::StoredJoint*> joints{walker->getRoot()};
    for (const auto& [name, joint] : walker->getRelationships())
        joints.push_back(joint.get());
    // The centres the file gives, in each segment's joint frame.
    const std::map<std::string, QX::Vector4> centres{
        {"Hips", QX::Vector4(0.0f, 0.0f, 0.0f, 1.0f)},       {"LeftUpLeg", QX::Vector4(0.0f, -0.2f, 0.0f, 1.0f)},
        {"LeftLeg", QX::Vector4(0.0f, -0.2f, 0.0f, 1.0f)},   {"RightUpLeg", QX::Vector4(0.0f, -0.2f, 0.0f, 1.0f)},
        {"RightLeg", QX::Vector4(0.0f, -0.2f, 0.0f, 1.0f)},  {"Spine", QX::Vector4(0.0f, 0.18f, 0.0f, 1.0f)},
        {"Head", QX::Vector4(0.0f, 0.08f, 0.0f, 1.0f)}};
    // The physics joints give by a few millimetres as the figure falls.
    constexpr float kMostGap = 0.02f;
    for (const int frame : {1, frames / 2, frames - 1}) {
        at.goToFrame(frame);
        for (QXData::StoredJoint* joint : joints) {
            QXData::MetaBodyData* body = joint ? joint->getMetaBody1() : nullptr;
            ASSERT_NE(nullptr, body) << (joint ? joint->getName() : std::string());
            const auto centre = centres.find(joint->getName());
            ASSERT_NE(centres.end(), centre) << joint->getName();
            QX::Matrix4 jointWorld;
            joint->getTM(jointWorld, ObjectNode::WorldFrame, &at);
            EXPECT_LT(distance(QX::Matrix4::transformPoint(jointWorld, centre->second), worldAt(*body, at).getPosition()),
                      kMostGap)
                << body->getName() << " is off its segment at frame " << frame;
        }
    }
    QXData::MetaBodyData* hips = walker->getRoot()->getMetaBody1();
    at.goToFrame(1);
    const QX::Vector4 started = worldAt(*hips, at).getPosition();
    at.goToFrame(frames - 1);
    EXPECT_LT(worldAt(*hips, at).getPosition()[1], started[1] - 1.0f) << "the figure falls";

    // The recording holds the fall: the exported root walks down with it.
    const std::filesystem::path output = files.path() / "Fall.bvh";
    exportThroughTheProgram(*walker, output);
    const takefiletest::JointFrames fall = readTakeFile("BVH", output.string(), output.string());
    const auto root = fall.find(walker->getRoot()->getName());
    ASSERT_NE(fall.end(), root);
    ASSERT_GE(root->second.size(), 2u);
    EXPECT_LT(root->second.back()(3, 1), root->second.front()(3, 1) - 1.0f);
}

// An imported figure is one articulated body: its body parts hang on their
// joints, so they follow the take while its animation event plays, and past
// the event's end physics takes over the figure where the take left it,
// every joint holding its two body parts together.
TEST_P(ImportedTakeRoundTrip, AnImportedFigureStaysJointedAfterItsAnimationEventEnds)
{
    // The figure is the one its format's own case imports.
    if (GetParam().backKey)
        GTEST_SKIP() << "imported as in the " << GetParam().key << " case";
    ImportedWalk imported;
    ASSERT_NO_FATAL_FAILURE(importWalkInTheFormat(GetParam(), imported));
    QXData::CharacterData* walker = imported.walker;
    const QXData::TriggeredEventInterface* animation = imported.animation;
    const int last = animation->getEndFrameNumber();

    // Ctrl+Space for two seconds past the take, then Space.
    const int frames = last + static_cast<int>(2.0f * world().getFrameBuffer().getFrameRate());
    ASSERT_NO_FATAL_FAILURE(simulateFrames(frames));

    FrameBufferIterator at(&world().getFrameBuffer());
    const auto worldAt = [&at](ObjectNode& node) { return ImportedTakeRoundTripTest::worldAt(node, at); };
    const auto distance = [](const QX::Vector4& a, const QX::Vector4& b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    // A body part's placement on its joint as the import made it, and a
    // joint's point in the frame of its first body part as physics takes
    // the figure over at the event's end (up to then the take may move a
    // root joint against its parent).
    struct Hanging {
        QXData::StoredJoint* joint;
        QX::Matrix4 onJoint;
        QX::Vector4 inFirstBody;
    };
    std::vector<QXData::StoredJoint*> all{walker->getRoot()};
    for (const auto& [name, joint] : walker->getRelationships())
        all.push_back(joint.get());
    std::vector<Hanging> joints;
    for (QXData::StoredJoint* joint : all) {
        QXData::MetaBodyData* body = joint ? joint->getMetaBody1() : nullptr;
        if (!body)
            continue;
        at.goToFrame(0);
        Hanging hanging{joint, worldAt(*body), QX::Vector4()};
        QX::Matrix4 jointWorld = worldAt(*joint);
        jointWorld.invertRigid();
        hanging.onJoint.multiplyOrthonormal(jointWorld);
        if (QXData::MetaBodyData* first = joint->getMetaBody0()) {
            at.goToFrame(last);
            QX::Matrix4 toFirst = worldAt(*first);
            toFirst.invertRigid();
            hanging.inFirstBody = QX::Matrix4::transformPoint(toFirst, worldAt(*joint).getPosition());
        }
        joints.push_back(hanging);
    }
    ASSERT_EQ(walker->getMetaBodies().size(), joints.size());

    // The physics joints give by a few millimetres as the figure tumbles; a
    // body part left behind at the skeleton's rest pose is off by the take's
    // walk, about a metre.
    constexpr float kMostGap = 0.02f;
    for (int frame = 1; frame < frames; ++frame) {
        at.goToFrame(frame);
        for (const Hanging& hanging : joints) {
            const QX::Matrix4 joint = worldAt(*hanging.joint);
            QX::Matrix4 hung = hanging.onJoint;
            hung.multiplyOrthonormal(joint);
            ASSERT_LT(distance(hung.getPosition(), worldAt(*hanging.joint->getMetaBody1()).getPosition()), kMostGap)
                << hanging.joint->getName() << "'s body part is off its joint at frame " << frame;
            QXData::MetaBodyData* first = hanging.joint->getMetaBody0();
            const bool pulledApartByTheTake = GetParam().bodiedSceneRoot && first == walker->getRoot()->getMetaBody1();
            if (first && frame > last && !pulledApartByTheTake) {
                const QX::Vector4 onFirst = QX::Matrix4::transformPoint(worldAt(*first), hanging.inFirstBody);
                ASSERT_LT(distance(onFirst, joint.getPosition()), kMostGap)
                    << hanging.joint->getName() << " lets go of " << first->getName() << " at frame " << frame
                    << ", the event ending at " << last;
            }
        }
    }

    // The body parts went where the take and then physics took them: the
    // hips walked with the take and, with no ground in the scene, fell once
    // it ended.
    QXData::StoredJoint* hipsJoint = walker->findRelationship("Hips");
    QXData::MetaBodyData* hips = hipsJoint ? hipsJoint->getMetaBody1() : nullptr;
    ASSERT_NE(nullptr, hips);
    at.goToFrame(animation->getStartFrameNumber() + 1);
    const QX::Vector4 walked = worldAt(*hips).getPosition();
    at.goToFrame(last - 1);
    const QX::Vector4 ended = worldAt(*hips).getPosition();
    at.goToFrame(frames - 1);
    const QX::Vector4 fell = worldAt(*hips).getPosition();
    EXPECT_GT(distance(walked, ended), 0.3f);
    EXPECT_GT(distance(ended, fell), 1.0f);
}

// A take imported keyed plays its keys in a run and, past its last key,
// physics takes the figure over from the last keyed pose as one piece: every
// joint holds its two body parts, the hips go on the way the keys took them
// and, with no ground, only fall, never rise. Exported over the keyed frames
// afterwards, the take is the file's, its last frame included.
TEST_P(ImportedTakeRoundTrip, AKeyedTakeGoesOnUnderPhysicsAsOnePiecePastItsLastKey)
{
    const RoundTripCase& format = GetParam();
    if (format.backKey)
        GTEST_SKIP() << "imported as in the " << format.key << " case";
    ImportedWalk imported;
    ASSERT_NO_FATAL_FAILURE(importWalkInTheFormat(format, imported, false));
    QXData::CharacterData* walker = imported.walker;
    const int last = engine->getRuntimeEngine()->getPlaybackEndFrame();
    ASSERT_GT(last, 1);
    // Ctrl+Space for two seconds past the last key, then Space.
    const int frames = last + static_cast<int>(2.0f * world().getFrameBuffer().getFrameRate());
    ASSERT_NO_FATAL_FAILURE(simulateFrames(frames));

    FrameBufferIterator at(&world().getFrameBuffer());
    const auto distance = [](const QX::Vector4& a, const QX::Vector4& b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    // Each joint's point in the frame of each of its body parts at the last
    // key, where the keys leave the figure whole; the recorded frame that
    // holds a frame's pose is one on.
    const int lastKey = last + FrameBuffer::kFirstRecordedFrame;
    struct Held {
        QXData::StoredJoint* joint;
        QXData::MetaBodyData* body;
        QX::Vector4 inBody;
    };
    std::vector<QXData::StoredJoint*> all{walker->getRoot()};
    for (const auto& [name, joint] : walker->getRelationships())
        all.push_back(joint.get());
    std::vector<Held> held;
    at.goToFrame(lastKey);
    for (QXData::StoredJoint* joint : all) {
        // Joints that join body parts: an end joint holds none.
        if (!joint->getMetaBody1())
            continue;
        for (QXData::MetaBodyData* body : {joint->getMetaBody0(), joint->getMetaBody1()}) {
            // A scene root's body part is not on the take's skeleton: the
            // take walks the hips away from it.
            if (!body || (format.bodiedSceneRoot && body == walker->getRoot()->getMetaBody1()))
                continue;
            QX::Matrix4 toBody = worldAt(*body, at);
            toBody.invertRigid();
            held.push_back({joint, body, QX::Matrix4::transformPoint(toBody, worldAt(*joint, at).getPosition())});
        }
    }
    ASSERT_GE(held.size(), walker->getMetaBodies().size());
    QXData::StoredJoint* hipsJoint = walker->findRelationship("Hips");
    QXData::MetaBodyData* hips = hipsJoint ? hipsJoint->getMetaBody1() : nullptr;
    ASSERT_NE(nullptr, hips);
    const QX::Vector4 lastKeyed = worldAt(*hips, at).getPosition();
    at.goToFrame(lastKey - 1);
    const QX::Vector4 keyBefore = worldAt(*hips, at).getPosition();

    // The physics joints give by a few millimetres as the figure falls; a
    // figure blown apart is off by tens of centimetres within frames.
    constexpr float kMostGap = 0.02f;
    for (int frame = lastKey; frame < frames; ++frame) {
        at.goToFrame(frame);
        for (const Held& each : held) {
            const QX::Vector4 onBody = QX::Matrix4::transformPoint(worldAt(*each.body, at), each.inBody);
            ASSERT_LT(distance(onBody, worldAt(*each.joint, at).getPosition()), kMostGap)
                << each.body->getName() << " leaves " << each.joint->getName() << " at frame " << frame
                << ", the last key at " << lastKey;
        }
        ASSERT_LE(worldAt(*hips, at).getPosition()[1], lastKeyed[1] + kMostGap)
            << "the hips rise at frame " << frame << ", the last key at " << lastKey;
    }
    // The frame after the last key moves on about as far as the last key
    // did from the one before.
    at.goToFrame(lastKey + 1);
    const float step = distance(keyBefore, lastKeyed);
    EXPECT_NEAR(step, distance(lastKeyed, worldAt(*hips, at).getPosition()), 0.5f * step);
    at.goToFrame(frames - 1);
    EXPECT_LT(worldAt(*hips, at).getPosition()[1], lastKeyed[1] - 1.0f) << "the figure falls";

    const std::string key = format.key;
    const std::filesystem::path output = files.path() / (std::string("Back.") + format.extension);
    exportRange = std::pair<int, int>(0, last);
    exportThroughTheProgram(*walker, output);
    if (format.motionExtension)
        exportThroughTheProgram(*walker, motionFile(output, format));
    if (format.motionAlone) {
        expectSameTake(readTakeFile(key, imported.walk.string(), imported.input.string(), "BVH"),
                       readTakeFile(key, imported.walk.string(), output.string(), "BVH"), key);
        return;
    }
    expectSameTake(readTakeFile(key, imported.input.string(), motionFile(imported.input, format).string()),
                   readTakeFile(key, output.string(), motionFile(output, format).string()), key);
}

// The channel count of each joint of a BVH file's hierarchy, by name.
std::map<std::string, int> bvhChannelCounts(const std::filesystem::path& file)
{
    std::ifstream text(file);
    std::map<std::string, int> counts;
    std::string word;
    std::string joint;
    while (text >> word && word != "MOTION") {
        if (word == "ROOT" || word == "JOINT")
            text >> joint;
        else if (word == "CHANNELS")
            text >> counts[joint];
    }
    return counts;
}

// The joints of the export given position channels below the root.
std::set<std::string> positionedBelowTheRoot(const std::filesystem::path& file, QXData::CharacterData& character)
{
    std::set<std::string> positioned;
    for (const auto& [joint, count] : bvhChannelCounts(file)) {
        if (joint != character.getRoot()->getName() && count != 3)
            positioned.insert(joint);
    }
    return positioned;
}

// Physics moves every joint of a figure it runs a little under load; a BVH
// export gives position channels below the root only to the joints whose
// translation the imported take moves: the hips below a scene root that
// the format's file holds.
TEST_P(ImportedTakeRoundTrip, ASimulatedTakeExportedAsBVHPositionsOnlyTheJointsTheTakeMoves)
{
    const RoundTripCase& format = GetParam();
    if (format.backKey)
        GTEST_SKIP() << "exported as BVH in the " << format.key << " case";
    ImportedWalk imported;
    ASSERT_NO_FATAL_FAILURE(importWalkInTheFormat(format, imported));
    const int first = imported.animation->getStartFrameNumber();
    const int fallen = imported.animation->getEndFrameNumber() + fallFrames();
    ASSERT_NO_FATAL_FAILURE(simulateFrames(fallen + 1));

    // The take and the fall after it.
    const std::filesystem::path output = files.path() / "Positions.bvh";
    exportRange = std::pair<int, int>(first, fallen);
    tools->selectedCharacters = {imported.walker};
    chosen = platform::ui::FileChoice{output, 1, {}};
    ASSERT_TRUE(frame->getCommandRouter().execute(CommandIds::kExport));
    ASSERT_TRUE(questions.empty()) << questions.front();
    EXPECT_EQ(6, bvhChannelCounts(output)[imported.walker->getRoot()->getName()]);
    const std::set<std::string> walked = format.bodiedSceneRoot ? std::set<std::string>{"Hips"} : std::set<std::string>{};
    EXPECT_EQ(walked, positionedBelowTheRoot(output, *imported.walker));
}

// A figure that no take moves, or a keyed take run past its last key, is
// written with position channels on its root alone.
TEST_F(ImportedTakeRoundTripTest, ASimulatedFigureExportedAsBVHHasPositionChannelsOnItsRootAlone)
{
    struct Case {
        const char* what;
        bool keyedTake;
    };
    for (const Case& c : {Case{"a figure read from a CDL file", false}, Case{"a take imported with keys", true}}) {
        SCOPED_TRACE(c.what);
        QXData::CharacterData* figure = nullptr;
        if (c.keyedTake) {
            figure = importKeyedWalk();
        } else {
            const std::filesystem::path file = files.path() / "Walker.cdl";
            std::ofstream(file) << walkingFigure();
            figure = importThroughTheProgram(file, false);
        }
        ASSERT_NE(nullptr, figure);
        const std::filesystem::path output = files.path() / "Fallen.bvh";
        ASSERT_NO_FATAL_FAILURE(exportTheWalkAndTheFall(*figure, output));
        const std::map<std::string, int> counts = bvhChannelCounts(output);
        EXPECT_GE(counts.size(), 4u) << "the hips, the legs and the spine";
        EXPECT_EQ(6, counts.at(figure->getRoot()->getName()));
        EXPECT_EQ(std::set<std::string>{}, positionedBelowTheRoot(output, *figure));
        openTheProjectScene();
    }
}

// The walking take with its hips below a scene root that stands still: the
// hips keep their position channels and walk.
std::string takeUnderASceneRoot(float rate)
{
    const std::string take = walkingTake(rate);
    const std::string hips = "ROOT Hips\n{\n\tOFFSET 0 0 0\n";
    const std::size_t motion = take.find("MOTION\n");
    std::string text = "HIERARCHY\nROOT Scene\n{\n\tOFFSET 0 0 0\n"
                       "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                       "JOINT Hips\n{\n\tOFFSET 10 36 0\n" +
                       take.substr(take.find(hips) + hips.size(), motion - take.find(hips) - hips.size()) + "}\n";
    std::istringstream frames(take.substr(motion));
    std::string line;
    for (int header = 0; header < 3 && std::getline(frames, line); ++header)
        text += line + "\n";
    while (std::getline(frames, line))
        text += "0 0 0 0 0 0 " + line + "\n";
    return text;
}

// A take whose hips walk below its root keeps the hips' position channels
// through a run, and through a save and reopen of the scene, as an
// animation event and as keys.
TEST_F(ImportedTakeRoundTripTest, AJointWhoseTranslationATakeMovesKeepsItsPositionChannelsThroughSaveAndReopen)
{
    const std::filesystem::path take = files.path() / "Walk.bvh";
    std::ofstream(take) << takeUnderASceneRoot(world().getFrameBuffer().getFrameRate());
    for (const bool asEvent : {true, false}) {
        SCOPED_TRACE(asEvent ? "an animation event" : "keys");
        // A scene of the project, which a save keeps.
        openTheProjectScene();
        QXData::CharacterData* walker = importThroughTheProgram(take, asEvent);
        ASSERT_NE(nullptr, walker);
        const std::string name = walker->getName();
        const std::filesystem::path saved = project.file("walked.kps");
        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "reopened" : "as imported");
            if (reopened) {
                engine->saveFile(saved.string());
                openTheProjectScene();
                engine->openFile(saved.string());
                walker = scene().findCharacter(name);
                ASSERT_NE(nullptr, walker);
            }
            const std::filesystem::path output = files.path() / "Back.bvh";
            ASSERT_NO_FATAL_FAILURE(exportTheWalkAndTheFall(*walker, output));
            EXPECT_EQ(std::set<std::string>{"Hips"}, positionedBelowTheRoot(output, *walker));
            // Over the frames the animation event plays, the file comes back.
            for (const auto& event : scene().getEvents()) {
                if (event->getEventType() != QXData::TriggeredEventInterface::ANIMATION ||
                    event->getCharacter() != walker)
                    continue;
                exportRange = std::pair<int, int>(event->getStartFrameNumber(), event->getEndFrameNumber());
                exportThroughTheProgram(*walker, output);
                expectSameTake(readTakeFile("BVH", take.string(), take.string()),
                               readTakeFile("BVH", output.string(), output.string()), "BVH");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImportedTakeRoundTrip,
                         ::testing::Values(RoundTripCase{"BVH", "bvh"}, RoundTripCase{"ASF", "asf", "amc"},
                                           RoundTripCase{"FBX", "fbx"}, RoundTripCase{"XSI", "xsi", nullptr, false, true},
                                           RoundTripCase{"V", "v", nullptr, true},
                                           RoundTripCase{"XSI", "xsi", nullptr, false, true, "BVH", "bvh"},
                                           RoundTripCase{"BVH", "bvh", nullptr, false, false, nullptr, nullptr, "cdl"},
                                           RoundTripCase{"V", "v", nullptr, true, false, nullptr, nullptr, "vst"}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                             const RoundTripCase& format = info.param;
                             std::string onto = format.figure ? std::string("Onto") + format.figure : std::string();
                             if (!onto.empty())
                                 onto[4] = static_cast<char>(std::toupper(static_cast<unsigned char>(onto[4])));
                             return std::string(format.key) + onto +
                                    (format.backKey ? std::string("To") + format.backKey : "");
                         });

} // namespace
