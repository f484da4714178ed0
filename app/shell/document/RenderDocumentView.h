#pragma once

#include "platform/ui/framework/DocumentView.h"

#include <memory>

class MainFrame;
class OrvSEngine;
class RenderView;

// The scene template's view: the viewport window inside the main frame.
class RenderDocumentView : public platform::ui::DocumentView {
public:
    // Makes the viewport window in the frame's window and tells the frame.
    RenderDocumentView(OrvSEngine* engine, MainFrame& frame);
    ~RenderDocumentView() override;
    RenderDocumentView(const RenderDocumentView&) = delete;
    RenderDocumentView& operator=(const RenderDocumentView&) = delete;

    RenderView& view() const { return *m_view; }

private:
    MainFrame& m_frame;
    std::unique_ptr<RenderView> m_view;
};
