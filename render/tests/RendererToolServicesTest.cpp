/*
 * Exercises the services a renderer gives to interactive tools: picking by name, finding the owner
 * behind a picked name, and drawing the cross and locator graphics. The picking tests draw a cube,
 * find its centre from the pixels read back, and pick in a small rectangle there. The graphics
 * tests draw under known matrices and compare the lit columns near the middle of the frame with
 * positions worked out from the scale. Selection tool tests run the same two paths through the
 * tool, so they also cover its pick buffer and its handle frame.
 */
#include "render/tests/FrameTestSupport.h"

#include "render/renderer/PickNameTable.h"
#include "render/tests/RenderTestSupport.h"
#include "tools/SelectionTool.h"
#include "tools/ToolClient.h"
#include "tools/handles/ToolGraphicPickName.h"
#include "tools/ToolInputState.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using rendertest::FrameTest;
using rendertest::kMagenta;

// Zero and the marker must not be handed out as names, because a lookup of either has to find no
// owner. Each case starts a table at a chosen name and records what three calls to add return.
// Starting at kMarker - 1, the second call steps over kMarker and gives kMarker + 1; starting at
// 0, the first call gives 1.
TEST(PickNameTableTest, NamesStepOverZeroAndTheToolGraphicMarker)
{
    struct Case {
        const char* name;
        std::uint32_t first;
        std::vector<std::uint32_t> given;
    };
    const Case cases[] = {
        {"from one", 1, {1, 2, 3}},
        {"across the marker", ToolGraphicPickName::kMarker - 1,
         {ToolGraphicPickName::kMarker - 1, ToolGraphicPickName::kMarker + 1, ToolGraphicPickName::kMarker + 2}},
        {"from zero", 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickNameTable table(c.first);
        std::vector<std::uint32_t> given;
        // A null entry still uses up a name, so the sequence can be checked without any render
        // objects.
        for (std::size_t i = 0; i < c.given.size(); ++i)
            given.push_back(table.add(nullptr));
        EXPECT_EQ(c.given, given);
    }
}

// Answers a fixed tool frame and has something to manipulate.
class FixedFrameClient : public ToolClient {
public:
    // The same frame is returned whatever the argument, so a test moves the handle by changing the
    // public matrix before the tool syncs.
    QX::Matrix4 getToolMatrix(int) override { return frame; }
    bool isNothingManipulable() override { return false; }

    QX::Matrix4 frame;
};

class RendererToolServicesTest : public FrameTest {
protected:
    // Extends half pixels from the centre to each side, so around(100, 80, 2) gives 98, 78, 102,
    // 82.
    static ViewportRect around(int x, int y, int half) { return {x - half, y - half, x + half, y + half}; }

    // The middle of what the cube shows.
    ViewportRect cubeCentre()
    {
        // Averages the coordinates of the pixels that are near magenta, so the cube must be drawn
        // in that colour. With several magenta cubes, the result is the mean over all their
        // visible pixels.
        const platform::gl::Pixels pixels = drawAndRead();
        long sumX = 0;
        long sumY = 0;
        long count = 0;
        for (int y = 0; y < kFrameHeight; ++y)
            for (int x = 0; x < kFrameWidth; ++x)
                if (near(pixels.at(x, y), kMagenta)) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
        EXPECT_GT(count, 0) << "the cube shows";
        // EXPECT_GT lets the test go on after a failure, so the divisor is held at 1 or more; with
        // no matching pixel the rectangle is centred on 0, 0 instead of dividing by zero.
        return around(static_cast<int>(sumX / std::max(count, 1L)), static_cast<int>(sumY / std::max(count, 1L)), 2);
    }

    // Draws with the whole frame as the viewport, identity matrices, a
    // black background and white as the current colour, then reads back.
    template <typename Draw>
    platform::gl::Pixels drawUnderIdentity(Draw draw)
    {
        platform::gl::Pixels pixels;
        // The GL calls, the drawing callback and the read back all run inside withContext, and the
        // pixels leave through the captured variable.
        renderer->withContext([&] {
            glViewport(0, 0, kFrameWidth, kFrameHeight);
            // glClear obeys the scissor box, so the test is turned off before the clear; otherwise
            // old pixels could survive outside the box and be counted as lit.
            glDisable(GL_SCISSOR_TEST);
            glDisable(GL_DEPTH_TEST);
            // With lighting on, glColor3f would not directly set the drawn colour, and the
            // comparisons with white would no longer hold.
            glDisable(GL_LIGHTING);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glColor3f(1.0f, 1.0f, 1.0f);
            draw();
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, kFrameWidth, kFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
            pixels = platform::gl::Pixels(kFrameWidth, kFrameHeight, std::move(bytes));
        });
        return pixels;
    }

    // Lit columns of the middle row, as a range [first, last]; -1 when none.
    static std::pair<int, int> litSpanOfMiddleRow(const platform::gl::Pixels& pixels, const QX::Color& colour)
    {
        int first = -1;
        int last = -1;
        // For an even frame height, y = 0 falls on the border between two pixel rows, and a line
        // there may land in either. Both rows are scanned and their lit columns merged into one
        // range.
        for (int row = kFrameHeight / 2 - 1; row <= kFrameHeight / 2; ++row)
            for (int x = 0; x < kFrameWidth; ++x)
                if (near(pixels.at(x, row), colour)) {
                    // The -1 start value means nothing found yet, so it has to be replaced
                    // outright; taking the minimum with it would keep first at -1.
                    first = first < 0 ? x : std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }

    // The pick test compares owners by address, so this object stays in the fixture for the whole
    // test body.
    rendertest::TestOwner owner{1};
};

TEST_F(RendererToolServicesTest, ThePickThroughTheInterfaceGivesTheSameHitsAndOwners)
{
    const RendererLock held(*renderer);
    RenderObject* cube = addCube(kMagenta, 0.3f);
    // The centre is measured before the cube gets an owner and before the renderable types are
    // replaced.
    const ViewportRect rect = cubeCentre();
    // An owned object is picked while its type is shown.
    cube->setOwner(&owner);
    Renderer::RenderableTypes withCube;
    withCube.setBits(RenderGlobals::renderableTypeToBit(owner.type));
    renderer->setCurrentRenderableTypes(withCube);
    std::vector<std::uint32_t> direct(ToolInputState::kDefaultPickBufferEntries);
    std::vector<std::uint32_t> through(ToolInputState::kDefaultPickBufferEntries);
    const int directHits = renderer->pick(direct, rect);
    Renderer& asInterface = *renderer;
    const int hits = asInterface.pick(through, Renderer::PickRect{rect.x0, rect.y0, rect.x1, rect.y1});
    ASSERT_EQ(1, directHits);
    ASSERT_EQ(directHits, hits);
    // Both buffers start zeroed and have equal size, so this also compares the words after the hit
    // record.
    EXPECT_EQ(direct, through);
    // Names 0 and the cube's.
    ASSERT_EQ(2u, through[0]);
    // A GL selection record is the name count, the minimum and maximum depth, then the names. With
    // two names, word 3 holds 0 and word 4 holds the cube's name.
    EXPECT_EQ(&owner, asInterface.findPickedOwner(through[4]));
    EXPECT_EQ(nullptr, asInterface.findPickedOwner(0));
    EXPECT_EQ(nullptr, asInterface.findPickedOwner(ToolGraphicPickName::kMarker));

    // Same columns as the cube's centre, but at the far end of the frame's height, where the small
    // cube does not reach.
    const ViewportRect beside{rect.x0, kFrameHeight - 3, rect.x1, kFrameHeight - 1};
    EXPECT_EQ(0, asInterface.pick(through, Renderer::PickRect{beside.x0, beside.y0, beside.x1, beside.y1}));
}

TEST_F(RendererToolServicesTest, ASelectionToolGrowsASmallPickBufferUntilThePickFits)
{
    const RendererLock held(*renderer);
    addCube(kMagenta, 0.3f);
    addCube(kMagenta, 0.2f);
    const ViewportRect rect = cubeCentre();
    ToolInputState state;
    std::vector<PickHit> result;
    SelectionTool tool(&renderer->getViewportManager(), renderer.get(), &result, &state);
    // Two records of three words and two names need ten.
    state.m_pickBuffer.assign(6, 0);
    // Six words hold one five-word record but not two, so a direct pick reports overflow with a
    // negative count. This confirms that the tool meets the same condition with its own buffer.
    std::vector<std::uint32_t> small(6);
    ASSERT_LT(renderer->pick(small, rect), 0) << "the small buffer overflows";
    EXPECT_EQ(2, tool.pickInRect(rect));
    // Growing from 6 to 12 words is enough for the ten needed.
    EXPECT_EQ(12u, state.m_pickBuffer.size());
}

TEST_F(RendererToolServicesTest, TheCrossLocatorIsDrawnAtTheCurrentMatrixWithScaleAndFlags)
{
    const QX::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const QX::Color red(1.0f, 0.0f, 0.0f, 1.0f);
    const auto cross = [this](float scale, unsigned flags) {
        return [this, scale, flags] {
            renderer->drawUtilityGraphic(Renderer::UtilityGraphic::CrossLocator, scale, flags);
        };
    };
    // Identity matrices: x from -1 to 1 over the frame's width.
    const std::pair<int, int> coloured =
        litSpanOfMiddleRow(drawUnderIdentity(cross(1.0f, Renderer::kUtilityGraphicColoured)), red);
    EXPECT_NEAR(kFrameWidth / 4, coloured.first, 1) << "from -scale/2";
    EXPECT_NEAR(3 * kFrameWidth / 4, coloured.second, 1) << "to +scale/2";

    const std::pair<int, int> plain = litSpanOfMiddleRow(drawUnderIdentity(cross(1.0f, 0)), white);
    EXPECT_EQ(coloured, plain) << "the current colour without the coloured flag";
    EXPECT_EQ(std::make_pair(-1, -1), litSpanOfMiddleRow(drawUnderIdentity(cross(1.0f, 0)), red));

    const std::pair<int, int> half = litSpanOfMiddleRow(drawUnderIdentity(cross(0.5f, 0)), white);
    // A scale of 0.5 spans x from -0.25 to 0.25, which is 3/8 to 5/8 of the width.
    EXPECT_NEAR(3 * kFrameWidth / 8, half.first, 1);
    EXPECT_NEAR(5 * kFrameWidth / 8, half.second, 1);

    const std::pair<int, int> moved = litSpanOfMiddleRow(drawUnderIdentity([&] {
        glTranslatef(0.5f, 0.0f, 0.0f);
        cross(1.0f, 0)();
    }), white);
    // The moved cross spans x from 0 to 1, so its right end meets the frame's edge and only the
    // left end is checked.
    EXPECT_NEAR(kFrameWidth / 2, moved.first, 1) << "at the current matrix";
}

TEST_F(RendererToolServicesTest, TheLocatorIsDrawnFacingTheViewerAtTheCurrentPointScaledBySize)
{
    const QX::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const auto locator = [this](float size) {
        renderer->drawUtilityGraphic(Renderer::UtilityGraphic::Locator, size, 0);
    };
    // Its outer circle's radius is 0.02 of its size: 20 reaches 0.4 each way.
    const std::pair<int, int> plain = litSpanOfMiddleRow(drawUnderIdentity([&] { locator(20.0f); }), white);
    // x = -0.4 maps to (1 - 0.4) / 2 = 0.3 of the width, and x = 0.4 maps to 0.7.
    EXPECT_NEAR(3 * kFrameWidth / 10, plain.first, 2);
    EXPECT_NEAR(7 * kFrameWidth / 10, plain.second, 2);

    const std::pair<int, int> turned = litSpanOfMiddleRow(drawUnderIdentity([&] {
        glRotatef(60.0f, 0.0f, 1.0f, 0.0f);
        glScalef(3.0f, 3.0f, 3.0f);
        locator(20.0f);
    }), white);
    // If the matrix were applied in full, the half width would be 0.4 * cos 60 * 3 = 0.6 and the
    // span would run from 1/5 to 4/5 of the width.
    EXPECT_EQ(plain, turned) << "the matrix's turn and scale are dropped";

    const std::pair<int, int> moved = litSpanOfMiddleRow(drawUnderIdentity([&] {
        glTranslatef(0.5f, 0.0f, 0.0f);
        locator(20.0f);
    }), white);
    // The left edge is at 0.5 - 0.4 = 0.1, which is 0.55 of the width.
    EXPECT_NEAR(11 * kFrameWidth / 20, moved.first, 2) << "at the current point";
}

TEST_F(RendererToolServicesTest, TheSelectionToolDrawsItsCrossAtTheHandleFrameWithTheSetFlags)
{
    const QX::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const QX::Color red(1.0f, 0.0f, 0.0f, 1.0f);
    ToolInputState state;
    std::vector<PickHit> result;
    SelectionTool tool(&renderer->getViewportManager(), renderer.get(), &result, &state);
    FixedFrameClient client;
    // The translation sits in the fourth row of the matrix, so this entry moves the frame along x.
    // It is set before the client is attached and synced, so the handle takes up the moved frame.
    client.frame(3, 0) = -0.5f;
    tool.setClient(&client);
    tool.syncHandleToClient();
    // Uncoloured, as the snap tool sets its inner tool's cross.
    tool.setCrossLocatorFlags(0);
    ViewportRecord& active = renderer->getViewportManager().getActiveViewport();
    const platform::gl::Pixels pixels = drawUnderIdentity([&] { tool.draw(GL_RENDER, &active); });
    const std::pair<int, int> span = litSpanOfMiddleRow(pixels, white);
    // A cross one unit long centred at -0.5 covers x from -1 to 0, which is the left half of the
    // frame.
    EXPECT_NEAR(0, span.first, 1) << "centred at x = -0.5";
    EXPECT_NEAR(kFrameWidth / 2, span.second, 1);
    EXPECT_EQ(std::make_pair(-1, -1), litSpanOfMiddleRow(pixels, red));
}

} // namespace
