/*
 * Draws shapes off screen, finds where they landed by reading the pixels back, and picks in
 * rectangles placed from those pixels. A pick fills a buffer with OpenGL hit records, which are
 * turned back into object pointers and compared with the objects added. Measuring first keeps the
 * tests free of fixed coordinates, but it needs the shape to be visible in the drawn frame. The
 * tests hold the renderer lock from start to end.
 */
#include "render/tests/FrameTestSupport.h"

#include "render/tests/RenderTestSupport.h"
#include "tools/Input.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <algorithm>
#include <climits>

namespace {

using rendertest::FrameTest;
using rendertest::kMagenta;
using rendertest::PassRecorder;

// The objects named by the hit records: each record's innermost name, read
// through the pick name table.
std::vector<RenderObject*> pickedObjects(const std::vector<std::uint32_t>& buffer, int hits)
{
    std::vector<RenderObject*> objects;
    // A hit record is the number of names, the nearest and farthest depth, then the names from
    // outermost to innermost. With two names at index 0, the innermost is entry 0 + 2 + 2 = 4 and
    // the next record starts at 3 + 2 = 5. A negative hit count gives an empty list.
    std::size_t at = 0;
    for (int i = 0; i < hits; ++i) {
        const std::uint32_t names = buffer.at(at);
        // A record without names belongs to no object; it is skipped, but its three entries are
        // still stepped over.
        if (names > 0)
            objects.push_back(PickNameTable::getInstance().find(buffer.at(at + 2 + names)));
        at += 3 + names;
    }
    return objects;
}

class RendererPickTest : public FrameTest {
protected:
    // Where the cube shows inside the rectangle, from a drawn frame.
    ViewportRect cubeBounds(const ViewportRect& within)
    {
        const platform::gl::Pixels pixels = drawAndRead();
        // Starts inside out, so the first matching pixel sets all four edges. If none matches it
        // stays so, and the check below reports it with a sketch of the frame.
        ViewportRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = within.y0; y < within.y1; ++y)
            for (int x = within.x0; x < within.x1; ++x)
                if (near(pixels.at(x, y), kMagenta)) {
                    box.x0 = std::min(box.x0, x);
                    box.y0 = std::min(box.y0, y);
                    // The right and upper edges are exclusive: a single match at (5, 7) gives {5,
                    // 7, 6, 8}.
                    box.x1 = std::max(box.x1, x + 1);
                    box.y1 = std::max(box.y1, y + 1);
                }
        EXPECT_LT(box.x0, box.x1) << "the cube shows" << sketch(pixels, kMagenta);
        return box;
    }

    // A square of twice the half size: around(20, 15, 2) is {18, 13, 22, 17}, four pixels each
    // way.
    static ViewportRect around(int x, int y, int half) { return {x - half, y - half, x + half, y + half}; }

    ViewportRect whole() const { return {0, 0, kFrameWidth, kFrameHeight}; }

    std::vector<std::uint32_t> buffer = std::vector<std::uint32_t>(Input::kDefaultPickBufferEntries);
    rendertest::TestOwner owner{1};
};

TEST_F(RendererPickTest, RectanglesOverBesideAndPartlyOverAnObject)
{
    const RendererLock held(*renderer);
    RenderObject* cube = addCube(kMagenta, 0.3f);
    const ViewportRect box = cubeBounds(whole());
    const int cx = (box.x0 + box.x1) / 2;
    const int cy = (box.y0 + box.y1) / 2;
    struct Case {
        const char* name;
        ViewportRect rect;
        bool hit;
    };
    // For a cube at {10, 10, 20, 20} the rectangles are {13, 13, 17, 17}, {22, 10, 26, 20}, {18,
    // 13, 26, 17} and {10, -40, 20, 8}. The misses keep two pixels away from the cube, so rounding
    // at its edge cannot turn them into hits.
    const Case cases[] = {
        {"over", around(cx, cy, 2), true},
        {"beside", {box.x1 + 2, box.y0, box.x1 + 6, box.y1}, false},
        {"partly over", {box.x1 - 2, cy - 2, box.x1 + 6, cy + 2}, true},
        {"below, reaching past the window", {box.x0, -40, box.x1, box.y0 - 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int hits = renderer->pick(buffer, c.rect);
        // Fatal, because the records are read with this count next.
        ASSERT_EQ(c.hit ? 1 : 0, hits);
        if (c.hit) {
            EXPECT_EQ(std::vector<RenderObject*>{cube}, pickedObjects(buffer, hits));
        }
    }
}

TEST_F(RendererPickTest, TheFourViewLayoutPicksInTheActiveViewportOnly)
{
    const RendererLock held(*renderer);
    RenderObject* cube = addCube(kMagenta, 0.3f);
    renderer->setFourViewLayout(ViewportManager::kFourViews);
    ViewportManager& viewports = renderer->getViewportManager();
    viewports.setActiveView(3);
    // Each cube is searched for within its own viewport's rectangle, as the same object shows in
    // several.
    const ViewportRect inThree = cubeBounds(viewports.getViewport(3).getRect());
    const ViewportRect inZero = cubeBounds(viewports.getViewport(0).getRect());

    const int hits = renderer->pick(buffer, around((inThree.x0 + inThree.x1) / 2, (inThree.y0 + inThree.y1) / 2, 1));
    ASSERT_EQ(1, hits);
    EXPECT_EQ(std::vector<RenderObject*>{cube}, pickedObjects(buffer, hits));

    // Over the cube of another viewport: clipped to nothing, the pass still
    // runs and picks nothing.
    auto* recorder = new PassRecorder(viewports);
    // Added after the first pick, so its counts come from the second one alone.
    renderer->addToOpaqueList(recorder);
    EXPECT_EQ(0, renderer->pick(buffer, around((inZero.x0 + inZero.x1) / 2, (inZero.y0 + inZero.y1) / 2, 1)));
    EXPECT_EQ(1, recorder->count(RenderGlobals::Pickable, 3));
    // One pass in viewport 3 and one in total: no other viewport was picked in.
    EXPECT_EQ(1, recorder->count(RenderGlobals::Pickable));
}

TEST_F(RendererPickTest, ABufferTooSmallForTheHitsGivesANegativeCount)
{
    const RendererLock held(*renderer);
    addCube(kMagenta, 0.3f);
    addCube(kMagenta, 0.2f);
    const ViewportRect box = cubeBounds(whole());
    // Each record takes three entries and two names.
    std::vector<std::uint32_t> small(6);
    // Two records need ten entries, so the second no longer fits in six, and OpenGL reports the
    // overflow as a negative count.
    EXPECT_LT(renderer->pick(small, around((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, 2)), 0);
    // The full buffer gets both cubes, though one hides the other: selection records what lies in
    // the pick volume without a depth test.
    EXPECT_EQ(2, renderer->pick(buffer, around((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, 2)));
}

TEST_F(RendererPickTest, APickShowsTheCurrentRenderableTypes)
{
    const RendererLock held(*renderer);
    RenderObject* cube = addCube(kMagenta, 0.3f);
    cube->setOwner(&owner);
    ViewportRecord::RenderableTypes withCube;
    // The set holds the bit of the cube's owner and no other, so switching between it and an empty
    // set hides or shows the cube.
    withCube.setBits(RenderGlobals::renderableTypeToBit(owner.type));
    ViewportRecord& active = renderer->getViewportManager().getActiveViewport();
    active.setVisibleTypes(withCube);
    const ViewportRect box = cubeBounds(whole());
    const ViewportRect rect = around((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, 2);

    // The pick's types are changed while the viewport's record still shows the cube, so the miss
    // can come from the pick's types alone.
    renderer->setCurrentRenderableTypes(ViewportRecord::RenderableTypes());
    EXPECT_EQ(0, renderer->pick(buffer, rect)) << "its type hidden";
    renderer->setCurrentRenderableTypes(withCube);
    EXPECT_EQ(1, renderer->pick(buffer, rect)) << "its type shown";

    active.setVisibleTypes(ViewportRecord::RenderableTypes());
    renderer->useActiveViewportTypes();
    EXPECT_EQ(0, renderer->pick(buffer, rect)) << "the active viewport's types";
    EXPECT_EQ(ViewportRecord::RenderableTypes().getBits(), renderer->getCurrentRenderableTypes().getBits());
    active.setVisibleTypes(withCube);
    renderer->useActiveViewportTypes();
    EXPECT_EQ(1, renderer->pick(buffer, rect));
    EXPECT_EQ(withCube.getBits(), active.getVisibleTypes().getBits()) << "a pick leaves the record's types";

    renderer->setCurrentRenderableTypes(ViewportRecord::RenderableTypes());
    EXPECT_EQ(0, renderer->pick(buffer, rect));
    EXPECT_GT(countNear(drawAndRead(), whole(), kMagenta), 0) << "drawing shows the record's types, not the pick's";
}

// A ball drawn by GLU, as the scene's shapes are, recorded in a display list
// of its own.
class QuadricBall : public RenderObject {
public:
    void drawGeometry(unsigned) override
    {
        GLUquadric* quadric = gluNewQuadric();
        gluSphere(quadric, kRadius, kSlices, kSlices);
        gluDeleteQuadric(quadric);
    }

private:
    static constexpr double kRadius = 0.3;
    static constexpr int kSlices = 16;
};

// Replaying such a list in selection mode brought OSMesa down; the pick
// draws the shape itself.
TEST_F(RendererPickTest, AShapeRecordedInItsDisplayListIsPickedWithoutFault)
{
    const RendererLock held(*renderer);
    // The fixture keeps the material, since the ball is handed a plain pointer to it.
    materials.push_back(std::make_unique<Material>(kMagenta.red, kMagenta.green, kMagenta.blue, kMagenta.alpha));
    auto made = std::make_unique<QuadricBall>();
    made->setMaterial(materials.back().get());
    QuadricBall* ball = made.release();
    // Display lists are made in the current OpenGL context, which is on the renderer's thread.
    renderer->withContext([ball] { ball->createDisplayList(); });
    renderer->addToOpaqueList(ball);
    // The first frame records the list, the second replays it.
    drawAndRead();
    const ViewportRect box = cubeBounds(whole());
    const int hits = renderer->pick(buffer, around((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2, 2));
    ASSERT_EQ(1, hits);
    EXPECT_EQ(std::vector<RenderObject*>{ball}, pickedObjects(buffer, hits));
}

} // namespace
