#include "tarnock/gui/FigureBuilderWindow.h"
#include "tarnock/gui/MainWindow.h"

#include "platform/ui/PngFile.h"
#include "platform/ui/Simulate.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tarnock/Geometry.h"
#include "tarnock/tests/MainFormSupport.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

class FigureBuilderWindowTest : public UiTest {
protected:
    TempDir folder;
    TMainForm controller{folder.path()};
};

std::vector<std::string> Captions(const Menu& menu)
{
    std::vector<std::string> captions;
    for (const Menu::Entry& e : menu.entries())
        captions.push_back(e.separator ? "-" : e.caption);
    return captions;
}

TEST_F(FigureBuilderWindowTest, MenusButtonsAndAddingThroughTheWindow)
{
    ScriptedDialogs dialogs;
    MainWindow main(controller);
    main.start();
    FigureBuilderWindow& window = main.builder();
    EXPECT_FALSE(window.form().visible());
    main.form().menuBar().submenu("File")->item("Create Figure Type")->trigger();
    EXPECT_TRUE(window.form().visible());
    EXPECT_EQ(window.form().caption(), "Stick Figure Builder");

    Menu& bar = window.form().menuBar();
    EXPECT_EQ(Captions(bar), (std::vector<std::string>{"File", "Options"}));
    EXPECT_EQ(Captions(*bar.submenu("File")),
              (std::vector<std::string>{"New", "-", "Open", "Save", "Save As", "Add To Animation", "-", "Close"}));
    EXPECT_EQ(Captions(*bar.submenu("Options")), (std::vector<std::string>{"Undo", "Edit Mode"}));
    MenuItem* undo = bar.submenu("Options")->item("Undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->enabled());
    EXPECT_EQ(window.form().shortcuts().size(), 12u);
    EXPECT_EQ(window.thickness().hint(), "change segment thickness");
    EXPECT_EQ(window.status().text(), "line: thickness 5, length 48, dynamic");

    // Add a line from the root with the mouse.
    window.button("add line").click();
    EXPECT_FALSE(window.button("delete segment").enabled());
    EXPECT_EQ(window.status().text(), TFigureBuilderForm::SelectStart);
    const TFloatPoint root = window.controller().WorkingFigure().Handles[0];
    clickMouse(window.drawingArea(), RoundToInt(root.x), RoundToInt(root.y));
    clickMouse(window.drawingArea(), RoundToInt(root.x) - 40, RoundToInt(root.y));
    EXPECT_EQ(window.controller().WorkingType().SegmentCount(), 2);
    EXPECT_TRUE(window.button("delete segment").enabled());
    EXPECT_EQ(undo->caption(), "Undo Add");
    EXPECT_TRUE(undo->enabled());
    window.thickness().clickArrow(true);
    EXPECT_EQ(window.controller().WorkingType().Segment(1).Thickness, 6.0f);
    EXPECT_EQ(window.status().text(), "line: thickness 6, length 40, dynamic");
    bar.submenu("Options")->item("Edit Mode")->trigger();
    EXPECT_TRUE(bar.submenu("Options")->item("Edit Mode")->checked());

    // Add To Animation with a typed name: the type reaches the main window.
    window.controller().links().ShowNameForm = [&](TNameForm& name) { name.Text = "Walker"; };
    bar.submenu("File")->item("Add To Animation")->trigger();
    EXPECT_FALSE(window.form().visible());
    const auto names = controller.FigureTypeNames();
    EXPECT_EQ(names.back(), "Walker");
    EXPECT_EQ(main.figureTypes().text(), "Walker");
}

TEST_F(FigureBuilderWindowTest, RendersTheBuilderToAPicture)
{
    ScriptedDialogs dialogs;
    MainWindow main(controller);
    main.start();
    FigureBuilderWindow& window = main.builder();
    window.controller().ShowBuilder();
    window.refresh();
    const TFloatPoint hand = window.controller().WorkingFigure().Handles[1];
    window.button("add circle").click();
    clickMouse(window.drawingArea(), RoundToInt(hand.x), RoundToInt(hand.y));
    clickMouse(window.drawingArea(), RoundToInt(hand.x), RoundToInt(hand.y) - 30);
    window.button("add line").click();
    const TFloatPoint root = window.controller().WorkingFigure().Handles[0];
    clickMouse(window.drawingArea(), RoundToInt(root.x), RoundToInt(root.y));
    clickMouse(window.drawingArea(), RoundToInt(root.x) + 30, RoundToInt(root.y) + 50);
    app().processEvents();
    const Image shot = window.form().render();
    ASSERT_GE(shot.width(), FigureBuilderWindow::ClientWidth);
    ASSERT_GE(shot.height(), FigureBuilderWindow::ClientHeight);
    const std::filesystem::path shots = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(shots);
    savePngFile(shot, shots / "tarnock-builder.png");
    EXPECT_GT(std::filesystem::file_size(shots / "tarnock-builder.png"), 1000u);
}

TEST_F(FigureBuilderWindowTest, NameWindowHandsTheTypedTextBack)
{
    NameWindow name;
    EXPECT_EQ(name.form().caption(), "Figure Name");
    name.edit().typeText("Dancer");
    EXPECT_EQ(name.edit().text(), "Dancer");
}

} // namespace
