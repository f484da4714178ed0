/*
 * Stands in for a real renderer in tests by turning calls into text lines that a test can compare
 * in order. Most overrides pass their arguments to note, which formats each one through shown and
 * appends the line to calls. Setters store nothing, so the plain getters go on giving fixed values
 * whatever was set before, and they leave no line. A test steers the remaining answers through the
 * public members input, answer and fontName, and real locking goes through the lock member.
 */
#pragma once

#include "base/core/persist/Color.h"
#include "base/core/threads/CriticalSection.h"
#include "scene/nodes/renderer/Renderer.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace nodetest {

// A renderer that notes every call with its arguments, one line each
// ("setGridWidth 2.5"), and answers neutral values. Tests derive from it
// for the operations they answer differently.
class RecordingRenderer : public Renderer {
public:
    // Builds the line from the name and then each argument with one space before it, so
    // note("resize", 640, 480) appends "resize 640 480" and a call without arguments appends the
    // bare name. An empty string argument still adds its space, which leaves the line ending in a
    // blank.
    template <typename... Args>
    void note(const char* name, const Args&... args)
    {
        std::ostringstream line;
        // The fold below runs left to right, so the arguments appear in the order they were given,
        // and it expands to nothing for an empty pack.
        line << name;
        ((line << ' ' << shown(args)), ...);
        // Lines are only ever appended here, so calls keeps the order of the calls; a test that
        // wants to look at one step alone can clear it in between.
        calls.push_back(line.str());
    }

    void deleteRenderables() override { note("deleteRenderables"); }
    void shutdown() override { note("shutdown"); }
    void setStoredValue(int v) override { note("setStoredValue", v); }
    // The settings are split into their three fields because the struct has no stream output; the
    // defaults give "setStrobeSettings 12 0 true".
    void setStrobeSettings(StrobeSettings s) override { note("setStrobeSettings", s.interval, s.range, s.enabled); }
    void setAddToCachedList(bool v) override { note("setAddToCachedList", v); }
    // The colour is written as its four components with commas and no spaces, so it stays one word
    // of the line.
    void setFrameColour(const QX::Color& c) override { note("setFrameColour", c); }
    void setFourViewLayout(int v) override { note("setFourViewLayout", v); }
    void setCameraTracking(bool v) override { note("setCameraTracking", v); }
    void setCameraTrackingValue(int v) override { note("setCameraTrackingValue", v); }
    void setCharacterEditView(bool v) override { note("setCharacterEditView", v); }
    // Floats use the stream's default format of six significant digits, so 2.5 gives "2.5" and 3.0
    // gives "3". Expected lines must be written that way.
    void setGridWidth(float v) override { note("setGridWidth", v); }
    void setGridLength(float v) override { note("setGridLength", v); }
    void setGridNumMinor(int v) override { note("setGridNumMinor", v); }
    void setGridNumMajor(int v) override { note("setGridNumMajor", v); }
    void setFontName(const std::string& v) override { note("setFontName", v); }
    void setFontSize(int v) override { note("setFontSize", v); }
    void setSphereSlices(int v) override { note("setSphereSlices", v); }
    void setSphereStacks(int v) override { note("setSphereStacks", v); }
    void setCylinderSlices(int v) override { note("setCylinderSlices", v); }
    void setCylinderStacks(int v) override { note("setCylinderStacks", v); }
    void setCylinderCaps(bool v) override { note("setCylinderCaps", v); }
    void setHingeSize(float v) override { note("setHingeSize", v); }
    void setForceArrowSize(float v) override { note("setForceArrowSize", v); }
    void setSwingLimitSlices(int v) override { note("setSwingLimitSlices", v); }
    void setForceArrowSlices(int v) override { note("setForceArrowSlices", v); }
    void setFrameThickness(int v) override { note("setFrameThickness", v); }
    void setToolLineWidth(float v) override { note("setToolLineWidth", v); }
    void setToolScale(float v) override { note("setToolScale", v); }
    void setToolInactiveDim(float v) override { note("setToolInactiveDim", v); }
    void setCameraShowAxes(bool v) override { note("setCameraShowAxes", v); }
    void setCameraYawPitch(float v) override { note("setCameraYawPitch", v); }
    void setCameraPanCrane(float v) override { note("setCameraPanCrane", v); }
    void setCameraMouseDolly(float v) override { note("setCameraMouseDolly", v); }
    void setCameraWheelDolly(float v) override { note("setCameraWheelDolly", v); }
    void setPickingSensitivity(int v) override { note("setPickingSensitivity", v); }
    // The quotes make an empty message visible: RendererHandle::clearMessage leaves the line
    // setMessage "" instead of a name with a trailing blank. The other string setters add no
    // quotes.
    void setMessage(const std::string& v) override { note("setMessage", "\"" + v + "\""); }
    void setStatusMessage(const std::string& v) override { note("setStatusMessage", v); }
    void setShowOverlayImage(bool v) override { note("setShowOverlayImage", v); }
    void setSingleThreaded(bool v) override { note("setSingleThreaded", v); }
    ViewportInput* getInput() override
    {
        // Unlike the other getters this one is noted, so a call such as
        // RendererHandle::refreshCurrentTool leaves a line even when input is null and nothing
        // further happens.
        note("getInput");
        return input;
    }
    // This and the getters below are constants, not a memory of the setters: after
    // setFourViewLayout(2) the answer is still 0, and after setCameraTracking(true) tracking still
    // reads false. A test that depends on such state has to override the getter.
    int isFourViewLayout() override { return 0; }
    bool isYUp() override { return true; }
    bool isCameraSyncOn() override { return true; }
    bool isCameraTracking() override { return false; }
    // The colour is noted by address because it is an output: a test can check that the caller's
    // own object arrived, and its value is left as it was.
    void getMaterialColour(const std::string& name, QX::Color& out) override { note("getMaterialColour", name, &out); }
    float getGridWidth() override { return 0.0f; }
    float getGridLength() override { return 0.0f; }
    int getGridNumMinor() override { return 0; }
    int getGridNumMajor() override { return 0; }
    // Returns a reference to the member, so it stays valid as long as this renderer; setFontName
    // doesn't touch it, and a test assigns fontName directly.
    const std::string& getFontName() override { return fontName; }
    int getFontSize() override { return 0; }
    // The error text is noted as it arrives and never written, so the caller finds it unchanged
    // after the call.
    void saveUserSettings(std::string& error) override { note("saveUserSettings", error); }
    void restoreDefaultSettings(std::string& error) override { note("restoreDefaultSettings", error); }
    void saveViewports(const std::string& path) override { note("saveViewports", path); }
    void loadViewports(const std::string& path) override { note("loadViewports", path); }
    // Layouts are noted by address in both directions, which shows that the same object was
    // forwarded but not what it holds.
    void setViewportSettings(const ViewportLayout& layout) override { note("setViewportSettings", &layout); }
    void getViewportSettings(ViewportLayout& layout) override { note("getViewportSettings", &layout); }
    void requestRedraw() override { note("requestRedraw"); }
    void redraw(bool force) override { note("redraw", force); }
    void resize(int width, int height) override { note("resize", width, height); }
    void toggleGrid() override { note("toggleGrid"); }
    // Stays false however often toggleGrid is called; the toggles are only noted.
    bool isGridOn() override { return false; }
    void toggleLabels() override { note("toggleLabels"); }
    bool areLabelsVisible() override { return false; }
    // The factories that answer null make no object, so code under test that uses their result
    // must cope with null or the test must override them. The argument named ignored is noted too,
    // so a change in what callers pass there still shows.
    Renderable* createRenderObjectRelativeToBuffer(const Geometry* g, int index, int ignored,
                                                   const QX::Matrix4* relative, RenderObjectOwner* owner,
                                                   const std::string& label) override
    {
        note("createRenderObjectRelativeToBuffer", g, index, ignored, relative, owner, label);
        return nullptr;
    }
    Renderable* createRenderObjectBuffered(const Geometry* g, int index, int ignored, RenderObjectOwner* owner,
                                           const std::string& label) override
    {
        note("createRenderObjectBuffered", g, index, ignored, owner, label);
        return nullptr;
    }
    Renderable* createRenderObjectRelative(const Geometry* g, const QX::Matrix4* base, const QX::Matrix4* relative,
                                           RenderObjectOwner* owner, const std::string& label) override
    {
        note("createRenderObjectRelative", g, base, relative, owner, label);
        return nullptr;
    }
    Renderable* createRenderObjectConstant(const Geometry* g, const QX::Matrix4* matrix, RenderObjectOwner* owner,
                                           const std::string& label) override
    {
        note("createRenderObjectConstant", g, matrix, owner, label);
        return nullptr;
    }
    Renderable* createSensorGraphic(int index, int ignored, RenderObjectOwner* sensor,
                                    const std::string& label) override
    {
        note("createSensorGraphic", index, ignored, sensor, label);
        return nullptr;
    }
    // Answers the pointer the test placed in answer, like createRenderObjectForGeometry and
    // createRenderObject. RendererHandle forwards to these three, so a test can check that the
    // result comes back through the handle as well as that the arguments went in.
    Renderable* createRenderObjectForEvent(const Geometry* g, FrameBufferIterator* iterator, int index,
                                           RenderObjectOwner* owner, const std::string& label) override
    {
        note("createRenderObjectForEvent", g, iterator, index, owner, label);
        return answer;
    }
    Renderable* createRenderObjectForGeometry(const Geometry* g, int index, RenderObjectOwner* owner,
                                              const std::string& label) override
    {
        note("createRenderObjectForGeometry", g, index, owner, label);
        return answer;
    }
    Renderable* createRenderObjectRelativeForNode(const Geometry* g, const QX::Matrix4* base,
                                                  const QX::Matrix4* relative, RenderObjectOwner* owner,
                                                  const std::string& label) override
    {
        note("createRenderObjectRelativeForNode", g, base, relative, owner, label);
        return nullptr;
    }
    Renderable* createRenderObject(const Geometry* g, const QX::Matrix4* matrix, RenderObjectOwner* owner,
                                   const std::string& label) override
    {
        note("createRenderObject", g, matrix, owner, label);
        return answer;
    }
    Renderable* createCompoundRenderable(Renderable* head) override
    {
        note("createCompoundRenderable", head);
        // The qualified call runs the base class's own implementation after the note, so the
        // result is that of Renderer and not answer. An unqualified call would come back to this
        // override and never end.
        return Renderer::createCompoundRenderable(head);
    }
    Renderable* createPhysicsDebug(PhysicsDebugDrawAPI* api) override
    {
        note("createPhysicsDebug", api);
        return Renderer::createPhysicsDebug(api);
    }
    // The renderable is noted by address and not kept, so this renderer neither draws nor owns it
    // and the test stays responsible for its lifetime.
    void addRenderable(Renderable* r) override { note("addRenderable", r); }
    void addExtraRenderable(Renderable* r) override { note("addExtraRenderable", r); }
    void removeExtraRenderable(Renderable* r) override { note("removeExtraRenderable", r); }
    void writeFrame(int width, int height, const std::string& path) override { note("writeFrame", width, height, path); }
    std::vector<std::uint8_t> grabFrame(int width, int height) override
    {
        note("grabFrame", width, height);
        // No pixels for any size, so the result doesn't have the length a caller might work out
        // from width and height.
        return {};
    }
    void applyMaterials() override { note("applyMaterials"); }
    void saveUserMaterials() override { note("saveUserMaterials"); }
    AdvXMLParser::Element& saveSceneMaterials(AdvXMLParser::Element& e) override
    {
        note("saveSceneMaterials", &e);
        // Hands back the very element it was given, unfilled, which is also what RendererHandle
        // does when no renderer is attached.
        return e;
    }
    void loadUserMaterials(const AdvXMLParser::Element& e) override { note("loadUserMaterials", &e); }
    void pause() override { note("pause"); }
    void resume() override { note("resume"); }
    void acquireContext() override { note("acquireContext"); }
    void releaseContext() override { note("releaseContext"); }
    // A real section rather than a dummy: a RendererLock made on this renderer enters it unless
    // the calling thread counts as the renderer's own, so RendererLock::isHeld gives true answers
    // in tests. Taking it leaves no line in calls.
    CriticalSection& getCriticalSection() override { return lock; }
    void beginGL() override { note("beginGL"); }
    void endGL() override { note("endGL"); }
    // No lists exist here, so code that walks them needs a null test or a derived renderer that
    // supplies them.
    RenderableList* getOpaqueList() override { return nullptr; }
    RenderableList* getLabelList() override { return nullptr; }
    RenderableList* getTransparentList() override { return nullptr; }
    RenderableList* getSensorList() override { return nullptr; }
    ManagedDisplayList<RenderableList>* getCachedList() override { return nullptr; }

    // The record a test reads, oldest call first.
    std::vector<std::string> calls;
    CriticalSection lock;
    // What getInput and the unlisted render-object factories answer.
    ViewportInput* input = nullptr;
    // Not owned: the test sets it and must keep the object alive while callers use it.
    Renderable* answer = nullptr;
    std::string fontName;

private:
    // Turns one argument into text, choosing the form by its exact type at compile time, so a type
    // that is neither a pointer, a bool nor a colour must have a stream operator of its own.
    template <typename T>
    static std::string shown(const T& value)
    {
        std::ostringstream text;
        // The cast to a void pointer makes even a char pointer print as an address instead of
        // being read as a string. How an address or null looks depends on the standard library, so
        // expected text is best built by streaming the same pointer.
        if constexpr (std::is_pointer_v<T>)
            text << static_cast<const void*>(value);
        else if constexpr (std::is_same_v<T, bool>)
            text << (value ? "true" : "false");
        else if constexpr (std::is_same_v<T, QX::Color>)
            text << value.red << ',' << value.green << ',' << value.blue << ',' << value.alpha;
        else
            text << value;
        return text.str();
    }
};

} // namespace nodetest
