// The renderer's frame (every pass of every viewport the layout shows,
// handed to the renderer thread and waited for) against the bare cost of
// the triangles it draws: the scene pass's polygons, caught once through
// OpenGL feedback, sent again in immediate mode on the same context.
#include "base/core/persist/FileProject.h"
#include "base/core/util/Log.h"
#include "platform/os/MessageHook.h"
#include "platform/ui/Application.h"
#include "render/renderer/OglRenderer.h"
#include "render/renderer/RenderObject.h"
#include "render/renderer/RenderRegistration.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/PrimitiveFactory.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBoxesPerSide = 6;
// Room for 4194304 floats. A triangle takes 11 of them (token, vertex count, three vertices of
// three floats), so about 381300 triangles fit.
constexpr GLsizei kFeedbackFloats = 1 << 22;

QX::Matrix4 translation(float x, float y, float z)
{
    QX::Matrix4 m;
    m(3, 0) = x;
    m(3, 1) = y;
    m(3, 2) = z;
    return m;
}

// Parameters are written by position from 0, so the list must not be longer than what the kind
// holds: {1.0f, 0.6f} sets parameters 0 and 1 and leaves the others as constructed.
Geometry shape(Geometry::Kind kind, std::initializer_list<float> params)
{
    Geometry geometry(kind);
    int i = 0;
    for (float p : params)
        *geometry.getParamPtr(i++) = p;
    return geometry;
}

// The demo scene (grid, boxes, joints with limits) in a renderer of its
// own, drawing off screen.
struct Scene {
    Scene()
    {
        // Has to come before the application starts, since Qt picks its platform then. The final 0
        // keeps a value already set in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = platform::ui::Application::start(argc, argv, "viewport_frame");
        platform::os::setMessageHook([](const std::string&, const std::string&, platform::os::MessageIcon) {});
        Log::getInstance().setFileName(std::filesystem::temp_directory_path() / "viewport_frame.log");
        project.loadFromString("<P><Imports/></P>");
        // A sphere that can be created shows that the classes are registered already, so
        // registration is not repeated.
        if (!PrimitiveFactory::getInstance().create(Geometry::Sphere))
            registerRenderClasses();
        renderer = std::make_unique<OglRenderer>();
        RenderProperties& properties = renderer->getRenderProperties();
        properties.setDefaults();
        properties.loaded = true;
        properties.refreshPeriod = 1000000;
        properties.hRes = kWidth;
        properties.vRes = kHeight;
        renderer->initialiseIfNeeded();
        // Held to the end of the constructor, covering both the adding of shapes and
        // catchTriangles().
        const RendererLock drawing(*renderer);
        renderer->setHingeSize(0.5f);
        // 36 boxes one unit apart: indexes 0 to 5 become positions -3 to 2 in x and z.
        for (int i = 0; i < kBoxesPerSide; ++i)
            for (int j = 0; j < kBoxesPerSide; ++j)
                add(Geometry(Geometry::Cuboid, QX::Vector3(0.4f, 0.4f, 0.4f)),
                    translation(i - kBoxesPerSide / 2.0f, 0.2f, j - kBoxesPerSide / 2.0f));
        for (int j = 0; j < 4; ++j) {
            add(Geometry(Geometry::SkeletalJoint), translation(-4.0f, 1.0f + j, 0.0f));
            add(shape(Geometry::SwingLimit, {1.0f, 0.6f}), translation(-4.0f, 1.0f + j, 0.0f));
        }
        // Comes last because it records only what has been added by then.
        catchTriangles();
    }

    // The render object is created from raw pointers, while callers pass temporaries. Both
    // arguments are therefore copied to the heap, where their addresses stay the same even when
    // the vectors grow.
    void add(const Geometry& geometry, const QX::Matrix4& place)
    {
        shapes.push_back(std::make_unique<Geometry>(geometry));
        places.push_back(std::make_unique<QX::Matrix4>(place));
        if (auto* object = dynamic_cast<RenderObject*>(
                renderer->createRenderObjectConstant(shapes.back().get(), places.back().get(), nullptr, "")))
            object->setGeometry(shapes.back().get());
    }

    // The polygons of the single view's scene pass, in window coordinates.
    void catchTriangles()
    {
        renderer->withContext([this] {
            std::vector<GLfloat> feedback(kFeedbackFloats);
            // OpenGL requires the buffer to be set before feedback mode is entered. In that mode
            // drawing produces no pixels; the transformed and clipped primitives are written here,
            // with x, y and z for each vertex.
            glFeedbackBuffer(kFeedbackFloats, GL_3D, feedback.data());
            glRenderMode(GL_FEEDBACK);
            ViewportRecord& record = renderer->getViewportManager().getActiveViewport();
            renderer->applyProjection(record);
            renderer->drawScenePass(record, GL_RENDER);
            // Leaving feedback mode returns the number of floats written, or a negative number if
            // the buffer overflowed; the loop below then never runs and polygons stays empty.
            const GLint used = glRenderMode(GL_RENDER);
            for (GLint at = 0; at < used;) {
                // Each record must be stepped over by its exact length, or the next token is read
                // from the middle of a vertex. A triangle at 0 has its token at 0, the count 3 at
                // 1 and nine coordinates from 2, so the next record is at 11.
                const auto token = static_cast<GLint>(feedback[at++]);
                if (token == GL_POLYGON_TOKEN) {
                    const auto count = static_cast<GLint>(feedback[at++]);
                    polygons.emplace_back(feedback.begin() + at, feedback.begin() + at + count * 3);
                    at += count * 3;
                } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                    // Two vertices of three floats.
                    at += 6;
                } else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                           token == GL_COPY_PIXEL_TOKEN) {
                    at += 3;
                } else if (token == GL_PASS_THROUGH_TOKEN) {
                    at += 1;
                } else {
                    // The length of an unknown record cannot be told, so reading stops and keeps
                    // the polygons found so far.
                    break;
                }
            }
        });
    }

    int argc = 1;
    // An array and not a literal, because argv needs writable characters.
    char name[16] = "viewport_frame";
    char* argv[2] = {name, nullptr};
    // Declared after the arguments it is started with and before the renderer, so it is destroyed
    // after the renderer and before the arguments.
    std::unique_ptr<platform::ui::Application> app;
    FileProject project;
    std::unique_ptr<OglRenderer> renderer;
    std::vector<std::unique_ptr<Geometry>> shapes;
    std::vector<std::unique_ptr<QX::Matrix4>> places;
    std::vector<std::vector<GLfloat>> polygons;
};

Scene& scene()
{
    static Scene s;
    return s;
}

void BM_DrawFrame(benchmark::State& state)
{
    OglRenderer& renderer = *scene().renderer;
    {
        // The inner block releases the lock before the timed loop begins.
        const RendererLock drawing(renderer);
        renderer.setFourViewLayout(static_cast<int>(state.range(0)));
    }
    for (auto _ : state) {
        // Asked for on every pass so that each drawFrame() has a frame to draw.
        renderer.requestRedraw();
        renderer.drawFrame();
    }
}
// The work runs on the renderer thread: the caller's processor time says
// nothing, the time waited does.
BENCHMARK(BM_DrawFrame)
    ->Arg(ViewportManager::kSingleView)
    ->Arg(ViewportManager::kFourViews)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_ImmediateTriangles(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.renderer->withContext([&s] {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glViewport(0, 0, kWidth, kHeight);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // One unit equals one pixel, so the caught window coordinates land where they were:
            // (320, 240) is again the middle of the view.
            glOrtho(0.0, kWidth, 0.0, kHeight, -1.0, 1.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            for (const std::vector<GLfloat>& polygon : s.polygons) {
                glBegin(GL_POLYGON);
                // Steps over x, y, z triples and drops z: nine floats give i = 0, 3 and 6.
                for (std::size_t i = 0; i + 2 < polygon.size(); i += 3)
                    glVertex2f(polygon[i], polygon[i + 1]);
                glEnd();
            }
            // Waits until OpenGL has carried out the commands; without it the time could cover
            // little more than queueing them.
            glFinish();
        });
    }
    // A count of 0 would mean that nothing was caught and the loop timed only the clear and the
    // setup.
    state.counters["polygons"] = static_cast<double>(s.polygons.size());
}
BENCHMARK(BM_ImmediateTriangles)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
