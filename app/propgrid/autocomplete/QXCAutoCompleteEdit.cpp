/*
 * Offers completions for the name at the caret while the user types. An ordinary key starts a
 * timer in handleKey; when it fires, updateList scans the text, asks the supplier, and fills and
 * places the floating list. acceptSelection then writes the chosen entry over part of that name.
 * scanAt decides what is asked for and replacedRange what is overwritten, so both must be given
 * the same word and separator characters. Those separators are copied in setSupplier, and a
 * supplier that changes its settings later must be set again.
 */
#include "app/propgrid/autocomplete/QXCAutoCompleteEdit.h"

#include "app/propgrid/autocomplete/QXCAutoCompleteList.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Font.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/screens/Screens.h"

#include <algorithm>

namespace VirtualKeys = platform::ui::VirtualKeys;

namespace {

bool autoCompleteHas(const std::string& set, char c)
{
    return set.find(c) != std::string::npos;
}

} // namespace

QXCAutoCompleteEdit::QXCAutoCompleteEdit(platform::ui::Widget& parent, int controlId, Options options)
    : TextEditField(parent, controlId, options)
{
    m_list = std::make_unique<QXCAutoCompleteList>(*this, *this);
    m_list->setOwner(this);
    m_list->setFont(platform::ui::Font::stockGuiFont());
    m_list->setVisible(false);
    // A hidden window of no size, there only to carry the timer.
    m_timerHost = std::make_unique<platform::ui::ChildWindow>(*this);
    m_timerHost->setBounds(0, 0, 0, 0);
    m_timerHost->setVisible(false);
    m_timerHost->onTimer([this](unsigned id) {
        if (id != kUpdateTimerId)
            return;
        // Stopping it at its first firing makes the timer one-shot.
        m_timerHost->stopTimer(kUpdateTimerId);
        updateList(false);
    });
    onKeyPress([this](const KeyPress& key) { return handleKey(key); });
}

QXCAutoCompleteEdit::~QXCAutoCompleteEdit()
{
    // The key handler and the timer both reach the list, so they are shut off before the list is
    // destroyed.
    onKeyPress(nullptr);
    if (m_timerHost)
        m_timerHost->stopTimer(kUpdateTimerId);
    m_timerHost.reset();
    m_list.reset();
}

void QXCAutoCompleteEdit::setSupplier(QXCAutoCompleteSupplier* supplier, JOZPropertyItem* userData)
{
    m_supplier = supplier;
    m_userData = userData;
    if (supplier) {
        m_separatorChars = supplier->getSeparatorChars();
        m_nonInsertedChars = supplier->getNonInsertedChars();
        m_delay = supplier->getDelay();
        m_secondSetting = supplier->getSecondSetting();
    } else {
        m_separatorChars.clear();
        m_nonInsertedChars.clear();
        m_delay = QXCAutoCompleteSupplier::kDefaultDelayMs;
        m_secondSetting = QXCAutoCompleteSupplier::kDefaultSecondSetting;
    }
}

void QXCAutoCompleteEdit::getCompletions(const std::string& prefix,
                                         std::vector<QXCAutoCompleteSupplier::Completion>& out,
                                         const std::string& textBeforeCaret)
{
    // Without a supplier the output stays as it was, which for updateList means empty, and the
    // list is hidden.
    if (m_supplier)
        m_supplier->getCompletions(prefix, out, m_userData, textBeforeCaret);
}

bool QXCAutoCompleteEdit::updatePending() const
{
    return m_timerHost && m_timerHost->timerRunning(kUpdateTimerId);
}

bool QXCAutoCompleteEdit::isListVisible() const
{
    return m_list && m_list->visible() && m_list->count() > 0;
}

void QXCAutoCompleteEdit::hideList()
{
    if (!m_list)
        return;
    m_list->clear();
    m_list->setVisible(false);
}

// With letters as word characters and "." as separator, "foo.bar" at 5 gives prefix "foo.b", word
// "ar", wordAndSeparators "ar" and last "bar". A position outside the text is clamped to its
// nearest end.
QXCAutoCompleteEdit::Scan QXCAutoCompleteEdit::scanAt(const std::string& text, int s, const std::string& wordChars,
                                                      const std::string& separatorChars)
{
    const int n = static_cast<int>(text.size());
    s = std::clamp(s, 0, n);
    auto isWord = [&](int i) { return autoCompleteHas(wordChars, text[static_cast<std::size_t>(i)]); };
    auto isName = [&](int i) { return isWord(i) || autoCompleteHas(separatorChars, text[static_cast<std::size_t>(i)]); };
    int p = s;
    while (p > 0 && isName(p - 1))
        --p;
    int w = s;
    while (w < n && isWord(w))
        ++w;
    int x = s;
    while (x < n && isName(x))
        ++x;
    Scan scan;
    scan.prefix = text.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(s - p));
    scan.word = text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(w - s));
    scan.wordAndSeparators = text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(x - s));
    std::size_t tail = scan.prefix.size();
    while (tail > 0 && autoCompleteHas(wordChars, scan.prefix[tail - 1]))
        --tail;
    scan.last = scan.prefix.substr(tail) + scan.word;
    return scan;
}

// "foo.bar" at 5 gives 4 to 7, so only "bar" is replaced and "foo." stays. The end runs over
// separators too: at 1 the range is 0 to 7.
QXCAutoCompleteEdit::Range QXCAutoCompleteEdit::replacedRange(const std::string& text, int s,
                                                              const std::string& wordChars,
                                                              const std::string& separatorChars)
{
    const int n = static_cast<int>(text.size());
    s = std::clamp(s, 0, n);
    int afterSeparator = 0;
    for (int i = s - 1; i >= 0; --i) {
        if (autoCompleteHas(separatorChars, text[static_cast<std::size_t>(i)])) {
            afterSeparator = i + 1;
            break;
        }
    }
    int wordStart = s;
    while (wordStart > 0 && autoCompleteHas(wordChars, text[static_cast<std::size_t>(wordStart - 1)]))
        --wordStart;
    int end = s;
    while (end < n && (autoCompleteHas(wordChars, text[static_cast<std::size_t>(end)]) ||
                       autoCompleteHas(separatorChars, text[static_cast<std::size_t>(end)])))
        ++end;
    // The later start matters when a character is in both sets: with "_" as separator, "foo_bar"
    // at 5 has its word start at 0 but its segment start at 4.
    return {std::max(afterSeparator, wordStart), end};
}

void QXCAutoCompleteEdit::updateList(bool forced)
{
    if (!m_list)
        return;
    const Selection selected = selection();
    // With text selected, the name is taken at the selection's left end.
    const int s = std::min(selected.start, selected.end);
    const std::string content = text();
    const Scan scan = scanAt(content, s, m_wordChars, m_separatorChars);
    // An unforced update offers nothing when more segments follow the caret, as at 1 in "foo.bar"
    // (word "oo", wordAndSeparators "oo.bar"), or when nothing precedes it. A forced one skips
    // both tests.
    if (!forced && (scan.wordAndSeparators.size() > scan.word.size() || scan.prefix.empty())) {
        hideList();
        return;
    }
    std::vector<QXCAutoCompleteSupplier::Completion> completions;
    getCompletions(scan.prefix, completions, content.substr(0, static_cast<std::size_t>(s)));
    // A single completion equal to the segment already in the text would change nothing, so it is
    // not shown, even when forced.
    if (completions.size() == 1 && completions.front().text == scan.last) {
        hideList();
        return;
    }
    m_list->clear();
    std::size_t longest = 0;
    for (const QXCAutoCompleteSupplier::Completion& completion : completions) {
        const int index = m_list->addItem(completion.text);
        if (completion.kind == QXCAutoCompleteSupplier::kEmphasisedKind)
            m_list->setItemStyle(index, CFontStyleListBox::kBoldStyle);
        longest = std::max(longest, completion.text.size());
    }
    if (m_list->count() == 0) {
        hideList();
        return;
    }
    int width = m_list->charWidth() * static_cast<int>(longest) + kExtraWidthChars;
    // For 30 entries and a character height of 16, rows are 20 high and 25 of them show, giving a
    // height of 503 before the limit below.
    const int rows = std::min(m_list->count(), kMaximumRows);
    // The rows are drawn as high as the list is sized for, so that a list of
    // more than kMaximumRows entries shows that many and its scroll bar.
    const int rowHeight = m_list->charHeight() + kRowPadding;
    m_list->setItemHeight(rowHeight);
    int height = rowHeight * rows + kListPadding;
    const Point caret = caretPosition();
    const platform::ui::Rect edit = screenRect();
    const int x = edit.left + caret.x;
    const int y = edit.top + caret.y + lineHeight();
    const std::vector<platform::ui::Screens::Screen> screens = platform::ui::Screens::list();
    if (!screens.empty()) {
        const platform::ui::Rect work = screens.front().workArea;
        // The top left corner stays put; only the size is cut to what the work area leaves.
        width = std::min(width, work.right - x);
        height = std::min(height, work.bottom - y);
    }
    m_list->showAt({x, y, x + width, y + height});
    // Selecting the first entry lets Tab or Enter accept at once, without a moving key before it.
    m_list->setSelected(0);
}

void QXCAutoCompleteEdit::acceptSelection(bool hide)
{
    if (!m_list)
        return;
    const int chosen = m_list->selected();
    const std::string entry = chosen >= 0 ? m_list->itemText(chosen) : std::string();
    // With nothing selected, or an empty entry, both the text and the list are left alone.
    if (entry.empty())
        return;
    // Selecting the range first makes replaceSelection overwrite it. With m_replaceWord off, the
    // entry goes in at the current selection instead.
    if (m_replaceWord) {
        const Selection selected = selection();
        const Range range = replacedRange(text(), std::min(selected.start, selected.end), m_wordChars,
                                          m_separatorChars);
        setSelection(range.start, range.end);
        scrollCaretIntoView();
    }
    replaceSelection(entry);
    if (hide)
        hideList();
}

bool QXCAutoCompleteEdit::handleKey(const KeyPress& key)
{
    const int code = static_cast<int>(key.virtualKey);
    switch (code) {
    case VirtualKeys::kTab:
        // A pending update is dropped, since Tab either accepts now or asks now. The key is
        // consumed both ways, so the field never sees it.
        m_timerHost->stopTimer(kUpdateTimerId);
        if (isListVisible())
            acceptSelection(true);
        else
            updateList(true);
        return true;
    case VirtualKeys::kEnter:
    case VirtualKeys::kRight:
        // Without a list these keys go on to m_otherKey and the field, and a pending update stays
        // due.
        if (isListVisible()) {
            m_timerHost->stopTimer(kUpdateTimerId);
            acceptSelection(true);
            return true;
        }
        break;
    case VirtualKeys::kUp:
    case VirtualKeys::kDown:
    case VirtualKeys::kPageUp:
    case VirtualKeys::kPageDown:
    case VirtualKeys::kHome:
    case VirtualKeys::kEnd:
        // Stopped even without a list, so that an update due from earlier typing does not open one
        // after the caret has moved.
        m_timerHost->stopTimer(kUpdateTimerId);
        if (isListVisible()) {
            m_list->pressKey(code);
            return true;
        }
        break;
    case VirtualKeys::kEscape:
        if (isListVisible()) {
            m_timerHost->stopTimer(kUpdateTimerId);
            hideList();
            return true;
        }
        break;
    default:
        // Runs before the character is inserted; the update reads the text only when the timer
        // fires.
        m_timerHost->startTimer(kUpdateTimerId, m_delay);
        break;
    }
    if (m_otherKey && m_otherKey(key))
        return true;
    // Control keys type nothing of their own.
    if (key.text.empty() || key.control || static_cast<unsigned char>(key.text.front()) < ' ')
        return false;
    // The character is inserted there and reported as handled, which keeps the field from
    // inserting it a second time.
    return handleCharacter(key.text);
}

bool QXCAutoCompleteEdit::handleCharacter(const std::string& character)
{
    const char c = character.front();
    const bool separator = character.size() == 1 && autoCompleteHas(m_separatorChars, c);
    // Accepting must come before the insertion. With "ba" typed, "bar" selected and "." as
    // separator, the text becomes "bar" and then "bar.", and the update below asks for what
    // follows "bar.". The list is kept open for that.
    if (separator && isListVisible())
        acceptSelection(false);
    // A character of several bytes is always inserted; a listed single one is consumed without
    // changing the text.
    if (character.size() != 1 || !autoCompleteHas(m_nonInsertedChars, c))
        replaceSelection(character);
    if (separator || isListVisible())
        updateList(false);
    return true;
}

void QXCAutoCompleteEdit::setCrLfText(const std::string& crLf)
{
    std::string plain;
    plain.reserve(crLf.size());
    for (std::size_t i = 0; i < crLf.size(); ++i) {
        // Only a CR directly before an LF is dropped: "a\r\nb\rc" becomes "a\nb\rc".
        if (crLf[i] == '\r' && i + 1 < crLf.size() && crLf[i + 1] == '\n')
            continue;
        plain += crLf[i];
    }
    setTextQuietly(plain);
}

std::string QXCAutoCompleteEdit::crLfText() const
{
    const std::string plain = text();
    std::string out;
    out.reserve(plain.size());
    for (char c : plain) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

int QXCAutoCompleteEdit::textLength() const
{
    // Counts bytes with LF line ends, so "a\nb" is 3 here but 4 in crLfText.
    return static_cast<int>(text().size());
}

int QXCAutoCompleteEdit::textWidth(const std::string& line) const
{
    // Uses the stock font that the constructor gives the list, whatever font the edit itself has.
    return platform::ui::Font::stockGuiFont().textExtent(line).width;
}
