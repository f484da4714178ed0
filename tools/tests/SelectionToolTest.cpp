/*
 * Drives the selection tool with mouse presses, moves and releases over a 64 by 48 GL context and
 * checks what it reports to its client. The renderer double answers each pick with a GL selection
 * pass over a few rectangles, or with a forced overflow; the tool turns the hits into a handle
 * part or a list of owners, and the recording client keeps what it is told. Tool, renderer,
 * viewports and input state are shared within a fixture, so a test with several cases clears or
 * counts from the last one. A second fixture runs the base class through a bare subclass, without
 * a GL context.
 */
#include "platform/gl/Context.h"
#include "platform/gl/CurrentContext.h"
#include "platform/ui/keys/KeyState.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tests/support/ShownMessages.h"
#include "tests/support/XMLText.h"
#include "base/core/persist/StoredNumbers.h"
#include "tools/cameras/Camera.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/SelectionTool.h"
#include "tools/ToolClient.h"
#include "tools/handles/ToolGraphicPickName.h"
#include "tools/ToolInputState.h"
#include "tools/ToolNumbers.h"
#include "tools/viewports/ViewportManager.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSelectionFrameWidth = 64;
constexpr int kSelectionFrameHeight = 48;
// Eye-space depths of the test scene: smaller is nearer.
constexpr float kSelectionNearDepth = 10.0f;
constexpr float kSelectionMiddleDepth = 20.0f;
constexpr float kSelectionFarDepth = 50.0f;
// Used as -100 to 100 in glOrtho, which keeps the order of depths: 10, 20 and 50 become window
// depths 0.55, 0.6 and 0.75. A box deeper than 100 would be clipped and never hit.
constexpr double kSelectionDepthRange = 100.0;

// An owner the tests only compare by address.
class SelectionPickedOwner : public RenderObjectOwner {
public:
    explicit SelectionPickedOwner(std::string name) : name(std::move(name)) {}
    int getCategory() override { return 0; }
    void translate(const QX::Vector3&) override {}
    void rotateAbout(const QX::Vector3&, const QX::Vector3&, float) override {}
    void setDimensions(const QX::Vector4&) override {}
    void getDimensions(QX::Vector4&) override {}
    int getRenderableType() override { return 0; }
    bool removeFromScene(NodeDeletionContext&, std::vector<ObjectNode*>&) override { return false; }

    std::string name;
};

// A renderer whose picks are real GL selection passes over a few
// rectangles (window pixels, y up, at an eye depth), pushed under the
// renderer's naming: 0, then the object's name; tool graphics under the
// marker and their part's name.
class SelectionPickingRenderer : public nodetest::RecordingRenderer {
public:
    // The area is in window pixels with y up. Names should differ between boxes, as
    // findPickedOwner answers the first match.
    struct Box {
        ViewportRect area;
        float depth;
        std::uint32_t name;
        RenderObjectOwner* owner;
    };
    struct Handle {
        ViewportRect area;
        float depth;
        std::uint32_t part;
    };

    // Answers the number of hit records written into the buffer, 0 for an empty rectangle, or a
    // negative number when the records did not fit. The tool grows the buffer and picks again on
    // the negative answer.
    int pick(std::vector<std::uint32_t>& buffer, const PickRect& rect) override
    {
        ++picks;
        // As a GL selection pass whose hits overflow any buffer.
        if (overflowsAlways)
            return -1;
        // As the OpenGL renderer: a rectangle without area picks nothing.
        if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
            return 0;
        // The buffer has to be given before GL_SELECT is entered; GL refuses to enter that mode
        // without one. The name stack calls come after, since GL ignores them in render mode.
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(0);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        GLint view[4] = {0, 0, kSelectionFrameWidth, kSelectionFrameHeight};
        // The pick matrix goes onto the projection before glOrtho, so it narrows the finished view
        // to the rectangle. For x from 10 to 20 that is a centre of 15 and a width of 10.
        gluPickMatrix((rect.x0 + rect.x1) / 2.0, (rect.y0 + rect.y1) / 2.0, rect.x1 - rect.x0, rect.y1 - rect.y0,
                      view);
        // One unit is one window pixel, so the areas of boxes and handles are used as they stand.
        glOrtho(0.0, kSelectionFrameWidth, 0.0, kSelectionFrameHeight, -kSelectionDepthRange, kSelectionDepthRange);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // GL closes a hit record whenever the name stack changes, so pushing and popping around
        // each box gives it a record of its own. Records come in list order, not by depth, which
        // leaves the sorting to the tool.
        for (const Box& box : boxes) {
            glPushName(box.name);
            drawRect(box.area, box.depth);
            glPopName();
        }
        for (const Handle& handle : handles) {
            // A handle's record carries three names, 0, the marker and the part, where an object's
            // carries two. The marker is what tells part 4 from an object named 4.
            glPushName(ToolGraphicPickName::kMarker);
            glPushName(handle.part);
            drawRect(handle.area, handle.depth);
            glPopName();
            glPopName();
        }
        glPopName();
        // Leaving select mode yields the hit count, or a negative number if the buffer overflowed,
        // so it must be the last GL call of the pass.
        return glRenderMode(GL_RENDER);
    }

    // Answers null for a name that no box has.
    RenderObjectOwner* findPickedOwner(std::uint32_t name) override
    {
        for (const Box& box : boxes)
            if (box.name == name)
                return box.owner;
        return nullptr;
    }

    // Copies the GL state at the moment of the call, because the tool puts matrix and lighting
    // back before its draw returns and a later look would miss them.
    void drawUtilityGraphic(UtilityGraphic graphic, float scale, unsigned flags) override
    {
        note("drawUtilityGraphic", static_cast<int>(graphic), scale, flags);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelViewAtGraphic.data());
        litAtGraphic = glIsEnabled(GL_LIGHTING) == GL_TRUE;
    }

    std::vector<Box> boxes;
    std::vector<Handle> handles;
    int picks = 0;
    bool overflowsAlways = false;
    std::array<float, 16> modelViewAtGraphic{};
    // Starts true, so a test that expects false also proves that a graphic was drawn.
    bool litAtGraphic = true;

private:
    static void drawRect(const ViewportRect& area, float depth)
    {
        glBegin(GL_QUADS);
        // The eye looks down the negative z axis, so a depth of 10 is drawn at z = -10.
        glVertex3f(static_cast<float>(area.x0), static_cast<float>(area.y0), -depth);
        glVertex3f(static_cast<float>(area.x1), static_cast<float>(area.y0), -depth);
        glVertex3f(static_cast<float>(area.x1), static_cast<float>(area.y1), -depth);
        glVertex3f(static_cast<float>(area.x0), static_cast<float>(area.y1), -depth);
        glEnd();
    }
};

// A client that records what the tool asks of it.
class SelectionRecordingClient : public ToolClient {
public:
    struct Change {
        std::vector<RenderObjectOwner*> owners;
        int flags;
    };

    // Gives the same matrix for every kind and notes which kind was asked for.
    QX::Matrix4 getToolMatrix(int kind) override
    {
        kinds.push_back(kind);
        return toolMatrix;
    }
    bool isNothingManipulable() override { return nothingManipulable; }
    void endTargetObjectEditing() override { ++targetEditingEnded; }
    // Adds an entry even when the picks are empty, so a test can tell an empty selection that was
    // reported from no report at all. The owner pointers are copied in the order given, and later
    // changes to the picks do not reach them.
    void changeSelection(const Picks& picks, int flags) override
    {
        Change change{{}, flags};
        for (const PickHit& hit : picks)
            change.owners.push_back(hit.owner);
        changes.push_back(change);
    }

    QX::Matrix4 toolMatrix;
    bool nothingManipulable = false;
    std::vector<int> kinds;
    int targetEditingEnded = 0;
    std::vector<Change> changes;
};

// Alt held while it lives.
class SelectionAltHeld {
public:
    // Setting a hook answers the one it replaces. Keeping that lets this nest inside the fixture's
    // hook, which says Alt is up, and hand back to it at the end of the scope.
    SelectionAltHeld() : m_previous(platform::ui::setAltKeyHook([] { return true; })) {}
    ~SelectionAltHeld() { platform::ui::setAltKeyHook(m_previous); }
    // A copy would put the previous hook back a second time, perhaps over one installed since.
    SelectionAltHeld(const SelectionAltHeld&) = delete;
    SelectionAltHeld& operator=(const SelectionAltHeld&) = delete;

private:
    platform::ui::AltKeyHook m_previous;
};

// Members are built in the order they are declared, so the context is current before the renderer
// and the tool exist and stays current until they are gone.
class SelectionToolTest : public ::testing::Test {
protected:
    SelectionToolTest()
        : m_context(kSelectionFrameWidth, kSelectionFrameHeight)
        , m_current(m_context)
    {
        // Alt is up unless a test holds it, whatever the desktop does.
        m_previousAlt = platform::ui::setAltKeyHook([] { return false; });
        viewports.resetDefaults();
        viewports.resize(kSelectionFrameWidth, kSelectionFrameHeight);
        // Matches the frame size, so the pixels read back have the same coordinates as the boxes
        // and the mouse points.
        glViewport(0, 0, kSelectionFrameWidth, kSelectionFrameHeight);
        tool.setClient(&client);
        // B is listed first so that depth, not buffer order, puts A first.
        renderer.boxes = {
            {{14, 14, 26, 26}, kSelectionFarDepth, 7, &b},
            {{10, 10, 20, 20}, kSelectionNearDepth, 3, &a},
            {{40, 10, 46, 16}, kSelectionMiddleDepth, 12, &c},
        };
        // The two handles overlap from (44, 34) to (50, 40), with part 2 in front. Like the boxes,
        // the farther one is listed first.
        renderer.handles = {
            {{40, 30, 50, 40}, kSelectionMiddleDepth, 4},
            {{44, 34, 54, 44}, kSelectionNearDepth, 2},
        };
    }

    // The hook outlives the fixture unless it is put back, and would then answer for later tests.
    ~SelectionToolTest() override { platform::ui::setAltKeyHook(m_previousAlt); }

    // A mouse point (y down) from window pixels with y up.
    static MousePoint at(int x, int yUp) { return {x, kSelectionFrameHeight - yUp}; }

    // The left flag is set on the press and absent on the release, as the flags tell which buttons
    // are still down. The other flags go to both, and those of the release are what the client
    // gets.
    void click(MousePoint point, int flags = 0)
    {
        tool.dispatchLeftDown(point, flags | platform::ui::MouseKeyFlags::kLeft);
        tool.dispatchLeftUp(point, flags);
    }

    // Gives EXPECT_EQ a typed vector, since a bare braced list has no type it could deduce.
    std::vector<RenderObjectOwner*> owners(std::initializer_list<RenderObjectOwner*> list) { return list; }

    platform::gl::Context m_context;
    platform::gl::CurrentContext m_current;
    platform::ui::AltKeyHook m_previousAlt;
    SelectionPickedOwner a{"a"};
    SelectionPickedOwner b{"b"};
    SelectionPickedOwner c{"c"};
    SelectionPickingRenderer renderer;
    ViewportManager viewports;
    ToolInputState state;
    std::vector<PickHit> pickResult;
    SelectionRecordingClient client;
    // Declared last because it is given the addresses of the members above; it is also the first
    // to be destroyed.
    SelectionTool tool{&viewports, &renderer, &pickResult, &state};
};

TEST_F(SelectionToolTest, APressOnAHandleAnswersTheNearestPartAndTheReleaseSelectsNothing)
{
    struct Case {
        const char* name;
        MousePoint point;
        int handle;
    };
    // (36, 26) is outside both handles: four pixels short of the far one on each axis and eight
    // short of the near one. It answers 4 because the press looks in a square about the point that
    // reaches the first but not the second.
    const Case cases[] = {
        {"on the far handle only", at(36, 26), 4},
        {"on both handles, the nearer wins", at(47, 37), 2},
        {"on an object", at(15, 15), SelectionTool::kNoHandle},
    };
    // Hides the fixture's object c inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client.changes.clear();
        EXPECT_EQ(c.handle, tool.dispatchLeftDown(c.point, platform::ui::MouseKeyFlags::kLeft));
        const int released = tool.dispatchLeftUp(c.point, 0);
        // A press on a handle leaves its release unhandled, with 0 and no report. A press
        // elsewhere makes the release a selection, answered with 1 and reported once.
        if (c.handle == SelectionTool::kNoHandle) {
            EXPECT_EQ(1, released);
            EXPECT_EQ(1u, client.changes.size());
        } else {
            EXPECT_EQ(0, released);
            EXPECT_TRUE(client.changes.empty());
        }
    }
}

TEST_F(SelectionToolTest, ADragWithinTheSensitivityIsAClickAndABeyondItARegion)
{
    // Five pixels each way: within the default ten.
    tool.dispatchLeftDown(at(43, 13), platform::ui::MouseKeyFlags::kLeft);
    // A move with the left button down is handled even while it is too short for a region.
    EXPECT_EQ(1, tool.dispatchMouseMove(at(43, 13), at(48, 18), platform::ui::MouseKeyFlags::kLeft));
    tool.dispatchLeftUp(at(48, 18), platform::ui::MouseKeyFlags::kShift);
    ASSERT_EQ(1u, client.changes.size());
    EXPECT_EQ(owners({&c}), client.changes[0].owners) << "the release point's sensitivity square";
    EXPECT_EQ(platform::ui::MouseKeyFlags::kShift, client.changes[0].flags) << "no region bit";

    // The move covers 48 by 26 pixels, well past the sensitivity, and the band encloses or touches
    // all three boxes but starts clear of them.
    tool.dispatchLeftDown(at(2, 2), platform::ui::MouseKeyFlags::kLeft);
    tool.dispatchMouseMove(at(2, 2), at(50, 28), platform::ui::MouseKeyFlags::kLeft);
    tool.dispatchLeftUp(at(50, 28), platform::ui::MouseKeyFlags::kShift);
    ASSERT_EQ(2u, client.changes.size());
    // The order is by depth, 10, 20, then 50, although the boxes are listed as b, a, c.
    EXPECT_EQ(owners({&a, &c, &b}), client.changes[1].owners) << "every object in the band, nearest first";
    // The release brought Shift alone; the tool adds the left bit itself to tell the client that
    // the picks come from a region.
    EXPECT_EQ(platform::ui::MouseKeyFlags::kShift | platform::ui::MouseKeyFlags::kLeft, client.changes[1].flags);
    const ViewportRect collapsed{2, 2, 2, 2};
    EXPECT_EQ(collapsed, tool.getRect()) << "the band collapses to its first corner";
}

TEST_F(SelectionToolTest, AClickOnEmptySpaceReportsAnEmptyListOnce)
{
    // The nearest box ends at x = 46, fourteen pixels away, so both the single pixel and the
    // sensitivity square miss. Only the second miss is reported.
    click(at(60, 5));
    ASSERT_EQ(1u, client.changes.size()) << "the one-pixel attempt reports nothing";
    EXPECT_TRUE(client.changes[0].owners.empty());
    EXPECT_EQ(0, client.changes[0].flags);
}

TEST_F(SelectionToolTest, AOnePixelMissFallsBackToTheSensitivitySquare)
{
    // Three pixels right of C.
    click(at(49, 12));
    ASSERT_EQ(1u, client.changes.size());
    EXPECT_EQ(owners({&c}), client.changes[0].owners);
}

TEST_F(SelectionToolTest, RepeatedClicksOnOnePixelCycleThroughOverlappingObjectsByDepth)
{
    // (17, 17) lies in both a, from 10 to 20, and b, from 14 to 26. Each click still reports the
    // whole list, only turned by one so that another object leads.
    const std::vector<std::vector<RenderObjectOwner*>> expected = {
        {&a, &b}, {&b, &a}, {&a, &b}, {&b, &a}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("click " + std::to_string(i + 1));
        click(at(17, 17));
        ASSERT_EQ(i + 1, client.changes.size());
        EXPECT_EQ(expected[i], client.changes[i].owners);
    }
    // Another spot starts the cycle again.
    click(at(16, 16));
    EXPECT_EQ(owners({&a, &b}), client.changes.back().owners);
}

TEST_F(SelectionToolTest, AltDrawsNoBandAndSelectsNothing)
{
    // Lives to the end of the test, so press, move, release and drawing all see Alt held.
    SelectionAltHeld alt;
    tool.dispatchLeftDown(at(2, 2), platform::ui::MouseKeyFlags::kLeft);
    EXPECT_EQ(0, tool.dispatchMouseMove(at(2, 2), at(50, 28), platform::ui::MouseKeyFlags::kLeft));
    EXPECT_EQ(0, tool.dispatchLeftUp(at(50, 28), 0));
    EXPECT_TRUE(client.changes.empty());

    // Clears to all zeros, so a pixel nobody drew equals a default Rgba.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    tool.drawRubberBand(&viewports.getActiveViewport());
    const platform::gl::Pixels pixels = m_context.readPixels();
    // The assertion ends the test at the first wrong pixel, where an expectation could report up
    // to 3072 of them.
    for (int y = 0; y < kSelectionFrameHeight; ++y)
        for (int x = 0; x < kSelectionFrameWidth; ++x)
            ASSERT_EQ(platform::gl::Pixels::Rgba{}, pixels.at(x, y)) << x << "," << y;
}

TEST_F(SelectionToolTest, ARightReleaseEndsTargetEditingOnlyWithLeftAndMiddleUp)
{
    struct Case {
        const char* name;
        int flags;
        bool ends;
    };
    // Modifier keys do not count as buttons: Shift with Control still ends the editing.
    const Case cases[] = {
        {"no button", 0, true},
        {"Shift and Control", platform::ui::MouseKeyFlags::kShift | platform::ui::MouseKeyFlags::kControl, true},
        {"left down", platform::ui::MouseKeyFlags::kLeft, false},
        {"middle down", platform::ui::MouseKeyFlags::kMiddle, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The client's count runs on across the cases, so each one is measured against its own
        // start.
        const int before = client.targetEditingEnded;
        EXPECT_EQ(1, tool.dispatchRightUp(at(5, 5), c.flags));
        EXPECT_EQ(before + (c.ends ? 1 : 0), client.targetEditingEnded);
    }
    tool.setClient(nullptr);
    EXPECT_EQ(1, tool.dispatchRightUp(at(5, 5), 0)) << "handled without a client too";
}

TEST_F(SelectionToolTest, AnOverflowingPickDoublesTheSharedBufferUntilItFits)
{
    // Each object record takes three words and two names.
    state.m_pickBuffer.assign(3, 0);
    click(at(17, 17));
    // Both a and b are under the point, which takes two records of five words, ten in all: 3 and 6
    // are too small and 12 is enough.
    EXPECT_EQ(12u, state.m_pickBuffer.size()) << "3, 6, then 12 words";
    ASSERT_EQ(1u, client.changes.size());
    EXPECT_EQ(owners({&a, &b}), client.changes[0].owners);
}

// A pick that overflows every buffer stops growing at the largest one,
// instead of doubling into gigabytes, and leaves the selection as it was
// with one box for the click.
TEST_F(SelectionToolTest, APickOverflowingTheLargestBufferStopsThereAndChangesNothing)
{
    // Makes one report first, so the count of 1 further down shows that the failing click added
    // none.
    click(at(15, 15));
    ASSERT_EQ(1u, client.changes.size());
    renderer.overflowsAlways = true;
    ShownMessages messages;

    click(at(17, 17));

    EXPECT_EQ(ToolInputState::kLargestPickBufferEntries, state.m_pickBuffer.size());
    EXPECT_EQ(1u, client.changes.size()) << "the selection is not changed";
    // A click may pick more than once, on the press and again on the release, yet the user sees a
    // single message.
    ASSERT_EQ(1u, messages.shown.size());
    EXPECT_EQ(std::string(SelectionTool::kPickFailedText) + std::to_string(ToolInputState::kLargestPickBufferEntries) +
                  " entries: more hits than the largest pick buffer holds.",
              messages.shown[0].text);

    // A pick that fits uses the buffer as it grew.
    renderer.overflowsAlways = false;
    click(at(17, 17));
    EXPECT_EQ(2u, client.changes.size());
    EXPECT_EQ(ToolInputState::kLargestPickBufferEntries, state.m_pickBuffer.size());
}

TEST_F(SelectionToolTest, SettingsAreWrittenAndReadBackByteExactly)
{
    // Differs from the default of ten, so a reader that skipped the attribute would be noticed.
    state.m_pickingSensitivity = 7;
    state.m_pickBuffer.assign(1024, 0);
    AdvXMLParser::Document written("SelectionTool");
    tool.saveSettings(written.getRootElement());
    const std::string text = testsupport::compactXML(written.getRootElement());
    EXPECT_EQ("<SelectionTool pickingSensitivity=\"7\" initialSelectBufSize=\"1024\"/>", text);

    // The reader gets its own state and result list, so nothing can carry over from the writer
    // except the text.
    ToolInputState other;
    std::vector<PickHit> otherResult;
    SelectionTool reader(&viewports, &renderer, &otherResult, &other);
    StoredNumbers numbers;
    reader.loadSettings(testsupport::parseXML(text)->getRootElement(), numbers);
    EXPECT_EQ(7, other.m_pickingSensitivity);
    EXPECT_EQ(1024u, other.m_pickBuffer.size());
    AdvXMLParser::Document again("SelectionTool");
    reader.saveSettings(again.getRootElement());
    EXPECT_EQ(text, testsupport::compactXML(again.getRootElement()));
}

// Doubling an empty buffer leaves it empty, so a size of zero could never grow to fit. Loading
// therefore replaces zero, negative and absent sizes with the default.
TEST_F(SelectionToolTest, AStoredBufferSizeWithoutEntriesTakesTheDefaultAndPicksEnd)
{
    struct Case {
        const char* name;
        const char* element;
        int sensitivity;
    };
    // The two attributes differ when absent: the buffer size falls back to its default, but the
    // sensitivity becomes 0, not ten.
    const Case cases[] = {
        {"zero", "<SelectionTool pickingSensitivity=\"10\" initialSelectBufSize=\"0\"/>", 10},
        {"absent", "<SelectionTool pickingSensitivity=\"10\"/>", 10},
        {"negative", "<SelectionTool pickingSensitivity=\"10\" initialSelectBufSize=\"-8\"/>", 10},
        {"nothing stored", "<SelectionTool/>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredNumbers numbers;
        tool.loadSettings(testsupport::parseXML(c.element)->getRootElement(), numbers);
        EXPECT_EQ(c.sensitivity, state.m_pickingSensitivity);
        EXPECT_EQ(ToolInputState::kDefaultPickBufferEntries, state.m_pickBuffer.size());
        client.changes.clear();
        // With a sensitivity of 0 the click still finds objects, because (17, 17) is inside them
        // and needs no square around it.
        click(at(17, 17));
        ASSERT_EQ(1u, client.changes.size());
        EXPECT_FALSE(client.changes[0].owners.empty());
    }
}

TEST_F(SelectionToolTest, ResetRestoresTheBufferAndTheClickState)
{
    state.m_pickBuffer.assign(7, 0);
    // Lands on a handle, which turns selecting by click off and gives the reset something to undo.
    // The assertion guards that starting point.
    tool.dispatchLeftDown(at(41, 31), platform::ui::MouseKeyFlags::kLeft);
    ASSERT_FALSE(tool.getClickSelects());
    tool.reset();
    EXPECT_EQ(ToolInputState::kDefaultPickBufferEntries, state.m_pickBuffer.size());
    EXPECT_TRUE(tool.getClickSelects());
    // Reset also drops the client, so a tool that is to go on reporting needs setClient again.
    EXPECT_EQ(nullptr, tool.getClient());
    EXPECT_EQ(SelectionTool::kCrossLocatorScale, tool.getCrossLocatorScale());
    EXPECT_EQ(ToolNumbers::kSelection, tool.getType());
    EXPECT_FALSE(tool.isHandleEngaged());
}

TEST_F(SelectionToolTest, TheRubberBandIsAStippledOutlineInTheRectangleColourDrawnOnce)
{
    state.m_selectRectColor = QX::Color(1.0f, 0.0f, 0.0f, 1.0f);
    tool.dispatchLeftDown(at(10, 10), platform::ui::MouseKeyFlags::kLeft);
    tool.dispatchMouseMove(at(10, 10), at(50, 40), platform::ui::MouseKeyFlags::kLeft);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Known identity matrices let the check further down see whether the tool put the projection
    // back: element 0 must be 1 again, while a projection over 64 pixels would have 2 / 64 there.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Lighting is on so that the tool has to switch it off for the line to keep its plain colour,
    // and on again afterwards.
    glEnable(GL_LIGHTING);
    tool.drawRubberBand(&viewports.getActiveViewport());
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting restored";
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE)) << "stipple restored";
    GLfloat projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_EQ(1.0f, projection[0]) << "projection restored";
    glDisable(GL_LIGHTING);

    const platform::gl::Pixels pixels = m_context.readPixels();
    const auto red = [&](int x, int y) {
        const platform::gl::Pixels::Rgba p = pixels.at(x, y);
        return p.red == 255 && p.green == 0 && p.blue == 0;
    };
    int lit = 0;
    int gaps = 0;
    int outside = 0;
    for (int y = 0; y < kSelectionFrameHeight; ++y)
        for (int x = 0; x < kSelectionFrameWidth; ++x) {
            // Allows one pixel either side of each edge, since a line on a pixel boundary may be
            // drawn in either neighbouring row or column.
            const bool onEdge = (x >= 9 && x <= 51 && (std::abs(y - 10) <= 1 || std::abs(y - 40) <= 1))
                             || (y >= 9 && y <= 41 && (std::abs(x - 10) <= 1 || std::abs(x - 50) <= 1));
            if (!onEdge)
                outside += red(x, y) ? 1 : 0;
        }
    // The bottom edge row that the line took.
    for (int row = 9; row <= 11; ++row) {
        int rowLit = 0;
        // Columns 12 to 47 are 36 pixels that stay clear of the vertical edges at 9 to 11 and 49
        // to 51, so only the bottom edge is counted.
        for (int x = 12; x < 48; ++x)
            rowLit += red(x, row) ? 1 : 0;
        // Keeps the fullest of the three rows as the line. With 18 red pixels, say, the gaps would
        // be 36 - 18 = 18; a solid line would have none.
        if (rowLit > lit) {
            lit = rowLit;
            gaps = 36 - rowLit;
        }
    }
    EXPECT_EQ(0, outside) << "nothing but the outline";
    EXPECT_GT(lit, 0) << "the outline is drawn";
    EXPECT_GT(gaps, 0) << "stippled";

    glClear(GL_COLOR_BUFFER_BIT);
    tool.drawRubberBand(&viewports.getActiveViewport());
    const platform::gl::Pixels after = m_context.readPixels();
    EXPECT_EQ(platform::gl::Pixels::Rgba{}, after.at(30, 10)) << "one frame per move";
}

TEST_F(SelectionToolTest, TheCrossLocatorIsDrawnAtTheHandleFrameUnlitWithItsFlags)
{
    // Row 3 of the matrix holds the position. Its first two values arrive in GL's array at 3 * 4 +
    // 0 = 12 and 13, where the checks below look for them.
    client.toolMatrix(3, 0) = 0.25f;
    client.toolMatrix(3, 1) = 0.5f;
    tool.setClient(&client);
    // Drawing uses the tool's own handle frame, so the client's matrix has to be copied into it
    // first.
    tool.syncHandleToClient();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHTING);

    tool.draw(GL_RENDER, &viewports.getActiveViewport());
    ASSERT_EQ(1, std::count_if(renderer.calls.begin(), renderer.calls.end(),
                               [](const std::string& call) { return call.rfind("drawUtilityGraphic", 0) == 0; }));
    // The recorded numbers are the graphic, its scale and its flags. The flags are 3 until
    // setCrossLocatorFlags changes them.
    EXPECT_EQ("drawUtilityGraphic 0 1 3", renderer.calls.back());
    EXPECT_EQ(0.25f, renderer.modelViewAtGraphic[12]);
    EXPECT_EQ(0.5f, renderer.modelViewAtGraphic[13]);
    EXPECT_FALSE(renderer.litAtGraphic);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_EQ(0.0f, modelView[12]) << "the model-view matrix is put back";

    tool.setCrossLocatorFlags(0);
    tool.draw(GL_RENDER, &viewports.getActiveViewport());
    EXPECT_EQ("drawUtilityGraphic 0 1 0", renderer.calls.back());

    const std::size_t drawn = renderer.calls.size();
    // Select mode is tried while there is still something to manipulate, so each of the two draws
    // has one reason of its own to draw nothing.
    tool.draw(GL_SELECT, &viewports.getActiveViewport());
    client.nothingManipulable = true;
    tool.draw(GL_RENDER, &viewports.getActiveViewport());
    EXPECT_EQ(drawn, renderer.calls.size()) << "nothing while picking or with nothing to manipulate";
    glDisable(GL_LIGHTING);
}

// The base class through a tool that adds nothing.
class PlainBaseTool : public Tool {
public:
    using Tool::Tool;
    bool isHandleEngaged() override { return false; }
    // The base class passes this to the client as the kind of matrix it wants.
    int getType() override { return ToolNumbers::kTranslate; }
    void draw(int, ViewportRecord*) override {}
    void onActivate() override { ++activated; }

    int activated = 0;
};

// Makes no GL context, so tests on it must not draw, and leaves the Alt hook alone, so a test that
// asks about Alt has to install one.
class ToolBaseTest : public ::testing::Test {
protected:
    ToolBaseTest()
    {
        viewports.resetDefaults();
        viewports.resize(kSelectionFrameWidth, kSelectionFrameHeight);
        tool.setClient(&client);
        // A turned frame with a position.
        client.toolMatrix(0, 0) = 0.0f;
        // A quarter turn about z: the first axis becomes (0, 1, 0) and the second (-1, 0, 0).
        // Without a turn, copying the whole frame and copying only its position would look the
        // same.
        client.toolMatrix(0, 1) = 1.0f;
        client.toolMatrix(1, 0) = -1.0f;
        client.toolMatrix(1, 1) = 0.0f;
        client.toolMatrix(3, 0) = 1.0f;
        client.toolMatrix(3, 1) = 2.0f;
        client.toolMatrix(3, 2) = 3.0f;
    }

    ViewportManager viewports;
    ToolInputState state;
    SelectionRecordingClient client;
    PlainBaseTool tool{&viewports, &state};
};

TEST_F(ToolBaseTest, HandleSyncTakesTheWholeFrameOrOnlyItsPosition)
{
    tool.syncHandlePositionToClient();
    QX::Matrix4 positionOnly;
    positionOnly(3, 0) = 1.0f;
    positionOnly(3, 1) = 2.0f;
    positionOnly(3, 2) = 3.0f;
    EXPECT_TRUE(positionOnly == tool.getHandleFrame());
    EXPECT_TRUE(positionOnly == tool.getDragStartFrame());
    // Checked before the next sync, as the client's list of kinds keeps growing.
    EXPECT_EQ(std::vector<int>{ToolNumbers::kTranslate}, client.kinds) << "asked for its own kind";

    tool.syncHandleToClient();
    EXPECT_TRUE(client.toolMatrix == tool.getHandleFrame());
    EXPECT_TRUE(client.toolMatrix == tool.getDragStartFrame());

    tool.reset();
    EXPECT_EQ(nullptr, tool.getClient());
    EXPECT_TRUE(QX::Matrix4() == tool.getHandleFrame());
    tool.syncHandleToClient();
    EXPECT_TRUE(QX::Matrix4() == tool.getHandleFrame()) << "nothing without a client";
    // Without a client the answer is true, although this client's own flag is false.
    EXPECT_TRUE(tool.isNothingManipulable());
}

TEST_F(ToolBaseTest, FocusLooksAtTheToolFrameUnlessItIsEmpty)
{
    Camera* camera = viewports.getActiveViewport().getCamera();
    ASSERT_NE(nullptr, camera);
    // A copy, so it keeps the old values when the camera moves.
    const QX::Vector4 before = camera->getLookAt();
    QX::Matrix4 zero;
    for (int i = 0; i < 16; ++i)
        zero.data()[i] = 0.0f;
    // The client now gives a matrix of sixteen zeros, which the tool takes as no frame and leaves
    // the camera alone. The turned frame waits in the local until the second swap returns it.
    std::swap(zero, client.toolMatrix);
    tool.focusSelection(0);
    EXPECT_EQ(before[0], camera->getLookAt()[0]);
    EXPECT_EQ(before[1], camera->getLookAt()[1]);
    EXPECT_EQ(before[2], camera->getLookAt()[2]);

    std::swap(zero, client.toolMatrix);
    tool.focusSelection(0);
    // The camera looks at the frame's position row, 1, 2, 3; the turn plays no part.
    EXPECT_FLOAT_EQ(1.0f, camera->getLookAt()[0]);
    EXPECT_FLOAT_EQ(2.0f, camera->getLookAt()[1]);
    EXPECT_FLOAT_EQ(3.0f, camera->getLookAt()[2]);
}

TEST_F(ToolBaseTest, ASelectionEventStartsTheToolAfreshAndAltFollowsTheKeyboard)
{
    tool.onSelectionEvent(nullptr);
    tool.selectionChanged(nullptr);
    // Both calls were made, so a count of 1 means that one of them did not activate the tool.
    EXPECT_EQ(1, tool.activated) << "only the tool's own selection event activates";
    {
        SelectionAltHeld alt;
        EXPECT_TRUE(Tool::isAltDown());
    }
    // The scope above has put back whatever hook stood before, which may ask the real keyboard, so
    // Alt being up needs a hook of its own.
    const platform::ui::AltKeyHook previous = platform::ui::setAltKeyHook([] { return false; });
    EXPECT_FALSE(Tool::isAltDown());
    platform::ui::setAltKeyHook(previous);
}

} // namespace
