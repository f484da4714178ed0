#pragma once

#include "base/core/persist/Color.h"
#include "base/core/framebuffer/HasBufferedUnsignedInt.h"
#include "base/expr/bindings/CompoundBool.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RenderGlobals.h"

#include <cstdint>
#include <memory>
#include <thread>

class AttachableToTM;
class FadeSource;
class FrameBufferIterator;
class Geometry;
class Material;
class MatrixStackManager;
class RenderObjectOwner;
class RenderProperties;

namespace QX {
class Matrix4;
}

// The drawable of a scene object: draw-mode bits (also recorded per frame,
// so playback shows the selection and freezing of each frame), the shape it
// shows, a material, a transform binding that places it, a display list
// caching its geometry and a pick name. The primitives derive from it and
// emit their geometry in drawGeometry.
class RenderObject : public Renderable, public HasBufferedUnsignedInt {
public:
    using DrawModeBits = CompoundBool<RenderGlobals::DrawModes>;
    using RenderableTypes = CompoundBool<RenderGlobals::RenderableTypesForCompoundBool>;

    // The buffer index of an object not registered with a frame buffer.
    static constexpr int kNotRegistered = 0x7FFFFFFF;

    // Opaque, pickable and shown; no display list, no binding.
    RenderObject();
    // Deletes the display list (its context must be current), leaves the
    // frame buffer, clears the owner's link and gives up the pick name.
    ~RenderObject() override;

    // Renderable
    // The frozen bit of the frame the display iterator stands on.
    void setFrozen(bool on) override;
    // 0 clears the selection, 1 to 7 select in one of the selection kinds,
    // 8 changes nothing.
    void setDrawMode(int mode) override;
    // Inverts every bit of the mask when "all of them set" differs from on.
    void setDrawModeFlag(unsigned mask, bool on) override;
    // The same rule on the bits recorded for the position's frame; on the
    // live frame, or unregistered, on the live bits.
    void setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator& position) override;
    void setFadeColour(const QX::Color* colour, FadeSource* source) override;
    // 0: not selected; 1: selected; 2: selected as secondary.
    bool isInDrawMode(int query) override;
    bool isFrozen() override;
    bool hasDrawModeFlags(unsigned mask) override;
    void draw(unsigned pass) override;
    // Lets the owner prepare, settles Opaque/Transparent from the material,
    // takes the owner's answer whether the types shown include it, and turns
    // a changed geometry into a dirty display list. Answers the dirty flag.
    bool update(RenderableTypes shownTypes) override;
    // Gives the object a display list of its own.
    void createDisplayList() override;

    // HasBufferedUnsignedInt: the frame buffer records the draw-mode bits.
    void fillBufferedValue(std::uint32_t& out) override;
    // Applying a frame leaves the live bits: recorded bits are only read
    // when drawing that frame.
    void applyBufferedValue(const std::uint32_t&) override {}

    // First set-up by the renderer: registers with the display iterator's
    // frame buffer when there is one and takes the owner; the creator sets
    // the geometry afterwards.
    virtual void initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner);
    virtual void invalidate(int);
    // The first four shape parameters; zeros without a geometry.
    virtual void getGeometryParams(float out[4]);
    // Emits the primitive's OpenGL geometry.
    virtual void drawGeometry(unsigned) {}
    // Back to the constructed state.
    virtual void reset();
    // The colour for a set of draw-mode bits (the fill colour of a pass).
    virtual QX::Color getColour(DrawModeBits flags);
    // The selection outline colour for a set of draw-mode bits.
    QX::Color getOutlineColour(DrawModeBits flags) const;

    // Each makes a binding of its kind for the arguments, replacing the
    // previous one.
    void attachToConstantTM(const QX::Matrix4* matrix);
    void attachToRelativeTM(const QX::Matrix4* base, const QX::Matrix4* relative);
    void attachToBufferedTM(int index);
    void attachToCustomBufferedTM(FrameBufferIterator* iterator, int index);
    void attachToRelativeToBufferTM(int index, const QX::Matrix4* relative);

    DrawModeBits getDrawModes() const { return m_drawModes; }
    // The bits in effect for the display iterator's frame.
    std::uint32_t getEffectiveDrawModes() const;
    Geometry* getGeometry() const { return m_geometry; }
    void setGeometry(Geometry* geometry) { m_geometry = geometry; }
    Material* getMaterial() const { return m_material; }
    void setMaterial(Material* material) { m_material = material; }
    int getBufferIndex() const { return m_bufferIndex; }
    int recordedFlagsIndex() const override { return m_bufferIndex == kNotRegistered ? -1 : m_bufferIndex; }
    unsigned getDisplayList() const { return m_displayList; }
    AttachableToTM* getBinding() const { return m_binding.get(); }
    std::uint32_t getPickName() const { return m_pickName; }

protected:
    // Sets the bits of on and clears those of off, each on its own (unlike
    // setDrawModeFlag, which toggles a mask as a whole).
    void setDrawModeBits(std::uint32_t on, std::uint32_t off);
    // Opaque or Transparent from the material's alpha; nothing without one.
    void applyTransparencyRule();
    // The update without asking the owner to prepare: the transparency rule
    // and the owner's answer whether the types shown include the object;
    // the display list turns dirty while the geometry is, whose own flag is
    // left for others to read. Answers the dirty flag.
    bool updateLeavingGeometryDirty(RenderableTypes shownTypes);

private:
    void applyPassColour(unsigned pass, DrawModeBits effective);
    void applyBinding(MatrixStackManager* stack) const;
    void drawCachedGeometry(unsigned pass);
    void replaceBinding(std::unique_ptr<AttachableToTM> binding);
    void unregister();

    DrawModeBits m_drawModes;
    Geometry* m_geometry = nullptr;
    Material* m_material = nullptr;
    const QX::Color* m_fadeColour = nullptr;
    FadeSource* m_fadeSource = nullptr;
    int m_bufferIndex = kNotRegistered;
    unsigned m_displayList = 0;
    // The thread whose context made the list.
    std::thread::id m_displayListThread;
    std::unique_ptr<AttachableToTM> m_binding;
    std::uint32_t m_pickName;
};
