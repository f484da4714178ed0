#include "app/shell/commands/tests/FileFormatsOnce.h"
#include "app/shell/frame/tests/LiveEngineFrameTestSupport.h"

#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/interchange/ImportDialog.h"
#include "app/views/CommandIds.h"
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/math/Matrix4.h"
#include "fileio/FileFormatCatalog.h"
#include "fileio/FileFormatDescription.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/tests/TestRenderer.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "fileio/QXFileIO.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/model/services/ImportRequest.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Seven joints, 30 frames at 30 a second: the legs swing 30 degrees each
// way while the root walks 15 units forward.
std::string walkingTake(float rate)
{
    std::ostringstream text;
    text << "HIERARCHY\nROOT Hips\n{\n\tOFFSET 0 0 0\n"
            "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
            "\tJOINT LeftUpLeg\n\t{\n\t\tOFFSET 3 -2 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\tJOINT LeftLeg\n\t\t{\n\t\t\tOFFSET 0 -16 0\n\t\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\t\tEnd Site\n\t\t\t{\n\t\t\t\tOFFSET 0 -16 0\n\t\t\t}\n\t\t}\n\t}\n"
            "\tJOINT RightUpLeg\n\t{\n\t\tOFFSET -3 -2 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\tJOINT RightLeg\n\t\t{\n\t\t\tOFFSET 0 -16 0\n\t\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\t\tEnd Site\n\t\t\t{\n\t\t\t\tOFFSET 0 -16 0\n\t\t\t}\n\t\t}\n\t}\n"
            "\tJOINT Spine\n\t{\n\t\tOFFSET 0 5 0\n\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\tJOINT Head\n\t\t{\n\t\t\tOFFSET 0 14 0\n\t\t\tCHANNELS 3 Zrotation Xrotation Yrotation\n"
            "\t\t\tEnd Site\n\t\t\t{\n\t\t\t\tOFFSET 0 6 0\n\t\t\t}\n\t\t}\n\t}\n}\n";
    constexpr int kFrames = 30;
    text << "MOTION\nFrames: " << kFrames << "\nFrame Time: " << 1.0 / rate << "\n";
    for (int i = 0; i < kFrames; ++i) {
        const double phase = 2.0 * M_PI * i / (kFrames - 1) + 1.0;
        const double swing = 30.0 * std::sin(phase);
        text << 10.0 + 15.0 * i / (kFrames - 1) << " 36 0 0 " << 5.0 * std::sin(phase) << " 0 ";
        text << "0 " << swing << " 0 ";
        text << "0 " << 0.5 * swing + 10.0 << " 0 ";
        text << "0 " << -swing << " 0 ";
        text << "0 " << -0.5 * swing + 10.0 << " 0 ";
        text << "0 0 " << 0.2 * swing << " ";
        text << 0.1 * swing << " 0 0\n";
    }
    return text.str();
}

using JointFrames = std::map<std::string, std::vector<QX::Matrix4>>;

// The file's motion as its format reads it onto the skeleton it holds, in
// a buffer of its own, the way an animation event reads it: the pose before
// the motion in frame 0 and file frame j in buffer frame j + 1. Answers
// every joint's transform from frame 1 on.
JointFrames readTakeFile(const std::string& key, const std::string& characterFile, const std::string& motionFile)
{
    std::unique_ptr<FileIOInterface> made = ClassFactory<FileIOInterface>::getInstance().create(key, nullptr, true);
    auto* io = dynamic_cast<QXFileIO*>(made.get());
    if (!io)
        throw QXException("no format " + key);
    if (io->scanFile(characterFile) == QXFileIO::kScanDone && io->canSelectRootNode())
        io->getImportOptions().rootNodeName = io->getNodeTree().getName();
    QXData::CharacterData character;
    FrameBuffer buffer;
    FrameBufferIterator& record = buffer.getRecordIterator();
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    struct CurrentBack {
        FrameBufferIterator* cursor;
        ~CurrentBack() { FrameBufferPositions::setCurrent(cursor); }
    } back{current};
    FrameBufferPositions::setCurrent(&record);
    ImportRequest request;
    request.target = &character;
    request.cursor = &record;
    io->importCharacter(characterFile, request);
    character.updateTransforms(2);
    character.registerBufferedTransforms(nullptr, &record);
    record.recordNextFrame();
    io->importMotion(motionFile, request);
    io->setImportRequest(ImportRequest(), FileIOInterface::TargetState::MadeAfresh);
    JointFrames take;
    FrameBufferIterator look(record);
    for (int frame = 1; frame < look.getNumFrames(); ++frame) {
        look.goToFrame(frame);
        take[character.getRoot()->getName()].push_back(character.getRoot()->getTMForBuffer(&look));
        for (const auto& [name, joint] : character.getRelationships())
            take[name].push_back(joint->getTMForBuffer(&look));
    }
    return take;
}

// The editing tools' engine of the tests, made with the engine before it;
// its selected characters are the test's to set.
class RoundTripToolScope {
protected:
    RoundTripToolScope()
    {
        RuntimeCreators::setToolEngineCreator([this](RuntimeEngine&) {
            auto made = std::make_unique<runtimetest::TestToolEngine>(toolJournal);
            tools = made.get();
            return made;
        });
    }
    ~RoundTripToolScope() { RuntimeCreators::setToolEngineCreator(nullptr); }
    RoundTripToolScope(const RoundTripToolScope&) = delete;
    RoundTripToolScope& operator=(const RoundTripToolScope&) = delete;

    runtimetest::Journal toolJournal;
    runtimetest::TestToolEngine* tools = nullptr;
};

class ImportedTakeRoundTripTest : public RoundTripToolScope, public mainframetest::LiveEngineMainFrameTest {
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
    QXData::CharacterData* importThroughTheProgram(const std::filesystem::path& file, bool animationEvent)
    {
        std::set<std::string> before;
        for (const auto& [name, character] : scene().getCharacters())
            before.insert(name);
        tools->selectedCharacters.clear();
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
        return nullptr;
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

    TempDir files;
    std::optional<platform::ui::FileChoice> chosen;
    // The files the file dialogs choose in turn before `chosen`.
    std::deque<std::filesystem::path> choices;
    bool asAnimationEvent = true;
    std::optional<std::pair<int, int>> exportRange;
};

// The angle of the rotation between the two transforms' rotations, in
// degrees, from their difference (exact for small angles, where the trace's
// arc cosine is not).
double turnBetween(const QX::Matrix4& a, const QX::Matrix4& b)
{
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sum += (static_cast<double>(a(r, c)) - b(r, c)) * (static_cast<double>(a(r, c)) - b(r, c));
    const double half = std::min(1.0, std::sqrt(sum) / (2.0 * std::sqrt(2.0)));
    return 2.0 * std::asin(half) * 180.0 / M_PI;
}

double shiftBetween(const QX::Matrix4& a, const QX::Matrix4& b)
{
    double sum = 0.0;
    for (int c = 0; c < 3; ++c)
        sum += (static_cast<double>(a(3, c)) - b(3, c)) * (static_cast<double>(a(3, c)) - b(3, c));
    return std::sqrt(sum);
}

// The default passive animation poses the character kinematically: the
// take gives the file's joint angles and root path back to the precision of
// single floats and of the formats' written digits.
constexpr double kTurnTolerance = 0.01;  // degrees
constexpr double kShiftTolerance = 1e-4; // of the file's length unit

struct RoundTripCase {
    // The format's key and the extension of the file Import is given; the
    // extension of the motion file asked for after it, for a skeleton
    // format.
    const char* key;
    const char* extension;
    const char* motionExtension = nullptr;
};

class ImportedTakeRoundTrip : public ImportedTakeRoundTripTest,
                              public ::testing::WithParamInterface<RoundTripCase> {
protected:
    // The file beside it with the motion extension, or the file itself.
    static std::filesystem::path motionFile(std::filesystem::path file, const RoundTripCase& format)
    {
        return format.motionExtension ? file.replace_extension(format.motionExtension) : file;
    }
};

// A take of the format, imported with the default options, simulated with
// the defaults and exported over the frames its animation event plays,
// holds every joint's transform of every frame of the file.
TEST_P(ImportedTakeRoundTrip, AnImportedTakeSimulatedAndExportedGivesTheFileBack)
{
    const RoundTripCase& format = GetParam();
    const FileFormatDescription* described = FileFormatCatalog::getInstance().find(format.key);
    ASSERT_NE(nullptr, described) << format.key;
    ASSERT_NE(FileFormatDescription::ImportRoad::kNone, described->importRoad) << format.key;
    ASSERT_FALSE(described->exportEntries.empty()) << format.key;

    // The take in the format: a BVH take read onto a character of its
    // own, written by the format.
    const std::filesystem::path walk = files.path() / "Walk.bvh";
    std::ofstream(walk) << walkingTake(world().getFrameBuffer().getFrameRate());
    std::filesystem::path input = walk;
    if (std::string(format.key) != "BVH") {
        QXData::CharacterData* source = importThroughTheProgram(walk, false);
        ASSERT_NE(nullptr, source);
        input = files.path() / (std::string("Walk.") + format.extension);
        exportThroughTheProgram(*source, input);
        if (format.motionExtension)
            exportThroughTheProgram(*source, motionFile(input, format));
        engine->newSceneDocument();
    }
    if (format.motionExtension) {
        // Import asks whether a motion file follows, and for it.
        answers.push_back(platform::ui::MessageAnswer::Yes);
        choices = {input, motionFile(input, format)};
    }

    QXData::CharacterData* walker = importThroughTheProgram(input, true);
    ASSERT_NE(nullptr, walker) << format.key;
    const QXData::TriggeredEventInterface* animation = nullptr;
    for (const auto& event : scene().getEvents())
        if (event->getEventType() == QXData::TriggeredEventInterface::ANIMATION && event->getCharacter() == walker)
            animation = event.get();
    ASSERT_NE(nullptr, animation);
    const int first = animation->getStartFrameNumber();
    const int last = animation->getEndFrameNumber();

    // Ctrl+Space for longer than the take, then Space.
    const float ticksPerFrame = 1.0f / (world().getFrameBuffer().getFrameRate() * world().getPhysicsTimeStep());
    engine->getCurrentMode()->simulate(static_cast<int>(std::ceil(ticksPerFrame * (last + 10))));
    engine->getCurrentMode()->stop();
    ASSERT_GT(world().getSimulationCursor().getNumFrames(), last);

    const std::filesystem::path output = files.path() / (std::string("Back.") + format.extension);
    exportRange = std::pair<int, int>(first, last);
    exportThroughTheProgram(*walker, output);
    if (format.motionExtension)
        exportThroughTheProgram(*walker, motionFile(output, format));

    const std::string key = format.key;
    const JointFrames expected = readTakeFile(key, input.string(), motionFile(input, format).string());
    const JointFrames actual = readTakeFile(key, output.string(), motionFile(output, format).string());
    ASSERT_FALSE(expected.empty());
    for (const auto& [name, frames] : expected) {
        const auto found = actual.find(name);
        ASSERT_NE(actual.end(), found) << name;
        ASSERT_EQ(frames.size(), found->second.size()) << name << ": the frames of the take, no more";
        for (std::size_t k = 0; k < frames.size(); ++k) {
            EXPECT_LE(turnBetween(frames[k], found->second[k]), kTurnTolerance) << name << " frame " << k;
            EXPECT_LE(shiftBetween(frames[k], found->second[k]), kShiftTolerance) << name << " frame " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImportedTakeRoundTrip,
                         ::testing::Values(RoundTripCase{"BVH", "bvh"}, RoundTripCase{"ASF", "asf", "amc"},
                                           RoundTripCase{"FBX", "fbx"}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.key); });

} // namespace
