/*
 * Draws one scene object in each render pass and keeps the state that decides how. The live
 * draw-mode bits choose the passes; colour, ghosting and the shown test use the bits of the viewed
 * frame when the object is registered with a frame buffer. update settles transparency, visibility
 * and the dirty flag, and draw then replays the display list or records it anew. The attach
 * methods set the binding that draw applies to the matrix stack. The flag setters, setDrawMode and
 * setFadeColour check for the renderer lock first.
 */
#include "render/renderer/RenderObject.h"

#include "render/gl/DisplayListRelease.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "render/gl/DisplayListRecording.h"
#include "render/gl/HasBufferedTMPtr.h"
#include "render/gl/HasConstantTMPtr.h"
#include "render/gl/HasCustomBufferedTMPtr.h"
#include "render/gl/HasRelativeTMPtr.h"
#include "render/gl/HasRelativeToBufferTMPtr.h"
#include "render/materials/Material.h"
#include "render/gl/MatrixStackManager.h"
#include "render/renderer/PickNameTable.h"
#include "render/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/FadeSource.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/renderer/RenderObjectOwner.h"

#include <GL/gl.h>

#include <iterator>
#include <utility>
#include <vector>

using namespace RenderGlobals;

namespace {

// Overlay passes draw the fill colour nearly invisible.
constexpr float kOverlayAlpha = 0.02f;
// Replaces the alpha of whatever colour getColour picked for a ghosted object.
constexpr float kGhostedAlpha = 0.5f;
// A material this opaque or more is drawn in the opaque pass.
constexpr float kOpaqueAlpha = 1.0f - 1.0e-5f;

constexpr std::uint32_t kResetDrawModes = Opaque | Pickable | Shown;

// Each frame reads the draw modes and the fade colour on the renderer's
// thread: another thread changes them only under the live scene's renderer
// lock.
void requireRenderObjectLock(const char* state)
{
    RendererLock::requireHeldWhereDrawn(RendererLock::liveRenderer(), state);
}

// The object's pick name on the name stack while it draws.
class PickNamePush {
public:
    // OpenGL ignores name-stack calls outside selection mode, so draw can push the name in every
    // pass. Copying is deleted because a copy would pop a second time.
    explicit PickNamePush(GLuint name) { glPushName(name); }
    ~PickNamePush() { glPopName(); }
    PickNamePush(const PickNamePush&) = delete;
    PickNamePush& operator=(const PickNamePush&) = delete;
};

// Both faces as lines and no culling while a wireframe object draws.
class WireframePolygons {
public:
    explicit WireframePolygons(bool on) : m_on(on)
    {
        if (!m_on)
            return;
        // GL_POLYGON_BIT saves both the polygon mode and the culling switch, so the destructor's
        // single pop restores the two together.
        glPushAttrib(GL_POLYGON_BIT);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glDisable(GL_CULL_FACE);
    }
    ~WireframePolygons()
    {
        if (m_on)
            glPopAttrib();
    }
    WireframePolygons(const WireframePolygons&) = delete;
    WireframePolygons& operator=(const WireframePolygons&) = delete;

private:
    bool m_on;
};

bool allSet(std::uint32_t bits, std::uint32_t mask)
{
    return (bits & mask) == mask;
}

// Inverts the mask's bits when "all of them set" differs from on.
void applyFlagRule(std::uint32_t& bits, std::uint32_t mask, bool on)
{
    // A one-bit mask is simply set or cleared. With a wider mask each bit flips: bits 01, mask 11
    // and on = true give 10, not 11.
    if (allSet(bits, mask) != on)
        bits ^= mask;
}

void setGLColour(const QX::Color& colour)
{
    glColor4f(colour.red, colour.green, colour.blue, colour.alpha);
}

} // namespace

// The pick name is taken once here and survives reset; only the destructor gives it up.
RenderObject::RenderObject() : m_pickName(PickNameTable::getInstance().add(this))
{
    reset();
}

RenderObject::~RenderObject()
{
    // Possibly on another thread than the renderer's, whose context holds
    // the name.
    DisplayListRelease::release(m_displayList, m_displayListThread);
    unregister();
    PickNameTable::getInstance().remove(m_pickName);
}

void RenderObject::reset()
{
    m_drawModes.setBits(kResetDrawModes);
    m_geometry = nullptr;
    m_material = nullptr;
    m_fadeColour = nullptr;
    m_fadeSource = nullptr;
    // The owner would keep pointing here, and the frame buffer would go on
    // asking a reset object for its bits: both links are cut, not dropped.
    if (RenderObjectOwner* owner = getOwner(); owner && owner->getRenderObject() == this)
        owner->setRenderObject(nullptr);
    setOwner(nullptr);
    unregister();
    m_binding.reset();
    // The display list itself is kept through a reset; the dirty flag makes the next cached draw
    // record it afresh.
    Renderable::setDirty();
}

void RenderObject::unregister()
{
    if (m_bufferIndex == kNotRegistered)
        return;
    if (FrameBufferIterator* viewed = FrameBufferPositions::getViewed())
        viewed->getFrameBuffer()->unregisterUnsignedInt(m_bufferIndex);
    m_bufferIndex = kNotRegistered;
}

void RenderObject::initialise(Geometry*, RenderProperties*, RenderObjectOwner* owner)
{
    if (FrameBufferIterator* viewed = FrameBufferPositions::getViewed()) {
        // Gives up an earlier index first, so initialising twice does not leave two registrations
        // behind.
        unregister();
        m_bufferIndex = viewed->getFrameBuffer()->registerUnsignedInt(this);
    }
    setOwner(owner);
    m_geometry = nullptr;
    Renderable::setDirty();
}

void RenderObject::invalidate(int)
{
    Renderable::setDirty();
}

void RenderObject::getGeometryParams(float out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = m_geometry ? m_geometry->getParam(i) : 0.0f;
}

void RenderObject::createDisplayList()
{
    // Needs a current OpenGL context. glGenLists answers 0 on failure, and drawCachedGeometry then
    // goes on drawing directly. The thread is noted so that the destructor can have the list
    // released where it was made.
    m_displayList = glGenLists(1);
    m_displayListThread = std::this_thread::get_id();
}

void RenderObject::fillBufferedValue(std::uint32_t& out)
{
    out = m_drawModes.getBits();
}

void RenderObject::setDrawModeFlag(unsigned mask, bool on)
{
    requireRenderObjectLock("a render object's draw modes");
    std::uint32_t bits = m_drawModes.getBits();
    applyFlagRule(bits, mask, on);
    m_drawModes.setBits(bits);
}

void RenderObject::setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator& position)
{
    // The live frame shows the live bits whatever its table holds.
    if (position.isOnLiveFrame() || m_bufferIndex == kNotRegistered) {
        setDrawModeFlag(mask, on);
        return;
    }
    requireRenderObjectLock("a render object's recorded draw modes");
    std::vector<std::uint32_t>& recorded = position.getPosition()->unsignedInts;
    // The frame may have been recorded before this object got its index. With 3 entries and index
    // 5 the table grows to 6, the new ones being 0.
    if (recorded.size() <= static_cast<std::size_t>(m_bufferIndex))
        recorded.resize(m_bufferIndex + 1, 0);
    applyFlagRule(recorded[m_bufferIndex], mask, on);
}

void RenderObject::setFrozen(bool on)
{
    if (FrameBufferIterator* viewed = FrameBufferPositions::getViewed())
        setBufferedDrawModeFlag(Frozen, on, *viewed);
    else
        setDrawModeFlag(Frozen, on);
}

bool RenderObject::isFrozen()
{
    // Answers from the live bits, even while setFrozen is writing to a recorded frame.
    return m_drawModes.get(Frozen);
}

bool RenderObject::hasDrawModeFlags(unsigned mask)
{
    return allSet(m_drawModes.getBits(), mask);
}

void RenderObject::setDrawMode(int mode)
{
    constexpr int kUnchanged = 8;
    // Leaves before the lock check, so the "unchanged" mode may be passed without holding the
    // lock.
    if (mode == kUnchanged)
        return;
    requireRenderObjectLock("a render object's selection mark");
    std::uint32_t bits = m_drawModes.getBits();
    auto clear = [&bits](std::uint32_t mask) { bits &= ~mask; };
    if (bits & SeveredSelected)
        clear(SeveredSelected | Selected);
    if (allSet(bits, FrozenSelected | Selected))
        clear(FrozenSelected | Selected);
    if (allSet(bits, DrivenSelected | Selected))
        clear(DrivenSelected | Selected);
    if (allSet(bits, SecondarySelected | Selected))
        clear(SecondarySelected | Selected);
    if (bits & PrimaryJointSelected)
        clear(PrimaryJointSelected | Selected);
    if (bits & SecondaryJointSelected)
        clear(SecondaryJointSelected | Selected);
    // Has to follow the tests above, since the frozen, driven and secondary ones look for Selected
    // together with their own bit.
    clear(Selected);

    static constexpr std::uint32_t kModeBits[] = {0,
                                                 Selected,
                                                 Selected | SecondarySelected,
                                                 Selected | PrimaryJointSelected,
                                                 Selected | SecondaryJointSelected,
                                                 Selected | FrozenSelected,
                                                 Selected | DrivenSelected,
                                                 Selected | SeveredSelected};
    // The mode is the index into the table: 5 gives Selected and FrozenSelected. Mode 0, a
    // negative mode or one above 8 adds nothing, so the object ends up without Selected.
    if (mode > 0 && mode < static_cast<int>(std::size(kModeBits)))
        bits |= kModeBits[mode];
    m_drawModes.setBits(bits);
}

bool RenderObject::isInDrawMode(int query)
{
    switch (query) {
    case 0:
        return !m_drawModes.get(Selected);
    case 1:
        return m_drawModes.get(Selected);
    case 2:
        return allSet(m_drawModes.getBits(), Selected | SecondarySelected);
    // Kinds 3 to 7 can be set through setDrawMode but not asked for here.
    default:
        return false;
    }
}

void RenderObject::setFadeColour(const QX::Color* colour, FadeSource* source)
{
    requireRenderObjectLock("a render object's fade colour");
    // Only the pointers are kept, so both targets must live until they are replaced or reset.
    // getColour fades only when neither is null.
    m_fadeColour = colour;
    m_fadeSource = source;
}

void RenderObject::setDrawModeBits(std::uint32_t on, std::uint32_t off)
{
    // A bit given in both masks ends up cleared, because off is applied last. Unlike the flag
    // setters, this makes no lock check.
    m_drawModes.setBits((m_drawModes.getBits() | on) & ~off);
}

void RenderObject::applyTransparencyRule()
{
    if (!m_material)
        return;
    // The small tolerance keeps an alpha just under 1 from rounding in the opaque pass; 0.99
    // already counts as transparent.
    const bool transparent = m_material->colour.alpha < kOpaqueAlpha;
    m_drawModes.set(Transparent, transparent);
    m_drawModes.set(Opaque, !transparent);
}

bool RenderObject::update(RenderableTypes shownTypes)
{
    RenderObjectOwner* owner = getOwner();
    // Comes first, so that the steps below see whatever the owner changes in the material or the
    // geometry.
    if (owner)
        owner->prepareRenderObject();
    applyTransparencyRule();
    if (owner)
        Renderable::setVisible(owner->isShownFor(0, shownTypes.getBits()));
    if (m_geometry && m_geometry->isDirty()) {
        // Takes over the geometry's flag: anything else reading the same geometry afterwards finds
        // it clean. The object's own flag stays set until drawCachedGeometry has recorded the
        // list.
        m_geometry->markClean();
        Renderable::setDirty();
    }
    return isDirty();
}

bool RenderObject::updateLeavingGeometryDirty(RenderableTypes shownTypes)
{
    applyTransparencyRule();
    if (RenderObjectOwner* owner = getOwner())
        Renderable::setVisible(owner->isShownFor(0, shownTypes.getBits()));
    // As the geometry stays dirty, each later call marks the display list dirty again until
    // someone else cleans the geometry.
    if (m_geometry && m_geometry->isDirty())
        Renderable::setDirty();
    return isDirty();
}

QX::Color RenderObject::getColour(DrawModeBits flags)
{
    QX::Color colour;
    // The first matching bit wins, so a frozen object that is also driven shows the frozen colour,
    // and a fade shows only when none of the state bits before it is set.
    if (flags.get(Auxiliary))
        colour = getRenderMaterialColour(AuxiliaryMaterial);
    else if (flags.get(Frozen))
        colour = getRenderMaterialColour(FrozenMaterial);
    else if (flags.get(Driven))
        colour = getRenderMaterialColour(DrivenMaterial);
    else if (flags.get(Severed))
        colour = getRenderMaterialColour(SeverMaterial);
    else if (flags.get(Animated))
        colour = getRenderMaterialColour(AnimatedMaterial);
    else if (flags.get(CollisionOnly))
        colour = getRenderMaterialColour(CollisionOnlyMaterial);
    else if (flags.get(Fade) && m_material && m_fadeColour && m_fadeSource) {
        // A linear blend: a fraction of 0.25 gives three quarters of the material's colour and one
        // quarter of the fade colour.
        const float t = m_fadeSource->getFadeFraction();
        colour = m_material->colour;
        colour.scale(1.0f - t);
        QX::Color towards = *m_fadeColour;
        towards.scale(t);
        colour += towards;
    } else if (m_material)
        colour = m_material->colour;
    else
        colour = QX::Color(0.0f, 0.0f, 0.0f, 0.0f);
    // Applied after the choice above, so a ghost is half transparent whichever colour it got.
    if (flags.get(Ghosted))
        colour.alpha = kGhostedAlpha;
    return colour;
}

QX::Color RenderObject::getOutlineColour(DrawModeBits flags) const
{
    if (flags.get(Selected)) {
        // Searched in this order, the first kind set giving the colour. Selected without a kind
        // falls through to the plain selection colour.
        static constexpr std::pair<DrawModes, RenderMaterial> kKinds[] = {
            {SecondarySelected, SecondarySelMaterial},       {PrimaryJointSelected, PrimarySelJointsMaterial},
            {SecondaryJointSelected, SecondarySelJointsMaterial}, {DrivenSelected, DrivenSelMaterial},
            {FrozenSelected, FrozenSelMaterial},             {SeveredSelected, SeverSelMaterial}};
        for (const auto& [bit, material] : kKinds)
            if (flags.get(bit))
                return getRenderMaterialColour(material);
    }
    return getRenderMaterialColour(SelectionMaterial);
}

void RenderObject::applyPassColour(unsigned pass, DrawModeBits effective)
{
    // A pass is named by its draw-mode bit. Passes without a case, such as Pickable, leave
    // OpenGL's current colour as it was.
    switch (pass) {
    case Strobe:
        setGLColour(getRenderMaterialColour(StrobeMaterial));
        break;
    case Opaque:
    case Unlit:
    case Transparent:
        setGLColour(getColour(effective));
        break;
    case Overlay: {
        QX::Color colour = getColour(effective);
        colour.alpha = kOverlayAlpha;
        setGLColour(colour);
        break;
    }
    case Selected:
        setGLColour(getOutlineColour(effective));
        break;
    default:
        break;
    }
}

std::uint32_t RenderObject::getEffectiveDrawModes() const
{
    FrameBufferIterator* viewed = FrameBufferPositions::getViewed();
    // Without a viewed frame or a registration there is nothing recorded to read, so the live bits
    // count.
    if (!viewed || m_bufferIndex == kNotRegistered)
        return m_drawModes.getBits();
    return viewed->getBufferedUnsignedInt(m_bufferIndex);
}

void RenderObject::applyBinding(MatrixStackManager* stack) const
{
    if (m_binding && stack)
        m_binding->multiplyStack(*stack);
}

void RenderObject::drawCachedGeometry(unsigned pass)
{
    // The pick pass draws the geometry itself: OSMesa's renderer (Mesa 22)
    // faults replaying a display list of GLU quadrics in selection mode,
    // while the same calls made directly pick as they should.
    if (!m_displayList || pass == Pickable) {
        drawGeometry(pass);
        return;
    }
    // The pass colour is set before this call, so a changed colour needs no new recording, while
    // changed geometry does.
    if (!isDirty()) {
        glCallList(m_displayList);
        return;
    }
    {
        // The inner block ends the recording before the dirty flag is cleared.
        DisplayListRecording recording(m_displayList);
        drawGeometry(pass);
    }
    markClean();
}

void RenderObject::draw(unsigned pass)
{
    MatrixStackManager* stack = MatrixStackManager::getCurrent();
    const std::uint32_t live = m_drawModes.getBits();
    const std::uint32_t effective = getEffectiveDrawModes();
    // Pass membership comes from the live bits, while ghosting and Shown come from the effective
    // ones, so a recorded frame can hide or ghost an object but not move it to another pass
    // otherwise.
    const bool match = allSet(live, pass);
    // A ghost is drawn blended: always in the transparent pass, never with
    // the opaque objects.
    const bool drawn = (effective & Ghosted) ? pass == Transparent || (match && pass != Opaque) : match;
    // Each path out of draw applies the binding exactly once, so the matrix stack gets the
    // object's transform even when nothing is drawn.
    if (!drawn || !(effective & Shown)) {
        applyBinding(stack);
        return;
    }
    PickNamePush name(m_pickName);
    applyPassColour(pass, DrawModeBits(effective));
    if (!isVisible()) {
        applyBinding(stack);
        return;
    }
    // Wireframe is read from the live bits, so a recorded frame does not change it. The guard
    // restores the polygon state when draw returns.
    WireframePolygons wireframe((live & Wireframe) != 0);
    applyBinding(stack);
    drawCachedGeometry(pass);
}

void RenderObject::replaceBinding(std::unique_ptr<AttachableToTM> binding)
{
    // Works on the new binding, which must not be null; the previous one is destroyed by the
    // assignment.
    binding->clear();
    m_binding = std::move(binding);
}

void RenderObject::attachToConstantTM(const QX::Matrix4* matrix)
{
    replaceBinding(std::make_unique<HasConstantTMPtr>());
    // Filled in only now, because replaceBinding clears the binding it receives. The other attach
    // methods keep the same order.
    m_binding->setTMPtr(matrix);
}

void RenderObject::attachToRelativeTM(const QX::Matrix4* base, const QX::Matrix4* relative)
{
    replaceBinding(std::make_unique<HasRelativeTMPtr>());
    m_binding->setRelativeTMs(base, relative);
}

void RenderObject::attachToBufferedTM(int index)
{
    replaceBinding(std::make_unique<HasBufferedTMPtr>());
    m_binding->setBufferIndex(index);
}

void RenderObject::attachToCustomBufferedTM(FrameBufferIterator* iterator, int index)
{
    replaceBinding(std::make_unique<HasCustomBufferedTMPtr>());
    m_binding->setCustomBuffer(iterator, index);
}

void RenderObject::attachToRelativeToBufferTM(int index, const QX::Matrix4* relative)
{
    replaceBinding(std::make_unique<HasRelativeToBufferTMPtr>());
    m_binding->setRelativeTM(index, relative);
}
