#pragma once

#include <memory>

class SceneNotesEditor;

namespace platform::ui {
class DockPane;
class Widget;
} // namespace platform::ui

// The "Scene Notes" pane: a docking pane holding the notes editor, which it
// does not own.
class SceneNotesFrame {
public:
    static constexpr const char* kCaption = "Scene Notes";

    explicit SceneNotesFrame(SceneNotesEditor& editor);
    ~SceneNotesFrame();
    SceneNotesFrame(const SceneNotesFrame&) = delete;
    SceneNotesFrame& operator=(const SceneNotesFrame&) = delete;

    // Makes the pane inside `parent` with the editor's window filling it.
    bool create(platform::ui::Widget& parent, int controlId);
    platform::ui::DockPane* pane() const { return m_pane.get(); }
    SceneNotesEditor& editor() const { return m_editor; }
    // A click on the pane while another is active: the editor takes the
    // keyboard focus once its window exists.
    void focusContent();

private:
    SceneNotesEditor& m_editor;
    std::unique_ptr<platform::ui::DockPane> m_pane;
};
