/*
 * Tests what ends up in a drawn frame, from single pixels up to whole reference pictures. A test
 * puts objects into the renderer's lists or changes its settings, has a frame drawn, and then
 * counts pixels near an expected colour inside a rectangle, or reads from a recorder which passes
 * and viewports were drawn. Strobe and playback tests also record a transform into a FrameBuffer
 * and publish a position in it as the viewed one, which they take back before that position goes
 * out of scope. Row 0 of a picture is its bottom row throughout.
 */
#include "render/tests/FrameTestSupport.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/HasBufferedTM.h"
#include "runtime/EvolveEngineFlags.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/viewports/ViewportRecord.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

namespace {

using rendertest::CubeObject;
using rendertest::FrameTest;
using rendertest::kMagenta;
using rendertest::PassRecorder;

class FrameDrawingTest : public FrameTest {
protected:
    // The flags a camera made by the test reads.
    bool yUp = true;
    // Both flags are handed by address to a camera the test makes, so they live in the fixture and
    // not in a test's local variables.
    bool orthoLock = true;
};

TEST_F(FrameDrawingTest, TheSingleViewShowsTheSceneThroughTheActiveCamera)
{
    const RendererLock held(*renderer);
    addCube(kMagenta);
    const platform::gl::Pixels pixels = drawAndRead();
    const ViewportRect whole{0, 0, kFrameWidth, kFrameHeight};
    EXPECT_GT(countNear(pixels, whole, kMagenta), 50) << sketch(pixels, kMagenta);
    // The cube must leave the right edge free; without this check a frame filled with magenta
    // would pass the count above.
    EXPECT_TRUE(near(pixels.at(60, 24), background()));

    renderer->getViewportManager().getActiveViewport().setVisibleTypes(ViewportRecord::RenderableTypes());
    EXPECT_GT(countNear(drawAndRead(), whole, kMagenta), 50) << "an object without an owner shows in every view";
}

TEST_F(FrameDrawingTest, TheFourViewLayoutDrawsEveryViewportAndItsSeparators)
{
    const RendererLock held(*renderer);
    addCube(kMagenta, 0.3f);
    renderer->setFourViewLayout(ViewportManager::kFourViews);
    const platform::gl::Pixels pixels = drawAndRead();
    // The threshold is low because each viewport covers just a part of the 64 x 48 frame and the
    // cube is small.
    for (int i = 0; i < ViewportManager::kViewportCount; ++i)
        EXPECT_GT(countNear(pixels, renderer->getViewportManager().getViewport(i).getRect(), kMagenta), 4)
            << "viewport " << i << sketch(pixels, kMagenta);
    // The separators in the frame colour, the active viewport (0, top
    // right) outlined in the edit colour.
    ViewportManager& viewports = renderer->getViewportManager();
    const QX::Color frame = viewports.getActiveFrameColour();
    SCOPED_TRACE(sketch(pixels, frame));
    // A line on a pixel boundary lands on the pixel on either side.
    auto either = [&](int x0, int y0, int x1, int y1, const QX::Color& colour) {
        return near(pixels.at(x0, y0), colour) || near(pixels.at(x1, y1), colour);
    };
    // The vertical separator is looked for one column left of the centre. With a centre of 32 the
    // line is at 31, so columns 30 and 31 are tried.
    const int splitX = viewports.getCentreX() - 1;
    const int splitY = viewports.getCentreY();
    EXPECT_TRUE(either(splitX - 1, 5, splitX, 5, frame)) << "the vertical separator";
    EXPECT_TRUE(either(5, splitY - 1, 5, splitY, frame)) << "the horizontal separator";
    const QX::Color edit = renderer->getMaterials().getColour("editActiveView");
    // Row 36 is the middle of the upper half and columns 62 and 63 are the last two of the frame.
    // The check after it uses row 12, the middle of the lower half, at the left edge.
    EXPECT_TRUE(either(62, 36, 63, 36, edit)) << "the right edge of viewport 0";
    EXPECT_FALSE(either(0, 12, 1, 12, edit)) << "viewport 3 is not outlined";

    viewports.setSimulationMode(true);
    const platform::gl::Pixels simulating = drawAndRead();
    const QX::Color active = renderer->getMaterials().getColour("activeView");
    EXPECT_TRUE(near(simulating.at(62, 36), active) || near(simulating.at(63, 36), active))
        << "simulating, the outline takes the active colour";
}

TEST_F(FrameDrawingTest, NoFrameIsDrawnWhilePausedOrEvolvingAndTheRequestStays)
{
    struct Case {
        const char* name;
        bool paused;
        bool evolving;
    };
    const Case cases[] = {{"paused", true, false}, {"evolution run", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.paused)
            renderer->pause();
        // This flag is process-wide, so it is cleared again below in the same pass. The checks in
        // between are EXPECTs, which do not leave the loop early and so cannot skip that.
        EvolveEngineFlags::running = c.evolving;
        const int before = renderer->getFrameCounter();
        renderer->redraw(true);
        // The request comes back without a frame and stays pending, which the rest of the pass
        // relies on.
        EXPECT_EQ(before, renderer->getFrameCounter());
        EXPECT_TRUE(renderer->isRedrawRequested());
        EvolveEngineFlags::running = false;
        // Resuming draws the pending frame by itself. Clearing the evolution flag tells the
        // renderer nothing, so that case has to call drawFrame.
        if (c.paused)
            renderer->resume();
        else
            renderer->drawFrame();
        EXPECT_EQ(before + 1, renderer->getFrameCounter()) << "the kept request is served";
        EXPECT_FALSE(renderer->isRedrawRequested());
    }
}

TEST_F(FrameDrawingTest, StrobeGhostsAreDrawnInTheActiveViewportOnly)
{
    const RendererLock held(*renderer);
    FrameBuffer buffer;
    FrameBufferIterator position(&buffer);
    // Thirty recorded frames are enough for both ghosts to exist, the later of which is frame 25.
    for (int i = 0; i < 30; ++i)
        position.recordNextFrame();
    position.goToFrame(1);
    // The viewed position is a process-wide pointer to a local variable, so it is set just around
    // the drawing and reset to null afterwards.
    FrameBufferPositions::setViewed(&position);
    auto* recorder = new PassRecorder(renderer->getViewportManager());
    renderer->addToOpaqueList(recorder);
    // Counted from the shown frame 1, the distances 12 and 24 give frames 13 and 25.
    renderer->setStrobeSettings(StrobeSettings{12, 24, true});
    renderer->setFourViewLayout(ViewportManager::kFourViews);
    renderer->getViewportManager().setActiveView(2);

    renderer->redraw(true);
    FrameBufferPositions::setViewed(nullptr);

    // Ghosts at frames 13 and 25; the shown frame is put back.
    EXPECT_EQ(2, recorder->count(RenderGlobals::Strobe));
    // The total and the count for viewport 2 are both 2, so no ghost pass ran in another viewport.
    EXPECT_EQ(2, recorder->count(RenderGlobals::Strobe, 2));
    EXPECT_EQ(1, position.getFrameNumber());
    for (int i = 0; i < ViewportManager::kViewportCount; ++i)
        EXPECT_EQ(1, recorder->count(RenderGlobals::Opaque, i)) << "viewport " << i;

    // Dropping the passes of the first frame leaves the counts below to the second one alone.
    recorder->passes.clear();
    renderer->setStrobeSettings(StrobeSettings{12, 24, false});
    FrameBufferPositions::setViewed(&position);
    renderer->redraw(true);
    FrameBufferPositions::setViewed(nullptr);
    EXPECT_EQ(0, recorder->count(RenderGlobals::Strobe)) << "switched off";
}

// A live transform the frame buffer records, as a scene node's is.
class MovingTransform : public HasBufferedTM {
public:
    void fillTM(QX::Matrix4& out) override { out = matrix; }
    // This hands out the live matrix itself and not a copy, so a caller could change it. That is
    // why the tests compare it with identity after drawing.
    QX::Matrix4& getTMToBuffer() override { return matrix; }
    const QX::Matrix4& getTMToBufferConst() override { return matrix; }

    QX::Matrix4 matrix = QX::Matrix4::identity();
};

TEST_F(FrameDrawingTest, StrobeGhostsAreDrawnWhereTheirFramesRecordedTheObject)
{
    const RendererLock held(*renderer);
    // Recorded frames 1 to 25: the cube in the middle, then at frame 13 on
    // the left and at frame 25 on the right; live, it stays in the middle.
    constexpr float kGhostOffset = 2.5f;
    FrameBuffer buffer;
    FrameBufferIterator position(&buffer);
    MovingTransform moving;
    // The transform is registered before the first frame is recorded, so that each of the 25
    // frames holds it. The index is kept for unregistering.
    const int index = buffer.registerTM(&moving);
    for (int frame = 1; frame <= 25; ++frame) {
        // Starting from identity on each pass keeps the offset of frame 13 out of frames 14 to 24.
        moving.matrix = QX::Matrix4::identity();
        if (frame == 13)
            moving.matrix(3, 0) = -kGhostOffset;
        if (frame == 25)
            moving.matrix(3, 0) = kGhostOffset;
        position.recordNextFrame();
    }
    // The loop ends with the offset of frame 25 still in the matrix, so the live object has to be
    // moved back to the middle.
    moving.matrix = QX::Matrix4::identity();
    position.goToFrame(1);

    CubeObject* cube = addCube(kMagenta, 0.3f);
    cube->attachToConstantTM(&moving.matrix);
    // The cube is marked for the strobe pass; the recording alone says where it was, not that it
    // is to be drawn as a ghost.
    cube->setDrawModeFlag(RenderGlobals::Strobe, true);

    // The two pictures differ just in the strobe switch, so a pixel that changes between them can
    // be put down to the ghosts.
    auto pictureWithStrobe = [&](bool enabled) {
        renderer->setStrobeSettings(StrobeSettings{12, 24, enabled});
        FrameBufferPositions::setViewed(&position);
        const platform::gl::Pixels pixels = drawAndRead();
        FrameBufferPositions::setViewed(nullptr);
        return pixels;
    };
    const platform::gl::Pixels plain = pictureWithStrobe(false);
    const platform::gl::Pixels ghosted = pictureWithStrobe(true);

    // What the ghosts add, left and right of the live cube.
    auto changed = [&](const ViewportRect& r) {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                const platform::gl::Pixels::Rgba a = plain.at(x, y);
                const platform::gl::Pixels::Rgba b = ghosted.at(x, y);
                n += a.red != b.red || a.green != b.green || a.blue != b.blue;
            }
        return n;
    };
    // Integer division splits the 64 columns into 0 to 20, 21 to 41 and 42 to 63, with no gap and
    // no overlap.
    const ViewportRect left{0, 0, kFrameWidth / 3, kFrameHeight};
    const ViewportRect middle{kFrameWidth / 3, 0, 2 * kFrameWidth / 3, kFrameHeight};
    const ViewportRect right{2 * kFrameWidth / 3, 0, kFrameWidth, kFrameHeight};
    // This ends the test if the live cube is missing from the middle, since the differences
    // measured below would then prove nothing.
    ASSERT_GT(countNear(plain, middle, kMagenta), 20) << sketch(plain, kMagenta);
    // Neither count can be negative, so a sum of 0 means that both sides are empty without the
    // ghosts.
    EXPECT_EQ(0, countNear(plain, left, kMagenta) + countNear(plain, right, kMagenta)) << sketch(plain, kMagenta);
    // Changed pixels are counted in place of magenta ones, so the test does not depend on the
    // colour a ghost is drawn in.
    EXPECT_GT(changed(left), 20) << "the ghost of frame 13" << sketch(ghosted, background());
    EXPECT_GT(changed(right), 20) << "the ghost of frame 25" << sketch(ghosted, background());

    // The live object and the shown frame are as they were.
    EXPECT_EQ(QX::Matrix4::identity(), moving.matrix);
    EXPECT_EQ(1, position.getFrameNumber());
    // The transform is a local declared after the buffer and is destroyed before it, so the buffer
    // must let go of it first.
    buffer.unregisterTM(index);
}

TEST_F(FrameDrawingTest, WhileARunRecordsTheSceneIsDrawnAsTheFrameOnScreenRecordedIt)
{
    const RendererLock held(*renderer);
    // Frame 1 recorded the cube on the left; the live object stays in the
    // middle, as the scene's objects do while a run records.
    constexpr float kRecordedOffset = -2.5f;
    FrameBuffer buffer;
    FrameBufferIterator position(&buffer);
    MovingTransform moving;
    const int index = buffer.registerTM(&moving);
    // The offset is set before the recording and undone after it, so frame 1 and the live matrix
    // disagree about where the cube is.
    moving.matrix(3, 0) = kRecordedOffset;
    position.recordNextFrame();
    moving.matrix = QX::Matrix4::identity();

    CubeObject* cube = addCube(kMagenta, 0.3f);
    cube->attachToConstantTM(&moving.matrix);

    struct Case {
        const char* name;
        bool simulating;
        int shownFrame;
        bool onTheLeft;
    };
    // Frame 0 stands for the live frame. Just one combination shows the recorded place: simulating
    // with a recorded frame on screen.
    const Case cases[] = {
        {"simulating, a recorded frame shown", true, 1, true},
        {"simulating, the live frame shown", true, 0, false},
        {"editing: the objects hold the frame they were given", false, 1, false},
    };
    const ViewportRect left{0, 0, kFrameWidth / 3, kFrameHeight};
    const ViewportRect middle{kFrameWidth / 3, 0, 2 * kFrameWidth / 3, kFrameHeight};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->getViewportManager().setSimulationMode(c.simulating);
        position.goToFrame(c.shownFrame);
        FrameBufferPositions::setViewed(&position);
        const platform::gl::Pixels pixels = drawAndRead();
        FrameBufferPositions::setViewed(nullptr);
        // The comparison works both ways: the cube must be on the left when expected and absent
        // otherwise. With the mirrored check of the middle this also rules out a cube drawn in
        // both places.
        EXPECT_EQ(c.onTheLeft, countNear(pixels, left, kMagenta) > 20) << sketch(pixels, kMagenta);
        EXPECT_EQ(!c.onTheLeft, countNear(pixels, middle, kMagenta) > 20) << sketch(pixels, kMagenta);
        EXPECT_EQ(QX::Matrix4::identity(), moving.matrix) << "the live object is left as it is";
    }
    renderer->getViewportManager().setSimulationMode(false);
    buffer.unregisterTM(index);
}

TEST_F(FrameDrawingTest, TheScenePassDrawsItsPassesInOrder)
{
    const RendererLock held(*renderer);
    auto* recorder = new PassRecorder(renderer->getViewportManager());
    renderer->addToOpaqueList(recorder);
    // The expected order below is the one for a scene with lighting switched on.
    renderer->getLights().setLightingEnabled(true);
    renderer->redraw(true);
    std::vector<unsigned> order;
    for (const auto& [pass, viewport] : recorder->passes)
        order.push_back(pass);
    using namespace RenderGlobals;
    // Selected stands here twice because the recorder is drawn in that pass two times within one
    // frame.
    const std::vector<unsigned> expected = {Unlit, Opaque, Transparent, Selected, Selected};
    EXPECT_EQ(expected, order);
}

TEST_F(FrameDrawingTest, TheSingleViewIsFramedInTheSimulationModeOnly)
{
    struct Case {
        const char* name;
        bool simulation;
        bool zeroWindow;
        bool framed;
    };
    // The last row shows that the mode alone is not enough: a window without an area gets no
    // frame.
    const Case cases[] = {
        {"editing", false, false, false},
        {"simulating", true, false, true},
        {"simulating in a 0 x 0 window", true, true, false},
    };
    const QX::Color frame = renderer->getMaterials().getColour("activeView");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewportManager& viewports = renderer->getViewportManager();
        viewports.setSimulationMode(c.simulation);
        // The manager alone is told the new size, not the renderer, so the picture read back keeps
        // its pixels even in the 0 x 0 case.
        viewports.resize(c.zeroWindow ? 0 : kFrameWidth, c.zeroWindow ? 0 : kFrameHeight);
        // Black pixels replace whatever an earlier case left, so a frame drawn in the second case
        // cannot be mistaken for one in the third.
        renderer->withContext([] {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        });
        renderer->withContext([&] { renderer->drawViewportFrame(viewports); });
        const platform::gl::Pixels pixels = readBack();
        // These are the middle of the left edge and, below, the middle of the bottom edge.
        EXPECT_EQ(c.framed, near(pixels.at(0, 24), frame));
        EXPECT_EQ(c.framed, near(pixels.at(32, 0), frame));
        EXPECT_FALSE(near(pixels.at(32, 24), frame)) << "only the edge is drawn";
    }
}

TEST(FrameOverlayText, TheTimeCodeReadsHoursMinutesSecondsAndMilliseconds)
{
    struct Case {
        int milliseconds;
        const char* text;
    };
    // The first value is 3600000 + 120000 + 3000 + 4, that is 1 hour, 2 minutes, 3 seconds and 4
    // milliseconds. Hours are not padded and can take two digits, while 59999 is the last value
    // before the minutes move on.
    const Case cases[] = {
        {3723004, "1:02:03:004"}, {0, "0:00:00:000"}, {59999, "0:00:59:999"}, {36000000, "10:00:00:000"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.text, OglRenderer::formatTimeCode(c.milliseconds)) << c.milliseconds;
}

// A perspective view whose scene camera shows a movie's time.
class TimedCamera : public QXCamera::CentralProjection {
public:
    using QXCamera::CentralProjection::CentralProjection;
    bool showsTime() const override { return true; }
    // The same time as the first row of the table above, so the overlay has a time code that is
    // not zero.
    int getTimeMs() const override { return 3723004; }
    std::string getName() const override { return "Timed"; }
};

// The mark sits in the top right corner in the labels' colour, only while
// the renderer is told to show it.
TEST_F(FrameDrawingTest, TheOverlayImageIsDrawnInTheTopRightCornerWhileShown)
{
    const RendererLock held(*renderer);
    // The default frame of 64 x 48 is enlarged to give the mark and its margin room beside the
    // rest of the picture.
    renderer->resize(200, 120);
    const QX::Color labels = renderer->getMaterials().getColour("labels");
    constexpr int kSide = ViewportRecord::kOverlayImageSize;
    constexpr int kMargin = ViewportRecord::kOverlayImageMargin;
    const ViewportRect corner{200 - kMargin - kSide, 120 - kMargin - kSide, 200 - kMargin, 120 - kMargin};
    // This covers the full height but stops one column short of the mark, which leaves a little
    // play at its left edge.
    const ViewportRect rest{0, 0, 200 - kMargin - kSide - 1, 120};
    const platform::gl::Pixels plain = drawAndRead();

    renderer->setShowOverlayImage(true);
    const platform::gl::Pixels shown = drawAndRead();
    renderer->setShowOverlayImage(false);
    const platform::gl::Pixels hidden = drawAndRead();

    EXPECT_EQ(0, countNear(plain, corner, labels)) << sketch(plain, labels);
    // The mark has to cover more than four full rows' worth of its square, so a few stray pixels
    // do not count as the image.
    EXPECT_GT(countNear(shown, corner, labels), kSide * 4) << sketch(shown, labels);
    EXPECT_EQ(countNear(plain, rest, labels), countNear(shown, rest, labels)) << "nothing else changes";
    // Compared byte for byte: switching the mark off must bring back exactly the picture from
    // before.
    EXPECT_EQ(plain.bytes(), hidden.bytes());
}

TEST_F(FrameDrawingTest, OverlayTextsFollowTheMessagesAndTheCamerasTime)
{
    // The lower half of the picture, where the message and time code go.
    auto lowerHalf = [](const platform::gl::Pixels& pixels) {
        // Rows are stored from the bottom up, so the first half of the bytes is the lower half of
        // the picture. With 120 rows the cut falls between rows 59 and 60.
        std::vector<std::uint8_t> bytes(pixels.bytes().begin(),
                                        pixels.bytes().begin() + pixels.bytes().size() / 2);
        return bytes;
    };
    auto upperHalf = [](const platform::gl::Pixels& pixels) {
        return std::vector<std::uint8_t>(pixels.bytes().begin() + pixels.bytes().size() / 2, pixels.bytes().end());
    };
    renderer->resize(200, 120);
    const platform::gl::Pixels plain = drawAndRead();

    renderer->setStatusMessage("Status");
    const platform::gl::Pixels status = drawAndRead();
    // The status message is still set here, so the picture must not change. Once it is emptied the
    // plain message takes its place.
    renderer->setMessage("Message");
    const platform::gl::Pixels both = drawAndRead();
    renderer->setStatusMessage("");
    const platform::gl::Pixels message = drawAndRead();

    EXPECT_NE(plain.bytes(), status.bytes()) << "a message is printed";
    EXPECT_EQ(status.bytes(), both.bytes()) << "the status message goes first";
    EXPECT_NE(status.bytes(), message.bytes());
    // Without clearing it, the message would stay in the lower half, where the time code is looked
    // for.
    renderer->setMessage("");

    ViewportManager& viewports = renderer->getViewportManager();
    viewports.addCamera("Timed", std::make_unique<TimedCamera>(&yUp, &orthoLock));
    viewports.setActiveViewportCamera("Perspective View");
    // The picture to compare with is taken after the camera was added, so what differs next is the
    // choice of camera and not its presence.
    const platform::gl::Pixels untimed = drawAndRead();
    viewports.setActiveViewportCamera("Timed");
    const platform::gl::Pixels timed = drawAndRead();
    EXPECT_NE(lowerHalf(untimed), lowerHalf(timed)) << "the time code is printed at the bottom";
    EXPECT_NE(upperHalf(untimed), upperHalf(timed)) << "the camera's name is printed at the top";
}

} // namespace

#include "render/materials/DIB.h"
#include "scene/nodes/tree/Geometry.h"
#include "tests/support/Translation.h"

#include <array>
#include <cstdlib>

namespace {

// The values go into the shape's parameters in the order given: {1.0f, 0.6f} fills parameter 0 and
// then 1. Nothing checks their number here, so a caller must not pass more than the kind has.
Geometry makeShape(Geometry::Kind kind, std::initializer_list<float> params)
{
    Geometry shape(kind);
    int i = 0;
    for (float p : params)
        *shape.getParamPtr(i++) = p;
    return shape;
}

// A small scene as the program shows one: the ground grid, a box, and a
// character's joints with their limits, drawn unlit through the renderer's
// own factories.
class DemoSceneTest : public FrameTest {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override
    {
        FrameTest::SetUp();
        renderer->getRenderProperties().gridOn = true;
        renderer->resize(kWidth, kHeight);
        // The lock is released when SetUp returns, so a test that needs it takes it for itself.
        const RendererLock held(*renderer);
        // Joints as large as the box, so that they show at this size.
        renderer->setHingeSize(1.0f);
        add(Geometry(Geometry::Cuboid, QX::Vector3(1.0f, 1.0f, 1.0f)), testsupport::translation(1.5f, 0.5f, 0.0f));
        add(Geometry(Geometry::SkeletalJoint), testsupport::translation(-1.0f, 1.0f, 0.0f));
        // A limit is placed exactly where its joint is: the swing limit on the lower joint, the
        // hinge limit on the upper one.
        add(makeShape(Geometry::SwingLimit, {1.0f, 0.6f}), testsupport::translation(-1.0f, 1.0f, 0.0f));
        add(Geometry(Geometry::SkeletalJoint), testsupport::translation(-1.0f, 2.0f, 0.0f));
        add(makeShape(Geometry::HingeLimit, {-0.5f, 1.0f}), testsupport::translation(-1.0f, 2.0f, 0.0f));
    }

    void add(const Geometry& shape, const QX::Matrix4& place)
    {
        // The renderer's object is given plain pointers to the shape and its matrix. Each
        // therefore gets its own heap allocation, whose address stays the same when the vectors
        // grow.
        shapes.push_back(std::make_unique<Geometry>(shape));
        places.push_back(std::make_unique<QX::Matrix4>(place));
        auto* object = dynamic_cast<RenderObject*>(
            renderer->createRenderObjectConstant(shapes.back().get(), places.back().get(), nullptr, ""));
        ASSERT_NE(nullptr, object);
        // The object must point at the stored shape itself, which is why the shape has to live as
        // long as the object.
        EXPECT_EQ(shapes.back().get(), object->getGeometry());
    }

    // The frame as captured compared with the checked-in picture of that
    // name; KESTROVA_UPDATE_IMAGES set writes the picture anew.
    void expectMatchesReference(const std::string& name)
    {
        // The tolerance applies to the three channels added up: a difference of 32 in each makes
        // 96 and still passes, 97 counts as differing. The share allows 0.02 * 160 * 120 = 384
        // such pixels.
        static constexpr int kPixelTolerance = 96;
        static constexpr double kMaxDifferingShare = 0.02;
        const std::string path = std::string(KESTROVA_TEST_DATA_DIR) + "/render/" + name + ".bmp";
        testing::internal::CaptureStdout();
        // With the variable set, the reference is written first and then compared with a second
        // writing of the same scene, so such a run says little about the drawing.
        if (std::getenv("KESTROVA_UPDATE_IMAGES"))
            renderer->writeFrame(-1, -1, path);
        const std::filesystem::path drawn = dir / (name + ".bmp");
        renderer->writeFrame(-1, -1, drawn.string());
        testing::internal::GetCapturedStdout();
        std::unique_ptr<std::uint8_t, void (*)(std::uint8_t*)> reference(DIB::loadBMP(path, true), DIB::freeImage);
        std::unique_ptr<std::uint8_t, void (*)(std::uint8_t*)> mine(DIB::loadBMP(drawn.string(), true),
                                                                    DIB::freeImage);
        // Both sizes must be settled before the loop, which indexes the reference by kWidth and
        // kHeight and would read past the end of a smaller one.
        ASSERT_EQ(kWidth, DIB::InfoHeader::read(reference.get()).width) << path;
        ASSERT_EQ(kHeight, DIB::InfoHeader::read(reference.get()).height) << path;
        const int row = static_cast<int>(DIB::rowSize(DIB::kFrameBitCount, kWidth));
        const std::uint8_t* stored = reference.get() + DIB::kInfoHeaderSize;
        const std::uint8_t* pixels = mine.get() + DIB::kInfoHeaderSize;
        int differing = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * row + x * 3;
                // Adding up the channels makes their order in the row irrelevant, so the bytes are
                // used as stored.
                const int a = pixels[at] + pixels[at + 1] + pixels[at + 2];
                const int b = stored[at] + stored[at + 1] + stored[at + 2];
                differing += std::abs(a - b) > kPixelTolerance;
            }
        EXPECT_LE(differing, kMaxDifferingShare * kWidth * kHeight) << name;
    }

    // Shapes and matrices are added in pairs, so entries with the same index belong to one object.
    std::vector<std::unique_ptr<Geometry>> shapes;
    std::vector<std::unique_ptr<QX::Matrix4>> places;
};

TEST_F(DemoSceneTest, TheSingleViewMatchesItsReferencePicture)
{
    expectMatchesReference("demoSingleView");
}

TEST_F(DemoSceneTest, TheFourViewLayoutMatchesItsReferencePicture)
{
    const RendererLock held(*renderer);
    renderer->setFourViewLayout(ViewportManager::kFourViews);
    expectMatchesReference("demoFourViews");
}

} // namespace

#include "tools/Input.h"
#include "tools/Tool.h"
#include "tools/ToolNumbers.h"

namespace {

class RendererPassesTest : public FrameTest {
protected:
    // A cube made apart from the lists, for a test to put in one.
    rendertest::CubeObject* makeCube(const QX::Color& colour, float halfSize = 0.4f)
    {
        // The cube is given a plain pointer to its material, so the fixture keeps the material
        // alive. The cube itself is returned as a raw pointer for the test to hand to a list.
        materials.push_back(std::make_unique<Material>(colour.red, colour.green, colour.blue, colour.alpha));
        auto* cube = new rendertest::CubeObject(halfSize);
        cube->setMaterial(materials.back().get());
        return cube;
    }

    const ViewportRect whole{0, 0, kFrameWidth, kFrameHeight};
};

TEST_F(RendererPassesTest, WhichListsShowInTheFrame)
{
    const RendererLock held(*renderer);
    struct Case {
        const char* name;
        // A pointer to the adding method lets one loop try the lists in turn with the same cube.
        void (OglRenderer::*add)(Renderable*);
        bool shown;
    };
    const Case cases[] = {
        {"opaque", &OglRenderer::addToOpaqueList, true},
        {"cached", &OglRenderer::addToCachedList, true},
        {"label", &OglRenderer::addToLabelList, false},
        {"sensor", &OglRenderer::addToSensorList, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cube of the case before has to go first, or its pixels would count for a list that
        // shows nothing.
        renderer->deleteRenderables();
        (renderer.get()->*c.add)(makeCube(kMagenta));
        EXPECT_EQ(c.shown, countNear(drawAndRead(), whole, kMagenta) > 20);
    }
    renderer->deleteRenderables();
    renderer->addExtraRenderable(makeCube(kMagenta));
    // An extra renderable must leave no magenta pixel at all, a stricter demand than the one made
    // of the lists above.
    EXPECT_EQ(0, countNear(drawAndRead(), whole, kMagenta)) << "extra";
}

TEST_F(RendererPassesTest, SeeThroughObjectsAreBlendedOverTheBackground)
{
    const RendererLock held(*renderer);
    const QX::Color halfMagenta(1.0f, 0.0f, 1.0f, 0.5f);
    renderer->addToTransparentList(makeCube(halfMagenta));
    const platform::gl::Pixels pixels = drawAndRead();
    const QX::Color bg = background();
    // With an alpha of 0.5 the result is half the cube's colour plus half the background. Magenta
    // has no green, so a background of 0.4 in each channel would give 0.7, 0.2 and 0.7.
    const QX::Color blend(0.5f + 0.5f * bg.red, 0.5f * bg.green, 0.5f + 0.5f * bg.blue, 1.0f);
    EXPECT_GT(countNear(pixels, whole, blend, 3), 20) << sketch(pixels, blend);
    // Pure magenta would mean that the cube was drawn opaque.
    EXPECT_EQ(0, countNear(pixels, whole, kMagenta));
}

TEST_F(RendererPassesTest, TheGridIsDrawnWhenSwitchedOn)
{
    const RendererLock held(*renderer);
    const platform::gl::Pixels off = drawAndRead();
    renderer->toggleGrid();
    const platform::gl::Pixels on = drawAndRead();
    // The grid has to take more than 200 of the frame's 3072 pixels away from the background.
    EXPECT_LT(countNear(on, whole, background()) + 200, countNear(off, whole, background()));
}

TEST_F(RendererPassesTest, SelectedObjectsAreOutlined)
{
    const RendererLock held(*renderer);
    rendertest::CubeObject* cube = makeCube(kMagenta);
    renderer->addToOpaqueList(cube);
    const QX::Color selection = renderer->getMaterials().getColour("selection");
    const platform::gl::Pixels plain = drawAndRead();
    // The selection colour must not occur before the cube is selected, so what is found later
    // comes from the outline.
    EXPECT_EQ(0, countNear(plain, whole, selection));
    cube->setDrawMode(1);
    const platform::gl::Pixels pixels = drawAndRead();
    // The thick outline reaches out past the object's own pixels.
    int outside = 0;
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
            outside += near(pixels.at(x, y), selection) && !near(plain.at(x, y), kMagenta);
    EXPECT_GT(outside, 20) << sketch(pixels, selection);
}

// Records which viewports it was asked to draw in, and how.
class RecordingTool : public Tool {
public:
    using Tool::Tool;
    bool isHandleEngaged() override { return false; }
    int getType() override { return 0; }
    // The viewport pointer is stored only to be compared with the manager's own viewports later.
    void draw(int renderMode, ViewportRecord* viewport) override { draws.emplace_back(renderMode, viewport); }

    std::vector<std::pair<int, ViewportRecord*>> draws;
};

TEST_F(RendererPassesTest, TheCurrentToolDrawsInEveryViewportAndInAPick)
{
    const RendererLock held(*renderer);
    ViewportManager& viewports = renderer->getViewportManager();
    Input& input = renderer->getViewportInput();
    auto tool = std::make_unique<RecordingTool>(&viewports, &input.getState());
    // The plain pointer is taken before the tool is moved into the input's tools, as it is the
    // test's one way to reach the recording afterwards.
    RecordingTool* recording = tool.get();
    // In the joint tool's place, which the test does not use.
    input.getTools().replaceTool(ToolNumbers::kJoint, std::move(tool));
    input.getTools().setCurrent(ToolNumbers::kJoint, false);
    renderer->setFourViewLayout(ViewportManager::kFourViews);

    renderer->redraw(true);
    // The loop below indexes four entries, so a shorter recording has to end the test here.
    ASSERT_EQ(4u, recording->draws.size());
    for (int i = 0; i < ViewportManager::kViewportCount; ++i) {
        EXPECT_EQ(GL_RENDER, recording->draws[i].first);
        // Entry i belongs to viewport i, so the order of drawing is checked along with the number.
        EXPECT_EQ(&viewports.getViewport(i), recording->draws[i].second);
    }
    // The four draws of the frame are dropped so that the pick is counted by itself.
    recording->draws.clear();
    std::vector<std::uint32_t> buffer(Input::kDefaultPickBufferEntries);
    renderer->pick(buffer, whole);
    // Although four views are laid out, a pick draws the tool once, in the active viewport and in
    // GL's selection mode.
    ASSERT_EQ(1u, recording->draws.size());
    EXPECT_EQ(GL_SELECT, recording->draws[0].first);
    EXPECT_EQ(&viewports.getActiveViewport(), recording->draws[0].second);
}

} // namespace
