/*
 * Checks how a RenderObject's draw mode bits decide what is drawn, in which pass and in which
 * colour, and how those bits are kept for recorded frames. Most checks are tables of starting bits
 * and expected outcomes. The drawing tests share a fixture that loads the fixed materials and
 * installs a matrix stack, both global, so it undoes them at the end; outcomes are read from
 * pixels, selection hits, the modelview matrix or a counter of emitted geometry. Further tests
 * cover the link between an object and its owner, names used for picking, and taking OpenGL's
 * matrix over into a separate stack.
 */
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "render/gl/GLMatrixStackManager.h"
#include "render/materials/MaterialList.h"
#include "render/renderer/PickNameTable.h"
#include "render/gl/QXMatrixStackManager.h"
#include "render/renderer/RenderGlobals.h"
#include "render/renderer/RenderObject.h"
#include "platform/gl/tests/GLContextTest.h"
#include "render/tests/RenderTestSupport.h"
#include "scene/nodes/renderer/FadeSource.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace RenderGlobals;
using rendertest::setBits;
using rendertest::SquareObject;
using rendertest::TestOwner;

namespace {

using testsupport::translation;

// A list where every fixed material and the object materials have colours
// of their own, loaded as the renderer's fixed materials.
class MaterialsTest : public GLContextTest {
protected:
    // Sets up state outside the fixture, the loaded materials and the current matrix stack, which
    // the destructor has to take back.
    MaterialsTest()
    {
        float shade = 0.05f;
        for (const char* name : kRenderMaterialNames) {
            // Stepping red up and green down by 0.05 gives each name its own colour, from (0.05,
            // 0.95, 0.5) on, so a wrongly chosen material can't pass for the right one.
            materials.addMaterial(name, Material(shade, 1.0f - shade, 0.5f, 1.0f));
            shade += 0.05f;
        }
        materials.addMaterial("default", Material(0.0f, 0.0f, 1.0f, 1.0f));
        // Added last, so no later insertion into the list can disturb the pointer kept here.
        own = &materials.addMaterial("own", Material(1.0f, 0.0f, 0.0f, 1.0f));
        loadRenderMaterials(materials);
        MatrixStackManager::setCurrent(std::make_unique<GLMatrixStackManager>());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
    ~MaterialsTest() override
    {
        // Runs before the members are destroyed, so the loaded materials are cleared while the
        // list they came from still exists.
        clearRenderMaterials();
        MatrixStackManager::setCurrent(nullptr);
    }

    QX::Color colourOf(const char* name) { return materials.getColour(name); }

    MaterialList materials;
    // Points into the list above and is not owned here.
    Material* own = nullptr;
};

using RenderObjectTest = MaterialsTest;

TEST(RenderObjectBitsTest, DrawModeBitOperations)
{
    // The bits before, one change and the complete bits expected after it, so an unwanted side
    // effect on another bit fails as well.
    struct Case {
        const char* name;
        std::uint32_t before;
        std::function<void(RenderObject&)> change;
        std::uint32_t after;
    };
    // The rows pin down two rules. setDrawMode first removes Selected and its companion
    // selections, then adds those of the new mode; companions are removed only if Selected was
    // set, Frozen is untouched, and mode 8 does nothing at all. setDrawModeFlag treats a mask as
    // one switch that is on when all its bits are set, and inverts the bits if that differs from
    // what is asked: 0x4000 with mask 0x4008 asked on becomes 0x4000 ^ 0x4008 = 0x8.
    const Case table[] = {
        {"a new object is opaque, pickable and shown", 0x1003, [](RenderObject&) {}, Opaque | Pickable | Shown},
        {"reset restores those bits", Selected | Frozen, [](RenderObject& o) { o.reset(); }, 0x1003},
        {"mode 8 changes nothing", Selected | SecondarySelected | Frozen, [](RenderObject& o) { o.setDrawMode(8); },
         Selected | SecondarySelected | Frozen},
        {"mode 0 only clears", Selected | SecondarySelected | Frozen, [](RenderObject& o) { o.setDrawMode(0); },
         Frozen},
        {"mode 2 adds the secondary selection", Selected, [](RenderObject& o) { o.setDrawMode(2); },
         Selected | SecondarySelected},
        {"mode 7 replaces frozen by severed selection", Selected | FrozenSelected,
         [](RenderObject& o) { o.setDrawMode(7); }, Selected | SeveredSelected},
        {"joint selections go with Selected", Selected | PrimaryJointSelected,
         [](RenderObject& o) { o.setDrawMode(4); }, Selected | SecondaryJointSelected},
        {"a frozen selection without Selected stays", FrozenSelected, [](RenderObject& o) { o.setDrawMode(1); },
         FrozenSelected | Selected},
        {"an unknown mode only clears", Selected | DrivenSelected, [](RenderObject& o) { o.setDrawMode(9); }, 0},
        {"one bit set", Shown, [](RenderObject& o) { o.setDrawModeFlag(Selected, true); }, Shown | Selected},
        {"one bit cleared", Shown | Frozen, [](RenderObject& o) { o.setDrawModeFlag(Frozen, false); }, Shown},
        {"a mask not all set is inverted", 0x4000, [](RenderObject& o) { o.setDrawModeFlag(0x4008, true); }, 0x8},
        {"a mask all set and asked set stays", 0x4008, [](RenderObject& o) { o.setDrawModeFlag(0x4008, true); },
         0x4008},
        {"a mask all set and asked clear goes", 0x4008, [](RenderObject& o) { o.setDrawModeFlag(0x4008, false); },
         0},
        {"unregistered buffered flags are the live ones", Shown,
         [](RenderObject& o) {
             // The object was never registered with a buffer, so the iterator passed along has no
             // recorded bits to change and the live ones are used.
             FrameBuffer buffer;
             o.setBufferedDrawModeFlag(Ghosted, true, buffer.getVisibleIterator());
         },
         Shown | Ghosted},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        RenderObject object;
        // Skipped when the bits already match, so the first row looks at a new object that nothing
        // has touched.
        if (c.before != object.getDrawModes().getBits())
            setBits(object, c.before);
        c.change(object);
        EXPECT_EQ(c.after, object.getDrawModes().getBits());
    }

    RenderObject queried;
    // Selected is the gate: without it only query 0 holds, even if SecondarySelected is set. With
    // it, query 1 holds whatever companions there are, and query 2 needs SecondarySelected too.
    const std::pair<std::uint32_t, std::vector<bool>> queries[] = {
        // Answers for the queries 0, 1, 2 and 3.
        {Shown, {true, false, false, false}},
        {Shown | Selected, {false, true, false, false}},
        {Shown | Selected | SecondarySelected, {false, true, true, false}},
        {Shown | SecondarySelected, {true, false, false, false}},
    };
    for (const auto& [bits, answers] : queries) {
        setBits(queried, bits);
        for (int query = 0; query < 4; ++query)
            EXPECT_EQ(answers[query], queried.isInDrawMode(query)) << std::hex << bits << " query " << query;
    }
    // The object still has the bits of the last row, Shown and SecondarySelected. The second check
    // fails on Selected alone, as the whole mask has to be present.
    EXPECT_TRUE(queried.hasDrawModeFlags(Shown | SecondarySelected));
    EXPECT_FALSE(queried.hasDrawModeFlags(Shown | Selected));
}

// Records three frames of an object registered with the buffer viewed.
class BufferedBitsTest : public ::testing::Test {
protected:
    // The order matters: the buffer must be the viewed one before initialise, which registers the
    // object with it, and the object must be registered before the frames are recorded.
    BufferedBitsTest()
    {
        FrameBufferPositions::setViewed(&buffer.getVisibleIterator());
        object.initialise(nullptr, nullptr, nullptr);
        for (int frame = 1; frame <= 3; ++frame)
            buffer.getRecordIterator().recordNextFrame();
    }
    // The viewed iterator belongs to the buffer member, which is destroyed after this body, so the
    // global link is cut first.
    ~BufferedBitsTest() override { FrameBufferPositions::setViewed(nullptr); }

    // Moves the visible iterator and leaves it there. A test that changes bits afterwards has to
    // choose its frame again. Frame 0 is the live one.
    std::uint32_t bitsAt(int frame)
    {
        buffer.getVisibleIterator().goToFrame(frame);
        return object.getEffectiveDrawModes();
    }

    // Declared before the object, so it outlives it and is still there when the object is
    // destroyed.
    FrameBuffer buffer;
    RenderObject object;
};

TEST_F(BufferedBitsTest, FrozenOnAnEarlierFrameChangesOnlyThatFrame)
{
    ASSERT_NE(RenderObject::kNotRegistered, object.getBufferIndex());
    buffer.getVisibleIterator().goToFrame(2);
    // Setting a bit writes to the frame being viewed. Here that is recorded frame 2, so the live
    // bits and the frames on either side must stay as they were.
    object.setFrozen(true);
    EXPECT_FALSE(object.isFrozen()) << "the live bits stay";
    EXPECT_TRUE(bitsAt(2) & Frozen);
    EXPECT_FALSE(bitsAt(1) & Frozen);
    EXPECT_FALSE(bitsAt(3) & Frozen) << "the last recorded frame is a recorded frame too";
    EXPECT_FALSE(bitsAt(0) & Frozen);

    // On the live frame the live bits change, whatever frames follow it.
    buffer.getVisibleIterator().goToFrame(0);
    // Now the live frame is viewed, so the live bits change, while the frames recorded earlier
    // keep theirs.
    object.setFrozen(true);
    EXPECT_TRUE(object.isFrozen());
    EXPECT_TRUE(bitsAt(0) & Frozen);
    EXPECT_FALSE(bitsAt(1) & Frozen);

    // The bits recorded from now on are the live ones.
    buffer.getRecordIterator().recordNextFrame();
    // The new frame 4 takes over the Frozen bit that was set live above.
    EXPECT_TRUE(bitsAt(4) & Frozen);
}

TEST_F(BufferedBitsTest, AResetObjectIsNoLongerRecorded)
{
    // Kept before the reset, which sets the object's own index back to kNotRegistered; the old
    // index is needed to see that the buffer let go of the entry.
    const int index = object.getBufferIndex();
    object.reset();
    EXPECT_EQ(RenderObject::kNotRegistered, object.getBufferIndex());
    EXPECT_EQ(nullptr, buffer.getBufferedUnsignedIntObject(index));
}

TEST(RenderObjectOwnerTest, UpdateAsksTheOwnerAndFollowsTheMaterialAndGeometry)
{
    // The owner is made with 1, and update shows the object only if bit 1 of the mask, 0x2, is
    // set.
    TestOwner collision(1);
    RenderObject object;
    object.initialise(nullptr, nullptr, &collision);
    collision.setRenderObject(&object);
    Material material(1.0f, 1.0f, 1.0f, 1.0f);
    object.setMaterial(&material);
    Geometry shape;
    // The shape starts clean so that update has no change to report in the rows below.
    shape.markClean();
    object.setGeometry(&shape);

    struct Case {
        const char* name;
        float alpha;
        unsigned shownTypes;
        bool visible;
        std::uint32_t passBits;
    };
    // The smallest alpha still counted as opaque. The row after the edge uses the next smaller
    // float, the closest possible value on the other side.
    const float opaqueEdge = 1.0f - 1.0e-5f;
    // The last row shows that visibility and pass are decided apart: the hidden object still
    // becomes Transparent for its alpha of 0.5.
    const Case table[] = {
        {"opaque and shown", 1.0f, 0x2, true, Opaque},
        {"exactly at the edge counts as opaque", opaqueEdge, 0x2, true, Opaque},
        {"below the edge is transparent", std::nextafter(opaqueEdge, 0.0f), 0x2, true, Transparent},
        {"a view without collision models hides it", 0.5f, 0x1 | 0x4000, false, Transparent},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        material.colour.alpha = c.alpha;
        object.markClean();
        // False means that nothing changed: a new alpha or visibility doesn't make the display
        // list dirty.
        EXPECT_FALSE(object.update(RenderObject::RenderableTypes(c.shownTypes)));
        EXPECT_EQ(c.visible, object.isVisible());
        EXPECT_EQ(c.passBits, object.getDrawModes().getBits() & (Opaque | Transparent));
    }
    // One call per row, so the owner is asked on each update, also when the object ends up hidden.
    EXPECT_EQ(4, collision.prepared);

    // A changed shape is taken over as a dirty display list.
    shape.setDirty(true);
    // The mark moves from the shape to the object: update reports the change, cleans the shape and
    // leaves the object dirty until its list is recorded again.
    EXPECT_TRUE(object.update(RenderObject::RenderableTypes(0x2)));
    EXPECT_FALSE(shape.isDirty());
    EXPECT_TRUE(object.isDirty());

    // Without a material the bits stay.
    object.setMaterial(nullptr);
    // Opaque and Transparent together can't come from an alpha value, so finding both afterwards
    // proves that update left them alone.
    setBits(object, Opaque | Transparent | Shown);
    object.update(RenderObject::RenderableTypes(0x2));
    EXPECT_EQ(Opaque | Transparent | Shown, object.getDrawModes().getBits());

    // Destroying the object clears the owner's link; reset cuts it too.
    {
        // The inner scope ends the second object's life while the owner still points to it, and
        // its destructor must clear that pointer.
        RenderObject second;
        second.initialise(nullptr, nullptr, &collision);
        collision.setRenderObject(&second);
    }
    EXPECT_EQ(nullptr, collision.getRenderObject());
    collision.setRenderObject(&object);
    // Reset has to cut the link at both ends, the owner's pointer to the object and the object's
    // to the owner.
    object.reset();
    EXPECT_EQ(nullptr, collision.getRenderObject());
    EXPECT_EQ(nullptr, object.getOwner());
}

TEST(RenderObjectOwnerTest, OwnerForwardsToItsRenderObject)
{
    TestOwner owner;
    EXPECT_FALSE(owner.hasDrawModeFlags(Shown)) << "no render object";
    // Without a render object the forwarding calls must return quietly and not follow a null
    // pointer.
    owner.setDrawModeFlag(Shown, true); // nothing to forward to
    owner.setContainerMembersDrawMode(1);
    RenderObject object;
    owner.setRenderObject(&object);
    owner.setDrawModeFlag(Frozen, true);
    // Shown was never set here; it comes from the object's default bits, and both bits are needed
    // for a true answer.
    EXPECT_TRUE(owner.hasDrawModeFlags(Frozen | Shown));
    owner.setDrawMode(2);
    EXPECT_TRUE(object.isInDrawMode(2));
    FrameBuffer buffer;
    // The object isn't registered with this buffer, so the forwarded change reaches the live bits,
    // where isFrozen sees it.
    owner.setBufferedDrawModeFlag(Frozen, false, buffer.getVisibleIterator());
    EXPECT_FALSE(object.isFrozen());
    object.markClean();
    EXPECT_EQ(&object, owner.markRenderObjectDirty());
    EXPECT_TRUE(object.isDirty());
    // This object was never initialised with the owner, so its destructor doesn't know whom to
    // tell; the owner releases it while it still exists.
    owner.releaseRenderObject();
}

TEST_F(RenderObjectTest, ColourPrecedence)
{
    const QX::Color fade(0.0f, 0.0f, 1.0f, 1.0f);
    // A fixed fraction makes the blend predictable: a quarter from red (1, 0, 0) towards blue (0,
    // 0, 1) is (0.75, 0, 0.25).
    struct Quarter : FadeSource {
        float getFadeFraction() override { return 0.25f; }
    } quarter;

    struct Case {
        const char* name;
        std::uint32_t bits;
        bool withMaterial;
        QX::Color expected;
    };
    // The first rows set two neighbours in the order of precedence together, so that the winner
    // shows; chained, they prove the order from Auxiliary down to Fade. Ghosted isn't part of that
    // order: it keeps the colour chosen by the other bits and only sets alpha to 0.5.
    const Case table[] = {
        {"auxiliary before frozen", Auxiliary | Frozen | Fade, true, colourOf("auxilary")},
        {"frozen before driven", Frozen | Driven, true, colourOf("frozen")},
        {"driven before severed", Driven | Severed, true, colourOf("driven")},
        {"severed before animated", Severed | Animated, true, colourOf("sever")},
        {"animated before collision only", Animated | CollisionOnly, true, colourOf("animated")},
        {"collision only before fade", CollisionOnly | Fade, true, colourOf("collisionOnly")},
        {"fade blends a quarter towards the fade colour", Fade, true, QX::Color(0.75f, 0.0f, 0.25f, 1.0f)},
        {"fade needs a material", Fade, false, QX::Color(0.0f, 0.0f, 0.0f, 0.0f)},
        {"the own material", Shown, true, QX::Color(1.0f, 0.0f, 0.0f, 1.0f)},
        {"no material: transparent black", Shown, false, QX::Color(0.0f, 0.0f, 0.0f, 0.0f)},
        {"ghosted: half alpha", Ghosted | Frozen, true,
         QX::Color(colourOf("frozen").red, colourOf("frozen").green, colourOf("frozen").blue, 0.5f)},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        RenderObject object;
        object.setFadeColour(&fade, &quarter);
        object.setMaterial(c.withMaterial ? own : nullptr);
        // The bits are passed in, so the object's own draw modes play no part in the result.
        const QX::Color colour = object.getColour(RenderObject::DrawModeBits(c.bits));
        EXPECT_NEAR(c.expected.red, colour.red, 1e-6);
        EXPECT_NEAR(c.expected.green, colour.green, 1e-6);
        EXPECT_NEAR(c.expected.blue, colour.blue, 1e-6);
        EXPECT_NEAR(c.expected.alpha, colour.alpha, 1e-6);
    }

    // Again each row holds a winner beside the next in line, from SecondarySelected down to
    // SeveredSelected. In the last row Selected is missing, and the companion bits are then
    // ignored in favour of the plain selection colour.
    const std::pair<std::uint32_t, const char*> outlines[] = {
        {Selected | SecondarySelected | PrimaryJointSelected, "secondarySel"},
        {Selected | PrimaryJointSelected | SecondaryJointSelected, "primarySelJoints"},
        {Selected | SecondaryJointSelected | DrivenSelected, "secondarySelJoints"},
        {Selected | DrivenSelected | FrozenSelected, "drivenSel"},
        {Selected | FrozenSelected | SeveredSelected, "frozenSel"},
        {Selected | SeveredSelected, "severSel"},
        {Selected, "selection"},
        {SecondarySelected | FrozenSelected, "selection"},
    };
    RenderObject object;
    for (const auto& [bits, name] : outlines)
        EXPECT_EQ(colourOf(name), object.getOutlineColour(RenderObject::DrawModeBits(bits))) << name;
}

// Draws the object once in the pass; whether its geometry was emitted.
bool drawsGeometry(SquareObject& object, unsigned pass)
{
    // Compares with the count before the call, because the same object is drawn in several passes
    // one after the other.
    const int before = object.geometryDraws;
    object.draw(pass);
    return object.geometryDraws > before;
}

TEST_F(RenderObjectTest, PassChoice)
{
    struct Case {
        const char* name;
        std::uint32_t bits;
        std::vector<std::pair<unsigned, bool>> passes;
    };
    // An object is drawn in a pass if it has both the pass's bit and Shown. Ghosted overrides
    // this: the object leaves the opaque pass and is drawn in the transparent one although its
    // Transparent bit isn't set, while picking still follows Pickable and hiding still follows
    // Shown.
    const Case table[] = {
        {"a reset object", Opaque | Pickable | Shown,
         {{Opaque, true}, {Pickable, true}, {Selected, false}, {Transparent, false}}},
        {"selected", Opaque | Pickable | Shown | Selected, {{Selected, true}, {Opaque, true}}},
        {"not shown", Opaque | Pickable, {{Opaque, false}, {Pickable, false}}},
        {"transparent", Transparent | Pickable | Shown, {{Transparent, true}, {Opaque, false}}},
        {"ghosted", Ghosted | Opaque | Pickable | Shown,
         {{Opaque, false}, {Pickable, true}, {Transparent, true}, {Selected, false}}},
        {"ghosted, not pickable", Ghosted | Opaque | Shown, {{Pickable, false}, {Transparent, true}}},
        {"ghosted, not shown", Ghosted | Opaque | Pickable, {{Transparent, false}, {Pickable, false}}},
        {"strobe and unlit passes", Strobe | Unlit | Shown, {{Strobe, true}, {Unlit, true}, {Opaque, false}}},
    };
    for (const Case& c : table) {
        SquareObject object;
        setBits(object, c.bits);
        for (const auto& [pass, drawn] : c.passes)
            EXPECT_EQ(drawn, drawsGeometry(object, pass)) << c.name << ", pass " << std::hex << pass;
    }
}

TEST_F(RenderObjectTest, AnInvisibleObjectStillAppliesItsMatrixAndName)
{
    const QX::Matrix4 place = translation(0.25f, 0.0f, 0.0f);
    SquareObject object;
    // Only the address is handed over, so the matrix has to live as long as the object draws with
    // it.
    object.attachToConstantTM(&place);
    object.setVisible(false);

    std::vector<GLuint> hits(64);
    // OpenGL requires the buffer to be set before selection mode is entered.
    glSelectBuffer(static_cast<GLsizei>(hits.size()), hits.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    object.draw(Opaque);
    // Starts at -1, so a query that wrote nothing can't be taken for an empty stack. It is made
    // before leaving selection mode, outside which name stack calls are ignored.
    GLint depth = -1;
    glGetIntegerv(GL_NAME_STACK_DEPTH, &depth);
    // Leaving selection mode returns the number of hit records.
    EXPECT_EQ(0, glRenderMode(GL_RENDER)) << "no geometry, no hit";
    EXPECT_EQ(0, depth) << "the name was popped";
    EXPECT_EQ(0, object.geometryDraws);

    QX::Matrix4 modelview;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
    // Column 3, row 0 is the x translation. Draw leaves the matrix in place, so what is drawn
    // later can build on it even if this object is hidden.
    EXPECT_FLOAT_EQ(0.25f, modelview(3, 0)) << "the binding was applied";

    // A skipped object applies its matrix as well.
    glLoadIdentity();
    // Now the Shown bit is missing as well. The identity loaded before this keeps the first
    // translation out, otherwise 0.5 would be read.
    setBits(object, Opaque | Pickable);
    object.draw(Opaque);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.data());
    EXPECT_FLOAT_EQ(0.25f, modelview(3, 0));
}

TEST_F(RenderObjectTest, ColourAndPlacementReadBackAsPixels)
{
    // Pixel (48, 48) of the 64 x 64 picture is at (0.5, 0.5).
    const QX::Matrix4 place = translation(0.5f, 0.5f, 0.0f);
    // Rounds to the nearest byte: 0.05 * 255 = 12.75 becomes 13. OpenGL may round differently, so
    // the comparison below allows a difference of 1.
    auto toBytes = [](const QX::Color& c) {
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
        return platform::gl::Pixels::Rgba{byte(c.red), byte(c.green), byte(c.blue), byte(c.alpha)};
    };
    struct Case {
        const char* name;
        std::uint32_t bits;
        unsigned pass;
        QX::Color expected;
    };
    const Case table[] = {
        {"own colour in the opaque pass", Opaque | Pickable | Shown, Opaque, QX::Color(1, 0, 0, 1)},
        {"frozen colour", Opaque | Shown | Frozen, Opaque, colourOf("frozen")},
        {"outline colour in the selection pass", Opaque | Shown | Selected | DrivenSelected, Selected,
         colourOf("drivenSel")},
        {"strobe colour in the strobe pass", Strobe | Shown, Strobe, colourOf("strobe")},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        SquareObject object;
        object.setMaterial(own);
        object.attachToConstantTM(&place);
        setBits(object, c.bits);
        glClear(GL_COLOR_BUFFER_BIT);
        // The previous row's draw left its translation in the modelview, and a second one on top
        // would move the square to (1, 1), away from the pixel read.
        glLoadIdentity();
        object.draw(c.pass);
        const platform::gl::Pixels pixels = context().readPixels();
        const auto drawn = pixels.at(48, 48);
        const auto expected = toBytes(c.expected);
        EXPECT_NEAR(expected.red, drawn.red, 1);
        EXPECT_NEAR(expected.green, drawn.green, 1);
        EXPECT_NEAR(expected.blue, drawn.blue, 1);
        // The square must be moved, not stretched: the picture's centre still has the clear
        // colour.
        EXPECT_EQ((platform::gl::Pixels::Rgba{0, 0, 0, 255}), pixels.at(32, 32)) << "nothing at the origin";
    }
}

TEST_F(RenderObjectTest, DisplayListRecordedOnceAndReplayedUntilDirty)
{
    SquareObject object;
    object.setMaterial(own);
    object.createDisplayList();
    ASSERT_NE(0u, object.getDisplayList());
    // Starts from a black picture and the identity each time, so the pixel read shows this draw
    // alone, at the same place.
    auto drawAndRead = [&] {
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        object.draw(Opaque);
        return context().readPixels().at(32, 32);
    };
    const platform::gl::Pixels::Rgba red{255, 0, 0, 255};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(red, drawAndRead()) << "draw " << i;
    // Replaying a list doesn't run the drawing code again, so the counter stays at 1 after three
    // draws.
    EXPECT_EQ(1, object.geometryDraws) << "recorded once, replayed twice";
    EXPECT_FALSE(object.isDirty());

    // Colours are set outside the list: a frozen object replays in its
    // frozen colour.
    object.setDrawModeFlag(Frozen, true);
    // The colour changes while the counter doesn't: the same list was replayed under another
    // current colour.
    EXPECT_NE(red, drawAndRead());
    EXPECT_EQ(1, object.geometryDraws);

    // Marks the list as out of date. The first draw after it records again and the second replays,
    // which takes the count from 1 to 2.
    object.invalidate(0);
    drawAndRead();
    drawAndRead();
    EXPECT_EQ(2, object.geometryDraws);
}

// Picks every object drawn in the picking pass over the whole picture and
// answers the names of the hit records.
std::vector<GLuint> pickNames(const std::vector<RenderObject*>& objects)
{
    std::vector<GLuint> buffer(256);
    // Must come before selection mode is entered, and the buffer has to stay alive until the mode
    // is left, since OpenGL writes the records into it.
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    for (RenderObject* object : objects) {
        // Draw leaves the object's matrix applied, so without this the second object would be
        // placed relative to the first.
        glLoadIdentity();
        object->draw(Pickable);
    }
    // The count is negative if the buffer overflowed; the loop then doesn't run and the answer is
    // empty.
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<GLuint> names;
    std::size_t at = 0;
    for (GLint hit = 0; hit < hits; ++hit) {
        // A hit record is the number of names, the smallest and largest depth, then the names.
        // They start 3 entries in, and a record with one name takes 4 entries.
        const GLuint count = buffer[at];
        for (GLuint n = 0; n < count; ++n)
            names.push_back(buffer[at + 3 + n]);
        at += 3 + count;
    }
    return names;
}

TEST_F(RenderObjectTest, PickNamesMapBackToTheObjectsDrawn)
{
    const QX::Matrix4 left = translation(-0.5f, 0.0f, 0.0f);
    const QX::Matrix4 right = translation(0.5f, 0.0f, 0.0f);
    auto first = std::make_unique<SquareObject>();
    auto second = std::make_unique<SquareObject>();
    first->attachToConstantTM(&left);
    second->attachToConstantTM(&right);
    EXPECT_NE(first->getPickName(), second->getPickName());

    const std::vector<GLuint> names = pickNames({first.get(), second.get()});
    ASSERT_EQ(2u, names.size());
    PickNameTable& table = PickNameTable::getInstance();
    // Compared as sets, so the test depends on which objects were hit and not on the order of the
    // records.
    EXPECT_EQ((std::set<RenderObject*>{first.get(), second.get()}),
              (std::set<RenderObject*>{table.find(names[0]), table.find(names[1])}));

    // A hit record read after its object went maps to nothing, also once
    // other objects have been made.
    const GLuint gone = second->getPickName();
    second.reset();
    auto later = std::make_unique<SquareObject>();
    // Names aren't handed out again, so an old hit can't point to an object made later, even if
    // that one occupies the same memory.
    EXPECT_NE(gone, later->getPickName());
    EXPECT_EQ(nullptr, table.find(gone));
    EXPECT_EQ(first.get(), table.find(first->getPickName()));
    // Zero stands for no object.
    EXPECT_EQ(nullptr, table.find(0));
}

class SyncTest : public GLContextTest {
protected:
    // The test installs a manager of its own kind, so the global is cleared here even if a check
    // ended the test early.
    ~SyncTest() override { MatrixStackManager::setCurrent(nullptr); }
};

TEST_F(SyncTest, SyncMatrixStackTakesOverOpenGLsMatrix)
{
    // This stack keeps a matrix of its own and doesn't see direct OpenGL calls such as the
    // glTranslatef below until it is synchronised.
    MatrixStackManager::setCurrent(std::make_unique<QXMatrixStackManager>());
    RenderGlobals::syncMatrixStack(); // nothing to take over yet
    glTranslatef(0.25f, 0.0f, 0.0f);
    RenderGlobals::syncMatrixStack();
    // Moves on from the matrix taken over: 0.25 from OpenGL plus 0.25 gives 0.5. Without the
    // synchronisation the stack would write only its own 0.25.
    MatrixStackManager::getCurrent()->translate(QX::Vector3(0.25f, 0.0f, 0.0f));
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(0.5f, m[12]) << "the stack went on from OpenGL's matrix";

    MatrixStackManager::setCurrent(nullptr);
    // With no current manager the call must return without touching a null pointer.
    RenderGlobals::syncMatrixStack(); // no manager: nothing happens
}

} // namespace
