#include "app/dialogs/display/DisplayOptionNumbers.h"
#include "app/dialogs/display/GridPropertyPage.h"
#include "app/dialogs/display/PrimitivesPropertyPage.h"
#include "app/dialogs/display/ToolsPropertyPage.h"
#include "app/dialogs/display/tests/DisplayOptionsTestSupport.h"
#include "platform/ui/sheets/PropertySheet.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using displayoptionstest::DisplayRecordingRenderer;
using displayoptionstest::RecordingGraphicsRefresh;
using GPP = GridPropertyPage;
using TPP = ToolsPropertyPage;

TEST(DisplayOptionNumbersTest, FieldsReadTheirLongestLeadingDecimalNumber)
{
    struct Case {
        const char* text;
        float real;
        int whole;
    };
    const Case cases[] = {{"20.0", 20.0f, 20},   {"2.5", 2.5f, 2},         {"  -1.5e1x", -15.0f, -1},
                          {"+3", 3.0f, 3},       {".5", 0.5f, 0},          {"7.", 7.0f, 7},
                          {"", 0.0f, 0},         {"abc", 0.0f, 0},         {"-", 0.0f, 0},
                          {"inf", 0.0f, 0},      {"nan", 0.0f, 0},         {"0x10", 0.0f, 0},
                          {"1e", 1.0f, 1},       {"1e99", 0.0f, 1},        {"99999999999", 1e11f, INT_MAX},
                          {"-99999999999", -1e11f, INT_MIN}, {"12 34", 12.0f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(c.real, DisplayOptionNumbers::readFloat(c.text));
        EXPECT_EQ(c.whole, DisplayOptionNumbers::readInt(c.text));
    }
}

TEST(DisplayOptionNumbersTest, NumbersAreShownAndReadAlikeUnderACommaLocale)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_EQ("20.0", DisplayOptionNumbers::floatText(20.0f));
    EXPECT_EQ("0.15", DisplayOptionNumbers::floatText(0.15f));
    EXPECT_EQ("-0.001", DisplayOptionNumbers::floatText(-0.001f));
    EXPECT_EQ("-42", DisplayOptionNumbers::intText(-42));
    EXPECT_FLOAT_EQ(0.15f, DisplayOptionNumbers::readFloat("0.15"));
    std::setlocale(LC_NUMERIC, before.c_str());
    if (!comma)
        GTEST_SKIP() << "no comma-decimal locale installed; the texts were checked in the C locale";
}

class DisplayOptionPagesTest : public ::testing::Test {
protected:
    DisplayRecordingRenderer renderer;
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
    const Case cases[] = {
        {GPP::kMajorDivisionsSpinId, GPP::kMajorDivisionsEditId, "2.5", true, "3", "setGridNumMajor 3 locked"},
        {GPP::kMajorDivisionsSpinId, GPP::kMajorDivisionsEditId, "1", false, "1", ""},
        {GPP::kMajorDivisionsSpinId, GPP::kMajorDivisionsEditId, "0", false, "0", ""},
        {GPP::kMajorDivisionsSpinId, GPP::kMajorDivisionsEditId, "2", false, "1", "setGridNumMajor 1 locked"},
        {GPP::kMinorDivisionsSpinId, GPP::kMinorDivisionsEditId, "abc", true, "1", "setGridNumMinor 1 locked"},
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
        renderer.calls.clear();
        if (c.up)
            page.spinUp(c.spin);
        else
            page.spinDown(c.spin);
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

TEST_F(DisplayOptionPagesTest, ViewFieldsAreWrittenAsTypedAndANonNumberAsZero)
{
    GridPropertyPage page;
    page.setRenderer(&renderer);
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
    const Case cases[] = {{GPP::kDepthSpacingEditId, "35", "setGridLength 35 locked"},
                          {GPP::kWidthSpacingEditId, "", "setGridWidth 0 locked"},
                          {GPP::kMajorDivisionsEditId, "x", "setGridNumMajor 0 locked"},
                          {GPP::kMinorDivisionsEditId, "8", "setGridNumMinor 8 locked"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        renderer.calls.clear();
        page.dialog().typeText(c.edit, c.typed);
        EXPECT_EQ((std::vector<std::string>{"lock", c.written}), renderer.calls);
    }
}

// A count typed beyond what a viewport can show beside the other count is
// shown and written as the bound: 999999999 divisions once held the drawing
// thread and the dialog's Close.
TEST_F(DisplayOptionPagesTest, TypedCountsAreBoundToWhatAViewportCanShow)
{
    GridPropertyPage page;
    page.setRenderer(&renderer);
    ASSERT_TRUE(page.onSetActive()); // 20 major and 5 minor divisions
    struct Case {
        int edit;
        const char* typed;
        const char* shown;
        const char* written;
    };
    const Case cases[] = {
        {GPP::kMajorDivisionsEditId, "999999999", "819", "setGridNumMajor 819 locked"}, // 4096 / 5
        {GPP::kMinorDivisionsEditId, "100", "5", "setGridNumMinor 5 locked"},           // 4096 / 819
        {GPP::kMajorDivisionsEditId, "4", "4", "setGridNumMajor 4 locked"},
        {GPP::kMinorDivisionsEditId, "100", "100", "setGridNumMinor 100 locked"},
        {GPP::kMinorDivisionsEditId, "99999999999", "1024", "setGridNumMinor 1024 locked"},
        {GPP::kMajorDivisionsEditId, "0", "0", "setGridNumMajor 0 locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " -> " + c.shown);
        renderer.calls.clear();
        page.dialog().typeText(c.edit, c.typed);
        EXPECT_EQ(c.shown, page.dialog().text(c.edit));
        EXPECT_EQ((std::vector<std::string>{"lock", c.written}), renderer.calls);
    }
    EXPECT_EQ(0, renderer.getGridNumMajor());
    EXPECT_EQ(1024, renderer.getGridNumMinor());
}

TEST_F(DisplayOptionPagesTest, ToolsTakeOnlyValuesAboveZero)
{
    ToolsPropertyPage page;
    page.setRenderer(&renderer);
    ASSERT_TRUE(page.onSetActive());
    EXPECT_EQ("-0.001", page.dialog().text(TPP::kWheelZoomEditId));
    EXPECT_EQ("0.00592", page.dialog().text(TPP::kRotatingEditId));
    EXPECT_EQ("10", page.dialog().text(TPP::kSelectionSensitivityEditId));
    EXPECT_TRUE(page.dialog().isChecked(TPP::kShowAxesBoxId));
    struct Case {
        int edit;
        const char* typed;
        const char* written; // empty: ignored
    };
    const Case cases[] = {
        {TPP::kWheelZoomEditId, "0", ""},
        {TPP::kWheelZoomEditId, "-1", ""},
        {TPP::kWheelZoomEditId, "-0.001", ""},
        {TPP::kWheelZoomEditId, "abc", ""},
        {TPP::kWheelZoomEditId, "0.5", "setCameraWheelDolly 0.5 locked"},
        {TPP::kLineWidthEditId, "2", "setToolLineWidth 2 locked"},
        {TPP::kScaleEditId, "2.5e-1", "setToolScale 0.25 locked"},
        {TPP::kInactiveDimEditId, " 0.4x", "setToolInactiveDim 0.4 locked"},
        {TPP::kRotatingEditId, "0.01", "setCameraYawPitch 0.01 locked"},
        {TPP::kPanningEditId, "0", ""},
        {TPP::kPanningEditId, "3", "setCameraPanCrane 3 locked"},
        {TPP::kMouseZoomEditId, "0.05", "setCameraMouseDolly 0.05 locked"},
        {TPP::kSelectionSensitivityEditId, "0", ""},
        {TPP::kSelectionSensitivityEditId, "0.9", ""},
        {TPP::kSelectionSensitivityEditId, "12.7", "setPickingSensitivity 12 locked"},
        // Within what the settings file's reader takes back.
        {TPP::kSelectionSensitivityEditId, "2147483647", ""},
        {TPP::kSelectionSensitivityEditId, "101", ""},
        {TPP::kSelectionSensitivityEditId, "100", "setPickingSensitivity 100 locked"},
        {TPP::kPanningEditId, "1e30", ""},
        {TPP::kRotatingEditId, "1000", "setCameraYawPitch 1000 locked"},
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
    EXPECT_FLOAT_EQ(0.5f, renderer.settings.wheelDolly);

    renderer.calls.clear();
    page.dialog().click(TPP::kShowAxesBoxId);
    EXPECT_EQ((std::vector<std::string>{"lock", "setCameraShowAxes false locked"}), renderer.calls);
}

TEST_F(DisplayOptionPagesTest, GraphicsApplyOnlyAfterTheFirstShowingAndUpdateRebuilds)
{
    PrimitivesPropertyPage page(refresh);
    page.setRenderer(&renderer);
    page.applySettings();
    EXPECT_TRUE(renderer.calls.empty()) << "a page never shown writes nothing";
    page.dialog().click(PrimitivesPropertyPage::kUpdateGraphicsButtonId);
    EXPECT_EQ((std::vector<std::string>{"refreshGraphics"}), renderer.calls);

    renderer.settings.hingeSize = 0.25f;
    renderer.settings.cylinderCaps = false;
    ASSERT_TRUE(page.onSetActive());
    EXPECT_TRUE(page.isActivated());
    EXPECT_EQ("0.25", page.dialog().text(PrimitivesPropertyPage::kJointSizeEditId));
    EXPECT_FALSE(page.dialog().isChecked(PrimitivesPropertyPage::kCylinderEndCapsBoxId));
    page.dialog().setText(PrimitivesPropertyPage::kJointLimitSlicesEditId, "");
    page.dialog().setText(PrimitivesPropertyPage::kForceArrowSizeEditId, "2.5");
    renderer.calls.clear();
    page.dialog().click(PrimitivesPropertyPage::kUpdateGraphicsButtonId);
    EXPECT_EQ((std::vector<std::string>{"lock", "setSphereSlices 16 locked", "setSphereStacks 10 locked",
                                        "setCylinderSlices 16 locked", "setCylinderStacks 1 locked",
                                        "setCylinderCaps false locked", "setHingeSize 0.25 locked",
                                        "setForceArrowSize 2.5 locked", "setSwingLimitSlices 0 locked",
                                        "setForceArrowSlices 16 locked", "refreshGraphics"}),
              renderer.calls);
}

// A cylinder of 2147483647 stacks once froze the first frame that drew one:
// every count the page stores is bound to what a picture can use, and the
// field shows what the shapes take.
TEST_F(DisplayOptionPagesTest, TypedFacetCountsAreBoundToWhatAPictureCanUse)
{
    using PPP = PrimitivesPropertyPage;
    PrimitivesPropertyPage page(refresh);
    page.setRenderer(&renderer);
    ASSERT_TRUE(page.onSetActive());
    struct Case {
        int edit;
        const char* typed;
        const char* shown;
        std::function<int()> taken;
    };
    const Case cases[] = {
        {PPP::kCylinderStacksEditId, "2147483647", "256", [&] { return renderer.getCylinderStacks(); }},
        {PPP::kCylinderSlicesEditId, "99999999999", "256", [&] { return renderer.getCylinderSlices(); }},
        {PPP::kSphereSlicesEditId, "257", "256", [&] { return renderer.getSphereSlices(); }},
        {PPP::kSphereStacksEditId, "-5", "0", [&] { return renderer.getSphereStacks(); }},
        {PPP::kJointLimitSlicesEditId, "100000", "256", [&] { return renderer.getSwingLimitSlices(); }},
        {PPP::kForceArrowSlicesEditId, "256", "256", [&] { return renderer.getForceArrowSlices(); }},
        {PPP::kCylinderStacksEditId, "12", "12", [&] { return renderer.getCylinderStacks(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " -> " + c.shown);
        page.dialog().setText(c.edit, c.typed);
        page.dialog().click(PPP::kUpdateGraphicsButtonId);
        EXPECT_EQ(c.shown, page.dialog().text(c.edit));
        EXPECT_EQ(std::stoi(c.shown), c.taken());
    }
}

class DisplayOptionThreadingTest : public UiTest {};

TEST_F(DisplayOptionThreadingTest, TheThreadingModelIsReadOnceAndAppliedOnlyOnClose)
{
    DisplayRecordingRenderer renderer;
    renderer.settings.singleThreaded = false;
    platform::ui::PropertySheet sheet("Display Options");
    auto* page = static_cast<GridPropertyPage*>(sheet.addPage(std::make_unique<GridPropertyPage>()));
    page->setRenderer(&renderer);
    page->OnOK();
    EXPECT_TRUE(renderer.calls.empty()) << "no window yet: the model stays as it is";

    ASSERT_TRUE(sheet.createModeless(platform::ui::PropertySheet::Frame::ToolWindow));
    EXPECT_EQ(GPP::kMultiThreaded, page->threadingButtons().index());
    renderer.settings.singleThreaded = true;
    sheet.hide();
    sheet.show();
    ASSERT_TRUE(sheet.setActivePage(0));
    EXPECT_EQ(GPP::kMultiThreaded, page->threadingButtons().index()) << "read on the first showing only";
    EXPECT_TRUE(renderer.calls.empty());

    page->threadingButtons().click(GPP::kSingleThreadedRadioId);
    EXPECT_TRUE(renderer.calls.empty()) << "a click alone applies nothing";
    page->OnOK();
    EXPECT_EQ((std::vector<std::string>{"setSingleThreaded true"}), renderer.calls);
    EXPECT_EQ(GPP::kSingleThreaded, page->getThreadingModel());
}

} // namespace
