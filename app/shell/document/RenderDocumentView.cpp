#include "app/shell/document/RenderDocumentView.h"

#include "app/shell/frame/MainFrame.h"
#include "app/views/viewport/RenderView.h"
#include "platform/ui/Form.h"

RenderDocumentView::RenderDocumentView(OrvSEngine* engine, MainFrame& frame)
    : m_frame(frame), m_view(std::make_unique<RenderView>(engine, &frame))
{
    m_view->Create(frame.window());
    frame.setRenderView(m_view.get());
}

RenderDocumentView::~RenderDocumentView()
{
    if (m_frame.getRenderView() == m_view.get())
        m_frame.setRenderView(nullptr);
}
