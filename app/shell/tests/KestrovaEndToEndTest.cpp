#include "app/shell/tests/OrvActionAppTestSupport.h"
#include "app/shell/tests/ShippedSample.h"

#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/interchange/ImportDialog.h"
#include "app/shell/KestrovaRegistration.h"
#include "app/shell/document/OrvActionDocManager.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/BottomPanel.h"
#include "app/views/panels/ButtonPanel.h"
#include "app/views/panels/properties/PropertyViewFrame.h"
#include "app/views/timeline/Frame.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/Image.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/Widget.h"
#include "platform/ui/docking/DockLayout.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/document/ViewportLayout.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace appshelltest {

namespace {

constexpr const char* kEndToEndPelvis = "Pelvis";
constexpr const char* kEndToEndBodies[] = {"Pelvis",        "Torso",        "Head",         "LeftUpperArm",
                                           "LeftForearm",   "LeftHand",     "RightUpperArm", "RightForearm",
                                           "RightHand",     "LeftThigh",    "LeftShin",     "LeftFoot",
                                           "RightThigh",    "RightShin",    "RightFoot"};
// The sample holds its figure above the ground, so that it falls once
// simulated and lies on the ground by the end.
constexpr float kEndToEndStartHeight = 0.4f;
constexpr float kEndToEndHeightTolerance = 1e-3f;
// The first recorded frame is one physics step on from the scene as loaded.
constexpr float kEndToEndFirstFrameTolerance = 1e-2f;
// Heights written to a scene file and read back.
constexpr float kEndToEndSavedTolerance = 1e-4f;
constexpr float kEndToEndFallenBelow = 0.3f;
constexpr float kEndToEndGroundTolerance = 0.05f;
constexpr int kEndToEndSimulatedFrames = 30;
constexpr int kEndToEndWindowWidth = 1024;
constexpr int kEndToEndWindowHeight = 700;

std::string endToEndBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first line where two texts differ, with both versions of it; empty
// when they are the same.
std::string endToEndFirstDifference(const std::string& a, const std::string& b)
{
    std::istringstream first(a);
    std::istringstream second(b);
    std::string lineA;
    std::string lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(first, lineA));
        const bool moreB = static_cast<bool>(std::getline(second, lineB));
        if (!moreA && !moreB)
            return "";
        if (moreA != moreB || lineA != lineB)
            return "line " + std::to_string(line) + ": " + (moreA ? lineA : "(end)") + " | " +
                   (moreB ? lineB : "(end)");
    }
}

World* endToEndWorld()
{
    OrvSEngine* engine = OrvActionDoc::getEngine();
    return engine && engine->getRuntimeEngine() ? engine->getRuntimeEngine()->getWorld() : nullptr;
}

QXData::CharacterData* endToEndCharacter()
{
    World* world = endToEndWorld();
    return world ? world->getScene().findCharacter(ShippedSample::kFigure) : nullptr;
}

std::set<std::string> endToEndCharacterNames()
{
    std::set<std::string> names;
    if (World* world = endToEndWorld())
        for (const auto& entry : world->getScene().getCharacters())
            names.insert(entry.first);
    return names;
}

// The pelvis's height in the world at the frame the viewport shows.
float endToEndPelvisHeight()
{
    World* world = endToEndWorld();
    QXData::CharacterData* character = endToEndCharacter();
    QXData::MetaBodyData* pelvis = character ? character->findMetaBody(kEndToEndPelvis) : nullptr;
    if (!world || !pelvis)
        return -1000.0f;
    return pelvis->getWorldTM(&world->getFrameBuffer().getVisibleIterator())(3, 1);
}

// The views the renderer shows now.
ViewportLayout endToEndViewsOnScreen(RuntimeEngine& runtime)
{
    World& world = *runtime.getWorld();
    RendererLock rendererLock(runtime.getRenderer());
    world.storeViewportLayout();
    return world.getScene().getViewportLayout();
}

// Switches the renderer between one view and four, as a person does in the
// views, and answers what it then shows. The scene's own record of the
// views stays as it was, as it does until a save.
ViewportLayout endToEndChangedViews(RuntimeEngine& runtime)
{
    World& world = *runtime.getWorld();
    ViewportLayout& record = world.getScene().getViewportLayout();
    const ViewportLayout kept = record;
    ViewportLayout changed = endToEndViewsOnScreen(runtime);
    changed.viewConfig = changed.viewConfig == 0 ? 1 : 0;
    changed.activeView = (changed.activeView + 1) % ViewportLayout::kViewCount;
    {
        RendererLock rendererLock(runtime.getRenderer());
        record = changed;
        world.applyViewportLayout();
        record = kept;
    }
    ViewportLayout shown = endToEndViewsOnScreen(runtime);
    record = kept;
    return shown;
}

} // namespace

// The kestrova program as a person uses it, in this process: its own
// registration, the OpenGL renderer on OSMesa, the sample scene on the
// command line, and the profile, state and saved scenes in the test's
// temporary folder. The registration runs once per process and the other
// tests of this executable run a smaller one, so the case runs in a
// process of its own and reports through its exit status.
class KestrovaEndToEndTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    // The viewport's next frame, drawn on the renderer's thread.
    platform::ui::Image shownViewport()
    {
        platform::ui::FrameView* view = frame().getRenderView()->getWindow();
        const int shown = view->framesShown();
        frame().getRenderView()->requestRedraw();
        EXPECT_TRUE(waitFor([&] { return view->framesShown() > shown; })) << "the viewport draws a new frame";
        return view->frame();
    }
    // The pictures of the main window land under the build folder for a
    // person to look at.
    void saveMainWindow(const char* name)
    {
        const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        platform::ui::Application::instance()->processEvents();
        platform::ui::savePngFile(frame().window().render(), folder / name);
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    bool route(int id) { return frame().getCommandRouter().execute(id); }
    OrvSMode& mode() { return *OrvActionDoc::getCurrentMode(); }
    RuntimeEngine& runtime() { return *OrvActionDoc::getEngine()->getRuntimeEngine(); }

    void runTheProgram()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        GraphicsSwitch::setGraphicsDisabled(false);
        const std::filesystem::path sample = ShippedSample::path();
        const std::string sampleBytes = endToEndBytes(sample);
        ASSERT_FALSE(sampleBytes.empty()) << sample;

        // Start-up with the sample scene on the command line.
        startApp({sample.string()});
        ASSERT_NE(nullptr, app->getMainFrame());
        // The size of a window on a small desktop, for the pictures.
        frame().window().setClientSize(kEndToEndWindowWidth, kEndToEndWindowHeight);
        EXPECT_EQ(sample, document().getPathName());
        EXPECT_EQ(std::string(ShippedSample::kFileName) + " - kestrova 2.7", frame().window().caption());
        QXData::CharacterData* character = endToEndCharacter();
        ASSERT_NE(nullptr, character) << "the sample's figure is in the scene";
        for (const char* body : kEndToEndBodies)
            EXPECT_NE(nullptr, character->findMetaBody(body)) << body;
        EXPECT_EQ(0, mode().getLastFrame());
        EXPECT_NEAR(kEndToEndStartHeight, endToEndPelvisHeight(), kEndToEndHeightTolerance);
        // The panes a person sees around the viewport.
        platform::ui::DockLayout& layout = *frame().panes().getDockLayout();
        EXPECT_TRUE(layout.paneShown(frame().panes().getTimelineFrame()->pane())) << "timeline";
        EXPECT_TRUE(layout.paneShown(*frame().panes().getButtonPanel()->pane())) << "toolbar";
        EXPECT_TRUE(layout.paneShown(*frame().panes().getPropertyViewFrame()->pane())) << "property editor";
        EXPECT_TRUE(frame().panes().getBottomPanel()->window()->visible()) << "bottom panel";
        const platform::ui::Image loaded = shownViewport();
        EXPECT_FALSE(loaded.empty()) << "the viewport draws its frames";
        saveMainWindow("kestrova_sample_loaded.png");

        // The shipped sample opens read-only: Save asks where to keep a copy,
        // outside the shipped data, under the sample's name.
        const std::size_t asked = fileRequests.size();
        ASSERT_TRUE(route(CommandIds::kSaveScene));
        ASSERT_EQ(asked + 1, fileRequests.size()) << "Save asks for a name";
        EXPECT_TRUE(fileRequests.back().save);
        EXPECT_EQ(ShippedSample::kFileName, fileRequests.back().fileName);
        EXPECT_FALSE(
            platform::os::SuiteFolders::find().holdsData(fileRequests.back().folder / ShippedSample::kFileName))
            << fileRequests.back().folder;
        EXPECT_EQ(sample, document().getPathName());
        EXPECT_EQ("", endToEndFirstDifference(sampleBytes, endToEndBytes(sample)));

        // Simulate for some frames, then Stop.
        ASSERT_TRUE(route(CommandIds::kSimulate));
        EXPECT_TRUE(waitFor([&] { return mode().getLastFrame() >= kEndToEndSimulatedFrames; }))
            << "recorded " << mode().getLastFrame() << " frames";
        EXPECT_TRUE(runtime().isSimulating());
        ASSERT_TRUE(route(CommandIds::kStop));
        EXPECT_TRUE(waitFor([&] { return !runtime().isRunning(); }));
        const int lastFrame = mode().getLastFrame();
        EXPECT_GE(lastFrame, kEndToEndSimulatedFrames);

        // Step through the recorded frames.
        // The last frame's index is one below the count of recorded frames
        // that getLastFrame gives.
        ASSERT_TRUE(route(CommandIds::kGoToEndFrame));
        EXPECT_EQ(lastFrame - 1, mode().getCurrentFrame());
        const float fallen = endToEndPelvisHeight();
        EXPECT_LT(fallen, kEndToEndFallenBelow) << "the figure fell";
        EXPECT_GT(fallen, -kEndToEndGroundTolerance) << "and lies on the ground";
        EXPECT_FALSE(shownViewport().empty());
        saveMainWindow("kestrova_sample_simulated.png");
        ASSERT_TRUE(route(CommandIds::kGoToPreviousFrame));
        EXPECT_EQ(lastFrame - 2, mode().getCurrentFrame());
        ASSERT_TRUE(route(CommandIds::kGoToNextFrame));
        EXPECT_EQ(lastFrame - 1, mode().getCurrentFrame());
        EXPECT_EQ(fallen, endToEndPelvisHeight());
        ASSERT_TRUE(route(CommandIds::kGoToStartFrame));
        EXPECT_EQ(0, mode().getCurrentFrame());
        EXPECT_NEAR(kEndToEndStartHeight, endToEndPelvisHeight(), kEndToEndFirstFrameTolerance);

        // Play back, and Play/Stop again stops it.
        ASSERT_TRUE(route(CommandIds::kPlayStop));
        EXPECT_TRUE(waitFor([&] { return mode().getCurrentFrame() > 0; })) << "playback moves on";
        if (runtime().isRunning()) {
            EXPECT_TRUE(runtime().isPlayingBack());
            ASSERT_TRUE(route(CommandIds::kPlayStop));
        }
        EXPECT_TRUE(waitFor([&] { return !runtime().isRunning(); }));
        EXPECT_EQ(lastFrame, mode().getLastFrame()) << "playback records nothing";

        // File > Export a character's fall as BVH, while it is recorded (an
        // import starts the recording afresh, and an export with nothing
        // recorded is refused): the options offer no frame rate, since the
        // file takes the recording's, and the End Frame starts at the end of
        // the save range.
        ASSERT_TRUE(route(CommandIds::kGoToStartFrame));
        const std::filesystem::path exported = dir / "takes" / "Fall.bvh";
        std::filesystem::create_directories(exported.parent_path());
        bool rateOffered = true;
        std::string endFrameShown;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            rateOffered = shown.isEnabled(ExportDialog::kFrameRateEditId) && shown.isVisible(ExportDialog::kFrameRateEditId);
            endFrameShown = shown.text(ExportDialog::kEndFrameEditId);
            shown.click(platform::ui::kDialogIdOk);
        });
        fileAnswers.push_back(exported);
        EXPECT_TRUE(route(CommandIds::kExport));
        platform::ui::setDialogHook({});
        EXPECT_FALSE(rateOffered);
        EXPECT_EQ(std::to_string(OrvActionDoc::getEngine()->getSaveRange().second), endFrameShown);
        ASSERT_TRUE(std::filesystem::exists(exported));
        std::ostringstream frameTime;
        frameTime << "\nFrame Time: " << 1.0f / endToEndWorld()->getFrameBuffer().getFrameRate() << "\n";
        EXPECT_NE(std::string::npos, endToEndBytes(exported).find(frameTime.str())) << frameTime.str();
        // The exported figure stays selected; the take below comes in as a
        // character of its own, so the selection is cleared first.
        ASSERT_TRUE(route(CommandIds::kClearSelectionShowProperties));

        // File > Import a BVH take onto the scene at the first frame; the
        // import options are confirmed as they stand.
        ASSERT_TRUE(route(CommandIds::kGoToStartFrame));
        const std::filesystem::path take = dir / "takes" / "Reach.bvh";
        std::filesystem::create_directories(take.parent_path());
        std::ofstream(take) << kReachTake;
        std::vector<int> dialogsShown;
        platform::ui::setDialogHook([&dialogsShown](platform::ui::TemplateDialog& shown) {
            dialogsShown.push_back(shown.id());
            shown.click(platform::ui::kDialogIdOk);
        });
        const std::set<std::string> charactersBefore = endToEndCharacterNames();
        const std::size_t eventsBefore = endToEndWorld()->getScene().getEvents().size();
        fileAnswers.push_back(take);
        EXPECT_TRUE(route(CommandIds::kImport));
        platform::ui::setDialogHook({});
        EXPECT_EQ((std::vector<int>{ImportDialog::kTemplateId}), dialogsShown);
        const std::set<std::string> charactersAfter = endToEndCharacterNames();
        ASSERT_EQ(charactersBefore.size() + 1, charactersAfter.size()) << "the take brought its character";
        EXPECT_TRUE(std::includes(charactersAfter.begin(), charactersAfter.end(), charactersBefore.begin(),
                                  charactersBefore.end()));
        const std::size_t eventsAfter = endToEndWorld()->getScene().getEvents().size();
        EXPECT_GT(eventsAfter, eventsBefore) << "the take's motion is an event on the timeline";

        // Save Scene As into the temporary folder, then open the saved scene.
        // The views on screen change first (one view instead of four, or the
        // other way round); the saved scene reopens with them.
        const ViewportLayout shownViews = endToEndChangedViews(runtime());
        const std::filesystem::path saved = dir / "saved" / "figure.kps";
        std::filesystem::create_directories(saved.parent_path());
        const float savedHeight = endToEndPelvisHeight();
        fileAnswers.push_back(saved);
        ASSERT_TRUE(route(CommandIds::kSaveSceneAs));
        ASSERT_TRUE(std::filesystem::exists(saved));
        EXPECT_EQ(saved, document().getPathName());
        EXPECT_FALSE(document().isModified());
        EXPECT_EQ("", endToEndFirstDifference(sampleBytes, endToEndBytes(sample)))
            << "the sample itself is never written";

        endToEndChangedViews(runtime());
        ASSERT_EQ(&document(), app->getDocManager()->openDocumentFile(saved));
        EXPECT_EQ(charactersAfter, endToEndCharacterNames()) << "the saved scene holds the figure and the take";
        const ViewportLayout reopenedViews = endToEndViewsOnScreen(runtime());
        EXPECT_EQ(shownViews.viewConfig, reopenedViews.viewConfig) << "the saved scene keeps the views on screen";
        EXPECT_EQ(shownViews.activeView, reopenedViews.activeView);
        EXPECT_EQ(shownViews.cameraNames, reopenedViews.cameraNames);
        EXPECT_EQ(eventsAfter, endToEndWorld()->getScene().getEvents().size());
        character = endToEndCharacter();
        ASSERT_NE(nullptr, character) << "the saved scene holds the figure";
        for (const char* body : kEndToEndBodies)
            EXPECT_NE(nullptr, character->findMetaBody(body)) << body;
        EXPECT_NEAR(savedHeight, endToEndPelvisHeight(), kEndToEndSavedTolerance);
        // A scene read from a file and saved again writes what it was read
        // from. (The first save of a fresh import leaves some of the
        // character's attributes to the reader's defaults, so the check
        // starts from a saved and reopened scene.)
        const std::filesystem::path again = dir / "saved" / "again.kps";
        fileAnswers.push_back(again);
        ASSERT_TRUE(route(CommandIds::kSaveSceneAs));
        ASSERT_EQ(&document(), app->getDocManager()->openDocumentFile(again));
        EXPECT_EQ(charactersAfter, endToEndCharacterNames());
        const std::filesystem::path third = dir / "saved" / "third.kps";
        fileAnswers.push_back(third);
        ASSERT_TRUE(route(CommandIds::kSaveSceneAs));
        EXPECT_EQ("", endToEndFirstDifference(endToEndBytes(again), endToEndBytes(third)));

        // A first start asks nothing: no renderer settings saved yet is
        // the normal case.
        EXPECT_EQ(std::vector<std::string>(), questions);
    }
};

TEST_F(KestrovaEndToEndTest, TheSampleSceneOpensSimulatesPlaysBackTakesAnImportAndSavesAsAPersonUsesIt)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { runTheProgram(); }), ::testing::ExitedWithCode(0), "the program passed");
}

} // namespace appshelltest
