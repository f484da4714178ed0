#pragma once

#include "base/core/persist/Color.h"
#include "base/core/threads/CriticalSection.h"
#include "tools/MousePoint.h"
#include "tools/ToolInputState.h"
#include "tools/ToolList.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CameraTool;
class ViewportRecord;
class Renderer;
class ViewportManager;

// Where mouse events of the viewports enter the editing tools. The renderer
// makes one with itself and its viewport manager and keeps it for its whole
// life. Events go to the current tool first and, when it does not handle
// them, to the selection tool; a mouse move that arrives while a frame is
// being drawn waits for the next frame instead of blocking on the renderer
// lock.
class Input {
public:
    static constexpr int kDefaultPickingSensitivity = ToolInputState::kDefaultPickingSensitivity;
    static constexpr std::size_t kDefaultPickBufferEntries = ToolInputState::kDefaultPickBufferEntries;

    // Makes the camera tool (tool 0). The other tools are added to the tool
    // list by their owners.
    Input(Renderer& renderer, ViewportManager& viewports);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    ToolList& getTools() { return m_tools; }
    CameraTool& getCameraTool() { return *m_cameraTool; }
    ToolInputState& getState() { return m_state; }
    ViewportManager& getViewports() { return m_viewports; }

    // Makes tool n current and asks for a redraw. While a force event is
    // the selected event, the rotate tool gives way to the force-application
    // tool.
    void setActiveTool(int n);
    // The tool last asked for; ToolNumbers::none until then.
    int getRequestedTool() const { return m_requestedTool; }

    // Mouse handlers; flags are MouseKeyFlags, positions window pixels with
    // y down.
    void onMouseMove(int flags, int x, int y);
    // Only the low 16 bits of the delta count, as a signed number. flags, x
    // and y are not used.
    void onMouseWheel(int flags, int delta, int x, int y);
    // Called by the renderer at the start of every frame, under its lock:
    // hands the waiting move, if any, to the tools.
    void processPendingMouseMove();
    bool isMovePending();
    // The current tool's graphics in the viewport being drawn (GL_RENDER) or
    // picked (GL_SELECT), inside the renderer's scene pass; the polygon and
    // line state the tool changes is put back.
    void drawToolGraphics(int renderMode, ViewportRecord* viewport);
    MousePoint getLastMouse();

    // The view clears it once it has drawn.
    void clearRedrawPending() { m_redrawPending = false; }
    bool isRedrawPending() const { return m_redrawPending; }

    // Settings of picking: the pick square's side in pixels, the colour of
    // the selection rectangle and the GL select buffer the picks fill. They
    // live in the shared state, where every selection tool reads them.
    int getPickingSensitivity() const { return m_state.m_pickingSensitivity; }
    void setPickingSensitivity(int pixels) { m_state.m_pickingSensitivity = pixels; }
    const QX::Color& getSelectRectColor() const { return m_state.m_selectRectColor; }
    void setSelectRectColor(const QX::Color& colour) { m_state.m_selectRectColor = colour; }
    std::vector<std::uint32_t>& getPickBuffer() { return m_state.m_pickBuffer; }

    // Picking and camera settings back to their defaults, then the
    // selection tool made current.
    void resetDefaults();

private:
    // The current tool, then the selection tool when the current one does
    // not take the move.
    void dispatchMove(MousePoint from, MousePoint to, int flags);

    Renderer& m_renderer;
    ViewportManager& m_viewports;
    MousePoint m_lastMouse;
    ToolList m_tools;
    CameraTool* m_cameraTool;
    int m_requestedTool = ToolNumbers::kNone;
    ToolInputState m_state;
    // Guards the pending move and the last handled position.
    CriticalSection m_pendingLock;
    int m_pendingFlags = 0;
    int m_pendingX = 0;
    int m_pendingY = 0;
    bool m_movePending = false;
    std::atomic<bool> m_redrawPending{false};
};
