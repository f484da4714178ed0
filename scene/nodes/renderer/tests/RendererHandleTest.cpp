/*
 * Checks that a RendererHandle passes its calls on to the renderer it points at, by comparing the
 * lines a RecordingRenderer logs with expected strings. A table row pairs one call on a handle
 * with the one log line it must leave, so the same rows can run with and without a renderer.
 * Pointer arguments are compared by printed address, which lets invented pointers stand for scene
 * objects. Further cases cover results coming back from the renderer, the flag kept in the handle
 * and the refresh of the input object.
 */
#include "base/core/persist/Color.h"
#include "base/core/xml/Element.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nodetest::RecordingRenderer;

// The expected text matches only because the recorder's log shows pointers in the same form; how
// an address looks is up to the standard library.
std::string address(const void* pointer)
{
    std::ostringstream text;
    text << pointer;
    return text.str();
}

// Stand-ins for what the scene passes; only their addresses travel.
ViewportLayout* const kLayout = reinterpret_cast<ViewportLayout*>(0x1000);
// Each constant has its own value, so a forwarder that swapped two pointers would log a different
// line. None may be dereferenced, as no object lives at these addresses.
Renderable* const kRenderable = reinterpret_cast<Renderable*>(0x2000);
PhysicsDebugDrawAPI* const kDebugApi = reinterpret_cast<PhysicsDebugDrawAPI*>(0x3000);
RenderObjectOwner* const kOwner = reinterpret_cast<RenderObjectOwner*>(0x4000);
FrameBufferIterator* const kIterator = reinterpret_cast<FrameBufferIterator*>(0x5000);
const Geometry* const kGeometry = reinterpret_cast<const Geometry*>(0x6000);
const QX::Matrix4* const kMatrix = reinterpret_cast<const QX::Matrix4*>(0x7000);

// The name only labels a failure message; the call and the expected line do the checking.
struct Forwarding {
    const char* name;
    std::function<void(RendererHandle&)> call;
    // This is the entire log after the call: the tests compare it with a one-element vector, so an
    // extra renderer call fails the row as well.
    std::string expected;
};

// The lambdas in the table capture nothing and reach this object and the element below as globals.
// Their addresses are part of expected lines, so both must outlive the rows.
QX::Color colour;
AdvXMLParser::Element element(nullptr, "Materials");

// Rows for calls that must also work while the handle has no renderer. Two of them are logged
// under another name: clearMessage arrives as setMessage with empty text, and refreshCurrentTool
// shows up as getInput. The saveSceneMaterials row checks inside its lambda that the same element
// comes back, with or without a renderer.
std::vector<Forwarding> nullSafe()
{
    return {
        {"getViewportSettings", [](RendererHandle& h) { h.getViewportSettings(*kLayout); },
         "getViewportSettings " + address(kLayout)},
        {"setViewportSettings", [](RendererHandle& h) { h.setViewportSettings(*kLayout); },
         "setViewportSettings " + address(kLayout)},
        {"getMaterialColour", [](RendererHandle& h) { h.getMaterialColour("gridMajor", colour); },
         "getMaterialColour gridMajor " + address(&colour)},
        {"deleteRenderables", [](RendererHandle& h) { h.deleteRenderables(); }, "deleteRenderables"},
        {"pause", [](RendererHandle& h) { h.pause(); }, "pause"},
        {"resume", [](RendererHandle& h) { h.resume(); }, "resume"},
        {"requestRedraw", [](RendererHandle& h) { h.requestRedraw(); }, "requestRedraw"},
        {"saveSceneMaterials", [](RendererHandle& h) { EXPECT_EQ(&element, &h.saveSceneMaterials(element)); },
         "saveSceneMaterials " + address(&element)},
        {"loadUserMaterials", [](RendererHandle& h) { h.loadUserMaterials(element); },
         "loadUserMaterials " + address(&element)},
        {"setMessage", [](RendererHandle& h) { h.setMessage("Simulating"); }, "setMessage \"Simulating\""},
        {"setCharacterEditView", [](RendererHandle& h) { h.setCharacterEditView(true); }, "setCharacterEditView true"},
        {"clearMessage", [](RendererHandle& h) { h.clearMessage(); }, "setMessage \"\""},
        {"refreshCurrentTool", [](RendererHandle& h) { h.refreshCurrentTool(); }, "getInput"},
    };
}

TEST(RendererHandleTest, NullSafeForwardersDoNothingWithoutARenderer)
{
    for (const Forwarding& f : nullSafe()) {
        RendererHandle handle;
        // Set again for each row, so that a getMaterialColour without a renderer is shown to leave
        // the caller's colour as it was.
        colour = QX::Color(0.25f, 0.5f, 0.75f, 1.0f);
        f.call(handle);
        EXPECT_EQ(QX::Color(0.25f, 0.5f, 0.75f, 1.0f), colour) << f.name;
        // A new handle starts with a null renderer, and no forwarder may install one on its own.
        EXPECT_EQ(nullptr, handle.renderer) << f.name;
    }
}

TEST(RendererHandleTest, NullSafeForwardersPassTheirArgumentsUnchanged)
{
    for (const Forwarding& f : nullSafe()) {
        // A fresh recorder for each row keeps the lines of earlier rows out of the comparison.
        RecordingRenderer renderer;
        RendererHandle handle;
        handle.renderer = &renderer;
        f.call(handle);
        EXPECT_EQ(std::vector<std::string>{f.expected}, renderer.calls) << f.name;
    }
}

TEST(RendererHandleTest, ForwardersThatRequireARendererPassTheirArgumentsUnchanged)
{
    // These rows run only with a renderer set, so they stay out of nullSafe. The indices 7 and 3
    // are not zero, so that an argument lost on the way and replaced by 0 would show.
    const std::vector<Forwarding> table = {
        {"getInput", [](RendererHandle& h) { h.getInput(); }, "getInput"},
        {"addRenderable", [](RendererHandle& h) { h.addRenderable(kRenderable); },
         "addRenderable " + address(kRenderable)},
        {"createRenderObject", [](RendererHandle& h) { h.createRenderObject(kGeometry, kMatrix, kOwner, "hip"); },
         "createRenderObject " + address(kGeometry) + " " + address(kMatrix) + " " + address(kOwner) + " hip"},
        {"createRenderObjectForGeometry",
         [](RendererHandle& h) { h.createRenderObjectForGeometry(kGeometry, 7, kOwner, "knee"); },
         "createRenderObjectForGeometry " + address(kGeometry) + " 7 " + address(kOwner) + " knee"},
        {"createRenderObjectForEvent",
         [](RendererHandle& h) { h.createRenderObjectForEvent(kGeometry, kIterator, 3, kOwner, "force"); },
         "createRenderObjectForEvent " + address(kGeometry) + " " + address(kIterator) + " 3 " + address(kOwner)
             + " force"},
        {"createCompoundRenderable", [](RendererHandle& h) { h.createCompoundRenderable(kRenderable); },
         "createCompoundRenderable " + address(kRenderable)},
        {"createPhysicsDebug", [](RendererHandle& h) { h.createPhysicsDebug(kDebugApi); },
         "createPhysicsDebug " + address(kDebugApi)},
        {"setAddToCachedList", [](RendererHandle& h) { h.setAddToCachedList(true); }, "setAddToCachedList true"},
    };
    for (const Forwarding& f : table) {
        RecordingRenderer renderer;
        RendererHandle handle;
        handle.renderer = &renderer;
        f.call(handle);
        EXPECT_EQ(std::vector<std::string>{f.expected}, renderer.calls) << f.name;
    }
}

TEST(RendererHandleTest, FactoriesAnswerWhatTheRendererMade)
{
    RecordingRenderer renderer;
    nodetest::FakeRenderObject made(nullptr, nullptr);
    // The recorder returns this object from its three create calls, and the handle must give back
    // the same address.
    renderer.answer = &made;
    RendererHandle handle;
    handle.renderer = &renderer;
    EXPECT_EQ(&made, handle.createRenderObject(kGeometry, kMatrix, kOwner, ""));
    EXPECT_EQ(&made, handle.createRenderObjectForGeometry(kGeometry, 0, kOwner, ""));
    EXPECT_EQ(&made, handle.createRenderObjectForEvent(kGeometry, kIterator, 0, kOwner, ""));
}

TEST(RendererHandleTest, TheAddToCachedFlagIsKeptInTheHandle)
{
    RecordingRenderer renderer;
    RendererHandle handle;
    handle.renderer = &renderer;
    // Read before any setting, this fixes the starting value as false.
    EXPECT_FALSE(handle.addToCachedList);
    handle.setAddToCachedList(true);
    EXPECT_TRUE(handle.addToCachedList);
    handle.setAddToCachedList(false);
    EXPECT_FALSE(handle.addToCachedList);
    // The flag lives in the handle and is also sent on, both when it is set and when it is
    // cleared; reading it adds nothing to the log.
    EXPECT_EQ((std::vector<std::string>{"setAddToCachedList true", "setAddToCachedList false"}), renderer.calls);
}

TEST(RendererHandleTest, RefreshCurrentToolReachesTheViewportInputWhenThereIsOne)
{
    RecordingRenderer renderer;
    RendererHandle handle;
    handle.renderer = &renderer;
    handle.refreshCurrentTool(); // no input: nothing to refresh

    nodetest::FakeInput input;
    renderer.input = &input;
    handle.refreshCurrentTool();
    handle.refreshCurrentTool();
    // Three calls were made but only two count, since the first found no input object.
    EXPECT_EQ(2, input.refreshes);
}

} // namespace
