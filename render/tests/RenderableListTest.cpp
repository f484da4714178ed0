/*
 * Tests how a RenderableList treats its children and how a ManagedDisplayList records and replays
 * what it wraps. Probe children write down the calls that reach them and the matrix they are drawn
 * with, so the tests can compare exact call lists and positions. CountingSquare counts real draws,
 * which tells a recording from a replay while the picture stays the same. The fixture supplies the
 * GL context and the matrix stack manager that the drawing uses.
 */
#include "base/core/framebuffer/FrameBuffer.h"
#include "render/gl/GLMatrixStackManager.h"
#include "render/gl/ManagedDisplayList.h"
#include "render/renderer/RenderableList.h"
#include "platform/gl/tests/GLContextTest.h"
#include "scene/nodes/renderer/Renderable.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A child that notes the calls it receives, answers update with its own
// flag and, when drawn, moves the current matrix by (1, 0, 0) and notes the
// x translation it saw before and after.
class Probe : public Renderable {
public:
    void setVisible(bool v) override
    {
        // Unlike the other noted calls this one also runs the base method, since getVisibleCount
        // has to see the child's visibility change.
        calls.push_back("setVisible");
        Renderable::setVisible(v);
    }
    void setDirty() override { calls.push_back("setDirty"); }
    void setDrawModeFlag(unsigned, bool) override { calls.push_back("setDrawModeFlag"); }
    void setBufferedDrawModeFlag(unsigned, bool, FrameBufferIterator&) override
    {
        calls.push_back("setBufferedDrawModeFlag");
    }
    void setFadeColour(const QX::Color*, FadeSource*) override { calls.push_back("setFadeColour"); }
    void createDisplayList() override { calls.push_back("createDisplayList"); }
    void setDrawMode(int) override { calls.push_back("setDrawMode"); }
    void setMembersDrawMode(int) override { calls.push_back("setMembersDrawMode"); }
    // No test asks for mode -1, so a probe answers false until a test sets selectedQuery.
    bool isInDrawMode(int query) override { return query == selectedQuery; }
    bool update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>) override
    {
        calls.push_back("update");
        return changed;
    }
    void draw(unsigned) override
    {
        // The matrix is read before it is moved, so seenX holds the place where this child
        // started. Element 12 is the x translation in GL's column-major order. The translation is
        // left in place on purpose: a list that did not restore the matrix would hand it to the
        // next child.
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        seenX.push_back(m[12]);
        glTranslatef(1.0f, 0.0f, 0.0f);
    }

    std::vector<std::string> calls;
    std::vector<float> seenX;
    bool changed = false;
    int selectedQuery = -1;
};

class RenderableListTest : public GLContextTest {
protected:
    // The current manager is process-wide state. It is set after the base class has been
    // constructed and cleared before the base is destroyed, so no later test finds this one's
    // manager.
    RenderableListTest() { MatrixStackManager::setCurrent(std::make_unique<GLMatrixStackManager>()); }
    ~RenderableListTest() override { MatrixStackManager::setCurrent(nullptr); }
};

TEST_F(RenderableListTest, AHiddenListDrawsNothingButPassesEverythingOn)
{
    RenderableList list;
    Probe a, b;
    list.addRenderable(&a);
    // A null child is to be ignored: the count further down is 2, not 3.
    list.addRenderable(nullptr);
    list.addRenderable(&b);
    EXPECT_EQ(&list, a.getContainer());
    list.setListVisible(false);

    FrameBuffer buffer;
    // Pairs the name a probe is expected to note with the call made on the list. The list is
    // hidden throughout, so these rows show that hiding stops the drawing and not the passing on.
    const std::vector<std::pair<std::string, std::function<void()>>> passedOn = {
        {"setVisible", [&] { list.setVisible(true); }},
        {"setDirty", [&] { list.setDirty(); }},
        {"setDrawModeFlag", [&] { list.setDrawModeFlag(0x20, true); }},
        {"setBufferedDrawModeFlag", [&] { list.setBufferedDrawModeFlag(0x20, true, buffer.getVisibleIterator()); }},
        {"setFadeColour", [&] { list.setFadeColour(nullptr, nullptr); }},
        {"createDisplayList", [&] { list.createDisplayList(); }},
        {"update", [&] { list.update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>(1)); }},
    };
    for (const auto& [call, run] : passedOn) {
        a.calls.clear();
        b.calls.clear();
        run();
        // Comparing the whole vector also catches a call passed on twice or an extra one beside
        // it.
        EXPECT_EQ(std::vector<std::string>{call}, a.calls);
        EXPECT_EQ(std::vector<std::string>{call}, b.calls);
    }
    a.calls.clear();
    list.setDrawMode(1);
    // One setDrawMode on the list reaches a child as two calls, in this order.
    EXPECT_EQ((std::vector<std::string>{"setDrawMode", "setMembersDrawMode"}), a.calls);

    // setVisible reached the children, not the list.
    EXPECT_FALSE(list.isVisible());
    list.draw(1);
    EXPECT_TRUE(a.seenX.empty());
    EXPECT_EQ(2, list.getRenderableCount());
    // The count looks at the children's own flags, so the hidden list still reports 2, and 1 once
    // b is hidden.
    EXPECT_EQ(2, list.getVisibleCount());
    b.setVisible(false);
    EXPECT_EQ(1, list.getVisibleCount());
}

TEST_F(RenderableListTest, UpdateQueriesAndDetaching)
{
    RenderableList list;
    Probe a, b;
    list.addRenderable(&a);
    list.addRenderable(&b);
    // Clearing the dirty mark first leaves the children as the source of the next answer, which is
    // false while neither has changed.
    list.markClean();
    EXPECT_FALSE(list.update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>(1)));
    b.changed = true;
    EXPECT_TRUE(list.update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>(1)));
    b.changed = false;
    // The child's change has been remembered by the list: b reports nothing new, yet the answer
    // stays true because no markClean or recording came in between.
    EXPECT_TRUE(list.update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>(1)))
        << "dirty until a recording clears it";

    EXPECT_FALSE(list.isInDrawMode(1));
    b.selectedQuery = 1;
    EXPECT_TRUE(list.isInDrawMode(1));

    Probe stranger;
    // Detaching something that is not a child must leave the list as it was.
    list.detachRenderable(&stranger);
    EXPECT_EQ(2, list.getRenderableCount());
    // Detaching from the child's side has to update both ends, the list's children and the child's
    // own container pointer.
    a.detachFromContainer();
    EXPECT_EQ(std::vector<Renderable*>{&b}, list.getChildren());
    EXPECT_EQ(nullptr, a.getContainer());
}

TEST_F(RenderableListTest, NestedListsRestoreTheMatrix)
{
    RenderableList outer, inner;
    Probe first, second, last;
    inner.addRenderable(&first);
    inner.addRenderable(&second);
    outer.addRenderable(&inner);
    outer.addRenderable(&last);
    // Starting at 0.5 tells a restored matrix from one reset to identity. Without restoring,
    // second would see 1.5 and last 2.5, as each probe moves the matrix by 1.
    glTranslatef(0.5f, 0.0f, 0.0f);
    outer.draw(1);

    // Each child starts from the matrix its list started from.
    EXPECT_EQ((std::vector<float>{0.5f}), first.seenX);
    EXPECT_EQ((std::vector<float>{0.5f}), second.seenX);
    EXPECT_EQ((std::vector<float>{0.5f}), last.seenX);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(0.5f, m[12]);
}

// A white square at the origin that counts how often it is drawn.
class CountingSquare : public Renderable {
public:
    void draw(unsigned) override
    {
        ++draws;
        // The colour is set inside draw so that it becomes part of a recording and a replay comes
        // out white too.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glRectf(-0.1f, -0.1f, 0.1f, 0.1f);
    }
    bool update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>) override { return changed; }
    int draws = 0;
    bool changed = false;
};

TEST_F(RenderableListTest, ManagedDisplayListRecordsOnceAndReplaysUntilDirty)
{
    auto drawAndRead = [this](Renderable& drawable) {
        // Clearing to black before each draw means a white pixel can come only from this draw, not
        // from the one before it.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        drawable.draw(1);
        return context().readPixels().at(32, 32);
    };
    const platform::gl::Pixels::Rgba white{255, 255, 255, 255};

    // Without a list name it draws directly every time and never records.
    ManagedDisplayList<CountingSquare> direct;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(white, drawAndRead(direct));
    EXPECT_EQ(3, direct.draws);
    EXPECT_TRUE(direct.isDirty());

    ManagedDisplayList<CountingSquare> managed;
    managed.setDisplayListName(glGenLists(1));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(white, drawAndRead(managed)) << "draw " << i;
    // Three white pictures from one real draw: the first call both records and shows, the next two
    // replay.
    EXPECT_EQ(1, managed.draws);
    EXPECT_FALSE(managed.isDirty());

    managed.markForRecompilation();
    // The first draw after the mark records again and the second replays, which takes the count
    // from 1 to 2.
    EXPECT_EQ(white, drawAndRead(managed));
    EXPECT_EQ(white, drawAndRead(managed));
    EXPECT_EQ(2, managed.draws);
}

TEST_F(RenderableListTest, ManagedListOfRenderablesRecompilesWhenAChildChanges)
{
    ManagedDisplayList<RenderableList> cached;
    cached.setDisplayListName(glGenLists(1));
    CountingSquare square;
    cached.addRenderable(&square);
    cached.draw(1);
    cached.draw(1);
    EXPECT_EQ(1, square.draws);
    // An update with an unchanged child must not cost the recording, so the count is still 1 after
    // the next draw.
    EXPECT_FALSE(cached.update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>(1)));
    cached.draw(1);
    EXPECT_EQ(1, square.draws);

    // A child that must be redrawn makes the list record again.
    square.changed = true;
    // The child keeps reporting a change, but a draw does not ask it: after this one update the
    // first draw records, the second replays, and the count ends at 2.
    EXPECT_TRUE(cached.update(CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>(1)));
    cached.draw(1);
    cached.draw(1);
    EXPECT_EQ(2, square.draws);
}

} // namespace
