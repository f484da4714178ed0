#pragma once

#include "platform/ui/framework/DocumentView.h"

#include <memory>

class MainFrameInterface;
class OrvSEngine;
class RenderView;
namespace platform::ui {
class Widget;
}

// The scene template's view: the viewport window inside the main frame.
class RenderDocumentView : public platform::ui::DocumentView {
public:
    // Makes the viewport window in the frame's window and tells the frame.
    RenderDocumentView(OrvSEngine* engine, MainFrameInterface& frame, platform::ui::Widget& frameWindow);
    ~RenderDocumentView() override;
    RenderDocumentView(const RenderDocumentView&) = delete;
    RenderDocumentView& operator=(const RenderDocumentView&) = delete;

    RenderView& view() const { return *m_view; }

private:
    MainFrameInterface& m_frame;
    std::unique_ptr<RenderView> m_view;
};
