/*
 * Drives the main frame through what a user does around a run: preparing it, opening the option
 * dialogs, pressing keys, going full screen and exporting pictures of the window. The frame tests
 * build a frame with makeFrame, clear the journal where calls are compared, run a step and then
 * check the journal or the window's state. The key routing and bitmap block tests need no frame
 * and work from tables of cases. Results that the window system delivers later are awaited with
 * waitFor, so reading them straight after the call would be too early.
 */
#include "app/shell/frame/tests/MainFrameTestSupport.h"

#include "app/dialogs/display/AdvRenderOptions.h"
#include "app/shell/common/DefaultFolders.h"
#include "app/shell/frame/FrameKeyFilter.h"
#include "app/shell/frame/MainMenus.h"
#include "app/shell/frame/WindowImageFile.h"
#include "app/shell/keyboard/tests/KeyMappingTestSupport.h"
#include "app/views/CommandIds.h"
#include "app/views/panels/tree/NodeView.h"
#include "base/core/persist/Color.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "render/materials/DIB.h"
#include "render/materials/MaterialList.h"
#include "base/core/errors/QXException.h"
#include "base/expr/values/PropertySource.h"
#include "fileio/AVIIO.h"
#include "fileio/formats/BVHIO.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/docking/WindowPlacement.h"
#include "scene/model/services/TriggeredEventInterface.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <thread>

namespace mainframetest {

using platform::ui::KeyMessage;
using platform::ui::KeyRoute;
using platform::ui::WindowPlacement;

namespace {

// These go into the kind field of a selected event. prepareForRun has to tell a desired pose from
// a force by that number, not by the object.
constexpr int kRunDesiredPose = QXData::TriggeredEventInterface::DESIRED_POSE;
constexpr int kRunForce = QXData::TriggeredEventInterface::FORCE;

// Stands for selected objects; only their addresses are used.
struct SelectedStandIn {
    char bytes[8] = {};
    // No PropertySource lives in these bytes, so the pointer may be compared and noted but must
    // not be dereferenced.
    PropertySource* object() { return reinterpret_cast<PropertySource*>(bytes); }
};

// Sets just the fields that the edit field and plain window cases differ in. The others keep
// KeyMessage's defaults, and gridKey and listKey build on the result.
KeyMessage frameKey(int key, bool ctrl, bool focusIsEdit, bool hasFocus)
{
    KeyMessage message;
    message.virtualKey = key;
    message.ctrl = ctrl;
    message.focusIsEdit = focusIsEdit;
    message.hasFocus = hasFocus;
    return message;
}

// A key while a window that keeps its plain keys (the property grid) has the
// focus.
KeyMessage gridKey(int key, bool ctrl, bool alt)
{
    // The focus is reported as no edit field, so the grid cases rest on the flag set below.
    // Without that flag a plain S goes to the accelerators.
    KeyMessage message = frameKey(key, ctrl, false, true);
    message.alt = alt;
    message.focusKeepsPlainKeys = true;
    return message;
}

// A key while a tree or a list (Node View) has the focus.
KeyMessage listKey(int key, bool typesCharacter, bool ctrl, bool alt)
{
    KeyMessage message = frameKey(key, ctrl, false, true);
    message.alt = alt;
    message.focusIsList = true;
    // The case states this itself instead of having it worked out from the key. A is passed as
    // typing a character and stays with the list, while Space is passed as not typing one and goes
    // to the accelerators.
    message.typesCharacter = typesCharacter;
    return message;
}

std::string menuTextOf(const platform::ui::MenuData& menu, int id)
{
    const platform::ui::MenuData::Item* item = menu.find(id);
    // A missing item gives a text instead of a null access, so the comparison fails with a
    // readable message and the remaining checks still run.
    return item ? item->text : "(none)";
}

} // namespace

// Two poses are placed with other events around them. Deselecting pose A shortens the list from
// four to three and moves pose B from index 3 to 2, and the frame must still find it. The force
// and the unrelated object have to stay selected.
TEST_F(MainFrameTest, PreparingForARunDeselectsEachDesiredPoseEventAsItsOwnChange)
{
    MainFrame& made = makeFrame();
    SelectedStandIn force, poseA, body, poseB;
    // deselectObject looks the pointer up in this list, which is how the journal can tell pose A
    // from pose B.
    services->names = {{"force", force.object()}, {"pose A", poseA.object()}, {"body", body.object()},
                       {"pose B", poseB.object()}};
    services->selected = {{kRunForce, force.object()}, {kRunDesiredPose, poseA.object()}, {0, body.object()},
                          {kRunDesiredPose, poseB.object()}};
    services->journal.clear();
    made.prepareForRun();
    // The order matters here: the editing modes are ended first, and then each pose is deselected
    // by a call of its own instead of one call for both.
    EXPECT_EQ((std::vector<std::string>{"selection tool", "end secondary selection", "end in-place edit",
                                        "deselect pose A", "deselect pose B"}),
              services->journal);
    ASSERT_EQ(2u, services->selected.size());
    EXPECT_EQ(force.object(), services->selected[0].object);
    EXPECT_EQ(body.object(), services->selected[1].object);
    // The selection now holds no desired pose, so another call finds nothing to deselect and
    // answers false.
    EXPECT_FALSE(made.deselectDesiredPoseEvent());
}

TEST_F(MainFrameTest, TheKeyboardCommandPreparesTheRunAndShowsTheKeyboardOptions)
{
    MainFrame& made = makeFrame();
    std::vector<std::string> shown;
    // The hook notes the title and presses Escape, so the dialog closes without a person. It
    // refers to the local list, so the previous hook has to be put back before the test ends.
    const auto previous = platform::ui::setDialogHook([&shown](platform::ui::TemplateDialog& dialog) {
        shown.push_back(dialog.title());
        dialog.pressKey(platform::ui::DialogKey::Escape);
    });
    services->journal.clear();
    EXPECT_TRUE(made.OnCommand(CommandIds::kKeyboardOptions));
    platform::ui::setDialogHook(previous);
    EXPECT_EQ((std::vector<std::string>{"Keyboard Options"}), shown);
    // The first three entries are those of prepareForRun. Nothing is selected, so no deselect
    // entries follow them, and a second request for the selection tool closes the list.
    EXPECT_EQ((std::vector<std::string>{"selection tool", "end secondary selection", "end in-place edit",
                                        "selection tool"}),
              services->journal);
}

TEST(FrameKeyFilterTest, EscIsTheFramesAnEditFieldOrTheGridKeepsPlainKeysAndATreeTheCharactersTyped)
{
    namespace VirtualKeys = platform::ui::VirtualKeys;
    // Letter codes are counted from kA. S lies 18 letters after A, so keyS is kA + 18.
    const int keyC = VirtualKeys::kA + ('C' - 'A');
    const int keyS = VirtualKeys::kA + ('S' - 'A');
    const int keyN = VirtualKeys::kA + ('N' - 'A');
    // Focus and modifiers decide together. An edit field keeps Ctrl+C, Ctrl+Left and Ctrl+F6 but
    // gives up Ctrl+S, while the grid and the list give up the Ctrl and Alt combinations tried
    // here. With no focus, S stays with the control and Ctrl+S still reaches the accelerators. Esc
    // goes to Control in each of its rows, with or without Ctrl or a focus.
    const struct {
        const char* name;
        KeyMessage key;
        KeyRoute route;
    } kCases[] = {
        {"Esc in an edit field", frameKey(FrameKeyFilter::kEscapeKey, false, true, true), KeyRoute::Control},
        {"Esc elsewhere", frameKey(FrameKeyFilter::kEscapeKey, false, false, true), KeyRoute::Control},
        {"Ctrl+Esc with no focus", frameKey(FrameKeyFilter::kEscapeKey, true, false, false), KeyRoute::Control},
        {"a plain key outside an edit field", frameKey(keyS, false, false, true), KeyRoute::Accelerators},
        {"Ctrl+C outside an edit field", frameKey(keyC, true, false, true), KeyRoute::Accelerators},
        {"Ctrl+C in an edit field", frameKey(keyC, true, true, true), KeyRoute::Control},
        {"Ctrl+S in an edit field", frameKey(keyS, true, true, true), KeyRoute::Accelerators},
        {"S in an edit field", frameKey(keyS, false, true, true), KeyRoute::Control},
        {"Ctrl+Left in an edit field", frameKey(VirtualKeys::kLeft, true, true, true), KeyRoute::Control},
        {"Ctrl+F6 (code 117) in an edit field", frameKey(117, true, true, true), KeyRoute::Control},
        {"Ctrl+S with no focus", frameKey(keyS, true, false, false), KeyRoute::Accelerators},
        {"S with no focus", frameKey(keyS, false, false, false), KeyRoute::Control},
        {"N in the property grid", gridKey(keyN, false, false), KeyRoute::Control},
        {"Space in the property grid", gridKey(VirtualKeys::kSpace, false, false), KeyRoute::Control},
        {"Ctrl+S in the property grid", gridKey(keyS, true, false), KeyRoute::Accelerators},
        {"Ctrl+Z in the property grid", gridKey(VirtualKeys::kA + ('Z' - 'A'), true, false),
         KeyRoute::Accelerators},
        {"Alt+S in the property grid", gridKey(keyS, false, true), KeyRoute::Accelerators},
        {"A in Node View", listKey(VirtualKeys::kA, true, false, false), KeyRoute::Control},
        {"I in Node View", listKey(VirtualKeys::kA + ('I' - 'A'), true, false, false), KeyRoute::Control},
        {"1 in Node View", listKey(VirtualKeys::k0 + 1, true, false, false), KeyRoute::Control},
        {"Space in Node View", listKey(VirtualKeys::kSpace, false, false, false), KeyRoute::Accelerators},
        {"Delete in Node View", listKey(VirtualKeys::kDelete, false, false, false), KeyRoute::Accelerators},
        {"Ctrl+S in Node View", listKey(keyS, true, true, false), KeyRoute::Accelerators},
        {"Alt+S in Node View", listKey(keyS, true, false, true), KeyRoute::Accelerators},
    };
    // A failing row does not end the loop, and its name in the message tells which row it was.
    for (const auto& c : kCases)
        EXPECT_EQ(c.route, FrameKeyFilter::route(c.key)) << c.name;
}

TEST_F(MainFrameTest, EscEndsInPlaceEditingAndClearsTheSelectionAndNeverReachesTheAccelerators)
{
    MainFrame& made = makeFrame();
    services->journal.clear();
    // For Esc the call does two things: it ends the in-place edit and clears the selection, in
    // that order, and it answers Control so that no accelerator runs for the same key.
    EXPECT_EQ(KeyRoute::Control, made.PreTranslateMessage(frameKey(FrameKeyFilter::kEscapeKey, false, false, true)));
    EXPECT_EQ((std::vector<std::string>{"end in-place edit", "deselect all"}), services->journal);
    services->journal.clear();
    // Space shows that these side effects do not come with just any key: it is passed on to the
    // accelerators and the journal stays empty.
    EXPECT_EQ(KeyRoute::Accelerators,
              made.PreTranslateMessage(frameKey(platform::ui::VirtualKeys::kSpace, false, false, true)));
    EXPECT_TRUE(services->journal.empty());
}

TEST_F(MainFrameTest, FullScreenAndBackRestoresThePlacementAndTheSceneMenu)
{
    MainFrame& made = makeFrame();
    // The rectangle holds edges, not a size: left 100, top 50, right 900 and bottom 650 make a
    // window of 800 by 600.
    const WindowPlacement normal{WindowPlacement::kShowNormal, {100, 50, 900, 650}};
    platform::ui::setPlacement(made.window(), normal, true);
    // The placement may arrive later than the call. Going full screen before it does could
    // remember another placement than the one compared at the end.
    ASSERT_TRUE(waitFor([&] { return platform::ui::getPlacement(made.window()) == normal; }));

    made.OnCommand(CommandIds::kFullScreen);
    EXPECT_TRUE(made.isFullScreen());
    EXPECT_FALSE(platform::ui::hasWindowDecorations(made.window()));
    EXPECT_FALSE(platform::ui::menuBarShown(made.window()));
    EXPECT_EQ(nullptr, made.getCurrentMenu());
    // On the 1200 wide screen this is 1204, so the full screen window is wider than the screen
    // itself.
    EXPECT_EQ(kScreenWidth + 4, made.window().width());

    // The handler is called directly this time and toggles back from the state that the command
    // set.
    made.OnFullScreen();
    EXPECT_FALSE(made.isFullScreen());
    EXPECT_TRUE(platform::ui::hasWindowDecorations(made.window()));
    EXPECT_TRUE(platform::ui::menuBarShown(made.window()));
    EXPECT_EQ(&made.getSceneMenu(), made.getCurrentMenu());
    ASSERT_TRUE(waitFor([&] { return platform::ui::getPlacement(made.window()) == normal; }));
    EXPECT_NE(nullptr, made.window().menuBar().submenu("E&nvironment")) << "the scene menu bar";
}

TEST_F(MainFrameTest, AcceleratorsAreRebuiltOnlyOnAChangeAndTheMenuShowsTheirShortcuts)
{
    using keymappingtest::bindingText;
    using keymappingtest::command;
    using keymappingtest::keyPress;
    MainFrame& made = makeFrame();
    KeyMappingManager& keys = made.getKeyMappingManager();
    // Brings the table and the menu texts up to date first, so that the next rebuild meets an
    // unchanged table.
    made.rebuildAccelerators();
    EXPECT_EQ("&Simulate\t" + bindingText(keys, KeyMappingManager::kStandardProfileName, "Simulate"),
              menuTextOf(made.getSceneMenu(), CommandIds::kSimulate));
    EXPECT_EQ("&Save Scene\tCtrl+S", menuTextOf(made.getSceneMenu(), 33147)) << "no keyboard command: as made";

    // The bare text works as a marker. A rebuild that rewrote the menu would add a tab and the
    // shortcut, so finding just "Run" afterwards shows that the unchanged table was skipped.
    made.getSceneMenu().find(CommandIds::kSimulate)->text = "Run";
    made.rebuildAccelerators();
    EXPECT_EQ("Run", menuTextOf(made.getSceneMenu(), CommandIds::kSimulate)) << "the same table: nothing rebuilt";

    ASSERT_TRUE(keys.createProfile("Mine", KeyMappingManager::kStandardProfileName));
    // The second of the three flags is Shift, as the "Shift+F5" expected below shows.
    ASSERT_EQ(KeyMapping::kBindingStored, keys.setBinding("Mine", &command("Simulate"), keyPress(false, true, false, "F5")));
    keys.setProfile("Mine");
    made.rebuildAccelerators();
    // The label before the tab is kept, here the marker "Run", and the new shortcut is put after
    // it.
    EXPECT_EQ("Run\tShift+F5", menuTextOf(made.getSceneMenu(), CommandIds::kSimulate));
    // The window's menu bar holds entries of its own beside the menu data, so a change in the data
    // alone would not be enough and both are checked.
    const platform::ui::Menu* simulation = made.window().menuBar().submenu("&Simulation");
    ASSERT_NE(nullptr, simulation);
    EXPECT_EQ("Run\tShift+F5", simulation->entries().at(0).caption) << "the window shows the rewritten menu";
}

TEST_F(MainFrameTest, TheAviCreatorMakesAndCopiesOnlyAviFormats)
{
    // A null source asks for a new object, and an existing AVIIO asks for a copy of it. The caller
    // owns the result in both cases.
    const std::unique_ptr<FileIOInterface> made = MainFrame::createAVIFileIO(nullptr);
    ASSERT_NE(nullptr, dynamic_cast<AVIIO*>(made.get()));
    const std::unique_ptr<FileIOInterface> copy = MainFrame::createAVIFileIO(made.get());
    EXPECT_NE(nullptr, dynamic_cast<AVIIO*>(copy.get()));
    EXPECT_NE(made.get(), copy.get());
    const BVHIO foreign;
    try {
        MainFrame::createAVIFileIO(&foreign);
        // FAIL reports and returns from the test, so a call that accepts the foreign source cannot
        // pass unnoticed.
        FAIL() << "a foreign source is refused";
    } catch (const QXException& error) {
        EXPECT_STREQ("Incorrect source type for cloning QXFileIO", error.what());
    }
}

// The export has to leave the drawing to the GUI thread and return at once. If it waited, a caller
// holding a lock that the GUI thread wants would block both of them.
TEST_F(MainFrameTest, AWindowImageAskedForFromAnotherThreadHoldingALockIsWrittenOnTheGuiThread)
{
    MainFrame& made = makeFrame();
    made.window().setClientSize(640, 480);
    made.show();
    // The "frames" folder is not made by the test, so writing the picture has to make it as well.
    const std::filesystem::path file = dir.path() / "frames" / "window0001.bmp";
    std::mutex rendererLock;
    // A plain bool is enough, since it is read only after join, which orders the write before the
    // read.
    bool returned = false;
    std::thread exporter([&] {
        const std::lock_guard<std::mutex> held(rendererLock);
        made.exportWindowImage(file.string());
        returned = true;
    });
    // The GUI thread is blocked in this call, so an export that waited for it would hang the test
    // here.
    exporter.join(); // returns without the GUI thread having run anything
    EXPECT_TRUE(returned);
    EXPECT_FALSE(std::filesystem::exists(file)) << "the capture waits for the GUI thread";
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(file); }));
    const platform::ui::Image image = platform::ui::Image::loadBmpFile(file);
    const platform::ui::Image shown = made.window().render();
    EXPECT_EQ(shown.width(), image.width());
    EXPECT_EQ(shown.height(), image.height());
    EXPECT_EQ(24, image.bitsPerPixel());
    // Compares the middle column two rows from the bottom edge. Bitmap rows are stored bottom up,
    // so a point away from the middle row can show a picture read upside down.
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() - 2), image.pixel(image.width() / 2, image.height() - 2));
}

// The checks tell only that something was drawn and that the file was written. How the window
// looks is left to whoever opens the picture.
TEST_F(MainFrameTest, TheWholeMainWindowRendersForAPersonToLookAt)
{
    MainFrame& made = makeFrame();
    // The bars stand in the order of MainPaneTable, so index 1 is the second pane of that table.
    made.panes().getDockLayout()->showPane(*made.panes().getDockingBars()[1], true, false);
    // A scene, so that the toolbar shows its buttons.
    services->documentKind = OrvActionDoc::kSceneDocument;
    // Setting documentKind notifies nobody. The frame has to be told to look at it again, or the
    // picture would lack the scene's buttons.
    made.updateForDocumentKind();
    made.window().setClientSize(1024, 700);
    made.show();
    // Lets pending window events run, so that the picture is not taken before the new size and the
    // panes have settled.
    app().processEvents();
    const platform::ui::Image image = made.window().render();
    ASSERT_FALSE(image.empty());
    EXPECT_GT(image.height(), 700) << "the menu bar is drawn above the client area";
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(image, folder / "kestrova_main_window.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "kestrova_main_window.png"));
}

} // namespace mainframetest

namespace mainframetest {

TEST_F(MainFrameTest, DisplayOptionsArePreparedHandedTheirViewsRefreshedAndShown)
{
    MainFrame& made = makeFrame();
    AdvRenderOptions& options = *made.panes().getDisplayOptions();
    // Makes sure that the window shown at the end was opened by the command and was not open
    // already.
    ASSERT_FALSE(options.window()->visible());
    services->journal.clear();
    made.OnCommand(CommandIds::kDisplayOptions);
    EXPECT_EQ((std::vector<std::string>{"selection tool", "end secondary selection", "end in-place edit",
                                        "selection tool"}),
              services->journal);
    // These compare addresses: the options must work on the frame's own views, since refreshing
    // other objects would leave the visible panes as they were.
    EXPECT_EQ(made.panes().getTriggeredEventView(), options.getTriggeredEventView());
    EXPECT_EQ(made.panes().getNodeView(), options.getNodeView());
    EXPECT_EQ(made.panes().getPropertiesDriver(), options.getPropertiesDriver());
    EXPECT_EQ((std::vector<std::string>{"Close", "Reset"}), options.sheet().buttonCaptions());
    EXPECT_TRUE(options.window()->visible());
}

TEST_F(MainFrameTest, PropertyEditorColoursComeFromTheMaterialsAndFoldersFromThePaths)
{
    MainFrame& made = makeFrame();
    MaterialList materials;
    materials.setDefaults();
    // getColour gives a reference that can be written through. The list is not passed to the
    // panes, yet the change has to reach them by the next call.
    materials.getColour("PE: Text") = QX::Color(1.0f, 0.5f, 0.0f, 1.0f);
    made.panes().applyPropertyEditorColours();
    const Properties::JOZPropertiesControlDriver& driver = *made.panes().getPropertiesDriver();
    EXPECT_EQ(QX::Color(1.0f, 0.5f, 0.0f, 1.0f).toRGB(), driver.getTextColour());
    EXPECT_EQ(materials.getColour("PE: Frame").toRGB(), driver.getFrameColour());
    EXPECT_EQ(materials.getColour("PE: Background").toRGB(), driver.getBackgroundColour());
    EXPECT_EQ(materials.getColour("PE: Selected Background").toRGB(), driver.getSelectedBackgroundColour());
    EXPECT_EQ(materials.getColour("PE: Selected Text").toRGB(), driver.getSelectedTextColour());
    // Guards against a driver that gives one colour for everything, which could hide a mixed-up
    // assignment.
    EXPECT_NE(driver.getFrameColour(), driver.getTextColour());

    // A folder that is not stored gives an empty text. The value is looked up when asked for, so
    // the one written next is found without making a new frame.
    EXPECT_EQ("", made.getDefaultFolder("Scenes"));
    profile.writeString(DefaultFolders::kSection, "Scenes", "/home/anim/scenes");
    EXPECT_EQ("/home/anim/scenes", made.getDefaultFolder("Scenes"));

    // Counted from here, since the view may have been refreshed while the frame was made.
    const int before = made.panes().getNodeView()->getRefreshCount();
    made.refreshNodeView(7);
    EXPECT_EQ(before + 1, made.panes().getNodeView()->getRefreshCount());
}

} // namespace mainframetest

namespace mainframetest {

TEST(WindowImageFileTest, TheBlockHasTheBitmapHeaderAndSizeRulesAndBitFieldsAreRefused)
{
    // A width of 3 makes padding necessary: 3 pixels of 3 bytes are 9, and rows are filled up to a
    // multiple of 4.
    platform::ui::Image image(3, 2);
    image.fill(platform::ui::Color{10, 20, 30});
    // One pixel of another colour marks the top row, so the checks on the bytes can tell the two
    // rows apart.
    image.setPixel(0, 0, platform::ui::Color{200, 100, 50});
    EXPECT_TRUE(WindowImageFile::createDIB(image, WindowImageFile::kBitFields).empty());
    EXPECT_TRUE(WindowImageFile::createDIB(platform::ui::Image(), WindowImageFile::kUncompressed).empty());

    const std::vector<std::uint8_t> block = WindowImageFile::createDIB(image, WindowImageFile::kUncompressed);
    const DIB::InfoHeader header = DIB::InfoHeader::read(block.data());
    EXPECT_EQ(40u, header.size);
    EXPECT_EQ(3, header.width);
    EXPECT_EQ(2, header.height);
    EXPECT_EQ(1, header.planes);
    EXPECT_EQ(24, header.bitCount);
    EXPECT_EQ(0u, header.compression);
    EXPECT_EQ(24u, header.imageSize) << "rows of 9 bytes padded to 12";
    // Has to stop the test on failure, as the lines below take iterators up to byte 55 of the
    // block.
    ASSERT_EQ(40u + 24u, block.size()) << "no colour table at 24 bits";
    // The top row is stored last, blue first.
    EXPECT_EQ((std::vector<std::uint8_t>{50, 100, 200}), std::vector<std::uint8_t>(block.begin() + 52, block.begin() + 55));
    // Byte 40 is the first after the header and starts the bottom row. That row takes 12 bytes,
    // which puts the top row at 52.
    EXPECT_EQ((std::vector<std::uint8_t>{30, 20, 10}), std::vector<std::uint8_t>(block.begin() + 40, block.begin() + 43));

    // Rows are rounded up to 32 bits: 33 pixels of 1 bit take 8 bytes, and two such rows 16. The
    // last case is the first one with compression 1 and gets 36 bytes instead of 24, half as much
    // again.
    const struct {
        int width, height, bits;
        std::uint32_t compression, size;
    } kSizes[] = {
        {3, 2, 24, 0, 24}, {4, 1, 24, 0, 12}, {1, 1, 8, 0, 4}, {33, 2, 1, 0, 16}, {3, 2, 24, 1, 36},
    };
    for (const auto& c : kSizes)
        EXPECT_EQ(c.size, WindowImageFile::imageSize(c.width, c.height, c.bits, c.compression))
            << c.width << "x" << c.height << "x" << c.bits;
}

} // namespace mainframetest
