#pragma once

#include "platform/ui/Rect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::ui {
class PopupPane;
class Widget;
} // namespace platform::ui

class JOZPropertyItem;
class QXCAutoCompleteEdit;
class QXCAutoCompleteSupplier;
class QXCMultilineEditDlgOwner;

// A small borderless, resizable pop-up over a grid row where its whole text
// is edited, with completions while typing. Enter is OK, Ctrl+Enter starts
// a new line, Escape is Cancel and the focus leaving finishes too; none of
// them closes it: the owner hears of it and destroys it.
class QXCMultilineEditDlg {
public:
    static constexpr int kTemplateId = 11001;
    static constexpr int kEditId = 11000;
    // The template's size in dialog units.
    static constexpr int kTemplateWidthUnits = 206;
    static constexpr int kTemplateHeightUnits = 106;
    // Placement: the row's width up to this, or the longest line and the
    // margin; the row's height times the lines and the extra rows, at
    // least kMinimumRows.
    static constexpr int kMaximumRowWidth = 350;
    static constexpr int kLineWidthMargin = 80;
    static constexpr int kMinimumRows = 4;
    static constexpr int kExtraRows = 4;
    static constexpr int kSelectionUnset = -1;

    // `parent` (may be null) is kept for the toolkit's sake only.
    explicit QXCMultilineEditDlg(platform::ui::Widget* parent);
    ~QXCMultilineEditDlg();

    void setOwner(QXCMultilineEditDlgOwner* owner) { m_owner = owner; }
    void setText(const std::string& text) { m_text = text; }
    const std::string& getText() const { return m_text; }
    void setInitialText(const std::string& text) { m_initialText = text; }
    const std::string& getInitialText() const { return m_initialText; }
    // Low 16 bits the start, high 16 bits the end.
    static constexpr std::uint32_t kSelectionWordMask = 0xFFFF;
    static constexpr int kSelectionHighShift = 16;
    static constexpr std::uint32_t packSelection(int start, int end)
    {
        return (static_cast<std::uint32_t>(start) & kSelectionWordMask) |
               ((static_cast<std::uint32_t>(end) & kSelectionWordMask) << kSelectionHighShift);
    }
    void setSelection(std::uint32_t packed);
    int selectionStart() const { return m_selectionStart; }
    int selectionEnd() const { return m_selectionEnd; }
    void setAutoCompleteSupplier(QXCAutoCompleteSupplier* supplier, JOZPropertyItem* userData);

    // Makes the window, modeless and hidden, in front of `parentWindow`,
    // and gives the edit the text with CR LF line ends.
    void create(platform::ui::Widget& parentWindow);
    // Sizes the dialog for its lines and places it over `r` (the row's
    // screen rectangle), inside the work area of the nearest screen.
    void placeAt(const platform::ui::Rect& r);
    void showAndFocus();
    // OK: the edit's text becomes the result; Cancel: the initial text.
    void finishEdit();
    void cancel();

    int lineCount() const { return m_lineCount; }
    QXCAutoCompleteEdit* edit() const { return m_edit.get(); }
    platform::ui::PopupPane* window() const { return m_pane.get(); }

    // Every LF that no CR precedes gets one.
    static std::string withCrLf(const std::string& text);
    // The longest line (the first of equal ones); runs of CR and LF part
    // lines and empty lines do not count.
    static std::string longestLine(const std::string& text);
    // Where the dialog goes for a row rectangle, a line count, the width of
    // its longest line and the work area of the screen nearest the row.
    static platform::ui::Rect placement(const platform::ui::Rect& r, int lineCount, int longestLineWidth,
                                        const platform::ui::Rect& work);

private:
    void notifyOwner();
    void onEditFocusIn();
    void onEditFocusOut(platform::ui::Widget* to);

    std::string m_text;
    std::string m_initialText;
    int m_lineCount = 0;
    int m_selectionStart = kSelectionUnset;
    int m_selectionEnd = 0;
    std::unique_ptr<platform::ui::PopupPane> m_pane;
    std::unique_ptr<QXCAutoCompleteEdit> m_edit;
    QXCMultilineEditDlgOwner* m_owner = nullptr;
    bool m_focusInitialised = false;
    QXCAutoCompleteSupplier* m_supplier = nullptr;
    JOZPropertyItem* m_userData = nullptr;
};
