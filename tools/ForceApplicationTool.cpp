/*
 * Edits a force shown as an arrow, reading its direction from the handle frame's X axis and its
 * magnitude from that axis's length. A press finds a handle through the selection tool and opens
 * the client's command. Moves then change the strength or go to the inner rotate tool, whose turns
 * come back through rotateSelection. The release closes the command and reads the frame from the
 * client again. strengthStep turns strength into magnitude and refresh does the inverse, so the
 * two formulas have to change together.
 */
#include "tools/ForceApplicationTool.h"

#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/SelectionTool.h"
#include "tools/ToolNumbers.h"
#include "tools/cameras/Camera.h"
#include "tools/handles/HandleFrame.h"
#include "tools/handles/HandleFrameScope.h"

#include <cfloat>
#include <cmath>

namespace {

// The length of a frame's X axis: the force's magnitude.
float forceToolAxisLength(const QX::Matrix4& frame)
{
    // The axis is read from row 0, so a rotation scaled uniformly by 12.5 gives 12.5.
    return QX::Vector3(frame(0, 0), frame(0, 1), frame(0, 2)).calcNorm();
}

} // namespace

ForceApplicationTool::ForceApplicationTool(ViewportManager* viewports, Renderer& renderer, SelectionTool* selection,
                                           ToolInputState* input)
    : Tool(viewports, input)
    , m_rotateTool(std::make_unique<RotateTool>(viewports, renderer, input))
    , m_selectionTool(selection)
    , m_arrow(renderer)
{
    // The inner tool talks to this object instead of the real client, so its turns pass through
    // rotateSelection and keep this tool's own frame in step.
    m_rotateTool->setClient(this);
}

ForceApplicationTool::~ForceApplicationTool() = default;

int ForceApplicationTool::getType()
{
    return ToolNumbers::kForceApplication;
}

// ------------------------------------------------------------------ settings

void ForceApplicationTool::loadSettings(const AdvXMLParser::Element& element, StoredNumbers& numbers)
{
    // A maximum that is not a positive number would make every drag send
    // no force and leave the strength of a stored force undefined; a
    // missing one takes the default.
    m_maxCentralVelocity =
        numbers.realFloat(element, kMaxCentralVelocityAttribute,
                          {FLT_MIN, FLT_MAX, "a drag with no largest speed sends no force"}, kDefaultMaxCentralVelocity);
    m_relativeAcceleration =
        numbers.realFloat(element, kRelativeAccelerationAttribute, StoredNumbers::kAnyFloat, 0.0f, 0.0f);
    // Text other than kImpulseText loads as linear velocity.
    m_forceType = element.getAttribute(kTypeAttribute).getStringValue() == kImpulseText ? kImpulse : kLinearVelocity;
    // The strength is kept within its own limits, as a drag's is.
    setStrength(numbers.realFloat(element, kStrengthAttribute, StoredNumbers::kAnyFloat, kMinStrength, 0.0f));
}

AdvXMLParser::Element& ForceApplicationTool::saveSettings(AdvXMLParser::Element& element)
{
    element.addAttribute(kMaxCentralVelocityAttribute).setFloatValue(m_maxCentralVelocity);
    element.addAttribute(kRelativeAccelerationAttribute).setFloatValue(m_relativeAcceleration);
    element.addAttribute(kTypeAttribute).setValue(m_forceType == kImpulse ? kImpulseText : kLinearVelocityText);
    // The strength has no field in this class; the arrow graphic holds it.
    element.addAttribute(kStrengthAttribute).setFloatValue(m_arrow.getStrength());
    return element;
}

void ForceApplicationTool::setStrength(float strength)
{
    // Written so that a NaN ends at the lower limit too.
    if (!(strength >= kMinStrength))
        strength = kMinStrength;
    else if (strength > kMaxStrength)
        strength = kMaxStrength;
    // Loading, dragging and refresh all come through here, so each of them leaves the arrow with a
    // strength from 0.1 to 1.
    m_arrow.setStrength(strength);
}

// --------------------------------------------------------------------- mouse

bool ForceApplicationTool::isHandleEngaged()
{
    return m_arrow.getPickedName() != HandleGraphic::kNoName || m_rotateTool->isHandleEngaged();
}

int ForceApplicationTool::mouseMove(MousePoint previous, MousePoint current, int flags)
{
    if ((flags & platform::ui::MouseKeyFlags::kLeft) == 0)
        return 1;
    if (m_arrow.getPickedName() == ToolGraphics::ForceApplicatorHandleGraphic::kArrowName)
        strengthStep(previous, current, flags);
    else
        m_rotateTool->dispatchMouseMove(previous, current, flags);
    return 1;
}

void ForceApplicationTool::strengthStep(MousePoint previous, MousePoint current, int flags)
{
    const Camera* camera = getActiveCamera();
    if (!camera)
        return;
    // The frame is normally unit already; a frame the input re-synced from
    // the client still carries the magnitude, which must not scale the step.
    QX::Vector4 axis = HandleFrame::axis(m_handleFrame, 0);
    // A zero length skips the division and leaves the axis as it is.
    const float length = forceToolAxisLength(m_handleFrame);
    if (length > 0.0f)
        axis = axis * (1.0f / length);
    const QX::Vector4 origin = HandleFrame::origin(m_handleFrame);
    QX::Vector4 from;
    QX::Vector4 to;
    // Both projections must succeed before anything changes. If one fails, this step is dropped
    // whole, and the strength and the client keep their values.
    if (!camera->screenToAxis(toActiveViewportPixel(previous), origin, axis, from, kPreviousPointTolerance)
        || !camera->screenToAxis(toActiveViewportPixel(current), origin, axis, to, kCurrentPointTolerance))
        return;
    // Against the force raises the strength: the arrow sits on the -X side.
    float step = (from - to).dot(axis);
    // A travel of 0.5 against the force adds 0.5 to the strength, or 0.05 with Shift held.
    if ((flags & platform::ui::MouseKeyFlags::kShift) != 0)
        step *= kFineFactor;
    setStrength(m_arrow.getStrength() + step);
    if (m_client) {
        // Read back because setStrength may have clamped it. At the default maximum of 50, a
        // strength of 0.5 sends 50 x 0.25 = 12.5.
        const float strength = m_arrow.getStrength();
        m_client->setSelectionScaleUniform(m_maxCentralVelocity * strength * strength);
    }
}

int ForceApplicationTool::leftDown(MousePoint point, int flags)
{
    // A negative answer engages no handle, yet the command is still opened below, because leftUp
    // closes it in either case.
    const int handle = m_selectionTool ? m_selectionTool->leftDown(point, flags) : SelectionTool::kNoHandle;
    if (handle >= 0)
        onPicked(point, handle);
    if (m_client)
        m_client->beginTransform();
    return 1;
}

int ForceApplicationTool::leftUp(MousePoint point, int flags)
{
    if (m_selectionTool)
        m_selectionTool->leftUp(point, flags);
    // The command is closed before refresh, which then takes the frame and the strength from the
    // client's finished state.
    if (m_client)
        m_client->endTransform();
    refresh();
    onDeactivate();
    return 1;
}

void ForceApplicationTool::onPicked(MousePoint point, int handleName)
{
    // Both are told the same name. mouseMove later asks the arrow first and leaves a drag that is
    // not the arrow's to the rotate tool.
    m_arrow.select(handleName);
    m_rotateTool->onPicked(point, handleName);
}

// ---------------------------------------------------------------- activation

void ForceApplicationTool::activate()
{
    // The client is told before onActivate syncs the handle to it; deactivate goes through the two
    // steps in the opposite order.
    if (m_client)
        m_client->toolActivated(true);
    onActivate();
}

void ForceApplicationTool::deactivate()
{
    onDeactivate();
    if (m_client)
        m_client->toolDeactivated();
}

void ForceApplicationTool::onActivate()
{
    refresh();
    // Runs last, so that activation ends with nothing picked and the arrow dimmed.
    onDeactivate();
}

void ForceApplicationTool::onDeactivate()
{
    m_arrow.deselect();
    m_rotateTool->onDeactivate();
    m_arrow.setIntensity(kIdleArrowIntensity);
}

void ForceApplicationTool::refresh()
{
    // The order matters: the sync brings in the magnitude as scale, the next line turns it into a
    // strength, and only then is the scale removed. Normalised earlier, the length would be 1 and
    // the strength would no longer follow the event.
    syncHandleToClient();
    // With a maximum of 50, a length of 12.5 gives sqrt(0.25) = 0.5. The maximum has to be
    // positive for this division, which loadSettings sees to.
    setStrength(std::sqrt(forceToolAxisLength(m_handleFrame) / m_maxCentralVelocity));
    m_handleFrame.normaliseRotation();
    m_rotateTool->onActivate();
}

// ------------------------------------------------------------------- drawing

void ForceApplicationTool::draw(int renderMode, ViewportRecord* viewport)
{
    // The tool's own question, not the answer it gives its inner tool.
    if (Tool::isNothingManipulable())
        return;
    {
        // A sync made without refresh can bring the scale back between draws, and it would stretch
        // the arrow.
        m_handleFrame.normaliseRotation();
        // The block ends this scope before the rotate tool draws, so the arrow's frame is not
        // applied to that tool's handles as well.
        HandleFrameScope frame(m_handleFrame);
        if (const Camera* camera = getDrawingCamera(viewport))
            m_arrow.setViewScale(camera->getViewSizeAt(HandleFrame::origin(m_handleFrame)));
        m_arrow.draw(renderMode, viewport);
    }
    m_rotateTool->draw(renderMode, viewport);
}

// ---------------------------------------------------------------- ToolClient

QX::Matrix4 ForceApplicationTool::getToolMatrix(int)
{
    if (m_client && m_client->isLocalCoordinates())
        return m_handleFrame;
    // With world axes, a rotate tool whose handle is engaged gets its own frame back, so asking in
    // mid-drag does not change it. Otherwise it gets a fresh matrix that takes only the origin
    // from the force.
    if (m_rotateTool->isHandleEngaged())
        return m_rotateTool->getHandleFrame();
    m_worldFrame = QX::Matrix4();
    HandleFrame::setOrigin(m_worldFrame, HandleFrame::origin(m_handleFrame));
    return m_worldFrame;
}

void ForceApplicationTool::changeSelection(const Picks& picked, int flags)
{
    if (m_client)
        m_client->changeSelection(picked, flags);
}

void ForceApplicationTool::rotateSelection(const QX::Vector3& axis, const QX::Vector3& centre, float angle)
{
    // The axis goes in as a direction with w 0 and the centre as a point with w 1. The tool's own
    // frame turns here too, so the arrow follows the drag without waiting for a sync.
    m_handleFrame.rotateAbout(QX::Vector4(axis[0], axis[1], axis[2], 0.0f),
                              QX::Vector4(centre[0], centre[1], centre[2], 1.0f), angle);
    if (m_client)
        m_client->rotateSelection(axis, centre, angle);
}
