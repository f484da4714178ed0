/*
 * Creates the viewport, registers it with the frame, and withdraws it on destruction.
 */
#include "app/shell/document/RenderDocumentView.h"

#include "app/views/MainFrameInterface.h"
#include "app/views/viewport/RenderView.h"

RenderDocumentView::RenderDocumentView(OrvSEngine* engine, MainFrameInterface& frame,
                                       platform::ui::Widget& frameWindow)
    : m_frame(frame), m_view(std::make_unique<RenderView>(engine, &frame))
{
    m_view->Create(frameWindow);
    frame.setRenderView(m_view.get());
}

RenderDocumentView::~RenderDocumentView()
{
    // A view registered since then is left in place; otherwise the frame's pointer is cleared
    // before `m_view` is destroyed.
    if (m_frame.getRenderView() == m_view.get())
        m_frame.setRenderView(nullptr);
}
