/*
 * Draws into real offscreen contexts, mostly by clearing to a known colour, and compares the
 * pixels read back. CurrentContext does the binding; declared after its Context, it is destroyed
 * first and so unbinds while the context still exists. Further tests cover resizing, refused
 * sizes, entry point lookup and the rule that a context stays on its thread. The threaded tests
 * hand their results back through futures and assert on the main thread.
 */
#include "platform/gl/Context.h"
#include "platform/gl/ContextError.h"
#include "platform/gl/CurrentContext.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

using platform::gl::Context;
using platform::gl::ContextError;
using platform::gl::CurrentContext;
using platform::gl::Pixels;

namespace {

constexpr auto kThreadTimeout = Patience::kLimit;

// Needs the context to be current already, as the gl calls act on whatever the thread has bound.
// The centre pixel stands for the whole picture.
Pixels::Rgba clearAndRead(Context& context, float r, float g, float b, float a)
{
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    const Pixels pixels = context.readPixels();
    return pixels.at(pixels.width() / 2, pixels.height() / 2);
}

// True when every pixel has the colour.
bool allPixelsAre(const Pixels& pixels, Pixels::Rgba colour)
{
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (!(pixels.at(x, y) == colour))
                return false;
    return true;
}

TEST(ContextTest, ProvidesTheCompatibilityContextTheRendererNeeds)
{
    Context context(16, 16);
    CurrentContext current(context);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // The version string starts with "major.minor"; stod reads that number and stops at the text
    // after it.
    EXPECT_GE(std::stod(version), 1.1);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(depthBits, Context::kDepthBits);
    GLint stackDepth = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &stackDepth);
    // OpenGL guarantees at least 32 modelview matrices on the stack.
    EXPECT_GE(stackDepth, 32);
}

TEST(ContextTest, ReadsBackTheClearedColour)
{
    struct Case {
        float r, g, b, a;
        Pixels::Rgba expected;
    };
    // Channels of 0 and 1 map exactly to 0 and 255, so no rounding tolerance is needed. The blue
    // case has alpha 0, which shows that alpha is stored and not just reported as opaque.
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 1.0f, {255, 0, 0, 255}},
        {0.0f, 1.0f, 0.0f, 1.0f, {0, 255, 0, 255}},
        {0.0f, 0.0f, 1.0f, 0.0f, {0, 0, 255, 0}},
        {1.0f, 1.0f, 1.0f, 1.0f, {255, 255, 255, 255}},
    };
    // Width and height differ, so swapping them would be noticed.
    Context context(8, 4);
    CurrentContext current(context);
    for (const Case& c : cases) {
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
        const Pixels pixels = context.readPixels();
        EXPECT_EQ(pixels.width(), 8);
        EXPECT_EQ(pixels.height(), 4);
        EXPECT_TRUE(allPixelsAre(pixels, c.expected)) << c.r << " " << c.g << " " << c.b << " " << c.a;
    }
}

TEST(ContextTest, RowsOfTheReadBackStartAtTheBottom)
{
    Context context(4, 4);
    CurrentContext current(context);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear obeys the scissor box, so the second clear turns only row 0 white and leaves the
    // other three black.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 4, 1); // the bottom row in window coordinates
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const Pixels pixels = context.readPixels();
    EXPECT_EQ(pixels.at(0, 0), (Pixels::Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixels.at(3, 3), (Pixels::Rgba{0, 0, 0, 255}));
}

TEST(ContextTest, AResizedBufferIsDrawnWhole)
{
    Context context(4, 4);
    CurrentContext current(context);
    // Red goes into the old buffer first, so that the blue check below can only pass on pixels
    // drawn after the resize.
    clearAndRead(context, 1.0f, 0.0f, 0.0f, 1.0f);
    context.resize(20, 10);
    EXPECT_TRUE(context.isCurrent());
    EXPECT_EQ(context.width(), 20);
    EXPECT_EQ(context.height(), 10);
    // The viewport is context state of its own and does not follow the new buffer size.
    glViewport(0, 0, 20, 10);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const Pixels pixels = context.readPixels();
    ASSERT_EQ(pixels.width(), 20);
    ASSERT_EQ(pixels.height(), 10);
    EXPECT_TRUE(allPixelsAre(pixels, {0, 0, 255, 255}));
}

TEST(ContextTest, AContextResizedWhileNotCurrentDrawsIntoItsNewBufferWhenBound)
{
    Context context(4, 4);
    // Nothing is bound yet, so this only swaps the buffer and size; the first binding below has to
    // pick up the new ones.
    context.resize(6, 3);
    CurrentContext current(context);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const Pixels pixels = context.readPixels();
    EXPECT_EQ(pixels.width(), 6);
    EXPECT_EQ(pixels.height(), 3);
    EXPECT_TRUE(allPixelsAre(pixels, {0, 255, 0, 255}));
}

TEST(ContextTest, TheScopeLeavesTheThreadWithoutAContext)
{
    Context context(4, 4);
    {
        CurrentContext current(context);
        EXPECT_TRUE(context.isCurrent());
    }
    EXPECT_FALSE(context.isCurrent());
    // The thread still owns the context here; the read is refused only because nothing is bound.
    EXPECT_THROW(context.readPixels(), ContextError);
}

TEST(ContextTest, RefusesASizeWithoutPixels)
{
    EXPECT_THROW(Context(0, 4), ContextError);
    EXPECT_THROW(Context(4, -1), ContextError);
    Context context(4, 4);
    EXPECT_THROW(context.resize(0, 0), ContextError);
    // The size is checked before the old buffer is touched, so the failed resize leaves 4 x 4.
    EXPECT_EQ(context.width(), 4);
}

TEST(ContextTest, LooksUpEntryPointsByName)
{
    Context context(4, 4);
    CurrentContext current(context);
    using BlendColor = void (*)(GLclampf, GLclampf, GLclampf, GLclampf);
    const auto blendColor = reinterpret_cast<BlendColor>(Context::lookUpEntryPoint("glBlendColor"));
    ASSERT_NE(blendColor, nullptr);
    blendColor(0.25f, 0.5f, 0.75f, 1.0f);
    GLfloat colour[4] = {};
    // Reading the state back shows that the looked-up pointer reaches the real function; a
    // non-null pointer alone could be a stub.
    glGetFloatv(GL_BLEND_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[1], 0.5f);
    // An unknown name starting with "gl" may be answered with a stub, so this one has no such
    // prefix.
    EXPECT_EQ(Context::lookUpEntryPoint("notAnEntryPoint"), nullptr);
}

TEST(ContextTest, StaysWithTheThreadThatMadeIt)
{
    Context context(4, 4);
    // makeCurrent() throws at its owner check, before OSMesa is called. The exception is caught on
    // the other thread and handed back as a bool.
    auto other = std::async(std::launch::async, [&context] {
        bool refused = false;
        try {
            context.makeCurrent();
        } catch (const ContextError&) {
            refused = true;
        }
        return refused;
    });
    ASSERT_EQ(other.wait_for(kThreadTimeout), std::future_status::ready);
    EXPECT_TRUE(other.get());
    EXPECT_FALSE(context.isCurrent());
}

TEST(ContextTest, TwoThreadsDrawAtOnceEachIntoItsOwnContext)
{
    constexpr int kRounds = 200;
    std::atomic<int> ready{0};
    // Each thread makes its own context, since the maker is the owner. The result is the number of
    // rounds with any wrong pixel.
    auto draw = [&ready](float r, float g, float b) {
        Context context(32, 32);
        CurrentContext current(context);
        ++ready;
        // Both contexts exist before either draws, so the rounds overlap.
        const auto deadline = std::chrono::steady_clock::now() + kThreadTimeout;
        // The deadline ends the wait if the other thread never gets as far as counting itself, for
        // example because its context could not be made.
        while (ready.load() < 2 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        int wrong = 0;
        for (int round = 0; round < kRounds; ++round) {
            glClearColor(r, g, b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            const Pixels pixels = context.readPixels();
            // Exact only because the channels passed in are 0 or 1: 1.0 * 255 gives 255.
            const Pixels::Rgba expected{static_cast<std::uint8_t>(r * 255), static_cast<std::uint8_t>(g * 255),
                                        static_cast<std::uint8_t>(b * 255), 255};
            wrong += !allPixelsAre(pixels, expected);
        }
        return wrong;
    };
    // The colours differ, so drawing that strayed into the other thread's buffer would count as
    // wrong.
    auto red = std::async(std::launch::async, draw, 1.0f, 0.0f, 0.0f);
    auto blue = std::async(std::launch::async, draw, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(red.wait_for(kThreadTimeout), std::future_status::ready);
    ASSERT_EQ(blue.wait_for(kThreadTimeout), std::future_status::ready);
    // get() also rethrows an exception that ended the thread's work, such as a ContextError.
    EXPECT_EQ(red.get(), 0);
    EXPECT_EQ(blue.get(), 0);
}

} // namespace
