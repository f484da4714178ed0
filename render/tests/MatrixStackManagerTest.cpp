/*
 * Runs matrix stack managers in a real OpenGL context and compares the modelview matrix OpenGL
 * ends up with. GLMatrixStackManager gives the reference for QXMatrixStackManager, which must
 * leave OpenGL's stack at depth 1, while the optimized manager must stay correct past the depth
 * OpenGL allows. Expected products come from glProduct, so OpenGL's own arithmetic is the measure.
 * The modelview stack is shared state: tests that build on a start matrix load it first, and the
 * nesting tests check that the depth returns to 1.
 */
#include "render/gl/GLMatrixStackManager.h"
#include "render/gl/MatrixStackManager.h"
#include "render/gl/OptimizedMatrixStackManager.h"
#include "render/gl/QXMatrixStackManager.h"
#include "platform/gl/tests/GLContextTest.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kTolerance = 1e-4f;

QX::Matrix4 glModelview()
{
    QX::Matrix4 m;
    glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// OpenGL counts the base matrix, so an unused stack reports 1, not 0.
int glStackDepth()
{
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

int glMaxStackDepth()
{
    GLint depth = 0;
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

::testing::AssertionResult nearlyEqual(const QX::Matrix4& actual, const QX::Matrix4& expected)
{
    // The allowed error grows with the expected value: 0.0001 around 0 and 0.0006 around 5. A
    // purely relative one would allow nothing where 0 is expected.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(actual.data()[i] - expected.data()[i]) > kTolerance * (1.0f + std::fabs(expected.data()[i])))
            return ::testing::AssertionFailure() << "element " << i << ": " << actual.data()[i] << " instead of "
                                                 << expected.data()[i] << "\n"
                                                 << actual << "instead of\n"
                                                 << expected;
    return ::testing::AssertionSuccess();
}

// A rotation about Z by a quarter turn: x goes to y.
QX::Matrix4 quarterTurnAboutZ()
{
    // Points are row vectors here: row 0 is where x goes, (0, 1, 0), and row 1 sends y to -x. The
    // same layout puts a translation into row 3.
    QX::Matrix4 m;
    m(0, 0) = 0.0f;
    m(0, 1) = 1.0f;
    m(1, 0) = -1.0f;
    m(1, 1) = 0.0f;
    return m;
}

// A small rotation and translation that differs from level to level, so a
// level lost or applied twice shows.
QX::Matrix4 levelTransform(int level)
{
    // The angle repeats every 7 levels and the shifts every 5 and 3, so the whole matrix repeats
    // only after 105 levels, beyond the deepest nesting of 100. Level 9, for example, turns by
    // 0.05 * 3 = 0.15 and shifts by 0.04, 0 and 0.015.
    QX::Matrix4 m;
    m.rotateAxisAngle(QX::Vector3(0.3f, 1.0f, 0.2f), 0.05f * static_cast<float>(level % 7 + 1));
    m(3, 0) = 0.01f * static_cast<float>(level % 5);
    m(3, 1) = -0.02f * static_cast<float>(level % 3);
    m(3, 2) = 0.015f;
    return m;
}

// The product OpenGL forms for current x m, in the stored order.
QX::Matrix4 glProduct(const QX::Matrix4& current, const QX::Matrix4& m)
{
    // The push and pop leave the caller's top as it was, so this can be called between the steps
    // of a manager. It needs one free entry on OpenGL's stack and the modelview mode to be
    // current.
    QX::Matrix4 product;
    glPushMatrix();
    glLoadMatrixf(current.data());
    glMultMatrixf(m.data());
    product = glModelview();
    glPopMatrix();
    return product;
}

class MatrixStackManagerTest : public GLContextTest {
protected:
    // A renderer keeps the manager it set up as the current one after it
    // goes, so a renderer test that ran first leaves one behind.
    MatrixStackManagerTest() { MatrixStackManager::setCurrent(nullptr); }
    ~MatrixStackManagerTest() override { MatrixStackManager::setCurrent(nullptr); }
};

TEST_F(MatrixStackManagerTest, OptimizedNestingKeepsOpenGLEqualToTheTopAtEveryDepth)
{
    // The depths lie on both sides of OpenGL's limit less the reserve, where an off-by-one in
    // pushing or popping would show; 40 and 100 go past the 32 entries OpenGL guarantees.
    const int limit = glMaxStackDepth() - OptimizedMatrixStackManager::kReservedGlEntries;
    const int depths[] = {1, limit - 1, limit, limit + 1, limit + 2, 40, 100};
    for (const int depth : depths) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        // Loaded before the manager is made, and not the identity, so a manager that assumed an
        // identity start would fail at the first level.
        QX::Matrix4 start = levelTransform(99);
        glLoadMatrixf(start.data());
        OptimizedMatrixStackManager manager;

        // A second stack beside the manager: expected[n] is the matrix at depth n, built from the
        // one before, so after popping level n the top must equal expected[n - 1].
        std::vector<QX::Matrix4> expected{start};
        for (int level = 1; level <= depth; ++level) {
            manager.push();
            manager.multiply(levelTransform(level));
            expected.push_back(glProduct(expected.back(), levelTransform(level)));
            ASSERT_TRUE(nearlyEqual(glModelview(), expected.back())) << "level " << level;
            ASSERT_LE(glStackDepth(), glMaxStackDepth());
        }
        for (int level = depth; level >= 1; --level) {
            manager.pop();
            expected.pop_back();
            ASSERT_TRUE(nearlyEqual(glModelview(), expected.back())) << "after popping level " << level;
        }
        EXPECT_EQ(glStackDepth(), 1);
        // Overflow and underflow of the stack do not stop the program; they set an error flag that
        // stays until it is read, so one query covers the way down and back.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(MatrixStackManagerTest, OptimizedLoadsAndTranslatesAtEveryDepth)
{
    const int limit = glMaxStackDepth() - OptimizedMatrixStackManager::kReservedGlEntries;
    const int depths[] = {0, limit - 1, limit, limit + 1, 45};
    for (const int depth : depths) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        glLoadIdentity();
        OptimizedMatrixStackManager manager;
        for (int level = 1; level <= depth; ++level)
            manager.push();

        QX::Matrix4 top = quarterTurnAboutZ();
        top(3, 0) = 5.0f;
        top(3, 1) = 6.0f;
        top(3, 2) = 7.0f;
        manager.load(top);
        manager.translate(QX::Vector3(1.0f, 0.0f, 0.0f));
        QX::Matrix4 expected = top;
        // The translation acts in the turned axes, where x points to y, so (5, 6, 7) becomes (5,
        // 7, 7). Adding it in fixed axes would give (6, 6, 7).
        expected(3, 1) += 1.0f;
        EXPECT_TRUE(nearlyEqual(glModelview(), expected));

        manager.loadIdentity();
        EXPECT_TRUE(nearlyEqual(glModelview(), QX::Matrix4()));

        for (int level = depth; level >= 1; --level)
            manager.pop();
        EXPECT_EQ(glStackDepth(), 1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(MatrixStackManagerTest, OwnStackAndOpenGLStackAgreeOperationForOperation)
{
    using Step = std::function<void(MatrixStackManager&)>;
    const QX::Matrix4 a = levelTransform(1);
    const QX::Matrix4 b = levelTransform(2);
    const QX::Matrix4 turn = quarterTurnAboutZ();
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"multiply twice", {[&](auto& m) { m.multiply(a); }, [&](auto& m) { m.multiply(b); }}},
        {"load then multiply", {[&](auto& m) { m.load(turn); }, [&](auto& m) { m.multiply(a); }}},
        {"translate a turned top",
         {[&](auto& m) { m.load(turn); }, [](auto& m) { m.translate(QX::Vector3(1.0f, 2.0f, 3.0f)); }}},
        {"push, change, pop",
         {[&](auto& m) { m.multiply(a); }, [](auto& m) { m.push(); }, [&](auto& m) { m.multiply(b); },
          [](auto& m) { m.pop(); }}},
        {"nested pushes",
         {[](auto& m) { m.push(); }, [&](auto& m) { m.multiply(turn); }, [](auto& m) { m.push(); },
          [](auto& m) { m.translate(QX::Vector3(0.0f, 1.0f, 0.0f)); }, [](auto& m) { m.pop(); },
          [&](auto& m) { m.multiply(a); }, [](auto& m) { m.pop(); }}},
        {"identity", {[&](auto& m) { m.multiply(a); }, [](auto& m) { m.loadIdentity(); }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glLoadIdentity();
        GLMatrixStackManager gl;
        for (const Step& step : c.steps)
            step(gl);
        const QX::Matrix4 byOpenGL = glModelview();

        // Both runs must begin with the identity, since the first has left its result in OpenGL.
        glLoadIdentity();
        QXMatrixStackManager own;
        for (const Step& step : c.steps)
            step(own);
        EXPECT_TRUE(nearlyEqual(glModelview(), byOpenGL));
        EXPECT_EQ(glStackDepth(), 1) << "the own stack never pushes OpenGL's";
    }
}

TEST_F(MatrixStackManagerTest, OwnStackTakesItsTopFromOpenGL)
{
    const QX::Matrix4 start = levelTransform(3);
    glLoadMatrixf(start.data());
    QXMatrixStackManager own;
    own.syncFromGL();
    own.multiply(levelTransform(4));
    EXPECT_TRUE(nearlyEqual(glModelview(), glProduct(start, levelTransform(4))));
}

TEST_F(MatrixStackManagerTest, OwnStackKeepsItsBottomMatrixOnAnUnbalancedPop)
{
    QXMatrixStackManager own;
    own.load(levelTransform(5));
    own.pop();
    EXPECT_TRUE(nearlyEqual(glModelview(), levelTransform(5)));
    // Goes on after the extra pop to show that a usable top is left, not merely that OpenGL's
    // matrix was left alone.
    own.multiply(levelTransform(6));
    EXPECT_TRUE(nearlyEqual(glModelview(), glProduct(levelTransform(5), levelTransform(6))));
}

TEST_F(MatrixStackManagerTest, OwnStackLeavesOpenGLTheIdentityWhenDestroyed)
{
    {
        QXMatrixStackManager own;
        own.load(levelTransform(7));
    }
    EXPECT_TRUE(nearlyEqual(glModelview(), QX::Matrix4()));
}

// Counts its own destruction; its operations are not used.
class CountedManager : public GLMatrixStackManager {
public:
    // The counter is held by reference and must outlive the manager; the test below clears the
    // current manager before its two integers go out of scope.
    explicit CountedManager(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedManager() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

TEST_F(MatrixStackManagerTest, ReplacingTheCurrentManagerDeletesTheOldOne)
{
    int firstDestroyed = 0;
    int secondDestroyed = 0;
    EXPECT_EQ(MatrixStackManager::getCurrent(), nullptr);
    auto first = std::make_unique<CountedManager>(firstDestroyed);
    CountedManager* firstPointer = first.get();
    MatrixStackManager::setCurrent(std::move(first));
    EXPECT_EQ(MatrixStackManager::getCurrent(), firstPointer);

    // Two unique_ptrs name one object for a moment. This works because setCurrent recognises the
    // manager it already holds and does not delete it.
    MatrixStackManager::setCurrent(std::unique_ptr<MatrixStackManager>(firstPointer));
    EXPECT_EQ(firstDestroyed, 0) << "setting the same manager again keeps it";
    EXPECT_EQ(MatrixStackManager::getCurrent(), firstPointer);

    MatrixStackManager::setCurrent(std::make_unique<CountedManager>(secondDestroyed));
    EXPECT_EQ(firstDestroyed, 1);
    EXPECT_NE(MatrixStackManager::getCurrent(), firstPointer);
    MatrixStackManager::setCurrent(nullptr);
    EXPECT_EQ(secondDestroyed, 1);
}

} // namespace
