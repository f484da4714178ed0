/*
 * Makes a property value for each of a range of type codes, draws them as a two-column grid into
 * one image, and shows that image in a form with a tooltip open at the over-long row. The values
 * come from the value factories with storage of their own and get their texts, looks and contents
 * before any drawing starts. A child window paints the grid, the form is rendered to a second
 * image, and the tip is drawn onto that one. The picture is for a person to look at: the checks
 * cover only the tip's row, an empty shot and an empty file.
 */
#include "app/propgrid/JOZFontPropertyValue.h"
#include "app/propgrid/JOZPropertyCheckboxLook.h"
#include "app/propgrid/JOZPropertyLook.h"
#include "app/propgrid/JOZToolTipCtrl.h"
#include "app/propgrid/QXCSingleLineLook.h"
#include "app/propgrid/ValueFactories.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/datetime/LocaleFormats.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tests/support/ScreenshotFolder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;
using platform::ui::SystemColors;

namespace {

constexpr int kCellRowHeight = 18;
constexpr int kNameColumnWidth = 110;
constexpr int kValueColumnWidth = 150;

class ValueCellsScreenshotTest : public UiTest {
protected:
    // Runs even when an ASSERT has left the test early, so the pinned locale does not reach later
    // tests.
    void TearDown() override
    {
        platform::ui::LocaleFormats::unpinLocale();
        UiTest::TearDown();
    }
};

// The pointer is plain: the reference counted in make is given back by the loop at the end of the
// test.
struct ShownRow {
    std::string name;
    JOZPropertyValue* value;
};

TEST_F(ValueCellsScreenshotTest, AColumnOfValueCellsAndAnOpenTipGoToAPicture)
{
    platform::ui::LocaleFormats::pinLocale("en_US");
    const auto factories = makeValueFactories();
    // The empty storage makes the value own a fresh variable, so nothing here has to outlive it.
    // An empty text skips setText and leaves the variable as it was created; rows such as "Font"
    // and "Date" are filled through storage() further down.
    const auto make = [&](int code, const std::string& text) {
        JOZPropertyValue* value = createValueFrom(factories, 1, code, PropertyStorage());
        value->addRef();
        if (!text.empty())
            value->setText(text);
        return value;
    };
    std::vector<ShownRow> rows = {
        {"Name", make(JOZPropertyValue::kCStringType, "Left forearm")},
        {"Mass", make(JOZPropertyValue::kDoubleType, "2.75")},
        {"Count", make(JOZPropertyValue::kIntType, "12")},
        {"Visible", make(JOZPropertyValue::kBoolType, "True")},
        {"Colour", make(100, "FF8000")},
        {"Font", make(110, "")},
        {"Date", make(200, "")},
        {"Time", make(210, "")},
        {"Hot key", make(300, "")},
        {"Notes", make(JOZPropertyValue::kStringType, "A first line of notes\nand a second")},
        {"Enabled", make(JOZPropertyValue::kBoolType, "True")},
        {"Long", make(JOZPropertyValue::kStringType, "a value far too long for the width of its cell")},
        {"Frames", make(JOZPropertyValue::kUnsignedType, "240")},
        {"Scale", make(JOZPropertyValue::kFloatType, "1.5")},
        {"Priority", make(JOZPropertyValue::kShortType, "-3")},
        {"Port", make(JOZPropertyValue::kUnsignedShortType, "8080")},
        {"Axis", make(JOZPropertyValue::kCharType, "Y")},
        {"Mode", make(JOZPropertyValue::kEnumType, "")},
        {"Label font", make(120, "")},
        {"Hidden", make(JOZPropertyValue::kStringType, "drawn by the plain look")},
    };
    // An unknown name gives null, and the callers below dereference the result at once, so their
    // names must match the table exactly.
    const auto rowNamed = [&](const std::string& name) {
        for (const ShownRow& row : rows)
            if (row.name == name)
                return row.value;
        return static_cast<JOZPropertyValue*>(nullptr);
    };
    // The options go in before the text that names one of them.
    rowNamed("Mode")->addOption("Kinematic", 0);
    rowNamed("Mode")->addOption("Dynamic", 1);
    rowNamed("Mode")->setText("Dynamic");
    *std::get<std::optional<platform::ui::Font>*>(rowNamed("Label font")->storage()) =
        platform::ui::Font::fromHeight("Tahoma", -13);
    // The cast holds because code 120 makes a JOZFontPropertyValue.
    static_cast<JOZFontPropertyValue*>(rowNamed("Label font"))->setColor(Color{200, 0, 0}.toBgr());
    rowNamed("Hidden")->setLook(std::make_unique<JOZPropertyLook>());
    // From here rows are reached by position: 9 is "Notes", 10 is "Enabled", and 5 to 8 are
    // "Font", "Date", "Time" and "Hot key". A row inserted above them shifts these, and std::get
    // throws when the storage holds another type.
    rows[9].value->setLook(std::make_unique<QXCSingleLineLook>());
    rows[10].value->setLook(std::make_unique<JOZPropertyCheckboxLook>());
    *std::get<std::optional<platform::ui::Font>*>(rows[5].value->storage()) =
        platform::ui::Font::fromHeight("Tahoma", -16);
    *std::get<platform::ui::OleDateTime*>(rows[6].value->storage()) =
        platform::ui::OleDateTime(46207.75, platform::ui::OleDateTime::kValid);
    *std::get<platform::ui::OleDateTime*>(rows[7].value->storage()) =
        platform::ui::OleDateTime(46207.75, platform::ui::OleDateTime::kValid);
    *std::get<std::uint32_t*>(rows[8].value->storage()) =
        platform::ui::VirtualKeys::kA | ((2u | 1u) << 16);

    // Each row twice: as it is, then selected.
    const int height = 2 * static_cast<int>(rows.size()) * kCellRowHeight;
    // With 20 rows of 18 pixels drawn twice, the image is 260 by 720, and the selected half starts
    // at y = 360.
    Image cells(kNameColumnWidth + kValueColumnWidth, height);
    cells.fill(SystemColors::get(SystemColors::kWindow));
    Canvas canvas(cells);
    int top = 0;
    for (const bool selected : {false, true})
        for (const ShownRow& row : rows) {
            const Color paper = SystemColors::get(selected ? SystemColors::kHighlight : SystemColors::kWindow);
            const Color ink = SystemColors::get(selected ? SystemColors::kHighlightText : SystemColors::kWindowText);
            canvas.setBrushColor(paper);
            canvas.fillRect(0, top, cells.width(), top + kCellRowHeight);
            canvas.setTextColor(ink);
            platform::ui::Font::TextFormat format;
            format.centreVertically = true;
            canvas.drawText({2, top, kNameColumnWidth, top + kCellRowHeight}, row.name, format);
            // The ink is set on the value as well as on the canvas: text is drawn in the canvas's
            // colour, but the checkbox look takes the value's.
            row.value->setTextColor(ink.toBgr());
            row.value->draw(canvas, {kNameColumnWidth, top, cells.width(), top + kCellRowHeight}, selected, true);
            canvas.setPenColor(Color{192, 192, 192});
            canvas.segment(0, top + kCellRowHeight - 1, cells.width(), top + kCellRowHeight - 1);
            top += kCellRowHeight;
        }

    platform::ui::Form form("Property values");
    form.setClientSize(cells.width(), cells.height());
    form.show();
    platform::ui::ChildWindow grid(form);
    grid.setBounds(0, 0, cells.width(), cells.height());
    // The callback hands out the address of cells, which is declared before the grid and so
    // outlives it.
    grid.onPaint([&] { return &cells; });
    grid.updateNow();

    JOZToolTipCtrl tip(grid);
    const int longRow = 11; // "Long"
    // Guards the fixed index: a reordered table stops the test here instead of putting the tip at
    // another row.
    ASSERT_EQ("Long", rows[longRow].name);
    const int tipX = kNameColumnWidth + 2 - 3;
    // 11 * 18 - 1 + 18 = 215, the last pixel line of a row that spans 198 to 215.
    const int tipY = longRow * kCellRowHeight - 1 + kCellRowHeight;
    tip.tip().setText(rows[longRow].value->getText());
    const platform::ui::ChildWindow::Point at = grid.clientToScreen({tipX, tipY});
    tip.tip().trackPosition(at.x, at.y);
    tip.tip().trackActivate(true);

    Image shot = form.render();
    ASSERT_FALSE(shot.empty());
    Canvas onShot(shot);
    // The tip is drawn in by hand at its client position. Any size the shot has beyond the cells
    // is added as an offset on the left and top; with equal sizes the tip lands at (109, 215).
    onShot.draw(tipX + (shot.width() - cells.width()), tipY + (shot.height() - cells.height()), tip.tip().render());
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "propgrid_value_cells.png";
    platform::ui::savePngFile(shot, file);
    EXPECT_GT(std::filesystem::file_size(file), 0u);

    // Gives back the reference make took for each row.
    for (const ShownRow& row : rows)
        row.value->release();
}

} // namespace
