#pragma once

// The folder app/views/panels/notes holds the scene notes' editor and pane
// (`SceneNotesEditor`, `SceneNotesFrame`) and what the scene notes' editor
// asks of the engine (`SceneNotesEngine`), answered over the current engine
// (`OrvSSceneNotesEngine`).

#include "app/controls/CColorCheck.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <cstddef>
#include <memory>
#include <string>

class SceneNotesEngine;

namespace platform::ui {
class RichTextEdit;
class SizeWatch;
class Widget;
} // namespace platform::ui

// The scene notes' child dialog: a rich edit over the notes and the check
// box of their show-on-open flag. Every change is written through to the
// scene document at once, so saving needs nothing from here.
class SceneNotesEditor {
public:
    static constexpr int kTemplateId = 1239;
    static constexpr int kTemplateWidth = 290;
    static constexpr int kTemplateHeight = 214;
    static constexpr int kRichEditId = 1289;
    static constexpr int kShowOnOpenId = 1236;
    static constexpr const char* kShowOnOpenCaption = "Show notes when opening scene";
    static constexpr const char* kDefaultFace = "Tahoma";
    static constexpr int kDefaultHeightTwips = 120;
    // The size of the pieces the notes move in between the control and the
    // notes text.
    static constexpr std::size_t kStreamPieceSize = 4096;
    static constexpr int kMargin = 4;
    // The check box's height while its window has none yet.
    static constexpr int kCheckHeight = 16;

    SceneNotesEditor();
    ~SceneNotesEditor();
    SceneNotesEditor(const SceneNotesEditor&) = delete;
    SceneNotesEditor& operator=(const SceneNotesEditor&) = delete;

    // Where the notes are read from and written to; none reads nothing and
    // writes nothing.
    void setEngine(SceneNotesEngine* engine) { m_engine = engine; }

    // Makes the dialog's window inside `parent`; false when it exists.
    bool create(platform::ui::Widget& parent);
    platform::ui::Widget* window();
    platform::ui::RichTextEdit* richEdit() const { return m_richEdit; }
    CColorCheck& checkBox() { return m_check; }
    platform::ui::TemplateDialog& dialog() { return m_dialog; }

    // The scene document's notes and flag into the controls; the document
    // stays unmodified.
    void loadNotes();
    // Empties the notes and the control; the document is not touched.
    void clearNotes();
    void clearText() { clearNotes(); }
    bool getShowOnOpen() const { return isShownOnOpen(); }
    // The control's notes and the check box into the scene document.
    void storeNotes();
    bool isShownOnOpen() const { return m_showOnOpen; }
    // The notes as last moved between the control and the document.
    const std::string& notesText() const { return m_notes; }

    void showWindow(bool show);
    void setFocus();
    // Places the controls in a client area of cx by cy; nothing before the
    // dialog is initialised.
    void layoutControls(int cx, int cy);
    // Ctrl+B and Ctrl+I; true when the key was taken.
    bool onKeyDown(unsigned virtualKey, bool control);

private:
    static platform::ui::DialogTemplate makeTemplate();
    void onInitDialog();
    void streamNotesIn();
    void showLoadedNotes();
    void toggle(unsigned mask);

    platform::ui::TemplateDialog m_dialog;
    platform::ui::RichTextEdit* m_richEdit = nullptr;
    CColorCheck m_check;
    std::string m_notes;
    bool m_showOnOpen = false;
    bool m_initialised = false;
    SceneNotesEngine* m_engine = nullptr;
    std::unique_ptr<platform::ui::SizeWatch> m_sizeWatch;
};
