#pragma once

#include "platform/ui/ChildWindow.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/messages/MessageReceiver.h"
#include "platform/ui/popups/MouseFilter.h"

#include <memory>

namespace platform::ui {
class PopupListBox;
} // namespace platform::ui

class JOZListBox;
class JOZPropertiesCtrl;
class JOZPropertyItem;
class JOZPropInPlaceEdit;

// The list editor laid over "list", "editlist" and "customlist" rows: the
// value with a drop button at its right, which drops the value's options
// down in a list floating under the cell; choosing an entry writes its text
// to the value. An editable list also has a text edit for values that are
// not among the options. A custom list asks the grid's owner for its list
// box ("WM_JOZREQUESTLISTBOX", answered with a platform::ui::PopupListBox
// pointer that outlives the editor); when the owner gives none, it uses
// one of its own, as a plain list does.
class JOZPropInPlaceList : public platform::ui::ChildWindow, public platform::ui::MessageReceiver {
public:
    static constexpr unsigned kEditId = 1;
    static constexpr unsigned kListBoxId = 123456;
    // "WM_JOZFEEL_LIST_SETHEIGHT" asks for at least this many rows.
    static constexpr int kMinimumRows = 2;
    static constexpr int kRowsUnset = -1;
    // The drop-down is at least this wide, and wider than its widest entry
    // by the scroll bar and this padding.
    static constexpr int kMinimumDropWidth = 20;
    static constexpr int kDropWidthPadding = 4;
    // The list starts this far left of the editor and is this much wider.
    static constexpr int kDropLeftShift = 2;
    static constexpr int kDropExtraWidth = 3;
    // The rows' height plus the list's border above and below.
    static constexpr int kDropBorderHeight = 2;
    // The edit leaves the drop button and a gap free.
    static constexpr int kEditRightGap = 18;

    JOZPropInPlaceList(platform::ui::Widget& parent, unsigned controlId, bool editable, bool custom,
                       const platform::ui::Font& font);
    ~JOZPropInPlaceList() override;

    unsigned controlId() const { return m_controlId; }
    bool isEditable() const { return m_editable; }
    bool isCustom() const { return m_custom; }
    void setEditorFont(const platform::ui::Font& font);
    const platform::ui::Font& getEditorFont() const { return m_font; }
    // Binds the row and fills the list with its value's options.
    void setItem(JOZPropertyItem* item);
    JOZPropertyItem* getItem() const { return m_item; }

    void openDropDown();
    // Nothing happens while the list is not shown. Accepting writes the
    // selected entry's text to the value when it differs.
    void closeDropDown(bool accept);
    bool isDroppedDown() const;

    // The list that drops down (null only while a custom list has none).
    platform::ui::PopupListBox* listBox() const { return m_listBox; }
    // The embedded text edit of an editable list, else null.
    JOZPropInPlaceEdit* edit() const { return m_edit.get(); }
    int visibleRows() const { return m_visibleRows; }
    // The editor whose list is dropped down now, if any.
    static JOZPropInPlaceList* droppedDownEditor();

private:
    JOZPropertiesCtrl* grid() const;
    void focusGrid();
    void prepareListBox(platform::ui::PopupListBox& list);
    void fillList();
    void onSize(int cx, int cy);
    const platform::ui::Image* paintFace();
    void onLButtonDown(const PointerEvent& event);
    PreTranslation preTranslate(const InputMessage& message);
    void onSetFocus(platform::ui::Widget* from);
    void onKillFocus(platform::ui::Widget* to);
    long long onWantFocus(int key);
    platform::ui::Rect dropButtonRect() const;
    // Every press and release of the application while a list is down.
    static void onDropDownMouse(const platform::ui::MouseFilter::Event& event);
    bool isListBoxWindow(const platform::ui::Widget* window) const;

    unsigned m_controlId;
    JOZPropertyItem* m_item = nullptr;
    platform::ui::Font m_font;
    bool m_editable;
    bool m_custom;
    int m_visibleRows = kRowsUnset;
    int m_pendingKey = 0;
    // The navigation key posted to the text edit, until it arrives there.
    int m_postedKey = 0;
    platform::ui::PopupListBox* m_listBox = nullptr;
    std::unique_ptr<JOZListBox> m_ownListBox;
    std::unique_ptr<JOZPropInPlaceEdit> m_edit;
    platform::ui::Image m_face;
};
