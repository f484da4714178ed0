#pragma once

#include "base/core/framebuffer/FrameBufferPlaybackEventListener.h"
#include "base/core/framebuffer/HasBufferedVector.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "render/materials/Material.h"
#include "scene/nodes/renderer/HelperGraphicInterface.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/TransformNode.h"

#include <span>
#include <string>

class FrameBuffer;
class FrameBufferIterator;

// A locator: a node drawn as a simple marker (disk, ball, cross, cube, line,
// arrow, axis, plane) in a colour of its own. Behaviours declare variables
// of this type and their state machines move, turn, recolour, fade, scale,
// show and hide the locators while the simulation runs; the transform, the
// colour and the visibility are kept per frame, so playback shows them as
// they were simulated. The shape is a sensor-kind geometry whose parameters
// are the size, the graphic type's code and the line axis.
class HelperGraphic : public TransformNode,
                      public LoadableFromXML,
                      public HasBufferedVector,
                      public FrameBufferPlaybackEventListener,
                      public HelperGraphicInterface {
public:
    // The graphic types: what the shape's parameter 1 draws, the sensor
    // primitive's display kinds. 9 is unused.
    struct GraphicType {
        const char* name;
        int code;
    };
    // A box has a code of its own, for which the sensor primitive draws
    // nothing.
    static constexpr int kBoxCode = 11;
    static std::span<const GraphicType> getGraphicTypes();

    // The colour's frame-buffer slot before one is registered.
    static constexpr int kColourNotRegistered = 0x7fffffff;
    // The line axis of a new locator: "Z".
    static constexpr int kDefaultLineAxis = 2;
    // A direction this short names no X axis.
    static constexpr float kMinimumAxisLength = 1e-5f;
    // The Euler order of "Orientation".
    static constexpr int kDefaultEulerOrder = 0;
    static constexpr int kRenderableType = 9;

    // A red ball locator of size 1 along Z, hidden until shown. Listens to
    // the playback of the World's frames when there is a World.
    HelperGraphic();
    // The node, size, material, type, shape, visibility and line axis; the
    // behaviour's scale starts at 1, the colour has no slot yet.
    HelperGraphic(const HelperGraphic& other);
    HelperGraphic& operator=(const HelperGraphic&) = delete;
    // Stops listening, takes its drawing out of the display and gives the
    // colour's slot back; the transform's slot goes with the node.
    ~HelperGraphic() override;

    // The script type "HelperGraphic": its thirteen properties and its
    // creator in the factory of script objects. Once per process.
    static void registerBindings();

    // SymbolSource: from another locator its material, size, type, line
    // axis and transform; any other object changes nothing. Takes the
    // renderer lock.
    void copyFrom(SymbolSource* other) override;
    // A locator offers no other view of itself.
    PropertyIterator getAsType(int typeNumber) override;

    // HelperGraphicInterface: the render object of the shape, bound to the
    // node's buffered transform, drawn in the locator's material under the
    // parent; hidden until the behaviour shows it. Binds the transform and
    // the colour to the current frame buffer first.
    Renderable* createRenderObject(RendererHandle& handle, Renderable* parent) override;
    using ObjectNode::createRenderObject;
    // Shown with its holder (the node's visibility).
    void setVisibility(bool visible) override;
    // Drawn as the views' events kind, with the behaviour events that show it.
    int getRenderableType() override { return kRenderableType; }

    // Each frame reads the shape and the transform, and a behaviour's
    // script sets them during a tick: the setters of size, type, line axis,
    // scale, position and orientation below take the renderer lock.
    float getSize() const { return m_size; }
    void setSize(float size);
    using RenderObjectOwner::getSize;
    using RenderObjectOwner::setSize;
    const std::string& getType() const { return m_type; }
    // A name outside the table becomes the type while the code stays.
    void setType(const std::string& name);
    int getLineAxis() const { return m_lineAxis; }
    void setLineAxis(int index);
    std::string getLineAxisName() const;
    // A name outside the table gives axis 0 ("X").
    void setLineAxisName(const std::string& name);
    QX::Vector3 getColour() const;
    // The colour, the alpha and the visibility below are read by each
    // frame, and a behaviour's script sets them during a tick: each takes
    // the renderer lock.
    void setColour(const QX::Vector3& colour);
    float getFSMAlpha() const { return m_material.colour.alpha; }
    // Leaves the render object as it is.
    void setFSMAlpha(float alpha);
    bool getFSMVisibility() const { return m_fsmVisibility; }
    // Bit 0x1000 of the render object, in the current frame's record and
    // in its current state.
    void setFSMVisibility(bool visible);
    float getFSMScale() const { return m_fsmScale; }
    // The rotation block of the current frame's transform, unit axes times
    // the scale: a repeated scale does not compound.
    void setFSMScale(float scale);

    // All on the transform of the current frame, which each frame draws:
    // the setters, setFSMScale included, take the renderer lock; the
    // getters write nothing.
    QX::Vector3 getPosition();
    void setPosition(const QX::Vector3& position);
    QX::Vector3 getOrientationTS();
    void setOrientationTS(const QX::Vector3& ts);
    QX::Vector3 getOrientationTSA();
    void setOrientationTSA(const QX::Vector3& tsa);
    // Shoulder Euler angles, unlike getOrientationE.
    QX::Vector3 getOrientationSE();
    void setOrientationSE(const QX::Vector3& angles);
    QX::Vector3 getOrientationE();
    void setOrientationE(const QX::Vector3& angles);
    QX::Vector4 getOrientationQuat();
    void setOrientationQuat(const QX::Vector4& quat);
    QX::Vector3 getOrientationXVector();
    // The X axis, the frame rebuilt from it; a vector too short for an axis
    // resets the whole transform, position included.
    void setOrientationXVector(const QX::Vector3& axis);

    const Geometry& getShape() const { return m_shape; }
    const Material& getMaterial() const { return m_material; }
    int getBufferedColourIndex() const { return m_bufferedColourIndex; }

    // The stored form: the node, then "graphicType", "scale", "lineAxis" and
    // the "Material" child.
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void loadFromElement(AdvXMLParser::Element& element) override { loadFromXMLElement(element); }
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override
    {
        return saveToXMLElement(element);
    }
    std::string getElementName() const override { return "HelperGraphic"; }

    // HasBufferedTM: a new frame carries the transform of the frame it
    // follows, which the behaviour set.
    void fillTM(QX::Matrix4& matrix) override;
    // HasBufferedVector: the colour. Frames give it back through playback.
    void fillBufferedValue(QX::Vector3& out) override { out = getColour(); }
    void applyBufferedValue(const QX::Vector3&) override {}
    // FrameBufferPlaybackEventListener: the colour of the frame shown.
    void onFrameBufferMoved(FrameBufferIterator* iterator) override;

private:
    void listenToPlayback();
    void stopListening();
    void releaseColourSlot();
    void discardRenderObject();

    float m_size = 1.0f;
    float m_fsmScale = 1.0f;
    Material m_material{1.0f, 0.0f, 0.0f, 1.0f};
    int m_bufferedColourIndex = kColourNotRegistered;
    std::string m_type;
    Geometry m_shape;
    bool m_fsmVisibility = false;
    int m_lineAxis = kDefaultLineAxis;
    // Where the colour's slot and the playback listener were registered;
    // given back only while the World still holds them.
    FrameBuffer* m_colourBuffer = nullptr;
    FrameBufferIterator* m_playbackCursor = nullptr;
};
