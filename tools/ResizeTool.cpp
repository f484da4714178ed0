/*
 * Turns a drag on a resize handle into scale ratios for the client. The grab is measured along an
 * axis, in a plane or across the view, and kept as the reference; each move divides its own
 * measure by that reference to get the factors since the grab. The client is sent only the ratio
 * to the factors last displayed. The graphic holds the picked name and those factors, so picking,
 * dragging and drawing share state through it. onPicked has to run before a drag, as it sets the
 * reference and the kind of measure.
 */
#include "tools/ResizeTool.h"

#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ToolClient.h"
#include "tools/ToolNumbers.h"
#include "tools/cameras/Camera.h"
#include "tools/handles/HandleFrame.h"
#include "tools/handles/HandleFrameScope.h"

#include <cmath>

using ToolGraphics::ResizeHandleGraphic;

namespace {

const QX::Vector3 kResizeUnitScale(1.0f, 1.0f, 1.0f);
// The view measure at the handle origin, and without a camera to measure.
constexpr float kResizeNeutralMeasure = 1.0f;

} // namespace

ResizeTool::ResizeTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input)
    : Tool(viewports, input)
    , m_graphic(renderer)
{
}

int ResizeTool::getType()
{
    return ToolNumbers::kResize;
}

int ResizeTool::scaleConstraint() const
{
    return m_client ? m_client->getScaleConstraint() : 0;
}

// The neutral 1 is added so that the handle's origin does not measure zero, which could not serve
// as a divisor. With a weight w, a view offset of (0.3, 0.1) measures 1 + 0.4w.
float ResizeTool::viewPlaneMeasure(MousePoint point) const
{
    const Camera* camera = getActiveCamera();
    if (!camera)
        return kResizeNeutralMeasure;
    const QX::Vector4 v = camera->screenToViewOffset(toActiveViewportPixel(point), HandleFrame::origin(m_handleFrame));
    return kMeasureWeight * v[0] + kMeasureWeight * v[1] + kResizeNeutralMeasure;
}

bool ResizeTool::axisMeasure(MousePoint point, int axis, float& measure) const
{
    const Camera* camera = getActiveCamera();
    QX::Vector4 hit;
    if (!camera
        || !camera->screenToAxis(toActiveViewportPixel(point), HandleFrame::origin(m_handleFrame),
                                 HandleFrame::axis(m_handleFrame, axis), hit, m_projectionTolerance))
        return false;
    // In the handle's own frame the hit's coordinate along the axis is its signed distance from
    // the origin in units of that axis. On failure the caller's value stays untouched.
    measure = HandleFrame::toLocal(m_handleFrame, hit)[axis];
    return true;
}

bool ResizeTool::planeMeasure(MousePoint point, int plane, float& measure) const
{
    const Camera* camera = getActiveCamera();
    QX::Vector4 hit;
    if (!camera
        || !camera->screenToPlane(toActiveViewportPixel(point), HandleFrame::origin(m_handleFrame),
                                  HandleFrame::axis(m_handleFrame, plane), hit, m_projectionTolerance))
        return false;
    QX::Vector4 weights(kMeasureWeight, kMeasureWeight, kMeasureWeight, 0.0f);
    // A plane is numbered by its normal, whose coordinate is left out. For plane 2, a local hit of
    // (3, 1, 0) measures 3 + 1 = 4 times the weight.
    weights[plane] = 0.0f;
    measure = weights.dot(HandleFrame::toLocal(m_handleFrame, hit));
    return true;
}

// With f = 2 on axis 0, the uniform constraint gives (2, 2, 2), radius and length (2, 2, 1), and
// the default (2, 1, 1).
QX::Vector3 ResizeTool::axisFactors(int axis, float f) const
{
    switch (scaleConstraint()) {
    case kUniformConstraint:
        return QX::Vector3(f, f, f);
    case kRadiusAndLengthConstraint:
        // The radius spans X and Y, the length is Z.
        return axis == 2 ? QX::Vector3(1.0f, 1.0f, f) : QX::Vector3(f, f, 1.0f);
    default: {
        QX::Vector3 factors = kResizeUnitScale;
        factors[axis] = f;
        return factors;
    }
    }
}

// The plane's number is the axis it does not contain, so by default f = 2 on plane 0 gives (1, 2,
// 2).
QX::Vector3 ResizeTool::planeFactors(int plane, float f) const
{
    switch (scaleConstraint()) {
    case kUniformConstraint:
        return QX::Vector3(f, f, f);
    case kRadiusAndLengthConstraint:
        // A plane holding the length scales everything; the XY plane only
        // the radius.
        return plane == 2 ? QX::Vector3(f, f, 1.0f) : QX::Vector3(f, f, f);
    default: {
        QX::Vector3 factors(f, f, f);
        factors[plane] = 1.0f;
        return factors;
    }
    }
}

// Names run in three ranges: axes below kFirstPlaneName, planes from there up to kUniformName,
// then the uniform handle. The state of the previous drag is reset before any early return.
void ResizeTool::onPicked(MousePoint point, int handleName)
{
    m_graphic.select(handleName);
    m_graphic.setDisplayedScale(kResizeUnitScale);
    m_referenceMeasure = 1.0f;
    m_dragMode = kViewPlaneMeasure;
    if (!isHandleEngaged())
        return;
    float measure = 0.0f;
    int mode = kViewPlaneMeasure;
    if (handleName < kFirstPlaneName) {
        if (!axisMeasure(point, handleName, measure))
            return;
        mode = kAxisMeasure;
    } else if (handleName < kUniformName && planeMeasure(point, handleName - kFirstPlaneName, measure)) {
        mode = kPlaneMeasure;
    } else {
        // Also taken by a plane handle whose plane the pointer's ray could not meet.
        measure = viewPlaneMeasure(point);
    }
    if (measure <= 0.0f) {
        // A grab at or behind the origin of its measure (the origin side of
        // an axis or plane handle, or far down and left in the view): a drag
        // from there would start mirrored, or divide by zero.
        m_graphic.deselect();
        return;
    }
    // Becomes the divisor of the whole drag: an axis grabbed at 2 and dragged to 3 gives a factor
    // of 1.5.
    m_referenceMeasure = measure;
    m_dragMode = mode;
}

int ResizeTool::mouseMove(MousePoint, MousePoint current, int flags)
{
    if ((flags & platform::ui::MouseKeyFlags::kLeft) == 0 || !isHandleEngaged())
        return 0;
    const int name = m_graphic.getPickedName();
    const QX::Vector3 previous = m_graphic.getDisplayedScale();
    // Starting from the last factors means a move that cannot be measured sends a ratio of 1 and
    // changes nothing.
    QX::Vector3 factors = previous;
    float measure = 0.0f;
    // A plane handle grabbed with the view measure keeps it for the whole drag, since measures of
    // different kinds cannot be divided by each other.
    if (name == kUniformName || (name >= kFirstPlaneName && m_dragMode == kViewPlaneMeasure)) {
        const float f = viewPlaneMeasure(current) / m_referenceMeasure;
        factors = QX::Vector3(f, f, f);
    } else if (name < kFirstPlaneName) {
        if (axisMeasure(current, name, measure))
            factors = axisFactors(name, measure / m_referenceMeasure);
    } else if (planeMeasure(current, name - kFirstPlaneName, measure)) {
        factors = planeFactors(name - kFirstPlaneName, measure / m_referenceMeasure);
    }
    // Past zero mirrors; zero itself would lose the object's size for good.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(factors[i]) < kFactorFloor)
            factors[i] = kFactorFloor;
    if (m_client) {
        // The client scales what the last step left, so it gets the change only: from 1.5 to 1.8
        // the ratio is 1.2. The floor above keeps these divisors from being zero on the next move.
        const QX::Vector3 ratio(factors[0] / previous[0], factors[1] / previous[1], factors[2] / previous[2]);
        const QX::Vector4 origin = HandleFrame::origin(m_handleFrame);
        m_client->scaleSelection(ratio, QX::Vector3(origin[0], origin[1], origin[2]), flags);
    }
    m_graphic.setDisplayedScale(factors);
    syncHandleToClient();
    return 1;
}

int ResizeTool::leftDown(MousePoint, int)
{
    // Opened on a press whether or not a handle is engaged; leftUp closes it in the same way.
    if (m_client)
        m_client->beginResize();
    return 0;
}

int ResizeTool::leftUp(MousePoint, int)
{
    if (m_client)
        m_client->endResize();
    onDeactivate();
    // The next drag counts from the size just reached, so the graphic returns to 1.
    m_graphic.setDisplayedScale(kResizeUnitScale);
    return 0;
}

void ResizeTool::activate()
{
    if (m_client)
        m_client->toolActivated(true);
    onActivate();
}

void ResizeTool::deactivate()
{
    onDeactivate();
    if (m_client)
        m_client->toolDeactivated();
}

void ResizeTool::onActivate()
{
    // The frame is fetched before the graphic is reset, so the handle starts at the client's
    // current place and undistorted.
    syncHandleToClient();
    m_graphic.setStyle(ResizeHandleGraphic::kBoxStyle);
    m_graphic.setDisplayedScale(kResizeUnitScale);
}

void ResizeTool::onDeactivate()
{
    m_graphic.deselect();
}

void ResizeTool::draw(int renderMode, ViewportRecord* viewport)
{
    if (isNothingManipulable())
        return;
    HandleFrameScope frame(m_handleFrame);
    // Passed again on each draw, since both the camera and the handle's origin may have moved.
    // Without a camera the graphic is drawn with the view scale it already has.
    if (const Camera* camera = getDrawingCamera(viewport))
        m_graphic.setViewScale(camera->getViewSizeAt(HandleFrame::origin(m_handleFrame)));
    m_graphic.draw(renderMode, viewport);
}
