/*
 * Checks the five kinds of matrix binding against a real OpenGL context, both by reading back a
 * drawn quad and by comparing the modelview matrix. The fixture records five frames of one moving
 * body and makes the buffer's visible iterator the viewed position, which the buffered bindings
 * look up for themselves. Tests then move that iterator, or one of their own, and expect the
 * binding to follow. The viewed position and the current matrix stack are shared by the whole
 * process, so the fixture clears both when it goes.
 */
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/HasBufferedTM.h"
#include "render/gl/AttachableToTM.h"
#include "render/gl/HasBufferedTMPtr.h"
#include "render/gl/HasConstantTMPtr.h"
#include "render/gl/HasCustomBufferedTMPtr.h"
#include "render/gl/HasRelativeTMPtr.h"
#include "render/gl/HasRelativeToBufferTMPtr.h"
#include "render/gl/OptimizedMatrixStackManager.h"
#include "platform/gl/tests/GLContextTest.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr float kTolerance = 1e-5f;
constexpr float kQuadHalfSize = 0.1f;

using testsupport::quarterTurnAboutZ;
using testsupport::translation;

QX::Matrix4 glModelview()
{
    QX::Matrix4 m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

::testing::AssertionResult nearlyEqual(const QX::Matrix4& actual, const QX::Matrix4& expected)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(actual.data()[i] - expected.data()[i]) > kTolerance)
            return ::testing::AssertionFailure() << actual << "instead of\n" << expected;
    return ::testing::AssertionSuccess();
}

// A live object whose transform the tests move between recordings.
class Body : public HasBufferedTM {
public:
    // Both ways of reading the body give the same matrix, so a recorded frame and the live one
    // differ only in when it was read.
    void fillTM(QX::Matrix4& matrix) override { matrix = live; }
    QX::Matrix4& getTMToBuffer() override { return live; }
    const QX::Matrix4& getTMToBufferConst() override { return live; }
    QX::Matrix4 live;
};

// A frame buffer recording one body at x = 0.1 * frame number, viewed
// through the buffer's visible iterator.
class AttachableToTMTest : public GLContextTest {
protected:
    AttachableToTMTest()
    {
        // The body must be registered before the first frame is recorded; the index names its slot
        // for the bindings.
        index = buffer.registerTM(&body);
        FrameBufferIterator& record = buffer.getRecordIterator();
        for (int frame = 1; frame <= kFrames; ++frame) {
            body.live = translation(0.1f * static_cast<float>(frame), 0.0f, 0.0f);
            record.recordNextFrame();
        }
        // Moves the body away from all recorded places, so a binding that read the live matrix in
        // place of a recorded one would show x = -0.5.
        body.live = translation(-0.5f, -0.5f, 0.0f);
        FrameBufferPositions::setViewed(&buffer.getVisibleIterator());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
    ~AttachableToTMTest() override
    {
        // The viewed iterator belongs to this fixture's buffer, so the shared pointer must not
        // outlive it. The body of this destructor runs before the GLContextTest part is destroyed.
        FrameBufferPositions::setViewed(nullptr);
        MatrixStackManager::setCurrent(nullptr);
    }

    // Clears, places a small white quad at the origin through the binding
    // and reads the picture back.
    platform::gl::Pixels drawQuad(const std::function<void()>& place)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        // Both routes start from the identity, so the quad's place depends on the binding alone.
        // The push and pop keep what place() multiplies in from outlasting the drawing.
        glLoadIdentity();
        glPushMatrix();
        place();
        glColor3f(1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(-kQuadHalfSize, -kQuadHalfSize);
        glVertex2f(kQuadHalfSize, -kQuadHalfSize);
        glVertex2f(kQuadHalfSize, kQuadHalfSize);
        glVertex2f(-kQuadHalfSize, kQuadHalfSize);
        glEnd();
        glPopMatrix();
        return context().readPixels();
    }

    // Whether the pixel under the point (in the -1..1 square the identity
    // projection shows) is white.
    static bool whiteAt(const platform::gl::Pixels& pixels, float x, float y)
    {
        // Maps -1..1 to pixel columns: x = 0.5 gives 1.5 * 0.5 = 0.75 of the width. Points must
        // lie below 1, since 1 itself would give the column after the last.
        const int px = static_cast<int>((x + 1.0f) * 0.5f * static_cast<float>(kWidth));
        const int py = static_cast<int>((y + 1.0f) * 0.5f * static_cast<float>(kHeight));
        return pixels.at(px, py) == platform::gl::Pixels::Rgba{255, 255, 255, 255};
    }

    static constexpr int kFrames = 5;
    FrameBuffer buffer;
    Body body;
    // Not a valid slot until the constructor has registered the body.
    int index = -1;
};

// Holds a factory and not a finished binding, so the loop makes each one fresh and can name the
// failing kind in its trace.
struct BindingCase {
    const char* kind;
    std::function<std::unique_ptr<AttachableToTM>()> make;
    float x, y; // where the binding puts the origin
};

TEST_F(AttachableToTMTest, EachKindPlacesTheQuadWhereItsMatrixSays)
{
    const QX::Matrix4 fixed = translation(0.5f, 0.25f, 0.0f);
    const QX::Matrix4 base = quarterTurnAboutZ(0.0f, 0.0f, 0.0f);
    const QX::Matrix4 relative = translation(0.5f, 0.0f, 0.0f);
    buffer.getVisibleIterator().goToFrame(3); // the body at (0.3, 0)
    // A second position in the same buffer, at another frame than the viewed one. Mixing the two
    // up would give 0.3 where 0.5 is expected, or the reverse.
    FrameBufferIterator custom(&buffer);
    custom.goToFrame(5); // (0.5, 0)

    const BindingCase cases[] = {
        {"constant",
         [&] {
             auto b = std::make_unique<HasConstantTMPtr>();
             b->setTMPtr(&fixed);
             return b;
         },
         0.5f, 0.25f},
        // The relative matrix is applied first: (0.5, 0) turned to (0, 0.5).
        {"relative",
         [&] {
             auto b = std::make_unique<HasRelativeTMPtr>();
             b->setRelativeTMs(&base, &relative);
             return b;
         },
         0.0f, 0.5f},
        {"buffered",
         [&] {
             auto b = std::make_unique<HasBufferedTMPtr>();
             b->setBufferIndex(index);
             return b;
         },
         0.3f, 0.0f},
        {"custom buffered",
         [&] {
             auto b = std::make_unique<HasCustomBufferedTMPtr>();
             b->setCustomBuffer(&custom, index);
             return b;
         },
         0.5f, 0.0f},
        {"relative to buffer",
         [&] {
             // The recorded shift of frame 3 and the relative one add up: 0.3 + 0.5 = 0.8.
             auto b = std::make_unique<HasRelativeToBufferTMPtr>();
             b->setRelativeTM(index, &relative);
             return b;
         },
         0.8f, 0.0f},
    };
    // Must be in place before the loop, because the stack route fetches the current manager for
    // every case.
    MatrixStackManager::setCurrent(std::make_unique<OptimizedMatrixStackManager>());
    for (const BindingCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::unique_ptr<AttachableToTM> binding = c.make();
        const auto byStack = drawQuad([&] { binding->multiplyStack(*MatrixStackManager::getCurrent()); });
        EXPECT_TRUE(whiteAt(byStack, c.x, c.y));
        // A black origin shows that the quad was moved, and that the white pixel is not just a
        // picture filled with white.
        EXPECT_FALSE(whiteAt(byStack, 0.0f, 0.0f));
        const auto byGL = drawQuad([&] { binding->multiplyGL(); });
        EXPECT_TRUE(whiteAt(byGL, c.x, c.y));
        EXPECT_FALSE(whiteAt(byGL, 0.0f, 0.0f));

        const QX::Vector4 t = binding->getTranslation();
        EXPECT_NEAR(t[0], c.x, kTolerance);
        EXPECT_NEAR(t[1], c.y, kTolerance);
        // The fourth component is 0, unlike the 1 that a matrix keeps beside its translation.
        EXPECT_EQ(t[3], 0.0f);
    }
}

TEST_F(AttachableToTMTest, ARelativeBindingIsTheMatrixOpenGLBuildsFromBothInTurn)
{
    // The two matrices turn about different axes and both shift, so multiplying them in the wrong
    // order gives another result.
    const QX::Matrix4 base = quarterTurnAboutZ(1.0f, 2.0f, 3.0f);
    QX::Matrix4 relative = translation(0.5f, -1.0f, 2.0f);
    relative.rotateAxisAngle(QX::Vector3(1.0f, 0.0f, 0.0f), 0.3f);
    HasRelativeTMPtr binding;
    binding.setRelativeTMs(&base, &relative);

    glLoadIdentity();
    glMultMatrixf(base.data());
    glMultMatrixf(relative.data());
    // OpenGL's own product is the reference, which keeps the check independent of how QX::Matrix4
    // multiplies. As glMultMatrixf multiplies from the right, the relative matrix acts on a vertex
    // first.
    const QX::Matrix4 byOpenGL = glModelview();
    EXPECT_TRUE(nearlyEqual(binding.getTM(), byOpenGL));

    glLoadIdentity();
    binding.multiplyGL();
    EXPECT_TRUE(nearlyEqual(glModelview(), byOpenGL));
}

TEST_F(AttachableToTMTest, ABufferedBindingFollowsTheViewedFrame)
{
    HasBufferedTMPtr binding;
    binding.setBufferIndex(index);
    FrameBufferIterator& viewed = buffer.getVisibleIterator();
    // The frames go forwards and backwards with one binding, so a matrix kept from an earlier
    // frame would be noticed.
    for (const int frame : {1, 4, 2, 5}) {
        viewed.goToFrame(frame);
        const float x = 0.1f * static_cast<float>(frame);
        EXPECT_NEAR(binding.getTranslation()[0], x, kTolerance) << "frame " << frame;
        EXPECT_TRUE(whiteAt(drawQuad([&] { binding.multiplyGL(); }), x, 0.0f)) << "frame " << frame;
    }
    // Frame 0 stands for the live state, where the constructor left the body at x = -0.5.
    viewed.goToFrame(0);
    EXPECT_NEAR(binding.getTranslation()[0], -0.5f, kTolerance) << "the live frame reads the body itself";
}

TEST_F(AttachableToTMTest, ACustomBindingFollowsItsOwnIterator)
{
    FrameBufferIterator custom(&buffer);
    HasCustomBufferedTMPtr binding;
    binding.setCustomBuffer(&custom, index);
    // The viewed frame would give 0.1, so 0.4 and then 0.2 can only come from the binding's own
    // iterator.
    buffer.getVisibleIterator().goToFrame(1);
    custom.goToFrame(4);
    EXPECT_NEAR(binding.getTranslation()[0], 0.4f, kTolerance);
    custom.goToFrame(2);
    EXPECT_NEAR(binding.getTranslation()[0], 0.2f, kTolerance);
}

TEST_F(AttachableToTMTest, TranslationsLeaveTheRotationOut)
{
    const QX::Matrix4 base = quarterTurnAboutZ(0.25f, 0.0f, 0.0f);
    // The two shifts are simply added: (0.25, 0, 0) + (0, 0.5, 1) = (0.25, 0.5, 1). Had the base's
    // quarter turn been applied, the second would become (-0.5, 0, 1) and the sum (-0.25, 0, 1).
    const QX::Matrix4 relative = quarterTurnAboutZ(0.0f, 0.5f, 1.0f);
    HasConstantTMPtr single;
    single.setTMPtr(&base);
    HasRelativeTMPtr pair;
    pair.setRelativeTMs(&base, &relative);
    const struct {
        const char* name;
        const AttachableToTM& binding;
        QX::Matrix4 expected;
    } cases[] = {
        {"one matrix", single, translation(0.25f, 0.0f, 0.0f)},
        {"two matrices", pair, translation(0.25f, 0.5f, 1.0f)},
    };
    // Handed to translateStack directly, so it need not be made the current manager.
    OptimizedMatrixStackManager stack;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glLoadIdentity();
        c.binding.translateGL();
        EXPECT_TRUE(nearlyEqual(glModelview(), c.expected));
        // Without this reset the second route would add its shift to that of the first.
        glLoadIdentity();
        c.binding.translateStack(stack);
        EXPECT_TRUE(nearlyEqual(glModelview(), c.expected));
    }
}

TEST_F(AttachableToTMTest, ReadsTranslationAndRotation)
{
    const QX::Matrix4 shifted = translation(1.0f, 2.0f, 3.0f);
    const QX::Matrix4 turn = quarterTurnAboutZ(4.0f, 5.0f, 6.0f);
    HasConstantTMPtr binding;
    binding.setTMPtr(&shifted);
    const QX::Vector4 t = binding.getTranslation();
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_EQ(t[1], 2.0f);
    EXPECT_EQ(t[2], 3.0f);
    EXPECT_EQ(t[3], 0.0f);
    // A pure shift has no turn, so its rotation equals the default Matrix3, the identity.
    EXPECT_EQ(binding.getRotation(), QX::Matrix3());
    binding.setTMPtr(&turn);
    const QX::Matrix3 r = binding.getRotation();
    // The first index names the axis being turned: x goes to y, hence r(0, 1) = 1, and y goes to
    // -x, hence r(1, 0) = -1.
    EXPECT_EQ(r(0, 1), 1.0f);
    EXPECT_EQ(r(1, 0), -1.0f);
    EXPECT_EQ(r(2, 2), 1.0f);
}

TEST_F(AttachableToTMTest, EachKindTakesOnlyItsOwnSetterAndAClearedOneAppliesNothing)
{
    const QX::Matrix4 a = translation(0.5f, 0.0f, 0.0f);
    const QX::Matrix4 b = translation(0.0f, 0.5f, 0.0f);
    FrameBufferIterator custom(&buffer);
    custom.goToFrame(2);
    buffer.getVisibleIterator().goToFrame(3);
    // The setters, the kinds and the expected matrices are matched by position, so a new kind must
    // take the same place in all three lists, and the loop bounds must grow with them.
    const std::function<void(AttachableToTM&)> setters[] = {
        [&](AttachableToTM& t) { t.setTMPtr(&a); },
        [&](AttachableToTM& t) { t.setRelativeTMs(&a, &b); },
        [&](AttachableToTM& t) { t.setBufferIndex(index); },
        [&](AttachableToTM& t) { t.setCustomBuffer(&custom, index); },
        [&](AttachableToTM& t) { t.setRelativeTM(index, &b); },
    };
    const std::function<std::unique_ptr<AttachableToTM>()> kinds[] = {
        [] { return std::make_unique<HasConstantTMPtr>(); },
        [] { return std::make_unique<HasRelativeTMPtr>(); },
        [] { return std::make_unique<HasBufferedTMPtr>(); },
        [] { return std::make_unique<HasCustomBufferedTMPtr>(); },
        [] { return std::make_unique<HasRelativeToBufferTMPtr>(); },
    };
    // The viewed frame 3 gives 0.3 and the custom frame 2 gives 0.2. All factors are shifts, so
    // the order of the products does not matter here.
    const QX::Matrix4 expected[] = {a, b * a, translation(0.3f, 0.0f, 0.0f), translation(0.2f, 0.0f, 0.0f),
                                    b * translation(0.3f, 0.0f, 0.0f)};
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        auto binding = kinds[kind]();
        EXPECT_TRUE(nearlyEqual(binding->getTM(), QX::Matrix4())) << "a new binding starts cleared";
        for (int setter = 0; setter < 5; ++setter)
            if (setter != kind)
                setters[setter](*binding);
        EXPECT_TRUE(nearlyEqual(binding->getTM(), QX::Matrix4())) << "other kinds' setters do nothing";
        setters[kind](*binding);
        EXPECT_TRUE(nearlyEqual(binding->getTM(), expected[kind]));
        binding->clear();
        EXPECT_TRUE(nearlyEqual(binding->getTM(), QX::Matrix4()));
        // Starts from a matrix other than the identity, so that applying nothing can be told from
        // loading an identity.
        glLoadMatrixf(a.data());
        binding->multiplyGL();
        binding->translateGL();
        EXPECT_TRUE(nearlyEqual(glModelview(), a));
    }
}

TEST_F(AttachableToTMTest, WithoutAViewedFrameABufferedBindingAppliesNothing)
{
    // The index is set but there is no position to read it at, and the binding must then fall back
    // to the identity.
    FrameBufferPositions::setViewed(nullptr);
    HasBufferedTMPtr binding;
    binding.setBufferIndex(index);
    EXPECT_TRUE(nearlyEqual(binding.getTM(), QX::Matrix4()));
}

} // namespace
