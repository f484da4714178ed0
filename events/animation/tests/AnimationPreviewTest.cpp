/*
 * Checks which render objects an animation event builds for its character copy, what each one is
 * bound to, and how hiding, disabling or a missing renderer changes the result. A fake renderer
 * appends every object it is asked for to one list. The drawing tests add joints first, call
 * createRenderObjectsRecursive, and then look objects up by position, by shape kind or by joint.
 * Buffered joints also have to be registered with the motion buffer before that call, because they
 * are found by buffer index. The last two tests look at the play cursor and the shape's data
 * source instead.
 */
#include "events/animation/tests/AnimationTestSupport.h"

#include "scene/model/characters/tests/CharacterFileSupport.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/GeometryType.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using QXData::AnimationEventData;
using QXData::AnimationPreview;

namespace {

// A render object noting what it was made from and what it was told.
struct PreviewObject : nodetest::FakeRenderObject {
    PreviewObject(const Geometry* shape, const QX::Matrix4* binding, FrameBufferIterator* cursor, int bufferIndex,
                  RenderObjectOwner* madeFor, std::vector<std::string>* log)
        : FakeRenderObject(binding, log), kind(shape->getKind()), cursor(cursor),
          bufferIndex(bufferIndex), madeFor(madeFor)
    {
        // Copied by value, so the checks still see the creation values if the shape changes
        // afterwards.
        for (int i = 0; i < 4; ++i)
            params.push_back(shape->getParam(i));
    }
    // Reads exactly four floats and replaces any earlier size. The size stays empty until the
    // first call, so indexing it presumes that the event has sent one.
    void setSize(const float* values) override { size.assign(values, values + 4); }

    Geometry::Kind kind;
    // Null when the object was made from a matrix; the buffer index is then -1. Exactly one of the
    // two creation calls passes a cursor on, which is how the lookup tells them apart.
    FrameBufferIterator* cursor;
    int bufferIndex;
    RenderObjectOwner* madeFor;
    // The shape's first four parameters when the object was made.
    std::vector<float> params;
    std::vector<float> size;
};

// Makes a PreviewObject for every render object asked for, in order.
class PreviewRenderer : public nodetest::FakeRenderer {
public:
    Renderable* createRenderObject(const Geometry* shape, const QX::Matrix4* binding, RenderObjectOwner* owner,
                                   const std::string&) override
    {
        made.push_back(new PreviewObject(shape, binding, nullptr, -1, owner, &log));
        return made.back();
    }
    Renderable* createRenderObjectForEvent(const Geometry* shape, FrameBufferIterator* cursor, int index,
                                           RenderObjectOwner* owner, const std::string&) override
    {
        made.push_back(new PreviewObject(shape, nullptr, cursor, index, owner, &log));
        return made.back();
    }

    // Plain pointers in creation order. The list does not delete the objects, and nothing is
    // removed from it, so front() stays the first object asked for.
    std::vector<PreviewObject*> made;
};

// A joint kind whose virtual-muscle flag the test sets.
class MuscleJoint : public characterfile::FileJoint {
public:
    MuscleJoint() : FileJoint("Null", false) {}
    // Read from the field on every call, so the flag has to be set before the render objects are
    // built.
    bool getIsVirtualMuscle() const override { return muscle; }
    bool muscle = false;
};

// Points the handle given to the build call and the World's own renderer at the same recorder, so
// objects and redraw requests are counted in one place whichever way they arrive.
class AnimationPreviewTest : public animationtest::AnimationFixture {
protected:
    void SetUp() override
    {
        AnimationFixture::SetUp();
        handle.renderer = &renderer;
        world->getRenderer().renderer = &renderer;
    }
    void TearDown() override
    {
        // The recorder is a member of this class and is destroyed before the base part, so the
        // World's pointer to it is cleared while both still exist.
        world->getRenderer().renderer = nullptr;
        AnimationFixture::TearDown();
    }

    // A joint of the event's character copy below the parent, at the local
    // translation.
    MuscleJoint& addJoint(AnimationEventData& event, QXData::StoredJoint& parent, const std::string& name,
                          const QX::Vector3& at, bool buffered, bool muscle = false)
    {
        auto joint = std::make_unique<MuscleJoint>();
        joint->setName(name);
        joint->getLocalTMRef() = testsupport::translation(at[0], at[1], at[2]);
        joint->setAddToFrameBuffer(buffered);
        joint->muscle = muscle;
        // Taken before the move below, which leaves the unique_ptr empty.
        MuscleJoint& added = *joint;
        event.getAnimationCharacter().addRelationship(std::move(joint));
        // The character already owns the joint here. The parent gets plain pointers, once in the
        // joint hierarchy and once in the node tree.
        parent.addChildJoint(&added);
        parent.addChild(&added, false);
        return added;
    }

    // The render object made for the joint shape bound to the joint, by
    // cursor or by matrix.
    PreviewObject* objectOf(QXData::StoredJoint& joint, Geometry::Kind kind)
    {
        for (PreviewObject* object : renderer.made) {
            // The joint's own setting picks the test. A buffered joint needs a cursor and an equal
            // buffer index; any other joint needs the very matrix of the current buffer position,
            // compared by address, so an equal copy would not match.
            const bool bound = joint.keepsBufferedTM() ? object->cursor && object->bufferIndex == joint.getBufferIndex()
                                                       : object->binding == &joint.getTMForBuffer(
                                                                                FrameBufferPositions::getCurrent());
            // The kind is compared too, since joint shapes, bones and the event's own shape share
            // one list.
            if (object->kind == kind && bound)
                return object;
        }
        return nullptr;
    }

    // Filters the list anew on each call and keeps creation order, so objects made later show up
    // in the next call.
    std::vector<PreviewObject*> bones()
    {
        std::vector<PreviewObject*> found;
        for (PreviewObject* object : renderer.made)
            if (object->kind == Geometry::Bone)
                found.push_back(object);
        return found;
    }

    // Declared before the creator, which keeps a pointer to this renderer's log.
    PreviewRenderer renderer;
    nodetest::FakeRenderableCreator creator{&renderer.log};
    RendererHandle handle;
};

TEST_F(AnimationPreviewTest, JointsFollowTheMotionBufferAndBonesLeadToChildJointsButVirtualMuscles)
{
    AnimationEventData& event = makeEvent(10, 40);
    QXData::StoredJoint* root = event.getAnimationCharacter().getRoot();
    ASSERT_NE(nullptr, root);
    // The offset has length 0.2, as 0.0144 + 0.0256 = 0.04, which keeps the bone's radius below
    // its limit.
    MuscleJoint& hip = addJoint(event, *root, "hip", QX::Vector3(0.12f, 0.16f, 0.0f), true);
    MuscleJoint& knee = addJoint(event, hip, "knee", QX::Vector3(0.0f, 1.0f, 0.0f), true);
    // Unbuffered as well as a virtual muscle, so this one joint covers both the binding by matrix
    // and the missing bone.
    MuscleJoint& muscle = addJoint(event, *root, "muscle", QX::Vector3(0.0f, 0.0f, 2.0f), false, true);
    // Hands out the buffer indices, so it has to come after the joints are added and before the
    // render objects are built.
    event.getAnimationCharacter().registerBufferedTransforms(nullptr, &event.getMotionBuffer().getRecordIterator());
    ASSERT_NE(-1, hip.getBufferIndex());
    // With equal indices the lookup could return the hip's object for the knee.
    ASSERT_NE(hip.getBufferIndex(), knee.getBufferIndex());

    event.createRenderObjectsRecursive(&handle, nullptr);

    ASSERT_NE(nullptr, event.getRenderObject());
    // The event's own shape first, at its current transform.
    ASSERT_FALSE(renderer.made.empty());
    PreviewObject* shape = renderer.made.front();
    EXPECT_EQ(Geometry::Animation, shape->kind);
    EXPECT_EQ(&event, shape->madeFor);
    EXPECT_EQ(&event.getTMForBuffer(FrameBufferPositions::getCurrent()), shape->binding);
    EXPECT_TRUE(shape->flags & AnimationPreview::kEventShownFlag);

    // Joints keeping buffered transforms follow the play cursor; the others
    // their own transform. A virtual muscle is drawn, without a bone to it.
    FrameBufferIterator* play = &event.getMotionBuffer().getVisibleIterator();
    // The casts give the list a single element type, as root is already a StoredJoint pointer.
    for (QXData::StoredJoint* joint : {root, static_cast<QXData::StoredJoint*>(&hip),
                                       static_cast<QXData::StoredJoint*>(&knee),
                                       static_cast<QXData::StoredJoint*>(&muscle)}) {
        SCOPED_TRACE(joint->getName());
        PreviewObject* object = objectOf(*joint, Geometry::Null);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(&event, object->madeFor);
        EXPECT_EQ(joint->keepsBufferedTM() ? play : nullptr, object->cursor);
    }

    struct Bone {
        QXData::StoredJoint* from;
        std::vector<float> params;
    };
    // One row for each bone in creation order: the child joint's local translation, then the
    // radius. The knee has no child joint and the muscle gets no bone, so two rows are enough.
    const Bone expected[] = {
        // min(0.095 x 0.2, 0.0475)
        {root, {0.12f, 0.16f, 0.0f, 0.019f}},
        // A length of 1 meets the radius limit.
        {&hip, {0.0f, 1.0f, 0.0f, 0.0475f}},
    };
    const std::vector<PreviewObject*> made = bones();
    // Stops the test on a mismatch, because the loop below indexes the two expected rows by the
    // same count.
    ASSERT_EQ(2u, made.size());
    EXPECT_EQ(event.getBoneRenderObjects(), std::vector<Renderable*>(made.begin(), made.end()));
    for (std::size_t n = 0; n < made.size(); ++n) {
        const Bone& bone = expected[n];
        SCOPED_TRACE(bone.from->getName());
        PreviewObject* object = made[n];
        EXPECT_EQ(&event, object->madeFor);
        // The joint's own object, the head of the compound the bone is a
        // member of, has placed it: bound to the joint again, the bone would
        // be carried by the joint's transform twice.
        EXPECT_EQ(nullptr, object->binding);
        EXPECT_EQ(nullptr, object->cursor);
        EXPECT_TRUE(object->flags & AnimationPreview::kBoneShownFlag);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(bone.params[i], object->params[i], 1e-6f) << i;
            // The same four values must arrive twice, in the shape at creation and through
            // setSize.
            EXPECT_NEAR(bone.params[i], object->size[i], 1e-6f) << i;
        }
    }
}

TEST_F(AnimationPreviewTest, VisibilitySwitchesTheBonesAndTheEventsShapeOnly)
{
    AnimationEventData& event = makeEvent(10, 40);
    QXData::StoredJoint* root = event.getAnimationCharacter().getRoot();
    ASSERT_NE(nullptr, root);
    addJoint(event, *root, "hip", QX::Vector3(1.0f, 0.0f, 0.0f), false);
    event.createRenderObjectsRecursive(&handle, nullptr);
    ASSERT_EQ(1u, bones().size());
    PreviewObject* shape = renderer.made.front();
    PreviewObject* rootObject = objectOf(*root, Geometry::Null);
    ASSERT_NE(nullptr, rootObject);

    struct Case {
        bool visible;
        unsigned boneFlags;
        unsigned shapeFlags;
    };
    // Hidden comes first: a fresh build is shown, so both rows really change the flags.
    for (const Case c : {Case{false, 0u, 0u},
                         Case{true, AnimationPreview::kBoneShownFlag, AnimationPreview::kEventShownFlag}}) {
        SCOPED_TRACE(c.visible);
        // The counters are read again for each case, so only the growth caused by one switch is
        // measured.
        const int redraws = renderer.redraws;
        const int boneMarks = bones().front()->dirtyMarks;
        const int shapeMarks = shape->dirtyMarks;
        event.setAnimationVisibility(c.visible);
        EXPECT_EQ(c.visible, event.getAnimationVisibility());
        EXPECT_EQ(c.boneFlags, bones().front()->flags);
        EXPECT_EQ(c.shapeFlags, shape->flags);
        // Joint objects carry neither flag, whether the preview is shown or hidden.
        EXPECT_EQ(0u, rootObject->flags);
        EXPECT_EQ(boneMarks + 1, bones().front()->dirtyMarks);
        EXPECT_EQ(shapeMarks + 1, shape->dirtyMarks);
        // Two objects are marked dirty, yet one switch asks for a single redraw.
        EXPECT_EQ(redraws + 1, renderer.redraws);
    }
    // Disabling the event hides its preview.
    event.setEnabled(false);
    // The last case left the preview visible, so the cleared flag comes from disabling the event.
    EXPECT_EQ(0u, shape->flags);
}

TEST_F(AnimationPreviewTest, AHiddenEventIsBuiltHiddenAndAnUndrawnOneOnlyAsksForARedraw)
{
    AnimationEventData& undrawn = makeEvent(10, 40);
    // Taken after makeEvent, so redraws requested while the event was set up do not count.
    const int redraws = renderer.redraws;
    undrawn.setAnimationVisibility(false);
    EXPECT_EQ(redraws + 1, renderer.redraws);
    EXPECT_TRUE(renderer.made.empty());

    QXData::StoredJoint* root = undrawn.getAnimationCharacter().getRoot();
    ASSERT_NE(nullptr, root);
    addJoint(undrawn, *root, "hip", QX::Vector3(1.0f, 0.0f, 0.0f), false);
    undrawn.createRenderObjectsRecursive(&handle, nullptr);
    ASSERT_EQ(1u, bones().size());
    // The bone is still created; the visibility chosen before the build only leaves its flag out.
    EXPECT_EQ(0u, bones().front()->flags);
    EXPECT_EQ(0u, renderer.made.front()->flags);
}

TEST_F(AnimationPreviewTest, WithoutARendererNothingIsBuilt)
{
    AnimationEventData& event = makeEvent(10, 40);
    RendererHandle none;
    event.createRenderObjectsRecursive(&none, nullptr);
    EXPECT_EQ(nullptr, event.getRenderObject());
    // The World still points at the recorder here, so an empty list shows that the build goes by
    // the handle it is given and does not fall back on the World's renderer.
    EXPECT_TRUE(renderer.made.empty());
    EXPECT_TRUE(event.getBoneRenderObjects().empty());
}

TEST_F(AnimationPreviewTest, DrawingListensToTheWorldsPlayCursorAndShowsTheLinedUpFrame)
{
    AnimationEventData& event = makeEvent(10, 40);
    // Takes the event off the cursor first, so any following seen below has to come from the build
    // call registering it again.
    world->getPlaybackCursor().removePlaybackListener(&event);
    event.createRenderObjectsRecursive(&handle, nullptr);
    // Three recorded frames in the World's buffer and in the motion buffer.
    for (FrameBuffer* buffer : {&world->getFrameBuffer(), &event.getMotionBuffer()}) {
        FrameBufferIterator& record = buffer->getRecordIterator();
        // Recording starts from the beginning in both buffers and runs for 30 frames, so World
        // frame 15 and motion frame 4 both lie within what was recorded.
        record.goToStart();
        for (int i = 0; i < 30; ++i)
            record.recordNextFrame();
    }
    // The motion starts at frame 11: the World's frame 15 lines up with
    // motion frame 4.
    world->getPlaybackCursor().goToFrame(15);
    // No line here moves this cursor directly; it gets to 15 - 11 = 4 through the event's reaction
    // to the World's cursor.
    EXPECT_EQ(4, event.getMotionBuffer().getVisibleIterator().getFrameNumber());
}

TEST_F(AnimationPreviewTest, TheShapeDrawsTheEventsOwnCharacterCopyAtItsPlayCursor)
{
    AnimationEventData& event = makeEvent(10, 40);
    // A copied event must have its source pointing at its own character and cursor. Pointers
    // carried over unchanged would still lead to the first event's.
    AnimationEventData copy(event);
    for (AnimationEventData* drawn : {&event, &copy}) {
        // The cast is there only to reach the accessor; the source is read, not changed.
        const Geometry::AnimationSource& source =
            const_cast<Geometry&>(drawn->getGeometry()).getGeometryType().getAnimationSource();
        EXPECT_EQ(&drawn->getAnimationCharacter(), source.character);
        EXPECT_EQ(&drawn->getMotionBuffer().getVisibleIterator(), source.playCursor);
    }
}

} // namespace
