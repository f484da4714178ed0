#pragma once

#include <memory>

namespace platform::ui {
class DockPane;
class Widget;
} // namespace platform::ui

// The "Node View" pane, as far as the main window needs it: its window and
// the request to show the scene tree again.
class NodeView {
public:
    static constexpr const char* kCaption = "Node View";

    NodeView();
    ~NodeView();
    NodeView(const NodeView&) = delete;
    NodeView& operator=(const NodeView&) = delete;

    // Makes the pane inside `parent`; false when it exists already.
    bool create(platform::ui::Widget& parent, int controlId);
    platform::ui::DockPane* pane() const { return m_pane.get(); }

    // Shows the scene tree again as it is now.
    void refreshTree();
    int getRefreshCount() const { return m_refreshCount; }

private:
    std::unique_ptr<platform::ui::DockPane> m_pane;
    int m_refreshCount = 0;
};
