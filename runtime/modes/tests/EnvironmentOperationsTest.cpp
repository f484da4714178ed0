/*
 * Drives the environment operations of the current mode (load, add, save and preparing a save)
 * against a loaded engine, then checks the scene's background, the files on disk and the record
 * cursor. Tests that save first record frames and step back to a past one, since a save that works
 * on the live frame has to bring the cursor back afterwards. Body counts are compared with a count
 * taken just before the operation, so the setup ahead of that count matters.
 */
#include "runtime/modes/tests/ModeTestSupport.h"

#include "base/core/persist/FileProject.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "runtime/RuntimeEngine.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/MetaBodyData.h"

#include <filesystem>
#include <fstream>
#include <string>

using modetest::LoadedEngineTest;
using M = OrvSModeManager;

namespace {

// An environment file with a body part "Rock" beside its "background".
const std::string kRockEnvironment = runtimetest::fixture("documents/environment.kpc");

class EnvironmentOperationsTest : public LoadedEngineTest {
protected:
    // Looked up through the runtime on each call and not kept, so a check made after a load or an
    // add sees the background the scene holds at that moment.
    QXData::BackGroundData& environment() { return runtime().getWorld()->getScene().getBackground(); }
    FrameBufferIterator& recordCursor() { return runtime().getWorld()->getFrameBuffer().getRecordIterator(); }
};

TEST_F(EnvironmentOperationsTest, AddingToTheEnvironmentMergesTheFileAndEndsInEditMode)
{
    for (int mode : {M::EDIT_MODE, M::SIMULATION_MODE}) {
        SCOPED_TRACE(mode);
        manager().setMode(mode);
        // Counted inside the loop and after the mode switch, so the second pass measures its own
        // merge whatever the first one left behind.
        const std::size_t bodiesBefore = environment().getMetaBodies().size();

        current().addToEnvironment(kRockEnvironment);

        EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
        EXPECT_EQ(bodiesBefore + 1, environment().getMetaBodies().size());
        EXPECT_NE(nullptr, environment().findMetaBody("background"));
        EXPECT_EQ("background", environment().getName());
    }
}

TEST_F(EnvironmentOperationsTest, AnEnvironmentFileThatCannotBeReadChangesNothing)
{
    // Gives the environment two bodies, background and Rock, so an operation that emptied it
    // before failing would show in the count.
    current().addToEnvironment(kRockEnvironment);
    const std::size_t bodiesBefore = environment().getMetaBodies().size();
    ASSERT_EQ(2u, bodiesBefore);
    const std::string missing = (project.dir / "missing.kpc").string();
    const struct {
        const char* name;
        void (OrvSMode::*operation)(const std::string&);
    } operations[] = {{"load", &OrvSMode::loadEnvironment}, {"add", &OrvSMode::addToEnvironment}};
    for (const auto& o : operations) {
        SCOPED_TRACE(o.name);
        try {
            (current().*o.operation)(missing);
            // FAIL() returns from the test without raising a QXException, so a read that succeeds
            // is not mistaken for the expected error.
            FAIL() << "a missing file was read";
        } catch (const QXException& e) {
            EXPECT_NE(std::string::npos, std::string(e.what()).find(missing)) << e.what();
        }
        EXPECT_EQ(bodiesBefore, environment().getMetaBodies().size());
        // Depth 0 means that a suspension taken for the operation was given back on the way out
        // through the exception.
        EXPECT_EQ(0, SimulationSuspender::getDepth());
    }
}

TEST_F(EnvironmentOperationsTest, SavingTheEnvironmentAtARecordedFrameKeepsBothCursors)
{
    current().addToEnvironment(kRockEnvironment);
    ASSERT_EQ(2u, environment().getMetaBodies().size());
    // Recording and stepping back to frame 5 take the record cursor off the live frame. With the
    // cursor already on it, a save that did not restore the position would go unnoticed.
    record(40);
    current().goToFrame(5);
    const int shownFrame = current().getCurrentFrame();
    const auto recordPosition = recordCursor().getPosition();
    ASSERT_FALSE(recordCursor().isOnLiveFrame());
    // Cleared so that the changed mark checked after the save must have been set by the save.
    recordCursor().setChanged(false);
    // The test creates neither new nor folder, so saving has to make both before it can write.
    const std::filesystem::path path = project.dir / "new" / "folder" / "environment.kpc";

    current().saveEnvironment(path.string());

    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string written = TempDir::readFile(path);
    EXPECT_NE(std::string::npos, written.find("name=\"background\"")) << written;
    EXPECT_NE(std::string::npos, written.find("releaseVersion=")) << written;
    QXData::BackGroundData reread;
    reread.load(path.string());
    EXPECT_EQ(environment().getMetaBodies().size(), reread.getMetaBodies().size());
    EXPECT_EQ(environment().getName(), reread.getName());
    EXPECT_TRUE(recordPosition == recordCursor().getPosition());
    EXPECT_TRUE(recordCursor().isChanged());
    EXPECT_EQ(shownFrame, current().getCurrentFrame());
}

// The rock is kept in the frame buffer and moved at a recorded frame only:
// the saved file holds where it stands on the live frame.
TEST_F(EnvironmentOperationsTest, TheEnvironmentIsSavedAsItStandsOnTheLiveFrame)
{
    current().loadEnvironment(runtimetest::fixture("documents/bufferedEnvironment.kpc"));
    record(40);
    current().goToFrame(5);
    ASSERT_FALSE(recordCursor().isOnLiveFrame());
    QXData::MetaBodyData* rock = environment().findMetaBody("Rock");
    ASSERT_NE(nullptr, rock);
    ASSERT_TRUE(rock->getAddToFrameBuffer());
    // A null cursor asks for the live transform. Row 3, column 0 is the x position, the element
    // setTX changes below.
    const float liveX = rock->getTMForBuffer(nullptr)(3, 0);
    // Written while the record cursor stands on a past frame, so the live x stays as it was. If
    // liveX is 1, the recorded frame reads 8 and the saved file must still read 1.
    rock->setTX(liveX + 7.0f);
    ASSERT_FLOAT_EQ(liveX + 7.0f, rock->getTMForBuffer(&recordCursor())(3, 0));
    const std::filesystem::path path = project.dir / "environment.kpc";

    current().saveEnvironment(path.string());

    QXData::BackGroundData reread;
    reread.load(path.string());
    QXData::MetaBodyData* saved = reread.findMetaBody("Rock");
    ASSERT_NE(nullptr, saved);
    EXPECT_FLOAT_EQ(liveX, saved->getTMForBuffer(nullptr)(3, 0));
    EXPECT_FLOAT_EQ(liveX + 7.0f, rock->getTMForBuffer(&recordCursor())(3, 0));
}

TEST_F(EnvironmentOperationsTest, PreparingASaveWritesTheLoadedFilesAndKeepsTheRecordCursor)
{
    record(40);
    current().goToFrame(5);
    const auto recordPosition = recordCursor().getPosition();
    QXData::SceneData& scene = runtime().getWorld()->getScene();
    FileProject::File& sceneFile = FileProject::getInstance().findFile(FileProject::PROJECT_FILES, "Scene", "scene");
    // The project entry is pointed at the live scene so that there is loaded content to write.
    // Marking it dirty and removing the file then makes the existence check proof of a fresh
    // write.
    sceneFile.content = &scene;
    scene.setDirty();
    std::filesystem::remove(project.dir / "scene.kps");

    current().prepareForSave();

    ASSERT_TRUE(std::filesystem::exists(project.dir / "scene.kps"));
    EXPECT_NE(std::string::npos, TempDir::readFile(project.dir / "scene.kps").find("\"Ball\""));
    EXPECT_FALSE(scene.isDirty());
    EXPECT_TRUE(recordPosition == recordCursor().getPosition());
    EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
}

TEST_F(EnvironmentOperationsTest, LoadingTheEnvironmentInEditModeEndsThereWithAnEmptyHistory)
{
    manager().setMode(M::EDIT_MODE);
    // Comes after the mode switch, as leaving the simulation mode empties the history. With an
    // entry known to be there, canUndo() returning false shows that the load cleared it.
    markHistory();

    current().loadEnvironment(kRockEnvironment);

    EXPECT_EQ(M::EDIT_MODE, manager().getCurrentIndex());
    EXPECT_FALSE(engine->getCommandHistory().canUndo());
    EXPECT_NE(nullptr, environment().findMetaBody("Rock"));
    EXPECT_EQ("background", environment().getName());
}

// Use Default Ground's mark follows what a loaded or added environment
// holds: ticked when its "background" holds the default ground, which the
// toggle then takes away instead of adding a second, unticked when it does
// not.
TEST_F(EnvironmentOperationsTest, AnEnvironmentLoadedOrAddedSetsTheDefaultGroundsMarkByWhatItHolds)
{
    const std::filesystem::path withTheGround = project.dir / "ground.kpc";
    std::ofstream(withTheGround)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Environment name=\"background\"><MetaBodies>"
        << "<MetaBody name=\"background\"><CollisionSurface name=\"" << QXData::BackGroundData::kDefaultGroundName
        << "\"><Geometry type=\"Plane\" param0=\"1.0\" param1=\"1.0\"/></CollisionSurface></MetaBody>"
        << "</MetaBodies><Skeleton name=\"root\" metaBody=\"background\"/></Environment>\n";
    const std::string ground = withTheGround.string();
    const struct {
        const char* what;
        std::string start;
        void (OrvSMode::*operation)(const std::string&);
        std::string file;
        // The opposite of marked in each case, so the operation has to change the mark and can't
        // pass by leaving it alone.
        bool markedBefore;
        bool marked;
    } cases[] = {
        {"a ground loaded", kRockEnvironment, &OrvSMode::loadEnvironment, ground, false, true},
        {"an environment without one loaded", ground, &OrvSMode::loadEnvironment, kRockEnvironment, true, false},
        {"a ground added", kRockEnvironment, &OrvSMode::addToEnvironment, ground, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        current().loadEnvironment(c.start);
        QXData::SceneData& scene = runtime().getWorld()->getScene();
        // Forced after the start environment is loaded, because that load sets the mark itself.
        scene.setUseDefaultGround(c.markedBefore);
        (current().*c.operation)(c.file);
        EXPECT_EQ(c.marked, scene.getUseDefaultGround());
        EXPECT_EQ(c.marked, environment().holdsDefaultGround());
        const QXData::MetaBodyData* background = environment().findMetaBody("background");
        ASSERT_NE(nullptr, background);
        // One collision model also after an add: the surface of the file's background body is
        // merged into the body of that name.
        EXPECT_EQ(c.marked ? 1u : 0u, background->getCollisionModels().size());
    }
}

} // namespace
