/*
 * Drives the grid, tools and primitives pages of the display options through their dialog controls
 * and checks both the text left in the boxes and the calls that reach a recording renderer. The
 * grid and tools fields write as they are typed or stepped, the primitives page writes when its
 * update button is clicked, and the threading choice waits for OnOK. Most cases are tables run
 * against one page and one renderer, so a value written by one row is still in force for the next.
 * A note ending in " locked" shows that the renderer lock was held during the call.
 */
#include "app/dialogs/display/DisplayOptionNumbers.h"
#include "app/dialogs/display/GridPropertyPage.h"
#include "app/dialogs/display/PrimitivesPropertyPage.h"
#include "app/dialogs/display/ToolsPropertyPage.h"
#include "app/dialogs/display/tests/DisplayOptionsTestSupport.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/sheets/PropertySheet.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using displayoptionstest::DisplayRecordingRenderer;
using displayoptionstest::RecordingGraphicsRefresh;
using GPP = GridPropertyPage;
using TPP = ToolsPropertyPage;

TEST(DisplayOptionNumbersTest, NumbersAreShownAndReadAlikeUnderACommaLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // These checks do not stop the test when they fail, so the old locale below is put back in
    // either case and cannot leak into other tests.
    EXPECT_EQ("20.0", DisplayOptionNumbers::floatText(20.0f));
    EXPECT_EQ("0.15", DisplayOptionNumbers::floatText(0.15f));
    EXPECT_EQ("-0.001", DisplayOptionNumbers::floatText(-0.001f));
    EXPECT_EQ("-42", DisplayOptionNumbers::intText(-42));
    const DisplayOptionField size{0, "Size", Properties::TypedNumber::Type::Real, {0.0, 1.0}, {}};
    // Under a comma locale the C library's own number parsing would stop at the point and read 0.
    EXPECT_EQ(std::optional<double>(0.15), DisplayOptionNumbers::read(size, "0.15"));
    // The locale goes back before the skip, as GTEST_SKIP returns from the test at once.
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!comma)
        GTEST_SKIP() << "no comma-decimal locale installed; the texts were checked in the C locale";
}

class DisplayOptionPagesTest : public ::testing::Test {
protected:
    DisplayRecordingRenderer renderer;
    // Declared after the renderer because it keeps a reference to it and is built from it.
    RecordingGraphicsRefresh refresh{renderer};
};

TEST_F(DisplayOptionPagesTest, SpinStepsAreWholeNumbersAndGoDownOnlyToOneAndCountsUpOnlyToTheirBound)
{
    GridPropertyPage page;
    page.setRenderer(&renderer);
    struct Case {
        int spin;
        int edit;
        const char* before;
        bool up;
        const char* after;
        const char* written; // empty: nothing reaches the renderer
    };
    // A step starts from the whole part of the text: 2.5 counts as 2 and goes up to 3, while 3.9
    // counts as 3 and goes down to 2. A step down stops at 1, and a 0 already in the box stays
    // there. When the text does not change, nothing is written. The row order matters, because the
    // bound on one count depends on the other: major was left at 1 by the fourth row and minor at
    // 0 by the row with -5. The last row starts at the largest int, where one more step would
    // overflow.
    const Case cases[] = {
        {GPP::kMajorDivisionsSpinId, GPP::kMajorDivisionsEditId, "2.5", true, "3", "setGridNumMajor 3 locked"},
        {GPP::kMajorDivisionsSpinId, GPP::kMajorDivisionsEditId, "1", false, "1", ""},
        {GPP::kMajorDivisionsSpinId, GPP::kMajorDivisionsEditId, "0", false, "0", ""},
        {GPP::kMajorDivisionsSpinId, GPP::kMajorDivisionsEditId, "2", false, "1", "setGridNumMajor 1 locked"},
        // A text that is no number has nothing to step from.
        {GPP::kMinorDivisionsSpinId, GPP::kMinorDivisionsEditId, "abc", true, "abc", ""},
        {GPP::kMinorDivisionsSpinId, GPP::kMinorDivisionsEditId, "0", true, "1", "setGridNumMinor 1 locked"},
        // A count below 0 is no count: it is shown and written as 0.
        {GPP::kMinorDivisionsSpinId, GPP::kMinorDivisionsEditId, "-5", true, "0", "setGridNumMinor 0 locked"},
        // Up to the most lines a viewport can show and no further (the other
        // count is 1 and 0 here).
        {GPP::kMinorDivisionsSpinId, GPP::kMinorDivisionsEditId, "4096", true, "4096", ""},
        {GPP::kMajorDivisionsSpinId, GPP::kMajorDivisionsEditId, "4095", true, "4096", "setGridNumMajor 4096 locked"},
        {GPP::kMajorDivisionsSpinId, GPP::kMajorDivisionsEditId, "4096", true, "4096", ""},
        {GPP::kDepthSpacingSpinId, GPP::kDepthSpacingEditId, "20.0", true, "21", "setGridLength 21 locked"},
        {GPP::kWidthSpacingSpinId, GPP::kWidthSpacingEditId, "3.9", false, "2", "setGridWidth 2 locked"},
        {GPP::kWidthSpacingSpinId, GPP::kWidthSpacingEditId, "2147483647", true, "2147483647", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + (c.up ? " up" : " down"));
        page.dialog().setText(c.edit, c.before);
        // Cleared after the text is set, so the calls compared below belong to the step alone.
        renderer.calls.clear();
        if (c.up)
            page.spinUp(c.spin);
        else
            page.spinDown(c.spin);
        // Ends the step as releasing the arrow would. The list compared below must hold exactly
        // one write for the step and its end together.
        page.spinEnded(c.spin);
        EXPECT_EQ(c.after, page.dialog().text(c.edit));
        const std::vector<std::string> written = renderer.callsWithout("");
        if (std::string(c.written).empty())
            EXPECT_TRUE(written.empty());
        else
            EXPECT_EQ(std::vector<std::string>{c.written}, written);
    }
    renderer.calls.clear();
    page.spinUp(GPP::kSingleThreadedRadioId);
    EXPECT_TRUE(renderer.calls.empty()) << "another control's id steps nothing";
}

TEST_F(DisplayOptionPagesTest, ViewFieldsAreWrittenAsTypedAndANonNumberWritesNothing)
{
    GridPropertyPage page;
    page.setRenderer(&renderer);
    // Showing the page fills the boxes from the renderer. Spacings are floats and show a decimal,
    // "20.0", while division counts are ints and show none.
    ASSERT_TRUE(page.onSetActive());
    EXPECT_EQ("20.0", page.dialog().text(GPP::kDepthSpacingEditId));
    EXPECT_EQ("20.0", page.dialog().text(GPP::kWidthSpacingEditId));
    EXPECT_EQ("20", page.dialog().text(GPP::kMajorDivisionsEditId));
    EXPECT_EQ("5", page.dialog().text(GPP::kMinorDivisionsEditId));
    struct Case {
        int edit;
        const char* typed;
        const char* written;
    };
    // The boxes take digits only: what typing leaves of "x" is nothing.
    const Case cases[] = {{GPP::kDepthSpacingEditId, "35", "setGridLength 35 locked"},
                          {GPP::kWidthSpacingEditId, "", ""},
                          {GPP::kMajorDivisionsEditId, "x", ""},
                          {GPP::kMinorDivisionsEditId, "8", "setGridNumMinor 8 locked"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        renderer.calls.clear();
        page.dialog().typeText(c.edit, c.typed);
        const std::vector<std::string> written = renderer.callsWithout("");
        if (std::string(c.written).empty())
            EXPECT_TRUE(written.empty());
        else
            EXPECT_EQ(std::vector<std::string>{c.written}, written);
    }
    // The emptied width box and the rejected "x" left the values in the renderer as they were, not
    // at 0.
    EXPECT_FLOAT_EQ(20.0f, renderer.getGridWidth());
    EXPECT_EQ(20, renderer.getGridNumMajor());
}

// A count typed beyond what a viewport can show beside the other count
// writes nothing (999999999 divisions once held the drawing thread and the
// dialog's Close); the sheet refuses it when it closes.
TEST_F(DisplayOptionPagesTest, TypedCountsAreWrittenOnlyWithinWhatAViewportCanShow)
{
    GridPropertyPage page;
    page.setRenderer(&renderer);
    ASSERT_TRUE(page.onSetActive()); // 20 major and 5 minor divisions
    struct Case {
        int edit;
        const char* typed;
        const char* written; // empty: nothing reaches the renderer
    };
    // The bound on one count is 4096 divided by the other, rounded down, so the two multiplied
    // never pass 4096. With 5 minor divisions, 819 major ones make 4095 and are taken, while 820
    // would make 4100. With 819 in force a minor count of 6 would make 4914, so major must first
    // drop to 4 before 100 minor divisions fit. The value 99999999999 does not even fit an int,
    // and 0 is a valid count.
    const Case cases[] = {
        {GPP::kMajorDivisionsEditId, "999999999", ""},
        {GPP::kMajorDivisionsEditId, "820", ""}, // 4096 / 5 = 819
        {GPP::kMajorDivisionsEditId, "819", "setGridNumMajor 819 locked"},
        {GPP::kMinorDivisionsEditId, "6", ""}, // 4096 / 819 = 5
        {GPP::kMajorDivisionsEditId, "4", "setGridNumMajor 4 locked"},
        {GPP::kMinorDivisionsEditId, "100", "setGridNumMinor 100 locked"},
        {GPP::kMinorDivisionsEditId, "99999999999", ""},
        {GPP::kMajorDivisionsEditId, "0", "setGridNumMajor 0 locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        renderer.calls.clear();
        page.dialog().typeText(c.edit, c.typed);
        EXPECT_EQ(c.typed, page.dialog().text(c.edit)) << "the field keeps what was typed";
        const std::vector<std::string> written = renderer.callsWithout("");
        if (std::string(c.written).empty())
            EXPECT_TRUE(written.empty());
        else
            EXPECT_EQ(std::vector<std::string>{c.written}, written);
    }
    // The last values taken are still in force; the refused ones left no trace in the renderer.
    EXPECT_EQ(0, renderer.getGridNumMajor());
    EXPECT_EQ(100, renderer.getGridNumMinor());
}

TEST_F(DisplayOptionPagesTest, ToolsTakeOnlyValuesAboveZero)
{
    ToolsPropertyPage page;
    page.setRenderer(&renderer);
    ASSERT_TRUE(page.onSetActive());
    // The wheel zoom is negative by default and is shown as it stands, although the same text
    // typed by a user is ignored below. The limits apply to typing and not to showing.
    EXPECT_EQ("-0.001", page.dialog().text(TPP::kWheelZoomEditId));
    EXPECT_EQ("0.00592", page.dialog().text(TPP::kRotatingEditId));
    EXPECT_EQ("10", page.dialog().text(TPP::kSelectionSensitivityEditId));
    EXPECT_TRUE(page.dialog().isChecked(TPP::kShowAxesBoxId));
    struct Case {
        int edit;
        const char* typed;
        const char* written; // empty: ignored
    };
    // A number must fill the whole text: a leading space is accepted, but the trailing x in "
    // 0.4x" rejects it. Exponents are read, so 2.5e-1 is written as 0.25. Sensitivity takes whole
    // numbers from 1 to 100, so 0.9 and 12.7 are ignored instead of being rounded. The 1e30 would
    // fit a float and is turned away by an upper limit, whereas 1e40 is beyond what a float can
    // hold; 1000 is still accepted.
    const Case cases[] = {
        {TPP::kWheelZoomEditId, "0", ""},
        {TPP::kWheelZoomEditId, "-1", ""},
        {TPP::kWheelZoomEditId, "-0.001", ""},
        {TPP::kWheelZoomEditId, "abc", ""},
        {TPP::kWheelZoomEditId, "0.5", "setCameraWheelDolly 0.5 locked"},
        {TPP::kLineWidthEditId, "2", "setToolLineWidth 2 locked"},
        {TPP::kScaleEditId, "2.5e-1", "setToolScale 0.25 locked"},
        {TPP::kInactiveDimEditId, " 0.4x", ""},
        {TPP::kInactiveDimEditId, " 0.4", "setToolInactiveDim 0.4 locked"},
        {TPP::kRotatingEditId, "0.01", "setCameraYawPitch 0.01 locked"},
        {TPP::kPanningEditId, "0", ""},
        {TPP::kPanningEditId, "3", "setCameraPanCrane 3 locked"},
        {TPP::kMouseZoomEditId, "0.05", "setCameraMouseDolly 0.05 locked"},
        {TPP::kSelectionSensitivityEditId, "0", ""},
        {TPP::kSelectionSensitivityEditId, "0.9", ""},
        {TPP::kSelectionSensitivityEditId, "12.7", ""},
        {TPP::kSelectionSensitivityEditId, "12", "setPickingSensitivity 12 locked"},
        // Within what the settings file's reader takes back.
        {TPP::kSelectionSensitivityEditId, "2147483647", ""},
        {TPP::kSelectionSensitivityEditId, "101", ""},
        {TPP::kSelectionSensitivityEditId, "100", "setPickingSensitivity 100 locked"},
        {TPP::kPanningEditId, "1e30", ""},
        {TPP::kLineWidthEditId, "1e40", ""},
        {TPP::kLineWidthEditId, "inf", ""},
        {TPP::kRotatingEditId, "1000", "setCameraYawPitch 1000 locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Rows share the renderer, so without this the writes of earlier rows would count against
        // this one.
        renderer.calls.clear();
        page.dialog().typeText(c.edit, c.typed);
        EXPECT_EQ(c.typed, page.dialog().text(c.edit)) << "the field keeps what was typed";
        const std::vector<std::string> written = renderer.callsWithout("");
        if (std::string(c.written).empty())
            EXPECT_TRUE(written.empty());
        else
            EXPECT_EQ(std::vector<std::string>{c.written}, written);
    }
    // 0.5 was the only wheel zoom text taken, so the four refused before it changed nothing.
    EXPECT_FLOAT_EQ(0.5f, renderer.settings.wheelDolly);

    renderer.calls.clear();
    page.dialog().click(TPP::kShowAxesBoxId);
    // The raw list is compared here, so it also shows that the lock is asked for once and is held
    // when the value is written. The box began checked, hence false.
    EXPECT_EQ((std::vector<std::string>{"lock", "setCameraShowAxes false locked"}), renderer.calls);
}

TEST_F(DisplayOptionPagesTest, GraphicsApplyOnlyAfterTheFirstShowingAndUpdateRebuilds)
{
    PrimitivesPropertyPage page(refresh);
    page.setRenderer(&renderer);
    // The boxes have not been filled from the renderer yet, so writing them would replace good
    // settings with whatever they hold.
    page.applySettings();
    EXPECT_TRUE(renderer.calls.empty()) << "a page never shown writes nothing";
    page.dialog().click(PrimitivesPropertyPage::kUpdateGraphicsButtonId);
    // The button still rebuilds on a page that was never shown; only the writing is left out.
    EXPECT_EQ((std::vector<std::string>{"refreshGraphics"}), renderer.calls);

    // Changed straight in the settings, so no call is noted, and before the page is shown, so that
    // the boxes must pick the new values up.
    renderer.settings.hingeSize = 0.25f;
    renderer.settings.cylinderCaps = false;
    ASSERT_TRUE(page.onSetActive());
    EXPECT_TRUE(page.isActivated());
    EXPECT_EQ("0.25", page.dialog().text(PrimitivesPropertyPage::kJointSizeEditId));
    EXPECT_FALSE(page.dialog().isChecked(PrimitivesPropertyPage::kCylinderEndCapsBoxId));
    // A text set here is not written by itself; it waits for the button. 0 is a valid slice count.
    page.dialog().setText(PrimitivesPropertyPage::kJointLimitSlicesEditId, "0");
    page.dialog().setText(PrimitivesPropertyPage::kForceArrowSizeEditId, "2.5");
    renderer.calls.clear();
    page.dialog().click(PrimitivesPropertyPage::kUpdateGraphicsButtonId);
    // The nine settings are written in this order under a single entry of the lock, changed or
    // not. The rebuild comes last and carries no " locked", so the lock has been released by the
    // time it starts.
    EXPECT_EQ((std::vector<std::string>{"lock", "setSphereSlices 16 locked", "setSphereStacks 10 locked",
                                        "setCylinderSlices 16 locked", "setCylinderStacks 1 locked",
                                        "setCylinderCaps false locked", "setHingeSize 0.25 locked",
                                        "setForceArrowSize 2.5 locked", "setSwingLimitSlices 0 locked",
                                        "setForceArrowSlices 16 locked", "refreshGraphics"}),
              renderer.calls);
}

// Catches message requests in place of the user: each is copied into a list and answered with Ok,
// so a test can read the text and go on.
class DisplayOptionRefusalTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        platform::ui::setMessageHook([this](const platform::ui::MessageRequest& request) {
            shown.push_back(request);
            return platform::ui::MessageAnswer::Ok;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed or a
        // later message would call into a dead object.
        platform::ui::setMessageHook(nullptr);
        UiTest::TearDown();
    }

    DisplayRecordingRenderer renderer;
    RecordingGraphicsRefresh refresh{renderer};
    std::vector<platform::ui::MessageRequest> shown;
};

// A cylinder of 2147483647 stacks once froze the first frame that drew one:
// "Update Graphics" refuses a count the shapes cannot use, or a text that is
// no number, naming the box and the text; the box shows the value in use
// again, and nothing is written or rebuilt.
TEST_F(DisplayOptionRefusalTest, UpdateGraphicsRefusesANumberTheShapesCannotUseAndWritesNothing)
{
    using PPP = PrimitivesPropertyPage;
    PrimitivesPropertyPage page(refresh);
    page.setRenderer(&renderer);
    ASSERT_TRUE(page.onSetActive());
    struct Case {
        int edit;
        const char* typed;
        const char* message; // empty: taken
        const char* shown;
    };
    // Each row expects its own reason: a count outside 0 to 256, a text that is no number, and
    // "nan", which does read as a number but is not finite. The last row is the upper bound itself
    // and must be taken. Because a refused box goes back to the value in use, one row's bad text
    // cannot make the next row fail.
    const Case cases[] = {
        {PPP::kCylinderStacksEditId, "2147483647",
         "Cylinder Stacks cannot be \"2147483647\": it must be a whole number from 0 to 256.", "1"},
        {PPP::kSphereSlicesEditId, "257", "Sphere Slices cannot be \"257\": it must be a whole number from 0 to 256.",
         "16"},
        {PPP::kSphereStacksEditId, "-5", "Sphere Stacks cannot be \"-5\": it must be a whole number from 0 to 256.",
         "10"},
        {PPP::kJointSizeEditId, "abc", "Joint Size cannot be \"abc\": it must be one number.", "0.1"},
        {PPP::kForceArrowSizeEditId, "nan", "Force Arrow Size cannot be \"nan\": it must be a finite number.", "1.0"},
        {PPP::kJointLimitSlicesEditId, "", "Joint Limit Slices cannot be \"\": it must be one whole number.", "32"},
        {PPP::kCylinderStacksEditId, "256", "", "256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        shown.clear();
        renderer.calls.clear();
        page.dialog().setText(c.edit, c.typed);
        page.dialog().click(PPP::kUpdateGraphicsButtonId);
        EXPECT_EQ(c.shown, page.dialog().text(c.edit));
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(shown.empty());
            // A taken number ends with the rebuild, so the rebuild must be the last call noted.
            EXPECT_EQ("refreshGraphics", renderer.calls.back());
            continue;
        }
        // Stops the test unless there is exactly one message, as front() on an empty list would be
        // undefined.
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(c.message, shown.front().text);
        EXPECT_EQ("Graphics", shown.front().caption);
        // Not even "lock" may be noted: the numbers are checked before the renderer is touched, so
        // good boxes are not written beside a bad one.
        EXPECT_TRUE(renderer.calls.empty()) << "nothing written, nothing rebuilt";
    }
    // Only the accepted 256 got through; the refused 257 left the sphere slices at their default.
    EXPECT_EQ(256, renderer.getCylinderStacks());
    EXPECT_EQ(16, renderer.getSphereSlices());
}

class DisplayOptionThreadingTest : public UiTest {};

TEST_F(DisplayOptionThreadingTest, TheThreadingModelIsReadOnceAndAppliedOnlyOnClose)
{
    // Declared before the sheet so that it is destroyed after it, since the page in the sheet was
    // given a pointer to it.
    DisplayRecordingRenderer renderer;
    renderer.settings.singleThreaded = false;
    platform::ui::PropertySheet sheet("Display Options");
    // The sheet takes ownership of the page; the raw pointer is good for as long as the sheet
    // lives.
    auto* page = static_cast<GridPropertyPage*>(sheet.addPage(std::make_unique<GridPropertyPage>()));
    page->setRenderer(&renderer);
    page->OnOK();
    EXPECT_TRUE(renderer.calls.empty()) << "no window yet: the model stays as it is";

    ASSERT_TRUE(sheet.createModeless(platform::ui::PropertySheet::Frame::ToolWindow));
    // Showing the page for the first time reads the model, which was set to multi-threaded above.
    EXPECT_EQ(GPP::kMultiThreaded, page->threadingButtons().index());
    // Changed behind the page's back and then shown again: a second read would move the buttons to
    // single-threaded and lose a choice the user had not yet applied.
    renderer.settings.singleThreaded = true;
    sheet.hide();
    sheet.show();
    ASSERT_TRUE(sheet.setActivePage(0));
    EXPECT_EQ(GPP::kMultiThreaded, page->threadingButtons().index()) << "read on the first showing only";
    EXPECT_TRUE(renderer.calls.empty());

    page->threadingButtons().click(GPP::kSingleThreadedRadioId);
    EXPECT_TRUE(renderer.calls.empty()) << "a click alone applies nothing";
    page->OnOK();
    // The whole list is this one call: the lock is neither asked for nor held when the model is
    // changed.
    EXPECT_EQ((std::vector<std::string>{"setSingleThreaded true"}), renderer.calls);
    EXPECT_EQ(GPP::kSingleThreaded, page->getThreadingModel());
}

} // namespace
