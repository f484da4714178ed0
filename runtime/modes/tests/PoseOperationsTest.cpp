/*
 * Runs the current mode's commands for loading, saving and resetting poses on the ball of the
 * fixture project. The test tool engine supplies the selected characters and notes the resets,
 * while a message hook collects what would be shown to the user. For loading, a changed pose is
 * written to a file in the project copy, the command reads it, and the ball's matrices at the
 * frame buffer's cursor are compared with the expected ones. The selection has to be set before a
 * command runs, since without one the load and save commands only show a message.
 */
#include "runtime/modes/tests/ModeTestSupport.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "platform/os/MessageHook.h"
#include "runtime/RuntimeCreators.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/DefaultImplementation.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/characters/PoseData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <filesystem>
#include <string>
#include <vector>

using modetest::LoadedEngineTest;
using runtimetest::Journal;
using runtimetest::TestToolEngine;
using M = OrvSModeManager;
using D = OrvSModes::DefaultImplementation;

namespace {

// Makes the runtime engine's tool engine a TestToolEngine, before the
// facade is built; the test reaches it through the runtime engine.
class PoseToolEngineScope {
protected:
    PoseToolEngineScope()
    {
        // The creator captures this scope and hands out its journal, so it must not stay installed
        // after the scope is gone.
        RuntimeCreators::setToolEngineCreator(
            [this](RuntimeEngine&) { return std::make_unique<TestToolEngine>(toolJournal); });
    }
    // Runs after the destructor of LoadedEngineTest, which has already destroyed the engine,
    // because bases are destroyed in reverse order.
    ~PoseToolEngineScope() { RuntimeCreators::setToolEngineCreator(nullptr); }

    Journal toolJournal;
};

// Records the messages shown instead of printing them.
class MessageScope {
public:
    MessageScope()
    {
        // The former hook is kept and put back by the destructor. The lambda refers to this
        // object, which is why the class cannot be copied.
        m_previous = platform::os::setMessageHook(
            [this](const std::string& caption, const std::string& text, platform::os::MessageIcon icon) {
                // The icon is recorded only as a suffix for Information; another icon leaves just
                // "caption: text".
                shown.push_back(caption + ": " + text +
                                (icon == platform::os::MessageIcon::Information ? " (information)" : ""));
            });
    }
    ~MessageScope() { platform::os::setMessageHook(m_previous); }
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;

    std::vector<std::string> shown;

private:
    platform::os::MessageHook m_previous;
};

// The rotation is set first and the translation then goes into row 3, the same row that
// withTranslationOf copies.
QX::Matrix4 translatedAndTurned(float x, float y, float z, float angle)
{
    QX::Matrix4 matrix = QX::Matrix4::identity();
    QX::Matrix3 rotation;
    QX::makeRotationX(rotation, angle);
    matrix.setRotation(rotation);
    matrix(3, 0) = x;
    matrix(3, 1) = y;
    matrix(3, 2) = z;
    return matrix;
}

// Compares all 16 cells with an absolute tolerance and goes on after a mismatch, so one failure
// lists each differing cell by row and column.
void expectNear(const QX::Matrix4& expected, const QX::Matrix4& actual, const char* what)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(expected(row, column), actual(row, column), 1e-4f)
                << what << " (" << row << ", " << column << ")";
}

// Copies the translation row of one matrix into another.
QX::Matrix4 withTranslationOf(QX::Matrix4 matrix, const QX::Matrix4& source)
{
    // The first matrix is taken by value, so the caller's own stays unchanged while row 3 is
    // overwritten.
    for (int column = 0; column < 4; ++column)
        matrix(3, column) = source(3, column);
    return matrix;
}

// The order of the bases matters: the tool engine creator must be installed before
// LoadedEngineTest builds the engine in its constructor.
class PoseOperationsTest : public PoseToolEngineScope, public LoadedEngineTest {
protected:
    // The unchecked cast holds because the creator installed by PoseToolEngineScope makes a
    // TestToolEngine.
    TestToolEngine& tools() { return static_cast<TestToolEngine&>(*runtime().getToolEngine()); }
    QXData::CharacterData& ball() { return *runtime().getWorld()->getScene().getCharacters().at("Ball"); }
    // The helpers read and capture through this one cursor, so the matrices and poses a test
    // compares belong to the same place in the buffer.
    FrameBufferIterator& cursor() { return runtime().getWorld()->getFrameBuffer().getRecordIterator(); }
    QXData::PoseData currentPose()
    {
        QXData::PoseData pose;
        ball().capturePose(pose, &cursor());
        return pose;
    }
    QX::Matrix4 characterNow() { return ball().getTMForBuffer(&cursor()); }
    QX::Matrix4 rootNow() { return ball().getRoot()->getTMForBuffer(&cursor()); }
    // A pose file moving and turning the ball and, with a root entry, its
    // root joint.
    std::string writePose(bool withRoot)
    {
        // Starts from a captured copy, so the ball itself does not move here. The capture must
        // hold an entry for the root joint, since the result of find is dereferenced without a
        // check.
        QXData::PoseData pose = currentPose();
        pose.characterTM = poseCharacter;
        if (withRoot)
            *pose.relationships.find(ball().getRoot()->getName()) = poseRoot;
        else
            pose.relationships.erase(ball().getRoot()->getName());
        const std::string path = project.file(withRoot ? "withRoot.kpp" : "withoutRoot.kpp");
        pose.save(path);
        return path;
    }

    // The two target matrices differ in both translation and angle, so a load that mixed up
    // character and root would show.
    const QX::Matrix4 poseCharacter = translatedAndTurned(1.0f, 2.0f, 3.0f, 0.5f);
    const QX::Matrix4 poseRoot = translatedAndTurned(0.25f, -0.5f, 0.75f, -0.3f);
    // Constructed after the base has loaded the engine, so messages shown during that load are not
    // recorded.
    MessageScope messages;
};

// Expected matrices are put together from two sources, the rotation of one and the translation row
// of the other. With only the orientation flag set for the character, the result is the rotation
// of poseCharacter with the translation of characterBefore.
TEST_F(PoseOperationsTest, EachFlagTakesThePosesPartOrKeepsTheCharactersOwn)
{
    tools().selectedCharacters = {&ball()};
    const QX::Matrix4 characterBefore = characterNow();
    const QX::Matrix4 rootBefore = rootNow();
    // If start and target were equal, a load that ignored its flags would pass unnoticed.
    ASSERT_FALSE(characterBefore == poseCharacter);
    ASSERT_FALSE(rootBefore == poseRoot);
    // Six of the sixteen combinations: all flags, none, and four with two set. Each flag is on in
    // some cases and off in others.
    const PoseLoadOptions cases[] = {
        {true, true, true, true},   {false, false, false, false}, {true, false, false, true},
        {false, true, true, false}, {true, true, false, false},   {false, false, true, true},
    };
    for (bool withRoot : {true, false}) {
        const std::string path = writePose(withRoot);
        for (const PoseLoadOptions& options : cases) {
            SCOPED_TRACE(testing::Message() << "root entry " << withRoot << ", flags " << options.characterTranslation
                                            << options.characterOrientation << options.rootTranslation
                                            << options.rootOrientation);
            current().loadPose(path, options);
            const QX::Matrix4 characterRotation = options.characterOrientation ? poseCharacter : characterBefore;
            const QX::Matrix4 characterTranslation = options.characterTranslation ? poseCharacter : characterBefore;
            expectNear(withTranslationOf(characterRotation, characterTranslation), characterNow(), "character");
            // Without an entry the root keeps what it has, whatever its flags.
            const QX::Matrix4 rootRotation = withRoot && options.rootOrientation ? poseRoot : rootBefore;
            // The conjunction binds before the conditional, so without a root entry the expected
            // value is rootBefore even when all flags are set.
            const QX::Matrix4 rootTranslation = withRoot && options.rootTranslation ? poseRoot : rootBefore;
            expectNear(withTranslationOf(rootRotation, rootTranslation), rootNow(), "root");

            // Back to the start for the next case.
            QXData::PoseData reset = currentPose();
            reset.characterTM = characterBefore;
            *reset.relationships.find(ball().getRoot()->getName()) = rootBefore;
            // Restored directly on the character, not through the command under test. Otherwise
            // the case with no flags, which follows the one with all four, would start from the
            // file's matrices and not from those in characterBefore and rootBefore.
            ball().applyPose(reset, &cursor());
        }
    }
}

TEST_F(PoseOperationsTest, LoadingAPoseEmptiesTheHistoryAndStoresThePoseInTheScene)
{
    tools().selectedCharacters = {&ball()};
    const std::string path = writePose(true);
    markHistory();

    current().loadPose(path, PoseLoadOptions{});

    EXPECT_FALSE(engine->getCommandHistory().canUndo());
    // Looked up after the load, so it is the entry the scene holds then; a missing "Ball" key
    // would throw here.
    const QXData::PoseData* stored = runtime().getWorld()->getScene().getPoses().at("Ball").get();
    ASSERT_NE(nullptr, stored);
    expectNear(poseCharacter, stored->characterTM, "stored character");
}

// The pose file can be written without a selection because writePose captures the ball directly.
// The load therefore gets a readable file, and the missing selection is the only thing that keeps
// it from taking effect.
TEST_F(PoseOperationsTest, WithoutASelectedCharacterEachCommandSaysSoAndChangesNothing)
{
    const std::string posePath = writePose(true);
    const std::string savePath = project.file("saved.kpp");
    const QX::Matrix4 characterBefore = characterNow();
    markHistory();

    current().loadPose(posePath, PoseLoadOptions{});
    current().savePose(savePath);

    EXPECT_EQ((std::vector<std::string>{
                  "Pose Import Error: Please select a character to import pose onto (information)",
                  "Pose Export Error: Please select a character to export pose from. (information)"}),
              messages.shown);
    expectNear(characterBefore, characterNow(), "character");
    EXPECT_FALSE(std::filesystem::exists(savePath));
    // The load empties the history before it looks at the selection.
    EXPECT_FALSE(engine->getCommandHistory().canUndo());
}

// The file name is never written, so the load throws. The ball must stay where it was, no message
// may appear, and the suspension depth must be back at 0, which means that no suspension outlived
// the exception.
TEST_F(PoseOperationsTest, APoseFileThatCannotBeReadChangesNothing)
{
    tools().selectedCharacters = {&ball()};
    const QX::Matrix4 characterBefore = characterNow();

    EXPECT_ANY_THROW(current().loadPose(project.file("missing.kpp"), PoseLoadOptions{}));

    expectNear(characterBefore, characterNow(), "character");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(0, SimulationSuspender::getDepth());
}

TEST_F(PoseOperationsTest, ASavedPoseLoadsBackOntoTheCharacter)
{
    tools().selectedCharacters = {&ball()};
    // The ball is moved away from its start first, so the saved matrix cannot be mistaken for the
    // starting one.
    QXData::PoseData moved = currentPose();
    moved.characterTM = poseCharacter;
    ball().applyPose(moved, &cursor());
    const std::string path = project.file("poses/ball.kpp");

    current().savePose(path);

    QXData::PoseData saved;
    ASSERT_TRUE(std::filesystem::exists(path));
    // Read into a separate PoseData, which shows what the file holds without going through the
    // load command or its flags.
    saved.load(path);
    EXPECT_EQ("Ball", saved.characterName);
    expectNear(poseCharacter, saved.characterTM, "saved character");
    EXPECT_NE(nullptr, saved.relationships.find(ball().getRoot()->getName()));
    EXPECT_NE(std::string::npos, TempDir::readFile(path).find("releaseVersion="));
}

TEST_F(PoseOperationsTest, ResettingPosesGivesBackTheToolThatWasCurrent)
{
    tools().selectedCharacters = {&ball()};
    // The tool set before the reset and the one expected after it. The selection, translate,
    // rotate, resize and pose tools come back, whereas the camera tool gives way to the pose tool.
    const struct {
        int tool;
        int after;
    } cases[] = {
        {D::kSelectionTool, D::kSelectionTool}, {D::kTranslateTool, D::kTranslateTool}, {D::kRotateTool, D::kRotateTool},
        {D::kResizeTool, D::kResizeTool},       {D::kCameraTool, D::kPoseTool},         {D::kPoseTool, D::kPoseTool},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        renderer.modeInput.current = c.tool;
        toolJournal.clear();

        current().resetPose();

        // The comparison is with the whole journal, so a second reset or any other noted call
        // would fail too.
        EXPECT_EQ((std::vector<std::string>{"reset poses Ball"}), toolJournal.entries());
        EXPECT_EQ(c.after, renderer.modeInput.current);
        EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
    }
}

TEST_F(PoseOperationsTest, ResettingPosesWhileEditingACharacterWithAnotherToolDoesNothing)
{
    tools().selectedCharacters = {&ball()};
    // Single editing is the only difference from the translate row of the previous test, where the
    // reset does take place, so the test must not go on if it did not begin.
    ASSERT_TRUE(runtime().getWorld()->getScene().getEditContext().beginSingleEditing(&ball()));
    renderer.modeInput.current = D::kTranslateTool;
    toolJournal.clear();
    // Cleared last, so that whatever beginning the edit noted does not count against the reset.
    inputJournal().clear();

    current().resetPose();

    EXPECT_TRUE(toolJournal.entries().empty());
    EXPECT_TRUE(inputJournal().entries().empty());
    EXPECT_EQ(D::kTranslateTool, renderer.modeInput.current);
    // The refused reset must not end the editing either.
    EXPECT_TRUE(runtime().getWorld()->getScene().getEditContext().isEditingSingle());
}

} // namespace
