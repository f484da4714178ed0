/*
 * Holds a list's rows, selection and caret itself, so the editor can work with them whether or not
 * a window exists. Changes made through the setters go to m_rows and the other fields first, and
 * mirror() then pushes the whole state to the shown ListBox. takeShownSelection() is the opposite
 * direction: it copies the window's selection and caret back and does not mirror. Row indexes are
 * the shared key between the two sides.
 */
#include "app/views/panels/rig/RigEditorList.h"

#include "app/controls/DarkScheme.h"
#include "app/controls/ListBox.h"
#include "app/controls/PanelLook.h"

#include <algorithm>
#include <cctype>

namespace {

bool rigListSameNoCase(const std::string& a, const std::string& b)
{
    // The size check comes first because std::equal reads as many characters from b as a has.
    // Taking the characters as unsigned char keeps std::tolower defined for bytes above 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

platform::ui::Font rigListFont()
{
    return platform::ui::Font(PanelLook::kTypeface, PanelLook::kTextPoints);
}

} // namespace

RigEditorList::RigEditorList(bool multipleSelection) : m_multiple(multipleSelection) {}

RigEditorList::~RigEditorList() = default;

void RigEditorList::clear()
{
    // The horizontal extent and tab stop survive a clear; only the rows and the caret are reset.
    m_rows.clear();
    m_caret = -1;
    mirror();
}

int RigEditorList::add(const std::string& text, QXData::MetaBodyData* bodyPart, QXData::RigNode* node)
{
    m_rows.push_back({text, bodyPart, node, false, false});
    // While a window is shown the added row makes the texts differ, so each add rebuilds the shown
    // rows.
    mirror();
    return count() - 1;
}

const RigEditorList::Row* RigEditorList::row(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    // The pointer goes into the vector, so it must not be kept across add() or clear().
    return &m_rows[static_cast<std::size_t>(index)];
}

std::vector<std::string> RigEditorList::texts() const
{
    std::vector<std::string> out;
    for (const Row& r : m_rows)
        out.push_back(r.text);
    return out;
}

int RigEditorList::findBodyPart(const QXData::MetaBodyData* bodyPart) const
{
    // A null body part matches the first row that carries none.
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [bodyPart](const Row& row) { return row.bodyPart == bodyPart; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

int RigEditorList::findNode(const QXData::RigNode* node) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [node](const Row& row) { return row.node == node; });
    return found == m_rows.end() ? -1 : static_cast<int>(found - m_rows.begin());
}

int RigEditorList::findNoCase(const std::string& text) const
{
    for (int index = 0; index < count(); ++index) {
        if (rigListSameNoCase(m_rows[static_cast<std::size_t>(index)].text, text))
            return index;
    }
    return -1;
}

void RigEditorList::setBold(int index, bool bold)
{
    if (index < 0 || index >= count())
        return;
    m_rows[static_cast<std::size_t>(index)].bold = bold;
    mirror();
}

void RigEditorList::clearBold()
{
    for (Row& r : m_rows)
        r.bold = false;
    mirror();
}

void RigEditorList::setSelected(int index, bool selected)
{
    if (index < 0 || index >= count())
        return;
    if (selected && !m_multiple) {
        for (Row& r : m_rows)
            r.selected = false;
    }
    // Deselecting a row leaves the caret where it was.
    m_rows[static_cast<std::size_t>(index)].selected = selected;
    if (selected)
        m_caret = index;
    mirror();
}

void RigEditorList::selectOnly(int index)
{
    for (Row& r : m_rows)
        r.selected = false;
    // An index outside the rows leaves nothing selected. setSelected() then returns before
    // mirroring, so the mirror() call after it is what shows the cleared selection.
    setSelected(index, true);
    mirror();
}

void RigEditorList::deselectAll()
{
    for (Row& r : m_rows)
        r.selected = false;
    mirror();
}

std::vector<int> RigEditorList::selectedRows() const
{
    std::vector<int> out;
    for (int index = 0; index < count(); ++index) {
        if (m_rows[static_cast<std::size_t>(index)].selected)
            out.push_back(index);
    }
    return out;
}

int RigEditorList::selectedRow() const
{
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? -1 : rows.front();
}

void RigEditorList::setCaret(int index)
{
    m_caret = index >= 0 && index < count() ? index : -1;
    mirror();
}

void RigEditorList::setHorizontalExtent(int pixels)
{
    m_extent = pixels;
    mirror();
}

void RigEditorList::setTabStop(int pixels)
{
    m_tabStop = pixels;
    mirror();
}

std::unique_ptr<ListBox> RigEditorList::makeWindow(platform::ui::Widget& parent)
{
    auto made = std::make_unique<ListBox>();
    made->create(parent);
    made->window()->setMultipleSelection(m_multiple);
    // The control's own font is the one its rows are measured in.
    made->window()->setFont(rigListFont());
    DarkScheme::applyControlColours(*made->window(), DarkScheme::ChildKind::List);
    // The caller owns the ListBox and this is a plain pointer to it, so forgetWindow() has to be
    // called before the box is destroyed and the list used again.
    m_window = made.get();
    mirror();
    return made;
}

int RigEditorList::textWidth(const std::string& text) const
{
    // Without a window the text is measured in the same typeface and size that makeWindow() gives
    // the control.
    if (m_window)
        return m_window->window()->textExtent(text).width;
    return rigListFont().textExtent(text).width;
}

void RigEditorList::takeShownSelection()
{
    if (!m_window)
        return;
    platform::ui::OwnerDrawListBox& shown = *m_window->window();
    m_caret = shown.caretIndex();
    // A list of one row at a time reports the new row before it marks it
    // selected: the row it moved to is the selection.
    for (int index = 0; index < count() && index < shown.count(); ++index)
        m_rows[static_cast<std::size_t>(index)].selected =
            m_multiple ? shown.isItemSelected(index) : index == m_caret;
}

void RigEditorList::mirror()
{
    if (!m_window)
        return;
    platform::ui::OwnerDrawListBox& shown = *m_window->window();
    // The rows are rebuilt only when they differ: a person's click is still
    // being handled by the shown list when its selection comes back here.
    bool sameRows = shown.count() == count();
    // Only count and text are compared; bold marks and selection are brought into line below
    // without a rebuild.
    for (int index = 0; sameRows && index < count(); ++index)
        sameRows = shown.itemText(index) == m_rows[static_cast<std::size_t>(index)].text;
    if (!sameRows) {
        shown.clear();
        for (int index = 0; index < count(); ++index) {
            m_window->addString(m_rows[static_cast<std::size_t>(index)].text);
            shown.setItemData(index, index);
        }
    }
    m_window->clearMarks();
    for (int index = 0; index < count(); ++index) {
        const Row& r = m_rows[static_cast<std::size_t>(index)];
        m_window->setMarked(index, r.bold);
        // Rows that already agree are left alone, so a selection just taken over from the window
        // is not set again.
        if (shown.isItemSelected(index) != r.selected)
            shown.setItemSelected(index, r.selected);
    }
    // The caret is set after the selection, so it ends at m_caret whatever the selection calls did
    // to it.
    shown.setCaretIndex(m_caret);
    shown.setHorizontalExtent(m_extent);
    shown.setTabStops(m_tabStop > 0 ? std::vector<int>{m_tabStop} : std::vector<int>());
    shown.remeasure();
}

int RigEditorList::itemHeight() const
{
    // Measured from the font, not the window, so a layout can ask for it before the list is shown.
    return rigListFont().textExtent(ListBox::kMeasureText).height + 1;
}
