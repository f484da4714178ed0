/*
 * Draws primitives into a small off-screen picture and compares what arrives with the size,
 * facing, scale or tessellation their parameters ask for. A test builds a Geometry, hands it to a
 * primitive through setGeometry, after initialise where render settings, a file or an owner
 * matter, and then draws. Results come back either as lit pixels, for outlines and culling, or as
 * feedback vertices turned into scene units, for exact positions, normals and primitive counts.
 * The two animation tests also need a frame buffer and an iterator, which supply the path that is
 * drawn beside the box.
 */
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/errors/IOException.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/HasBufferedTM.h"
#include "render/renderer/RenderProperties.h"
#include "render/primitives/Animation.h"
#include "render/primitives/CameraFrustum.h"
#include "render/primitives/Cuboid.h"
#include "render/primitives/Cylinder.h"
#include "render/primitives/File.h"
#include "render/primitives/Frustum.h"
#include "render/primitives/Mesh.h"
#include "render/primitives/Null.h"
#include "render/primitives/Plane.h"
#include "render/primitives/Sphere.h"
#include "render/primitives/Sphyl.h"
#include "render/tests/Feedback.h"
#include "platform/gl/tests/GLContextTest.h"
#include "render/tests/PrimitivesFixture.h"
#include "render/tests/RenderTestSupport.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/GeometryType.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

using namespace rendertest;

TEST_F(PrimitivesTest, CuboidFillsItsExtents)
{
    // The parameters are full sizes around the origin: width 2 gives x from -1 to 1. On a 64-pixel
    // picture that is columns 24 to 39, since pixel(1) = 40 is the first column beyond the edge,
    // hence the -1 on the upper bounds.
    Geometry box = makeGeometry(Geometry::Cuboid, {2, 3, 1});
    Primitives::Cuboid cuboid;
    cuboid.setGeometry(&box);
    cuboid.drawGeometry(RenderGlobals::Opaque);
    const auto box2d = litBox();
    EXPECT_EQ(box2d[0], pixel(-1));
    EXPECT_EQ(box2d[2], pixel(1) - 1);
    EXPECT_EQ(box2d[1], pixel(-1.5f));
    EXPECT_EQ(box2d[3], pixel(1.5f) - 1);
}

// Normals can't be read from feedback, so the box is captured twice under coloured lights, once
// along the positive axes and once along the negative ones. One colour channel is max(0, n) in the
// first capture and max(0, -n) in the second, so their difference is the signed component n.
TEST_F(PrimitivesTest, CuboidFacesComeInOrderWithOutwardNormalsAndTextureCorners)
{
    Geometry box = makeGeometry(Geometry::Cuboid, {2, 4, 6});
    Primitives::Cuboid cuboid;
    cuboid.setGeometry(&box);
    std::array<std::vector<FeedbackItem>, 2> captures;
    for (int side = 0; side < 2; ++side) {
        // The second call sets the same three lights again, so the positive directions are
        // replaced and don't add to the negative ones.
        lightAlongAxes(side == 0 ? 1.0f : -1.0f);
        captures[side] = captureFeedback([&] { cuboid.drawGeometry(RenderGlobals::Opaque); });
    }
    const auto positive = quads(captures[0]);
    const auto negative = quads(captures[1]);
    // The loop below indexes six faces, so a wrong count has to end the test here.
    ASSERT_EQ(positive.size(), 6u);

    // +Z, +Y, -Y, -Z, +X, -X.
    const int axes[6] = {2, 1, 1, 2, 0, 0};
    const float signs[6] = {1, 1, -1, -1, 1, -1};
    const float half[3] = {1, 2, 3};
    const float textures[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        std::array<Point, 4> corners;
        for (int k = 0; k < 4; ++k) {
            const FeedbackVertex& v = positive[f][k];
            corners[k] = eye(v);
            // Walks x, y and z as an array, which relies on Point holding just these three floats
            // in this order.
            const float* p = &corners[k].x;
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(std::fabs(p[axis]), half[axis], 1e-4f);
            // The corner has to lie on the side its face stands for: for f = 2 that is y = -1 * 2
            // = -2.
            EXPECT_NEAR(p[axes[f]], signs[f] * half[axes[f]], 1e-4f);
            EXPECT_FLOAT_EQ(v.texture[0], textures[k][0]);
            EXPECT_FLOAT_EQ(v.texture[1], textures[k][1]);
            for (int axis = 0; axis < 3; ++axis) {
                const float normal = v.colour[axis] - negative[f][k].colour[axis];
                // For the -Y face the green channel is 0 in the first capture and 1 in the second,
                // giving -1; the other two axes give 0 in both.
                EXPECT_NEAR(normal, axis == axes[f] ? signs[f] : 0.0f, 1e-3f);
            }
        }
        // Counter-clockwise seen from outside.
        const Point& a = corners[0];
        const Point& b = corners[1];
        const Point& c = corners[2];
        const float u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
        const float w[3] = {c.x - b.x, c.y - b.y, c.z - b.z};
        // The cross product of two successive edges points to the side from which the corners run
        // counter-clockwise. For +Z, u = (2, 0, 0) and w = (0, 4, 0) give a z of 8; multiplying by
        // the face's sign makes the same test fit the negative faces.
        const float cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        EXPECT_GT(cross[axes[f]] * signs[f], 0.0f);
    }
    // The +Z face runs over corners 3, 2, 1, 0: (-,-,+), (+,-,+), (+,+,+), (-,+,+).
    const Point first = eye(positive[0][0]);
    // The first and third corners are opposite ones, so together they fix where the face starts
    // and rule out a quad turned by a quarter or a half.
    EXPECT_NEAR(first.x, -1, 1e-4f);
    EXPECT_NEAR(first.y, -2, 1e-4f);
    const Point third = eye(positive[0][2]);
    EXPECT_NEAR(third.x, 1, 1e-4f);
    EXPECT_NEAR(third.y, 2, 1e-4f);
}

TEST_F(PrimitivesTest, CylinderSpansItsHeightWithBothCapsFacingOut)
{
    // Radius 1 and height 2, centred on the origin along Z, so the ends are expected at -1 and 1.
    Geometry shape = makeGeometry(Geometry::Cylinder, {1, 2});
    Primitives::Cylinder cylinder;
    cylinder.initialise(&shape, &properties, nullptr);
    cylinder.setGeometry(&shape);
    // The bounds start inverted, so the first vertex replaces both; a cylinder that emitted
    // nothing would fail the two checks below.
    float low = 1e9f, high = -1e9f;
    for (const FeedbackItem& item : captureFeedback([&] { cylinder.drawGeometry(RenderGlobals::Opaque); }))
        for (const FeedbackVertex& v : item.vertices) {
            low = std::min(low, eye(v).z);
            high = std::max(high, eye(v).z);
        }
    EXPECT_NEAR(low, -1, 1e-4f);
    EXPECT_NEAR(high, 1, 1e-4f);

    // With back faces culled, each end shows a filled disk only through its
    // cap: the side wall is seen edge-on.
    glEnable(GL_CULL_FACE);
    // The half turn about X brings the other end to the viewer. A cap wound the wrong way would be
    // culled there and leave the centre black.
    for (float turn : {0.0f, 180.0f}) {
        SCOPED_TRACE(turn);
        // Without the clear, the disk of the first turn would still light the pixels tested in the
        // second; the identity below likewise keeps the turns from adding up.
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glRotatef(turn, 1, 0, 0);
        cylinder.drawGeometry(RenderGlobals::Opaque);
        EXPECT_TRUE(lit(pixel(0), pixel(0)));
        EXPECT_TRUE(lit(pixel(0.8f), pixel(0)));
        // 0.8 is inside the radius of 1 and 1.2 outside it, so the disk must end between the two.
        EXPECT_FALSE(lit(pixel(1.2f), pixel(0)));
    }
}

TEST_F(PrimitivesTest, SphereOutlineIsItsRadius)
{
    Geometry shape = makeGeometry(Geometry::Sphere, {2});
    Primitives::Sphere sphere;
    sphere.initialise(&shape, &properties, nullptr);
    sphere.setGeometry(&shape);
    sphere.drawGeometry(RenderGlobals::Opaque);
    // Angles in radians around the outline. Probing at 1.8 and 2.3 instead of right at the radius
    // of 2 leaves room for the flat facets, which cut inside the true circle, and for rounding to
    // whole pixels.
    for (float angle : {0.0f, 0.7f, 1.6f, 3.1f, 4.4f}) {
        SCOPED_TRACE(angle);
        const float c = std::cos(angle), s = std::sin(angle);
        EXPECT_TRUE(lit(pixel(1.8f * c), pixel(1.8f * s)));
        EXPECT_FALSE(lit(pixel(2.3f * c), pixel(2.3f * s)));
    }
}

TEST_F(PrimitivesTest, InitialiseTakesTessellationFromTheRenderSettingsAndResetRestoresDefaults)
{
    // The numbers all differ, so a primitive that took its value from the wrong setting would be
    // noticed.
    properties.sphereSlices = 7;
    properties.sphereStacks = 5;
    properties.cylinderSlices = 9;
    properties.cylinderStacks = 3;
    properties.cylinderAxis = "x";
    // One sphere geometry serves all four primitives, because only the settings copied by
    // initialise are looked at and nothing is drawn.
    Geometry shape(Geometry::Sphere);
    Primitives::Sphere sphere;
    Primitives::Cylinder cylinder;
    Primitives::Sphyl sphyl;
    Primitives::Frustum frustum;
    sphere.initialise(&shape, &properties, nullptr);
    cylinder.initialise(&shape, &properties, nullptr);
    sphyl.initialise(&shape, &properties, nullptr);
    frustum.initialise(&shape, &properties, nullptr);
    EXPECT_EQ(sphere.getSlices(), 7);
    EXPECT_EQ(sphere.getStacks(), 5);
    EXPECT_EQ(cylinder.getSlices(), 9);
    EXPECT_EQ(cylinder.getStacks(), 3);
    EXPECT_EQ(cylinder.getAxis(), 'x');
    EXPECT_TRUE(cylinder.isCapped());
    // A sphyl mixes both groups: its side takes the cylinder's slices and stacks, its caps the
    // sphere's stacks.
    EXPECT_EQ(sphyl.getSlices(), 9);
    EXPECT_EQ(sphyl.getStacks(), 3);
    EXPECT_EQ(sphyl.getCapStacks(), 5);
    EXPECT_EQ(frustum.getSlices(), 9);
    for (RenderObject* object : std::initializer_list<RenderObject*>{&sphere, &cylinder, &sphyl, &frustum})
        EXPECT_TRUE(object->getDrawModes().getBits() & RenderGlobals::Strobe);

    // After reset the values must be the classes' own defaults and no longer the render settings
    // copied above.
    sphere.reset();
    cylinder.reset();
    sphyl.reset();
    frustum.reset();
    EXPECT_EQ(sphere.getSlices(), Primitives::Sphere::kDefaultSlices);
    EXPECT_EQ(sphere.getStacks(), Primitives::Sphere::kDefaultStacks);
    EXPECT_EQ(cylinder.getSlices(), Primitives::Cylinder::kDefaultSlices);
    EXPECT_EQ(cylinder.getAxis(), Primitives::Cylinder::kDefaultAxis);
    EXPECT_EQ(sphyl.getCapStacks(), Primitives::Sphyl::kDefaultCapStacks);
    EXPECT_EQ(frustum.getStacks(), Primitives::Frustum::kDefaultStacks);
}

TEST_F(PrimitivesTest, SphylAndFrustumSpanTheirLengths)
{
    // One primitive with its shape, the expected Z range and the largest distance from the Z axis.
    struct Case {
        RenderObject* object;
        Geometry shape;
        float low, high, radius;
    };
    Primitives::Sphyl sphyl;
    Primitives::Frustum frustum;
    // The sphyl's length of 2 excludes its caps: 1 + 0.5 gives the ends at -1.5 and 1.5. The
    // frustum isn't centred; it starts at z = 0 and ends at its height of 2, and its widest point
    // is the larger radius, 1.
    Case cases[] = {
        {&sphyl, makeGeometry(Geometry::Sphyl, {0.5f, 2}), -1.5f, 1.5f, 0.5f},
        {&frustum, makeGeometry(Geometry::Frustum, {1, 0.5f, 2}), 0.0f, 2.0f, 1.0f},
    };
    // Taken by reference because the primitives are given the address of c.shape, which has to
    // stay valid until the drawing is done.
    for (Case& c : cases) {
        c.object->initialise(&c.shape, &properties, nullptr);
        c.object->setGeometry(&c.shape);
        float low = 1e9f, high = -1e9f, widest = 0;
        for (const FeedbackItem& item : captureFeedback([&] { c.object->drawGeometry(RenderGlobals::Opaque); }))
            for (const FeedbackVertex& v : item.vertices) {
                const Point p = eye(v);
                low = std::min(low, p.z);
                high = std::max(high, p.z);
                widest = std::max(widest, std::hypot(p.x, p.y));
            }
        EXPECT_NEAR(low, c.low, 1e-3f);
        EXPECT_NEAR(high, c.high, 1e-3f);
        EXPECT_NEAR(widest, c.radius, 1e-3f);
    }
}

TEST_F(PrimitivesTest, PlaneIsAQuadOfP0ByP2)
{
    // The middle parameter is 9 so that using it as a size by mistake would overrun the view. The
    // expected half sizes are 2 / 2 = 1 across and 1 / 2 = 0.5 up.
    Geometry shape = makeGeometry(Geometry::Plane, {2, 9, 1});
    Primitives::Plane plane;
    plane.setGeometry(&shape);
    plane.drawGeometry(RenderGlobals::Opaque);
    const auto box = litBox();
    EXPECT_EQ(box[0], pixel(-1));
    EXPECT_EQ(box[2], pixel(1) - 1);
    EXPECT_EQ(box[1], pixel(-0.5f));
    EXPECT_EQ(box[3], pixel(0.5f) - 1);
}

TEST_F(PrimitivesTest, MeshDrawsTheKindsFacesScaledAndSkipsIndicesOutsideItsLists)
{
    Geometry shape = makeGeometry(Geometry::Mesh, {2, 2, 2});
    // The cast to a reference throws if the geometry's kind holds no mesh, so the lists below are
    // filled only for a real one.
    auto& mesh = dynamic_cast<Geometry::MeshType&>(shape.getGeometryType());
    mesh.vertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.faces().push_back({{0, 1, 2}, {}, {}});
    // Leaving out 7 and -1 turns these five corners into 0, 1, 2, the same triangle as the first
    // face, so both faces can be held to one expectation.
    mesh.faces().push_back({{0, 7, -1, 1, 2}, {}, {5}}); // two corners name no vertex
    Primitives::Mesh primitive;
    primitive.setGeometry(&shape);
    const auto items = captureFeedback([&] { primitive.drawGeometry(RenderGlobals::Opaque); });
    // Two items of three vertices each: the invalid corners must neither drop the face nor add
    // triangles to it.
    ASSERT_EQ(items.size(), 2u);
    // A polygon may reach the rasteriser starting at any corner.
    for (const FeedbackItem& item : items) {
        ASSERT_EQ(item.vertices.size(), 3u);
        std::vector<std::pair<float, float>> corners;
        for (const FeedbackVertex& v : item.vertices)
            corners.emplace_back(std::round(eye(v).x * 1000) / 1000, std::round(eye(v).y * 1000) / 1000);
        // Rounding to thousandths allows an exact comparison, and sorting removes the dependence
        // on the starting corner. The scale of 2 turns (1, 0) into (2, 0) and (0, 1) into (0, 2).
        std::sort(corners.begin(), corners.end());
        EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{{0, 0}, {0, 2}, {2, 0}}));
    }
}

TEST_F(PrimitivesTest, FileDrawsItsObjMeshScaledByP0)
{
    Geometry shape = makeGeometry(Geometry::File, {3});
    // The name has to be set before initialise, which is the call that reads the mesh.
    shape.setFileName(std::string(KESTROVA_TEST_DATA_DIR) + "/obj/plain.obj");
    Primitives::File file;
    file.initialise(&shape, &properties, nullptr);
    file.setGeometry(&shape);
    EXPECT_EQ(file.getModel().numFaces, 2);
    file.drawGeometry(RenderGlobals::Opaque);
    const auto box = litBox();
    // The picture's centre is column 32, and pixel(3) - 1 = 55 is the last column inside the
    // scaled mesh.
    EXPECT_EQ(box[0], pixel(0));
    EXPECT_EQ(box[2], pixel(3) - 1);
    EXPECT_EQ(box[1], pixel(0));
    EXPECT_EQ(box[3], pixel(3) - 1);

    file.reset();
    // Reset has to clear the counts together with the pointers, as a count left behind would lead
    // a reader through a null array.
    EXPECT_EQ(file.getModel().numFaces, 0);
    EXPECT_EQ(file.getModel().faces, nullptr);
}

TEST_F(PrimitivesTest, FileWithAnUnreadableMeshThrowsAndKeepsNoModel)
{
    TempDir dir;
    const auto path = dir / "broken.obj";
    // The face names vertices 1 to 3, but only one is defined, so the file parses line by line and
    // still describes no valid mesh.
    TempDir::writeFile(path, "v 0 0 0\nf 1 2 3\n");
    Geometry shape = makeGeometry(Geometry::File, {1});
    shape.setFileName(path.string());
    Primitives::File file;
    EXPECT_THROW(file.initialise(&shape, &properties, nullptr), IOException);
    // One vertex line was readable, yet nothing of it may remain after the exception.
    EXPECT_EQ(file.getModel().numVertices, 0);
    EXPECT_EQ(file.getModel().vertices, nullptr);
}

TEST_F(PrimitivesTest, FileWithoutAFileNameDrawsNothing)
{
    Geometry shape = makeGeometry(Geometry::File, {3});
    Primitives::File file;
    // A missing name isn't an error: initialise returns normally, unlike for a file that can't be
    // used, and drawing emits no primitives.
    file.initialise(&shape, &properties, nullptr);
    file.setGeometry(&shape);
    EXPECT_TRUE(captureFeedback([&] { file.drawGeometry(RenderGlobals::Opaque); }).empty());
}

TEST_F(PrimitivesTest, NullPrimitiveKeepsItsOwnerAndNeverDraws)
{
    rendertest::TestOwner owner;
    Geometry shape = makeGeometry(Geometry::Cuboid, {1, 1, 1});
    Primitives::Null null;
    // Of the arguments only the owner is kept. The geometry isn't stored and the object isn't
    // registered for recording, which the checks below confirm.
    null.initialise(&shape, &properties, &owner);
    EXPECT_EQ(null.getOwner(), &owner);
    EXPECT_EQ(null.getGeometry(), nullptr);
    EXPECT_FALSE(null.isDirty());
    EXPECT_EQ(null.getBufferIndex(), RenderObject::kNotRegistered);
    // Goes through draw and not drawGeometry, so the pass handling around the geometry is covered
    // too.
    EXPECT_TRUE(captureFeedback([&] { null.draw(RenderGlobals::Opaque); }).empty());
}

TEST_F(PrimitivesTest, CameraFrustumOfZeroVerticalApertureUsesTheSmallestAspectAndSkipsThePickPass)
{
    // Focal length 12.7 and horizontal aperture 1 make t = 1.
    Geometry shape = makeGeometry(Geometry::CameraFrustum, {12.7f, 1, 0, 1, 2, 1});
    Primitives::CameraFrustum frustum;
    frustum.initialise(&shape, &properties, nullptr);
    frustum.setGeometry(&shape);
    const unsigned bits = frustum.getDrawModes().getBits();
    EXPECT_TRUE(bits & RenderGlobals::Wireframe);
    EXPECT_TRUE(bits & RenderGlobals::Unlit);
    EXPECT_FALSE(bits & RenderGlobals::Pickable);

    // The pass is asked for directly, so it is drawGeometry itself that must refuse it, not just
    // the missing Pickable bit.
    EXPECT_TRUE(captureFeedback([&] { frustum.drawGeometry(RenderGlobals::Pickable); }).empty());

    // Half-heights of t * distance / 1e-5: squeezed into view by the camera.
    const float squeeze = 1e-5f;
    // At the far distance of 2 the half-height is 1 * 2 / 1e-5 = 200000, far beyond the view's 4.
    // Feedback returns clipped vertices, so without the scale the height would be cut at the
    // view's edge and could not be measured.
    glScalef(1, squeeze, 1);
    glTranslatef(0, 0, 1.5f);
    const auto items = captureFeedback([&] { frustum.drawGeometry(RenderGlobals::Opaque); });
    ASSERT_FALSE(items.empty());
    float maxX = 0, maxY = 0;
    for (const FeedbackItem& item : items)
        for (const FeedbackVertex& v : item.vertices) {
            // The modelview isn't the identity here, so these are positions after the squeeze and
            // the shift.
            const Point p = eye(v);
            maxX = std::max(maxX, std::fabs(p.x));
            maxY = std::max(maxY, std::fabs(p.y));
        }
    EXPECT_NEAR(maxX, 2, 1e-3f);                 // t * far * squeeze ratio
    EXPECT_NEAR(maxY, 2 / 1e-5f * squeeze, 1e-3f); // t * far / 1e-5, scaled back
}

namespace {

// A transform the frame buffer records: the translation set last.
class MovingObject : public HasBufferedTM {
public:
    void moveTo(float x, float y, float z)
    {
        // Starting from a fresh matrix makes each move absolute. Elements 12 to 14 are the
        // translation in the column-major layout OpenGL uses.
        m_matrix = QX::Matrix4();
        m_matrix.data()[12] = x;
        m_matrix.data()[13] = y;
        m_matrix.data()[14] = z;
    }
    void fillTM(QX::Matrix4& matrix) override { matrix = m_matrix; }
    const QX::Matrix4& getTMToBufferConst() override { return m_matrix; }

private:
    QX::Matrix4 m_matrix;
};

} // namespace

TEST_F(PrimitivesTest, AnimationDrawsItsBoxAndThePathAndPutsTheIteratorBack)
{
    FrameBuffer buffer;
    MovingObject object;
    // Registered before the first frame is recorded, so that the frames hold this object's matrix.
    buffer.registerTM(&object);
    const float path[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& p : path) {
        // The move has to come before the recording, as the frame takes the matrix the object has
        // at that moment.
        object.moveTo(p[0], p[1], p[2]);
        buffer.getRecordIterator().recordNextFrame();
    }
    FrameBufferIterator iterator(&buffer);
    iterator.goToFrame(2);
    // Cleared after goToFrame so that a flag found set at the end can only come from the drawing.
    iterator.setChanged(false);

    Geometry shape = makeGeometry(Geometry::Animation, {0.5f, 0.5f, 0.5f});
    Primitives::Animation animation;
    animation.initialise(&shape, &properties, nullptr);
    animation.setGeometry(&shape);
    animation.setPath(&iterator);
    EXPECT_TRUE(animation.getDrawModes().getBits() & RenderGlobals::PathShown);

    const auto items = captureFeedback([&] { animation.drawGeometry(RenderGlobals::Opaque); });
    std::vector<Point> segments;
    int polygons = 0;
    for (const FeedbackItem& item : items) {
        // Polygons belong to the box; the other items are the path's lines.
        if (item.token == GL_POLYGON_TOKEN)
            ++polygons;
        else
            for (const FeedbackVertex& v : item.vertices)
                segments.push_back(eye(v));
    }
    EXPECT_EQ(polygons, 12); // the box's six quads
    // Four recorded points give two separate segments of two vertices, (0,0)-(1,0) and
    // (1,1)-(0,1). A connected strip would give three segments and six vertices.
    ASSERT_EQ(segments.size(), 4u);
    const float expected[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(segments[i].x, expected[i][0], 1e-4f);
        EXPECT_NEAR(segments[i].y, expected[i][1], 1e-4f);
    }
    // Drawing the path walks the iterator over the frames, so it has to restore both the frame and
    // the changed flag for whoever else uses it.
    EXPECT_EQ(iterator.getFrameNumber(), 2);
    EXPECT_FALSE(iterator.isChanged());
}

TEST_F(PrimitivesTest, AnimationWithOneFrameDrawsOnlyItsBox)
{
    FrameBuffer buffer;
    FrameBufferIterator iterator(&buffer);
    // The precondition of the test: with fewer than two frames there is no pair of points to join.
    ASSERT_LT(iterator.getNumFrames(), 2);
    Geometry shape = makeGeometry(Geometry::Animation, {0.5f, 0.5f, 0.5f});
    Primitives::Animation animation;
    animation.initialise(&shape, &properties, nullptr);
    animation.setGeometry(&shape);
    animation.setPath(&iterator);
    for (const FeedbackItem& item : captureFeedback([&] { animation.drawGeometry(RenderGlobals::Opaque); }))
        EXPECT_EQ(item.token, GL_POLYGON_TOKEN);
}
