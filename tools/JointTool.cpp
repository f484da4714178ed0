/*
 * Shows a locator at the client's frame origin and turns a press on it into one click report. A
 * pick sets the engaged flag, and the left release reports to the client and clears it; nothing is
 * tracked in between, so there is no drag. Drawing ignores the render mode, so a pick pass meets
 * the same named graphic that the user sees.
 */
#include "tools/JointTool.h"

#include "base/math/Vector4.h"
#include "scene/nodes/renderer/Renderer.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ToolClient.h"
#include "tools/ToolNumbers.h"
#include "tools/handles/HandleFrame.h"
#include "tools/handles/HandleFrameScope.h"

#include <GL/gl.h>

namespace {

// The locator's pick name on the name stack for the scope.
class JointToolNameScope {
public:
    explicit JointToolNameScope(unsigned name) { glPushName(name); }
    ~JointToolNameScope() { glPopName(); }
    JointToolNameScope(const JointToolNameScope&) = delete;
    JointToolNameScope& operator=(const JointToolNameScope&) = delete;
};

} // namespace

JointTool::JointTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input)
    : Tool(viewports, input)
    , m_renderer(renderer)
{
}

int JointTool::getType()
{
    return ToolNumbers::kJoint;
}

int JointTool::leftUp(MousePoint, int flags)
{
    QX::Vector4 click(0.0f, 0.0f, 0.0f, 0.0f);
    if ((flags & platform::ui::MouseKeyFlags::kRight) != 0)
        click[0] = 1.0f;
    // The flag is read before onDeactivate clears it, so a release that no pick came before
    // reports nothing.
    if (m_engaged && m_client)
        m_client->jointToolClicked(click);
    onDeactivate();
    return 0;
}

void JointTool::activate()
{
    if (m_client)
        m_client->toolActivated(true);
    onActivate();
}

void JointTool::deactivate()
{
    onDeactivate();
    if (m_client)
        m_client->toolDeactivated();
}

void JointTool::onPicked(MousePoint, int)
{
    m_engaged = true;
}

void JointTool::draw(int, ViewportRecord*)
{
    // Comes first because the origin used below is read from m_handleFrame.
    syncHandleToClient();
    if (isNothingManipulable())
        return;
    // At the origin only: the locator faces the viewer whatever the frame's
    // axes.
    QX::Matrix4 at;
    HandleFrame::setOrigin(at, HandleFrame::origin(m_handleFrame));
    HandleFrameScope frame(at);
    // GL ignores name-stack calls outside selection mode, so one path serves both drawing and
    // picking.
    JointToolNameScope name(kLocatorName);
    glColor4f(kLocatorRed, kLocatorGreen, kLocatorBlue, kLocatorAlpha);
    m_renderer.drawUtilityGraphic(Renderer::UtilityGraphic::Locator, kLocatorScale, 0);
}
