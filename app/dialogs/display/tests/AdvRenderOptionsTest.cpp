/*
 * Drives the display options sheet through its buttons, boxes and pages against a recording
 * renderer, and checks what reaches that renderer and in what order. The renderer double logs
 * calls as text, with "locked" added to setters made under its lock, so the tests compare strings.
 * The graphics refresh logs into the same list, which lets a test place the rebuild after the save
 * or after the lock is left. The fixture creates the sheet, adds the buttons, sets the context,
 * prepares the pages and shows them, then empties the log; tests that build a second sheet to
 * close follow the same order.
 */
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

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using displayoptionstest::DisplayRecordingRenderer;
using displayoptionstest::DisplaySettingsDouble;
using displayoptionstest::RecordingGraphicsRefresh;
using ARO = AdvRenderOptions;

// The scene tree's colours come from the renderer double.
class SheetNodeViewLinks : public NodeViewLinks {
public:
    explicit SheetNodeViewLinks(DisplayRecordingRenderer& renderer) : m_renderer(renderer) {}
    // The scene and the dispatcher are null and the registrations do nothing, since the tests here
    // look only at the tree's text colour.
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
        // The cast cuts the fraction off: 1.0 gives 255 and 0.5 gives 127. For an unknown name the
        // function has already returned false with the three outputs untouched.
        red = static_cast<int>(found->second.red * 255.0f);
        green = static_cast<int>(found->second.green * 255.0f);
        blue = static_cast<int>(found->second.blue * 255.0f);
        return true;
    }

private:
    // Not owned, so the renderer has to outlive the node view that holds these links.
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
        // The timeline, the tree and the property driver are null here; the Reset test sets a
        // second context with real ones.
        sheet->setContext(&renderer, nullptr, nullptr, nullptr);
        sheet->preparePages();
        sheet->showAndActivate();
        // Empties the log of whatever opening the sheet caused, so each test starts with only its
        // own calls.
        renderer.calls.clear();
    }
    void TearDown() override
    {
        // Some tests install a hook that captures their local variables by reference. Those are
        // gone when the body returns, so the hook is removed before the sheet is destroyed.
        platform::ui::setMessageHook(nullptr);
        // The sheet goes before the base class takes down the user interface it set up.
        sheet.reset();
        UiTest::TearDown();
    }

    platform::ui::Form& form() { return dynamic_cast<platform::ui::Form&>(*sheet->window()); }
    void show(int page) { ASSERT_TRUE(sheet->sheet().setActivePage(page)); }

    // The order of these members matters: refresh is built from renderer and the sheet from
    // refresh, and destruction runs the other way round.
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
    // Both buttons are placed from the tab area: Close ends at its right edge and Reset starts at
    // its left edge, each 60 wide.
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
    // A second sheet is needed because SetUp has already given the fixture's sheet its buttons.
    // The 34 pixels hold the gap of 7 and the button height of 20 checked in the test above, with
    // 7 to spare.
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
    // The close button, the window's close box and the Escape key must all produce the same list
    // of calls, so one loop body checks the three.
    const Way ways[] = {
        {"Close", [this] { sheet->sheet().button(ARO::kCloseButtonId)->click(); }},
        {"close box", [this] { form().close(); }},
        {"Escape",
         [this] {
             // The key is sent to an edit on the Tools page, so that page has to be the active one
             // when this runs; the loop shows it last for that reason.
             platform::ui::Widget* edit = sheet->toolsPage().dialog().shownControl(ToolsPropertyPage::kLineWidthEditId);
             ASSERT_NE(nullptr, edit);
             platform::ui::pressKeys(*edit, "Escape");
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        sheet->showAndActivate();
        // A page that was never shown writes nothing at closing, so View and Graphics are both
        // opened first to get their values into the expected list.
        show(ARO::kViewPage);
        show(ARO::kGraphicsPage);
        show(ARO::kToolsPage);
        sheet->viewPage().threadingButtons().click(GridPropertyPage::kMultiThreadedRadioId);
        sheet->graphicsPage().dialog().setText(PrimitivesPropertyPage::kSphereSlicesEditId, "24");
        // Emptied after the edits, so the list below holds only what closing does. The threading
        // choice is therefore expected at closing and not at the click.
        renderer.calls.clear();
        ASSERT_TRUE(sheet->sheet().shown());

        way.close();

        EXPECT_FALSE(sheet->sheet().shown());
        // The threading switch comes first, outside the lock. The nine primitives follow under a
        // single lock, all written although only the sphere slices were changed to 24, and then
        // come the save and the rebuild.
        EXPECT_EQ((std::vector<std::string>{"setSingleThreaded false", "lock", "setSphereSlices 24 locked",
                                            "setSphereStacks 10 locked", "setCylinderSlices 16 locked",
                                            "setCylinderStacks 1 locked", "setCylinderCaps true locked",
                                            "setHingeSize 0.1 locked", "setForceArrowSize 1 locked",
                                            "setSwingLimitSlices 32 locked", "setForceArrowSlices 16 locked",
                                            "saveUserSettings", "refreshGraphics"}),
                  renderer.calls);
        EXPECT_NE(nullptr, sheet->window()) << "hidden, not destroyed";
        // Puts the double back to single threading, so that choosing multi-threading is a real
        // change again for the next way of closing.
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
    // The flags say which setters closing must produce: the threading switch belongs to the View
    // page and the primitives to the Graphics page.
    const Case cases[] = {{"neither", {}, false, false},
                          {"View only", {ARO::kViewPage}, true, false},
                          {"Graphics only", {ARO::kGraphicsPage}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs pages that were never shown, so it builds its own renderer and sheet
        // instead of reusing one from the case before.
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
        // Matches the start of a logged call, because the entries carry arguments and perhaps
        // "locked" after the name. rfind with position 0 looks only at the beginning of the text.
        const auto has = [&calls](const std::string& start) {
            for (const std::string& call : calls)
                if (call.rfind(start, 0) == 0)
                    return true;
            return false;
        };
        EXPECT_EQ(c.threadingWritten, has("setSingleThreaded"));
        // The sphere slices stand for all nine primitives, which closing writes together.
        EXPECT_EQ(c.primitivesWritten, has("setSphereSlices"));
        EXPECT_TRUE(has("saveUserSettings"));
        EXPECT_EQ("refreshGraphics", fresh.calls.back());
        EXPECT_FALSE(other.sheet().shown());
    }
}

TEST_F(DisplayOptionsSheetTest, AFailedSaveShowsItsTextAndTheSheetStillCloses)
{
    std::vector<platform::ui::MessageRequest> shown;
    // Answers every message at once and keeps the request, so no message box waits for a user
    // during the test.
    platform::ui::setMessageHook([&shown](const platform::ui::MessageRequest& request) {
        shown.push_back(request);
        return platform::ui::MessageAnswer::Ok;
    });
    sheet->sheet().button(ARO::kCloseButtonId)->click();
    EXPECT_TRUE(shown.empty()) << "a save that worked says nothing";

    // From here on the double's save fails with this text, which must reach the message unchanged.
    renderer.saveError = "Could not write '/home/anim/prefs/userRenderer.xml': Permission denied";
    sheet->showAndActivate();
    renderer.calls.clear();
    sheet->sheet().button(ARO::kCloseButtonId)->click();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(renderer.saveError, shown.front().text);
    EXPECT_EQ(platform::ui::MessageButtons::Ok, shown.front().buttons);
    EXPECT_FALSE(sheet->sheet().shown());
    // The rebuild still follows a failed save. No threading or primitive setter appears, because
    // this test opens neither the View nor the Graphics page.
    EXPECT_EQ((std::vector<std::string>{"saveUserSettings", "refreshGraphics"}), renderer.calls);
}

TEST_F(DisplayOptionsSheetTest, ResetRestoresTheDefaultsUnderTheLockAndThePanesFollow)
{
    MaterialList materials;
    materials.setDefaults();
    renderer.materials = &materials;
    // The colours before and after Reset differ for every name, so a pane that kept its old colour
    // is noticed.
    const QX::Color changed(0.2f, 0.4f, 0.6f, 1.0f);
    const QX::Color initial(1.0f, 1.0f, 1.0f, 1.0f);
    for (const char* name : {"NV: Text", "PE: Frame", "PE: Text", "PE: Background", "PE: Selected Background",
                             "PE: Selected Text"}) {
        renderer.colours[name] = changed;
        renderer.defaultColours[name] = initial;
    }
    // The two text colours get defaults of their own, blue and green, so they cannot be mistaken
    // for each other or for the white of the remaining names.
    renderer.defaultColours["PE: Text"] = QX::Color(0.0f, 0.0f, 1.0f, 1.0f);
    renderer.defaultColours["NV: Text"] = QX::Color(0.0f, 1.0f, 0.0f, 1.0f);

    MultiTrackView::TriggeredEventView timeline;
    timeline.loadColours();
    const std::string timelineColour = "TL: Background";
    // Compares addresses, not colour values: the timeline holds a pointer into the material list.
    // Reset rebuilds that list, so the same comparison is made again after it.
    ASSERT_EQ(&materials.getColour(timelineColour), timeline.findColour(timelineColour));
    platform::ui::Form paneHost("panes");
    NodeView nodeView(std::make_unique<SheetNodeViewLinks>(renderer));
    ASSERT_TRUE(nodeView.create(paneHost, 59414));
    Properties::JOZPropertiesControlDriver driver(nullptr, nullptr);

    // The fixture's sheet is already open with null panes. Setting the new context is followed by
    // preparing and showing again, as at a first opening.
    sheet->setContext(&renderer, &timeline, &nodeView, &driver);
    sheet->preparePages();
    sheet->showAndActivate();
    // Changed directly in the double, past the sheet, so that Reset has values to restore: the
    // line width goes from 4.0 to 1.5 and the major grid number from 7 to 20.
    renderer.settings.toolLineWidth = 4.0f;
    renderer.settings.gridMajor = 7;
    show(ARO::kToolsPage);
    // Proves that the page displays the changed width first; otherwise the 1.5 expected later
    // could be a text that was there all along.
    ASSERT_EQ("4.0", sheet->toolsPage().dialog().text(ToolsPropertyPage::kLineWidthEditId));
    renderer.calls.clear();

    sheet->sheet().button(ARO::kResetButtonId)->click();

    // Setter calls are left out, so the restore and the applying of the materials can be checked
    // by position.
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
    // The default green of (0, 1, 0) arrives as (0, 255, 0) through the conversion in
    // SheetNodeViewLinks::materialColour.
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
    // One step of the spin control is the fifth grid setter, after the four typed values.
    sheet->viewPage().spinUp(GridPropertyPage::kMinorDivisionsSpinId);
    sheet->viewPage().threadingButtons().click(GridPropertyPage::kMultiThreadedRadioId);
    show(ARO::kGraphicsPage);
    sheet->graphicsPage().dialog().click(PrimitivesPropertyPage::kUpdateGraphicsButtonId);
    show(ARO::kToolsPage);
    platform::ui::TemplateDialog& tools = sheet->toolsPage().dialog();
    // "2" lies within the range of all eight boxes, including the sensitivity, which takes whole
    // numbers from 1, so each box makes its setter call.
    for (int id : {ToolsPropertyPage::kLineWidthEditId, ToolsPropertyPage::kScaleEditId,
                   ToolsPropertyPage::kInactiveDimEditId, ToolsPropertyPage::kRotatingEditId,
                   ToolsPropertyPage::kPanningEditId, ToolsPropertyPage::kMouseZoomEditId,
                   ToolsPropertyPage::kWheelZoomEditId, ToolsPropertyPage::kSelectionSensitivityEditId})
        tools.typeText(id, "2");
    tools.click(ToolsPropertyPage::kShowAxesBoxId);
    // The sum expected at the end leaves no room for setters from Reset, which restores through a
    // call of its own. Close then writes the nine primitives a second time.
    sheet->sheet().button(ARO::kResetButtonId)->click();
    sheet->sheet().button(ARO::kCloseButtonId)->click();

    int setters = 0;
    bool threadingSwitched = false;
    for (const std::string& call : renderer.calls) {
        if (call.rfind("set", 0) != 0)
            continue;
        SCOPED_TRACE(call);
        // The switch is left out of the count and must instead appear without the lock. The flag
        // makes sure that it was logged at all, since the loop alone would pass without it.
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

// Every number box of every page, from the page's own table, refuses at
// Close a text that is not one number of its kind, not finite, or outside
// its range: the message names the box by its label and quotes the text it
// holds, the box shows the value in use again, nothing is stored or saved,
// and the sheet stays open on that page. A text within the range is stored.
// A box of digits only holds what typing leaves in it ("12abc" is "12").
TEST_F(DisplayOptionsSheetTest, EveryNumberBoxRefusesATextItCannotUseAtClose)
{
    std::vector<platform::ui::MessageRequest> shown;
    platform::ui::setMessageHook([&shown](const platform::ui::MessageRequest& request) {
        shown.push_back(request);
        return platform::ui::MessageAnswer::Ok;
    });
    const auto fieldsOf = [this](int page) {
        switch (page) {
        case ARO::kColourPage:
            return sheet->colourPage().numberFields();
        case ARO::kViewPage:
            return sheet->viewPage().numberFields();
        case ARO::kGraphicsPage:
            return sheet->graphicsPage().numberFields();
        default:
            return sheet->toolsPage().numberFields();
        }
    };
    // Follows the field's own range: with the lower end 0 excluded, 0 fails and 0.001 passes,
    // while an included lower end of 1 lets 1 through. The upper end is always included.
    const auto within = [](const DisplayOptionField& field, double number) {
        const bool aboveLowest = field.range.lowestExcluded ? number > field.range.lowest : number >= field.range.lowest;
        return aboveLowest && number <= field.range.highest;
    };
    // Whether the box takes the text it holds: of the texts typed, only "-1",
    // "2147483647" and what a box of digits only keeps of the others are
    // numbers at all; "abc", "nan", "1e40" (past a float, and no whole
    // number) and "12abc" are none.
    const auto taken = [&within](const DisplayOptionField& field, const std::string& held, bool digitsOnly) {
        // An empty box, as "abc" leaves it, is turned down before std::stod, which throws on an
        // empty text.
        if (digitsOnly)
            return !held.empty() && within(field, std::stod(held));
        // Compares the texts themselves, because std::stod would read "12abc" as 12 and "1e40" as
        // a valid double.
        if (held == "-1" || held == "2147483647")
            return within(field, std::stod(held));
        return false;
    };
    // These copies serve twice: a refused text must leave the renderer equal to them, and they are
    // put back after every text.
    const DisplaySettingsDouble settingsBefore = renderer.settings;
    const auto coloursBefore = renderer.colours;
    int boxes = 0;
    int refusals = 0;
    for (int pageIndex = ARO::kColourPage; pageIndex <= ARO::kToolsPage; ++pageIndex) {
        show(pageIndex);
        // Taken before anything is typed, so field.kept is the value a refused box has to show
        // again. It stays right for all six texts because the settings are restored after each.
        const std::vector<DisplayOptionField> fields = fieldsOf(pageIndex);
        EXPECT_FALSE(fields.empty()) << "page " << pageIndex;
        for (const DisplayOptionField& field : fields) {
            ++boxes;
            platform::ui::TemplateDialog& page = sheet->sheet().page(pageIndex)->dialog();
            const auto& controls = page.dialogTemplate().controls;
            // The field does not say whether its box takes only digits, so the page's template is
            // searched for the control with the same id.
            const auto control =
                std::find_if(controls.begin(), controls.end(),
                             [&field](const platform::ui::DialogControlTemplate& c) { return c.id == field.editId; });
            ASSERT_NE(controls.end(), control);
            for (const std::string typed : {"abc", "nan", "1e40", "12abc", "-1", "2147483647"}) {
                SCOPED_TRACE(field.label + " \"" + typed + "\"");
                page.typeText(field.editId, typed);
                const std::string held = page.text(field.editId);
                // An ordinary box must hold exactly what was typed. A box of digits only may drop
                // characters, so the checks below use the text held and not the one typed.
                if (!control->digitsOnly) {
                    EXPECT_EQ(typed, held);
                }
                shown.clear();
                renderer.calls.clear();
                sheet->sheet().button(ARO::kCloseButtonId)->click();
                if (taken(field, held, control->digitsOnly)) {
                    EXPECT_TRUE(shown.empty());
                    EXPECT_FALSE(sheet->sheet().shown());
                    // Shown again, the box reads back the number stored.
                    sheet->showAndActivate();
                    show(pageIndex);
                    for (const DisplayOptionField& stored : fieldsOf(pageIndex)) {
                        if (stored.editId == field.editId) {
                            // Compared as floats because most of these values are stored as
                            // floats: 2147483647 becomes 2147483648 there, and an exact comparison
                            // would fail.
                            EXPECT_FLOAT_EQ(std::stof(held), std::stof(stored.kept));
                        }
                    }
                } else {
                    ++refusals;
                    ASSERT_EQ(1u, shown.size());
                    // Checks the message up to the reason, for example: Line Width cannot be
                    // "abc": it must be. The wording of the range is left open, apart from the
                    // full stop at its end.
                    const std::string named = field.label + " cannot be \"" + held + "\": it must be ";
                    EXPECT_EQ(named, shown.front().text.substr(0, named.size()));
                    EXPECT_EQ('.', shown.front().text.back());
                    EXPECT_EQ(ARO::kCaption, shown.front().caption);
                    EXPECT_EQ(field.kept, page.text(field.editId)) << "the box shows the value in use again";
                    EXPECT_TRUE(renderer.settings == settingsBefore) << "nothing is stored";
                    EXPECT_EQ(coloursBefore, renderer.colours);
                    EXPECT_TRUE(sheet->sheet().shown()) << "the sheet stays open";
                    EXPECT_EQ(pageIndex, sheet->sheet().activeIndex());
                    for (const std::string& call : renderer.calls)
                        EXPECT_NE("saveUserSettings", call) << "nothing is saved";
                }
                // Runs after an accepted and a refused text alike. Showing the sheet and the page
                // again refills the boxes from the restored settings, so one text cannot affect
                // the next.
                renderer.settings = settingsBefore;
                renderer.colours = coloursBefore;
                sheet->showAndActivate();
                show(pageIndex);
            }
        }
    }
    // The alpha, four grid boxes, eight graphics boxes and eight tool boxes.
    EXPECT_EQ(1 + 4 + 8 + 8, boxes);
    // With 21 boxes and six texts there are 126 attempts, of which more than 63 must be refused.
    // This catches a table or a rule in the test that lets nearly everything through.
    EXPECT_GT(refusals, boxes * 3) << "every box refuses at least the texts that are no number";
}

TEST_F(DisplayOptionsSheetTest, EachPageIsDrawnToAPicture)
{
    const std::filesystem::path folder = std::filesystem::path(KESTROVA_SCREENSHOT_DIR);
    std::filesystem::create_directories(folder);
    // Indexed by page number, so the names must stay in the order of the page constants from
    // kColourPage to kToolsPage.
    const char* files[] = {"display_options_colours.png", "display_options_view.png",
                           "display_options_graphics.png", "display_options_tools.png"};
    for (int page = ARO::kColourPage; page <= ARO::kToolsPage; ++page) {
        SCOPED_TRACE(files[page]);
        show(page);
        // Handles the events still waiting from the change of page before the sheet is rendered.
        app().processEvents();
        const platform::ui::Image image = sheet->sheet().render();
        // The picture is not compared with a reference. The test asks only that something was
        // rendered and that its file exists, and leaves the look of the page to whoever opens it.
        ASSERT_FALSE(image.empty());
        platform::ui::savePngFile(image, folder / files[page]);
        EXPECT_TRUE(std::filesystem::exists(folder / files[page]));
    }
}

} // namespace
