#include "tools/Input.h"

#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tools/CameraTool.h"
#include "tools/MouseKeyFlags.h"
#include "tools/Tool.h"

#include <GL/gl.h>

#include <memory>

namespace {

// The renderer's lock with its drawing context current, for tool calls that
// may draw or pick.
class GLScope {
public:
    explicit GLScope(Renderer& renderer) : m_renderer(renderer) { m_renderer.beginGL(); }
    ~GLScope() { m_renderer.endGL(); }
    GLScope(const GLScope&) = delete;
    GLScope& operator=(const GLScope&) = delete;

private:
    Renderer& m_renderer;
};

} // namespace

Input::Input(Renderer& renderer, ViewportManager& viewports)
    : m_renderer(renderer)
    , m_viewports(viewports)
{
    auto camera = std::make_unique<CameraTool>(&m_viewports, &m_state);
    m_cameraTool = camera.get();
    m_tools.addTool(ToolNumbers::kCamera, std::move(camera));
}

Input::~Input() = default;

void Input::setActiveTool(int n)
{
    if (n == ToolNumbers::kRotate && m_state.m_selectedEventKind == ToolInputState::kForceEventKind)
        n = ToolNumbers::kForceApplication;
    m_requestedTool = n;
    m_tools.setCurrent(n, false);
    m_renderer.requestRedraw();
}

void Input::onMouseMove(int flags, int x, int y)
{
    const MousePoint to{x, y};
    {
        CriticalSection::Scope pending(m_pendingLock);
        if (to == m_lastMouse)
            return;
        const bool cameraCurrent = m_tools.getCurrent() == m_cameraTool;
        const bool dragging = (flags & (MouseKeyFlags::kLeft | MouseKeyFlags::kRight)) != 0;
        if (m_renderer.isDrawingFrame() && (cameraCurrent || !dragging)) {
            // A newer move replaces one still waiting.
            m_pendingFlags = flags;
            m_pendingX = x;
            m_pendingY = y;
            m_movePending = true;
            return;
        }
    }
    {
        GLScope gl(m_renderer);
        CriticalSection::Scope pending(m_pendingLock);
        dispatchMove(m_lastMouse, to, flags);
        m_lastMouse = to;
    }
    m_renderer.redraw(false);
}

void Input::onMouseWheel(int, int delta, int, int)
{
    RendererLock lock(m_renderer);
    m_cameraTool->wheel(static_cast<std::int16_t>(delta & 0xFFFF));
    m_renderer.redraw(false);
}

void Input::processPendingMouseMove()
{
    CriticalSection::Scope pending(m_pendingLock);
    if (!m_movePending)
        return;
    m_movePending = false;
    const MousePoint to{m_pendingX, m_pendingY};
    dispatchMove(m_lastMouse, to, m_pendingFlags);
    m_lastMouse = to;
}

bool Input::isMovePending()
{
    CriticalSection::Scope pending(m_pendingLock);
    return m_movePending;
}

MousePoint Input::getLastMouse()
{
    CriticalSection::Scope pending(m_pendingLock);
    return m_lastMouse;
}

void Input::dispatchMove(MousePoint from, MousePoint to, int flags)
{
    Tool* current = m_tools.getCurrent();
    if (current && current->dispatchMouseMove(from, to, flags) != 0)
        return;
    if (Tool* selection = m_tools.getTool(ToolNumbers::kSelection))
        selection->dispatchMouseMove(from, to, flags);
}

void Input::resetDefaults()
{
    m_state.m_pickingSensitivity = kDefaultPickingSensitivity;
    m_state.m_pickBuffer.assign(kDefaultPickBufferEntries, 0);
    m_state.m_selectRectColor = QX::Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_cameraTool->resetCalibration();
    m_tools.setCurrent(ToolNumbers::kSelection, false);
}

void Input::drawToolGraphics(int renderMode, ViewportRecord* viewport)
{
    Tool* tool = m_tools.getCurrent();
    if (!tool)
        return;
    // The state goes back also when the tool throws.
    struct AttribPush {
        AttribPush() { glPushAttrib(GL_POLYGON_BIT | GL_LINE_BIT); }
        ~AttribPush() { glPopAttrib(); }
        AttribPush(const AttribPush&) = delete;
        AttribPush& operator=(const AttribPush&) = delete;
    } push;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1.0f);
    tool->draw(renderMode, viewport);
}
