/*
 * Edits a text of several lines in a pop-up over a grid row. The caller sets the text and
 * selection, then calls create, placeAt and showAndFocus in that order, since the last two do
 * nothing before the window exists. Keys and focus changes in the edit lead to finishEdit or
 * cancel, which settle m_text and then tell the owner. The selection is applied at the first
 * focus, not at creation.
 */
#include "app/propgrid/editors/QXCMultilineEditDlg.h"

#include "app/propgrid/WorkArea.h"
#include "app/propgrid/autocomplete/QXCAutoCompleteEdit.h"
#include "app/propgrid/autocomplete/QXCAutoCompleteList.h"
#include "app/propgrid/editors/QXCMultilineEditDlgOwner.h"
#include "platform/ui/dialogs/DialogTemplate.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/popups/PopupPane.h"

#include <algorithm>

namespace VirtualKeys = platform::ui::VirtualKeys;
using platform::ui::Rect;

namespace {

bool isMultilineBreak(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

QXCMultilineEditDlg::QXCMultilineEditDlg(platform::ui::Widget*) {}

QXCMultilineEditDlg::~QXCMultilineEditDlg()
{
    // The edit goes first, so that losing its focus tells nobody.
    if (m_edit) {
        m_edit->onFocusOut(nullptr);
        m_edit->onFocusIn(nullptr);
    }
    m_edit.reset();
    m_pane.reset();
}

// Any call counts as a set selection, since a 16-bit half cannot be the unset value -1. For
// example 0x00050002 gives start 2 and end 5.
void QXCMultilineEditDlg::setSelection(std::uint32_t packed)
{
    m_selectionStart = static_cast<int>(packed & kSelectionWordMask);
    m_selectionEnd = static_cast<int>((packed >> kSelectionHighShift) & kSelectionWordMask);
}

void QXCMultilineEditDlg::setAutoCompleteSupplier(QXCAutoCompleteSupplier* supplier, JOZPropertyItem* userData)
{
    m_supplier = supplier;
    m_userData = userData;
    // Before create the pair is just stored, and create passes it on; afterwards the existing edit
    // takes it at once.
    if (m_edit)
        m_edit->setSupplier(supplier, userData);
}

std::string QXCMultilineEditDlg::withCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An LF at the very start counts as lacking its CR. An existing pair stays as it is, so a
        // second pass changes nothing: "a\nb\r\n" becomes "a\r\nb\r\n".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string QXCMultilineEditDlg::longestLine(const std::string& text)
{
    std::string longest;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isMultilineBreak(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isMultilineBreak(text[i]))
            ++i;
        // The strict comparison keeps the first of equal lines. Length here is a count of
        // characters; placeAt measures the width of the winner.
        if (i - start > longest.size())
            longest = text.substr(start, i - start);
    }
    return longest;
}

Rect QXCMultilineEditDlg::placement(const Rect& r, int lineCount, int longestLineWidth, const Rect& work)
{
    // A row 200 wide and 20 high with 2 lines, the longest 150 wide, gives max(200, 230) = 230 by
    // 20 * 4 = 80. At 4 lines the height jumps to 8 rows, 160.
    int width = std::max(std::min(r.width(), kMaximumRowWidth), longestLineWidth + kLineWidthMargin);
    int height = r.height() * (lineCount < kMinimumRows ? kMinimumRows : lineCount + kExtraRows);
    int top = r.top;
    int left = r.left;
    // A box that would run past the bottom slides up until it fits; one as tall as the work area
    // or taller fills it from the top. The width is treated the same way below.
    if (height > work.bottom - r.top) {
        if (height >= work.height()) {
            height = work.height();
            top = work.top;
        } else {
            top = work.bottom - height;
        }
    }
    if (width > work.right - r.left) {
        if (width >= work.width()) {
            width = work.width();
            left = work.left;
        } else {
            left = work.right - width;
        }
    }
    return {left, top, left + width, top + height};
}

void QXCMultilineEditDlg::create(platform::ui::Widget& parentWindow)
{
    m_pane = std::make_unique<platform::ui::PopupPane>(parentWindow);
    const platform::ui::PixelBounds size =
        platform::ui::toPixels({0, 0, kTemplateWidthUnits, kTemplateHeightUnits});
    m_pane->setBounds(0, 0, size.width, size.height);

    platform::ui::TextEditField::Options options;
    options.lines = platform::ui::TextEditField::Lines::Multi;
    options.autoHorizontalScroll = true;
    m_edit = std::make_unique<QXCAutoCompleteEdit>(*m_pane, kEditId, options);
    m_edit->setBounds(0, 0, size.width, size.height);
    m_edit->setSupplier(m_supplier, m_userData);
    m_pane->onResize([this](int width, int height) {
        if (m_edit)
            m_edit->setBounds(0, 0, width, height);
    });

    m_text = withCrLf(m_text);
    // Counting LF alone is enough for CR LF text: "a\r\nb" makes 2 lines, and an empty text makes
    // 1.
    m_lineCount = 1 + static_cast<int>(std::count(m_text.begin(), m_text.end(), '\n'));
    m_edit->setCrLfText(m_text);

    m_edit->onOtherKey([this](const platform::ui::TextEditField::KeyPress& key) {
        if (key.virtualKey == static_cast<unsigned>(VirtualKeys::kEnter)) {
            // The template has no return key for its edit: Ctrl+Enter starts
            // a line, Enter is the default button.
            if (key.control) {
                m_edit->replaceSelection("\n");
                return true;
            }
            finishEdit();
            return true;
        }
        if (key.virtualKey == static_cast<unsigned>(VirtualKeys::kEscape)) {
            cancel();
            return true;
        }
        return false;
    });
    m_edit->onFocusIn([this] { onEditFocusIn(); });
    m_edit->onFocusOut([this](platform::ui::Widget* to) { onEditFocusOut(to); });
}

void QXCMultilineEditDlg::placeAt(const Rect& r)
{
    if (!m_pane || !m_edit)
        return;
    const int longest = m_edit->textWidth(longestLine(m_text));
    m_pane->placeAt(placement(r, m_lineCount, longest, getWorkAreaOfRect(r)));
}

void QXCMultilineEditDlg::showAndFocus()
{
    if (m_pane && m_edit)
        m_pane->showAndFocus(*m_edit);
}

void QXCMultilineEditDlg::finishEdit()
{
    if (m_edit)
        m_text = m_edit->crLfText();
    // The owner finds the result in the dialog's text, so m_text must be settled before this call.
    notifyOwner();
}

void QXCMultilineEditDlg::cancel()
{
    m_text = m_initialText;
    notifyOwner();
}

void QXCMultilineEditDlg::notifyOwner()
{
    if (m_owner)
        m_owner->onMultilineEditDone(*this);
}

void QXCMultilineEditDlg::onEditFocusIn()
{
    if (m_focusInitialised || !m_edit)
        return;
    m_focusInitialised = true;
    // The row showed its first line only; its selection maps into the
    // whole text by position.
    if (m_selectionStart != kSelectionUnset) {
        // Both ends are cut to the text: 3 to 90 in a text of 10 characters becomes 3 to 10.
        const int length = m_edit->textLength();
        m_edit->setSelection(std::min(m_selectionStart, length), std::min(m_selectionEnd, length));
    }
    m_edit->scrollCaretIntoView();
}

void QXCMultilineEditDlg::onEditFocusOut(platform::ui::Widget* to)
{
    // The completion list never takes the focus; anything else ends it.
    if (!m_focusInitialised || !m_owner)
        return;
    // Moves within the pop-up do not count as leaving. A null target matches neither this test nor
    // the next and so finishes the edit.
    if (to && m_pane && (to == m_pane.get() || to->isChildOf(*m_pane)))
        return;
    if (to && m_edit && to == &m_edit->list())
        return;
    finishEdit();
}
