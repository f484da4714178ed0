/*
 * Draws the translate, rotate, resize and force handle graphics into an offscreen OpenGL context
 * and checks what they leave behind: names, colours, pixels and GL state. Picking is checked with
 * GL_SELECT passes whose hit records are reduced to a set of names, and drawing by reading the
 * colour buffer back and looking near projected points. The fixture owns the context and a
 * renderer whose tool scale and line width the tests can change. Projection of a point uses the
 * matrices current at that moment, so a test sets its view before it projects, picks or draws.
 */
#include "platform/gl/Context.h"
#include "platform/gl/CurrentContext.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tools/handles/ForceApplicatorHandleGraphic.h"
#include "tools/cameras/CentralProjection.h"
#include "tools/handles/ResizeHandleGraphic.h"
#include "tools/handles/RotateHandleGraphic.h"
#include "tools/handles/TranslateHandleGraphic.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using ToolGraphics::ForceApplicatorHandleGraphic;
using ToolGraphics::ResizeHandleGraphic;
using ToolGraphics::RotateHandleGraphic;
using ToolGraphics::TranslateHandleGraphic;

// The display settings the graphics read; the rest records.
class HandleSettingsRenderer : public nodetest::RecordingRenderer {
public:
    float getToolScale() override { return toolScale; }
    float getToolLineWidth() override { return toolLineWidth; }

    // With this scale a fresh graphic has a size of 0.5 world units, since its size factor and
    // view scale both start at 1. Tests that need a smaller handle overwrite the field.
    float toolScale = 0.5f;
    float toolLineWidth = 1.5f;
};

using Rgb = std::array<int, 3>;

// The view is square, so one world unit covers the same number of pixels across and up: 128 with
// the orthographic range of -1 to 1.
constexpr int kHandleView = 256;
// Screen pixels per world unit with the fixture's orthographic view.
constexpr float kHandleTestPixelsPerUnit = kHandleView / 2.0f;
// Allowed difference per channel, in steps of 255. A dimmed channel is 0.3 * 255 = 76.5, which may
// be stored as 76 or 77, and both must pass.
constexpr int kByteTolerance = 3;
constexpr int kDim = 77; // 0.3 of full brightness
constexpr int kFull = 255;
// Yellow marks the engaged part in the colour tables. Black is the clear colour, and the force
// test also uses it to say that nothing is drawn.
const Rgb kYellow {kFull, kFull, 0};
const Rgb kBlack {0, 0, 0};

// Gives each test a fresh context of 256 by 256 pixels, cleared to black, with the orthographic
// view set. The static helpers work on whatever context is current, so they need a live fixture.
class HandleGraphicTest : public ::testing::Test {
protected:
    HandleGraphicTest()
        : m_context(kHandleView, kHandleView)
        , m_current(m_context)
    {
        // GL calls work only once a context is current, which the member initialisers above have
        // seen to before the body starts.
        glViewport(0, 0, kHandleView, kHandleView);
        setOrthographic();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Sets a view without perspective in which x and y from -1 to 1 fill the window and the origin
    // falls on its middle. It also clears the modelview matrix, so it undoes turnView, and it
    // leaves GL_MODELVIEW as the matrix mode.
    static void setOrthographic()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1.0, 1.0, -1.0, 1.0, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // A view from above and to the side, so every axis and corner has a
    // place of its own on screen.
    static void turnView()
    {
        glMatrixMode(GL_MODELVIEW);
        // Starting from identity keeps repeated calls from adding up. The rotation written last
        // acts on the vertices first: they turn by -35 degrees about Y and are then tilted by 25
        // degrees about X.
        glLoadIdentity();
        glRotatef(25.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(-35.0f, 0.0f, 1.0f, 0.0f);
    }

    // The top names of the hit records of a GL_SELECT pass; with a pick
    // point, only within a few pixels of it.
    static std::set<GLuint> pickNames(HandleGraphic& graphic, const GLdouble* windowPoint = nullptr)
    {
        // Room for 1024 values. If the records do not fit, glRenderMode later returns -1, which
        // fails the check on `hits` and leaves the record loop without a round.
        std::vector<GLuint> buffer(1024);
        // The buffer has to be registered before select mode is entered, because GL rejects a
        // change of buffer while selecting.
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        GLdouble projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        if (windowPoint) {
            GLint viewport[4];
            glGetIntegerv(GL_VIEWPORT, viewport);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // The pick matrix must stand to the left of the normal projection, so it is loaded
            // first and the saved projection multiplied onto it. That narrows the view volume to a
            // square of 3 by 3 pixels around the point, and what falls outside gives no hit.
            gluPickMatrix(windowPoint[0], windowPoint[1], 3.0, 3.0, viewport);
            glMultMatrixd(projection);
            glMatrixMode(GL_MODELVIEW);
        }
        glRenderMode(GL_SELECT);
        // Name stack calls have an effect only in select mode, so this follows glRenderMode. The
        // stack starts empty and the graphic has to push its own names, then pop them again, as
        // the depth check below confirms.
        glInitNames();
        graphic.draw(GL_SELECT, nullptr);
        GLint depth = -1;
        glGetIntegerv(GL_NAME_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 0) << "name stack left as found";
        // Leaving select mode is what returns the number of hit records and completes the buffer,
        // so the records are read after this call.
        const GLint hits = glRenderMode(GL_RENDER);
        glMatrixMode(GL_PROJECTION);
        // Puts the caller's projection back, so that a later project or pickNames call sees the
        // full view and not the 3 pixel square.
        glLoadMatrixd(projection);
        glMatrixMode(GL_MODELVIEW);
        EXPECT_GE(hits, 0) << "select buffer overflow";
        std::set<GLuint> names;
        std::size_t at = 0;
        for (GLint hit = 0; hit < hits; ++hit) {
            // A record holds the name count, the least and greatest depth, then the names from
            // bottom to top. For {1, near, far, 5} the top name is at index 0 + 2 + 1 = 3, and the
            // next record starts at 0 + 3 + 1 = 4.
            const GLuint count = buffer[at];
            // Something drawn with an empty name stack gives a record of three values without a
            // name. Index 2 + 0 would then read a depth as a name.
            if (count > 0)
                names.insert(buffer[at + 2 + count]);
            at += 3 + count;
        }
        return names;
    }

    // Returns the window position of a world point under the current matrices and viewport. Window
    // y counts from the bottom, as in glReadPixels, so the result can index the pixels without a
    // flip. The depth is dropped.
    static std::array<GLdouble, 2> project(float x, float y, float z)
    {
        GLdouble modelview[16];
        GLdouble projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble wx = 0;
        GLdouble wy = 0;
        GLdouble wz = 0;
        gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz);
        return {wx, wy};
    }

    static std::vector<unsigned char> readPixels()
    {
        // Four bytes a pixel make rows of 1024 bytes, a multiple of GL's default pack alignment of
        // 4, so no padding comes between rows and `pixel` can compute offsets directly.
        std::vector<unsigned char> rgba(kHandleView * kHandleView * 4);
        glReadPixels(0, 0, kHandleView, kHandleView, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // Picks the colour of one pixel and leaves out alpha. Pixel (1, 2) starts at byte (2 * 256 +
    // 1) * 4 = 2052. The coordinates are not checked here, so callers must keep them from 0 to
    // 255.
    static Rgb pixel(const std::vector<unsigned char>& rgba, int x, int y)
    {
        const unsigned char* p = &rgba[(y * kHandleView + x) * 4];
        return {p[0], p[1], p[2]};
    }

    static bool near(const Rgb& a, const Rgb& b)
    {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > kByteTolerance)
                return false;
        return true;
    }

    // Whether a pixel within two of the window point has the colour.
    static bool colourNear(const std::vector<unsigned char>& rgba, std::array<GLdouble, 2> at, const Rgb& wanted)
    {
        // Searches the 5 by 5 pixels around the rounded point, because a thin line may be
        // rasterised a pixel beside its projected position. One match is enough, and positions
        // outside the image are skipped before `pixel` is called.
        const int cx = static_cast<int>(std::lround(at[0]));
        const int cy = static_cast<int>(std::lround(at[1]));
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                if (x >= 0 && y >= 0 && x < kHandleView && y < kHandleView && near(pixel(rgba, x, y), wanted))
                    return true;
        return false;
    }

    // Columns of the lit pixels: leftmost and rightmost.
    static std::array<int, 2> litColumns(const std::vector<unsigned char>& rgba)
    {
        // An image without lit pixels leaves {256, -1}, so a right column of -1 tells that nothing
        // was drawn. The comparison with black is exact, so even a faint pixel counts.
        std::array<int, 2> span {kHandleView, -1};
        for (int y = 0; y < kHandleView; ++y)
            for (int x = 0; x < kHandleView; ++x)
                if (pixel(rgba, x, y) != kBlack) {
                    span[0] = std::min(span[0], x);
                    span[1] = std::max(span[1], x);
                }
        return span;
    }

    // Graphics made in a test body are destroyed before the fixture's members, so this renderer
    // and the GL context outlive them.
    HandleSettingsRenderer m_renderer;

private:
    platform::gl::Context m_context;
    platform::gl::CurrentContext m_current;
};

// One kind of handle graphic: how to make it, and the first and last part name it accepts, both
// included.
struct KindCase {
    std::string kind;
    std::function<std::unique_ptr<HandleGraphic>(Renderer&)> make;
    int first;
    int last;
};

std::vector<KindCase> allKinds()
{
    return {
        {"translate", [](Renderer& r) { return std::make_unique<TranslateHandleGraphic>(r); }, 0, 6},
        {"rotate", [](Renderer& r) { return std::make_unique<RotateHandleGraphic>(r); }, 0, 4},
        {"resize", [](Renderer& r) { return std::make_unique<ResizeHandleGraphic>(r); }, 0, 6},
        {"force", [](Renderer& r) { return std::make_unique<ForceApplicatorHandleGraphic>(r); },
            ForceApplicatorHandleGraphic::kArrowName, ForceApplicatorHandleGraphic::kStrengthName},
    };
}

// Runs the shared select, deselect and reset rules over all four kinds. An accepted name engages
// that part and dims the graphic to 0.3; a name outside the range engages nothing.
TEST_F(HandleGraphicTest, SelectEngagesOnlyNamesOfTheKind)
{
    for (const KindCase& c : allKinds()) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<HandleGraphic> graphic = c.make(m_renderer);
        EXPECT_EQ(graphic->getFirstName(), c.first);
        EXPECT_EQ(graphic->getLastName(), c.last);
        EXPECT_EQ(graphic->getPickedName(), HandleGraphic::kNoName);
        EXPECT_FLOAT_EQ(graphic->getIntensity(), 1.0f);

        // The names just outside either end. On a graphic that has not been engaged yet, a refused
        // name must not dim it either.
        for (int name : {c.first - 1, c.last + 1}) {
            graphic->select(name);
            EXPECT_EQ(graphic->getPickedName(), HandleGraphic::kNoName) << name;
            EXPECT_FLOAT_EQ(graphic->getIntensity(), 1.0f) << name;
        }
        for (int name : {c.first, c.last}) {
            graphic->select(name);
            EXPECT_EQ(graphic->getPickedName(), name);
            EXPECT_FLOAT_EQ(graphic->getIntensity(), 0.3f);
        }
        // Out of range after an engagement: nothing engaged, still dimmed.
        graphic->select(c.last + 1);
        EXPECT_EQ(graphic->getPickedName(), HandleGraphic::kNoName);
        EXPECT_FLOAT_EQ(graphic->getIntensity(), 0.3f);

        // Unlike a refused name, deselect brings the full intensity back as well as freeing the
        // part.
        graphic->select(c.first);
        graphic->deselect();
        EXPECT_EQ(graphic->getPickedName(), HandleGraphic::kNoName);
        EXPECT_FLOAT_EQ(graphic->getIntensity(), 1.0f);

        // The size is size factor times view scale times the renderer's tool scale, here 0.5 * 4.0
        // * 0.5 = 1.0. All values are moved off their defaults first, so that the checks after
        // reset mean something.
        graphic->setSizeFactor(0.5f);
        graphic->setViewScale(4.0f);
        graphic->select(c.first);
        EXPECT_FLOAT_EQ(graphic->getSize(), 0.5f * 4.0f * 0.5f);
        graphic->reset();
        EXPECT_FLOAT_EQ(graphic->getSizeFactor(), 1.0f);
        EXPECT_FLOAT_EQ(graphic->getViewScale(), 1.0f);
        EXPECT_FLOAT_EQ(graphic->getIntensity(), 1.0f);
        EXPECT_EQ(graphic->getPickedName(), HandleGraphic::kNoName);
    }
}

// Checks what reset does to the members each kind adds. The resize style survives it, while the
// displayed scale, the cones, the rotate radius and the force strength return to their initial
// values.
TEST_F(HandleGraphicTest, KindsResetTheirOwnMembers)
{
    ResizeHandleGraphic resize(m_renderer);
    EXPECT_EQ(resize.getStyle(), ResizeHandleGraphic::kInitialStyle);
    resize.setStyle(ResizeHandleGraphic::kBoxStyle);
    resize.setDisplayedScale(QX::Vector3(2.0f, 3.0f, 4.0f));
    resize.reset();
    EXPECT_EQ(resize.getStyle(), ResizeHandleGraphic::kBoxStyle);
    EXPECT_FLOAT_EQ(resize.getDisplayedScale()[0], 1.0f);
    EXPECT_FLOAT_EQ(resize.getDisplayedScale()[2], 1.0f);

    TranslateHandleGraphic translate(m_renderer);
    translate.setDrawCones(false);
    translate.reset();
    EXPECT_TRUE(translate.getDrawCones());

    RotateHandleGraphic rotate(m_renderer);
    // Drawing sets the radius to the drawn size, 0.5 at the default tool scale. Reset then gives
    // 1.0 without another draw.
    rotate.draw(GL_RENDER, nullptr);
    EXPECT_FLOAT_EQ(rotate.getRadius(), 0.5f);
    rotate.reset();
    EXPECT_FLOAT_EQ(rotate.getRadius(), 1.0f);

    ForceApplicatorHandleGraphic force(m_renderer);
    force.setStrength(0.25f);
    force.reset();
    EXPECT_FLOAT_EQ(force.getStrength(), 1.0f);
}

// A graphic and the complete set of names a select pass over the whole view must report. It is a
// set because several pieces of a graphic can carry the same name and give several hits.
struct NameLayoutCase {
    std::string graphic;
    std::function<std::unique_ptr<HandleGraphic>(Renderer&)> make;
    std::set<GLuint> names;
};

// Makes a resize graphic with its style already set, so that the style can be part of a case
// table.
std::unique_ptr<HandleGraphic> resizeInStyle(Renderer& renderer, int style)
{
    auto graphic = std::make_unique<ResizeHandleGraphic>(renderer);
    graphic->setStyle(style);
    return graphic;
}

// The resize styles differ in what can be picked: style 3 offers all seven names, style 2 offers
// 2, 5 and 6, and styles 1 and 0 offer just 6, as does a graphic whose style was never set.
TEST_F(HandleGraphicTest, SelectPassGivesEachKindsNameLayout)
{
    const std::vector<NameLayoutCase> cases = {
        {"translate", [](Renderer& r) { return std::make_unique<TranslateHandleGraphic>(r); }, {0, 1, 2, 3, 4, 5, 6}},
        {"rotate", [](Renderer& r) { return std::make_unique<RotateHandleGraphic>(r); }, {0, 1, 2, 3, 4}},
        {"resize box", [](Renderer& r) { return resizeInStyle(r, 3); }, {0, 1, 2, 3, 4, 5, 6}},
        {"resize radial", [](Renderer& r) { return resizeInStyle(r, 2); }, {2, 5, 6}},
        {"resize sphere", [](Renderer& r) { return resizeInStyle(r, 1); }, {6}},
        {"resize generic", [](Renderer& r) { return resizeInStyle(r, 0); }, {6}},
        {"resize initial", [](Renderer& r) { return std::make_unique<ResizeHandleGraphic>(r); }, {6}},
        {"force shown",
            [](Renderer& r) {
                auto force = std::make_unique<ForceApplicatorHandleGraphic>(r);
                // The force arrow appears only while dimmed. Setting the intensity directly shows
                // it without engaging a part; the hidden case stays at 1.0 and gives no hits.
                force->setIntensity(0.3f);
                return force;
            },
            {10}},
        {"force hidden", [](Renderer& r) { return std::make_unique<ForceApplicatorHandleGraphic>(r); }, {}},
    };
    // Geometry outside the view volume gives no hits, so the handles must fit. At 0.4 the
    // translate axis with its cone reaches 1.5 * 0.4 = 0.6, inside the limit of 1.
    m_renderer.toolScale = 0.4f;
    for (const NameLayoutCase& c : cases) {
        SCOPED_TRACE(c.graphic);
        std::unique_ptr<HandleGraphic> graphic = c.make(m_renderer);
        turnView();
        EXPECT_EQ(pickNames(*graphic), c.names);
    }
}

// Picks at chosen points and expects exactly the names there, so a neighbouring part that also
// answers fails the test. The points are multiples of the graphic's size and follow it if the
// scale changes.
TEST_F(HandleGraphicTest, PickPointsMapToHandleParts)
{
    TranslateHandleGraphic translate(m_renderer);
    const float s = translate.getSize();
    const float p = TranslateHandleGraphic::kPlaneCorner * s;
    turnView();
    struct Probe {
        std::string part;
        std::array<float, 3> at;
        std::set<GLuint> names;
    };
    const std::vector<Probe> probes = {
        {"X axis", {0.7f * s, 0.0f, 0.0f}, {0}},
        {"Y cone", {0.0f, 1.2f * s, 0.0f}, {1}},
        {"Z axis", {0.0f, 0.0f, 0.7f * s}, {2}},
        {"YZ corner", {0.0f, p, p}, {3}},
        {"XZ corner", {p, 0.0f, p}, {4}},
        {"XY corner", {p, p, 0.0f}, {5}},
        {"free square", {0.15f * s, 0.15f * s, 0.15f * s}, {6}},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.part);
        // The projection must use the turned view that the pick will draw with. It stays valid
        // over the loop because pickNames restores the matrices it changes.
        const auto window = project(probe.at[0], probe.at[1], probe.at[2]);
        EXPECT_EQ(pickNames(translate, window.data()), probe.names);
    }

    // Looking down Z, a click on the Z ring also lands on the trackball
    // disk inside it.
    RotateHandleGraphic rotate(m_renderer);
    setOrthographic();
    const float r = rotate.getSize();
    // The point lies at distance r from the centre: both coordinates are 0.5 * 0.707 = 0.354. On
    // the diagonal it keeps clear of the other two rings, which are seen edge-on along the axes.
    const float diagonal = r * static_cast<float>(std::sqrt(0.5));
    const auto onRing = project(diagonal, diagonal, 0.0f);
    EXPECT_EQ(pickNames(rotate, onRing.data()), (std::set<GLuint> {2, 4}));
    // At (0.15, 0.10) the point is about 0.18 from the centre, well within the ring radius of 0.5,
    // so just the disk answers.
    const auto inside = project(0.3f * r, 0.2f * r, 0.0f);
    EXPECT_EQ(pickNames(rotate, inside.data()), (std::set<GLuint> {4}));
    // The outer ring has 1.2 times the radius, so the point is 0.6 units or about 77 pixels below
    // the centre, outside the trackball disk.
    const auto onViewRing = project(0.0f, -1.2f * r, 0.0f);
    EXPECT_EQ(pickNames(rotate, onViewRing.data()), (std::set<GLuint> {3}));
}

// Draws the translate handle idle and with each part engaged, then samples one point on every
// part. Engaging a plane also turns its two axes yellow, and the free square turns all three axes
// yellow but leaves the corners dimmed.
TEST_F(HandleGraphicTest, TranslateColoursShowTheEngagedPart)
{
    struct ColourCase {
        std::string state;
        int select; // kNoName: deselected
        Rgb xAxis, yAxis, zAxis, yzCorner, xzCorner, xyCorner, freeSquare;
    };
    const Rgb dimCyan {0, kDim, kDim};
    const std::vector<ColourCase> cases = {
        {"idle", HandleGraphic::kNoName, {kFull, 0, 0}, {0, kFull, 0}, {0, 0, kFull}, {0, kFull, kFull},
            {0, kFull, kFull}, {0, kFull, kFull}, {kFull, 0, kFull}},
        {"X", 0, kYellow, {0, kDim, 0}, {0, 0, kDim}, dimCyan, dimCyan, dimCyan, {kDim, 0, kDim}},
        {"Y", 1, {kDim, 0, 0}, kYellow, {0, 0, kDim}, dimCyan, dimCyan, dimCyan, {kDim, 0, kDim}},
        {"Z", 2, {kDim, 0, 0}, {0, kDim, 0}, kYellow, dimCyan, dimCyan, dimCyan, {kDim, 0, kDim}},
        {"YZ", 3, {kDim, 0, 0}, kYellow, kYellow, kYellow, dimCyan, dimCyan, {kDim, 0, kDim}},
        {"XZ", 4, kYellow, {0, kDim, 0}, kYellow, dimCyan, kYellow, dimCyan, {kDim, 0, kDim}},
        {"XY", 5, kYellow, kYellow, {0, 0, kDim}, dimCyan, dimCyan, kYellow, {kDim, 0, kDim}},
        {"free", 6, kYellow, kYellow, kYellow, dimCyan, dimCyan, dimCyan, kYellow},
    };
    TranslateHandleGraphic graphic(m_renderer);
    const float s = graphic.getSize();
    const float p = TranslateHandleGraphic::kPlaneCorner * s;
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.state);
        // Frees the part of the previous case and restores full intensity, without which an idle
        // state could not be told from a dimmed one.
        graphic.deselect();
        if (c.select != HandleGraphic::kNoName)
            graphic.select(c.select);
        glClear(GL_COLOR_BUFFER_BIT);
        turnView();
        graphic.draw(GL_RENDER, nullptr);
        const auto rgba = readPixels();
        EXPECT_TRUE(colourNear(rgba, project(0.7f * s, 0, 0), c.xAxis));
        EXPECT_TRUE(colourNear(rgba, project(0, 0.7f * s, 0), c.yAxis));
        EXPECT_TRUE(colourNear(rgba, project(0, 0, 0.7f * s), c.zAxis));
        EXPECT_TRUE(colourNear(rgba, project(0, p, p), c.yzCorner));
        EXPECT_TRUE(colourNear(rgba, project(p, 0, p), c.xzCorner));
        EXPECT_TRUE(colourNear(rgba, project(p, p, 0), c.xyCorner));
        auto squareEdge = project(0.15f * s, 0.15f * s, 0.15f * s);
        // Moves the sample from the centre of the square to its right edge, in window pixels:
        // kFreeHalfSize * 0.5 * 128. This counts on the square facing the screen however the view
        // is turned.
        squareEdge[0] += TranslateHandleGraphic::kFreeHalfSize * s * kHandleTestPixelsPerUnit;
        EXPECT_TRUE(colourNear(rgba, squareEdge, c.freeSquare));
    }
}

// Covers the four kinds plus the resize graphic in styles 0 to 4, nine graphics in all. Drawing
// must put back the stack depths, the current colour and the line width, and must leave a colour
// buffer to draw to.
TEST_F(HandleGraphicTest, DrawingLeavesTheStacksAndColourAsFound)
{
    std::vector<std::unique_ptr<HandleGraphic>> graphics;
    for (const KindCase& c : allKinds())
        graphics.push_back(c.make(m_renderer));
    for (int style = 0; style <= 4; ++style)
        graphics.push_back(resizeInStyle(m_renderer, style));
    for (auto& graphic : graphics) {
        // An engaged graphic is dimmed, which also makes the force arrow appear; otherwise that
        // graphic would pass by drawing nothing.
        graphic->select(graphic->getFirstName());
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        // A width of 3 differs from the renderer's 1.5, so a width left behind by the graphic
        // shows in the check below.
        glLineWidth(3.0f);
        GLint before[2] = {};
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &before[0]);
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &before[1]);
        graphic->draw(GL_RENDER, nullptr);
        GLint after[2] = {};
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after[0]);
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &after[1]);
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[1], before[1]);
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[1], 0.5f);
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_FLOAT_EQ(width, 3.0f);
        GLint drawBuffer = 0;
        glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
        EXPECT_NE(drawBuffer, GL_NONE);
        // Reading the error also catches an overflow or underflow of a GL stack during the draw.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Draws the same handle from distances 10 and 20. The world size must double with the distance so
// that the picture stays the same to within a pixel.
TEST_F(HandleGraphicTest, DoubleViewSpanDoublesWorldSizeAndKeepsScreenSize)
{
    m_renderer.toolScale = 0.15f;
    const bool yUp = true;
    const bool orthoLock = false;
    // The two switches are passed by address, so they are declared before the camera and outlive
    // it.
    QXCamera::CentralProjection camera(&yUp, &orthoLock);
    camera.setViewportSize(kHandleView, kHandleView);
    TranslateHandleGraphic graphic(m_renderer);
    const QX::Vector4 origin(0.0f, 0.0f, 0.0f, 1.0f);
    std::vector<float> worldSizes;
    std::vector<std::array<int, 2>> spans;
    for (float distance : {10.0f, 20.0f}) {
        camera.setCurrentOrbit(
            {0.0f, 0.0f, distance, QX::Vector3(0.0f, 0.0f, -1.0f), origin, QX::Vector4(0.0f, 1.0f, 0.0f, 0.0f)});
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        camera.applyProjection();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        camera.applyView();
        // Feeds the extent of the view at the handle's position into the size. It has to happen
        // after the orbit is set and before the size is read or the handle drawn.
        graphic.setViewScale(camera.getViewSizeAt(origin));
        worldSizes.push_back(graphic.getSize());
        glClear(GL_COLOR_BUFFER_BIT);
        graphic.draw(GL_RENDER, nullptr);
        spans.push_back(litColumns(readPixels()));
    }
    EXPECT_NEAR(worldSizes[1], 2.0f * worldSizes[0], 1e-4f * worldSizes[1]);
    // About 15 percent of the view: the X axis with its cone reaches 1.5 s.
    const int width = spans[0][1] - spans[0][0];
    // The expected width is 1.5 * 0.15 * 256 = 57.6 pixels, with 4 pixels allowed for rasterising
    // and perspective.
    EXPECT_NEAR(width, 1.5 * 0.15 * kHandleView, 4.0);
    EXPECT_NEAR(spans[1][0], spans[0][0], 1);
    EXPECT_NEAR(spans[1][1], spans[0][1], 1);
}

// Doubling the displayed X scale must lengthen the axis line and move the end cube outwards, but
// leave the cube's width alone.
TEST_F(HandleGraphicTest, ResizeStretchKeepsCubeShape)
{
    m_renderer.toolScale = 0.4f;
    ResizeHandleGraphic graphic(m_renderer);
    graphic.setStyle(ResizeHandleGraphic::kBoxStyle);
    const float s = graphic.getSize();
    struct Seen {
        bool lineAtOnePointFive;
        // Starting values that the first matching pixel replaces through min and max.
        int cubeLeft = kHandleView;
        int cubeRight = -1;
    };
    std::vector<Seen> seen;
    for (float stretch : {1.0f, 2.0f}) {
        graphic.setDisplayedScale(QX::Vector3(stretch, 1.0f, 1.0f));
        glClear(GL_COLOR_BUFFER_BIT);
        setOrthographic();
        graphic.draw(GL_RENDER, nullptr);
        const auto rgba = readPixels();
        Seen row;
        // With a size of 0.4 this point is at x = 0.6, about column 205. The unstretched axis ends
        // before it and the doubled one passes it.
        row.lineAtOnePointFive = colourNear(rgba, project(1.5f * s, 0.0f, 0.0f), {kFull, 0, 0});
        // A row through the cube above the axis line.
        const auto centre = project(stretch * ResizeHandleGraphic::kCubeCentre * s, 0.0f, 0.0f);
        // Three pixels above the axis, the row misses the thin axis line, so the red pixels found
        // belong to the cube.
        const int y = static_cast<int>(std::lround(centre[1])) + 3;
        for (int x = static_cast<int>(0.5 * kHandleView); x < kHandleView; ++x)
            if (pixel(rgba, x, y) == Rgb {kFull, 0, 0}) {
                row.cubeLeft = std::min(row.cubeLeft, x);
                row.cubeRight = std::max(row.cubeRight, x);
            }
        EXPECT_NEAR((row.cubeLeft + row.cubeRight) / 2.0, centre[0], 1.0) << stretch;
        seen.push_back(row);
    }
    EXPECT_FALSE(seen[0].lineAtOnePointFive);
    EXPECT_TRUE(seen[1].lineAtOnePointFive);
    const int cubeWidth = seen[0].cubeRight - seen[0].cubeLeft;
    // The cube's full width is twice its half size, 2 * kCubeHalfSize * 0.4 * 128 pixels.
    EXPECT_NEAR(cubeWidth, 2.0 * ResizeHandleGraphic::kCubeHalfSize * s * kHandleTestPixelsPerUnit, 1.5);
    EXPECT_NEAR(seen[1].cubeRight - seen[1].cubeLeft, cubeWidth, 1);
}

// The arrow is drawn only while the graphic is dimmed and its strength is not being dragged:
// magenta when released, yellow while the arrow itself is held.
TEST_F(HandleGraphicTest, ForceArrowShowsWhileDimmedInItsColours)
{
    ForceApplicatorHandleGraphic force(m_renderer);
    // A small strength keeps the arrow in view; a strength of 1 alone would span the whole half
    // view.
    force.setStrength(0.2f);
    const float s = force.getSize();
    // The shaft runs from the origin towards negative x, and its length is the strength plus a
    // part that grows with the handle size.
    const float end = -(0.2f + ForceApplicatorHandleGraphic::kShaftExtra * s);
    struct ForceCase {
        std::string state;
        float intensity;
        int select;
        Rgb shaft;
    };
    const std::vector<ForceCase> cases = {
        {"hidden before use", 1.0f, HandleGraphic::kNoName, kBlack},
        {"released", 0.3f, HandleGraphic::kNoName, {kFull, 0, kFull}},
        {"arrow dragged", 0.3f, ForceApplicatorHandleGraphic::kArrowName, kYellow},
        {"strength dragged", 0.3f, ForceApplicatorHandleGraphic::kStrengthName, kBlack},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(c.state);
        force.deselect();
        if (c.select != HandleGraphic::kNoName)
            force.select(c.select);
        // Must come after deselect and select, since both of them change the intensity.
        force.setIntensity(c.intensity);
        glClear(GL_COLOR_BUFFER_BIT);
        setOrthographic();
        force.draw(GL_RENDER, nullptr);
        const auto rgba = readPixels();
        // Black in the table stands for no arrow at all, so the whole image is checked and not a
        // point, where a search for black would match the background.
        if (c.shaft == kBlack) {
            EXPECT_EQ(litColumns(rgba)[1], -1) << "nothing drawn";
            continue;
        }
        EXPECT_TRUE(colourNear(rgba, project(0.5f * end, 0.0f, 0.0f), c.shaft));
        EXPECT_TRUE(colourNear(rgba, project(end, 0.0f, 0.0f), c.shaft));
    }
}

} // namespace
