/*
 * Drives the colours page inside a property sheet and checks what reaches the renderer and the
 * panes. The fixture fills a renderer's table with known colours, builds a scene tree, a timeline
 * and a property editor driver, and gives all four to the page before the sheet is shown. Tests
 * then act through the page's dialog, slider or colour button. They read the outcome from the
 * renderer's list of changes, from counters kept by the doubles and from the driver's colours.
 */
#include "app/dialogs/display/RenderOptionsPropertyPage.h"

#include "app/dialogs/display/DisplayColourItems.h"
#include "app/dialogs/display/QXColourButton.h"
#include "app/views/panels/tree/NodeView.h"
#include "app/views/panels/tree/NodeViewLinks.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/timeline/eventview/EventViewEngine.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"
#include "base/core/persist/Color.h"
#include "base/core/util/StringUtils.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/sheets/PropertySheet.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Page = RenderOptionsPropertyPage;

// Answers material colours from a table, notes which were asked for, and
// notes every colour set with whether the renderer's lock was held.
class ColourPageRenderer : public nodetest::RecordingRenderer {
public:
    struct Change {
        std::string material;
        QX::Color colour;
        bool locked = false;
    };
    void getMaterialColour(const std::string& name, QX::Color& out) override
    {
        asked.push_back(name);
        // An unknown name leaves out as the caller set it, yet it still counts as asked.
        const auto found = colours.find(name);
        if (found != colours.end())
            out = found->second;
    }
    void setMaterialColour(const std::string& name, const QX::Color& colour) override
    {
        // The lock is sampled during the call itself, so a colour set before the lock is taken, or
        // after it is released, is recorded with locked false.
        changes.push_back({name, colour, lock.isHeldByCurrentThread()});
        // The table is updated too, so a read after the change gets the new colour. The driver
        // check for "PE: Text" depends on this.
        colours[name] = colour;
    }
    std::map<std::string, QX::Color> colours;
    std::vector<std::string> asked;
    std::vector<Change> changes;
};

// The scene tree's outside world cut off, its colour lookups counted.
class ColourPageNodeLinks : public NodeViewLinks {
public:
    // The counter belongs to the fixture, because the links are moved into the NodeView and the
    // tests keep no pointer to them.
    explicit ColourPageNodeLinks(int& lookups) : m_lookups(lookups) {}
    ObjectNode* scene() override { return nullptr; }
    World::CharacterDispatcher* characterDispatcher() override { return nullptr; }
    void addRefreshGraphicsClient(RefreshGraphicsClient*) override {}
    void removeRefreshGraphicsClient(RefreshGraphicsClient*) override {}
    void addPropertySelectionListener(PropertySelectionListener*) override {}
    void removePropertySelectionListener(PropertySelectionListener*) override {}
    bool materialColour(const std::string&, int& red, int& green, int& blue) override
    {
        ++m_lookups;
        // Every material is black here: the tests look at how often the tree asks, not at what it
        // gets.
        red = green = blue = 0;
        return true;
    }

private:
    int& m_lookups;
};

// An engine with no world and no frames, enough to construct the timeline view. What the tests
// measure of the timeline is the invalidation count of its window double.
class ColourPageEventEngine : public MultiTrackView::EventViewEngine {
public:
    World* getWorld() override { return nullptr; }
    void addPropertySelectionListener(PropertySelectionListener*) override {}
    void removePropertySelectionListener(PropertySelectionListener*) override {}
    void selectObjects(const std::vector<PropertySource*>&, EditingSelection::Change) override {}
    void clearToolSelection() override {}
    void editDesiredPose() override {}
    void useSelectTool() override {}
    int getCurrentFrame() override { return 0; }
    void goToFrame(int) override {}
    int getNumFrames() override { return 0; }
};

// Takes a double so that a colour can lie halfway between two bytes. 51.5 / 255 must come back
// from the page as 51, which tells cutting off the fraction from rounding it to 52.
float colourPageByte(double byte)
{
    return static_cast<float>(byte / 255.0);
}

// Owns everything the page points to. The page gets plain pointers through setContext, so the
// sheet holding it has to go before the panes do.
class RenderOptionsPropertyPageTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The table is filled before the sheet is shown, since several tests start straight from
        // the first entry, "collision", without selecting it.
        renderer.colours["collision"] = QX::Color(colourPageByte(51.5), colourPageByte(102.5), colourPageByte(153.5),
                                                  0.5f);
        // Two channels either side of the button's text threshold.
        renderer.colours["fluidObject"] = QX::Color(colourPageByte(127.5), colourPageByte(126.5), 0.0f, 0.0f);
        renderer.colours["Desired Pose"] = QX::Color(1.0f, 0.0f, 0.0f, 0.25f);
        const std::vector<std::string> editorKeys{"PE: Frame", "PE: Text", "PE: Background",
                                                  "PE: Selected Background", "PE: Selected Text"};
        // The red bytes come to 16.5, 32.5, 48.5, 64.5 and 80.5. As all five differ, a test can
        // tell when two of the driver's colours are swapped.
        for (std::size_t i = 0; i < editorKeys.size(); ++i)
            renderer.colours[editorKeys[i]] = QX::Color(colourPageByte(16.5 + 16.0 * static_cast<double>(i)), 0.0f,
                                                        0.0f, 1.0f);

        paneForm = std::make_unique<platform::ui::Form>("panes");
        nodeView = std::make_unique<NodeView>(std::make_unique<ColourPageNodeLinks>(nodeLookups));
        ASSERT_TRUE(nodeView->create(*paneForm, kNodeViewId));
        timeline = std::make_unique<MultiTrackView::TriggeredEventView>(eventEngine);
        timelineWindow = std::make_unique<timelinetest::ViewWindowDouble>(*timeline);

        sheet = std::make_unique<platform::ui::PropertySheet>("Display Options");
        // The sheet takes ownership; page is a plain pointer into it and is valid until sheet is
        // reset.
        page = static_cast<Page*>(sheet->addPage(std::make_unique<Page>()));
        page->setContext(&renderer, timeline.get(), nodeView.get(), &driver);
        ASSERT_TRUE(sheet->createModeless());
        sheet->show();
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so
        // the tests may use both controls without checking, and TearDown must cope with pointers
        // that were never filled.
        ASSERT_NE(page->alphaTrackBar(), nullptr);
        ASSERT_NE(page->colourButton(), nullptr);
    }
    void TearDown() override
    {
        // Hooks set by the tests may refer to locals of a body that has already returned, so the
        // hook goes first.
        platform::ui::setColorHook({});
        // Users go before what they use: the sheet's page points to the timeline and the tree, the
        // window double was built on the timeline, and the tree was created in paneForm.
        sheet.reset();
        timelineWindow.reset();
        timeline.reset();
        nodeView.reset();
        paneForm.reset();
        UiTest::TearDown();
    }

    platform::ui::TemplateDialog& pageDialog() { return page->dialog(); }
    std::string alphaText() { return pageDialog().text(Page::kAlphaEditId); }
    void select(int row) { pageDialog().selectRows(Page::kColourListId, {row}); }

    static constexpr int kNodeViewId = 59414;
    ColourPageRenderer renderer;
    Properties::JOZPropertiesControlDriver driver{nullptr, nullptr};
    int nodeLookups = 0;
    ColourPageEventEngine eventEngine;
    std::unique_ptr<platform::ui::Form> paneForm;
    std::unique_ptr<NodeView> nodeView;
    std::unique_ptr<MultiTrackView::TriggeredEventView> timeline;
    std::unique_ptr<timelinetest::ViewWindowDouble> timelineWindow;
    std::unique_ptr<platform::ui::PropertySheet> sheet;
    Page* page = nullptr;
};

TEST_F(RenderOptionsPropertyPageTest, ShowingsSelectTheFirstEntryThenTheLastOneAndApplyNothing)
{
    EXPECT_EQ(sheet->page(0)->title(), "Colours");
    const auto rows = pageDialog().rows(Page::kColourListId);
    // Fatal, because front() and back() on an empty list would be undefined.
    ASSERT_EQ(rows.size(), DisplayColourItems::kCount);
    EXPECT_EQ(rows.front().front(), "Character: Collision Objects");
    EXPECT_EQ(rows.back().front(), "Viewport: Simulating");

    // One step and the state expected after it. The colour has red in its low byte: 0x996633 is
    // red 51, green 102 and blue 153.
    struct Showing {
        int select; // -1: none, the sheet is only shown again
        int selected;
        std::string alpha;
        int position;
        std::uint32_t colour;
        platform::ui::Color text;
    };
    // Alpha 0.5 gives 0.5 * 255 = 127.5, which lands on position 128, and 0.25 gives 63.75, which
    // lands on 64. Each text channel opposes its fill channel: 51, 102, 153 gives 255, 255, 0. The
    // rows with -1 follow a selection and expect it to survive the sheet being shown again.
    const std::vector<Showing> showings{
        {-1, 0, "0.5", 128, 0x996633u, {255, 255, 0}},
        {20, 20, "0.25", 64, 0x0000FFu, {0, 255, 255}},
        {-1, 20, "0.25", 64, 0x0000FFu, {0, 255, 255}},
        // A channel of 127 gets a dark text channel, 126 a bright one.
        {1, 1, "0.0", 0, 0x007E7Fu, {0, 255, 255}},
        {-1, 1, "0.0", 0, 0x007E7Fu, {0, 255, 255}},
    };
    // The steps build on one another, so their order matters: a -1 row expects the entry chosen by
    // the row before it.
    for (const Showing& showing : showings) {
        if (showing.select >= 0)
            select(showing.select);
        else
            ASSERT_TRUE(sheet->setActivePage(0));
        EXPECT_EQ(page->getSelectedIndex(), showing.selected);
        EXPECT_EQ(pageDialog().selectedRows(Page::kColourListId), std::vector<int>{showing.selected});
        EXPECT_EQ(pageDialog().rows(Page::kColourListId).size(), DisplayColourItems::kCount);
        EXPECT_EQ(alphaText(), showing.alpha);
        EXPECT_EQ(page->alphaTrackBar()->position(), showing.position);
        EXPECT_EQ(page->getColour(), showing.colour);
        EXPECT_EQ(page->colourButton()->getFillColour(), platform::ui::Color::fromBgr(showing.colour));
        EXPECT_EQ(page->colourButton()->getTextColour(), showing.text) << showing.selected;
    }
    // Selecting and showing only read colours. A change or an invalidation here would mean that
    // merely looking at an entry applies it.
    EXPECT_TRUE(renderer.changes.empty());
    EXPECT_EQ(timelineWindow->invalidations, 0);
    EXPECT_EQ(driver.getFrameColour(), Properties::JOZPropertiesControlDriver::kInitialFrameColour);
}

// A typed alpha from 0 to 1 is applied at once; any other text ("abc" once
// made the colour transparent, "1.5" opaque) moves and applies nothing, and
// the box keeps what was typed for the sheet to refuse when it closes.
TEST_F(RenderOptionsPropertyPageTest, TypedAlphaWithinItsRangeIsAppliedAtOnceAndAnyOtherTextChangesNothing)
{
    // The position is the typed alpha times 255, so "0.2" gives 51 and "1" gives 255.
    struct Case {
        std::string typed;
        int position; // -1: nothing applied, the slider stays
    };
    const std::vector<Case> cases{
        {"0.5", 128}, {"1.5", -1}, {"-0.3", -1}, {"abc", -1}, {"0.2x", -1}, {"", -1},
        {"1", 255},   {"nan", -1}, {"inf", -1},  {"0", 0},    {"0.2", 51},
    };
    // Holds the last accepted position. After "0.5" the next five texts must leave the slider at
    // 128, and after "1" both "nan" and "inf" must leave it at 255.
    int position = page->alphaTrackBar()->position();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case, so that exactly one change can be demanded of an accepted text.
        // The first case needs one although the slider already stands at 128.
        renderer.changes.clear();
        pageDialog().typeText(Page::kAlphaEditId, c.typed);
        EXPECT_EQ(alphaText(), c.typed);
        if (c.position < 0) {
            EXPECT_EQ(page->alphaTrackBar()->position(), position);
            EXPECT_TRUE(renderer.changes.empty());
            continue;
        }
        position = c.position;
        EXPECT_EQ(page->alphaTrackBar()->position(), c.position);
        ASSERT_EQ(renderer.changes.size(), 1u);
        const ColourPageRenderer::Change& change = renderer.changes.front();
        EXPECT_EQ(change.material, "collision");
        EXPECT_FLOAT_EQ(change.colour.alpha, DisplayColourItems::positionToAlpha(c.position));
        // The red set is 51 / 255, not the 51.5 / 255 in the table: the colour goes through whole
        // bytes on its way through the page, even when only alpha was typed.
        EXPECT_FLOAT_EQ(change.colour.red, colourPageByte(51));
        EXPECT_FLOAT_EQ(change.colour.blue, colourPageByte(153));
        EXPECT_TRUE(change.locked);
    }
}

TEST_F(RenderOptionsPropertyPageTest, ADragOfTheSliderAppliesOnlyWhenItEnds)
{
    // An entry at alpha 0 puts the thumb at the left end.
    select(1);
    ASSERT_EQ(page->alphaTrackBar()->position(), 0);
    platform::ui::TrackBar& track = *page->alphaTrackBar();
    const int middle = track.height() / 2;
    // Pressed near the left end, where the thumb lies at position 0, so that the moves which
    // follow drag it.
    platform::ui::pressMouse(track, 3, middle);
    // Starts below the lowest position; from then on each move to the right must raise the
    // position strictly.
    int lastPosition = -1;
    for (int x : {30, 60, 90}) {
        platform::ui::moveMouse(track, x, middle);
        EXPECT_GT(track.position(), lastPosition);
        lastPosition = track.position();
        // The text and the page's own position follow the thumb during the drag, while the
        // renderer hears nothing until the button is released.
        EXPECT_EQ(alphaText(), floatToString(DisplayColourItems::positionToAlpha(lastPosition)));
        EXPECT_EQ(page->getAlphaPosition(), lastPosition);
    }
    EXPECT_TRUE(renderer.changes.empty());
    platform::ui::releaseMouse(track, 90, middle);
    ASSERT_EQ(renderer.changes.size(), 1u);
    EXPECT_EQ(renderer.changes.front().material, "fluidObject");
    EXPECT_FLOAT_EQ(renderer.changes.front().colour.alpha, DisplayColourItems::positionToAlpha(lastPosition));
    EXPECT_TRUE(renderer.changes.front().locked);

    // A key step is a whole move: applied at once.
    renderer.changes.clear();
    track.setFocus();
    // One step left is one position down, so the alpha expected is that of lastPosition - 1.
    platform::ui::pressKeys(track, "Left");
    ASSERT_EQ(renderer.changes.size(), 1u);
    EXPECT_FLOAT_EQ(renderer.changes.front().colour.alpha, DisplayColourItems::positionToAlpha(lastPosition - 1));
}

TEST_F(RenderOptionsPropertyPageTest, TheColourDialogAppliesOnOkOnly)
{
    std::vector<platform::ui::ColorRequest> requests;
    // The hook reads this variable by reference, so each case sets its own reply without
    // installing a new hook.
    std::optional<platform::ui::Color> answer;
    platform::ui::setColorHook([&](const platform::ui::ColorRequest& request) {
        requests.push_back(request);
        return answer;
    });
    platform::ui::warpPointer(321, 234);
    int pointerX = 0;
    int pointerY = 0;
    platform::ui::pointerPosition(pointerX, pointerY);

    struct Case {
        std::optional<platform::ui::Color> answer;
        bool byMouse;
        std::uint32_t colourAfter;
    };
    // The cases run in order on one page: a cancel, an OK, then a cancel that must keep the colour
    // just chosen. Red 10, green 20 and blue 30 are 0x0A, 0x14 and 0x1E, which gives 0x1E140A with
    // blue in the high byte.
    const std::vector<Case> cases{
        {std::nullopt, false, 0x996633u},
        {platform::ui::Color{10, 20, 30}, true, 0x1E140Au},
        {std::nullopt, true, 0x1E140Au},
    };
    // Carried from case to case, because the dialog must open with the colour the page holds at
    // that moment, not with the one from the start.
    std::uint32_t colourBefore = page->getColour();
    for (const Case& c : cases) {
        renderer.changes.clear();
        answer = c.answer;
        requests.clear();
        // The button is reached both by a real mouse click on its widget and by its id through the
        // dialog; each way must open the dialog exactly once.
        if (c.byMouse) {
            platform::ui::Widget& button = page->colourButton()->button();
            platform::ui::clickMouse(button, button.width() / 2, button.height() / 2);
        } else {
            pageDialog().click(Page::kColourButtonId);
        }
        ASSERT_EQ(requests.size(), 1u);
        const platform::ui::ColorRequest& request = requests.front();
        EXPECT_EQ(request.initial, platform::ui::Color::fromBgr(colourBefore));
        EXPECT_TRUE(request.fullOpen);
        EXPECT_EQ(request.caption, "Colour");
        ASSERT_TRUE(request.bottomRightAt);
        EXPECT_EQ(*request.bottomRightAt, (platform::ui::ColorRequest::Corner{pointerX, pointerY}));
        EXPECT_EQ(page->getColour(), c.colourAfter);
        if (c.answer) {
            ASSERT_EQ(renderer.changes.size(), 1u);
            const QX::Color& set = renderer.changes.front().colour;
            EXPECT_FLOAT_EQ(set.red, colourPageByte(10));
            EXPECT_FLOAT_EQ(set.green, colourPageByte(20));
            EXPECT_FLOAT_EQ(set.blue, colourPageByte(30));
            // The alpha stays the slider's.
            EXPECT_FLOAT_EQ(set.alpha, DisplayColourItems::positionToAlpha(128));
            EXPECT_EQ(page->colourButton()->getFillColour(), (platform::ui::Color{10, 20, 30}));
        } else {
            EXPECT_TRUE(renderer.changes.empty());
        }
        colourBefore = page->getColour();
    }
}

TEST_F(RenderOptionsPropertyPageTest, ApplyingReachesTheRendererAndEveryPaneInOrder)
{
    const int lookupsBefore = nodeLookups;
    // Emptied so that the names checked below come from this one change and not from the showing
    // in SetUp.
    renderer.asked.clear();
    pageDialog().typeText(Page::kAlphaEditId, "0.75");
    ASSERT_EQ(renderer.changes.size(), 1u);
    EXPECT_TRUE(renderer.changes.front().locked);
    EXPECT_EQ(timelineWindow->invalidations, 1);
    EXPECT_GT(nodeLookups, lookupsBefore);
    // The property editor's colours are read in the order its driver takes them.
    const std::vector<std::string> editorOrder{"PE: Frame", "PE: Text", "PE: Background", "PE: Selected Background",
                                               "PE: Selected Text"};
    // The apply may ask for other materials first, so only the last five names are compared. The
    // size check must be fatal, since end() - 5 on a shorter list would be undefined.
    ASSERT_GE(renderer.asked.size(), editorOrder.size());
    EXPECT_EQ(std::vector<std::string>(renderer.asked.end() - 5, renderer.asked.end()), editorOrder);
    // Only the red channel was set for these entries, and red is the low byte, so the driver's
    // colours equal the red bytes with their fractions cut off.
    EXPECT_EQ(driver.getFrameColour(), 16);
    EXPECT_EQ(driver.getTextColour(), 32);
    EXPECT_EQ(driver.getBackgroundColour(), 48);
    EXPECT_EQ(driver.getSelectedBackgroundColour(), 64);
    EXPECT_EQ(driver.getSelectedTextColour(), 80);

    // A new editor colour reaches its driver at once.
    platform::ui::setColorHook([](const platform::ui::ColorRequest&) {
        return std::optional<platform::ui::Color>(platform::ui::Color{1, 2, 3});
    });
    // Row 35 is "PE: Text", as the material name checked below shows.
    select(35);
    pageDialog().click(Page::kColourButtonId);
    ASSERT_EQ(renderer.changes.back().material, "PE: Text");
    // Red 1, green 2 and blue 3 become 0x030201, and the frame colour beside it must stay at 16.
    EXPECT_EQ(driver.getTextColour(), 0x030201);
    EXPECT_EQ(driver.getFrameColour(), 16);
    // One invalidation for the alpha and one for the colour: selecting the row in between adds
    // none.
    EXPECT_EQ(timelineWindow->invalidations, 2);
}

TEST_F(RenderOptionsPropertyPageTest, SaveColoursWritesTheMaterialsAndChangesNothing)
{
    // Calls recorded while the page was set up are dropped, so the count belongs to the click
    // alone.
    renderer.calls.clear();
    pageDialog().click(Page::kSaveColoursId);
    EXPECT_EQ(std::count(renderer.calls.begin(), renderer.calls.end(), "saveUserMaterials"), 1);
    EXPECT_TRUE(renderer.changes.empty());
}

TEST_F(RenderOptionsPropertyPageTest, WithoutARendererThePageShowsAndAppliesNothing)
{
    // The context is emptied after SetUp has already shown the page with a full one, so showing,
    // typing, selecting and saving must each cope with null pointers.
    page->setContext(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(sheet->setActivePage(0));
    pageDialog().typeText(Page::kAlphaEditId, "0.3");
    // The slider still follows the text without a renderer: 0.3 * 255 is 76.5, which lands on 77.
    EXPECT_EQ(page->alphaTrackBar()->position(), 77);
    select(3);
    pageDialog().click(Page::kSaveColoursId);
    EXPECT_TRUE(renderer.changes.empty());
    EXPECT_TRUE(renderer.calls.empty() ||
                std::find(renderer.calls.begin(), renderer.calls.end(), "saveUserMaterials") == renderer.calls.end());
}

TEST_F(RenderOptionsPropertyPageTest, RendersThePageToAPicture)
{
    const platform::ui::Image picture = sheet->render();
    ASSERT_FALSE(picture.empty());
    // The colour button shows the first entry's colour somewhere on the page.
    const platform::ui::Color shown = platform::ui::Color::fromBgr(0x996633u);
    // One pixel of exactly this colour is enough, and both loops stop at it. The button's place is
    // left open, so a change of layout does not break the test.
    bool found = false;
    for (int y = 0; y < picture.height() && !found; ++y)
        for (int x = 0; x < picture.width() && !found; ++x)
            found = picture.pixel(x, y) == shown;
    EXPECT_TRUE(found);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    // Creates missing parent folders as well, and does nothing when the folder is already there.
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "display_options_colours_page.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "display_options_colours_page.png"));
}

} // namespace
