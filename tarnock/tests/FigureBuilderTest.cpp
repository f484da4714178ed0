/*
 * Drives the figure builder with clicks and mouse events and checks the segment type it edits, its
 * handles, its status and undo texts, and its files. Handle 0 is the root and handle n + 1 is the
 * end of segment n, so tests reach a segment through its end handle. Add and Drag turn coordinates
 * into the event order the form expects. Builder joins the form to a main form, which receives
 * finished types and can hand one back for editing.
 */
#include "tarnock/tests/MainFormSupport.h"

#include "tests/support/TempDir.h"
#include "tarnock/FigureTypeFile.h"
#include "tarnock/Geometry.h"
#include "tarnock/TFigureBuilderForm.h"
#include "tarnock/TarnockFileError.h"
#include "tarnock/tests/Fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using platform::ui::Color;
using platform::ui::FileChoice;
using platform::ui::MessageAnswer;

namespace {

// The builder form is given the main form, so main is declared first and destroyed last of the
// two. FormCreate runs in the constructor body, after both are built.
struct Builder {
    TempDir folder;
    TMainForm main{folder.path()};
    TFigureBuilderForm form{main};
    Builder() { main.FormCreate(); }

    TFloatPoint Handle(int h) const { return form.WorkingFigure().Handles.at(static_cast<std::size_t>(h)); }
    void Press(TFloatPoint p) { form.MouseDown(RoundToInt(p.x), RoundToInt(p.y)); }
    void Drag(TFloatPoint from, int x, int y)
    {
        Press(from);
        form.MouseMove(x, y);
        form.MouseUp(x, y);
    }
    // Adds a segment from handle `start` to (x, y).
    void Add(bool circle, int start, int x, int y)
    {
        // The order is fixed: choose the kind, press the start handle, then press where the end
        // goes. No release is needed, and the new segment becomes the selected one.
        circle ? form.AddCircleClick() : form.AddLineClick();
        Press(Handle(start));
        form.MouseDown(x, y);
    }
};

// The root lies at the drawing area's centre.
constexpr TFloatPoint kRoot{160, 152};

} // namespace

TEST(FigureBuilder, StartsWithOneUprightLine)
{
    Builder b;
    const TFigureType& t = b.form.WorkingType();
    ASSERT_EQ(t.SegmentCount(), 1);
    EXPECT_EQ(t.Segment(0), (TSegment{0, 1, 48.0f, 0.0, 5.0f, SegmentLine, 0}));
    EXPECT_EQ(b.Handle(0), kRoot);
    // The end is 48 above the root, 152 - 48 = 104. Since y grows downwards, pointing up is an
    // angle of 3π/2.
    EXPECT_EQ(b.Handle(1), (TFloatPoint{160, 104}));
    EXPECT_DOUBLE_EQ(b.form.WorkingFigure().Angles[0], 3 * std::numbers::pi / 2);
    EXPECT_EQ(b.form.Status(), "line: thickness 5, length 48, dynamic");
    EXPECT_FALSE(b.form.UndoEnabled());
    EXPECT_EQ(b.form.UndoCaption(), "Undo");
    EXPECT_EQ(b.form.ThicknessPosition(), 5);
    EXPECT_TRUE(b.form.SegmentButtonsEnabled());
    // Blue selected segment, orange root, red end handle.
    EXPECT_EQ(b.form.DrawingImage().pixel(160, 128), Color::fromBgr(0xFF0000));
    EXPECT_EQ(b.form.DrawingImage().pixel(10, 10), Color::white());
}

TEST(FigureBuilder, BuildsATypeThatSavesByteForByte)
{
    Builder b;
    ScriptedDialogs dialogs;
    // Edit mode: the end handle moves alone, the segment follows it.
    b.form.EditMode1Click();
    // Leads from (160, 104) to (190, 152), level with the root, so the length becomes 190 - 160 =
    // 30.
    b.Drag(b.Handle(1), 190, 152);
    EXPECT_EQ(b.form.Status(), "line: thickness 5, length 30, dynamic");
    b.form.EditMode1Click();
    // Set before the circle is added, so that it starts out with 4 and not the initial 5.
    b.form.ThicknessClick(4);
    b.Add(true, 1, 190, 172);
    EXPECT_EQ(b.form.Selected(), 1);
    EXPECT_EQ(b.form.WorkingType().Segment(1).Thickness, 4.0f); // from the segment ending at the start
    b.form.ThicknessClick(2);
    b.form.StaticClick();
    EXPECT_EQ(b.form.Status(), "circle: thickness 2, length 20, static");

    const auto file = b.folder / "arm.stk";
    dialogs.files.push_back(FileChoice{file, 1});
    b.form.Save1Click(); // no name yet: Save As
    EXPECT_EQ(TempDir::readFile(file), TempDir::readFile(Fixture("arm.stk")));
    EXPECT_EQ(b.form.FileName(), file);
    // Static bytes stay 0 while editing.
    EXPECT_EQ(b.form.WorkingType().Segment(1).Static, 0);
    // The static choice lives in these flags, beside the type, until it is saved or added to the
    // animation.
    EXPECT_EQ(b.form.StaticFlags(), (std::vector<bool>{false, true}));
    // A second Save writes to the remembered name without asking.
    b.form.ThicknessClick(3);
    // No file choice is queued now; the thickness read back proves that the file was written
    // again.
    b.form.Save1Click();
    EXPECT_EQ(LoadFigureTypeFile(file).Segment(1).Thickness, 3.0f);
}

TEST(FigureBuilder, NewSegmentsTakeTheThicknessOfTheSegmentEndingAtTheirStart)
{
    Builder b;
    b.Add(false, 1, 200, 104); // segment 1 from handle 1
    b.form.ThicknessClick(9);
    b.Add(false, 2, 240, 104); // from the end of segment 1
    EXPECT_EQ(b.form.WorkingType().Segment(2).Thickness, 9.0f);
    // Segments 1 and 2 now have thickness 9, and 2 is selected, so a result of 5 can come from
    // segment 0 alone.
    b.Add(true, 0, 160, 200); // from the root: segment 0's thickness
    const TSegment& s = b.form.WorkingType().Segment(3);
    EXPECT_EQ(s.Thickness, 5.0f);
    EXPECT_EQ(s.Parent, 0);
    EXPECT_EQ(s.Kind, SegmentCircle);
    EXPECT_FLOAT_EQ(s.Length, 48.0f);
    EXPECT_EQ(b.Handle(4), (TFloatPoint{160, 200}));
    EXPECT_DOUBLE_EQ(b.form.WorkingFigure().Angles[3], std::numbers::pi / 2);
    EXPECT_EQ(b.form.UndoCaption(), "Undo Add");
}

TEST(FigureBuilder, AddingStepsAndTheirStatus)
{
    Builder b;
    b.form.AddLineClick();
    EXPECT_EQ(b.form.Status(), TFigureBuilderForm::kSelectStart);
    EXPECT_TRUE(b.form.CrossCursor());
    EXPECT_FALSE(b.form.SegmentButtonsEnabled());
    b.form.MouseDown(20, 20); // empty space: still choosing
    EXPECT_TRUE(b.form.ChoosingStart());
    b.Press(kRoot);
    EXPECT_EQ(b.form.Status(), TFigureBuilderForm::kClickToAdd);
    EXPECT_TRUE(b.form.Placing());
    // A pointer move alone must change the revision, although no segment is stored until the press
    // below.
    const int revision = b.form.Revision();
    b.form.MouseMove(100, 100); // rubber band
    EXPECT_NE(b.form.Revision(), revision);
    b.form.MouseDown(100, 152);
    EXPECT_FALSE(b.form.Placing());
    EXPECT_FALSE(b.form.CrossCursor());
    EXPECT_TRUE(b.form.SegmentButtonsEnabled());
    EXPECT_EQ(b.form.WorkingType().SegmentCount(), 2);
}

TEST(FigureBuilder, KindThicknessStaticAndUndo)
{
    Builder b;
    const struct {
        std::function<void(TFigureBuilderForm&)> command;
        const char* caption;
        const char* status;
    } cases[] = {
        {[](TFigureBuilderForm& f) { f.ToggleKindClick(); }, "Undo Kind", "circle: thickness 5, length 48, dynamic"},
        {[](TFigureBuilderForm& f) { f.ThicknessClick(12); }, "Undo Thickness", "line: thickness 12, length 48, dynamic"},
        {[](TFigureBuilderForm& f) { f.StaticClick(); }, "Undo Static", "line: thickness 5, length 48, static"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // A copy, not a reference, so it still holds the old state after the command and the undo.
        const TFigureType before = b.form.WorkingType();
        c.command(b.form);
        EXPECT_EQ(b.form.UndoCaption(), c.caption);
        EXPECT_TRUE(b.form.UndoEnabled());
        EXPECT_EQ(b.form.Status(), c.status);
        // Undo brings each case back to the starting line, which the next case relies on.
        b.form.Undo1Click();
        EXPECT_EQ(b.form.WorkingType(), before);
        EXPECT_EQ(b.form.StaticFlags(), std::vector<bool>{false});
        EXPECT_EQ(b.form.UndoCaption(), "Undo");
        EXPECT_FALSE(b.form.UndoEnabled());
        EXPECT_EQ(b.form.ThicknessPosition(), 5);
    }
    // Kind 1 becomes 0 again; any other kind becomes 0 too.
    b.form.ToggleKindClick();
    b.form.ToggleKindClick();
    EXPECT_EQ(b.form.WorkingType().Segment(0).Kind, SegmentLine);
}

TEST(FigureBuilder, DeleteOnlyRemovesLeafSegmentsAndRebuildsTheFigure)
{
    Builder b;
    ScriptedDialogs dialogs;
    // The last remaining segment can't be deleted; the click is ignored without a message or an
    // undo step.
    b.form.DeleteClick(); // the only segment
    EXPECT_EQ(b.form.WorkingType().SegmentCount(), 1);
    EXPECT_FALSE(b.form.UndoEnabled());
    b.Add(false, 1, 200, 104);
    b.Add(false, 2, 200, 60);
    b.Press(b.Handle(1)); // select segment 0, whose end carries segment 1
    b.form.MouseUp(0, 0);
    ASSERT_EQ(b.form.Selected(), 0);
    b.form.DeleteClick();
    EXPECT_EQ(b.form.WorkingType().SegmentCount(), 3);
    EXPECT_TRUE(dialogs.messages.empty());

    b.Press(b.Handle(3));
    b.form.MouseUp(0, 0);
    ASSERT_EQ(b.form.Selected(), 2);
    // Kept for comparison, as deleting rebuilds the figure and its handles may differ by rounding,
    // which is why the checks below allow 1e-3.
    const TFloatPoint elbow = b.Handle(2);
    b.form.DeleteClick();
    EXPECT_EQ(b.form.WorkingType().SegmentCount(), 2);
    EXPECT_EQ(b.form.UndoCaption(), "Undo Delete");
    EXPECT_EQ(b.form.Selected(), 1); // the selection past the end moves to the last
    EXPECT_EQ(b.Handle(0), kRoot);
    EXPECT_NEAR(b.Handle(2).x, elbow.x, 1e-3);
    EXPECT_NEAR(b.Handle(2).y, elbow.y, 1e-3);
    b.form.Undo1Click();
    EXPECT_EQ(b.form.WorkingType().SegmentCount(), 3);
}

TEST(FigureBuilder, DuplicateAttachesACopyAtThePressedHandle)
{
    Builder b;
    std::vector<std::pair<int, int>> pointer;
    // Collects where the form puts the mouse pointer: once, at (160, 104), the start of the
    // segment being copied.
    b.form.links().SetMousePos = [&](int x, int y) { pointer.emplace_back(x, y); };
    b.Add(false, 1, 190, 104); // segment 1: 30 pixels to the right of handle 1
    // Thickness 7 and the static flag differ from a new segment's values, so the checks below show
    // that both are copied.
    b.form.ThicknessClick(7);
    b.form.StaticClick();
    b.form.DuplicateClick();
    EXPECT_EQ(b.form.UndoCaption(), "Undo Duplicate");
    EXPECT_EQ(b.form.Status(), TFigureBuilderForm::kSelectAttach);
    EXPECT_EQ(pointer, (std::vector<std::pair<int, int>>{{160, 104}}));
    EXPECT_FALSE(b.form.SegmentButtonsEnabled());
    b.form.MouseDown(10, 10); // empty space
    EXPECT_TRUE(b.form.Duplicating());
    b.Press(kRoot);
    EXPECT_FALSE(b.form.Duplicating());
    const TSegment& copy = b.form.WorkingType().Segment(2);
    EXPECT_EQ(copy.Parent, 0);
    EXPECT_FLOAT_EQ(copy.Length, 30.0f);
    EXPECT_EQ(copy.Thickness, 7.0f);
    EXPECT_EQ(b.Handle(3), (TFloatPoint{190, 152}));
    EXPECT_EQ(b.form.StaticFlags(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(b.form.Selected(), 2);
}

TEST(FigureBuilder, DraggingTurnsOrStretchesSegments)
{
    Builder b;
    b.Add(false, 1, 160, 64); // upper arm straight up from handle 1, 40 long
    b.Add(false, 2, 160, 34); // forearm, 30 long
    // Without edit mode the upper arm turns and the forearm with it.
    b.Drag(b.Handle(2), 200, 104);
    EXPECT_EQ(b.form.UndoCaption(), "Undo Move");
    // A quarter turn about (160, 104): the elbow is 40 to the right at (200, 104), and the
    // forearm, 30 long, ends at (230, 104).
    EXPECT_NEAR(b.Handle(2).x, 200, 1e-3);
    EXPECT_NEAR(b.Handle(2).y, 104, 1e-3);
    EXPECT_NEAR(b.Handle(3).x, 230, 1e-3);
    EXPECT_FLOAT_EQ(b.form.WorkingType().Segment(1).Length, 40.0f);
    // Edit mode: the elbow moves alone; shoulder and hand stay.
    b.form.EditMode1Click();
    const TFloatPoint hand = b.Handle(3);
    // From the shoulder to (190, 84) is 30 across and 20 up, √1300 or about 36.06; to the hand at
    // (230, 104) it is 40 across and 20 down, √2000 or about 44.72. The status shows the first as
    // 36.
    b.Drag(b.Handle(2), 190, 84);
    EXPECT_EQ(b.Handle(1), (TFloatPoint{160, 104}));
    EXPECT_EQ(b.Handle(3), hand);
    EXPECT_FLOAT_EQ(b.form.WorkingType().Segment(1).Length, std::hypot(30.0f, 20.0f));
    EXPECT_FLOAT_EQ(b.form.WorkingType().Segment(2).Length, std::hypot(40.0f, 20.0f));
    EXPECT_EQ(b.form.Status(), "line: thickness 5, length 36, dynamic");
    // The root moves the whole figure.
    b.Drag(kRoot, 170, 162);
    // Edit mode is still on, so the root carries the figure along in that mode as well.
    EXPECT_EQ(b.Handle(0), (TFloatPoint{170, 162}));
    EXPECT_EQ(b.Handle(3), (TFloatPoint{hand.x + 10, hand.y + 10}));
}

TEST(FigureBuilder, SegmentLimit)
{
    Builder b;
    ScriptedDialogs dialogs;
    // The added segments all hang from the root and lie on top of each other; a press at the root
    // must still find the root handle.
    while (b.form.WorkingType().SegmentCount() < TFigureType::kMaxSegments)
        b.Add(false, 0, 100, 100);
    EXPECT_TRUE(dialogs.messages.empty());
    // Both commands refuse at the click, before a start or attach handle is asked for, and each
    // gives the message once.
    b.form.AddLineClick();
    b.form.DuplicateClick();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{TFigureBuilderForm::kTooManySegments,
                                                         TFigureBuilderForm::kTooManySegments}));
    EXPECT_FALSE(b.form.ChoosingStart());
    EXPECT_FALSE(b.form.Duplicating());
}

TEST(FigureBuilder, ZeroThicknessShowsOnlyWhileSelected)
{
    Builder b;
    b.form.ThicknessClick(0);
    // (160, 128) is halfway between the root at 152 and the end at 104, clear of both handles, so
    // it shows the line itself; 0xFF0000 is blue in BGR order.
    EXPECT_EQ(b.form.DrawingImage().pixel(160, 128), Color::fromBgr(0xFF0000));
    b.Add(false, 0, 100, 152); // selects the new segment
    EXPECT_EQ(b.form.DrawingImage().pixel(160, 128), Color::white());
}

TEST(FigureBuilder, OpenAndUndoOpen)
{
    Builder b;
    ScriptedDialogs dialogs;
    b.form.ThicknessClick(8);
    const TFigureType before = b.form.WorkingType();
    dialogs.files.push_back(FileChoice{Fixture("version2.stk"), 1});
    b.form.Open1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kStkNotCompatible});
    EXPECT_EQ(b.form.WorkingType(), before);

    ASSERT_TRUE(b.form.OpenFigure(Fixture("arm.stk")));
    EXPECT_EQ(b.form.UndoCaption(), "Undo Open");
    EXPECT_EQ(b.form.WorkingType().SegmentCount(), 2);
    EXPECT_EQ(b.form.StaticFlags(), (std::vector<bool>{false, true}));
    EXPECT_EQ(b.form.WorkingType().Segment(1).Static, 0);
    // The position shows segment 0's thickness from the file, 4, not the 2 of segment 1.
    EXPECT_EQ(b.form.ThicknessPosition(), 4);
    EXPECT_EQ(b.Handle(0), kRoot);
    EXPECT_EQ(b.form.FileName(), Fixture("arm.stk"));
    // Undo takes back the opening as one step, so thickness 8, set before it, returns.
    b.form.Undo1Click();
    EXPECT_EQ(b.form.WorkingType(), before);
    EXPECT_EQ(b.form.ThicknessPosition(), 8);
}

TEST(FigureBuilder, DecliningToReplaceKeepsTheFileAndTheOldName)
{
    Builder b;
    ScriptedDialogs dialogs;
    const auto file = b.folder / "kept.stk";
    TempDir::writeFile(file, "precious");
    dialogs.files.push_back(FileChoice{file, 1});
    dialogs.answers.push_back(MessageAnswer::No);
    b.form.SaveAs1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{TMainForm::kAskReplace});
    // The name is taken over only once the file may be written; had it been kept, Save1Click would
    // write to it without asking.
    EXPECT_TRUE(b.form.FileName().empty());
    // Save then asks for a name again instead of writing over the file.
    dialogs.files.push_back(std::nullopt);
    // The dialog answers with no file, as when it is cancelled, so nothing is written.
    b.form.Save1Click();
    EXPECT_EQ(TempDir::readFile(file), "precious");

    dialogs.files.push_back(FileChoice{file, 1});
    dialogs.answers.push_back(MessageAnswer::Yes);
    b.form.SaveAs1Click();
    EXPECT_EQ(b.form.FileName(), file);
    EXPECT_EQ(LoadFigureTypeFile(file), b.form.WorkingType());
}

TEST(FigureBuilder, AddToAnimationNamesAndPlacesTheType)
{
    Builder b;
    ScriptedDialogs dialogs;
    b.form.ShowBuilder();
    b.Add(false, 1, 190, 104);
    b.form.StaticClick();
    // Also the index the new type will get, as it is added at the end.
    const int before = b.main.Project().FigureTypes.Count();
    b.form.AddToAnimation1Click(); // empty name box
    ASSERT_EQ(b.main.Project().FigureTypes.Count(), before + 1);
    EXPECT_EQ(b.main.Project().FigureTypes.Name(before), "Figure Type 1");
    // Adding writes the static flag into the project's copy, while the working type's byte stays
    // 0, as checked below.
    EXPECT_EQ(b.main.Project().FigureTypes[before].Segment(1).Static, 1);
    EXPECT_DOUBLE_EQ(b.main.Project().FigureTypes[before].Segment(0).DefaultAngle, 3 * std::numbers::pi / 2);
    // Items in the list of types run one behind the type indexes, so the new type's item is its
    // index minus one.
    EXPECT_EQ(b.main.FigureTypeItem(), before - 1);
    const TFigure& placed = b.main.CurrentFrame()[b.main.CurrentFrame().Count() - 1];
    EXPECT_EQ(placed.FigureType, before);
    EXPECT_FALSE(b.form.Visible());
    EXPECT_EQ(b.form.WorkingType().Segment(1).Static, 0);
    EXPECT_TRUE(b.form.NameForm().Text.empty());

    // The name form's text is used; the counter moves on only for empty boxes.
    b.form.links().ShowNameForm = [](TNameForm& n) { n.Text = "Figure Type 1"; };
    b.form.ShowBuilder();
    // The name is taken already, so nothing is added and the builder stays open for another try.
    b.form.AddToAnimation1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{TFigureBuilderForm::kNameTaken});
    EXPECT_TRUE(b.form.Visible());
    EXPECT_EQ(b.main.Project().FigureTypes.Count(), before + 1);
    b.form.links().ShowNameForm = {};
    b.form.AddToAnimation1Click();
    // The number is 2 and not 3, because the refused attempt didn't move the counter on.
    EXPECT_EQ(b.main.Project().FigureTypes.Name(before + 1), "Figure Type 2");

    // A type with a file name is named after the file.
    ASSERT_TRUE(b.form.OpenFigure(Fixture("arm.stk")));
    b.form.AddToAnimation1Click();
    EXPECT_EQ(b.main.Project().FigureTypes.Name(before + 2), "arm");
}

TEST(FigureBuilder, EditingAnExistingTypeStartsUnnamed)
{
    Builder b;
    // Gives the builder a file name and an undo step, so the checks below show that editing clears
    // both.
    ASSERT_TRUE(b.form.OpenFigure(Fixture("arm.stk")));
    b.main.links().EditFigureType = [&] { b.form.EditFigureType(); };
    b.main.EditButtonClick(); // the stickman
    EXPECT_TRUE(b.form.Visible());
    EXPECT_TRUE(b.form.FileName().empty());
    EXPECT_FALSE(b.form.UndoEnabled());
    EXPECT_EQ(b.form.WorkingType().SegmentCount(), b.main.Project().FigureTypes[1].SegmentCount());
    EXPECT_EQ(b.form.Selected(), 0);
    EXPECT_EQ(b.Handle(0), kRoot);
}
