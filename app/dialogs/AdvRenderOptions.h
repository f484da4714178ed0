#pragma once

#include <memory>

class NodeView;
class Renderer;

namespace MultiTrackView {
class TriggeredEventView;
}
namespace Properties {
class JOZPropertiesControlDriver;
}
namespace platform::ui {
class Button;
class Form;
} // namespace platform::ui

// The modeless "Display Options" sheet, as far as the main window needs it:
// made once with its extra Close and Reset buttons, handed what its pages
// edit, refreshed and shown.
class AdvRenderOptions {
public:
    static constexpr const char* kCaption = "Display Options";
    static constexpr int kCloseButtonId = 1201;
    static constexpr int kResetButtonId = 1171;

    AdvRenderOptions();
    ~AdvRenderOptions();
    AdvRenderOptions(const AdvRenderOptions&) = delete;
    AdvRenderOptions& operator=(const AdvRenderOptions&) = delete;

    // Makes the sheet's window (hidden) and lays out its extra buttons;
    // false when it exists already.
    bool create();
    platform::ui::Form* window() const { return m_window.get(); }

    // What the pages edit; any may be null.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    void setTriggeredEventView(MultiTrackView::TriggeredEventView* view) { m_eventView = view; }
    void setNodeView(NodeView* view) { m_nodeView = view; }
    void setPropertiesDriver(Properties::JOZPropertiesControlDriver* driver) { m_driver = driver; }
    Renderer* getRenderer() const { return m_renderer; }
    MultiTrackView::TriggeredEventView* getTriggeredEventView() const { return m_eventView; }
    NodeView* getNodeView() const { return m_nodeView; }
    Properties::JOZPropertiesControlDriver* getPropertiesDriver() const { return m_driver; }

    // The pages read their values again.
    void refreshPages() { ++m_refreshCount; }
    int getRefreshCount() const { return m_refreshCount; }
    // Shows the sheet and makes it the active window.
    void showAndActivate();

private:
    std::unique_ptr<platform::ui::Form> m_window;
    std::unique_ptr<platform::ui::Button> m_close;
    std::unique_ptr<platform::ui::Button> m_reset;
    Renderer* m_renderer = nullptr;
    MultiTrackView::TriggeredEventView* m_eventView = nullptr;
    NodeView* m_nodeView = nullptr;
    Properties::JOZPropertiesControlDriver* m_driver = nullptr;
    int m_refreshCount = 0;
};
