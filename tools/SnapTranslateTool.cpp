/*
 * Drags a selection by the translate handle, trying on each left-button move of the free part to
 * land on another element first. mouseMove clears m_snapped and calls trySnap, which has the inner
 * selection tool pick as if a click were released; the hits come back through changeSelection
 * before leftUp returns, and a found target moves the selection and sets m_snapped. Only without a
 * snap does the move go on to the inner translate tool, then to the selection tool if that answers
 * 0. m_snapPicking tells a snap pick from an ordinary selection change.
 */
#include "tools/SnapTranslateTool.h"

#include "base/math/Vector4.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ToolNumbers.h"
#include "tools/handles/TranslateHandleGraphic.h"
#include "tools/viewports/ViewportManager.h"

#include <GL/gl.h>

namespace {

// The inner selection tool set for one snap pick: its release treated as a
// click, the pick narrowed to the snap types and the tool's own hits
// marked as snap hits; all put back when the pick ends, also by an
// exception.
class SnapPickScope {
public:
    SnapPickScope(SelectionTool& selection, Renderer& renderer, bool& snapPicking)
        : m_selection(selection)
        , m_renderer(renderer)
        , m_snapPicking(snapPicking)
        , m_clickSelects(selection.getClickSelects())
        , m_types(renderer.getCurrentRenderableTypes())
    {
        m_snapPicking = true;
        // The press that began a handle drag leaves the selection tool's release not selecting;
        // without this line the pick would be skipped.
        m_selection.setClickSelects(true);
        m_renderer.setCurrentRenderableTypes(SnapTranslateTool::snapPickTypes());
    }
    ~SnapPickScope()
    {
        m_selection.setClickSelects(m_clickSelects);
        m_renderer.setCurrentRenderableTypes(m_types);
        m_snapPicking = false;
    }
    SnapPickScope(const SnapPickScope&) = delete;
    SnapPickScope& operator=(const SnapPickScope&) = delete;

private:
    SelectionTool& m_selection;
    Renderer& m_renderer;
    bool& m_snapPicking;
    bool m_clickSelects;
    Renderer::RenderableTypes m_types;
};

} // namespace

SnapTranslateTool::SnapTranslateTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input)
    : Tool(viewports, input)
    , m_renderer(renderer)
    , m_translateTool(viewports, renderer, input)
    , m_selectionTool(viewports, &renderer, &m_pickResult, input)
{
    m_translateTool.setClient(this);
    m_selectionTool.setClient(this);
}

int SnapTranslateTool::getType()
{
    return ToolNumbers::kSnapTranslate;
}

Renderer::RenderableTypes SnapTranslateTool::snapPickTypes()
{
    return Renderer::RenderableTypes(RenderGlobals::renderableTypeToBit(kRelationshipRenderableType)
                                     | RenderGlobals::renderableTypeToBit(kSkeletonRenderableType));
}

// --------------------------------------------------------------------- mouse

bool SnapTranslateTool::trySnap(MousePoint point, int flags)
{
    if ((flags & platform::ui::MouseKeyFlags::kLeft) == 0
        || m_translateTool.getGraphic().getPickedName() != ToolGraphics::TranslateHandleGraphic::kFreeName)
        return false;
    {
        // The braces end the scope first, so the old types and click flag are back before
        // onActivate reads the frames at the snapped position.
        SnapPickScope scope(m_selectionTool, m_renderer, m_snapPicking);
        m_selectionTool.leftUp(point, flags);
    }
    if (m_snapped)
        onActivate();
    return m_snapped;
}

int SnapTranslateTool::mouseMove(MousePoint previous, MousePoint current, int flags)
{
    // changeSelection only sets this to true, so a snap left from an earlier move would make
    // trySnap answer true again.
    m_snapped = false;
    if (trySnap(current, flags))
        return 1;
    if (m_translateTool.mouseMove(previous, current, flags) == 0)
        m_selectionTool.dispatchMouseMove(previous, current, flags);
    return 1;
}

int SnapTranslateTool::leftDown(MousePoint point, int flags)
{
    // A handle name is 0 or more and kNoHandle is -1; a press beside the handle counts as handled.
    if (m_selectionTool.leftDown(point, flags) >= 0)
        return m_translateTool.leftDown(point, flags);
    return 1;
}

int SnapTranslateTool::leftUp(MousePoint point, int flags)
{
    if (m_selectionTool.leftUp(point, flags) == 0)
        m_translateTool.leftUp(point, flags);
    return 1;
}

// ---------------------------------------------------------------- activation

void SnapTranslateTool::onActivate()
{
    // The qualified call renews this tool's own frames only; the override would sync the inner
    // translate tool as well.
    Tool::syncHandleToClient();
    m_translateTool.onActivate();
}

void SnapTranslateTool::syncHandleToClient()
{
    Tool::syncHandleToClient();
    m_translateTool.syncHandleToClient();
}

void SnapTranslateTool::draw(int renderMode, ViewportRecord* viewport)
{
    m_translateTool.draw(renderMode, viewport);
    ViewportRecord* drawn = viewport ? viewport : &m_viewports->getDrawingViewport();
    // A picking pass draws the handle alone, never the band.
    if (renderMode == GL_RENDER && drawn == &m_viewports->getActiveViewport())
        m_selectionTool.drawRubberBand(drawn);
}

// ---------------------------------------------------------------- ToolClient

QX::Matrix4 SnapTranslateTool::getToolMatrix(int)
{
    // The inner tool's kind is ignored: the client is asked with kSnapTranslate, so both inner
    // tools get the same frame.
    Tool::syncHandleToClient();
    return m_handleFrame;
}

bool SnapTranslateTool::isNothingManipulable()
{
    // Unqualified, the call would recurse into this override.
    return Tool::isNothingManipulable();
}

void SnapTranslateTool::toolActivated(bool keepSelection)
{
    if (m_client)
        m_client->toolActivated(keepSelection);
}

void SnapTranslateTool::changeSelection(const Picks& picked, int flags)
{
    if (!m_client)
        return;
    if (!m_snapPicking) {
        m_client->changeSelection(picked, flags);
        return;
    }
    // With the selection at (1, 0, 0) and the target at (4, 2, 0), the client answers (3, 2, 0).
    QX::Vector4 offset(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_client->findSnapTarget(picked, offset)) {
        m_snapped = true;
        m_client->translateSelection(QX::Vector3(offset[0], offset[1], offset[2]));
    }
}

void SnapTranslateTool::translateSelection(const QX::Vector3& delta)
{
    if (m_client)
        m_client->translateSelection(delta);
}
