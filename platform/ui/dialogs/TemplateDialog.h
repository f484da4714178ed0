#pragma once

#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/Image.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {

class TemplateDialog;
class Widget;

// A control of a template that the dialog's owner makes itself (a spin
// button, say): made for each window that shows the dialog, in that
// window, and destroyed with it.
class DialogWindowControl {
public:
    virtual ~DialogWindowControl() = default;
    virtual Widget& widget() = 0;
    // The text and the enabled state the dialog keeps for the control
    // (TemplateDialog::setText, setEnabled), given when the control is made
    // and after every change; a control that shows neither ignores them.
    // What a person types reaches the dialog through TemplateDialog::typeText.
    virtual void showText(const std::string&) {}
    virtual void showEnabled(bool) {}
};
using DialogWindowMaker = std::function<std::unique_ptr<DialogWindowControl>(Widget& parent)>;

// The keys a dialog answers by itself: Enter clicks the default button,
// Escape clicks Cancel (or ends the dialog with Cancel's id when it has no
// such button), unless the dialog gives the key a handler of its own.
enum class DialogKey { Enter, Escape };

// Answers a dialog in place of the person: it sees the dialog after its
// initialisation and acts on its controls (choose, click) as a person would.
using DialogHook = std::function<void(TemplateDialog& dialog)>;
// Installs a hook (an empty one restores the real dialogs); returns the old one.
DialogHook setDialogHook(DialogHook hook);

// A modal dialog built from a template. It holds the state of its controls
// itself (enabled, list entries, selection), so the controller that fills
// the handlers works the same whether a hook, a person or nobody answers;
// the window shown to a person only mirrors that state.
class TemplateDialog {
public:
    explicit TemplateDialog(DialogTemplate dialogTemplate);
    ~TemplateDialog();
    TemplateDialog(const TemplateDialog&) = delete;
    TemplateDialog& operator=(const TemplateDialog&) = delete;

    const DialogTemplate& dialogTemplate() const { return m_template; }
    int id() const { return m_template.id; }
    // The caption, the template's until set.
    void setTitle(std::string title);
    const std::string& title() const { return m_template.title; }

    // Handlers, set before run().
    void onInit(std::function<void()> handler);
    void onClick(int controlId, std::function<void()> handler);
    // Drop-down lists: after choose; list views: after selectRows.
    void onSelectionChange(int controlId, std::function<void()> handler);
    // Runs after the person changed an edit's text (not after setText).
    void onEditChange(int controlId, std::function<void()> handler);
    // Replaces what the key does by itself.
    void onKey(DialogKey key, std::function<void()> handler);
    // Asked when Tab or Shift+Tab is pressed in the shown window: true lets
    // the key move the focus on as usual, false keeps the focus where it is.
    // Without a handler the key always moves it.
    void onTabKey(std::function<bool()> movesFocus);
    // The maker of a Window control of the template.
    void onCreateWindow(int controlId, DialogWindowMaker maker);
    // Runs each time a window showing the dialog has been made, before it
    // is shown or drawn, while shownControl reaches its controls: the
    // owner styles them there (no hook's answer needs it).
    void onWindowMade(std::function<void()> handler);

    // The controls by id; an id the template lacks throws std::out_of_range.
    bool hasControl(int controlId) const;
    void setEnabled(int controlId, bool enabled);
    bool isEnabled(int controlId) const;
    // Hides or shows a control of any kind in every window showing the
    // dialog; controls are shown until hidden here.
    void setVisible(int controlId, bool visible);
    bool isVisible(int controlId) const;
    std::string text(int controlId) const;
    void setItems(int controlId, std::vector<std::string> items);
    std::vector<std::string> items(int controlId) const;
    // -1 for none; an index outside the list selects none. No handler runs.
    void setSelection(int controlId, int index);
    int selection(int controlId) const;
    // The selected entry's text, or an empty text.
    std::string selectedText(int controlId) const;

    // What an edit, a label or a control the owner makes holds (a caption
    // for the other kinds, which keep it).
    void setText(int controlId, std::string text);
    // An edit's text as a decimal integer: 0 when it is not one (a sign and
    // digits, nothing else, within the range of int).
    int number(int controlId) const;
    void setNumber(int controlId, int value);

    // Check boxes. The program's setting runs no handler.
    void setChecked(int controlId, bool checked);
    bool isChecked(int controlId) const;

    // List views: headings, rows of texts (one per column) and the rows
    // selected, any number of them.
    void setColumns(int controlId, std::vector<DialogListColumn> columns);
    std::vector<DialogListColumn> columns(int controlId) const;
    // A new, unselected row at index (past the end: the last).
    void insertRow(int controlId, int index, std::vector<std::string> cells);
    // An index outside the list is ignored.
    void deleteRow(int controlId, int index);
    void deleteAllRows(int controlId);
    std::vector<std::vector<std::string>> rows(int controlId) const;
    void setRowSelected(int controlId, int index, bool selected);
    // In ascending order.
    std::vector<int> selectedRows(int controlId) const;
    // The list's width inside its frame, in pixels.
    int clientWidth(int controlId) const;

    // Progress bars: 0 .. 100 at position 0 until set. The position stays
    // within the range, as the bar keeps it.
    void setRange(int controlId, int minimum, int maximum);
    std::pair<int, int> range(int controlId) const;
    void setPosition(int controlId, int position);
    int position(int controlId) const;
    // Draws the shown window now rather than when the event loop next runs,
    // for a caller that keeps the GUI thread busy.
    void repaintNow();

    // Where a dialog of its own puts its window's top-left corner on the
    // screen (keeping its size); until set, over the window the person works
    // in (Form).
    struct ScreenPosition {
        int x = 0;
        int y = 0;
        constexpr bool operator==(const ScreenPosition&) const = default;
    };
    void setScreenPosition(ScreenPosition position);
    std::optional<ScreenPosition> screenPosition() const { return m_screenPosition; }
    // The control that has the focus when the window is shown (an edit with
    // its whole text selected); 0 for the window's own choice.
    void setInitialFocus(int controlId);
    int initialFocus() const { return m_initialFocus; }

    // The window's big and small icons, set when the dialog initialises.
    void setIcons(const Image& big, const Image& small);
    const Image& bigIcon() const { return m_bigIcon; }
    const Image& smallIcon() const { return m_smallIcon; }

    // What the person does: pick entry `index` of a list, or click a button.
    // Disabled controls ignore both. A click on OK or Cancel without a
    // handler ends the dialog with that id.
    void choose(int controlId, int index);
    void click(int controlId);
    // Typing into an edit (or a control the owner makes), selecting exactly
    // these rows of a list view.
    void typeText(int controlId, const std::string& text);
    // Enter or Escape pressed in the dialog.
    void pressKey(DialogKey key);
    void selectRows(int controlId, const std::vector<int>& rows);
    // Ends the dialog with `result` (OK's or Cancel's id, as a rule).
    void end(int result);
    bool ended() const { return m_ended; }

    // Runs the initialisation, then lets the hook, a person or nobody answer,
    // and returns the result given to end(). Closing the window answers
    // Cancel; without a hook or a window system the request is written to
    // standard error and answered Cancel. An initialisation that ends the
    // dialog returns its result at once, nothing shown.
    int run();

    // Modeless: the window is made and initialised once, then only shown
    // and hidden, keeping its controls' state; false when it was made
    // already. Without the application only the dialog's state is kept.
    bool createModeless();
    // The same inside `parent` (a pane), at the parent's top left.
    bool createChild(Widget& parent);
    bool created() const { return m_created; }
    // A modeless window shown while the program works on, which keeps the
    // person's input from every other window of the program meanwhile.
    void setBlocksOtherWindows(bool blocks) { m_blocksOtherWindows = blocks; }
    bool blocksOtherWindows() const { return m_blocksOtherWindows; }
    void show();
    void hide();
    bool shown() const;

    // The window shown to a person while run() waits, or made by
    // createModeless or createChild; null otherwise.
    const Widget* window() const;
    Widget* window();
    // The control of that id in the window that shows the dialog (for a
    // Window entry, what its owner made); null while no window shows it.
    Widget* shownControl(int controlId);
    // The dialog as it would be shown now, drawn offscreen; needs the
    // application.
    Image render();
    // The texts that would not fit their controls, or show a mnemonic "&",
    // in the dialog as it would be shown now (Form::unreadableTexts).
    std::vector<std::string> unreadableTexts();

    struct View; // the window shown to a person; inside platform/ui only

private:
    // Makes the dialog's window offscreen as it would be shown now and hands
    // it to `use`.
    void withOffscreenView(const std::function<void(View& view)>& use);
    struct Control {
        DialogControlTemplate source;
        bool enabled = true;
        bool visible = true;
        // Only a control hidden or shown by the owner follows `visible`:
        // others keep what their window does with them.
        bool visibilitySet = false;
        std::vector<std::string> items;
        int selection = -1;
        std::function<void()> handler;
        std::function<void()> editHandler;
        std::string text;
        bool checked = false;
        DialogWindowMaker windowMaker;
        std::vector<DialogListColumn> columns;
        std::vector<std::vector<std::string>> rows;
        std::vector<bool> rowSelected;
        int minimum = 0;
        int maximum = 100;
        int position = 0;
    };
    Control& control(int controlId);
    const Control& control(int controlId) const;
    void changed();
    void editChanged(int controlId);

    DialogTemplate m_template;
    std::map<int, Control> m_controls;
    std::function<void()> m_init;
    std::map<DialogKey, std::function<void()>> m_keyHandlers;
    std::function<bool()> m_tabHandler;
    std::function<void()> m_windowMade;
    bool m_ended = false;
    int m_result = kDialogIdCancel;
    View* m_view = nullptr;
    // The window of a modeless or child dialog, kept between showings.
    std::unique_ptr<View> m_keptView;
    bool m_created = false;
    bool m_shown = false;
    bool m_blocksOtherWindows = false;
    Image m_bigIcon;
    Image m_smallIcon;
    std::optional<ScreenPosition> m_screenPosition;
    int m_initialFocus = 0;
};

} // namespace platform::ui
