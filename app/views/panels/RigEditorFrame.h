#pragma once

#include <memory>

class RigEditor;

namespace platform::ui {
class DockPane;
class Widget;
} // namespace platform::ui

// The "Motion Transfer Editor" pane: a docking pane holding the rig
// editor, which it does not own.
class RigEditorFrame {
public:
    static constexpr const char* kCaption = "Motion Transfer Editor";

    explicit RigEditorFrame(RigEditor& editor);
    ~RigEditorFrame();
    RigEditorFrame(const RigEditorFrame&) = delete;
    RigEditorFrame& operator=(const RigEditorFrame&) = delete;

    bool create(platform::ui::Widget& parent, int controlId);
    platform::ui::DockPane* pane() const { return m_pane.get(); }
    RigEditor& editor() const { return m_editor; }

private:
    RigEditor& m_editor;
    std::unique_ptr<platform::ui::DockPane> m_pane;
};
