/*
 * Turns mouse drags and wheel turns into camera movement through the ViewportManager, and draws a
 * tripod at the point the active camera looks at. Each move asks motionFor afresh which motion the
 * buttons and modifier keys stand for, then mouseMove scales the pixel step by the calibration
 * factor of that motion. The four factors and the axes switch are the state that movement,
 * drawing, settings and reset share. The camera itself is changed only through the viewport
 * manager.
 */
#include "tools/CameraTool.h"

#include "base/core/persist/StoredNumbers.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "scene/nodes/renderer/Renderer.h"
#include "tools/cameras/Camera.h"
#include "tools/ToolClient.h"
#include "tools/ToolNumbers.h"
#include "tools/viewports/ViewportManager.h"
#include "tools/viewports/ViewportRecord.h"

#include <GL/gl.h>

#include <array>
#include <cstdlib>

namespace {

namespace MouseKeyFlags = platform::ui::MouseKeyFlags;

constexpr int kCameraButtonMask = MouseKeyFlags::kLeft | MouseKeyFlags::kRight | MouseKeyFlags::kMiddle;
// Elements of the handle frame's translation as GL reads it.
constexpr int kCameraFrameX = 12;
constexpr int kCameraFrameY = 13;
constexpr int kCameraFrameZ = 14;

// One row of the table below. All three modifiers must agree as well as the buttons, so a row with
// shift false turns down a drag made with Shift held.
struct CameraMotionRule {
    bool control;
    bool alt;
    bool shift;
    int buttons;
    CameraTool::Motion motion;
};

// Buttons must match exactly; anything not listed moves nothing.
constexpr std::array<CameraMotionRule, 8> kCameraMotionRules{{
    {false, false, false, MouseKeyFlags::kMiddle, CameraTool::Motion::Orbit},
    {false, false, false, MouseKeyFlags::kMiddle | MouseKeyFlags::kRight, CameraTool::Motion::Pan},
    {false, true, false, MouseKeyFlags::kLeft, CameraTool::Motion::Orbit},
    {false, true, false, MouseKeyFlags::kMiddle, CameraTool::Motion::Pan},
    {false, true, false, MouseKeyFlags::kRight, CameraTool::Motion::Dolly},
    {false, true, false, MouseKeyFlags::kLeft | MouseKeyFlags::kMiddle, CameraTool::Motion::Dolly},
    {true, true, false, MouseKeyFlags::kLeft, CameraTool::Motion::Pan},
    {true, false, true, MouseKeyFlags::kRight, CameraTool::Motion::Dolly},
}};

// Lighting off and the model-view matrix kept for the tripod's drawing.
class CameraAxesStateScope {
public:
    // Remembers whether lighting was on, so that the destructor enables it again only for a caller
    // who had it on.
    CameraAxesStateScope() : m_lit(glIsEnabled(GL_LIGHTING) == GL_TRUE)
    {
        if (m_lit)
            glDisable(GL_LIGHTING);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
    }
    ~CameraAxesStateScope()
    {
        // The mode is set again because the drawing in between may have changed it, and
        // glPopMatrix pops the stack of whichever mode is current.
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        if (m_lit)
            glEnable(GL_LIGHTING);
    }
    CameraAxesStateScope(const CameraAxesStateScope&) = delete;
    CameraAxesStateScope& operator=(const CameraAxesStateScope&) = delete;

private:
    bool m_lit;
};

} // namespace

CameraTool::CameraTool(ViewportManager* viewports, Renderer* renderer, ToolInputState* input)
    : Tool(viewports, input)
    , m_renderer(renderer)
{
}

int CameraTool::getType()
{
    return ToolNumbers::kCamera;
}

CameraTool::Motion CameraTool::motionFor(int flags, bool altDown)
{
    const bool control = (flags & MouseKeyFlags::kControl) != 0;
    const bool shift = (flags & MouseKeyFlags::kShift) != 0;
    // The mask drops the modifier bits, which would spoil the exact comparison. Left and right
    // together match no row, so that drag ends at None.
    const int buttons = flags & kCameraButtonMask;
    for (const CameraMotionRule& rule : kCameraMotionRules)
        if (rule.control == control && rule.alt == altDown && rule.shift == shift && rule.buttons == buttons)
            return rule.motion;
    return Motion::None;
}

int CameraTool::mouseMove(MousePoint previous, MousePoint current, int flags)
{
    const int dx = current.x - previous.x;
    const int dy = current.y - previous.y;
    // Alt is asked of isAltDown because it is not read from the flags, unlike Control and Shift.
    switch (motionFor(flags, isAltDown())) {
    case Motion::None:
        // Leaves before the context menu call below, so a move that navigated nothing does not
        // suppress the menu.
        return 1;
    case Motion::Orbit:
        // At the default factor a drag of 100 pixels to the right yaws by 100 x 0.00592 = 0.592.
        m_viewports->yaw(static_cast<float>(dx) * m_yawPitch);
        m_viewports->pitch(static_cast<float>(dy) * m_yawPitch);
        break;
    case Motion::Pan:
        m_viewports->pan(static_cast<float>(dx) * m_panCrane, static_cast<float>(dy) * m_panCrane);
        break;
    case Motion::Dolly: {
        // The longer of the two distances drives the dolly, and a tie goes to the vertical one. A
        // move of dx 3, dy -10 uses -10, which at the default factor dollies by -10 x -0.1 x 0.02
        // = 0.02.
        const int amount = std::abs(dy) >= std::abs(dx) ? dy : dx;
        m_viewports->dolly(static_cast<float>(amount) * kMouseDollyScale * m_mouseDolly);
        break;
    }
    }
    // A right-button navigation must not end in a context menu.
    if (m_client)
        m_client->suppressContextMenuIfInput();
    return 1;
}

void CameraTool::draw(int renderMode, ViewportRecord* viewport)
{
    if (renderMode == GL_SELECT || !m_showAxes || !m_renderer)
        return;
    ViewportRecord& active = m_viewports->getActiveViewport();
    if (viewport != &active || !active.getCamera())
        return;
    const QX::Vector4 lookAt = active.getCamera()->getLookAt();
    float* frame = m_handleFrame.data();
    // Only the translation is written; the rest of the frame stays as it was. When Y is not up the
    // point takes a quarter turn about X, so a look-at of (1, 2, 3) goes in as (1, -3, 2).
    if (m_viewports->isYUp()) {
        frame[kCameraFrameX] = lookAt[0];
        frame[kCameraFrameY] = lookAt[1];
        frame[kCameraFrameZ] = lookAt[2];
    } else {
        frame[kCameraFrameX] = lookAt[0];
        frame[kCameraFrameY] = -lookAt[2];
        frame[kCameraFrameZ] = lookAt[1];
    }
    // Opened before the multiplication, so that the tripod's matrix is popped again when draw
    // returns.
    CameraAxesStateScope scope;
    glMultMatrixf(m_handleFrame.data());
    m_renderer->drawUtilityGraphic(Renderer::UtilityGraphic::Axis, kAxesScale,
                                   Renderer::kUtilityGraphicColoured | Renderer::kUtilityGraphicLabelled);
}

int CameraTool::wheel(std::int16_t delta)
{
    // One notch of 120 at the default factor dollies by 120 x 2 x -0.001 = -0.24.
    m_viewports->dolly(static_cast<float>(delta) * kWheelDollyScale * m_wheelDolly);
    return 1;
}

void CameraTool::resetView()
{
    m_viewports->resetView();
}

void CameraTool::toggleUpAxis()
{
    m_viewports->toggleUpAxis();
}

void CameraTool::loadSettings(const AdvXMLParser::Element& element, StoredNumbers& numbers)
{
    const AdvXMLParser::Element& calibration = element.getElement(kCalibrationElement);
    // A missing factor reads 0; one that is no finite number within the
    // bound takes its default.
    const StoredNumbers::RealRange range{-kMostCalibration, kMostCalibration,
                                         "a mouse movement would move the camera out of every view"};
    const auto factor = [&](const char* name, float fallback) {
        return numbers.realFloat(calibration, name, range, fallback, 0.0f);
    };
    m_yawPitch = factor("yawPitch", kDefaultYawPitch);
    m_panCrane = factor("panCrane", kDefaultPanCrane);
    m_mouseDolly = factor("mouseDolly", kDefaultMouseDolly);
    m_wheelDolly = factor("wheelDolly", kDefaultWheelDolly);
    const AdvXMLParser::Attribute& show = element.getAttribute("showAxes");
    // The null test comes first, so the value is read only from an attribute that is there.
    m_showAxes = !AdvXMLParser::XMLNode::isNull(show) && show.getBoolValue();
}

AdvXMLParser::Element& CameraTool::saveSettings(AdvXMLParser::Element& element)
{
    // These names must stay the same as those loadSettings asks for, or a saved factor would come
    // back as 0.
    AdvXMLParser::Element& calibration = element.addElement(kCalibrationElement);
    calibration.addAttribute("yawPitch").setFloatValue(m_yawPitch);
    calibration.addAttribute("panCrane").setFloatValue(m_panCrane);
    calibration.addAttribute("mouseDolly").setFloatValue(m_mouseDolly);
    calibration.addAttribute("wheelDolly").setFloatValue(m_wheelDolly);
    element.addAttribute("showAxes").setBoolValue(m_showAxes);
    return element;
}

void CameraTool::resetCalibration()
{
    m_yawPitch = kDefaultYawPitch;
    m_panCrane = kDefaultPanCrane;
    m_mouseDolly = kDefaultMouseDolly;
    m_wheelDolly = kDefaultWheelDolly;
    // The axes switch belongs to the calibration here, so a reset also shows a tripod that was
    // hidden.
    m_showAxes = kDefaultShowAxes;
}
