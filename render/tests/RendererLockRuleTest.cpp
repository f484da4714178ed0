/*
 * Runs a table of calls that change the renderer, first without the renderer lock and then with
 * it. Each row pairs a call with the text its failure has to name, so the two tests share the rows
 * and need no code per writer. The first test captures the failure reported without the lock, then
 * repeats the call under it; the second runs the rows as one job on the renderer's own thread. The
 * rows act in order on one renderer, so what a row changes is still there for the rows after it.
 */
#include "render/tests/FrameTestSupport.h"

#include "scene/model/document/ViewportLayout.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using rendertest::FrameTest;
using rendertest::kMagenta;

// Every writer of what a frame reads checks that its caller holds the
// renderer lock: called without it, the case fails naming the state; held,
// nothing is said and the change is made.
class RendererLockRuleTest : public FrameTest {};

// One row: the name goes into the trace, the state into the expected message, and the call takes
// the renderer as an argument because the table is built before a fixture exists.
struct Writer {
    const char* name;
    const char* state;
    std::function<void(OglRenderer&)> write;
};

// These texts are matched as part of the failure message, so they have to agree word for word with
// what the renderer's checks report: the first one makes "the renderer's settings changed without
// the renderer lock".
const char* const kSettings = "the renderer's settings";
const char* const kViewports = "the renderer's viewports and cameras";
const char* const kMaterials = "the renderer's materials";
const char* const kLists = "the renderer's display lists";
const char* const kInput = "the viewport input's settings";

const Writer kWriters[] = {
    {"strobe settings", kSettings, [](OglRenderer& r) { r.setStrobeSettings(StrobeSettings()); }},
    {"grid switch", kSettings, [](OglRenderer& r) { r.toggleGrid(); }},
    {"grid width", kSettings, [](OglRenderer& r) { r.setGridWidth(3.0f); }},
    {"grid length", kSettings, [](OglRenderer& r) { r.setGridLength(3.0f); }},
    {"grid minor lines", kSettings, [](OglRenderer& r) { r.setGridNumMinor(2); }},
    {"grid major lines", kSettings, [](OglRenderer& r) { r.setGridNumMajor(2); }},
    {"character editing view", kSettings, [](OglRenderer& r) { r.setCharacterEditView(true); }},
    {"font size", kSettings, [](OglRenderer& r) { r.setFontSize(12); }},
    {"font name", kSettings, [](OglRenderer& r) { r.setFontName("DejaVu Sans"); }},
    {"camera tracking", kSettings, [](OglRenderer& r) { r.setCameraTracking(true); }},
    {"overlay image", kSettings, [](OglRenderer& r) { r.setShowOverlayImage(true); }},
    {"sphere slices", kSettings, [](OglRenderer& r) { r.setSphereSlices(8); }},
    {"sphere stacks", kSettings, [](OglRenderer& r) { r.setSphereStacks(8); }},
    {"cylinder slices", kSettings, [](OglRenderer& r) { r.setCylinderSlices(8); }},
    {"cylinder stacks", kSettings, [](OglRenderer& r) { r.setCylinderStacks(8); }},
    {"cylinder caps", kSettings, [](OglRenderer& r) { r.setCylinderCaps(false); }},
    {"hinge size", kSettings, [](OglRenderer& r) { r.setHingeSize(0.5f); }},
    {"force arrow size", kSettings, [](OglRenderer& r) { r.setForceArrowSize(0.5f); }},
    {"swing limit slices", kSettings, [](OglRenderer& r) { r.setSwingLimitSlices(8); }},
    {"force arrow slices", kSettings, [](OglRenderer& r) { r.setForceArrowSlices(8); }},
    {"tool line width", kSettings, [](OglRenderer& r) { r.setToolLineWidth(2.0f); }},
    {"tool scale", kSettings, [](OglRenderer& r) { r.setToolScale(2.0f); }},
    {"tool dimming", kSettings, [](OglRenderer& r) { r.setToolInactiveDim(0.5f); }},
    {"restored defaults", kSettings,
     [](OglRenderer& r) {
         // The call needs somewhere to put its message; the row is about the lock, so the text is
         // not looked at.
         std::string error;
         r.restoreDefaultSettings(error);
     }},
    {"frame colour", kViewports, [](OglRenderer& r) { r.setFrameColour(kMagenta); }},
    {"frame thickness", kViewports, [](OglRenderer& r) { r.setFrameThickness(3); }},
    {"up axis", kViewports, [](OglRenderer& r) { r.toggleUpAxis(); }},
    {"camera sync", kViewports, [](OglRenderer& r) { r.toggleCameraSync(); }},
    {"ortho lock", kViewports, [](OglRenderer& r) { r.toggleOrthoLock(); }},
    {"four views", kViewports, [](OglRenderer& r) { r.setFourViewLayout(ViewportManager::kFourViews); }},
    {"wireframe", kViewports, [](OglRenderer& r) { r.toggleWireframe(); }},
    {"shown kinds", kViewports, [](OglRenderer& r) { r.setVisibleRenderableTypes(Renderer::RenderableTypes(0)); }},
    {"a scene's layout", kViewports,
     [](OglRenderer& r) {
         // The layout is read from the renderer first, so the write hands in the renderer's own
         // values. The read has to stay silent without the lock, as the expectation accepts
         // exactly one failure.
         ViewportLayout layout;
         r.getViewportSettings(layout);
         r.setViewportSettings(layout);
     }},
    {"input tracking", kInput, [](OglRenderer& r) { r.setInputTracking(true); }},
    {"tracking mode", kInput, [](OglRenderer& r) { r.setCameraTrackingValue(1); }},
    {"camera axes", kInput, [](OglRenderer& r) { r.setCameraShowAxes(true); }},
    {"yaw and pitch", kInput, [](OglRenderer& r) { r.setCameraYawPitch(2.0f); }},
    {"pan and crane", kInput, [](OglRenderer& r) { r.setCameraPanCrane(2.0f); }},
    {"mouse dolly", kInput, [](OglRenderer& r) { r.setCameraMouseDolly(2.0f); }},
    {"wheel dolly", kInput, [](OglRenderer& r) { r.setCameraWheelDolly(2.0f); }},
    {"picking sensitivity", kInput, [](OglRenderer& r) { r.setPickingSensitivity(4); }},
    {"material colour", kMaterials, [](OglRenderer& r) { r.setMaterialColour("scenery", kMagenta); }},
    {"background colour", kMaterials, [](OglRenderer& r) { r.setBackgroundColour(kMagenta); }},
    {"materials applied", kMaterials, [](OglRenderer& r) { r.applyMaterials(); }},
    {"cached-list switch", kLists, [](OglRenderer& r) { r.setAddToCachedList(false); }},
    {"labels shown", kLists, [](OglRenderer& r) { r.toggleLabels(); }},
    {"an object added", kLists, [](OglRenderer& r) { r.addRenderable(new rendertest::CubeObject(0.1f)); }},
    {"a cached object", kLists, [](OglRenderer& r) { r.addToCachedList(new rendertest::CubeObject(0.1f)); }},
    {"a see-through object", kLists,
     [](OglRenderer& r) { r.addToTransparentList(new rendertest::CubeObject(0.1f)); }},
    {"a sensor", kLists, [](OglRenderer& r) { r.addToSensorList(new rendertest::CubeObject(0.1f)); }},
    {"a label", kLists, [](OglRenderer& r) { r.createLabel("planted"); }},
};

TEST_F(RendererLockRuleTest, AWriterCalledWithoutTheLockFailsTheCaseNamingItsState)
{
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        const std::string expected = std::string(writer.state) + " changed without the renderer lock";
        // Passes when the statement reports exactly one non-fatal failure that contains the text.
        // A writer that reported two, say through a second checked writer it calls, would fail
        // here.
        EXPECT_NONFATAL_FAILURE(writer.write(*renderer), expected);
        {
            // The inner scope gives the lock back before the next row, which has to start without
            // it.
            const RendererLock held(*renderer);
            // Nothing captures failures here, so a complaint made despite the lock fails the test
            // itself.
            writer.write(*renderer);
        }
    }
}

// On the renderer's own thread (a job handed over by a thread that holds
// the lock and waits) the writers need nothing more.
TEST_F(RendererLockRuleTest, AWriterOnTheRenderersThreadNeedsNoLockOfItsOwn)
{
    renderer->withContext([&] {
        for (const Writer& writer : kWriters) {
            // Traces belong to the thread that sets them, so the trace is set inside the job,
            // where a failure would be reported.
            SCOPED_TRACE(writer.name);
            writer.write(*renderer);
        }
    });
}

} // namespace
