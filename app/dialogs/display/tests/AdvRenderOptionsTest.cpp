#include "app/dialogs/display/AdvRenderOptions.h"
#include "app/dialogs/display/GridPropertyPage.h"
#include "app/dialogs/display/PrimitivesPropertyPage.h"
#include "app/dialogs/display/RenderOptionsPropertyPage.h"
#include "app/dialogs/display/ToolsPropertyPage.h"
#include "app/dialogs/display/tests/DisplayOptionsTestSupport.h"
#include "app/views/panels/tree/NodeView.h"
#include "app/views/panels/tree/NodeViewLinks.h"
#include "app/views/panels/tree/TransformNodeViewCtrl.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/lists/TreeView.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using displayoptionstest::DisplayRecordingRenderer;
using displayoptionstest::RecordingGraphicsRefresh;
using ARO = AdvRenderOptions;

// The scene tree's colours come from the renderer double.
class SheetNodeViewLinks : public NodeViewLinks {
public:
    explicit SheetNodeViewLinks(DisplayRecordingRenderer& renderer) : m_renderer(renderer) {}
    ObjectNode* scene() override { return nullptr; }
    World::CharacterDispatcher* characterDispatcher() override { return nullptr; }
    void addRefreshGraphicsClient(RefreshGraphicsClient*) override {}
    void removeRefreshGraphicsClient(RefreshGraphicsClient*) override {}
    void addPropertySelectionListener(PropertySelectionListener*) override {}
    void removePropertySelectionListener(PropertySelectionListener*) override {}
    bool materialColour(const std::string& name, int& red, int& green, int& blue) override
    {
        const auto found = m_renderer.colours.find(name);
        if (found == m_renderer.colours.end())
            return false;
        red = static_cast<int>(found->second.red * 255.0f);
        green = static_cast<int>(found->second.green * 255.0f);
        blue = static_cast<int>(found->second.blue * 255.0f);
        return true;
    }

private:
    DisplayRecordingRenderer& m_renderer;
};

class DisplayOptionsSheetTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        sheet = std::make_unique<AdvRenderOptions>(refresh);
        ASSERT_TRUE(sheet->create());
        sheet->createButtons();
        sheet->setContext(&renderer, nullptr, nullptr, nullptr);
        sheet->preparePages();
        sheet->showAndActivate();
        renderer.calls.clear();
    }
    void TearDown() override
    {
        platform::ui::setMessageHook(nullptr);
        sheet.reset();
        UiTest::TearDown();
    }

    platform::ui::Form& form() { return dynamic_cast<platform::ui::Form&>(*sheet->window()); }
    void show(int page) { ASSERT_TRUE(sheet->sheet().setActivePage(page)); }

    DisplayRecordingRenderer renderer;
    RecordingGraphicsRefresh refresh{renderer};
    std::unique_ptr<AdvRenderOptions> sheet;
};

TEST_F(DisplayOptionsSheetTest, FourPagesInOrderWithResetAndCloseUnderTheTabs)
{
    const platform::ui::PropertySheet& pages = sheet->sheet();
    ASSERT_EQ(4, pages.pageCount());
    EXPECT_EQ("Colours", pages.page(ARO::kColourPage)->title());
    EXPECT_EQ("View", pages.page(ARO::kViewPage)->title());
    EXPECT_EQ("Graphics", pages.page(ARO::kGraphicsPage)->title());
    EXPECT_EQ("Tools", pages.page(ARO::kToolsPage)->title());
    EXPECT_EQ("Display Options", form().caption());
    EXPECT_EQ((std::vector<std::string>{"Close", "Reset"}), pages.buttonCaptions());

    const platform::ui::Rect tabs = pages.tabRect();
    const platform::ui::Button* close = pages.button(ARO::kCloseButtonId);
    const platform::ui::Button* reset = pages.button(ARO::kResetButtonId);
    ASSERT_NE(nullptr, close);
    ASSERT_NE(nullptr, reset);
    EXPECT_EQ(tabs.right - 60, close->left());
    EXPECT_EQ(60, close->width());
    EXPECT_EQ(tabs.left, reset->left());
    EXPECT_EQ(60, reset->width());
    for (const platform::ui::Button* button : {close, reset}) {
        EXPECT_EQ(tabs.bottom + 7, button->top());
        EXPECT_EQ(20, button->height());
        EXPECT_LE(button->top() + button->height(), form().clientHeight());
    }
    EXPECT_FALSE(sheet->create()) << "the sheet is made once";
}

TEST_F(DisplayOptionsSheetTest, TheSheetGrowsBy34PixelsForItsButtons)
{
    AdvRenderOptions other(refresh);
    ASSERT_TRUE(other.create());
    auto& window = dynamic_cast<platform::ui::Form&>(*other.window());
    const int width = window.clientWidth();
    const int height = window.clientHeight();
    other.createButtons();
    EXPECT_EQ(width, window.clientWidth());
    EXPECT_EQ(height + 34, window.clientHeight());
    other.createButtons();
    EXPECT_EQ(height + 34, window.clientHeight()) << "the buttons are made once";
}

TEST_F(DisplayOptionsSheetTest, EachWayOfClosingAppliesSavesHidesAndRebuilds)
{
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"Close", [this] { sheet->sheet().button(ARO::kCloseButtonId)->click(); }},
        {"close box", [this] { form().close(); }},
        {"Escape",
         [this] {
             platform::ui::Widget* edit = sheet->toolsPage().dialog().shownControl(ToolsPropertyPage::kLineWidthEditId);
             ASSERT_NE(nullptr, edit);
             platform::ui::pressKeys(*edit, "Escape");
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        sheet->showAndActivate();
        show(ARO::kViewPage);
        show(ARO::kGraphicsPage);
        show(ARO::kToolsPage);
        sheet->viewPage().threadingButtons().click(GridPropertyPage::kMultiThreadedRadioId);
        sheet->graphicsPage().dialog().setText(PrimitivesPropertyPage::kSphereSlicesEditId, "24");
        renderer.calls.clear();
        ASSERT_TRUE(sheet->sheet().shown());

        way.close();

        EXPECT_FALSE(sheet->sheet().shown());
        EXPECT_EQ((std::vector<std::string>{"setSingleThreaded false", "lock", "setSphereSlices 24 locked",
                                            "setSphereStacks 10 locked", "setCylinderSlices 16 locked",
                                            "setCylinderStacks 1 locked", "setCylinderCaps true locked",
                                            "setHingeSize 0.1 locked", "setForceArrowSize 1 locked",
                                            "setSwingLimitSlices 32 locked", "setForceArrowSlices 16 locked",
                                            "saveUserSettings", "refreshGraphics"}),
                  renderer.calls);
        EXPECT_NE(nullptr, sheet->window()) << "hidden, not destroyed";
        renderer.settings.singleThreaded = true;
    }
}

TEST_F(DisplayOptionsSheetTest, APageNeverShownWritesNothingWhenTheSheetCloses)
{
    struct Case {
        const char* name;
        std::vector<int> shown;
        bool threadingWritten;
        bool primitivesWritten;
    };
    const Case cases[] = {{"neither", {}, false, false},
                          {"View only", {ARO::kViewPage}, true, false},
                          {"Graphics only", {ARO::kGraphicsPage}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayRecordingRenderer fresh;
        RecordingGraphicsRefresh freshRefresh(fresh);
        AdvRenderOptions other(freshRefresh);
        ASSERT_TRUE(other.create());
        other.createButtons();
        other.setContext(&fresh, nullptr, nullptr, nullptr);
        other.preparePages();
        other.showAndActivate();
        for (int page : c.shown)
            ASSERT_TRUE(other.sheet().setActivePage(page));
        fresh.calls.clear();
        other.sheet().button(ARO::kCloseButtonId)->click();
        const std::vector<std::string> calls = fresh.callsWithout("");
        const auto has = [&calls](const std::string& start) {
            for (const std::string& call : calls)
                if (call.rfind(start, 0) == 0)
                    return true;
            return false;
        };
        EXPECT_EQ(c.threadingWritten, has("setSingleThreaded"));
        EXPECT_EQ(c.primitivesWritten, has("setSphereSlices"));
        EXPECT_TRUE(has("saveUserSettings"));
        EXPECT_EQ("refreshGraphics", fresh.calls.back());
        EXPECT_FALSE(other.sheet().shown());
    }
}

TEST_F(DisplayOptionsSheetTest, AFailedSaveShowsItsTextAndTheSheetStillCloses)
{
    std::vector<platform::ui::MessageRequest> shown;
    platform::ui::setMessageHook([&shown](const platform::ui::MessageRequest& request) {
        shown.push_back(request);
        return platform::ui::MessageAnswer::Ok;
    });
    sheet->sheet().button(ARO::kCloseButtonId)->click();
    EXPECT_TRUE(shown.empty()) << "a save that worked says nothing";

    renderer.saveError = "Could not write '/home/anim/prefs/userRenderer.xml': Permission denied";
    sheet->showAndActivate();
    renderer.calls.clear();
    sheet->sheet().button(ARO::kCloseButtonId)->click();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(renderer.saveError, shown.front().text);
    EXPECT_EQ(platform::ui::MessageButtons::Ok, shown.front().buttons);
    EXPECT_FALSE(sheet->sheet().shown());
    EXPECT_EQ((std::vector<std::string>{"saveUserSettings", "refreshGraphics"}), renderer.calls);
}

TEST_F(DisplayOptionsSheetTest, ResetRestoresTheDefaultsUnderTheLockAndThePanesFollow)
{
    MaterialList materials;
    materials.setDefaults();
    renderer.materials = &materials;
    const QX::Color changed(0.2f, 0.4f, 0.6f, 1.0f);
    const QX::Color initial(1.0f, 1.0f, 1.0f, 1.0f);
    for (const char* name : {"NV: Text", "PE: Frame", "PE: Text", "PE: Background", "PE: Selected Background",
                             "PE: Selected Text"}) {
        renderer.colours[name] = changed;
        renderer.defaultColours[name] = initial;
    }
    renderer.defaultColours["PE: Text"] = QX::Color(0.0f, 0.0f, 1.0f, 1.0f);
    renderer.defaultColours["NV: Text"] = QX::Color(0.0f, 1.0f, 0.0f, 1.0f);

    MultiTrackView::TriggeredEventView timeline;
    timeline.loadColours();
    const std::string timelineColour = "TL: Background";
    ASSERT_EQ(&materials.getColour(timelineColour), timeline.findColour(timelineColour));
    platform::ui::Form paneHost("panes");
    NodeView nodeView(std::make_unique<SheetNodeViewLinks>(renderer));
    ASSERT_TRUE(nodeView.create(paneHost, 59414));
    Properties::JOZPropertiesControlDriver driver(nullptr, nullptr);

    sheet->setContext(&renderer, &timeline, &nodeView, &driver);
    sheet->preparePages();
    sheet->showAndActivate();
    renderer.settings.toolLineWidth = 4.0f;
    renderer.settings.gridMajor = 7;
    show(ARO::kToolsPage);
    ASSERT_EQ("4.0", sheet->toolsPage().dialog().text(ToolsPropertyPage::kLineWidthEditId));
    renderer.calls.clear();

    sheet->sheet().button(ARO::kResetButtonId)->click();

    const std::vector<std::string> changes = renderer.callsWithout("set");
    ASSERT_GE(changes.size(), 3u);
    EXPECT_EQ("restoreDefaultSettings locked", changes[0]);
    EXPECT_EQ("applyMaterials locked", changes[1]);
    EXPECT_EQ("refreshGraphics", changes.back()) << "rebuilt after the renderer lock is left";
    EXPECT_EQ("lock", renderer.calls.front());
    EXPECT_EQ("1.5", sheet->toolsPage().dialog().text(ToolsPropertyPage::kLineWidthEditId))
        << "the active page shows the defaults at once";
    EXPECT_EQ(20, renderer.getGridNumMajor());
    EXPECT_TRUE(sheet->sheet().shown()) << "Reset keeps the sheet open";
    for (const std::string& call : renderer.calls)
        EXPECT_NE("saveUserSettings", call) << "Reset saves nothing";

    EXPECT_EQ(&materials.getColour(timelineColour), timeline.findColour(timelineColour))
        << "the timeline reads the rebuilt materials";
    EXPECT_EQ((platform::ui::Color{0, 255, 0}), nodeView.tree()->tree().textColor());
    EXPECT_EQ(QX::Color(0.0f, 0.0f, 1.0f, 1.0f).toRGB(), driver.getTextColour());
    EXPECT_EQ(initial.toRGB(), driver.getFrameColour());
}

TEST_F(DisplayOptionsSheetTest, EverySetterButTheThreadingSwitchRunsUnderTheRendererLock)
{
    show(ARO::kViewPage);
    platform::ui::TemplateDialog& view = sheet->viewPage().dialog();
    view.typeText(GridPropertyPage::kDepthSpacingEditId, "12");
    view.typeText(GridPropertyPage::kWidthSpacingEditId, "14");
    view.typeText(GridPropertyPage::kMajorDivisionsEditId, "9");
    view.typeText(GridPropertyPage::kMinorDivisionsEditId, "3");
    sheet->viewPage().spinUp(GridPropertyPage::kMinorDivisionsSpinId);
    sheet->viewPage().threadingButtons().click(GridPropertyPage::kMultiThreadedRadioId);
    show(ARO::kGraphicsPage);
    sheet->graphicsPage().dialog().click(PrimitivesPropertyPage::kUpdateGraphicsButtonId);
    show(ARO::kToolsPage);
    platform::ui::TemplateDialog& tools = sheet->toolsPage().dialog();
    for (int id : {ToolsPropertyPage::kLineWidthEditId, ToolsPropertyPage::kScaleEditId,
                   ToolsPropertyPage::kInactiveDimEditId, ToolsPropertyPage::kRotatingEditId,
                   ToolsPropertyPage::kPanningEditId, ToolsPropertyPage::kMouseZoomEditId,
                   ToolsPropertyPage::kWheelZoomEditId, ToolsPropertyPage::kSelectionSensitivityEditId})
        tools.typeText(id, "2");
    tools.click(ToolsPropertyPage::kShowAxesBoxId);
    sheet->sheet().button(ARO::kResetButtonId)->click();
    sheet->sheet().button(ARO::kCloseButtonId)->click();

    int setters = 0;
    bool threadingSwitched = false;
    for (const std::string& call : renderer.calls) {
        if (call.rfind("set", 0) != 0)
            continue;
        SCOPED_TRACE(call);
        if (call.rfind("setSingleThreaded", 0) == 0) {
            threadingSwitched = true;
            EXPECT_EQ(std::string::npos, call.find("locked")) << "the switch waits for the drawing thread";
            continue;
        }
        ++setters;
        EXPECT_NE(std::string::npos, call.find(" locked"));
    }
    EXPECT_TRUE(threadingSwitched);
    // Four typed grid values and a step, nine primitives twice (update and
    // close), eight tool fields and the axes box.
    EXPECT_EQ(5 + 18 + 9, setters);
}

TEST_F(DisplayOptionsSheetTest, EachPageIsDrawnToAPicture)
{
    const std::filesystem::path folder = std::filesystem::path(KESTROVA_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    const char* files[] = {"display_options_colours.png", "display_options_view.png",
                           "display_options_graphics.png", "display_options_tools.png"};
    for (int page = ARO::kColourPage; page <= ARO::kToolsPage; ++page) {
        SCOPED_TRACE(files[page]);
        show(page);
        app().processEvents();
        const platform::ui::Image image = sheet->sheet().render();
        ASSERT_FALSE(image.empty());
        platform::ui::savePngFile(image, folder / files[page]);
        EXPECT_TRUE(std::filesystem::exists(folder / files[page]));
    }
}

} // namespace
