/*
 * Shows the scene notes in a rich edit with a check box and keeps them in step with the engine.
 * Loading goes from the engine to m_notes and then in pieces into the control; an edit or a click
 * runs storeNotes(), which takes the opposite way. Change notifications are off while text is
 * streamed in, so that a load does not come back as a store. The dialog must be created before
 * styling and layout, since m_richEdit is set only when the dialog makes its window.
 */
#include "app/views/panels/notes/SceneNotesEditor.h"

#include "app/controls/DarkScheme.h"
#include "app/views/panels/notes/SceneNotesEngine.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/richtext/RichTextEdit.h"
#include "platform/ui/richtext/SizeWatch.h"

#include <algorithm>
#include <cstring>

namespace {

using NotesDialogKind = platform::ui::DialogControlKind;

// The rich edit shown in the dialog; the editor forgets it when it goes.
class SceneNotesRichWindow : public platform::ui::DialogWindowControl {
public:
    // The slot refers to the editor's m_richEdit, so this window's life sets and clears the
    // pointer that the editor tests for null.
    SceneNotesRichWindow(platform::ui::Widget& parent, platform::ui::RichTextEdit*& slot)
        : m_edit(parent, SceneNotesEditor::kRichEditId), m_slot(slot)
    {
        m_slot = &m_edit;
    }
    ~SceneNotesRichWindow() override { m_slot = nullptr; }
    platform::ui::Widget& widget() override { return m_edit; }

private:
    platform::ui::RichTextEdit m_edit;
    platform::ui::RichTextEdit*& m_slot;
};

// The coloured check box's window, owned by the check box itself.
class SceneNotesCheckWindow : public platform::ui::DialogWindowControl {
public:
    explicit SceneNotesCheckWindow(CColorCheck& check) : m_check(check) {}
    // Dereferences the check box's window, so PreSubclassWindow() has to run first, as it does in
    // the factory that makes this object.
    platform::ui::Widget& widget() override { return *m_check.window(); }

private:
    CColorCheck& m_check;
};

} // namespace

platform::ui::DialogTemplate SceneNotesEditor::makeTemplate()
{
    // The places are the layout's to decide.
    platform::ui::DialogTemplate made{kTemplateId, "", kTemplateWidth, kTemplateHeight, {}};
    // Both controls are of the Window kind; their ids match the factories registered in the
    // constructor.
    made.controls.push_back({NotesDialogKind::Window, kShowOnOpenId, kShowOnOpenCaption, {4, 200, 282, 10}});
    made.controls.push_back({NotesDialogKind::Window, kRichEditId, "", {4, 4, 282, 190}});
    return made;
}

SceneNotesEditor::SceneNotesEditor() : m_dialog(makeTemplate())
{
    // The factories are registered before create() can ask the dialog for its windows. They
    // capture this, which stays valid because the editor cannot be copied.
    m_dialog.onCreateWindow(kRichEditId, [this](platform::ui::Widget& parent) {
        return std::make_unique<SceneNotesRichWindow>(parent, m_richEdit);
    });
    m_dialog.onCreateWindow(kShowOnOpenId, [this](platform::ui::Widget& parent) {
        m_check.PreSubclassWindow(parent, kShowOnOpenCaption);
        m_check.onClicked([this] { storeNotes(); });
        return std::make_unique<SceneNotesCheckWindow>(m_check);
    });
}

SceneNotesEditor::~SceneNotesEditor()
{
    // Ends the size callbacks while the dialog and its controls still exist.
    m_sizeWatch.reset();
}

bool SceneNotesEditor::create(platform::ui::Widget& parent)
{
    if (!m_dialog.createChild(parent))
        return false;
    m_dialog.show();
    // The dialog's own initialisation runs before its windows exist; they
    // are styled once they do.
    onInitDialog();
    if (platform::ui::Widget* w = m_dialog.window()) {
        m_sizeWatch = std::make_unique<platform::ui::SizeWatch>(
            *w, [this](int cx, int cy) { layoutControls(cx, cy); });
        // Lays out for the present size without waiting for a change. This must follow
        // onInitDialog(), because layoutControls() does nothing until m_initialised is set.
        layoutControls(w->width(), w->height());
    }
    return true;
}

platform::ui::Widget* SceneNotesEditor::window()
{
    return m_dialog.window();
}

void SceneNotesEditor::onInitDialog()
{
    if (m_initialised)
        return;
    if (platform::ui::Widget* w = m_dialog.window())
        DarkScheme::applyControlColours(*w, DarkScheme::ChildKind::Dialog);
    DarkScheme::applyCheckBoxColours(m_check);
    if (m_richEdit) {
        m_richEdit->setDefaultCharFormat(kDefaultFace, kDefaultHeightTwips, platform::ui::Color::white());
        m_richEdit->setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
        m_richEdit->setAutoLinkDetection(true);
        // Attached after the default format and colours are set, so those calls cannot reach
        // storeNotes().
        m_richEdit->onChange([this] { storeNotes(); });
        m_richEdit->setChangeNotifications(true);
        m_richEdit->onKeyDown([this](unsigned key, bool control) { return onKeyDown(key, control); });
    }
    m_initialised = true;
}

void SceneNotesEditor::streamNotesIn()
{
    if (!m_richEdit)
        return;
    std::size_t pos = 0;
    m_richEdit->streamIn(
        [this, &pos](char* buffer, std::size_t capacity) {
            // pos counts the bytes already handed over. With 10000 bytes of notes and a capacity
            // of 4096 the pieces are 4096, 4096 and 1808, and after that n is 0; empty notes give
            // 0 at once.
            const std::size_t n = std::min(capacity, m_notes.size() - pos);
            std::memcpy(buffer, m_notes.data() + pos, n);
            pos += n;
            return n;
        },
        kStreamPieceSize);
}

void SceneNotesEditor::loadNotes()
{
    // Reset first, so that without an engine the controls show empty notes and a cleared box, not
    // the values of an earlier load.
    m_notes.clear();
    m_showOnOpen = false;
    if (m_engine)
        m_engine->getSceneNotes(m_showOnOpen, m_notes);
    showLoadedNotes();
}

void SceneNotesEditor::showLoadedNotes()
{
    // Loading is no edit: the document must stay unmodified.
    if (m_richEdit)
        m_richEdit->setChangeNotifications(false);
    streamNotesIn();
    m_check.setChecked(m_showOnOpen ? 1 : 0);
    if (m_richEdit)
        m_richEdit->setChangeNotifications(true);
}

void SceneNotesEditor::clearNotes()
{
    // Notifications come back on only if onInitDialog() has already turned them on; otherwise that
    // step is left to it.
    const bool notifying = m_richEdit != nullptr && m_initialised;
    if (m_richEdit)
        m_richEdit->setChangeNotifications(false);
    // Only the text is emptied: m_showOnOpen and the check box keep their state.
    m_notes.clear();
    streamNotesIn();
    if (notifying)
        m_richEdit->setChangeNotifications(true);
}

// Reads both controls whichever of them changed, since the engine takes text and flag in one call.
// Without a rich edit the last m_notes is written again.
void SceneNotesEditor::storeNotes()
{
    if (m_richEdit) {
        std::string out;
        m_richEdit->streamOut(
            [&out](const char* data, std::size_t size) {
                out.append(data, size);
                return size;
            },
            kStreamPieceSize);
        m_notes = std::move(out);
    }
    m_showOnOpen = m_check.isChecked() != 0;
    if (m_engine)
        m_engine->setSceneNotes(m_showOnOpen, m_notes);
}

void SceneNotesEditor::showWindow(bool show)
{
    if (show)
        m_dialog.show();
    else
        m_dialog.hide();
}

void SceneNotesEditor::setFocus()
{
    if (m_richEdit)
        m_richEdit->setFocus();
    else if (platform::ui::Widget* w = m_dialog.window())
        w->setFocus();
}

void SceneNotesEditor::layoutControls(int cx, int cy)
{
    if (!m_initialised)
        return;
    platform::ui::OwnerDrawButton* check = m_check.window();
    // The edit gets what three margins and the check box leave. For cy = 200 and hc = 16 that is
    // 200 - 12 - 16 = 172, which puts the check box at 4 + 172 + 4 = 180 with a margin of 4 below
    // it. In a very small pane the sizes stop at 0.
    const int hc = check && check->height() > 0 ? check->height() : kCheckHeight;
    const int editWidth = std::max(0, cx - 2 * kMargin);
    const int editHeight = std::max(0, cy - 3 * kMargin - hc);
    if (m_richEdit)
        m_richEdit->setBounds(kMargin, kMargin, editWidth, editHeight);
    // As wide as the edit above, so the whole label shows.
    if (check)
        check->setBounds(kMargin, kMargin + editHeight + kMargin, editWidth, hc);
}

bool SceneNotesEditor::onKeyDown(unsigned virtualKey, bool control)
{
    if (!control)
        return false;
    // Letter keys have the code of their capital, so this matches whatever the state of Shift.
    if (virtualKey == 'B') {
        toggle(platform::ui::RichTextEdit::kFormatBold);
        return true;
    }
    if (virtualKey == 'I') {
        toggle(platform::ui::RichTextEdit::kFormatItalic);
        return true;
    }
    return false;
}

void SceneNotesEditor::toggle(unsigned mask)
{
    if (!m_richEdit)
        return;
    // Starts from the selection's present format, so pressing the same key again undoes the
    // change; the mask names the one attribute to apply.
    platform::ui::RichTextFormat format = m_richEdit->selectionFormat();
    if (mask & platform::ui::RichTextEdit::kFormatBold)
        format.bold = !format.bold;
    if (mask & platform::ui::RichTextEdit::kFormatItalic)
        format.italic = !format.italic;
    m_richEdit->setSelectionFormat(format, mask);
}
