/*
 * Draws the utility graphics and checks what reaches OpenGL. Most tests capture the primitives in
 * feedback mode, sort them by token and compare eye-space positions, colours and counts with the
 * expected geometry; the dashed line and the plane are judged by the pixels they light. Since
 * positions are compared in eye space, a rotation or translation made before a draw is part of the
 * expected numbers. Tests that print text use a derived fixture, because the glyphs need a running
 * application and built font lists first.
 */
#include "base/core/persist/Color.h"
#include "platform/ui/Application.h"
#include "render/materials/Font.h"
#include "render/renderer/GLRenderableCreator.h"
#include "render/materials/Material.h"
#include "render/utility/Arrow.h"
#include "render/utility/Axis.h"
#include "render/utility/BallLocator.h"
#include "render/utility/CrossLocator.h"
#include "render/utility/CubeLocator.h"
#include "render/utility/FancyArrow.h"
#include "render/utility/Grid.h"
#include "render/utility/Label.h"
#include "render/utility/Locator.h"
#include "render/utility/PhysicsDebug.h"
#include "render/utility/Plane.h"
#include "render/utility/SpiralArrow.h"
#include "render/utility/StippledLine.h"
#include "render/tests/Feedback.h"
#include "render/tests/PrimitivesFixture.h"
#include "scene/model/services/PhysicsDebugDrawAPI.h"
#include "scene/nodes/renderer/RenderGlobals.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

using rendertest::captureFeedback;
using rendertest::FeedbackItem;
using rendertest::FeedbackVertex;

namespace {

using rendertest::Point;

class UtilityGraphicsTest : public rendertest::OrthographicViewTest {
protected:
    // OpenGL reports a segment that restarts the stipple pattern, such as the first of a strip,
    // under its own reset token. Asking for lines takes both kinds; otherwise a strip of 9
    // segments would count as 8. The drawing order is kept, and tests rely on it when they index
    // the result.
    static std::vector<FeedbackItem> ofToken(const std::vector<FeedbackItem>& items, GLfloat token)
    {
        std::vector<FeedbackItem> out;
        for (const FeedbackItem& item : items)
            if (item.token == token || (token == GL_LINE_TOKEN && item.token == GL_LINE_RESET_TOKEN))
                out.push_back(item);
        return out;
    }

    // Counts pixels with any red, green or blue; alpha is ignored. The count means something only
    // against a black background.
    int litPixels()
    {
        // Four bytes per pixel make every row a multiple of four, so OpenGL's default row
        // alignment adds no padding and the plain index below holds.
        std::vector<unsigned char> rgba(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int count = 0;
        // The comparison yields 0 or 1, so a pixel adds at most one whichever channels are lit.
        for (int i = 0; i < kWidth * kHeight; ++i)
            count += rgba[i * 4] > 0 || rgba[i * 4 + 1] > 0 || rgba[i * 4 + 2] > 0;
        return count;
    }
};

TEST_F(UtilityGraphicsTest, AxisLinesAreColouredAndScaled)
{
    UtilityGraphics::Axis axis;
    axis.setStyle(2.0f, false, true);
    const auto lines = ofToken(captureFeedback([&] { axis.draw(RenderGlobals::Opaque); }), GL_LINE_TOKEN);
    // The loop indexes three lines, so a wrong count has to end the test here.
    ASSERT_EQ(lines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Point end = eye(lines[i].vertices[1]);
        const float coordinates[3] = {end.x, end.y, end.z};
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(coordinates[a], a == i ? 2.0f : 0.0f, 1e-3f);
            EXPECT_FLOAT_EQ(lines[i].vertices[1].colour[a], a == i ? 1.0f : 0.0f);
        }
    }
}

TEST_F(UtilityGraphicsTest, LocatorsMarkTheOriginAtTheirScale)
{
    UtilityGraphics::CrossLocator cross;
    UtilityGraphics::CubeLocator cube;
    UtilityGraphics::BallLocator ball;
    struct Case {
        // The three locators are styled and drawn through their common base, so one loop serves
        // them all.
        UtilityGraphics::Axis* locator;
        std::size_t lines;
        // Each line vertex's largest coordinate (cross, cube) or distance
        // from the origin (ball).
        float extent;
        bool distance;
    };
    // The style's scale is 2, hence the factors. The cross reaches 1 on each side of the origin,
    // half the scale. A cube has 12 edges, and each end is a corner. The ball is three closed
    // circles, each with as many segments as points.
    const Case cases[] = {
        {&cross, 3, 1.0f, false},
        {&cube, 12, UtilityGraphics::CubeLocator::kHalfSize * 2, false},
        {&ball, 3 * UtilityGraphics::BallLocator::kCirclePoints, UtilityGraphics::BallLocator::kRadiusFactor * 2, true},
    };
    for (const Case& c : cases) {
        c.locator->setStyle(2.0f, false, true);
        const auto lines = ofToken(captureFeedback([&] { c.locator->draw(RenderGlobals::Opaque); }), GL_LINE_TOKEN);
        ASSERT_EQ(lines.size(), c.lines);
        for (const FeedbackItem& line : lines)
            for (const FeedbackVertex& v : line.vertices) {
                const Point p = eye(v);
                // Both ends of every line are measured, so a line that began at the origin would
                // fail with 0.
                const float measure = c.distance ? std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z)
                                                 : std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
                EXPECT_NEAR(measure, c.extent, 1e-3f);
            }
    }
}

TEST_F(UtilityGraphicsTest, LocatorFacesTheViewerWhateverTheRotation)
{
    UtilityGraphics::Locator locator;
    locator.setSize(50.0f);
    // The translation comes first, so the locator's origin lands at x = 1 in eye space and the
    // rotation turns about that point.
    glTranslatef(1, 0, 0);
    glRotatef(60, 1, 1, 0);
    const auto items = captureFeedback([&] { locator.draw(RenderGlobals::Opaque); });
    ASSERT_FALSE(items.empty());
    float outermost = 0;
    for (const FeedbackItem& item : items)
        for (const FeedbackVertex& v : item.vertices) {
            const Point p = eye(v);
            // A flat figure that followed the 60 degree turn would leave the plane z = 0; one that
            // faces the viewer stays in it.
            EXPECT_NEAR(p.z, 0.0f, 1e-3f);
            // Distances are taken from the moved origin, hence the 1 subtracted from x.
            outermost = std::max(outermost, std::hypot(p.x - 1, p.y));
        }
    EXPECT_NEAR(outermost, UtilityGraphics::Locator::kCircleRadius * 50, 1e-3f);
}

TEST_F(UtilityGraphicsTest, ArrowsReachTheirLength)
{
    UtilityGraphics::Arrow arrow(2.0f);
    // The start values lie outside the expected results: without any cone polygon, headStart would
    // stay at 1e9 and fail below.
    float headStart = 1e9f, tip = 0;
    const auto items = captureFeedback([&] { arrow.draw(RenderGlobals::Opaque); });
    ASSERT_EQ(ofToken(items, GL_LINE_TOKEN).size(), 1u);
    for (const FeedbackItem& cone : ofToken(items, GL_POLYGON_TOKEN))
        for (const FeedbackVertex& v : cone.vertices) {
            headStart = std::min(headStart, eye(v).z);
            tip = std::max(tip, eye(v).z);
        }
    // The head starts at a fixed fraction of the length, here 2, and its tip ends exactly at that
    // length.
    EXPECT_NEAR(headStart, UtilityGraphics::Arrow::kHeadStart * 2, 1e-3f);
    EXPECT_NEAR(tip, 2.0f, 1e-3f);

    UtilityGraphics::FancyArrow fancy;
    fancy.set(3.0f, 0.5f, 0.25f, 8);
    float widestHead = 0, far = 0;
    for (const FeedbackItem& item : captureFeedback([&] { fancy.draw(RenderGlobals::Opaque); }))
        for (const FeedbackVertex& v : item.vertices) {
            const Point p = eye(v);
            far = std::max(far, p.z);
            widestHead = std::max(widestHead, std::hypot(p.x, p.y));
        }
    // The first two numbers set are the length, 3, and the head's radius, 0.5. No vertex may lie
    // farther from the axis than that.
    EXPECT_NEAR(far, 3.0f, 1e-3f);
    EXPECT_NEAR(widestHead, 0.5f, 1e-3f);
}

TEST_F(UtilityGraphicsTest, StippledLineIsDashed)
{
    glRotatef(90, 0, 1, 0); // the line runs along +X
    UtilityGraphics::Line line(3.5f);
    line.draw(RenderGlobals::Opaque);
    const int solid = litPixels();
    // Without this clear the dashes would fall on the solid line's pixels and both counts would be
    // equal.
    glClear(GL_COLOR_BUFFER_BIT);
    UtilityGraphics::StippledLine dashed(3.5f);
    dashed.draw(RenderGlobals::Opaque);
    const int stippled = litPixels();
    // Guards the next check, which two empty pictures would also pass.
    EXPECT_GT(solid, 20);
    // The pattern lights half the pixels; the 2 allows for a dash cut off at an end.
    EXPECT_NEAR(stippled, solid / 2, 2);
    // Starts as true, so the check below passes only if the query really reports the stipple as
    // off again after the draw.
    GLboolean enabled = GL_TRUE;
    glGetBooleanv(GL_LINE_STIPPLE, &enabled);
    EXPECT_FALSE(enabled);
}

TEST_F(UtilityGraphicsTest, GridDrawsMajorLinesAndMinorLinesHalfwayBetween)
{
    glRotatef(90, 1, 0, 0); // the XZ plane faces the camera: eye y = -z
    const QX::Color major(1, 0, 0, 1);
    const QX::Color minor(0, 1, 0, 1);
    UtilityGraphics::Grid grid;
    grid.set(4.0f, 6.0f, 2, 2);
    grid.setColours(&major, &minor);
    grid.setMajorLineWidth(3.0f);
    const auto lines = ofToken(captureFeedback([&] { grid.draw(RenderGlobals::Opaque); }), GL_LINE_TOKEN);
    // Lines of constant x across the depth, by colour.
    std::multiset<float> majorX, minorX, majorZ, minorZ;
    for (const FeedbackItem& line : lines) {
        const Point a = eye(line.vertices[0]);
        const Point b = eye(line.vertices[1]);
        // Major lines are red and minor ones green, so the red channel alone tells them apart.
        const bool isMajor = line.vertices[0].colour[0] > 0.5f;
        // Rounding to thousandths lets the sets below compare floats exactly.
        auto round = [](float v) { return std::round(v * 1000) / 1000; };
        // A line of constant x must span the whole depth, 6; the others must span the whole width,
        // 4.
        if (std::fabs(a.x - b.x) < 1e-4f) {
            EXPECT_NEAR(std::fabs(a.y - b.y), 6.0f, 1e-3f);
            (isMajor ? majorX : minorX).insert(round(a.x));
        } else {
            // Eye y is -z in this view, so the sign is turned back to get the grid's own z.
            EXPECT_NEAR(std::fabs(a.x - b.x), 4.0f, 1e-3f);
            (isMajor ? majorZ : minorZ).insert(round(-a.y));
        }
    }
    // Zero appears twice because the centre line is drawn as well as the division line at the same
    // place; a plain set would hide that.
    EXPECT_EQ(majorX, (std::multiset<float>{0.0f, 2.0f, 0.0f, -2.0f})); // centre line first
    EXPECT_EQ(minorX, (std::multiset<float>{1.0f, -1.0f}));
    EXPECT_EQ(majorZ, (std::multiset<float>{0.0f, 3.0f, 0.0f, -3.0f}));
    EXPECT_EQ(minorZ, (std::multiset<float>{1.5f, -1.5f}));

    grid.set(4.0f, 6.0f, 2, 1);
    const auto withoutMinor = ofToken(captureFeedback([&] { grid.draw(RenderGlobals::Opaque); }), GL_LINE_TOKEN);
    // A minor count of 1 splits nothing. What remains is 2 centre lines and 3 division lines in
    // each direction, 8 in all.
    EXPECT_EQ(withoutMinor.size(), 2u + 3u * 2u);
    for (const FeedbackItem& line : withoutMinor)
        EXPECT_FLOAT_EQ(line.vertices[0].colour[0], 1.0f);
}

TEST_F(UtilityGraphicsTest, GridWithoutDivisionsDrawsOnlyItsCentreLines)
{
    UtilityGraphics::Grid grid;
    // With no divisions there is no spacing to work out, and the minor count of 5 has nothing to
    // split.
    grid.set(4.0f, 6.0f, 0, 5);
    glRotatef(90, 1, 0, 0);
    const auto lines = ofToken(captureFeedback([&] { grid.draw(RenderGlobals::Opaque); }), GL_LINE_TOKEN);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(UtilityGraphicsTest, SpiralOfOneTurnHasItsPointsAndAHeadOnTheLastSegment)
{
    UtilityGraphics::SpiralArrow spiral;
    // A new spiral is already built with its defaults, before any call to build.
    EXPECT_EQ(spiral.getPointCount(), UtilityGraphics::SpiralArrow::kDefaultTurns
                                          * UtilityGraphics::SpiralArrow::kDefaultPointsPerTurn);
    // Length 1, radius 2, one turn of 10 points: each step turns 36 degrees and rises 0.1. The
    // last point therefore lies at z = 0.9, one step short of the full length.
    spiral.build(1.0f, 2.0f, 1, 10);
    ASSERT_EQ(spiral.getPointCount(), 10);

    const auto items = captureFeedback([&] { spiral.draw(RenderGlobals::Opaque); });
    const auto segments = ofToken(items, GL_LINE_TOKEN);
    ASSERT_EQ(segments.size(), 9u);
    for (int i = 0; i < 10; ++i) {
        // Ten points make nine segments, so the last point is read as the end of segment 8 and the
        // others as the start of their own.
        const FeedbackVertex& v = i < 9 ? segments[i].vertices[0] : segments[8].vertices[1];
        const Point p = eye(v);
        const double angle = i * 2 * 3.14159265358979 / 10;
        EXPECT_NEAR(p.x, 2 * std::cos(angle), 1e-3);
        EXPECT_NEAR(p.y, 2 * std::sin(angle), 1e-3);
        EXPECT_NEAR(p.z, i * 0.1f, 1e-3);
    }
    // The cone starts at the second-last point and points along the last
    // segment, twice its length.
    const Point last = eye(segments[8].vertices[1]);
    // In z the last segment runs from 0.8 to 0.9, so a head of twice its length has its apex at
    // 1.0.
    const Point secondLast = eye(segments[8].vertices[0]);
    const Point apex{secondLast.x + 2 * (last.x - secondLast.x), secondLast.y + 2 * (last.y - secondLast.y),
                     secondLast.z + 2 * (last.z - secondLast.z)};
    bool apexFound = false;
    const auto cone = ofToken(items, GL_POLYGON_TOKEN);
    ASSERT_FALSE(cone.empty());
    for (const FeedbackItem& item : cone)
        for (const FeedbackVertex& v : item.vertices) {
            const Point p = eye(v);
            // One matching vertex in any polygon of the cone is enough.
            apexFound |= std::fabs(p.x - apex.x) < 1e-3f && std::fabs(p.y - apex.y) < 1e-3f
                         && std::fabs(p.z - apex.z) < 1e-3f;
        }
    EXPECT_TRUE(apexFound);
}

TEST_F(UtilityGraphicsTest, SpiralOfOnePointHasNoHead)
{
    UtilityGraphics::SpiralArrow spiral;
    spiral.build(1.0f, 1.0f, 1, 1);
    EXPECT_EQ(spiral.getPointCount(), 1);
    // A single point has no last segment to give the head a direction or a length.
    EXPECT_EQ(spiral.getHeadLength(), 0.0f);
    EXPECT_TRUE(ofToken(captureFeedback([&] { spiral.draw(RenderGlobals::Opaque); }), GL_POLYGON_TOKEN).empty());
    // Zero turns leave no points at all, and then not even a line may be drawn.
    spiral.build(1.0f, 1.0f, 0, 10);
    EXPECT_EQ(spiral.getPointCount(), 0);
    EXPECT_TRUE(captureFeedback([&] { spiral.draw(RenderGlobals::Opaque); }).empty());
}

TEST_F(UtilityGraphicsTest, PlaneShowsBothFacesEvenWithCulling)
{
    UtilityGraphics::Plane plane(2.0f);
    glEnable(GL_CULL_FACE);
    // Turns the back towards the camera, the side that culling would drop.
    glRotatef(180, 0, 1, 0);
    plane.draw(RenderGlobals::Opaque);
    // The plane has side 2 and covers -1 to 1 both ways, so the lit area is the square of that
    // span in pixels.
    EXPECT_EQ(litPixels(), (pixel(1) - pixel(-1)) * (pixel(1) - pixel(-1)));
    // The draw has to leave culling as it found it, or whatever is drawn next would change.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// The physics layer's side: it hands its lines to the callback when asked
// to flush.
class FakeDebugDraw : public PhysicsDebugDrawAPI {
public:
    // Reports each pending line through the callback before returning, then forgets them, so a
    // second flush reports nothing. The callback must be set first: calling an empty std::function
    // throws.
    void flush() override
    {
        ++flushes;
        for (const auto& line : pending)
            callback(line.start, line.end, line.colour);
        pending.clear();
    }
    void setDebugLineCallback(DebugLineCallback c) override { callback = std::move(c); }

    DebugLineCallback callback;
    std::vector<UtilityGraphics::PhysicsDebug::DebugLine> pending;
    int flushes = 0;
};

TEST_F(UtilityGraphicsTest, PhysicsDebugDrawsTheReportedLinesOnceInItsPass)
{
    FakeDebugDraw api;
    GLRenderableCreator creator;
    // Creating the graphic is what registers its callback with the interface, as the check two
    // lines down confirms. The interface is declared first and so outlives the graphic.
    std::unique_ptr<Renderable> graphic(creator.createPhysicsDebug(&api));
    ASSERT_NE(dynamic_cast<UtilityGraphics::PhysicsDebug*>(graphic.get()), nullptr);
    ASSERT_TRUE(api.callback);

    // Each entry is start, end and colour: a red line along x, then a blue one from y = 1 to y =
    // 2.
    api.pending = {{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {0, 2, 0}, {0, 0, 1}}};
    // In another pass the graphic must draw nothing and not even ask for a flush, so the lines
    // stay pending for the right pass.
    EXPECT_TRUE(captureFeedback([&] { graphic->draw(RenderGlobals::Opaque); }).empty());
    EXPECT_EQ(api.flushes, 0);

    const auto lines = ofToken(captureFeedback([&] { graphic->draw(UtilityGraphics::PhysicsDebug::kDrawPass); }),
                               GL_LINE_TOKEN);
    EXPECT_EQ(api.flushes, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(eye(lines[0].vertices[1]).x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(lines[0].vertices[0].colour[0], 1.0f);
    EXPECT_NEAR(eye(lines[1].vertices[1]).y, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(lines[1].vertices[0].colour[2], 1.0f);
    // The collected lines are reached through a static call and must be emptied after drawing, or
    // the next pass would draw them again.
    EXPECT_TRUE(UtilityGraphics::PhysicsDebug::getCollectedLines().empty());

    // Lines reported outside a flush wait for the next pass.
    api.callback({0, 0, 0}, {0, 0, 1}, {1, 1, 1});
    // Nothing is pending now, so the single line drawn next is the one reported directly; the
    // earlier two must not come back.
    EXPECT_EQ(UtilityGraphics::PhysicsDebug::getCollectedLines().size(), 1u);
    EXPECT_EQ(ofToken(captureFeedback([&] { graphic->draw(UtilityGraphics::PhysicsDebug::kDrawPass); }),
                      GL_LINE_TOKEN)
                  .size(),
              1u);
}

// Labels print with the bitmap font, whose glyphs come from the GUI
// application (Qt's offscreen platform in tests).
class TextGraphicsTest : public UtilityGraphicsTest {
protected:
    // Runs once before the suite's tests, so the application exists before any of them builds the
    // font.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(platform::ui::Application::displayAvailable()) << "run with QT_QPA_PLATFORM=offscreen";
        app = platform::ui::Application::start(argc, argv, "render-test");
    }
    static void TearDownTestSuite() { app.reset(); }

    // The temporary Font is gone after this line, while the lists stay until the static
    // deleteLists. The base fixture is built before this and destroyed after, so it surrounds the
    // lists' whole life.
    TextGraphicsTest() { Font().build(); }
    ~TextGraphicsTest() override { Font::deleteLists(); }

    static inline int argc = 1;
    // A writable array, because argv takes char* and not const char*; the null after it ends the
    // list as it does for main. Being static, these outlive the application started with them.
    static inline char name[] = "render-test";
    static inline char* argv[] = {name, nullptr};
    static inline std::unique_ptr<platform::ui::Application> app;
};

TEST_F(TextGraphicsTest, LabelPrintsItsTextUnchangedAndNothingInThePickPass)
{
    // Used as a format, %d and %s would look for arguments that are not there and %% would shrink
    // to one sign. Printed as plain text it gives 9 bitmaps.
    const char text[] = "50%d%s%%x";
    Material material(0, 1, 0, 1);
    UtilityGraphics::Label label(text, &material);
    // One bitmap per printed character: the percent signs are text.
    const auto bitmaps = ofToken(captureFeedback([&] { label.draw(RenderGlobals::Opaque); }), GL_BITMAP_TOKEN);
    ASSERT_EQ(bitmaps.size(), sizeof text - 1);
    EXPECT_FLOAT_EQ(bitmaps[0].vertices[0].colour[1], 1.0f);
    EXPECT_FLOAT_EQ(bitmaps[0].vertices[0].colour[0], 0.0f);
    // The text starts a fixed offset to the right of the label's origin.
    EXPECT_NEAR(eye(bitmaps[0].vertices[0]).x, UtilityGraphics::Label::kRasterOffsetX, 0.01f);

    EXPECT_TRUE(captureFeedback([&] { label.draw(RenderGlobals::Pickable); }).empty());
    // Hiding the label must silence even the pass that printed it above.
    label.setVisible(false);
    EXPECT_TRUE(captureFeedback([&] { label.draw(RenderGlobals::Opaque); }).empty());
}

TEST_F(TextGraphicsTest, AxisLabelsItsEndsOnlyWhenLabelled)
{
    UtilityGraphics::Axis axis;
    // Labelled first, then not, on the same axis, so the second round also shows that labels can
    // be switched off again.
    for (bool labelled : {true, false}) {
        SCOPED_TRACE(labelled);
        axis.setStyle(2.0f, labelled, true);
        const auto items = captureFeedback([&] { axis.draw(RenderGlobals::Opaque); });
        EXPECT_EQ(ofToken(items, GL_LINE_TOKEN).size(), 3u);
        const auto bitmaps = ofToken(items, GL_BITMAP_TOKEN);
        // The line count stays at 3 either way; only the bitmaps depend on the flag, one letter
        // for each axis.
        ASSERT_EQ(bitmaps.size(), labelled ? 3u : 0u);
        for (std::size_t i = 0; i < bitmaps.size(); ++i) {
            const Point p = eye(bitmaps[i].vertices[0]);
            const float coordinates[3] = {p.x, p.y, p.z};
            // Bitmap i sits at the end of axis i, 2 from the origin on that coordinate, and has
            // its axis's colour.
            EXPECT_NEAR(coordinates[i], 2.0f, 1e-3f);
            EXPECT_FLOAT_EQ(bitmaps[i].vertices[0].colour[i], 1.0f);
        }
    }
}

} // namespace
