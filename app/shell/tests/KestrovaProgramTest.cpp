#include "app/shell/tests/OrvActionAppTestSupport.h"
#include "app/shell/commands/tests/TakeFileSupport.h"
#include "app/shell/tests/ShippedSample.h"

#include "app/dialogs/batch/BatchModeDialog.h"
#include "app/dialogs/character/NewCharacterDialog.h"
#include "app/dialogs/interchange/ExportDialog.h"
#include "app/dialogs/interchange/ImportDialog.h"
#include "app/shell/commands/ImportExportCommands.h"
#include "app/shell/document/OrvActionDoc.h"
#include "app/shell/commands/SceneFileCommands.h"
#include "fileio/formats/CSMMotionIO.h"
#include "app/shell/KestrovaRegistration.h"
#include "app/shell/document/OrvActionDocManager.h"
#include "app/shell/commands/ExportMovieCommand.h"
#include "app/shell/frame/MainCommandMap.h"
#include "app/shell/commands/CreateDisplayCommands.h"
#include "app/shell/frame/MainWindowTexts.h"
#include "app/shell/keyboard/HotkeyDialog.h"
#include "app/shell/keyboard/KeyMappingManager.h"
#include "app/shell/startup/GettingStartedDialog.h"
#include "app/shell/startup/GettingStartedPage.h"
#include "app/controls/EditBox.h"
#include "app/views/panels/BottomPanel.h"
#include "app/views/timeline/Frame.h"
#include "app/views/timeline/View.h"
#include "app/views/timeline/WholeFrame.h"
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/ruler/TimeRuler.h"
#include "app/views/panels/ButtonPanel.h"
#include "app/views/panels/properties/PropertiesControl.h"
#include "app/views/panels/tree/NodeView.h"
#include "app/views/panels/tree/TransformNodeViewCtrl.h"
#include "app/views/panels/notes/SceneNotesFrame.h"
#include "app/views/panels/rig/RigEditor.h"
#include "app/views/panels/rig/RigEditorFrame.h"
#include "app/dialogs/display/AdvRenderOptions.h"
#include "app/dialogs/display/GridPropertyPage.h"
#include "app/dialogs/display/RenderOptionsPropertyPage.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/docking/DockPane.h"
#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/editors/JOZPropInPlaceList.h"
#include "app/views/CommandIds.h"
#include "app/views/viewport/RenderView.h"
#include "events/physics/ForceEventData.h"
#include "fileio/VideoGeneratorDialog.h"
#include "scene/model/document/MatrixWithProperties.h"
#include "base/core/commands/CommandHistory.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/StringUtils.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "base/expr/properties/PropertyGrid.h"
#include "base/expr/properties/PropertyRow.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/dialogs/FolderBrowser.h"
#include "platform/ui/timers/FormTimer.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/tabs/TabControl.h"
#include "platform/ui/lists/ComboBox.h"
#include "platform/ui/popups/PopupListBox.h"
#include "platform/ui/lists/TreeView.h"
#include "platform/ui/editing/EditField.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/video/MovieReader.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/support/PersonInput.h"
#include "platform/ui/tests/support/Simulate.h"
#include "render/materials/DIB.h"
#include "render/renderer/OglRenderer.h"
#include "tools/ToolEngine.h"
#include "tools/ToolNumbers.h"
#include "tools/pose/PoseToolEngine.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "app/shell/frame/MainPaneTable.h"
#include "app/shell/frame/tests/ProgramTestWindow.h"
#include "render/renderer/RenderProperties.h"
#include "platform/os/Registry.h"
#include "platform/os/ScopedSuiteFolders.h"
#include "platform/os/SuiteFolders.h"
#include "platform/os/SystemPaths.h"
#include "runtime/PreferencesLocation.h"
#include "runtime/VersionControlManager.h"
#include "platform/ui/screens/Screens.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/ImageExporter.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/DefaultImplementation.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/editing/EditingSelection.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/tree/TransformRefNode.h"
#include "physics/joints/HingeData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "tools/Input.h"
#include "tools/ToolInputState.h"
#include "tools/cameras/Camera.h"
#include "tools/cameras/CameraOrbit.h"
#include "tools/viewports/ViewportManager.h"
#include "tests/support/CaseWatchdog.h"
#include "tests/support/FilesBelow.h"
#include "tests/support/ImagePixels.h"
#include "tests/support/Patience.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace appshelltest {

namespace {

// The limb of the sample's figure that the pose tool turns.
constexpr const char* kPosedForearm = "LeftForearm";
constexpr const char* kPosedElbow = "LeftElbow";
constexpr int kProgramWindowWidth = ProgramTestWindow::kWidth;
constexpr int kProgramWindowHeight = ProgramTestWindow::kHeight;
// What the property editor shows of a fluid object: its header and its
// material's row.
constexpr const char* kFluidObjectHeader = "Fluid Object";
constexpr const char* kFluidObjectMaterialRow = "Material Name";
// A body's category in the property editor and its row that hides it.
constexpr const char* kBodyCategory = "Body";
constexpr const char* kVisibleRow = "Visible";
// The width a first start gives the main window: two thirds of the
// 1280 pixel screen.
constexpr int kFirstStartWindowWidth = ProgramTestWindow::kFirstStartWidth;
// The test runs only where CTest's program-level entry asks for it (it
// needs the real renderer and a process of its own); "inline" runs it in
// the test's own process, for a debugger.
constexpr const char* kProgramTestSwitch = "KESTROVA_PROGRAM_TEST";
// Long enough for a slow machine; the waits end as soon as their condition
// holds.
constexpr std::chrono::seconds kProgramPatience = Patience::kLimit;
// A case's waits each end within the patience and its own work takes less
// than another (tests/support/Patience.h): a case still running after two
// has hung, and its watchdog ends it.
constexpr std::chrono::seconds kProgramCaseLimit = 2 * kProgramPatience;
// How long a window manager takes, at most, to give the focus back.
constexpr std::chrono::seconds kFocusHandBackDelay{2};
// Frames recorded before the first picture of a run, and between it and
// the next (about a second of the recording).
constexpr int kProgramFirstSimulatedFrames = 10;
constexpr int kProgramFramesASecondApart = 30;
// What the property editor names the default behaviour; the frame of the
// picture of its windmilling arms, half way through the new event; how far,
// in metres, the figure's left upper arm rises over where it lay while its
// arms windmill.
constexpr const char* kProgramBehaviour = "Arms Windmill";
constexpr int kProgramWindmillPictureFrame = 40;
constexpr float kProgramArmRise = 0.05f;
// The frames of the keyed walking take looked at: its first, a middle and
// its last (the take fills frames 1 to 30).
constexpr std::array<int, 3> kProgramKeyedTakeFrames = {1, 15, 29};
// The frames of the run the movie export is asked for.
constexpr int kProgramMovieFrames = 5;
// A leg's skeleton, and a take of it cut inside its last value: the
// file ends with no line feed, as a file cut short leaves it.
constexpr const char* kLegSkeleton =
    ":version 1.10\n:name leg\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n:documentation\n"
    ":root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n  position 0 0 0\n  orientation 0 0 0\n"
    ":bonedata\n"
    "  begin\n    id 1\n    name lfemur\n    direction 0 -1 0\n    length 10\n    axis 0 0 0 XYZ\n"
    "    dof rx ry rz\n  end\n"
    "  begin\n    id 2\n    name ltibia\n    direction 0 -1 0\n    length 8\n    axis 0 0 0 XYZ\n"
    "    dof rx\n  end\n"
    ":hierarchy\n  begin\n    root lfemur\n    lfemur ltibia\n  end\n";
constexpr const char* kLegTakeCutInItsLastValue = ":FULLY-SPECIFIED\n:DEGREES\n:ASF leg.asf\n"
                                                  "1\nroot 0 20 0 0 0 0\nlfemur 12 -3 0\nltibia 20\n"
                                                  "2\nroot 0 20 1 0 0 0\nlfemur 10 -2 0\nltibia 1";
// Two markers' positions over three frames, with no character to take them.
constexpr const char* kMarkerTake =
    "$comments\n"
    "Tavolant Export\n"
    "$FirstFrame 1\n"
    "$LastFrame 3\n"
    "$rate 30\n"
    "$order\n"
    "                             a                                              b                       \n"
    "$points\n"
    "     1        250.000          -0.000        1000.000          0.000       -1000.000           0.000\n"
    "     2        500.000          -0.000        1000.000          0.000       -1000.000           0.000\n"
    "     3        750.000          -0.000        1000.000          0.000       -1000.000           0.000\n";
// The name a person types for the sample's figure.
constexpr const char* kProgramRenamedFigure = "bob";
// The switch of the physics debug lines the property editor shows with
// nothing selected.
constexpr const char* kDebugLinesCategory = "Physics Debug Lines";
constexpr const char* kDebugLinesSwitch = "Enabled";
// Pixels of the debug lines' yellow bounding boxes in the view while the
// figure falls: its eleven boxes, each many pixels long.
constexpr int kDebugLinePixels = 200;
// The index of Options > Display's "View" page, which holds the grid.
constexpr int kDisplayViewPage = 1;
// How often a dialog that no hook answers is looked for during the sweep.
constexpr int kProgramStrayDialogCheckMs = 200;
// The idle passes a start-up box's own event loop runs before it is
// answered: the program's idle work and what was queued run in them.
constexpr int kIdlePassesUnderABox = 5;

// The figure's boxes are shaded neutral grey with a touch of yellow; sky
// and ground are lighter and even, the grid's lines bluish.
bool isFigurePixel(platform::ui::Color c)
{
    constexpr int kLighterThanFigure = 170;
    return c.red == c.green && c.blue < c.red && c.red < kLighterThanFigure;
}

// The bounding boxes of the physics debug lines are pure yellow; nothing
// else of the sample's view is.
int debugYellowPixels(const platform::ui::Image& image)
{
    constexpr int kBright = 200;
    constexpr int kDark = 80;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const platform::ui::Color c = image.pixel(x, y);
            if (c.red > kBright && c.green > kBright && c.blue < kDark)
                ++count;
        }
    return count;
}

bool sameImage(const platform::ui::Image& a, const platform::ui::Image& b)
{
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const platform::ui::Color p = a.pixel(x, y);
            const platform::ui::Color q = b.pixel(x, y);
            if (p.red != q.red || p.green != q.green || p.blue != q.blue)
                return false;
        }
    return true;
}

std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

World* programWorld()
{
    OrvSEngine* engine = OrvActionDoc::getEngine();
    return engine && engine->getRuntimeEngine() ? engine->getRuntimeEngine()->getWorld() : nullptr;
}

std::set<std::string> programCharacterNames()
{
    std::set<std::string> names;
    if (World* world = programWorld())
        for (const auto& entry : world->getScene().getCharacters())
            names.insert(entry.first);
    return names;
}

std::size_t programEventCount()
{
    World* world = programWorld();
    return world ? world->getScene().getEvents().size() : 0;
}

std::size_t environmentBodyCount()
{
    World* world = programWorld();
    QXData::CharacterData* environment = world ? world->getEnvironmentCharacter() : nullptr;
    return environment ? environment->getMetaBodies().size() : 0;
}

std::vector<std::string> selectedNames()
{
    std::vector<std::string> names;
    if (EditingSelection* selection = EditingSelection::getCurrent())
        for (ObjectNode* node : selection->getSelectedObjectNodes())
            names.push_back(node->getName());
    return names;
}

} // namespace

// The kestrova program driven as a person drives it: the program's own
// start-up, registration and OpenGL renderer on OSMesa, the sample scene,
// and mouse presses, keys and menus delivered as the window system
// delivers them. Each case runs in a process of its own (the registration
// runs once per process) and reports through its exit status.
class KestrovaProgramTest : public AppShellTest {
protected:
    bool m_outOfPatience = false;

    void SetUp() override
    {
        AppShellTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    // Waits for `condition` up to the program's patience. Once a wait has
    // run out, the later ones only look once: the failure is reported where
    // it happened, and the run ends instead of waiting out every later step.
    template <typename Condition>
    bool waitUntil(Condition condition, std::chrono::milliseconds patience = kProgramPatience)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!condition()) {
            if (m_outOfPatience || std::chrono::steady_clock::now() > deadline) {
                m_outOfPatience = m_outOfPatience || patience == kProgramPatience;
                return false;
            }
            platform::ui::Application::instance()->processEvents();
            std::this_thread::yield();
        }
        return true;
    }

    platform::ui::FrameView& view() { return *frame().getRenderView()->getWindow(); }
    OrvSMode& mode() { return *OrvActionDoc::getCurrentMode(); }
    CommandHistory& history() { return OrvActionDoc::getEngine()->getCommandHistory(); }
    RuntimeEngine& runtime() { return *OrvActionDoc::getEngine()->getRuntimeEngine(); }

    // The viewport's next frame, drawn on the renderer's thread after the
    // events so far.
    platform::ui::Image shownViewport()
    {
        const int shown = view().framesShown();
        frame().getRenderView()->requestRedraw();
        EXPECT_TRUE(waitUntil([&] { return view().framesShown() > shown; })) << "the viewport draws a new frame";
        return view().frame();
    }
    // Where the active viewport's camera stands; the viewport input moves
    // it on the renderer's thread, under the renderer's lock.
    CameraOrbit activeCameraOrbit()
    {
        OglRenderer& renderer = OglRenderer::getInstance();
        RendererLock lock(renderer);
        const Camera* camera = renderer.getViewportManager().getActiveViewport().getCamera();
        return camera ? camera->getCurrentOrbit() : CameraOrbit{};
    }
    // A frame the viewport shows from now on, without asking for a redraw:
    // what the program itself draws.
    platform::ui::Image nextShownFrame()
    {
        const int shown = view().framesShown();
        EXPECT_TRUE(waitUntil([&] { return view().framesShown() > shown; })) << "the viewport shows frames";
        return view().frame();
    }

    // After a change of the panes' layout: the viewport shows a frame of
    // its new size, drawn without anyone asking for one.
    void expectFrameOfTheViewsSize(const std::string& after)
    {
        EXPECT_TRUE(waitUntil([&] {
            const platform::ui::Image& shown = view().frame();
            return shown.width() == view().width() && shown.height() == view().height();
        })) << after << ": the viewport shows a frame of " << view().frame().width() << " x "
            << view().frame().height() << " in a view of " << view().width() << " x " << view().height();
    }

    // The main toolbar's last button, as every one, is shown inside the pane,
    // and the pane inside the window.
    void expectTheToolbarInsideTheWindow(const std::string& where)
    {
        const ButtonPanel& bar = *frame().panes().getButtonPanel();
        const platform::ui::Rect window = frame().window().screenRect();
        const platform::ui::Rect pane = bar.pane()->screenRect();
        const platform::ui::Rect last = bar.buttons().back()->window()->screenRect();
        const auto inside = [](const platform::ui::Rect& inner, const platform::ui::Rect& outer) {
            return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                   inner.bottom <= outer.bottom;
        };
        EXPECT_TRUE(bar.buttons().back()->window()->visible()) << where;
        EXPECT_TRUE(inside(last, pane)) << where << ": the last button, at " << last.left << ".." << last.right
                                        << " x " << last.top << ".." << last.bottom << ", lies inside the pane, at "
                                        << pane.left << ".." << pane.right << " x " << pane.top << ".."
                                        << pane.bottom;
        EXPECT_TRUE(inside(pane, window)) << where << ": the pane lies inside the window, at " << window.left
                                          << ".." << window.right;
    }

    // The bottom bar as high as its rows at the window's width, inside the
    // window, and its frame read-out whole inside it, clear of every
    // transport button.
    void expectTheFrameReadOutWhole(const std::string& where)
    {
        const BottomPanel& bottom = *frame().panes().getBottomPanel();
        const platform::ui::Panel& bar = *bottom.window();
        EXPECT_TRUE(waitUntil([&] { return bar.height() == bottom.heightForWidth(bar.width()); }))
            << where << ": the bottom bar is " << bar.height() << " high at " << bar.width() << " wide";
        const platform::ui::Rect window = frame().window().screenRect();
        const platform::ui::Rect barRect = bar.screenRect();
        const platform::ui::Label& readOut = *bottom.label(BottomPanel::kFrameStatusLabelId);
        const platform::ui::Rect shown = readOut.screenRect();
        const auto inside = [](const platform::ui::Rect& inner, const platform::ui::Rect& outer) {
            return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                   inner.bottom <= outer.bottom;
        };
        EXPECT_TRUE(inside(barRect, window)) << where << ": the bottom bar, at " << barRect.left << ".."
                                             << barRect.right << ", lies inside the window";
        EXPECT_TRUE(readOut.visible()) << where;
        EXPECT_TRUE(inside(shown, barRect)) << where << ": \"" << readOut.text() << "\" at " << shown.left << ".."
                                            << shown.right << " x " << shown.top << ".." << shown.bottom
                                            << " lies inside the bar, at " << barRect.left << ".." << barRect.right
                                            << " x " << barRect.top << ".." << barRect.bottom;
        for (const std::unique_ptr<CImageButton>& button : bottom.transportButtons()) {
            const platform::ui::Rect place = button->window()->screenRect();
            EXPECT_TRUE(inside(place, barRect)) << where << ": transport button " << button->m_commandId;
            const bool apart = shown.right <= place.left || place.right <= shown.left || shown.bottom <= place.top ||
                               place.bottom <= shown.top;
            EXPECT_TRUE(apart) << where << ": \"" << readOut.text() << "\" at " << shown.left << ".." << shown.right
                               << " overlaps transport button " << button->m_commandId << " at " << place.left
                               << ".." << place.right;
        }
    }

    // The frame the timeline's cursor stands on; -1 without a timeline.
    int timelineCursorFrame()
    {
        auto* ruler = dynamic_cast<MultiTrackView::TimeRuler*>(
            frame().panes().getTimelineFrame()->view().findTrack(MultiTrackView::View::kRulerTrackId));
        return ruler ? MultiTrackView::wholeFrameAsInt(ruler->getReticule()->startFrame()) : -1;
    }

    // Goes to `frameIndex` as a person does: a click in the bottom bar's View
    // Frame box, the number typed over what it shows, Return.
    void typeTheViewFrame(int frameIndex)
    {
        platform::ui::EditField& viewFrame =
            *frame().panes().getBottomPanel()->box(BottomPanel::kViewFrameBoxId)->window();
        platform::ui::personClick(viewFrame, 4, viewFrame.height() / 2);
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(viewFrame); }))
            << "the click gives the View Frame box the keys, not " << platform::ui::keyboardFocusDescription();
        keys("Ctrl+A");
        for (const char digit : std::to_string(frameIndex))
            keys(std::string(1, digit));
        keys("Return");
        EXPECT_TRUE(waitUntil([&] { return mode().getCurrentFrame() == frameIndex; }))
            << "typing " << frameIndex << " and Return in View Frame goes to that frame, not "
            << mode().getCurrentFrame();
    }

    // The current frame is `frameIndex`, and the bottom bar's View Frame box
    // and the timeline's cursor come to show it.
    void expectTheFrameShownAround(int frameIndex)
    {
        EXPECT_EQ(frameIndex, mode().getCurrentFrame());
        const BottomPanel& bottom = *frame().panes().getBottomPanel();
        const std::string number = std::to_string(frameIndex);
        EXPECT_TRUE(waitUntil([&] { return bottom.boxText(BottomPanel::kViewFrameBoxId) == number; }))
            << "View Frame shows " << bottom.boxText(BottomPanel::kViewFrameBoxId) << ", not " << number;
        EXPECT_TRUE(waitUntil([&] { return timelineCursorFrame() == frameIndex; }))
            << "the timeline's cursor stands on frame " << timelineCursorFrame() << ", not " << number;
    }

    void saveScreenshot(const std::string& name)
    {
        const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        platform::ui::Application::instance()->processEvents();
        platform::ui::savePngFile(frame().window().render(), folder / name);
    }

    bool keys(const std::string& combination)
    {
        // Xvfb has no window manager: when a closing dialog takes the focus
        // with it, nobody hands it back to the main window, as a desktop
        // does; do it as the window manager would.
        if (!waitUntil([] { return platform::ui::programHasKeyboardFocus(); }, kFocusHandBackDelay))
            frame().window().activate();
        EXPECT_TRUE(waitUntil([] { return platform::ui::programHasKeyboardFocus(); }))
            << combination << ": no window of the program is active";
        const bool delivered = platform::ui::personKeys(combination);
        EXPECT_TRUE(delivered) << combination << ": no window has the keyboard focus";
        platform::ui::Application::instance()->processEvents();
        return delivered;
    }

    // How many of the image's pixels are the figure's.
    static int figurePixels(const platform::ui::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += isFigurePixel(image.pixel(x, y)) ? 1 : 0;
        return count;
    }

    // The point of the viewport nearest the middle of the figure's pixels.
    bool findFigure(int& x, int& y)
    {
        const platform::ui::Image image = shownViewport();
        long sumX = 0;
        long sumY = 0;
        long count = 0;
        for (int py = 0; py < image.height(); ++py)
            for (int px = 0; px < image.width(); ++px)
                if (isFigurePixel(image.pixel(px, py))) {
                    sumX += px;
                    sumY += py;
                    ++count;
                }
        if (count == 0)
            return false;
        const long cx = sumX / count;
        const long cy = sumY / count;
        long best = -1;
        for (int py = 0; py < image.height(); ++py)
            for (int px = 0; px < image.width(); ++px)
                if (isFigurePixel(image.pixel(px, py))) {
                    const long d = (px - cx) * (px - cx) + (py - cy) * (py - cy);
                    if (best < 0 || d < best) {
                        best = d;
                        x = px;
                        y = py;
                    }
                }
        return true;
    }

    // Where each of the figure's bodies stands in the world at the frame
    // the view shows.
    std::vector<QX::Matrix4> figurePose()
    {
        std::vector<QX::Matrix4> pose;
        World* world = programWorld();
        QXData::CharacterData* figure = world ? world->getScene().findCharacter(ShippedSample::kFigure) : nullptr;
        if (figure)
            for (const auto& [name, body] : figure->getMetaBodies())
                pose.push_back(body->getWorldTM(&world->getFrameBuffer().getVisibleIterator()));
        return pose;
    }

    // Whether the viewport's next frame shows any of the figure's pixels.
    bool figureShows()
    {
        int x = 0;
        int y = 0;
        return findFigure(x, y);
    }

    // A person's right-click on the viewport at (x, y) and, in the menu it
    // opens, the item `labels` name (submenu captions, then the item's);
    // false when the menu offers no such item.
    bool chooseInViewportMenu(int x, int y, const std::vector<std::string>& labels)
    {
        bool opened = false;
        int chosen = 0;
        struct HookScope {
            explicit HookScope(platform::ui::Menu::TrackHook hook)
                : old(platform::ui::Menu::setTrackHook(std::move(hook)))
            {
            }
            ~HookScope() { platform::ui::Menu::setTrackHook(std::move(old)); }
            platform::ui::Menu::TrackHook old;
        } answer([&](const platform::ui::Menu& menu) {
            opened = true;
            const platform::ui::Menu* level = &menu;
            for (std::size_t i = 0; level && i < labels.size(); ++i) {
                const platform::ui::Menu* next = nullptr;
                for (const platform::ui::Menu::Entry& entry : level->entries())
                    if (!entry.separator && entry.caption == labels[i]) {
                        chosen = i + 1 == labels.size() ? entry.id : 0;
                        next = entry.submenu;
                    }
                level = next;
            }
            return chosen;
        });
        platform::ui::personClick(view(), x, y, platform::ui::PersonButton::Right);
        EXPECT_TRUE(waitUntil([&] { return opened; })) << "a right-click on the viewport opens its menu";
        return chosen != 0;
    }

    // A person's choice of the View menu's item of a display command, which
    // then shows the check mark `ticked`.
    void chooseDisplayItem(int command, bool ticked)
    {
        const std::vector<std::string> item = platform::ui::menuLabelsOfCommand(frame().window(), command);
        ASSERT_EQ(2u, item.size()) << "command " << command << " is an item of a menu";
        ASSERT_TRUE(platform::ui::chooseMenuItem(frame().window(), item)) << item[1];
        EXPECT_EQ(std::optional<bool>(ticked), platform::ui::menuItemChecked(frame().window(), item)) << item[1];
    }

    enum class Drawing { Joints, Bones };

    // How many of the figure's joints, or of the bones between them, the
    // viewport's last frame drew, of how many there are.
    std::pair<int, int> figureDrawn(Drawing kind)
    {
        std::pair<int, int> drawn{0, 0};
        QXData::CharacterData* figure = programWorld()->getScene().findCharacter(ShippedSample::kFigure);
        if (!figure)
            return drawn;
        RendererLock lock(OglRenderer::getInstance());
        const auto count = [&drawn](Renderable* drawing, bool shown) {
            ++drawn.second;
            drawn.first += shown && drawing->isVisible() ? 1 : 0;
        };
        for (const auto* joints : {&figure->getTopLevelRelationships(), &figure->getRelationships()})
            for (const auto& [name, joint] : *joints) {
                if (kind == Drawing::Joints) {
                    if (Renderable* drawing = joint->getRenderObject())
                        count(drawing, true);
                    continue;
                }
                if (auto* bonesOf = dynamic_cast<QXData::RelationshipData*>(joint.get()))
                    for (Renderable* bone : bonesOf->getBoneRenderObjects())
                        count(bone, bone->hasDrawModeFlags(RenderGlobals::BoneShown));
            }
        return drawn;
    }

    // View > Mass Objects and Collision Objects unticked: the figure's boxes
    // go, and its joints and the bones between them show. View > Bones
    // unticked: the bones go and the joints stay. View > Joints unticked:
    // its joints are drawn no more; ticked again, they are, and with the
    // bones and boxes back the view is as it was.
    void hideAndShowTheJointsFromTheViewMenu()
    {
        const platform::ui::Image before = shownViewport();
        const int figure = figurePixels(before);
        ASSERT_GT(figure, 0);
        const int joints = figureDrawn(Drawing::Joints).second;
        ASSERT_GT(joints, 0) << "the figure's joints have drawings";
        EXPECT_EQ(joints, figureDrawn(Drawing::Joints).first) << "every joint is drawn";
        const int bones = figureDrawn(Drawing::Bones).second;
        ASSERT_GT(bones, 0) << "the figure's joints have bones";
        EXPECT_EQ(bones, figureDrawn(Drawing::Bones).first) << "every bone is drawn";
        for (const int boxes : {CommandIds::kShowMassObjects, CommandIds::kShowCollisionObjects})
            chooseDisplayItem(boxes, false);
        EXPECT_TRUE(waitUntil([&] { return figurePixels(shownViewport()) < figure / 4; }))
            << "the figure's boxes are hidden";
        saveScreenshot("kestrova_program_5_boxes_hidden.png");
        const platform::ui::Image skeleton = shownViewport();
        chooseDisplayItem(CommandIds::kShowBones, false);
        EXPECT_TRUE(waitUntil([&] {
            shownViewport();
            return figureDrawn(Drawing::Bones).first == 0;
        })) << "no bone is drawn";
        EXPECT_EQ(joints, figureDrawn(Drawing::Joints).first) << "the joints stay";
        EXPECT_FALSE(sameImage(skeleton, shownViewport())) << "the bones' lines are gone from the view";
        saveScreenshot("kestrova_program_5_bones_hidden.png");
        chooseDisplayItem(CommandIds::kShowBones, true);
        chooseDisplayItem(CommandIds::kShowJoints, false);
        EXPECT_TRUE(waitUntil([&] {
            shownViewport();
            return figureDrawn(Drawing::Joints).first == 0 && figureDrawn(Drawing::Bones).first == 0;
        })) << "no joint is drawn, nor a bone of one";
        saveScreenshot("kestrova_program_5_joints_hidden.png");
        chooseDisplayItem(CommandIds::kShowJoints, true);
        EXPECT_TRUE(waitUntil([&] {
            shownViewport();
            return figureDrawn(Drawing::Joints).first == joints && figureDrawn(Drawing::Bones).first == bones;
        })) << "every joint and bone is drawn again";
        for (const int boxes : {CommandIds::kShowMassObjects, CommandIds::kShowCollisionObjects})
            chooseDisplayItem(boxes, true);
        EXPECT_TRUE(waitUntil([&] { return sameImage(before, shownViewport()); })) << "the view is as it was";
    }

    // The pointer moved over the timeline's time area: the bottom bar's
    // "Frame: " read-out shows the frame under it, as the hover line marks.
    void showsTheFrameUnderThePointerInTheTimeline()
    {
        MultiTrackView::Frame& timeline = *frame().panes().getTimelineFrame();
        platform::ui::ChildWindow& strip = timeline.window().window();
        const platform::ui::Label* readOut = frame().panes().getBottomPanel()->label(BottomPanel::kFrameStatusLabelId);
        ASSERT_NE(nullptr, readOut);
        const int header = timeline.view().getHeaderWidth();
        for (const int x : {header + (strip.width() - header) / 2, strip.width() - 2}) {
            platform::ui::personMove(strip, x, strip.height() / 2);
            const std::string expected = "Frame: " + std::to_string(timeline.view().frameAt(x));
            EXPECT_TRUE(waitUntil([&] { return readOut->text() == expected; }))
                << "the read-out shows \"" << readOut->text() << "\", not \"" << expected << "\"";
        }
        EXPECT_NE("Frame: 0", readOut->text());
        saveScreenshot("kestrova_program_5_frame_under_the_pointer.png");
    }

    // Calls `visit(grid, item)` for each row the property editor shows.
    template <typename Visit> void forEachPropertyEditorRow(Visit visit)
    {
        Properties::JOZPropertiesControlDriver* driver = frame().panes().getPropertiesDriver();
        Properties::PropertyGrid* grid = driver ? driver->getGrid() : nullptr;
        if (!grid)
            return;
        for (int id = 0; id < driver->getNextItemId(); ++id)
            if (Properties::PropertyGrid::Item item = grid->findItemById(id))
                visit(*grid, item);
    }

    // Texts the property editor's rows show.
    std::vector<std::string> propertyEditorTexts()
    {
        std::vector<std::string> texts;
        forEachPropertyEditorRow([&](Properties::PropertyGrid& grid, Properties::PropertyGrid::Item item) {
            texts.push_back(grid.getValueText(item));
        });
        return texts;
    }

    // The labels of the property editor's rows.
    std::vector<std::string> propertyEditorLabels()
    {
        std::vector<std::string> labels;
        forEachPropertyEditorRow([&](Properties::PropertyGrid& grid, Properties::PropertyGrid::Item item) {
            if (const Properties::PropertyRow* row = grid.getUserData(item))
                labels.push_back(row->getDisplayLabel());
        });
        return labels;
    }

    // The property editor's grid window.
    Properties::PropertiesControl* propertyGrid()
    {
        Properties::JOZPropertiesControlDriver* driver = frame().panes().getPropertiesDriver();
        return driver ? dynamic_cast<Properties::PropertiesControl*>(driver->getGrid()) : nullptr;
    }

    // Every row the property editor shows, as "category > name", for a
    // failure to name.
    std::string shownRows()
    {
        std::string rows;
        Properties::PropertiesControl* grid = propertyGrid();
        for (JOZPropertyItem* item = grid ? grid->getFirstItem() : nullptr; item; item = item->getNextItem())
            rows += (item->getParent() ? item->getParent()->getName() : std::string()) + " > " + item->getName() + "; ";
        return rows;
    }

    // The row of the property editor named `name` under the category
    // named `category`, or null.
    JOZPropertyItem* propertyRow(const std::string& category, const std::string& name)
    {
        Properties::PropertiesControl* grid = propertyGrid();
        for (JOZPropertyItem* item = grid ? grid->getFirstItem() : nullptr; item; item = item->getNextItem())
            if (item->getName() == name && item->getParent() && item->getParent()->getName() == category)
                return item;
        return nullptr;
    }

    // A person's click in the middle of the value of a row: past the end of
    // a short text, clear of a number's spin button.
    void clickPropertyValue(JOZPropertyItem& row)
    {
        Properties::PropertiesControl& grid = *propertyGrid();
        const platform::ui::Rect cell = grid.getValueCellRect(grid.getItemRect(&row));
        const int x = (cell.left + cell.right) / 2;
        const int y = (cell.top + cell.bottom) / 2;
        // The pointer is where the person clicks.
        platform::ui::warpPointer(*grid.getWindow(), x, y);
        platform::ui::personClick(*grid.getWindow(), x, y);
    }

    // The text the row of the property editor shows now; an edit rebuilds
    // the rows, so the row is looked up afresh.
    std::string rowText(const std::string& category, const std::string& name)
    {
        const JOZPropertyItem* row = propertyRow(category, name);
        return row && row->getValue() ? row->getValue()->getText() : std::string("(no row)");
    }

    // A person's click on the check box of the row `name` under `category`:
    // the click selects the row and ticks the box it shows there.
    void tickPropertyRow(const std::string& category, const std::string& name)
    {
        JOZPropertyItem* row = propertyRow(category, name);
        ASSERT_NE(nullptr, row) << "the property editor shows no " << name << " under " << category;
        const std::string before = rowText(category, name);
        clickPropertyValue(*row);
        EXPECT_TRUE(waitUntil([&] { return rowText(category, name) != before; })) << "the click ticks " << name;
    }

    // A single click on a text row's value takes the typed keys, which never
    // reach a one-key shortcut while the grid holds them; every edit there is
    // a change that Open and closing the window ask about.
    void editInThePropertyEditor()
    {
        const std::filesystem::path copy = dir / ShippedSample::kFileName;
        std::filesystem::copy_file(ShippedSample::path(), copy);
        startPastGettingStarted(copy);
        if (::testing::Test::HasFatalFailure())
            return;
        // Nothing selected: the editor shows the simulation's settings, its
        // rows built again once the click's selection has been handled.
        platform::ui::personClick(view(), view().width() / 2, 2);
        platform::ui::Application::instance()->processEvents();
        JOZPropertyItem* folder = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (folder = propertyRow("Export Images", "Folder")) != nullptr; }))
            << "the property editor shows Export Images > Folder";
        EXPECT_FALSE(document().isProjectModified()) << "the scene just opened";

        // Export Images > Folder clicked once and "nv" typed: the letters go
        // into the row, not to Node View and the four views.
        ViewportManager& viewports = OglRenderer::getInstance().getViewportManager();
        const int layout = viewports.getMultiView();
        platform::ui::DockPane& nodeView = *frame().panes().getNodeView()->pane();
        const bool nodeViewShown = frame().panes().getDockLayout()->paneShown(nodeView);
        const std::string folderBefore = rowText("Export Images", "Folder");
        clickPropertyValue(*folder);
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(*propertyGrid()->getWindow()); }))
            << "the click gives the row the keys, not " << platform::ui::keyboardFocusDescription();
        keys("n");
        keys("v");
        saveScreenshot("kestrova_program_folder_typed.png");
        keys("Return");
        EXPECT_EQ(folderBefore + "nv", rowText("Export Images", "Folder")) << "the typed letters are the row's";
        EXPECT_EQ(layout, viewports.getMultiView()) << "V typed into the row switches no views";
        EXPECT_EQ(nodeViewShown, frame().panes().getDockLayout()->paneShown(nodeView)) << "N typed into the row";
        // Return handed the keys to the grid, which holds them too.
        EXPECT_TRUE(platform::ui::hasKeyboardFocus(*propertyGrid()->getWindow()))
            << platform::ui::keyboardFocusDescription();
        keys("n");
        EXPECT_EQ(nodeViewShown, frame().panes().getDockLayout()->paneShown(nodeView)) << "N typed in the grid";

        // The edit is a change: Open asks first, and Cancel keeps the scene.
        EXPECT_TRUE(document().isProjectModified()) << "the folder typed in is a change of the scene";
        questions.clear();
        fileRequests.clear();
        keys("Ctrl+O");
        EXPECT_EQ(std::vector<std::string>{OrvActionApp::kSaveChangesQuestion}, questions);
        EXPECT_TRUE(fileRequests.empty()) << "Cancel opens nothing";
        EXPECT_EQ(copy, document().getPathName());

        // Saved, then Steps To Run typed over: a change again, which closing
        // the window asks about; Cancel keeps the window.
        keys("Ctrl+S");
        EXPECT_TRUE(waitUntil([&] { return !document().isProjectModified(); })) << "Save keeps the change";
        JOZPropertyItem* steps = propertyRow("Simulation", "Steps To Run");
        ASSERT_NE(nullptr, steps);
        // A value the row refuses: a message says why, the row keeps its
        // value, and nothing is left to save.
        const std::string stepsBefore = rowText("Simulation", "Steps To Run");
        questions.clear();
        clickPropertyValue(*steps);
        for (const char* key : {"Ctrl+A", "-", "1", "Return"})
            keys(key);
        EXPECT_TRUE(waitForQuestion("Steps To Run cannot be \"-1\": it must be a whole number from 0 to 2147483647"))
            << "the refused value says why";
        EXPECT_EQ(stepsBefore, rowText("Simulation", "Steps To Run"));
        EXPECT_FALSE(document().isProjectModified()) << "a refused value is no change";
        // A word is no count: refused with the same box, not taken as 0.
        steps = propertyRow("Simulation", "Steps To Run");
        ASSERT_NE(nullptr, steps);
        questions.clear();
        clickPropertyValue(*steps);
        for (const char* key : {"Ctrl+A", "A", "B", "C", "Return"})
            keys(key);
        EXPECT_TRUE(waitForQuestion("Steps To Run cannot be \"abc\": it must be one whole number"))
            << "a word says why";
        EXPECT_EQ(stepsBefore, rowText("Simulation", "Steps To Run"));
        EXPECT_FALSE(document().isProjectModified()) << "a refused word is no change";
        // Every number row reads what is typed once, by its type and range:
        // a picture wider than any view can be is refused, and so is a rate
        // that is no number; the rows keep their values.
        const struct {
            const char* category;
            const char* row;
            const char* typed;
            const char* refusal;
        } refusedRows[] = {
            {"Export Images", "Width", "2147483647",
             "Width cannot be \"2147483647\": it must be a whole number from -1 to 16384"},
            {"Simulation", "Recording Resolution", "nan", "Recording Resolution cannot be \"nan\": it must be a finite number"},
            {"Simulation", "Recording Resolution", "12abc", "Recording Resolution cannot be \"12abc\": it must be one number"},
        };
        for (const auto& refused : refusedRows) {
            SCOPED_TRACE(std::string(refused.row) + " " + refused.typed);
            JOZPropertyItem* numberRow = propertyRow(refused.category, refused.row);
            ASSERT_NE(nullptr, numberRow);
            const std::string before = rowText(refused.category, refused.row);
            questions.clear();
            clickPropertyValue(*numberRow);
            keys("Ctrl+A");
            for (const char* c = refused.typed; *c; ++c)
                keys(*c >= 'a' && *c <= 'z' ? std::string(1, static_cast<char>(*c - 'a' + 'A')) : std::string(1, *c));
            keys("Return");
            EXPECT_TRUE(waitForQuestion(refused.refusal)) << (questions.empty() ? "no box" : questions.back());
            EXPECT_EQ(before, rowText(refused.category, refused.row));
            EXPECT_FALSE(document().isProjectModified()) << "a refused number is no change";
        }
        // The bottom bar's boxes each apply alone: a Replay Speed of 0 is the
        // slowest replay, taken without a word and shown as it is used; a
        // Strobe Range past the largest count is refused naming the field
        // and the text, the range kept.
        const BottomPanel& bottom = *frame().panes().getBottomPanel();
        const auto typeInTheBar = [&](int boxId, const std::string& text) {
            // The bar's refresh after the last change comes first: the update
            // tick writes every box of a bar marked changed, the one being
            // typed in too.
            EXPECT_TRUE(waitUntil([&] { return !bottom.isDirty(); })) << "the bar is refreshed";
            platform::ui::EditField& box = *bottom.box(boxId)->window();
            platform::ui::personClick(box, 4, box.height() / 2);
            EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(box); }))
                << "the click gives the box the keys, not " << platform::ui::keyboardFocusDescription();
            keys("Ctrl+A");
            for (const char c : text)
                keys(std::string(1, c));
            keys("Return");
        };
        RuntimeEngine& runtime = *OrvActionDoc::getEngine()->getRuntimeEngine();
        questions.clear();
        typeInTheBar(BottomPanel::kReplaySpeedBoxId, "0");
        EXPECT_TRUE(waitUntil([&] { return bottom.boxText(BottomPanel::kReplaySpeedBoxId) == "1e-06"; }))
            << "Replay Speed shows " << bottom.boxText(BottomPanel::kReplaySpeedBoxId);
        EXPECT_FLOAT_EQ(static_cast<float>(1.0 / BottomPanel::kSmallestSpeed), runtime.getTimeZoomFactor());
        EXPECT_EQ(std::vector<std::string>(), questions) << "a speed of 0 is taken without a word";
        const auto strobeRangeNow = [&] {
            int range = 0;
            mode().getStrobeRange(range);
            return range;
        };
        const int strobeRange = strobeRangeNow();
        typeInTheBar(BottomPanel::kStrobeRangeBoxId, "99999999999");
        EXPECT_TRUE(waitForQuestion("Strobe Range cannot be \"99999999999\": it must be a whole number from 0 to "
                                    "2147483647."))
            << (questions.empty() ? "no box" : questions.back());
        EXPECT_EQ(strobeRange, strobeRangeNow());
        EXPECT_TRUE(waitUntil([&] { return bottom.boxText(BottomPanel::kStrobeRangeBoxId) == std::to_string(strobeRange); }))
            << "Strobe Range shows " << bottom.boxText(BottomPanel::kStrobeRangeBoxId);
        saveScreenshot("kestrova_program_bottom_bar_typed.png");
        typeInTheBar(BottomPanel::kReplaySpeedBoxId, "1");
        EXPECT_TRUE(waitUntil([&] { return bottom.boxText(BottomPanel::kReplaySpeedBoxId) == "1.00"; }));
        EXPECT_FLOAT_EQ(1.0f, runtime.getTimeZoomFactor());
        // The grid shows the engine's settings again before a row of it is
        // clicked.
        EXPECT_TRUE(waitUntil([&] { return !bottom.isDirty(); })) << "the bar is refreshed";
        platform::ui::Application::instance()->processEvents();
        steps = propertyRow("Simulation", "Steps To Run");
        ASSERT_NE(nullptr, steps);
        clickPropertyValue(*steps);
        for (const char* key : {"Ctrl+A", "5", "0", "0", "0", "Return"})
            keys(key);
        EXPECT_EQ("5000", rowText("Simulation", "Steps To Run"));
        EXPECT_TRUE(document().isProjectModified()) << "Steps To Run typed in is a change of the scene";
        saveScreenshot("kestrova_program_steps_typed.png");
        questions.clear();
        EXPECT_FALSE(frame().window().close()) << "Cancel keeps the window open";
        EXPECT_EQ(std::vector<std::string>{MainWindowTexts::kSaveChangesQuestion}, questions);

        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // The figure renamed in the property editor as a person renames it: the
    // scene saves under the new name, Undo gives the old one back and Redo
    // the new one again; a name another
    // character has is refused with a message; the file saved opens again
    // with the figure under its new name, its pose and its events, and New
    // then starts an empty scene with the program still running.
    void renameTheFigureSaveAndReopen()
    {
        const std::filesystem::path copy = dir / ShippedSample::kFileName;
        std::filesystem::copy_file(ShippedSample::path(), copy);
        startPastGettingStarted(copy);
        if (::testing::Test::HasFatalFailure())
            return;
        QXData::CharacterData* figure = programWorld()->getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        const std::size_t events = programEventCount();
        OrvActionDoc::getEngine()->selectSingle(figure);
        JOZPropertyItem* name = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (name = propertyRow("Character", "Name")) != nullptr; }))
            << "the property editor shows the figure's Name";
        EXPECT_EQ(ShippedSample::kFigure, rowText("Character", "Name"));
        clickPropertyValue(*name);
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(*propertyGrid()->getWindow()); }));
        for (const char* key : {"Ctrl+A", "b", "o", "b", "Tab"})
            keys(key);
        EXPECT_TRUE(waitUntil([&] { return figure->getName() == kProgramRenamedFigure; }))
            << "the figure is called " << figure->getName();
        EXPECT_EQ(figure, programWorld()->getScene().findCharacter(kProgramRenamedFigure));
        EXPECT_EQ(nullptr, programWorld()->getScene().findCharacter(ShippedSample::kFigure));
        EXPECT_TRUE(document().isProjectModified()) << "the rename is a change of the scene";

        // Saved: no failure, and the file names the figure by its new name.
        questions.clear();
        keys("Ctrl+S");
        EXPECT_TRUE(waitUntil([&] { return !document().isProjectModified(); })) << "Save writes the renamed scene";
        EXPECT_TRUE(questions.empty()) << questions.front();
        EXPECT_NE(std::string::npos, fileText(copy).find(std::string("name=\"") + kProgramRenamedFigure + "\""));

        // Edit > Undo gives the old name back, saved as well; the keys are
        // still the grid's, whose next row Tab began to edit.
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Edit", "Undo"}));
        EXPECT_TRUE(waitUntil([&] { return figure->getName() == ShippedSample::kFigure; }))
            << "Undo leaves the figure called " << figure->getName();
        EXPECT_EQ(figure, programWorld()->getScene().findCharacter(ShippedSample::kFigure));
        keys("Ctrl+S");
        EXPECT_TRUE(waitUntil([&] { return !document().isProjectModified(); })) << "Save after Undo";
        EXPECT_TRUE(questions.empty()) << questions.front();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Edit", "Redo"}));
        EXPECT_TRUE(waitUntil([&] { return figure->getName() == kProgramRenamedFigure; }))
            << "Redo leaves the figure called " << figure->getName();

        // The environment's name is another character's: refused, with a
        // message, and the figure keeps its name.
        name = propertyRow("Character", "Name");
        ASSERT_NE(nullptr, name);
        questions.clear();
        clickPropertyValue(*name);
        for (const char* key : {"Ctrl+A", "b", "a", "c", "k", "g", "r", "o", "u", "n", "d", "Tab"})
            keys(key);
        EXPECT_TRUE(waitForQuestion("character with the name 'background' already exists."))
            << "the refused name says why";
        EXPECT_EQ(kProgramRenamedFigure, figure->getName());
        EXPECT_EQ(kProgramRenamedFigure, rowText("Character", "Name")) << "the row shows the kept name again";
        const std::vector<std::string> stepsAfterRefusal = history().getUndoDescriptions();
        EXPECT_TRUE(std::none_of(stepsAfterRefusal.begin(), stepsAfterRefusal.end(),
                                 [](const std::string& step) { return step.find("background") != std::string::npos; }))
            << "the refused name left a step to undo";

        // The keys may still be the grid's editor's after the refusal: the
        // menu saves and opens as surely.
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Save Scene"}));
        EXPECT_TRUE(waitUntil([&] { return !document().isProjectModified(); })) << "Save keeps the new name";
        saveScreenshot("kestrova_program_figure_renamed.png");
        // Nothing marks the saved scene changed again: Open asks nothing.
        EXPECT_FALSE(document().isModified());
        EXPECT_FALSE(document().isProjectModified());
        EXPECT_EQ(std::vector<std::string>{"character with the name 'background' already exists."}, questions)
            << "the refusal was told once";
        ASSERT_FALSE(history().getUndoDescriptions().empty()) << "the rename is a step before the scene opens again";

        // Opened again: the figure under its new name, with its events. The
        // figure read may lie where the one dropped lay, so the scene read is
        // known by what Open does: the file asked for is read and the
        // history starts afresh.
        questions.clear();
        fileAnswers.push_back(copy);
        const std::size_t fileQuestions = fileRequests.size();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Open Scene..."}));
        EXPECT_TRUE(waitUntil([&] {
            return fileRequests.size() == fileQuestions + 1 && fileAnswers.empty() &&
                   history().getUndoDescriptions().empty() &&
                   programCharacterNames().count(kProgramRenamedFigure) == 1;
        })) << "the scene opens again with the renamed figure";
        EXPECT_TRUE(questions.empty()) << questions.front();
        EXPECT_EQ(0u, programCharacterNames().count(ShippedSample::kFigure));
        EXPECT_EQ(events, programEventCount());
        for (const auto& event : programWorld()->getScene().getEvents())
            EXPECT_NE(nullptr, event->getCharacter()) << event->getEventName() << " lost its character";

        // New: an empty scene, nothing asked, the program still running.
        const std::set<std::string> opened = programCharacterNames();
        keys("Ctrl+N");
        EXPECT_TRUE(waitUntil([&] { return programCharacterNames() != opened; })) << "New leaves the renamed scene";
        EXPECT_TRUE(questions.empty()) << questions.front();
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // The Waist's hard limits (1.0 and 1.6 radians in the sample) and a
    // force event's arrow show in degrees, the unit the scene shows angles
    // in; chosen Radians in the property editor, they follow.
    void readAnglesInTheScenesUnit()
    {
        startPastGettingStarted(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return;
        World& world = *programWorld();
        ASSERT_EQ(0, world.getAngleUnit()) << "the sample shows degrees";
        QXData::CharacterData* figure = world.getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        PropertySource* waist = figure->findRelationship("Waist");
        ASSERT_NE(nullptr, waist);
        const auto shownNumber = [&](const std::string& category, const std::string& name) {
            return std::atof(rowText(category, name).c_str());
        };
        const auto expectAngle = [&](const std::string& category, const std::string& name, double expected) {
            EXPECT_TRUE(waitUntil([&] { return std::fabs(shownNumber(category, name) - expected) < 1e-3 * std::fabs(expected) + 1e-4; }))
                << category << " > " << name << " shows " << rowText(category, name) << ", not " << expected;
        };
        constexpr double kDegreesPerRadian = 57.29577951308232;
        // As Node View selects the joint.
        OrvActionDoc::getEngine()->selectSingle(waist);
        ASSERT_TRUE(waitUntil([&] { return propertyRow("Skeletal Joint", "Hard Twist Limit") != nullptr; }))
            << "the property editor shows the Waist: " << shownRows();
        expectAngle("Skeletal Joint", "Hard Twist Limit", 1.0 * kDegreesPerRadian);
        expectAngle("Skeletal Joint", "Hard Swing 1 Limit", 1.6 * kDegreesPerRadian);
        saveScreenshot("kestrova_program_waist_limits_in_degrees.png");

        // A click on the figure picks it; Character > Create Force Event
        // aims an arrow whose turns and direction all read in degrees.
        int figureX = 0;
        int figureY = 0;
        ASSERT_TRUE(findFigure(figureX, figureY));
        platform::ui::personClick(view(), figureX, figureY);
        EXPECT_TRUE(waitUntil([] { return !selectedNames().empty(); })) << "the click selects the figure";
        const std::size_t events = programEventCount();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Character", "Create Force Event"}));
        ASSERT_TRUE(waitUntil([&] { return programEventCount() == events + 1; })) << "the force event is made";
        ASSERT_TRUE(waitUntil([&] { return propertyRow("Force", "Theta") != nullptr; }))
            << "the property editor shows the new force event";
        // The arrow's own matrix, in radians and degrees.
        QXData::ForceEventData* force = nullptr;
        for (const auto& event : world.getScene().getEvents())
            if (auto* made = dynamic_cast<QXData::ForceEventData*>(event.get()))
                force = made;
        ASSERT_NE(nullptr, force);
        const MatrixWithProperties arrow(force->getCurrentTMRef());
        saveScreenshot("kestrova_program_force_event_in_degrees.png");
        expectAngle("Force", "Rx", arrow.getAlpha() * kDegreesPerRadian);
        expectAngle("Force", "Ry", arrow.getBeta() * kDegreesPerRadian);
        expectAngle("Force", "Rz", arrow.getGamma() * kDegreesPerRadian);
        expectAngle("Force", "Theta", arrow.getTheta());
        expectAngle("Force", "Phi", arrow.getPhi());

        // Units > Angle, shown with nothing selected, set to Radians by the
        // person: the same rows show radians.
        platform::ui::personClick(view(), view().width() / 2, 2);
        JOZPropertyItem* unit = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (unit = propertyRow("Units", "Angle")) != nullptr; }))
            << "the property editor shows Units > Angle: " << shownRows();
        // A click on the value drops its list down; a click on its second
        // entry, after Degrees, chooses it.
        clickPropertyValue(*unit);
        ASSERT_TRUE(waitUntil([] {
            JOZPropInPlaceList* list = JOZPropInPlaceList::droppedDownEditor();
            return list && list->listBox() && list->listBox()->visible();
        })) << "the click drops the units down";
        platform::ui::PopupListBox& units = *JOZPropInPlaceList::droppedDownEditor()->listBox();
        const int entryHeight = units.itemHeight();
        platform::ui::pressMouse(units, 4, entryHeight + entryHeight / 2);
        platform::ui::releaseMouse(units, 4, entryHeight + entryHeight / 2);
        EXPECT_TRUE(waitUntil([&] { return world.getAngleUnit() == 1; }))
            << "Units > Angle shows " << rowText("Units", "Angle");
        OrvActionDoc::getEngine()->selectSingle(waist);
        ASSERT_TRUE(waitUntil([&] { return propertyRow("Skeletal Joint", "Hard Twist Limit") != nullptr; }))
            << shownRows();
        expectAngle("Skeletal Joint", "Hard Twist Limit", 1.0);
        expectAngle("Skeletal Joint", "Hard Swing 1 Limit", 1.6);
        answers.push_back(platform::ui::MessageAnswer::No);
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // Character > Create Behaviour Event on the sample, as a person chooses
    // it: the event of the default behaviour, which the property editor
    // names, and no box about a missing behaviour. Ctrl+Space simulates:
    // the figure's arms windmill, each upper arm rising off the ground it
    // lay on, and nothing ends the program.
    void windmillTheFiguresArms()
    {
        startPastGettingStarted(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return;
        World& world = *programWorld();
        QXData::CharacterData* figure = world.getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        QXData::MetaBodyData* arm = figure->findMetaBody("LeftUpperArm");
        QXData::MetaBodyData* torso = figure->findMetaBody("Torso");
        ASSERT_TRUE(arm && torso);
        const std::size_t events = programEventCount();
        questions.clear();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Character", "Create Behaviour Event"}));
        ASSERT_TRUE(waitUntil([&] { return programEventCount() == events + 1; })) << "the behaviour event is made";
        EXPECT_EQ(std::vector<std::string>(), questions) << "the creation is refused";
        EXPECT_TRUE(waitUntil([&] { return rowText("Behaviour Event", "Behaviour Name") == kProgramBehaviour; }))
            << "the property editor shows " << rowText("Behaviour Event", "Behaviour Name") << ": " << shownRows();
        saveScreenshot("kestrova_program_behaviour_event_created.png");

        keys("Ctrl+Space");
        EXPECT_TRUE(waitUntil([&] { return mode().getLastFrame() >= kProgramWindmillPictureFrame; }))
            << "the simulation records frames";
        nextShownFrame();
        saveScreenshot("kestrova_program_arms_windmill.png");
        keys("Space");
        EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); })) << "Space stops the simulation";
        EXPECT_EQ(std::vector<std::string>(), questions) << "the run failed";
        // The arm's height over the torso's, in the first recorded frame and
        // at its highest.
        const auto armOverTorso = [&] {
            FrameBufferIterator* shown = &world.getFrameBuffer().getVisibleIterator();
            return arm->getWorldTM(shown)(3, 1) - torso->getWorldTM(shown)(3, 1);
        };
        mode().goToFrame(1);
        const float lying = armOverTorso();
        float highest = lying;
        for (int shown = 2; shown < mode().getLastFrame(); ++shown) {
            mode().goToFrame(shown);
            highest = std::max(highest, armOverTorso());
        }
        EXPECT_GT(highest - lying, kProgramArmRise) << "the left upper arm rises off the ground";
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // The program started on the scene, its Getting Started closed by
    // Return as a person closes it.
    void startPastGettingStarted(const std::filesystem::path& scene)
    {
        startTheProgram(scene);
        if (::testing::Test::HasFatalFailure())
            return;
        if (frame().gettingStarted().getDialog())
            keys("Return");
        EXPECT_TRUE(waitUntil([&] { return frame().gettingStarted().getDialog() == nullptr; }));
    }

    void startTheProgram(const std::filesystem::path& scene)
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        GraphicsSwitch::setGraphicsDisabled(false);
        startApp({scene.string()});
        ASSERT_NE(nullptr, app->getMainFrame());
        frame().window().setClientSize(kProgramWindowWidth, kProgramWindowHeight);
        shownViewport();
    }

    void driveTheProgram()
    {
        startTheProgram(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return;
        saveScreenshot("kestrova_program_1_started.png");
        // A first start asks nothing: that no renderer settings were saved
        // yet is the normal case, not a fault to report.
        EXPECT_EQ(std::vector<std::string>(), questions) << "a first start is quiet";

        // Return closes Getting Started; the keys then reach the 3D view.
        ASSERT_NE(nullptr, frame().gettingStarted().getDialog()) << "Getting Started greets a first start";
        keys("Return");
        EXPECT_TRUE(waitUntil([&] { return frame().gettingStarted().getDialog() == nullptr; }))
            << "Return closes Getting Started";
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(view()); }))
            << "the keyboard focus is on " << platform::ui::keyboardFocusDescription();

        // A click on the figure selects it and the property editor shows it;
        // one on the empty sky selects nothing.
        int figureX = 0;
        int figureY = 0;
        ASSERT_TRUE(findFigure(figureX, figureY)) << "the figure shows in the viewport";
        platform::ui::personClick(view(), figureX, figureY);
        EXPECT_TRUE(waitUntil([] { return !selectedNames().empty(); })) << "the click selects the figure";
        const std::vector<std::string> picked = selectedNames();
        if (!picked.empty()) {
            EXPECT_TRUE(waitUntil([&] {
                const std::vector<std::string> texts = propertyEditorTexts();
                return std::find(texts.begin(), texts.end(), picked.front()) != texts.end();
            })) << "the property editor shows " << picked.front();
        }
        shownViewport();
        saveScreenshot("kestrova_program_2_figure_selected.png");
        platform::ui::personClick(view(), view().width() / 2, 2);
        EXPECT_TRUE(waitUntil([] { return selectedNames().empty(); })) << "a click on the sky selects nothing";

        // File > Import of marker motion with no character selected: a
        // message box says why nothing happened, and nothing changes.
        const std::filesystem::path markers = dir / "takes" / "markers.csm";
        std::filesystem::create_directories(markers.parent_path());
        std::ofstream(markers) << kMarkerTake;
        // File > Import of the file, the Import dialog answered OK and any
        // other cancelled; the message boxes it shows, once one is shown.
        const auto importAndReadBoxes = [&](const std::filesystem::path& file, const char* what) {
            platform::ui::setDialogHook([](platform::ui::TemplateDialog& shown) {
                shown.click(shown.id() == ImportDialog::kTemplateId ? platform::ui::kDialogIdOk
                                                                    : platform::ui::kDialogIdCancel);
            });
            std::vector<platform::ui::MessageRequest> shownBoxes;
            platform::ui::MessageHook recorder =
                platform::ui::setMessageHook([&shownBoxes](const platform::ui::MessageRequest& request) {
                    shownBoxes.push_back(request);
                    return platform::ui::MessageAnswer::Ok;
                });
            fileAnswers.push_back(file);
            EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Import..."}));
            EXPECT_TRUE(waitUntil([&] { return !shownBoxes.empty(); })) << what;
            platform::ui::setMessageHook(std::move(recorder));
            platform::ui::setDialogHook({});
            return shownBoxes;
        };
        const std::set<std::string> beforeMarkers = programCharacterNames();
        const std::size_t eventsBeforeMarkers = programEventCount();
        std::vector<platform::ui::MessageRequest> boxes =
            importAndReadBoxes(markers, "the import without a character says so");
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(OrvSModes::DefaultImplementation::kImportErrorTitle, boxes.front().caption);
        EXPECT_EQ(OrvSModes::DefaultImplementation::kSelectCharacterMessage, boxes.front().text);
        EXPECT_EQ(platform::ui::MessageIcon::Information, boxes.front().icon);
        EXPECT_EQ(platform::ui::MessageButtons::Ok, boxes.front().buttons);
        EXPECT_EQ(beforeMarkers, programCharacterNames());
        EXPECT_EQ(eventsBeforeMarkers, programEventCount());
        {
            // With the figure selected the markers are refused before the
            // Import Options dialog opens, naming the file and what it holds.
            QXData::CharacterData* lying = programWorld()->getScene().findCharacter(ShippedSample::kFigure);
            ASSERT_NE(nullptr, lying);
            OrvActionDoc::getEngine()->selectSingle(lying);
            bool optionsAsked = false;
            platform::ui::setDialogHook([&optionsAsked](platform::ui::TemplateDialog& shown) {
                optionsAsked = optionsAsked || shown.id() == ImportDialog::kTemplateId;
                shown.click(platform::ui::kDialogIdCancel);
            });
            std::vector<platform::ui::MessageRequest> refused;
            platform::ui::MessageHook recorder =
                platform::ui::setMessageHook([&refused](const platform::ui::MessageRequest& request) {
                    refused.push_back(request);
                    return platform::ui::MessageAnswer::Ok;
                });
            fileAnswers.push_back(markers);
            EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Import..."}));
            EXPECT_TRUE(waitUntil([&] { return !refused.empty(); })) << "the markers onto the figure are refused";
            platform::ui::setMessageHook(std::move(recorder));
            platform::ui::setDialogHook({});
            OrvActionDoc::getEngine()->deselectAll();
            EXPECT_FALSE(optionsAsked) << "the refusal comes before the Import Options";
            ASSERT_EQ(1u, refused.size());
            EXPECT_EQ(0u, refused.front().text.rfind(std::string(SceneFileCommands::kLoadFailure) + "The CSM file " +
                                                         markers.string(),
                                                     0))
                << refused.front().text;
            EXPECT_NE(std::string::npos, refused.front().text.find(CSMMotionIO::kNotImportedText));
            EXPECT_EQ(beforeMarkers, programCharacterNames());
            EXPECT_EQ(eventsBeforeMarkers, programEventCount());
        }

        // File > Import of a leg's take whose file is cut inside its last
        // value: the leg and its take come in, and a box then says the file
        // may not be whole, naming it and its last line; Ctrl+Z takes both
        // away.
        const std::filesystem::path legTake = dir / "takes" / "leg.amc";
        std::ofstream(dir / "takes" / "leg.asf") << kLegSkeleton;
        std::ofstream(legTake) << kLegTakeCutInItsLastValue;
        boxes = importAndReadBoxes(legTake, "the cut take is told of");
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(0u, boxes.front().text.rfind(ImportExportCommands::kImportWarningIntro, 0)) << boxes.front().text;
        EXPECT_NE(std::string::npos, boxes.front().text.find(legTake.string() + ", line 11")) << boxes.front().text;
        EXPECT_EQ(beforeMarkers.size() + 1, programCharacterNames().size()) << "the leg is imported";
        EXPECT_GT(programEventCount(), eventsBeforeMarkers) << "with its take";
        keys("Ctrl+Z");
        EXPECT_TRUE(waitUntil([&] { return programCharacterNames() == beforeMarkers; }))
            << "Ctrl+Z removes the imported leg";
        EXPECT_EQ(eventsBeforeMarkers, programEventCount()) << "and its take";

        // A drag with the middle button moves the camera, on the renderer's
        // thread some time after the drag, and the view then shows it.
        const platform::ui::Image before = shownViewport();
        const CameraOrbit standing = activeCameraOrbit();
        platform::ui::personDrag(view(), view().width() / 2, view().height() / 2, view().width() / 2 + 80,
                                 view().height() / 2 + 30, platform::ui::PersonButton::Middle);
        EXPECT_TRUE(waitUntil([&] { return !(activeCameraOrbit() == standing); }))
            << "the middle-button drag moves the camera";
        EXPECT_TRUE(waitUntil([&] { return !sameImage(before, shownViewport()); })) << "the view shows the moved camera";
        saveScreenshot("kestrova_program_3_camera_moved.png");

        // Ctrl+Space simulates: the view follows the recording (the figure
        // held above the ground at the first frame falls within a few
        // frames, so two pictures taken while it records, about a second
        // apart, differ; both carry the run's message and frame, so only
        // the figure can tell them apart); Space stops.
        const platform::ui::Image held = shownViewport();
        keys("Ctrl+Space");
        EXPECT_TRUE(waitUntil([&] { return mode().getLastFrame() >= kProgramFirstSimulatedFrames; }))
            << "the simulation records frames";
        const platform::ui::Image early = nextShownFrame();
        const int earlyFrames = mode().getLastFrame();
        EXPECT_TRUE(waitUntil([&] { return mode().getLastFrame() >= earlyFrames + kProgramFramesASecondApart; }));
        const platform::ui::Image later = nextShownFrame();
        EXPECT_TRUE(runtime().isSimulating());
        EXPECT_FALSE(sameImage(early, later)) << "the view shows the simulation as it records";
        saveScreenshot("kestrova_program_4_simulating.png");
        keys("Space");
        EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); })) << "Space stops the simulation";
        const int recorded = mode().getLastFrame();
        EXPECT_GT(recorded, earlyFrames + kProgramFramesASecondApart) << "frames recorded";
        EXPECT_EQ(recorded - 1, mode().getCurrentFrame()) << "Stop stays on the last recorded frame";
        EXPECT_FALSE(sameImage(held, shownViewport())) << "after Stop the view shows the recorded pose";
        saveScreenshot("kestrova_program_5_stopped.png");

        // Ctrl+Left goes to the start, Space plays, the arrows step.
        keys("Ctrl+Left");
        EXPECT_EQ(0, mode().getCurrentFrame());
        keys("Space");
        EXPECT_TRUE(waitUntil([&] { return mode().getCurrentFrame() > 0; })) << "Space plays the recording";
        if (runtime().isRunning())
            keys("Space");
        EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); }));
        EXPECT_EQ(recorded, mode().getLastFrame()) << "playback records nothing";
        keys("Ctrl+Left");
        keys("Right");
        EXPECT_EQ(1, mode().getCurrentFrame()) << "Right steps on";
        keys("Right");
        keys("Left");
        EXPECT_EQ(1, mode().getCurrentFrame()) << "Left steps back";

        // Right-click > Hide Character > the figure, to look at the rest of
        // the scene, then Show Character > the figure: the recording, the
        // frame viewed and the figure's pose there stay. (Showing a
        // character also turns on the drawing of its joints' details and
        // bones, so the figure is compared by where its bodies stand, not
        // pixel by pixel.)
        keys("Right");
        keys("Right");
        const int viewed = mode().getCurrentFrame();
        const std::vector<QX::Matrix4> pose = figurePose();
        ASSERT_FALSE(pose.empty()) << "the figure has bodies";
        ASSERT_TRUE(figureShows()) << "the figure shows at frame " << viewed;
        const QXData::CharacterData* figure = programWorld()->getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        const std::string figureName = figure->getDisplayName();
        EXPECT_TRUE(chooseInViewportMenu(view().width() / 2, 2, {CreateDisplayCommands::kHideCharacterMenu, figureName}))
            << "the viewport's menu offers to hide " << figureName;
        EXPECT_TRUE(waitUntil([&] { return !figureShows(); })) << "the figure is hidden";
        EXPECT_EQ(recorded, mode().getLastFrame()) << "hiding keeps the recording";
        EXPECT_EQ(viewed, mode().getCurrentFrame()) << "hiding keeps the frame viewed";
        EXPECT_TRUE(pose == figurePose()) << "hiding keeps the figure's pose at the frame viewed";
        saveScreenshot("kestrova_program_5_figure_hidden.png");
        EXPECT_TRUE(chooseInViewportMenu(view().width() / 2, 2, {CreateDisplayCommands::kShowCharacterMenu, figureName}))
            << "the viewport's menu offers to show " << figureName;
        EXPECT_TRUE(waitUntil([&] { return figureShows(); })) << "the figure shows again";
        EXPECT_EQ(recorded, mode().getLastFrame()) << "showing keeps the recording";
        EXPECT_EQ(viewed, mode().getCurrentFrame()) << "showing keeps the frame viewed";
        EXPECT_TRUE(pose == figurePose()) << "the figure stands as it did at the frame viewed";
        saveScreenshot("kestrova_program_5_figure_shown_again.png");
        // The same through a body's Visible row in the property editor: the
        // figure's body clicked, its Visible unticked and ticked again.
        int bodyX = 0;
        int bodyY = 0;
        ASSERT_TRUE(findFigure(bodyX, bodyY));
        platform::ui::personClick(view(), bodyX, bodyY);
        EXPECT_TRUE(waitUntil([&] { return propertyRow(kBodyCategory, kVisibleRow) != nullptr; }))
            << "the click on the figure shows its body's Visible row";
        for (const char* shown : {"False", "True"}) {
            tickPropertyRow(kBodyCategory, kVisibleRow);
            EXPECT_EQ(shown, rowText(kBodyCategory, kVisibleRow));
            EXPECT_EQ(recorded, mode().getLastFrame()) << "Visible " << shown << " keeps the recording";
            EXPECT_EQ(viewed, mode().getCurrentFrame()) << "Visible " << shown << " keeps the frame viewed";
            EXPECT_TRUE(pose == figurePose()) << "Visible " << shown << " keeps the figure's pose";
        }
        platform::ui::personClick(view(), view().width() / 2, 2);
        EXPECT_TRUE(waitUntil([] { return selectedNames().empty(); })) << "a click on the sky selects nothing";
        // The recording's frames are all still there to go to.
        keys("Ctrl+Right");
        EXPECT_EQ(recorded - 1, mode().getCurrentFrame()) << "Ctrl+Right goes to the recording's last frame";
        EXPECT_FALSE(pose == figurePose()) << "the figure lies as it fell by the last frame";
        keys("Ctrl+Left");
        for (int step = 0; step < viewed; ++step)
            keys("Right");
        EXPECT_TRUE(pose == figurePose()) << "back at the frame viewed, the figure stands as it did";

        hideAndShowTheJointsFromTheViewMenu();

        // The pointer over the timeline: the bottom bar's read-out shows the
        // frame under it.
        showsTheFrameUnderThePointerInTheTimeline();
        keys("Ctrl+Left");

        // File > Export of the figure's fall as BVH while it is recorded (the
        // edits below start the recording afresh, and an export with nothing
        // recorded is refused): the options offer no frame rate, since the
        // file takes the recording's, and the file says so.
        const std::filesystem::path exported = dir / "takes" / "Fall.bvh";
        std::filesystem::create_directories(exported.parent_path());
        bool rateOffered = true;
        platform::ui::setDialogHook([&rateOffered](platform::ui::TemplateDialog& shown) {
            if (shown.id() == ExportDialog::kTemplateId)
                rateOffered = shown.isEnabled(ExportDialog::kFrameRateEditId) &&
                              shown.isVisible(ExportDialog::kFrameRateEditId);
            shown.click(platform::ui::kDialogIdOk);
        });
        fileAnswers.push_back(exported);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Export..."}));
        EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(exported); })) << "Export writes the take";
        platform::ui::setDialogHook({});
        EXPECT_FALSE(rateOffered) << "the BVH export offers no frame rate it would not use";
        std::ostringstream frameTime;
        frameTime << "\nFrame Time: " << 1.0f / programWorld()->getFrameBuffer().getFrameRate() << "\n";
        EXPECT_NE(std::string::npos, fileText(exported).find(frameTime.str())) << frameTime.str();

        // A click in the bottom bar's View Frame box gives it the keys, and
        // the viewport painting again (here after a resize of the window)
        // does not take them back: the typed frame is the one gone to.
        platform::ui::EditField& viewFrame = *frame().panes().getBottomPanel()->box(BottomPanel::kViewFrameBoxId)->window();
        platform::ui::personClick(viewFrame, 4, viewFrame.height() / 2);
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(viewFrame); }))
            << "the click gives the View Frame box the keys, not " << platform::ui::keyboardFocusDescription();
        frame().window().setClientSize(kProgramWindowWidth - 40, kProgramWindowHeight);
        expectFrameOfTheViewsSize("a narrower window");
        frame().window().setClientSize(kProgramWindowWidth, kProgramWindowHeight);
        expectFrameOfTheViewsSize("the window as it was");
        EXPECT_TRUE(platform::ui::hasKeyboardFocus(viewFrame))
            << "the viewport's paint leaves the keys in the box, not on " << platform::ui::keyboardFocusDescription();
        for (const char* key : {"Ctrl+A", "3", "Return"})
            keys(key);
        EXPECT_TRUE(waitUntil([&] { return mode().getCurrentFrame() == 3; }))
            << "typing 3 and Return in View Frame goes to frame 3, not " << mode().getCurrentFrame();
        // The keys stay in the box until a click on the viewport (on the
        // empty sky, selecting nothing) hands them back.
        platform::ui::personClick(view(), view().width() / 2, 2);
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(view()); }))
            << "a click on the viewport gives it the keys, not " << platform::ui::keyboardFocusDescription();
        keys("Ctrl+Left");

        // Environment > Create Box Mass Object makes a box; Ctrl+Z takes it
        // away again.
        const std::size_t bodies = environmentBodyCount();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Environment", "Create Box Mass Object"}));
        EXPECT_TRUE(waitUntil([&] { return environmentBodyCount() == bodies + 1; })) << "the box appears";
        saveScreenshot("kestrova_program_6_box_created.png");
        // Creating an object is a structural edit: it clears the undo
        // history instead of becoming a step of it, so no Ctrl+Z follows.

        // Environment > Create Box Fluid Object selects the new fluid
        // object, and the property editor shows it at once: a header, its
        // name and its material.
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Environment", "Create Box Fluid Object"}));
        EXPECT_TRUE(waitUntil([&] {
            const std::vector<std::string> labels = propertyEditorLabels();
            const std::vector<std::string> texts = propertyEditorTexts();
            const std::vector<std::string> picked = selectedNames();
            return !picked.empty() && std::find(texts.begin(), texts.end(), picked.front()) != texts.end() &&
                   std::find(labels.begin(), labels.end(), kFluidObjectHeader) != labels.end() &&
                   std::find(labels.begin(), labels.end(), kFluidObjectMaterialRow) != labels.end();
        })) << "the property editor shows the new fluid object's rows";
        saveScreenshot("kestrova_program_6_fluid_object_selected.png");

        // File > Import of a BVH take brings a character and its motion;
        // one Ctrl+Z takes both away.
        const std::filesystem::path take = dir / "takes" / "Reach.bvh";
        std::filesystem::create_directories(take.parent_path());
        std::ofstream(take) << kReachTake;
        platform::ui::setDialogHook([](platform::ui::TemplateDialog& shown) {
            if (shown.id() == ImportDialog::kTemplateId)
                shown.click(platform::ui::kDialogIdOk);
            else
                shown.click(platform::ui::kDialogIdCancel);
        });
        const std::set<std::string> characters = programCharacterNames();
        const std::size_t events = programEventCount();
        fileAnswers.push_back(take);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Import..."}));
        EXPECT_TRUE(waitUntil([&] { return programCharacterNames().size() == characters.size() + 1; }))
            << "the take brings its character";
        EXPECT_GT(programEventCount(), events) << "and its motion event";
        saveScreenshot("kestrova_program_7_imported.png");
        keys("Ctrl+Z");
        EXPECT_TRUE(waitUntil([&] { return programCharacterNames() == characters; }))
            << "Ctrl+Z removes the imported character";
        EXPECT_EQ(events, programEventCount()) << "and its event";
        // Ctrl+Space after that undo simulates and records: the character
        // taken away is no longer asked for its values (it used to be, once
        // simulating emptied the history that held it, and the program
        // ended); Space stops.
        keys("Ctrl+Space");
        EXPECT_TRUE(waitUntil([&] { return mode().getLastFrame() >= kProgramFirstSimulatedFrames; }))
            << "the simulation after the undone import records frames";
        const int undoneFrames = mode().getLastFrame();
        EXPECT_TRUE(waitUntil([&] { return mode().getLastFrame() > undoneFrames; })) << "and goes on recording";
        EXPECT_TRUE(runtime().isSimulating());
        saveScreenshot("kestrova_program_7_simulating_after_undo.png");
        keys("Space");
        EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); })) << "Space stops the simulation";
        EXPECT_EQ(characters, programCharacterNames()) << "the simulation brings no character back";
        const std::set<std::string> withTake = programCharacterNames();

        // Save As, then Open: the scene comes back with the layout on screen,
        // which V has just switched between one view and four.
        ViewportManager& viewports = OglRenderer::getInstance().getViewportManager();
        const int opened = viewports.getMultiView();
        keys("V");
        EXPECT_TRUE(waitUntil([&] { return viewports.getMultiView() != opened; }))
            << "V switches between one view and four";
        const int layout = viewports.getMultiView();
        const std::filesystem::path saved = dir / "saved" / "figure.kps";
        std::filesystem::create_directories(saved.parent_path());
        fileAnswers.push_back(saved);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Save Scene As..."}));
        EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(saved); })) << "Save As writes the scene";
        // The file names the cameras the views show, not blanks.
        EXPECT_EQ(std::string::npos, fileText(saved).find("cam0=\"\"")) << "the saved views name their cameras";
        fileAnswers.push_back(saved);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Open Scene..."}));
        EXPECT_TRUE(waitUntil([&] { return document().getPathName() == saved; })) << "Open reads it back";
        EXPECT_EQ(withTake, programCharacterNames());
        EXPECT_EQ(layout, viewports.getMultiView()) << "the scene reopens with the layout it was saved with";
        saveScreenshot("kestrova_program_8_reopened.png");

        // The File menu lists each recent scene: the one the program started
        // with comes second, after the one just saved, and reopens.
        const std::filesystem::path started = ShippedSample::path();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "2 " + started.filename().string()}))
            << "File shows the scene opened before";
        EXPECT_TRUE(waitUntil([&] {
            std::error_code error;
            return std::filesystem::equivalent(document().getPathName(), started, error);
        })) << "its item reopens it";
        platform::ui::setDialogHook({});

        refuseScenesThatCannotBeRead();

        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // The next message box, once one starting with `start` has been shown.
    bool waitForQuestion(const std::string& start)
    {
        return waitUntil([&] {
            return std::any_of(questions.begin(), questions.end(),
                               [&](const std::string& question) { return question.rfind(start, 0) == 0; });
        });
    }
    std::string questionStartingWith(const std::string& start)
    {
        for (const std::string& question : questions)
            if (question.rfind(start, 0) == 0)
                return question;
        return {};
    }

    // Ctrl+O of the file, not saving the scene open, as a person answers;
    // the failure message the Open shows, once shown.
    std::string openRefused(const std::filesystem::path& file)
    {
        const std::string failure = OrvActionDoc::kLoadFailurePrefix;
        questions.clear();
        answers.clear();
        answers.push_back(platform::ui::MessageAnswer::No); // should the scene ask to be saved
        fileAnswers.push_back(file);
        keys("Ctrl+O");
        EXPECT_TRUE(waitForQuestion(failure)) << "the refused Open says why";
        return questionStartingWith(failure);
    }

    // Ctrl+O of a file that is no scene at all keeps the scene that was
    // open, editable; one that fails while it is read leaves a working new
    // scene. Each message names the person's file first.
    void refuseScenesThatCannotBeRead()
    {
        const std::string failure = OrvActionDoc::kLoadFailurePrefix;
        const std::filesystem::path garbage = dir / "garbage.kps";
        {
            std::string bytes;
            for (int i = 0; i < 4096; ++i)
                bytes += static_cast<char>((i * 37 + 11) % 256);
            std::ofstream(garbage, std::ios::binary) << bytes;
        }
        const std::filesystem::path open = document().getPathName();
        const std::set<std::string> characters = programCharacterNames();
        const std::string refused = openRefused(garbage);
        EXPECT_EQ(0u, refused.rfind(failure + "XML Parsing Error in file '" + garbage.string() + "'", 0)) << refused;
        EXPECT_LT(refused.size(), 400u) << "the message quotes a short piece of the file";
        EXPECT_EQ(open, document().getPathName()) << "the scene open before stays";
        EXPECT_EQ(characters, programCharacterNames());
        const std::size_t bodies = environmentBodyCount();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Environment", "Create Box Mass Object"}));
        EXPECT_TRUE(waitUntil([&] { return environmentBodyCount() == bodies + 1; }))
            << "the scene kept is still editable";
        saveScreenshot("kestrova_program_9_garbage_refused.png");

        // The sample with a body whose size is not a number, or is one a
        // float cannot hold, or with a stored view that would show nothing:
        // refused before the scene open is given up.
        const std::string shipped = fileText(ShippedSample::path());
        const std::string size = "param0=\"0.3\"";
        ASSERT_NE(std::string::npos, shipped.find(size));
        const struct {
            const char* file;
            std::string stored; // replaced in the sample
            std::string replacement;
            std::string refusal;
        } refusedFirst[] = {
            {"notANumber.kps", size, "param0=\"nan\"", "is nan, not a finite number"},
            {"pastAFloat.kps", size, "param0=\"1e39\"", "The attribute param0 of <Geometry> is 1e39, not a finite number"},
            {"viewWithoutUp.kps", "</Scene>",
             "<Viewports><Camera name=\"Front View\"><Position z=\"3\"/><UpVector/><Direction z=\"-1\"/></Camera>"
             "</Viewports></Scene>",
             "the camera Front View shows nothing: its up vector has no length"},
        };
        for (const auto& c : refusedFirst) {
            SCOPED_TRACE(c.file);
            std::string text = shipped;
            ASSERT_NE(std::string::npos, text.rfind(c.stored));
            text.replace(text.rfind(c.stored), c.stored.size(), c.replacement);
            const std::filesystem::path refusedFile = dir / c.file;
            std::ofstream(refusedFile, std::ios::binary) << text;
            const std::string refusal = openRefused(refusedFile); // the box just made is not kept
            EXPECT_EQ(0u, refusal.rfind(failure + "Error in file '" + refusedFile.string() + "' at line ", 0))
                << refusal;
            EXPECT_NE(std::string::npos, refusal.find(c.refusal)) << refusal;
            EXPECT_EQ(open, document().getPathName()) << "the scene open before stays";
            EXPECT_EQ(characters, programCharacterNames());
        }
        EXPECT_EQ(bodies + 1, environmentBodyCount()) << "the box made in the scene kept is still there";

        // The sample with a body whose size is below 0, which only reading
        // the body finds: a new scene takes the place of the one given up.
        std::string text = shipped;
        text.replace(text.find(size), size.size(), "param0=\"-1\"");
        const std::filesystem::path impossible = dir / "impossible.kps";
        std::ofstream(impossible, std::ios::binary) << text;
        const std::string failed = openRefused(impossible); // the box is still not kept
        EXPECT_EQ(0u, failed.rfind(failure + "Error in file '" + impossible.string() + "' at line ", 0)) << failed;
        EXPECT_NE(std::string::npos, failed.find("is -1, below 0")) << failed;
        EXPECT_TRUE(waitUntil([&] { return document().getPathName().empty(); })) << "a new scene takes its place";
        EXPECT_EQ("Untitled", document().getTitle());
        const std::size_t newBodies = environmentBodyCount();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Environment", "Create Box Mass Object"}));
        EXPECT_TRUE(waitUntil([&] { return environmentBodyCount() == newBodies + 1; }))
            << "the new scene is editable";
        shownViewport();
        saveScreenshot("kestrova_program_10_new_scene_after_a_failed_open.png");
        answers.clear();
    }

    // The middle of a window on the screen.
    struct ScreenMiddle {
        int x;
        int y;
    };
    static ScreenMiddle middleOf(const platform::ui::Rect& r)
    {
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // Expects the window's middle over the main window's, as a window shown
    // over the window the person works in has it.
    void expectOverTheMainWindow(const platform::ui::Rect& shown, const std::string& what)
    {
        const ScreenMiddle middle = middleOf(shown);
        const ScreenMiddle main = middleOf(frame().window().frameRect());
        EXPECT_NEAR(main.x, middle.x, 2) << what << " at " << shown.left << ", " << shown.top;
        EXPECT_NEAR(main.y, middle.y, 2) << what << " at " << shown.left << ", " << shown.top;
    }

    // The close box of a floating pane's title bar hides it for good: a
    // click in the view leaves it hidden, and its View menu item shows no
    // check mark.
    void closeTheFloatingPaneByItsCloseBox(platform::ui::DockPane& pane, const std::string& menuItem)
    {
        EXPECT_EQ(std::optional<bool>(true), platform::ui::menuItemChecked(frame().window(), {"View", menuItem}))
            << menuItem << " shown";
        ASSERT_TRUE(platform::ui::personCloseBox(pane)) << menuItem << " has a window of its own";
        EXPECT_TRUE(waitUntil([&] { return !pane.visible(); })) << "the close box hides " << menuItem;
        // On the empty sky, selecting nothing.
        platform::ui::personClick(view(), view().width() / 2, 2);
        EXPECT_TRUE(waitUntil([&] { return !frame().panes().getDockLayout()->layoutPending(); }));
        EXPECT_FALSE(pane.visible()) << menuItem << " comes back at a click in the view";
        EXPECT_EQ(std::optional<bool>(false), platform::ui::menuItemChecked(frame().window(), {"View", menuItem}))
            << menuItem << " closed keeps its check mark";
    }

    // The toolbar docked at the left, dragged by its caption into the middle
    // of the view, floats: a window as long as its one row of buttons, every
    // button inside it and the window inside the screen; a double click on
    // its caption docks it at the left again.
    void floatTheToolbarAndDockItAtTheLeftAgain()
    {
        platform::ui::DockLayout& layout = *frame().panes().getDockLayout();
        platform::ui::DockPane& toolbar = *frame().panes().getButtonPanel()->pane();
        const ButtonPanel& bar = *frame().panes().getButtonPanel();
        // A drag of the caption to a point of the screen.
        const auto dragCaptionTo = [&](int screenX, int screenY) {
            const platform::ui::Rect at = toolbar.screenRect();
            platform::ui::personDrag(toolbar, toolbar.width() / 2, toolbar.captionHeight() / 2, screenX - at.left,
                                     screenY - at.top, platform::ui::PersonButton::Left);
        };
        const platform::ui::Rect shown = view().screenRect();
        dragCaptionTo((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
        EXPECT_TRUE(waitUntil([&] { return toolbar.floating() && !layout.layoutPending(); }))
            << "dropped over the view, the toolbar floats";
        EXPECT_TRUE(waitUntil([&] {
            return toolbar.width() == std::max(bar.barSizes().floating.width, toolbar.captionWidth());
        })) << "the floating toolbar, " << toolbar.width() << " wide, is as long as its row of buttons, "
            << bar.barSizes().floating.width;
        const platform::ui::Rect floated = toolbar.screenRect();
        const platform::ui::Rect last = bar.buttons().back()->window()->screenRect();
        EXPECT_LE(last.right, floated.right) << "the last button lies inside the window";
        EXPECT_GT(last.right, floated.right - ButtonPanel::kButtonStep) << "no room is left after the last button";
        const platform::ui::Rect screen =
            platform::ui::Screens::workAreaNearest(platform::ui::Screens::list(), floated);
        EXPECT_TRUE(floated.left >= screen.left && floated.right <= screen.right && floated.top >= screen.top &&
                    floated.bottom <= screen.bottom)
            << "the floating toolbar, at " << floated.left << ".." << floated.right << ", lies on the screen, at "
            << screen.left << ".." << screen.right;
        expectFrameOfTheViewsSize("the toolbar floating");
        saveScreenshot("kestrova_program_toolbar_floating.png");
        platform::ui::savePngFile(toolbar.render(),
                                  std::filesystem::path(KESTROVA_SCREENSHOT_DIR) / "kestrova_program_floating_toolbar.png");

        platform::ui::doubleClickMouse(toolbar, toolbar.width() / 2, toolbar.captionHeight() / 2);
        EXPECT_TRUE(waitUntil([&] { return layout.side(toolbar) == platform::ui::DockSide::Left; }))
            << "a double click on its caption docks the toolbar at the left again";
        EXPECT_TRUE(waitUntil([&] { return bar.isVertical() && !layout.layoutPending(); }));
    }

    // The Strengths tab of the Motion Transfer Editor clicked: its last
    // button lies whole inside the pane, its mode list shows the hold modes
    // as the property editor names them, and a click on a rig node shows
    // the node in the property editor.
    void showTheRigStrengths(platform::ui::DockPane& editor)
    {
        RigEditor& rig = frame().panes().getRigEditorFrame()->editor();
        platform::ui::TabControl* tabs = rig.shownTabControl();
        ASSERT_NE(nullptr, tabs);
        const platform::ui::Rect tab = tabs->tabRect(static_cast<int>(RigEditorTabs::Tab::Strengths));
        platform::ui::personClick(*tabs, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
        EXPECT_TRUE(waitUntil([&] { return rig.currentTab() == RigEditorTabs::Tab::Strengths; }))
            << "the click shows the Strengths tab";
        platform::ui::Application::instance()->processEvents();
        platform::ui::savePngFile(editor.render(), std::filesystem::path(KESTROVA_SCREENSHOT_DIR) /
                                                       "kestrova_program_motion_transfer_strengths.png");
        platform::ui::Widget* save = rig.dialog().shownControl(RigEditor::kSaveGroupsId);
        ASSERT_NE(nullptr, save);
        const platform::ui::Rect button = save->screenRect();
        // The tab's page, on the screen.
        const platform::ui::Rect shownTabs = tabs->screenRect();
        const platform::ui::Rect inTabs = tabs->displayRect();
        const platform::ui::Rect page{shownTabs.left + inTabs.left, shownTabs.top + inTabs.top,
                                      shownTabs.left + inTabs.right, shownTabs.top + inTabs.bottom};
        const platform::ui::Rect pane = editor.screenRect();
        EXPECT_TRUE(save->visible());
        EXPECT_TRUE(button.left >= page.left && button.right <= page.right && button.top >= page.top &&
                    button.bottom <= page.bottom && page.bottom <= pane.bottom)
            << "the last button, at " << button.top << ".." << button.bottom << ", lies whole on the page, at "
            << page.top << ".." << page.bottom << ", in the pane, at " << pane.top << ".." << pane.bottom;
        const std::vector<std::string> modes = rig.dialog().items(RigEditor::kHoldModeId);
        EXPECT_NE(modes.end(), std::find(modes.begin(), modes.end(), "Translation and Rotation Hold"));
        EXPECT_EQ(modes.end(), std::find(modes.begin(), modes.end(), "TranslationAndRotationHold"));

        // The first rig node, selected with the list, clicked off, then the
        // second clicked: the property editor shows that node.
        platform::ui::Widget* nodes = rig.dialog().shownControl(RigEditor::kNodeListId);
        ASSERT_NE(nullptr, nodes);
        ASSERT_GE(rig.list(RigEditor::kNodeListId).count(), 2) << "the figure's rig has nodes";
        const int rowHeight = rig.list(RigEditor::kNodeListId).itemHeight();
        platform::ui::clickMouse(*nodes, 10, rowHeight / 2);
        platform::ui::clickMouse(*nodes, 10, rowHeight + rowHeight / 2);
        EXPECT_EQ(std::vector<int>{1}, rig.list(RigEditor::kNodeListId).selectedRows());
        EXPECT_TRUE(waitUntil([&] {
            const std::vector<std::string> labels = propertyEditorLabels();
            return std::find(labels.begin(), labels.end(), "Hold Mode") != labels.end();
        })) << "the rig node's rows show in the property editor";
        saveScreenshot("kestrova_program_rig_node_in_the_property_editor.png");
    }

    // Options > Display and the Motion Transfer Editor open over the main
    // window, the editor big enough for its content; the AMC export's frame
    // rate, which takes no typing, shows on a disabled field's face.
    void openTheToolWindowsAndExportAmc()
    {
        startPastGettingStarted(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return;
        // Not where the window system puts a first window.
        frame().window().moveTo(120, 60);
        platform::ui::Application::instance()->processEvents();

        // A recording of the figure's fall, viewed at its third frame, the
        // figure still in the air.
        const int recorded = recordASecondOfTheFall();
        keys("Ctrl+Left");
        for (int step = 0; step < 3; ++step)
            keys("Right");
        const int viewed = mode().getCurrentFrame();
        const platform::ui::Image pose = shownViewport();

        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Options", "Display..."}));
        auto* display = dynamic_cast<platform::ui::Form*>(frame().panes().getDisplayOptions()->window());
        ASSERT_NE(nullptr, display);
        EXPECT_TRUE(waitUntil([&] { return display->visible(); })) << "Options > Display shows";
        expectOverTheMainWindow(display->frameRect(), "Options > Display");
        platform::ui::savePngFile(display->render(),
                                  std::filesystem::path(KESTROVA_SCREENSHOT_DIR) / "kestrova_program_display_options.png");
        // Close keeps the recording, the frame viewed and its pose.
        platform::ui::Button* close =
            frame().panes().getDisplayOptions()->sheet().button(AdvRenderOptions::kCloseButtonId);
        ASSERT_NE(nullptr, close);
        platform::ui::personClick(*close, close->width() / 2, close->height() / 2);
        EXPECT_TRUE(waitUntil([&] { return !display->visible(); })) << "Close hides Options > Display";
        EXPECT_EQ(recorded, mode().getLastFrame()) << "Close keeps the recording";
        EXPECT_EQ(viewed, mode().getCurrentFrame()) << "Close keeps the frame viewed";
        EXPECT_TRUE(sameImage(pose, shownViewport())) << "the view still shows the frame's pose";
        saveScreenshot("kestrova_program_display_closed_recording_kept.png");
        // The view follows the frames gone to.
        keys("Ctrl+Right");
        EXPECT_EQ(recorded - 1, mode().getCurrentFrame()) << "Ctrl+Right goes to the recording's last frame";
        EXPECT_FALSE(sameImage(pose, shownViewport())) << "the view shows the last frame's pose";
        keys("Ctrl+Left");
        for (int step = 0; step < 3; ++step)
            keys("Right");
        EXPECT_TRUE(sameImage(pose, shownViewport())) << "back at the frame viewed, the view shows its pose again";
        keys("Ctrl+Left");
        EXPECT_EQ(recorded, mode().getLastFrame()) << "the recording stays";

        // The figure selected, as a click on its row of the timeline selects
        // it: the Motion Transfer Editor edits its rig.
        QXData::CharacterData* figure = programWorld()->getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        OrvActionDoc::getEngine()->selectSingle(figure);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"View", "Motion Transfer Editor"}));
        platform::ui::DockPane& editor = *frame().panes().getRigEditorFrame()->pane();
        EXPECT_TRUE(waitUntil([&] { return editor.visible(); })) << "the Motion Transfer Editor shows";
        ASSERT_TRUE(editor.floating());
        expectOverTheMainWindow(editor.screenRect(), "the Motion Transfer Editor");
        const platform::ui::TemplateDialog& content = frame().panes().getRigEditorFrame()->editor().dialog();
        const platform::ui::PixelBounds made =
            platform::ui::toPixels({0, 0, content.dialogTemplate().width, content.dialogTemplate().height});
        EXPECT_GE(editor.clientWidth(), made.width) << "the editor shows its content whole";
        EXPECT_GE(editor.clientHeight(), made.height) << "the editor shows its content whole";
        platform::ui::savePngFile(editor.render(),
                                  std::filesystem::path(KESTROVA_SCREENSHOT_DIR) / "kestrova_program_motion_transfer_editor.png");
        showTheRigStrengths(editor);
        closeTheFloatingPaneByItsCloseBox(editor, "Motion Transfer Editor");
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"View", "Scene Notes"}));
        platform::ui::DockPane& notes = *frame().panes().getSceneNotesFrame()->pane();
        EXPECT_TRUE(waitUntil([&] { return notes.visible(); })) << "Scene Notes shows";
        EXPECT_TRUE(notes.floating());
        closeTheFloatingPaneByItsCloseBox(notes, "Scene Notes");
        saveScreenshot("kestrova_program_floating_panes_closed.png");

        // File > Batch Mode..., shown as to a person: its format list holds
        // the formats the program registered for an unattended export;
        // Escape closes it. The Escape goes to the dialog's own window, which
        // the window system may not have given the focus yet, and again at
        // the next look while the dialog is still up.
        std::vector<std::string> batchFormats;
        bool batchShown = false;
        int batchEscapes = 0;
        std::optional<std::chrono::steady_clock::time_point> batchFirstEscape;
        bool batchClosedOtherwise = false;
        platform::ui::FormTimer batchLook(kProgramStrayDialogCheckMs);
        batchLook.onTick([&] {
            BatchModeDialog* batch = BatchModeDialog::getActive();
            if (!batch || !batch->dialog().window())
                return;
            if (!batchShown) {
                batchShown = true;
                if (auto* formats =
                        dynamic_cast<platform::ui::ComboBox*>(batch->dialog().shownControl(BatchModeDialog::kFormatId)))
                    batchFormats = formats->items();
                platform::ui::savePngFile(batch->dialog().render(), std::filesystem::path(KESTROVA_SCREENSHOT_DIR) /
                                                                        "kestrova_program_batch_mode.png");
            }
            if (batchFirstEscape && std::chrono::steady_clock::now() - *batchFirstEscape > kProgramPatience) {
                // Escape does not close it: close it so that the case goes on
                // and fails here.
                batchClosedOtherwise = platform::ui::dismissModalWindow();
                return;
            }
            if (platform::ui::personKeysIn(*batch->dialog().window(), "Escape")) {
                ++batchEscapes;
                batchFirstEscape = batchFirstEscape.value_or(std::chrono::steady_clock::now());
            }
        });
        batchLook.setEnabled(true);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Batch Mode..."}));
        batchLook.setEnabled(false);
        EXPECT_TRUE(batchShown) << "Batch Mode shows";
        EXPECT_LT(0, batchEscapes) << "Escape is pressed in Batch Mode";
        EXPECT_FALSE(batchClosedOtherwise) << "Escape closes Batch Mode, pressed " << batchEscapes << " times";
        EXPECT_EQ(nullptr, BatchModeDialog::getActive()) << "Escape closes Batch Mode";
        EXPECT_EQ((std::vector<std::string>{"ASF/AMC", "BVH", "CSM", "FBX"}), batchFormats);

        // File > AVI Tools... opens the movie tools, closed by their Close.
        bool aviToolsShown = false;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            if (shown.hasControl(VideoGeneratorDialog::kCreateId) && shown.hasControl(VideoGeneratorDialog::kSplitId)) {
                aviToolsShown = true;
                platform::ui::savePngFile(shown.render(),
                                          std::filesystem::path(KESTROVA_SCREENSHOT_DIR) / "kestrova_program_avi_tools.png");
                shown.click(VideoGeneratorDialog::kCloseId);
                return;
            }
            shown.click(platform::ui::kDialogIdCancel);
        });
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "AVI Tools..."}));
        platform::ui::setDialogHook({});
        EXPECT_TRUE(aviToolsShown) << "File > AVI Tools... opens the movie tools";

        // The figure falls for a moment (an export writes what was recorded),
        // is picked, then exported as AMC: the frame rate the file takes
        // shows on a disabled field's face, as the password fields the
        // format does not offer.
        keys("Ctrl+Space");
        EXPECT_TRUE(waitUntil([&] { return mode().getLastFrame() >= kProgramFirstSimulatedFrames; }))
            << "the simulation records frames";
        keys("Space");
        EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); })) << "Space stops the simulation";
        int figureX = 0;
        int figureY = 0;
        ASSERT_TRUE(findFigure(figureX, figureY));
        platform::ui::personClick(view(), figureX, figureY);
        EXPECT_TRUE(waitUntil([] { return !selectedNames().empty(); })) << "the click selects the figure";
        const std::filesystem::path exported = dir / "takes" / "Lying.amc";
        std::filesystem::create_directories(exported.parent_path());
        std::optional<platform::ui::Color> rateFace;
        std::optional<platform::ui::Color> disabledFace;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            if (shown.id() == ExportDialog::kTemplateId && !shown.isEnabled(ExportDialog::kPasswordEditId) &&
                shown.isVisible(ExportDialog::kFrameRateEditId)) {
                const platform::ui::Image image = shown.render();
                platform::ui::savePngFile(image,
                                          std::filesystem::path(KESTROVA_SCREENSHOT_DIR) / "kestrova_program_amc_export.png");
                // A point inside each field, clear of its frame and its text.
                const auto faceOf = [&](int id) -> std::optional<platform::ui::Color> {
                    for (const platform::ui::DialogControlTemplate& control : shown.dialogTemplate().controls)
                        if (control.id == id) {
                            const platform::ui::PixelBounds at = platform::ui::toPixels(control.bounds);
                            return image.pixel(at.left + at.width - 4, at.top + at.height / 2);
                        }
                    return std::nullopt;
                };
                rateFace = faceOf(ExportDialog::kFrameRateEditId);
                disabledFace = faceOf(ExportDialog::kPasswordEditId);
            }
            shown.click(platform::ui::kDialogIdOk);
        });
        fileAnswers.push_back(exported);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Export..."}));
        EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(exported); })) << "Export writes the AMC file";
        platform::ui::setDialogHook({});
        ASSERT_TRUE(rateFace && disabledFace) << "the export shows the rate and a disabled password field";
        EXPECT_EQ(*disabledFace, *rateFace) << "the frame rate, which takes no typing, looks like a disabled field";

        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // Export Movie before anything is recorded says so and writes nothing,
    // and after a short run, with the physics debug lines switched on in
    // the property editor and drawn, writes the movie; Keyboard Options adds a
    // profile; the main toolbar at the top of a window as narrow as at a
    // first start becomes rows, and dragged to the left edge columns, of
    // buttons that all lie inside the window; Save Viewport's dialog
    // opens over the frame.
    void useTheToolsAroundTheScene()
    {
        startPastGettingStarted(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return;
        platform::ui::setDialogHook([](platform::ui::TemplateDialog& shown) {
            shown.click(shown.id() == ExportDialog::kTemplateId ? platform::ui::kDialogIdOk
                                                                : platform::ui::kDialogIdCancel);
        });

        // Nothing recorded yet: the person is told, and no file appears.
        const std::filesystem::path empty = dir / "movies" / "empty.avi";
        std::filesystem::create_directories(empty.parent_path());
        questions.clear();
        fileAnswers.push_back(empty);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Export Movie..."}));
        EXPECT_TRUE(waitUntil([&] { return !questions.empty(); })) << "Export Movie says why nothing was written";
        EXPECT_EQ(std::vector<std::string>{ExportMovieCommand::kNoFramesMessage}, questions);
        EXPECT_FALSE(std::filesystem::exists(empty));

        // With nothing selected the property editor shows the physics debug
        // lines' switches; ticking Enabled draws the lines (the bodies'
        // bounding boxes in yellow) over the run that follows.
        const int yellowBefore = debugYellowPixels(shownViewport());
        MainPhysicsAdapter& physics = runtime().getPhysicsAdapter();
        tickPropertyRow(kDebugLinesCategory, kDebugLinesSwitch);
        EXPECT_TRUE(physics.isDebugDrawEnabled()) << "the tick switches the debug lines on";
        // A click on the sky, which selects nothing, takes the keys back to
        // the 3D view.
        platform::ui::personClick(view(), view().width() / 2, 2);
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(view()); }));

        // A short run with Export Images on at the shipped size writes a
        // picture of the view's size (the first one after a second), then
        // the movie is written.
        ImageExporter& pictures = runtime().getImageExporter();
        const std::filesystem::path picture = dir / "pictures" / "0000.bmp";
        pictures.setDestination((dir / "pictures").string());
        pictures.setEnabled(true);
        keys("Ctrl+Space");
        EXPECT_TRUE(waitUntil([&] { return mode().getLastFrame() >= kProgramFirstSimulatedFrames; }));
        EXPECT_TRUE(waitUntil([&] { return debugYellowPixels(nextShownFrame()) > yellowBefore + kDebugLinePixels; }))
            << "the run draws the debug lines; " << yellowBefore << " yellow pixels before";
        saveScreenshot("kestrova_program_physics_debug_lines.png");
        EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(picture) || !runtime().isRunning(); }));
        EXPECT_TRUE(runtime().isRunning()) << "writing the picture does not end the run";
        keys("Space");
        EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); }));
        pictures.setEnabled(false);
        tickPropertyRow(kDebugLinesCategory, kDebugLinesSwitch);
        EXPECT_FALSE(physics.isDebugDrawEnabled()) << "a second tick switches the debug lines off";
        platform::ui::personClick(view(), view().width() / 2, 2);
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(view()); }));
        EXPECT_TRUE(waitUntil([&] { return debugYellowPixels(shownViewport()) <= yellowBefore; }))
            << "switched off, the lines are gone";
        {
            const std::string bytes = fileText(picture);
            ASSERT_GE(bytes.size(), std::size_t{DIB::kPixelOffset}) << "Export Images writes " << picture;
            const DIB::InfoHeader header =
                DIB::InfoHeader::read(reinterpret_cast<const std::uint8_t*>(bytes.data()) + DIB::kFileHeaderSize);
            EXPECT_EQ(view().width(), header.width);
            EXPECT_EQ(view().height(), header.height);
        }
        // A stretch of the run, its range typed into the export's options:
        // the run's length in frames follows the clock, and each frame costs
        // the movie's encoder about a second of processor time on a busy
        // machine.
        const std::filesystem::path movie = dir / "movies" / "run.avi";
        questions.clear();
        fileAnswers.push_back(movie);
        platform::ui::setDialogHook([](platform::ui::TemplateDialog& shown) {
            if (shown.id() == ExportDialog::kTemplateId)
                shown.setNumber(ExportDialog::kEndFrameEditId,
                                shown.number(ExportDialog::kStartFrameEditId) + kProgramMovieFrames);
            shown.click(shown.id() == ExportDialog::kTemplateId ? platform::ui::kDialogIdOk
                                                                : platform::ui::kDialogIdCancel);
        });
        // Where the progress window shows while the movie is written.
        std::optional<platform::ui::Rect> progressShown;
        platform::ui::FormTimer progressLook(1);
        progressLook.onTick([&] {
            if (!progressShown)
                progressShown = platform::ui::shownWindowFrame(ExportMovieCommand::kProgressCaption);
        });
        progressLook.setEnabled(true);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Export Movie..."}));
        EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(movie); })) << "Export Movie writes the run";
        EXPECT_TRUE(waitUntil([&] { return !questions.empty(); })) << "Export Movie says when it is done";
        progressLook.setEnabled(false);
        // Both ends of the range typed.
        EXPECT_EQ(std::vector<std::string>{ExportMovieCommand::writtenMessage(movie.string(), kProgramMovieFrames + 1)},
                  questions);
        {
            platform::video::MovieReader written;
            EXPECT_TRUE(written.open(movie, platform::video::MovieAccess::Read).ok());
            EXPECT_EQ(kProgramMovieFrames + 1, written.streamInfo().length) << "the movie holds the frames asked for";
        }
        ASSERT_TRUE(progressShown) << "the export shows its progress";
        expectOverTheMainWindow(*progressShown, "the Export progress window");

        // A picture the run cannot write (its folder is a file) ends the run
        // with the one report of a file not written: which file, and why.
        const std::filesystem::path taken = dir / "taken";
        std::ofstream(taken) << "a file where the pictures' folder should be";
        pictures.setDestination(taken.string());
        pictures.setEnabled(true);
        questions.clear();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Simulation", "Simulate"}));
        EXPECT_TRUE(waitUntil([&] { return !questions.empty(); })) << "the picture not written is told";
        EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); })) << "and ends the run";
        pictures.setEnabled(false);
        pictures.setDestination((dir / "pictures").string());
        ASSERT_EQ(1u, questions.size());
        EXPECT_EQ(0u, questions[0].rfind("Cannot write " + (taken / "").string(), 0)) << questions[0];
        EXPECT_NE(std::string::npos, questions[0].find(".bmp: ")) << questions[0];

        // Export Images on for this scene, then Ctrl+O of another: that
        // scene has export settings of its own (the defaults), and its run
        // writes nothing into the first scene's folder.
        pictures.setEnabled(true);
        std::filesystem::remove_all(dir / "pictures");
        std::filesystem::create_directories(dir / "pictures");
        const std::filesystem::path second = dir / "second.kps";
        std::filesystem::copy_file(ShippedSample::path(), second);
        answers.push_back(platform::ui::MessageAnswer::No); // should the scene ask to be saved
        fileAnswers.push_back(second);
        keys("Ctrl+O");
        EXPECT_TRUE(waitUntil([&] { return document().getPathName() == second; })) << "Ctrl+O opens the second scene";
        answers.clear();
        EXPECT_FALSE(pictures.isEnabled()) << "the second scene does not take the first one's Export Images";
        EXPECT_EQ("", pictures.getDestination());
        keys("Ctrl+Space");
        EXPECT_TRUE(waitUntil(
            [&] { return mode().getLastFrame() >= kProgramFirstSimulatedFrames + 3 * kProgramFramesASecondApart; }))
            << "the second scene records";
        keys("Space");
        EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); }));
        EXPECT_TRUE(std::filesystem::is_empty(dir / "pictures")) << "nothing is written into the first scene's folder";

        // Keyboard Options: Add Profile shows a new profile to rename.
        std::string added;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            if (shown.id() != HotkeyDialog::kDialogId) {
                shown.click(platform::ui::kDialogIdCancel);
                return;
            }
            EXPECT_TRUE(shown.isVisible(HotkeyDialog::kAddProfileId));
            shown.click(HotkeyDialog::kAddProfileId);
            added = shown.selectedText(HotkeyDialog::kProfileListId);
            const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
            platform::ui::savePngFile(shown.render(), folder / "kestrova_program_keyboard_profile_added.png");
            shown.pressKey(platform::ui::DialogKey::Escape);
        });
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Options", "Keyboard..."}));
        EXPECT_TRUE(waitUntil([&] { return !added.empty(); })) << "Keyboard Options opens";
        EXPECT_EQ("New Profile01", added);
        EXPECT_NE(nullptr, frame().getKeyMappingManager().getProfiles().find("New Profile01"));
        platform::ui::setDialogHook({});

        // The window as narrow as at a first start: the toolbar at the top
        // wraps into as many rows as it needs, every button inside the
        // window; wide again, one row.
        platform::ui::DockLayout& layout = *frame().panes().getDockLayout();
        platform::ui::DockPane& toolbar = *frame().panes().getButtonPanel()->pane();
        const ButtonPanel& bar = *frame().panes().getButtonPanel();
        // The pane as high as its caption and the bar's rows, more than one
        // when `wrapped`.
        const auto fitsItsRows = [&](bool wrapped) {
            const int high = bar.barSizes().horizontal.height;
            return !bar.isVertical() && toolbar.height() == toolbar.captionHeight() + high &&
                   (high > ButtonPanel::kBarThickness) == wrapped && !layout.layoutPending();
        };
        frame().window().setClientSize(kFirstStartWindowWidth, kProgramWindowHeight);
        EXPECT_TRUE(waitUntil([&] { return fitsItsRows(true); }))
            << "a window narrower than the bar's row takes more rows; the pane is " << toolbar.height() << " high";
        expectTheToolbarInsideTheWindow("the toolbar at the top of a narrow window");
        expectFrameOfTheViewsSize("the narrow window");
        // The bottom bar takes a second row for the fields that would reach
        // its transport buttons.
        expectTheFrameReadOutWhole("the narrow window");
        EXPECT_GT(frame().panes().getBottomPanel()->window()->height(), BottomPanel::kBarHeight) << "the narrow window";
        saveScreenshot("kestrova_program_toolbar_in_rows.png");
        frame().window().setClientSize(kProgramWindowWidth, kProgramWindowHeight);
        EXPECT_TRUE(waitUntil([&] { return fitsItsRows(false); }))
            << "a window wide enough holds the bar in one row";
        expectTheToolbarInsideTheWindow("the toolbar at the top");
        expectTheFrameReadOutWhole("the wide window");
        EXPECT_EQ(BottomPanel::kBarHeight, frame().panes().getBottomPanel()->window()->height()) << "the wide window";

        // The toolbar's caption dragged down to the left edge: columns of
        // buttons, as many as the window's height needs, as wide as they are
        // or as the caption over them.
        // Text over the caption bar, inside the pane's frame line.
        const auto captionText = [&toolbar] {
            return imagepixels::BandHasMarks(toolbar.render(), 2, 2, toolbar.width() - 2, toolbar.captionHeight() - 1);
        };
        EXPECT_TRUE(captionText()) << "the toolbar at the top shows its caption";
        const platform::ui::Rect atTheTop = toolbar.screenRect();
        const int dropY = toolbar.height() + view().height() / 2;
        platform::ui::personDrag(toolbar, toolbar.width() / 2, toolbar.captionHeight() / 2, 4 - toolbar.left(), dropY,
                                 platform::ui::PersonButton::Left);
        EXPECT_TRUE(waitUntil([&] { return layout.side(toolbar) == platform::ui::DockSide::Left; }))
            << "the toolbar docks at the left edge";
        EXPECT_TRUE(waitUntil([&] {
            return bar.isVertical() &&
                   toolbar.width() == std::max(bar.barSizes().vertical.width, toolbar.captionWidth()) &&
                   !layout.layoutPending();
        })) << "the columns, or the caption over them, are " << toolbar.width() << " pixels wide";
        EXPECT_GT(toolbar.width(), ButtonPanel::kBarThickness) << "a window lower than the bar takes more columns";
        expectTheToolbarInsideTheWindow("the toolbar at the left");
        EXPECT_TRUE(captionText()) << "the column shows its caption whole";
        // The viewport, narrower now, draws itself at its new size without
        // being asked.
        expectFrameOfTheViewsSize("the toolbar at the left");
        saveScreenshot("kestrova_program_toolbar_at_the_left.png");
        floatTheToolbarAndDockItAtTheLeftAgain();

        // The Property Editor hidden from the View menu widens the viewport,
        // and shown again narrows it; each size is drawn.
        const int withEditor = view().width();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"View", "Property Editor"}));
        EXPECT_TRUE(waitUntil([&] { return view().width() > withEditor && !layout.layoutPending(); }))
            << "hiding the Property Editor widens the viewport";
        expectFrameOfTheViewsSize("the Property Editor hidden");
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"View", "Property Editor"}));
        EXPECT_TRUE(waitUntil([&] { return view().width() == withEditor && !layout.layoutPending(); }))
            << "showing the Property Editor narrows the viewport again";
        expectFrameOfTheViewsSize("the Property Editor shown again");

        // Save Viewport's dialog opens over the main window.
        const std::filesystem::path views = dir / "views.qxv";
        fileRequests.clear();
        fileAnswers.push_back(views);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"View", "Save Viewport..."}));
        EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(views); })) << "Save Viewport writes the file";
        ASSERT_EQ(1u, fileRequests.size());
        EXPECT_EQ(&frame().window(), fileRequests.front().owner);

        // File > New Character: the window turns to the new character, its
        // menu bar rebuilt while the click that chose the command is still
        // being handled.
        platform::ui::setDialogHook([](platform::ui::TemplateDialog& shown) {
            shown.click(shown.id() == NewCharacterDialog::kTemplateId ? platform::ui::kDialogIdOk
                                                                      : platform::ui::kDialogIdCancel);
        });
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "New Character..."}));
        EXPECT_TRUE(waitUntil([&] { return frame().isCharacterDocument(); })) << "New Character opens a character";
        EXPECT_FALSE(platform::ui::menuLabelsOfCommand(frame().window(), CommandIds::kSaveCharacter).empty())
            << "the menu bar is the character's";
        saveScreenshot("kestrova_program_new_character.png");
        platform::ui::setDialogHook({});

        // The character's toolbar dragged back to the top of a window as
        // narrow as at a first start: its buttons, too, wrap into rows inside
        // the window.
        frame().window().setClientSize(kFirstStartWindowWidth, kProgramWindowHeight);
        const platform::ui::Rect atTheLeft = toolbar.screenRect();
        platform::ui::personDrag(toolbar, toolbar.width() / 2, toolbar.captionHeight() / 2,
                                 atTheTop.left + kFirstStartWindowWidth / 2 - atTheLeft.left,
                                 atTheTop.top + toolbar.captionHeight() / 2 - atTheLeft.top,
                                 platform::ui::PersonButton::Left);
        EXPECT_TRUE(waitUntil([&] { return layout.side(toolbar) == platform::ui::DockSide::Top; }))
            << "the toolbar docks at the top again";
        EXPECT_TRUE(waitUntil([&] { return fitsItsRows(true); }))
            << "the character's bar takes more rows; the pane is " << toolbar.height() << " high";
        expectTheToolbarInsideTheWindow("the character's toolbar at the top of a narrow window");
        saveScreenshot("kestrova_program_character_toolbar_in_rows.png");

        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    enum class SweptDocument { Scene, Character };

    // Every command of the main frame's table, once, on the sample scene or
    // on a new character made from it; every dialog answered by Cancel. On
    // the character only what its menu bar offers is chosen: the scene's
    // other commands are out of a person's reach there.
    void sweepTheCommands(SweptDocument document)
    {
        // Save Scene writes the scene it opened: a copy of the sample, so
        // the shipped one stays as it is.
        const std::filesystem::path copy = dir / ShippedSample::kFileName;
        std::filesystem::copy_file(ShippedSample::path(), copy);
        startTheProgram(copy);
        if (::testing::Test::HasFatalFailure())
            return;
        if (frame().gettingStarted().getDialog())
            keys("Return");
        const bool character = document == SweptDocument::Character;
        if (character) {
            platform::ui::setDialogHook([](platform::ui::TemplateDialog& shown) {
                shown.click(shown.id() == NewCharacterDialog::kTemplateId ? platform::ui::kDialogIdOk
                                                                          : platform::ui::kDialogIdCancel);
            });
            EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "New Character..."}));
            ASSERT_TRUE(waitUntil([&] { return frame().isCharacterDocument(); })) << "New Character opens a character";
        }
        std::vector<int> strayDialogs;
        platform::ui::setDialogHook([](platform::ui::TemplateDialog& shown) {
            // A dialog without a Cancel button is left with Escape.
            if (shown.hasControl(platform::ui::kDialogIdCancel))
                shown.click(platform::ui::kDialogIdCancel);
            else
                shown.pressKey(platform::ui::DialogKey::Escape);
        });
        platform::ui::setFolderHook(
            [](const platform::ui::FolderRequest&) -> std::optional<std::filesystem::path> { return std::nullopt; });
        platform::ui::setColorHook(
            [](const platform::ui::ColorRequest&) -> std::optional<platform::ui::Color> { return std::nullopt; });
        platform::ui::setFontHook([](const platform::ui::FontDialogRequest&) -> std::optional<platform::ui::FontDialogChoice> {
            return std::nullopt;
        });
        platform::ui::setOpenHook([](const std::string&) { return true; });
        // A modal window that no hook answers gets Escape, as a person
        // would give it, and is named in the failure.
        platform::ui::FormTimer strayCheck(kProgramStrayDialogCheckMs);
        int current = 0;
        strayCheck.onTick([&] {
            if (platform::ui::dismissModalWindow())
                strayDialogs.push_back(current);
        });
        strayCheck.setEnabled(true);
        for (const MainCommandRow& row : MainCommandMap::rows()) {
            for (int id = row.first; id <= row.last; ++id) {
                // Exit ends the program the sweep runs in.
                if (id == CommandIds::kExit)
                    continue;
                current = id;
                try {
                    // Chosen from its menu with the mouse where the menu bar
                    // offers it enabled, as a person chooses it (a command
                    // may rebuild the very menu it was chosen from); else
                    // run as its keys or tool bar button would run it.
                    const std::vector<std::string> labels = platform::ui::menuLabelsOfCommand(frame().window(), id);
                    if ((labels.empty() || !platform::ui::chooseMenuItem(frame().window(), labels)) && !character)
                        frame().getCommandRouter().execute(id);
                } catch (const std::exception& failure) {
                    ADD_FAILURE() << "command " << id << " threw: " << failure.what();
                } catch (...) {
                    ADD_FAILURE() << "command " << id << " threw";
                }
                platform::ui::Application::instance()->processEvents();
                // A run or a playback a command started ends before the next.
                // On a character the runtime keeps running once Pose Move is
                // chosen, and Stop does not end it there: that sweep checks
                // only that every command leaves the program running.
                if (runtime().isRunning())
                    frame().getCommandRouter().execute(CommandIds::kStop);
                if (!character) {
                    EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); })) << "command " << id;
                }
                EXPECT_TRUE(endings.empty()) << "command " << id << " ended the program";
                endings.clear();
            }
        }
        // The application's own commands and the view's, from their menus:
        // the file commands among them change the menu bar they are chosen
        // from.
        for (const MainCommandRow& row : MainCommandMap::otherRows()) {
            for (int id = row.first; id <= row.last; ++id) {
                const std::vector<std::string> labels = platform::ui::menuLabelsOfCommand(frame().window(), id);
                if (id == CommandIds::kExit || labels.empty())
                    continue;
                current = id;
                platform::ui::chooseMenuItem(frame().window(), labels);
                platform::ui::Application::instance()->processEvents();
                EXPECT_TRUE(endings.empty()) << "command " << id << " ended the program";
                endings.clear();
            }
        }
        strayCheck.setEnabled(false);
        platform::ui::setDialogHook({});
        platform::ui::setFolderHook({});
        platform::ui::setColorHook({});
        platform::ui::setFontHook({});
        platform::ui::setOpenHook({});
        for (int id : strayDialogs)
            ADD_FAILURE() << "command " << id << " showed a dialog that no test hook answers";
    }

    // The program started on its sample, then Ctrl+N and File > Import of
    // the walking take with "Create animation event" unticked: the take is
    // keyed. Answers the take's file.
    std::filesystem::path importTheWalkKeyedIntoANewScene()
    {
        startPastGettingStarted(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return {};
        platform::ui::setDialogHook([](platform::ui::TemplateDialog& shown) {
            if (shown.id() == ImportDialog::kTemplateId)
                shown.setChecked(ImportDialog::kAnimationEventBoxId, false);
            shown.click(platform::ui::kDialogIdOk);
        });
        const std::filesystem::path take = importTheWalkIntoANewScene();
        platform::ui::setDialogHook({});
        return take;
    }

    // Ctrl+N, then File > Import of the walking take, its dialogs answered
    // by the hook in place; answers the take's file once its character is in
    // the scene.
    std::filesystem::path importTheWalkIntoANewScene()
    {
        const std::set<std::string> sample = programCharacterNames();
        keys("Ctrl+N");
        EXPECT_TRUE(waitUntil([&] { return programCharacterNames() != sample; })) << "New Scene leaves the sample";
        EXPECT_TRUE(questions.empty()) << questions.front();

        const std::filesystem::path take = dir / "takes" / "Walk.bvh";
        std::filesystem::create_directories(take.parent_path());
        std::ofstream(take) << takefiletest::walkingTake(programWorld()->getFrameBuffer().getFrameRate());
        const std::size_t characters = programCharacterNames().size();
        fileAnswers.push_back(take);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Import..."}));
        EXPECT_TRUE(waitUntil([&] { return programCharacterNames().size() == characters + 1; }))
            << "the take brings its character";
        return take;
    }

    // The walk imported into a new scene from the sample, its dialogs
    // confirmed, and simulated past the frames of its animation event.
    struct SimulatedTake {
        std::filesystem::path take;
        int first = 0;
        int last = 0;
    };
    SimulatedTake simulateTheWalkInANewScene()
    {
        SimulatedTake simulated;
        startPastGettingStarted(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return simulated;
        platform::ui::setDialogHook(
            [](platform::ui::TemplateDialog& shown) { shown.click(platform::ui::kDialogIdOk); });
        simulated.take = importTheWalkIntoANewScene();
        std::tie(simulated.first, simulated.last) = animationEventFrames();
        [&] { ASSERT_LT(simulated.first, simulated.last) << "the take's animation event"; }();
        if (!::testing::Test::HasFatalFailure())
            simulatePast(simulated.last);
        return simulated;
    }

    // New Scene, File > Import of a BVH take, Ctrl+Space past its end,
    // Space, File > Export of the take's frames: the file written holds the
    // joint angles and root path of the file read, frame for frame.
    void importSimulateAndExportATake()
    {
        const SimulatedTake simulated = simulateTheWalkInANewScene();
        if (::testing::Test::HasFatalFailure())
            return;
        const auto& [take, first, last] = simulated;
        saveScreenshot("kestrova_program_take_simulated.png");

        exportTheTakeAndCompare(take, "WalkBack.bvh", first, last, "the exported take");
    }

    // File > Export of the frames from `first` to `last`, typed into its
    // options, beside the take, in the format the name's extension gives:
    // the file written holds the take's joint angles and root path, frame
    // for frame.
    void exportTheTakeAndCompare(const std::filesystem::path& take, const std::string& name, int first, int last,
                                 const std::string& what)
    {
        const std::filesystem::path exported = dir / "takes" / name;
        platform::ui::setDialogHook([first, last](platform::ui::TemplateDialog& shown) {
            if (shown.id() == ExportDialog::kTemplateId) {
                shown.setNumber(ExportDialog::kStartFrameEditId, first);
                shown.setNumber(ExportDialog::kEndFrameEditId, last);
            }
            shown.click(platform::ui::kDialogIdOk);
        });
        fileAnswers.push_back(exported);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Export..."}));
        EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(exported); })) << "Export writes the take";
        platform::ui::setDialogHook({});
        EXPECT_TRUE(questions.empty()) << questions.front();
        std::string format = exported.extension().string().substr(1);
        toUpperCase(format);
        takefiletest::expectSameTake(takefiletest::readTakeFile("BVH", take.string(), take.string()),
                                     takefiletest::readTakeFile(format, exported.string(), exported.string()), what);
    }

    // The frames of the scene's animation event, {0, 0} without one.
    std::pair<int, int> animationEventFrames()
    {
        std::pair<int, int> frames{0, 0};
        for (const auto& event : programWorld()->getScene().getEvents())
            if (event->getEventType() == QXData::TriggeredEventInterface::ANIMATION)
                frames = {event->getStartFrameNumber(), event->getEndFrameNumber()};
        return frames;
    }

    // Ctrl+Space until the run has recorded past `last`, then Space.
    void simulatePast(int last)
    {
        keys("Ctrl+Space");
        EXPECT_TRUE(waitUntil([&] { return mode().getLastFrame() > last + 1; })) << "the run records past the take";
        keys("Space");
        EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); })) << "Space stops the simulation";
    }

    // A BVH take imported, simulated and exported as FBX; New Scene, File >
    // Import of that FBX file, simulated past its end and exported as BVH:
    // each file written holds the first take's joint angles and root path.
    void carryATakeThroughFbxAndBack()
    {
        const SimulatedTake simulated = simulateTheWalkInANewScene();
        if (::testing::Test::HasFatalFailure())
            return;
        const auto& [take, first, last] = simulated;
        exportTheTakeAndCompare(take, "Walk.fbx", first, last, "the take exported as FBX");
        if (::testing::Test::HasFatalFailure())
            return;

        const std::set<std::string> before = programCharacterNames();
        answers.push_back(platform::ui::MessageAnswer::No); // the simulated scene is not saved
        keys("Ctrl+N");
        EXPECT_TRUE(waitUntil([&] { return programCharacterNames() != before; })) << "New Scene";
        ASSERT_EQ(1u, questions.size()) << "New asks whether to save the simulated scene";
        questions.clear();
        const std::size_t characters = programCharacterNames().size();
        platform::ui::setDialogHook(
            [](platform::ui::TemplateDialog& shown) { shown.click(platform::ui::kDialogIdOk); });
        fileAnswers.push_back(dir / "takes" / "Walk.fbx");
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Import..."}));
        EXPECT_TRUE(waitUntil([&] { return programCharacterNames().size() == characters + 1; }))
            << "the FBX take brings its character";
        const auto [fbxFirst, fbxLast] = animationEventFrames();
        ASSERT_LT(fbxFirst, fbxLast) << "the FBX take's animation event";
        simulatePast(fbxLast);
        saveScreenshot("kestrova_program_fbx_take_simulated.png");
        exportTheTakeAndCompare(take, "WalkFromFbx.bvh", fbxFirst, fbxLast, "the FBX take exported as BVH");
        EXPECT_TRUE(questions.empty()) << questions.front();
    }

    // New Scene, File > Import of a BVH take with "Create animation event"
    // unticked: the take is keyed frame for frame, and moving through the
    // frames shows the figure in each frame's pose before any run.
    void importAKeyedTakeAndMoveThroughItsFrames()
    {
        importTheWalkKeyedIntoANewScene();
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_TRUE(questions.empty()) << questions.front();
        ASSERT_GE(mode().getLastFrame(), kProgramKeyedTakeFrames.back()) << "the keys fill the take's frames";

        std::vector<platform::ui::Image> shown;
        for (const int key : kProgramKeyedTakeFrames) {
            typeTheViewFrame(key);
            expectTheFrameShownAround(key);
            shown.push_back(shownViewport());
            saveScreenshot("kestrova_program_keyed_take_frame_" + std::to_string(key) + ".png");
        }
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b)
                EXPECT_FALSE(sameImage(shown[a], shown[b]))
                    << "frames " << kProgramKeyedTakeFrames[a] << " and " << kProgramKeyedTakeFrames[b]
                    << " show the figure in one pose";
        EXPECT_TRUE(questions.empty()) << questions.front();
    }

    // New Scene, File > Import of a BVH take with "Create animation event"
    // unticked, Ctrl+Space a second past its last key, Space: physics goes
    // on from the last key with the figure in one piece, whose hips never
    // rise above the last key's, and File > Export over the keyed frames
    // writes the file's take, its last frame included.
    void importAKeyedTakeSimulatePastItsLastKeyAndExportIt()
    {
        const std::filesystem::path take = importTheWalkKeyedIntoANewScene();
        if (::testing::Test::HasFatalFailure())
            return;
        World& world = *programWorld();
        QXData::StoredJoint* hips = nullptr;
        for (const auto& [name, character] : world.getScene().getCharacters())
            if (QXData::StoredJoint* found = character->findRelationship("Hips"))
                hips = found;
        ASSERT_NE(nullptr, hips) << "the take's character";
        const int last = runtime().getPlaybackEndFrame();
        ASSERT_GT(last, 1) << "the keys fill the take's frames";

        keys("Ctrl+Space");
        const int past = last + static_cast<int>(world.getFrameBuffer().getFrameRate());
        EXPECT_TRUE(waitUntil([&] { return mode().getLastFrame() > past; })) << "the run records past the keys";
        keys("Space");
        EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); })) << "Space stops the simulation";
        EXPECT_TRUE(questions.empty()) << questions.front();
        keys("Ctrl+Right");
        EXPECT_TRUE(waitUntil([&] { return mode().getCurrentFrame() == mode().getLastFrame() - 1; }))
            << "Ctrl+Right goes to the last recorded frame, not " << mode().getCurrentFrame();
        saveScreenshot("kestrova_program_keyed_take_past_its_last_key.png");
        {
            // The frames of the run, read as the viewport reads them.
            RendererLock lock(OglRenderer::getInstance());
            FrameBufferIterator at(&world.getFrameBuffer());
            at.goToFrame(last + FrameBuffer::kFirstRecordedFrame);
            const float lastKeyed = hips->getWorldTM(&at)(3, 1);
            for (int frame = last + FrameBuffer::kFirstRecordedFrame; frame <= past; ++frame) {
                at.goToFrame(frame);
                EXPECT_LE(hips->getWorldTM(&at)(3, 1), lastKeyed + 0.02f)
                    << "the hips rise at recorded frame " << frame << ", the last key's being " << last + 1;
            }
        }

        exportTheTakeAndCompare(take, "KeyedBack.bvh", 0, last, "the keyed take exported after the run");
    }

    // Options > Display, View page: a person types 999999999 major grid
    // divisions. The grid takes each count typed on the way while a viewport
    // can show it and none beyond; Close refuses the field naming it and the
    // text, the field shows the count in use, the window stays, the viewport
    // goes on drawing, and the next Close closes it.
    void typeMoreGridDivisionsThanAViewportShows()
    {
        startPastGettingStarted(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Options", "Display..."}));
        AdvRenderOptions& options = *frame().panes().getDisplayOptions();
        auto* display = dynamic_cast<platform::ui::Form*>(options.window());
        ASSERT_NE(nullptr, display);
        EXPECT_TRUE(waitUntil([&] { return display->visible(); })) << "Options > Display shows";
        ASSERT_TRUE(options.sheet().setActivePage(kDisplayViewPage));
        GridPropertyPage& page = options.viewPage();
        platform::ui::Widget* field = page.dialog().shownControl(GridPropertyPage::kMajorDivisionsEditId);
        ASSERT_NE(nullptr, field);
        EXPECT_TRUE(waitUntil([&] { return field->visible(); })) << "the View page shows its fields";
        Renderer& renderer = *page.getRenderer();
        const std::string bound = std::to_string(Renderer::largestGridDivisions(renderer.getGridNumMinor()));
        platform::ui::personClick(*field, field->width() / 2, field->height() / 2);
        keys("Ctrl+A");
        const std::string digits = "999999999";
        for (char digit : digits)
            keys(std::string(1, digit));
        // The field holds what was typed, after whatever it showed that the
        // click left in it.
        const std::string typed = page.dialog().text(GridPropertyPage::kMajorDivisionsEditId);
        EXPECT_EQ(typed.size() - digits.size(), typed.rfind(digits)) << typed;
        EXPECT_LE(renderer.getGridNumMajor(), std::stoi(bound)) << "the grid takes no count beyond the bound";
        shownViewport();
        platform::ui::savePngFile(display->render(), std::filesystem::path(KESTROVA_SCREENSHOT_DIR) /
                                                         "kestrova_program_grid_divisions_bound.png");
        saveScreenshot("kestrova_program_grid_of_the_most_divisions.png");
        std::vector<platform::ui::MessageRequest> refused;
        platform::ui::MessageHook recorder =
            platform::ui::setMessageHook([&refused](const platform::ui::MessageRequest& request) {
                refused.push_back(request);
                return platform::ui::MessageAnswer::Ok;
            });
        display->close();
        EXPECT_TRUE(waitUntil([&] { return !refused.empty(); })) << "Close refuses the field";
        ASSERT_EQ(1u, refused.size());
        EXPECT_EQ("Major Divisions cannot be \"" + typed + "\": it must be a whole number from 0 to " + bound + ".",
                  refused.front().text);
        EXPECT_EQ(std::to_string(renderer.getGridNumMajor()),
                  page.dialog().text(GridPropertyPage::kMajorDivisionsEditId))
            << "the field shows the count in use";
        EXPECT_TRUE(waitUntil([&] { return display->visible(); })) << "the window stays";
        display->close();
        EXPECT_TRUE(waitUntil([&] { return !display->visible(); })) << "Close answers";
        platform::ui::setMessageHook(std::move(recorder));
        EXPECT_EQ(1u, refused.size());
        shownViewport();
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // A preferences file as a damaged or foreign one leaves it: the user's
    // render settings, the main window's stored placement and the Property
    // Editor's stored floating place, each one when given.
    struct DamagedPreferences {
        const char* name;
        std::string renderSettings; // inside <View>
        std::string placement;
        std::string propertyEditorState;
        std::string refusal; // empty: the program starts without a word
        std::string paneList = {};       // the stored list of panes, as given
        std::string versionControl = {}; // the version-control file's bytes
        std::string registry = {};       // the settings store's bytes
        // The file the refusal names, when not the render settings.
        std::function<std::filesystem::path()> refusedFile = {};
        // An entry of the path table's imports, by name, that the program's
        // copy of the table no longer holds.
        std::string droppedImport = {};
        // Save Colours is then clicked on Options > Display, which has no
        // file to save them in.
        bool saveColours = false;
    };

    // The version-control preferences the program reads, found as it finds
    // them: in its own copy of the data folder.
    static std::filesystem::path programVersionControlFile()
    {
        return PreferencesLocation::forReading(FileProject::getSystemProject().getImportPath(
            OrvSEngine::kVersionControlImportType, OrvSEngine::kVersionControlImportName));
    }

    static std::vector<DamagedPreferences> damagedPreferences()
    {
        const std::string tooMany = ": no viewport shows more than 4096 grid lines across";
        return {
            {"grid of 4294967295 divisions", "<Grid><NumMajor>4294967295</NumMajor></Grid>", "", "",
             "The value of <NumMajor> is 4294967295, above 4096" + tooMany},
            {"grid of -1 divisions", "<Grid><NumMajor>20</NumMajor><NumMinor>-1</NumMinor></Grid>", "", "",
             "The value of <NumMinor> is -1, below 0: a grid cannot have fewer than no divisions"},
            {"grid of 999999999 minor divisions", "<Grid><NumMajor>20</NumMajor><NumMinor>999999999</NumMinor></Grid>",
             "", "", "The value of <NumMinor> is 999999999, above 204" + tooMany},
            {"grid width of nan", "<Grid><Width>nan</Width></Grid>", "", "",
             "The value of <Width> is nan, not a finite number"},
            {"negative font size", "<Font typeFace=\"Tahoma\" size=\"-9\"/>", "", "",
             "The attribute size of <Font> is -9, below 0: a text cannot be smaller than nothing"},
            {"main window of 32767 x 32767", "", "1,0,0,32767,32767", "", ""},
            {"main window near the end of int", "", "1,2147483600,2147483600,640,480", "", ""},
            {"floating Property Editor of 100000 x 100000", "", "", "4,1,0,30,40,100000,100000", ""},
            {"floating Property Editor near the end of int", "", "", "4,1,0,2147483600,2147483600,300,400", ""},
            {"grid count written 9999999e-6", "<Grid><NumMajor>9999999e-6</NumMajor></Grid>", "", "",
             "The value of <NumMajor> is 9999999e-6, not a whole number"},
            {"grid count written 99999e-4", "<Grid><NumMajor>20</NumMajor><NumMinor>99999e-4</NumMinor></Grid>", "", "",
             "The value of <NumMinor> is 99999e-4, not a whole number"},
            {"the seven panes listed 30,000 times", "", "", "", "", sevenPanesRepeated(30000)},
            {"a placement of 50 MB", "", std::string(50u * 1024 * 1024, '7'), "", ""},
            {"version-control file cut at 100 bytes", "", "", "", OrvSEngine::kVersionControlLoadFailedText, "",
             std::string(kCutVersionControl), "", programVersionControlFile},
            {"version-control file of random bytes", "", "", "", OrvSEngine::kVersionControlLoadFailedText, "",
             randomBytes(189), "", programVersionControlFile},
            {"settings store of random bytes", "", "", "", OrvActionApp::kSettingsDamagedText, "", "", randomBytes(400),
             [] { return platform::os::registryHiveFile(platform::os::RegistryHive::CurrentUser); }},
            // The materials take their defaults, as at a first start.
            {"path table without the user material file", "", "", "", "", "", "", "", {}, "userMaterial", true},
        };
    }

    // Takes the import of that name out of the program's own copy of the
    // path table, before the program first reads it.
    static void dropPathTableImport(const std::string& name)
    {
        const std::filesystem::path table = FileProject::getSystemPathsFile();
        ASSERT_FALSE(platform::os::SuiteFolders::find(platform::os::programFolder()).holdsData(table))
            << table << " lies in the build's data folder, which other test programs read";
        std::istringstream lines(TempDir::readFile(table));
        std::string kept;
        bool dropped = false;
        for (std::string line; std::getline(lines, line);) {
            const bool named = line.find("name=\"" + name + "\"") != std::string::npos;
            dropped = dropped || named;
            if (!named)
                kept += line + "\n";
        }
        ASSERT_TRUE(dropped) << table << " names no import " << name;
        TempDir::writeFile(table, kept);
    }

    // The first 100 bytes of a version-control preferences file.
    static constexpr const char* kCutVersionControl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                      "<VersionControlPreferences System=\"Perforce\">\n\t<Actions OnOpe";

    static std::string randomBytes(std::size_t count)
    {
        std::minstd_rand bytes(262);
        std::string made;
        for (std::size_t i = 0; i < count; ++i)
            made.push_back(static_cast<char>(bytes() & 0xff));
        return made;
    }

    static std::string sevenPanesRepeated(int times)
    {
        std::string list;
        for (int i = 0; i < times; ++i)
            for (const MainPaneSpec& pane : MainPaneTable::panes())
                list += (list.empty() ? "" : ",") + std::to_string(pane.controlId);
        return list;
    }

    // The program starts over the damaged file to a main window that lies on
    // the screen with a viewport that draws, and says so by the file's name
    // when it refuses a number; nothing ends it.
    void startOverDamagedPreferences(const DamagedPreferences& damaged)
    {
        if (!damaged.droppedImport.empty()) {
            ASSERT_NO_FATAL_FAILURE(dropPathTableImport(damaged.droppedImport));
        }
        const std::filesystem::path rendererFile =
            platform::os::registryHiveFolder(platform::os::RegistryHive::CurrentUser) / "userRenderer.xml";
        if (!damaged.renderSettings.empty()) {
            std::filesystem::create_directories(rendererFile.parent_path());
            std::ofstream(rendererFile) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Renderer name=\"Tavolant\">"
                                        << "<View><IsRunningFirstTime>false</IsRunningFirstTime>"
                                        << damaged.renderSettings << "</View></Renderer>\n";
        }
        const platform::ui::ApplicationProfile profile(OrvActionApp::kRegistryKey, OrvActionApp::kProfileName);
        if (!damaged.placement.empty())
            profile.writeString(MainFrame::kLayoutSection, MainFrame::kPlacementValue, damaged.placement);
        if (!damaged.propertyEditorState.empty()) {
            const std::string id = std::to_string(MainPaneTable::kPropertyEditorId);
            profile.writeString(MainFrame::kBarStateSection, platform::ui::DockLayout::kPaneListValue, id);
            profile.writeString(MainFrame::kBarStateSection, platform::ui::DockLayout::kPaneValuePrefix + id,
                                damaged.propertyEditorState);
        }
        if (!damaged.paneList.empty())
            profile.writeString(MainFrame::kBarStateSection, platform::ui::DockLayout::kPaneListValue,
                                damaged.paneList);
        const std::filesystem::path versionControlFile = programVersionControlFile();
        if (!damaged.versionControl.empty()) {
            ASSERT_FALSE(platform::os::SuiteFolders::find(platform::os::programFolder()).holdsData(versionControlFile))
                << versionControlFile << " lies in the build's data folder, which other test programs read";
            std::ofstream(versionControlFile, std::ios::binary) << damaged.versionControl;
        }
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        GraphicsSwitch::setGraphicsDisabled(false);
        JournalApp& made = makeApp();
        if (!damaged.registry.empty()) {
            std::ofstream(platform::os::registryHiveFile(platform::os::RegistryHive::CurrentUser), std::ios::binary)
                << damaged.registry;
            // The store set aside names no server of a test: the default one
            // fails at once.
            made.setUpdateCheckTimeout(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(made.InitInstance({}));
        ASSERT_NE(nullptr, app->getMainFrame());
        EXPECT_EQ(rendererFile.string(), RenderProperties::getUserSettingsPath());
        EXPECT_TRUE(waitUntil([&] { return frame().window().visible(); })) << "the main window shows";
        shownViewport();
        if (damaged.refusal.empty()) {
            EXPECT_TRUE(questions.empty()) << questions.front();
        } else {
            EXPECT_TRUE(waitUntil([&] { return !questions.empty(); })) << "the refusal is shown";
            ASSERT_EQ(1u, questions.size());
            const std::string refused =
                damaged.refusedFile ? damaged.refusedFile().string() : "Error in file '" + rendererFile.string() + "'";
            EXPECT_NE(std::string::npos, questions[0].find(refused)) << questions[0];
            EXPECT_NE(std::string::npos, questions[0].find(damaged.refusal)) << questions[0];
        }
        const std::vector<platform::ui::Screens::Screen> screens = platform::ui::Screens::list();
        ASSERT_FALSE(screens.empty());
        const platform::ui::Rect screen = screens.front().bounds;
        const auto onScreen = [&](const platform::ui::Rect& shown) {
            return shown.left >= screen.left && shown.top >= screen.top && shown.right <= screen.right &&
                   shown.bottom <= screen.bottom && shown.right > shown.left && shown.bottom > shown.top;
        };
        const platform::ui::Rect window = frame().window().screenRect();
        EXPECT_TRUE(onScreen(window)) << "the main window at " << window.left << ".." << window.right << " x "
                                      << window.top << ".." << window.bottom;
        platform::ui::DockPane* editor = frame().panes().getDockLayout()->pane(MainPaneTable::kPropertyEditorId);
        ASSERT_NE(nullptr, editor);
        if (editor->visible()) {
            const platform::ui::Rect pane = editor->screenRect();
            EXPECT_TRUE(onScreen(pane)) << "the Property Editor at " << pane.left << ".." << pane.right << " x "
                                        << pane.top << ".." << pane.bottom;
            EXPECT_GT(editor->render().width(), 0) << "the Property Editor paints";
        }
        // The viewport goes on drawing: no grid holds its thread.
        shownViewport();
        std::string picture = std::string("kestrova_program_damaged_") + damaged.name + ".png";
        std::replace_if(picture.begin(), picture.end(), [](char c) { return c == ' ' || c == ','; }, '_');
        saveScreenshot(picture);
        if (damaged.saveColours)
            saveColoursWithNowhereToSaveThem(damaged.droppedImport);
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
        // A damaged file was written again whole.
        if (!damaged.versionControl.empty()) {
            const std::filesystem::path defaults = dir / "defaultVersionControl.xml";
            VersionControlManager().save(defaults.string());
            EXPECT_EQ(fileText(defaults), fileText(versionControlFile))
                << versionControlFile << " holds the defaults";
        }
        if (!damaged.registry.empty()) {
            EXPECT_TRUE(profile.writeString(MainFrame::kLayoutSection, "Kept", "yes"));
            EXPECT_EQ("yes", profile.getString(MainFrame::kLayoutSection, "Kept"));
        }
    }

    // Options > Display, Colours page: a person clicks Save Colours where
    // the path table names no file for them. One box says why, naming what
    // is missing, and the program goes on.
    void saveColoursWithNowhereToSaveThem(const std::string& missing)
    {
        questions.clear();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Options", "Display..."}));
        AdvRenderOptions& options = *frame().panes().getDisplayOptions();
        auto* display = dynamic_cast<platform::ui::Form*>(options.window());
        ASSERT_NE(nullptr, display);
        EXPECT_TRUE(waitUntil([&] { return display->visible(); })) << "Options > Display shows";
        ASSERT_TRUE(options.sheet().setActivePage(AdvRenderOptions::kColourPage));
        platform::ui::Widget* save =
            options.colourPage().dialog().shownControl(RenderOptionsPropertyPage::kSaveColoursId);
        ASSERT_NE(nullptr, save);
        EXPECT_TRUE(waitUntil([&] { return save->visible(); })) << "the Colours page shows its button";
        platform::ui::personClick(*save, save->width() / 2, save->height() / 2);
        EXPECT_TRUE(waitUntil([&] { return !questions.empty(); })) << "Save Colours tells why it saved nothing";
        ASSERT_EQ(1u, questions.size());
        EXPECT_NE(std::string::npos, questions[0].find(OglRenderer::kColoursNotSavedText)) << questions[0];
        EXPECT_NE(std::string::npos, questions[0].find(missing)) << questions[0];
        display->close();
        EXPECT_TRUE(waitUntil([&] { return !display->visible(); })) << "Close answers";
        shownViewport();
    }

    // A person's display settings that hold, beside their own values, a
    // select buffer of 2147483647 entries and cylinders of 2147483647 slices
    // and stacks: the program starts to a working window whose viewport
    // draws the sample's shapes, names the three values in one box, keeps
    // the person's other settings and writes them back without the three.
    void startOverSettingsNoPictureCanUse()
    {
        const std::filesystem::path rendererFile =
            platform::os::registryHiveFolder(platform::os::RegistryHive::CurrentUser) / "userRenderer.xml";
        std::filesystem::create_directories(rendererFile.parent_path());
        std::ofstream(rendererFile)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Renderer name=\"Tavolant\"><View>"
            << "<IsRunningFirstTime>false</IsRunningFirstTime><Font typeFace=\"Tahoma\" size=\"12\"/>"
            << "<Grid><GridOn>true</GridOn><Width>40.0</Width><Length>30.0</Length><NumMajor>8</NumMajor>"
            << "<NumMinor>2</NumMinor></Grid></View><Graphics><PrimitiveGraphics>"
            << "<Geometry type=\"Sphere\"><Slices>24</Slices><Stacks>12</Stacks></Geometry>"
            << "<Geometry type=\"Cylinder\"><Slices>2147483647</Slices><Stacks>2147483647</Stacks><Caps>true</Caps>"
            << "<Axis>z</Axis></Geometry></PrimitiveGraphics></Graphics><Input>"
            << "<SelectionTool pickingSensitivity=\"7\" initialSelectBufSize=\"2147483647\"/>"
            << "<CameraTool showAxes=\"true\"><MouseCalibration yawPitch=\"0.25\" panCrane=\"2.0\" "
            << "mouseDolly=\"0.5\" wheelDolly=\"-0.125\"/></CameraTool></Input></Renderer>\n";
        startTheProgram(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_TRUE(waitUntil([&] { return frame().window().visible(); })) << "the main window shows";
        EXPECT_TRUE(waitUntil([&] { return !questions.empty(); })) << "the refusals are shown";
        ASSERT_EQ(1u, questions.size()) << "one box";
        for (const char* refused : {"The attribute initialSelectBufSize of <SelectionTool> is 2147483647, above",
                                    "The value of <Slices> is 2147483647, above 256",
                                    "The value of <Stacks> is 2147483647, above 256"})
            EXPECT_NE(std::string::npos, questions[0].find(refused)) << questions[0];
        EXPECT_NE(std::string::npos, questions[0].find("Error in file '" + rendererFile.string() + "'"))
            << questions[0];
        {
            OglRenderer& renderer = OglRenderer::getInstance();
            RendererLock lock(renderer);
            EXPECT_EQ(40.0f, renderer.getGridWidth());
            EXPECT_EQ(30.0f, renderer.getGridLength());
            EXPECT_EQ(8, renderer.getGridNumMajor());
            EXPECT_EQ(12, renderer.getFontSize());
            EXPECT_EQ(24, renderer.getSphereSlices());
            EXPECT_EQ(RenderProperties::kDefaultCylinderSlices, renderer.getCylinderSlices());
            EXPECT_EQ(RenderProperties::kDefaultCylinderStacks, renderer.getCylinderStacks());
            EXPECT_EQ(7, renderer.getPickingSensitivity());
            EXPECT_EQ(0.25f, renderer.getCameraYawPitch());
            EXPECT_EQ(ToolInputState::kDefaultPickBufferEntries, renderer.getViewportInput().getPickBuffer().size());
        }
        // A cylinder is made and drawn: no display list of 2^31 stacks
        // holds the drawing thread.
        if (frame().gettingStarted().getDialog())
            keys("Return");
        EXPECT_TRUE(waitUntil([&] { return frame().gettingStarted().getDialog() == nullptr; }));
        const std::size_t bodies = environmentBodyCount();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Environment", "Create Cylinder Mass Object"}));
        EXPECT_TRUE(waitUntil([&] { return environmentBodyCount() == bodies + 1; })) << "the cylinder appears";
        shownViewport();
        shownViewport();
        saveScreenshot("kestrova_program_settings_no_picture_can_use.png");
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
        const std::string kept = fileText(rendererFile);
        EXPECT_NE(std::string::npos, kept.find("<Width>40.0</Width>")) << kept;
        EXPECT_NE(std::string::npos, kept.find("pickingSensitivity=\"7\"")) << kept;
        EXPECT_EQ(std::string::npos, kept.find("2147483647")) << kept;
    }

    // Runs the event loop, as a modal box's does, until it has been idle
    // `passes` times; the program's own idle work runs in each pass. Idle
    // time comes after a burst of events: a queued call after each pass
    // stands for the box's own events (painting, the pointer moving).
    void runIdlePasses(int passes)
    {
        platform::ui::Application& application = *platform::ui::Application::instance();
        platform::ui::IdleHook program = application.setIdleHook({});
        int ran = 0;
        application.setIdleHook([&](int count) {
            const bool more = program && program(count);
            if (more)
                return true;
            if (++ran == passes)
                application.quit(0);
            else
                platform::ui::GuiThread::post([] {});
            return false;
        });
        application.run();
        application.setIdleHook(std::move(program));
    }

    // A file of the installed data folder, which cannot be defaulted, cut in
    // half: the program names the file and its fault in one box and ends
    // cleanly, without a window, instead of ending with no word.
    void startOverADamagedInstalledFile(const std::string& relative)
    {
        const std::filesystem::path damaged = platform::os::SuiteFolders::find().data / relative;
        ASSERT_TRUE(std::filesystem::exists(damaged)) << damaged;
        const std::string whole = fileText(damaged);
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        GraphicsSwitch::setGraphicsDisabled(false);
        // The real box holds its answer while its event loop runs: whatever
        // the half-started program runs from the loop runs under it.
        std::vector<std::string> windowsUnderTheBox;
        bool documentUnderTheBox = false;
        platform::ui::setMessageHook([&](const platform::ui::MessageRequest& request) {
            questions.push_back(request.text);
            windowsUnderTheBox = platform::ui::openWindowNames();
            documentUnderTheBox = OrvActionDoc::getDocument() != nullptr;
            runIdlePasses(kIdlePassesUnderABox);
            return platform::ui::MessageAnswer::Ok;
        });
        JournalApp& made = makeApp();
        EXPECT_FALSE(made.InitInstance({})) << "the program ends";
        EXPECT_EQ(std::vector<std::string>{}, windowsUnderTheBox) << "the box stands alone";
        EXPECT_FALSE(documentUnderTheBox) << "no document, whole or half-made, is left for the box's event loop";
        EXPECT_TRUE(waitUntil([&] { return !questions.empty(); })) << "the damage is told";
        ASSERT_EQ(1u, questions.size());
        EXPECT_NE(std::string::npos, questions[0].find(OrvActionApp::kInstallDamagedText)) << questions[0];
        EXPECT_NE(std::string::npos, questions[0].find(damaged.string())) << questions[0];
        EXPECT_EQ(std::string::npos, questions[0].find("could not be found")) << questions[0];
        EXPECT_TRUE(app->getMainFrame() == nullptr || !frame().window().visible()) << "no window shows";
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // The sample started and greeted, a box mass object and a box fluid
    // object added to its environment.
    void startWithEnvironmentObjects()
    {
        startPastGettingStarted(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return;
        const std::size_t bodies = environmentBodyCount();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Environment", "Create Box Mass Object"}));
        EXPECT_TRUE(waitUntil([&] { return environmentBodyCount() == bodies + 1; })) << "the box appears";
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Environment", "Create Box Fluid Object"}));
    }

    // A Batch Mode job run over a scene with changes: Run asks to save them
    // first, and after the batch the window holds a new untitled scene, so
    // the next Save cannot write the job's scene over the person's file.
    void runABatchJobOverAModifiedScene()
    {
        const std::filesystem::path mine = dir / "mine.kps";
        const std::filesystem::path jobScene = dir / "job.kps";
        std::filesystem::copy_file(ShippedSample::path(), mine);
        std::filesystem::copy_file(ShippedSample::path(), jobScene);
        startPastGettingStarted(mine);
        if (::testing::Test::HasFatalFailure())
            return;
        // The pose tool chosen from the Edit menu shows as checked there, in
        // either mode.
        chooseDisplayItem(CommandIds::kPoseMove, true);
        chooseDisplayItem(CommandIds::kPoseRotate, true);
        EXPECT_EQ(std::optional<bool>(false),
                  platform::ui::menuItemChecked(frame().window(),
                                                platform::ui::menuLabelsOfCommand(frame().window(), CommandIds::kPoseMove)))
            << "Pose Move is no longer the tool";
        chooseDisplayItem(CommandIds::kSelectionTool, true);
        const std::size_t bodies = environmentBodyCount();
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Environment", "Create Box Mass Object"}));
        EXPECT_TRUE(waitUntil([&] { return environmentBodyCount() == bodies + 1; })) << "the box appears";
        EXPECT_TRUE(document().isProjectModified()) << "the box is a change of the scene";

        // One job on the other scene, no output folder: simulated, nothing
        // exported. Run, the question answered Yes, the export options
        // confirmed; Cancel once the job has run.
        bool jobRan = false;
        bool optionsConfirmed = false;
        questions.clear();
        answers.push_back(platform::ui::MessageAnswer::Yes);
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            if (shown.id() == ExportDialog::kTemplateId) {
                optionsConfirmed = true;
                shown.click(platform::ui::kDialogIdOk);
                return;
            }
            BatchModeDialog* batch = BatchModeDialog::getActive();
            if (!batch || &batch->dialog() != &shown) {
                shown.click(platform::ui::kDialogIdCancel);
                return;
            }
            shown.setText(BatchModeDialog::kFramesId, "5");
            shown.setText(BatchModeDialog::kScenePathId, jobScene.string());
            shown.click(BatchModeDialog::kRunId);
            EXPECT_EQ(std::vector<std::string>{OrvActionApp::kSaveChangesQuestion}, questions)
                << "Run asks before a job's scene replaces the open one";
            jobRan = waitUntil([&] { return batch->hasReplacedScene() && !batch->isRunning(); });
            shown.click(BatchModeDialog::kCancelId);
        });
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"File", "Batch Mode..."}));
        platform::ui::setDialogHook({});
        EXPECT_TRUE(optionsConfirmed) << "Run confirms the export options";
        EXPECT_TRUE(jobRan) << "the job ran";
        const std::string saved = fileText(mine);
        EXPECT_NE(fileText(jobScene), saved) << "Yes saved the box into the person's file";

        // The window no longer names the person's file; Save asks for a
        // name, and cancelled writes nothing.
        EXPECT_TRUE(waitUntil([&] { return document().getPathName().empty(); }))
            << "after the batch the scene is untitled, not " << document().getPathName();
        EXPECT_EQ(std::string::npos, frame().window().caption().find("mine")) << frame().window().caption();
        fileRequests.clear();
        fileAnswers.push_back({});
        keys("Ctrl+S");
        EXPECT_FALSE(fileRequests.empty()) << "Save asks where an untitled scene goes";
        EXPECT_EQ(saved, fileText(mine)) << "the person's file keeps the box";
        saveScreenshot("kestrova_program_after_batch.png");
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // Node View shown from the View menu; a click on the label of each row
    // under Environment, and of each hinge's limit frames, selects that
    // row's node and the property editor shows it.
    void selectThroughNodeView()
    {
        startWithEnvironmentObjects();
        if (::testing::Test::HasFatalFailure())
            return;
        platform::ui::DockLayout& layout = *frame().panes().getDockLayout();
        NodeView& nodeView = *frame().panes().getNodeView();
        if (!layout.paneShown(*nodeView.pane())) {
            EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"View", "Node View"}));
        }
        EXPECT_TRUE(waitUntil([&] { return nodeView.pane()->visible() && !layout.layoutPending(); }))
            << "View > Node View shows the pane";
        TransformNodeViewCtrl& rows = *nodeView.tree();
        platform::ui::TreeView& tree = rows.tree();
        const std::string root = TransformNodeViewCtrl::kRootText;
        const std::string separator(1, TransformNodeViewCtrl::kPathSeparator);
        // The rows under Environment, and the limit frames of the figure's
        // elbows and knees.
        std::vector<platform::ui::TreeItem*> clicked;
        platform::ui::TreeItem* environment = rows.findItemByPath(root + separator + "Environment");
        ASSERT_NE(nullptr, environment) << "Node View lists the environment";
        const std::function<void(platform::ui::TreeItem*)> below = [&](platform::ui::TreeItem* item) {
            for (; item; item = tree.nextSibling(item)) {
                clicked.push_back(item);
                below(tree.firstChild(item));
            }
        };
        below(tree.firstChild(environment));
        int hinges = 0;
        const std::function<void(ObjectNode&)> limitsOf = [&](ObjectNode& node) {
            if (auto* hinge = dynamic_cast<QXData::HingeData*>(&node)) {
                ++hinges;
                for (QXData::Constraint* limit : {hinge->getPrimaryFrame(), hinge->getSecondaryFrame()}) {
                    const std::string path = TransformNodeViewCtrl::nodePath(*hinge) + separator +
                                             (limit ? TransformNodeViewCtrl::shownName(*limit) : std::string());
                    platform::ui::TreeItem* item = rows.findItemByPath(path);
                    EXPECT_NE(nullptr, item) << "Node View lists " << path;
                    if (item)
                        clicked.push_back(item);
                }
            }
            for (ObjectNode* child : node.getChildren())
                if (child)
                    limitsOf(*child);
        };
        for (QXData::CharacterData* character : programWorld()->getCharacters())
            limitsOf(*character);
        EXPECT_EQ(4, hinges) << "the figure's elbows and knees";
        for (platform::ui::TreeItem* item : clicked) {
            ObjectNode* node = rows.nodeOf(item);
            ASSERT_NE(nullptr, node);
            const std::string name = node->getName();
            tree.ensureVisible(item);
            platform::ui::Application::instance()->processEvents();
            const platform::ui::Rect label = tree.labelRect(item);
            ASSERT_GT(label.width(), 0) << rows.itemPath(item) << " shows no label";
            platform::ui::personClick(tree, (label.left + label.right) / 2, (label.top + label.bottom) / 2);
            EXPECT_TRUE(waitUntil([&] { return selectedNames() == std::vector<std::string>{name}; }))
                << "a click on " << rows.itemPath(item) << " selects it, not " << selectedNames().size()
                << " objects";
            EXPECT_TRUE(waitUntil([&] {
                const std::vector<std::string> texts = propertyEditorTexts();
                return std::find(texts.begin(), texts.end(), name) != texts.end();
            })) << "the property editor shows " << rows.itemPath(item);
            if (name == "LeftElbowLimitOffset")
                saveScreenshot("kestrova_program_node_view_limit_offset_selected.png");
            if (rows.itemPath(item).find("Fluid") != std::string::npos)
                saveScreenshot("kestrova_program_node_view_fluid_object_selected.png");
        }
        EXPECT_LT(4u, clicked.size()) << "rows under Environment";

        // The last limit frame selected is named after its hinge: a name
        // typed for it is refused with a message, and it keeps its name.
        ObjectNode* frameNode = rows.nodeOf(clicked.back());
        ASSERT_NE(nullptr, frameNode);
        const std::string frameName = frameNode->getName();
        JOZPropertyItem* nameRow = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            Properties::PropertiesControl* grid = propertyGrid();
            for (JOZPropertyItem* item = grid ? grid->getFirstItem() : nullptr; item && !nameRow;
                 item = item->getNextItem())
                if (item->getName() == "Name")
                    nameRow = item;
            return nameRow != nullptr;
        })) << "the property editor shows the Name of " << frameName;
        questions.clear();
        clickPropertyValue(*nameRow);
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(*propertyGrid()->getWindow()); }));
        for (const char* key : {"Ctrl+A", "m", "i", "n", "e", "Tab"})
            keys(key);
        EXPECT_TRUE(waitForQuestion("'" + frameName + "' " + TransformRefNode::kNameFollowsJoint))
            << "a name typed for " << frameName << " is refused with why";
        EXPECT_EQ(frameName, frameNode->getName());
        saveScreenshot("kestrova_program_limit_frame_name_refused.png");

        // Letters typed in Node View stay there: the tree moves to a row
        // whose name starts so, and no one-key shortcut fires (I Import, W
        // the rotate tool, N Node View itself, L the left view).
        platform::ui::TreeItem* row = clicked.front();
        tree.ensureVisible(row);
        platform::ui::Application::instance()->processEvents();
        const platform::ui::Rect label = tree.labelRect(row);
        platform::ui::personClick(tree, (label.left + label.right) / 2, (label.top + label.bottom) / 2);
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(tree); }))
            << "the click gives Node View the keys, not " << platform::ui::keyboardFocusDescription();
        RenderView& renderView = *frame().getRenderView();
        const int tool = renderView.getToolType();
        fileRequests.clear();
        questions.clear();
        keys("E");
        platform::ui::TreeItem* moved = tree.selectedItem();
        ASSERT_NE(nullptr, moved);
        EXPECT_EQ('e', std::tolower(static_cast<unsigned char>(tree.itemText(moved).front())))
            << "E moves to a row starting so, not " << tree.itemText(moved);
        for (const char* key : {"W", "I", "N", "L"})
            keys(key);
        platform::ui::Application::instance()->processEvents();
        EXPECT_TRUE(fileRequests.empty()) << "I typed in Node View opens no Import";
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(tool, renderView.getToolType()) << "W typed in Node View keeps the tool";
        EXPECT_TRUE(layout.paneShown(*nodeView.pane())) << "N typed in Node View keeps it shown";
        EXPECT_TRUE(platform::ui::hasKeyboardFocus(tree)) << platform::ui::keyboardFocusDescription();
        saveScreenshot("kestrova_program_node_view_typed.png");
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // A forearm selected in Node View, a middle click that hands the view
    // the keys, and S (Pose Rotate): the rings stand on the forearm's elbow.
    // A short drag along the ring about the elbow's hinge bends the elbow in
    // one "Edit Pose" step, the rest of the figure staying where it lay and
    // the rings on the elbow; Ctrl+Z puts the forearm back; a short drag
    // from the rings' middle turns it too.
    void poseRotateTheSelectedForearm()
    {
        startPastGettingStarted(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return;
        QXData::CharacterData* figure = programWorld()->getScene().findCharacter(ShippedSample::kFigure);
        ASSERT_NE(nullptr, figure);
        QXData::MetaBodyData* forearm = figure->findMetaBody(kPosedForearm);
        auto* elbow = dynamic_cast<QXData::HingeData*>(figure->findRelationship(kPosedElbow));
        ASSERT_NE(nullptr, forearm);
        ASSERT_NE(nullptr, elbow);
        platform::ui::DockLayout& layout = *frame().panes().getDockLayout();
        NodeView& nodeView = *frame().panes().getNodeView();
        if (!layout.paneShown(*nodeView.pane())) {
            EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"View", "Node View"}));
        }
        EXPECT_TRUE(waitUntil([&] { return nodeView.pane()->visible() && !layout.layoutPending(); }));
        TransformNodeViewCtrl& rows = *nodeView.tree();
        platform::ui::TreeView& tree = rows.tree();
        platform::ui::TreeItem* row = rows.findItemByPath(TransformNodeViewCtrl::nodePath(*forearm));
        ASSERT_NE(nullptr, row) << "Node View lists the forearm";
        tree.ensureVisible(row);
        platform::ui::Application::instance()->processEvents();
        const platform::ui::Rect label = tree.labelRect(row);
        platform::ui::personClick(tree, (label.left + label.right) / 2, (label.top + label.bottom) / 2);
        EXPECT_TRUE(waitUntil([] { return selectedNames() == std::vector<std::string>{kPosedForearm}; }))
            << "the click on its row selects the forearm";
        platform::ui::personClick(view(), view().width() / 2, 2, platform::ui::PersonButton::Middle);
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(view()); }))
            << "a middle click hands the view the keys, not " << platform::ui::keyboardFocusDescription();
        EXPECT_EQ(std::vector<std::string>{kPosedForearm}, selectedNames()) << "and keeps the selection";

        keys("S");
        auto* tools = dynamic_cast<ToolEngine*>(runtime().getToolEngine());
        ASSERT_NE(nullptr, tools);
        EXPECT_TRUE(waitUntil([&] { return frame().getRenderView()->getToolType() == ToolNumbers::kPose; }))
            << "S chooses Pose Rotate";
        const auto ringsCentre = [&] {
            RendererLock lock(OglRenderer::getInstance());
            return tools->getPoseEngine().getHandleMatrix(ToolEngine::kPoseRotateToolKind).getPosition();
        };
        const auto elbowPlace = [&] {
            RendererLock lock(OglRenderer::getInstance());
            QX::Matrix4 place;
            elbow->getTM(place, ObjectNode::WorldFrame, &programWorld()->getSimulationCursor());
            return place.getPosition();
        };
        const auto apart = [](const QX::Vector4& a, const QX::Vector4& b) {
            return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        };
        constexpr float kOnTheJoint = 1e-3f;
        EXPECT_LT(apart(ringsCentre(), elbowPlace()), kOnTheJoint) << "the rings stand on the selected forearm's elbow";
        const platform::ui::Image rings = shownViewport();
        saveScreenshot("kestrova_program_pose_rotate_forearm_selected.png");

        // The middle of the rings on the screen: the ring that faces the
        // screen is drawn in cyan, and the sphere inside it turns the part.
        long sumX = 0;
        long sumY = 0;
        long count = 0;
        int ringLeft = rings.width();
        int ringRight = 0;
        // The sample opens in one perspective view, so the viewport's image
        // holds one set of rings.
        for (int y = 0; y < rings.height(); ++y)
            for (int x = 0; x < rings.width(); ++x) {
                const platform::ui::Color c = rings.pixel(x, y);
                if (c.red < 40 && c.green > 120 && c.blue > 120 && std::abs(c.green - c.blue) < 16) {
                    sumX += x;
                    sumY += y;
                    ++count;
                    ringLeft = std::min(ringLeft, x);
                    ringRight = std::max(ringRight, x);
                }
            }
        ASSERT_GT(count, 0) << "the rings show";
        const int centreX = static_cast<int>(sumX / count);
        const int centreY = static_cast<int>(sumY / count);
        const auto forearmAxis = [&] {
            RendererLock lock(OglRenderer::getInstance());
            QX::Matrix4 place;
            forearm->getTM(place, ObjectNode::WorldFrame, &programWorld()->getSimulationCursor());
            return QX::Vector3(place(0, 0), place(0, 1), place(0, 2));
        };
        const QX::Vector3 before = forearmAxis();
        const auto turnedBy = [](const QX::Vector3& from, const QX::Vector3& to) {
            return std::acos(std::clamp(from[0] * to[0] + from[1] * to[1] + from[2] * to[2], -1.0f, 1.0f));
        };
        // Where the figure's other parts lie: the drag must leave them.
        const auto bodyPlace = [&](const char* name) {
            RendererLock lock(OglRenderer::getInstance());
            QX::Matrix4 place;
            figure->findMetaBody(name)->getTM(place, ObjectNode::WorldFrame, &programWorld()->getSimulationCursor());
            return place.getPosition();
        };
        const std::vector<const char*> resting = {"Pelvis", "Torso", "Head", "LeftUpperArm", "RightUpperArm",
                                                  "RightForearm", "LeftThigh", "RightShin"};
        std::vector<QX::Vector4> restingBefore;
        for (const char* name : resting)
            restingBefore.push_back(bodyPlace(name));
        const QX::Vector4 elbowBefore = elbowPlace();
        const float reachBefore = apart(bodyPlace(kPosedForearm), elbowBefore);
        const auto poseEdits = [&] {
            const std::vector<std::string> steps = history().getUndoDescriptions();
            return std::count(steps.begin(), steps.end(), std::string(PoseToolEngine::kEditPoseMacro));
        };
        const auto edits = poseEdits();
        // The top of the red ring, about the rings' first axis, which is the
        // elbow's hinge: it faces the screen in this view, inside the cyan
        // ring. Rows the viewport's red frame crosses are left out.
        const auto isRed = [](const platform::ui::Color& c) { return c.red > 200 && c.green < 80 && c.blue < 80; };
        // Up and to the left of the middle, clear of the axes drawn there.
        const int hingeRingX = (ringLeft + ringRight) / 2 - (ringRight - ringLeft) / 3;
        int hingeRingY = -1;
        for (int y = 0; y < rings.height() && hingeRingY < 0; ++y) {
            int rowRed = 0;
            for (int x = 0; x < rings.width(); ++x)
                rowRed += isRed(rings.pixel(x, y)) ? 1 : 0;
            if (rowRed <= rings.width() / 8 && isRed(rings.pixel(hingeRingX, y)))
                hingeRingY = y;
        }
        ASSERT_GE(hingeRingY, 0) << "the hinge's ring shows";
        // Along the ring, the way the elbow bends (the other way it is at its
        // stop, and the whole arm would swing).
        constexpr int kRingPixels = 6;
        platform::ui::personDrag(view(), hingeRingX, hingeRingY, hingeRingX + kRingPixels, hingeRingY - kRingPixels,
                                 platform::ui::PersonButton::Left);
        EXPECT_TRUE(waitUntil([&] { return poseEdits() == edits + 1; })) << "the drag is one \"Edit Pose\" step";
        const QX::Vector3 after = forearmAxis();
        constexpr float kTurned = 0.02f;
        EXPECT_GT(turnedBy(before, after), kTurned) << "the drag turns the forearm";
        // About its elbow: the elbow stays, and the forearm at its distance
        // from it.
        constexpr float kJointHolds = 0.01f;
        EXPECT_LT(apart(elbowPlace(), elbowBefore), kJointHolds) << "the elbow stays where it was";
        EXPECT_NEAR(reachBefore, apart(bodyPlace(kPosedForearm), elbowPlace()), kJointHolds)
            << "the forearm turns about its elbow";
        // The rest of the figure stays where it lay: it used to fly metres
        // away, and a held elbow swung the whole arm.
        constexpr float kRestStays = 0.01f;
        for (std::size_t i = 0; i < resting.size(); ++i)
            EXPECT_LT(apart(bodyPlace(resting[i]), restingBefore[i]), kRestStays) << resting[i] << " stays where it lay";
        EXPECT_LT(apart(ringsCentre(), elbowPlace()), kOnTheJoint) << "the rings stay on the elbow";
        // The mouse off the rings, which then no longer hide the forearm.
        platform::ui::personMove(view(), view().width() - 2, view().height() - 2);
        EXPECT_FALSE(sameImage(rings, shownViewport())) << "the view shows the forearm turned";
        saveScreenshot("kestrova_program_pose_rotate_forearm_turned.png");

        // Ctrl+Z takes the "Edit Pose" back: the forearm lies as before.
        keys("Ctrl+Z");
        EXPECT_TRUE(waitUntil([&] { return poseEdits() == edits; })) << "Ctrl+Z undoes the \"Edit Pose\"";
        constexpr float kAsBefore = 1e-3f;
        EXPECT_TRUE(waitUntil([&] { return turnedBy(before, forearmAxis()) < kAsBefore; }))
            << "Ctrl+Z turns the forearm back";
        EXPECT_LT(apart(bodyPlace(resting.front()), restingBefore.front()), kAsBefore) << "with the hips where they lay";
        shownViewport();
        saveScreenshot("kestrova_program_pose_rotate_forearm_undone.png");

        // A short drag from the rings' middle turns the forearm through the
        // trackball, in one more "Edit Pose" step.
        constexpr int kTurnPixels = 8;
        platform::ui::personDrag(view(), centreX, centreY, centreX + kTurnPixels, centreY + kTurnPixels,
                                 platform::ui::PersonButton::Left);
        EXPECT_TRUE(waitUntil([&] { return poseEdits() == edits + 1; })) << "the drag is one \"Edit Pose\" step";
        EXPECT_GT(turnedBy(before, forearmAxis()), kTurned) << "the trackball turns the forearm";
        EXPECT_LT(apart(ringsCentre(), elbowPlace()), kOnTheJoint) << "the rings stay on the elbow";
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // Ctrl+Space records about a second of the figure's fall and Space
    // stops it on its last frame; the frames recorded.
    int recordASecondOfTheFall()
    {
        keys("Ctrl+Space");
        EXPECT_TRUE(waitUntil([&] { return mode().getLastFrame() >= kProgramFramesASecondApart; }))
            << "the simulation records frames";
        keys("Space");
        EXPECT_TRUE(waitUntil([&] { return !runtime().isRunning(); })) << "Space stops the simulation";
        return mode().getLastFrame();
    }

    // Goes to `frameIndex` through View Frame, then hands the keys back to
    // the viewport with a click on its empty sky, which selects nothing.
    void typeTheViewFrameAndBackToTheView(int frameIndex)
    {
        typeTheViewFrame(frameIndex);
        platform::ui::personClick(view(), view().width() / 2, 2);
        EXPECT_TRUE(waitUntil([&] { return platform::ui::hasKeyboardFocus(view()); }))
            << "a click on the viewport gives it the keys, not " << platform::ui::keyboardFocusDescription();
    }

    // A run stopped on its last frame, then a tool key: Q (Move), W
    // (Rotate), E (Scale), A (Pose Move) and S (Pose Rotate) take the scene
    // back to editing. The recording stays, and each frame gone to
    // afterwards draws its own pose, as it did before the key: the first
    // the pose the run started from, a middle one and the last the fall.
    void chooseAToolOnTheLastRecordedFrame()
    {
        startPastGettingStarted(ShippedSample::path());
        if (::testing::Test::HasFatalFailure())
            return;
        for (const char* key : {"Q", "W", "E", "A", "S"}) {
            SCOPED_TRACE(key);
            const int recorded = recordASecondOfTheFall();
            const int middle = recorded / 2;
            keys("Ctrl+Left");
            EXPECT_EQ(0, mode().getCurrentFrame());
            const platform::ui::Image first = shownViewport();
            typeTheViewFrameAndBackToTheView(middle);
            const platform::ui::Image falling = shownViewport();
            keys("Ctrl+Right");
            EXPECT_EQ(recorded - 1, mode().getCurrentFrame());
            const platform::ui::Image fallen = shownViewport();
            EXPECT_FALSE(sameImage(first, falling)) << "the figure falls by frame " << middle;
            EXPECT_FALSE(sameImage(falling, fallen)) << "the figure falls on after frame " << middle;
            const int tool = frame().getRenderView()->getToolType();
            keys(key);
            EXPECT_NE(tool, frame().getRenderView()->getToolType()) << key << " chooses its tool";
            // Going back to the first frame moves View Frame and the cursor too.
            expectTheFrameShownAround(0);
            keys("Ctrl+Left");
            EXPECT_EQ(0, mode().getCurrentFrame());
            EXPECT_EQ(recorded, mode().getLastFrame()) << key << " keeps the recording";
            EXPECT_TRUE(sameImage(first, shownViewport())) << "after " << key
                                                           << ", frame 0 draws the first recorded pose";
            saveScreenshot(std::string("kestrova_program_tool_key_") + key + "_frame_0.png");
            typeTheViewFrameAndBackToTheView(middle);
            EXPECT_TRUE(sameImage(falling, shownViewport()))
                << "after " << key << ", frame " << middle << " draws its own pose";
            saveScreenshot(std::string("kestrova_program_tool_key_") + key + "_frame_" + std::to_string(middle) +
                           ".png");
            keys("Ctrl+Right");
            expectTheFrameShownAround(recorded - 1);
            EXPECT_TRUE(sameImage(fallen, shownViewport()))
                << "after " << key << ", the last frame draws the fallen pose";
            keys("R");
        }

        // A creation on a later recorded frame: View Frame and the
        // timeline's cursor show the frame the view draws afterwards.
        const int recorded = recordASecondOfTheFall();
        typeTheViewFrameAndBackToTheView(recorded / 2);
        EXPECT_TRUE(platform::ui::chooseMenuItem(frame().window(), {"Environment", "Create Box Mass Object"}));
        platform::ui::Application::instance()->processEvents();
        int drawn = 0;
        {
            RendererLock lock(OglRenderer::getInstance());
            drawn = std::max(0, programWorld()->getFrameBuffer().getVisibleIterator().getFrameNumber() -
                                    FrameBuffer::kFirstRecordedFrame);
        }
        expectTheFrameShownAround(drawn);
        saveScreenshot("kestrova_program_creation_on_a_recorded_frame.png");
        EXPECT_TRUE(endings.empty()) << "nothing ended the program";
    }

    // Runs `steps` with the program over a copy of the build's data folder,
    // found in its place: what the program writes there (the preferences it
    // saves as it ends, a damaged file it rewrites) reaches none of the test
    // programs that read the build's data folder while this one runs. The
    // copy goes when the program has ended.
    template <typename Steps>
    void runOverItsOwnData(Steps& steps)
    {
        const platform::os::SuiteFolders shared = platform::os::SuiteFolders::find();
        const std::filesystem::path own = dir / "suite";
        // Folder by folder, the empty ones too, and file by file, as they are
        // between the saves other test programs make there.
        std::error_code listed;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(shared.data, listed))
            if (entry.is_directory(listed))
                std::filesystem::create_directories(own / "data" / entry.path().lexically_relative(shared.data));
        std::filesystem::create_directories(own / "data");
        for (const auto& [file, bytes] : testsupport::settledFilesBelow(shared.data))
            TempDir::writeFile(own / "data" / file, bytes);
        {
            const platform::os::ScopedSuiteFolders ownFolders({own / "data", shared.documents});
            steps();
            app.reset();
        }
        std::error_code error;
        std::filesystem::remove_all(own, error);
    }

    template <typename Steps>
    void runInItsOwnProcess(Steps steps)
    {
        const char* wanted = std::getenv(kProgramTestSwitch);
        if (!wanted)
            GTEST_SKIP() << "the program-level entry kestrova_program_test runs this";
        const auto overItsOwnData = [&] { runOverItsOwnData(steps); };
        // Inline, for a debugger, whose pauses no watchdog should count.
        if (std::string(wanted) == "inline")
            runInOwnProcessAndExit(overItsOwnData);
        const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string(info.test_suite_name()) + "." + info.name();
        EXPECT_EXIT(
            {
                const CaseWatchdog watchdog(name, kProgramCaseLimit);
                runInOwnProcessAndExit(overItsOwnData);
            },
            ::testing::ExitedWithCode(0), "the program passed");
    }
};

TEST_F(KestrovaProgramTest, APersonDrivesTheSampleSceneWithMouseKeysAndMenus)
{
    runInItsOwnProcess([this] { driveTheProgram(); });
}

TEST_F(KestrovaProgramTest, APersonImportsATakeSimulatesItAndExportsTheSameTake)
{
    runInItsOwnProcess([this] { importSimulateAndExportATake(); });
}

TEST_F(KestrovaProgramTest, APersonCarriesATakeThroughFbxAndBackAndKeepsItsMotion)
{
    runInItsOwnProcess([this] { carryATakeThroughFbxAndBack(); });
}

TEST_F(KestrovaProgramTest, APersonImportsAKeyedTakeAndEachFrameShowsItsPose)
{
    runInItsOwnProcess([this] { importAKeyedTakeAndMoveThroughItsFrames(); });
}

TEST_F(KestrovaProgramTest, APersonSimulatesAKeyedTakePastItsLastKeyAndExportsTheSameTake)
{
    runInItsOwnProcess([this] { importAKeyedTakeSimulatePastItsLastKeyAndExportIt(); });
}

TEST_F(KestrovaProgramTest, APersonExportsAMovieAddsAKeyboardProfileAndDocksTheToolbarAtTheLeft)
{
    runInItsOwnProcess([this] { useTheToolsAroundTheScene(); });
}

TEST_F(KestrovaProgramTest, APersonTypesInThePropertyEditorAndIsAskedBeforeTheEditsAreLost)
{
    runInItsOwnProcess([this] { editInThePropertyEditor(); });
}

TEST_F(KestrovaProgramTest, ToolWindowsOpenOverTheMainWindowAndTheAmcFrameRateLooksReadOnly)
{
    runInItsOwnProcess([this] { openTheToolWindowsAndExportAmc(); });
}

TEST_F(KestrovaProgramTest, APersonRenamesTheFigureSavesUndoesAndOpensTheSceneAgain)
{
    runInItsOwnProcess([this] { renameTheFigureSaveAndReopen(); });
}

TEST_F(KestrovaProgramTest, EveryAngleShowsInTheScenesAngleUnit)
{
    runInItsOwnProcess([this] { readAnglesInTheScenesUnit(); });
}

TEST_F(KestrovaProgramTest, APersonRunsABatchJobOverAModifiedSceneAndIsAskedToSaveItFirst)
{
    runInItsOwnProcess([this] { runABatchJobOverAModifiedScene(); });
}

TEST_F(KestrovaProgramTest, APersonSelectsTheEnvironmentsObjectsAndTheHingesLimitFramesInNodeView)
{
    runInItsOwnProcess([this] { selectThroughNodeView(); });
}

TEST_F(KestrovaProgramTest, EveryCommandOfTheMainFrameRunsOnceWithItsDialogsCancelled)
{
    runInItsOwnProcess([this] { sweepTheCommands(SweptDocument::Scene); });
}

TEST_F(KestrovaProgramTest, APersonTypesMoreGridDivisionsThanAViewportShowsAndTheViewGoesOnDrawing)
{
    runInItsOwnProcess([this] { typeMoreGridDivisionsThanAViewportShows(); });
}

TEST_F(KestrovaProgramTest, ADamagedPreferencesFileStartsTheProgramToAWorkingWindowOrIsRefusedByName)
{
    for (const DamagedPreferences& damaged : damagedPreferences()) {
        SCOPED_TRACE(damaged.name);
        runInItsOwnProcess([&] { startOverDamagedPreferences(damaged); });
    }
}

TEST_F(KestrovaProgramTest, StoredSettingsNoPictureCanUseAreNamedAndThePersonsOthersKept)
{
    runInItsOwnProcess([this] { startOverSettingsNoPictureCanUse(); });
}

TEST_F(KestrovaProgramTest, ADamagedInstalledDataFileIsNamedWithItsFaultAndTheProgramEnds)
{
    // The last is found only while the new scene is made, after the window.
    for (const char* file :
         {"SystemPathsInstalled.qxp", "schema/xmlSchema.xml", "projects/kestrovaScene.qxp", "projects/engine.xml"}) {
        SCOPED_TRACE(file);
        runInItsOwnProcess([&] { startOverADamagedInstalledFile(file); });
    }
}

TEST_F(KestrovaProgramTest, EveryCommandTheCharacterMenuBarOffersRunsOnceWithItsDialogsCancelled)
{
    runInItsOwnProcess([this] { sweepTheCommands(SweptDocument::Character); });
}

TEST_F(KestrovaProgramTest, AToolKeyOnTheLastRecordedFrameKeepsTheRecordingAndEachFrameDrawsItsPose)
{
    runInItsOwnProcess([this] { chooseAToolOnTheLastRecordedFrame(); });
}

TEST_F(KestrovaProgramTest, APersonPoseRotatesTheForearmSelectedInNodeView)
{
    runInItsOwnProcess([this] { poseRotateTheSelectedForearm(); });
}

TEST_F(KestrovaProgramTest, APersonMakesTheFiguresArmsWindmillThroughTheCharacterMenu)
{
    runInItsOwnProcess([this] { windmillTheFiguresArms(); });
}

} // namespace appshelltest
