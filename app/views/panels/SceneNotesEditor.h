#pragma once

#include <memory>
#include <string>

class OrvSEngine;

namespace platform::ui {
class MultiLineEdit;
class Widget;
} // namespace platform::ui

// The scene notes' text, as far as the main window needs it: cleared while
// a character pair is edited, reloaded from the engine with the flag that
// shows the notes when the scene is opened.
class SceneNotesEditor {
public:
    static constexpr int kEditControlId = 1000;

    SceneNotesEditor();
    ~SceneNotesEditor();
    SceneNotesEditor(const SceneNotesEditor&) = delete;
    SceneNotesEditor& operator=(const SceneNotesEditor&) = delete;

    bool create(platform::ui::Widget& parent);
    platform::ui::MultiLineEdit* window() const { return m_edit.get(); }

    void clearText();
    std::string getText() const;
    // The scene's notes and their show flag from the engine; nothing
    // without an engine.
    void reloadFromEngine(const OrvSEngine* engine);
    bool getShowOnOpen() const { return m_showOnOpen; }
    // Shows or hides the editor's window.
    void showWindow(bool show);

private:
    std::unique_ptr<platform::ui::MultiLineEdit> m_edit;
    std::string m_text;
    bool m_showOnOpen = false;
};
