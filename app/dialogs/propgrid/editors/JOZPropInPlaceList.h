#pragma once

#include "platform/ui/ChildWindow.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/messages/MessageReceiver.h"

class JOZPropertyItem;

// The list editor laid over "list", "editlist" and "customlist" rows: the
// value with a drop arrow at its right. Made, placed and bound to its row
// here.
class JOZPropInPlaceList : public platform::ui::ChildWindow, public platform::ui::MessageReceiver {
public:
    JOZPropInPlaceList(platform::ui::Widget& parent, unsigned controlId, bool editable, bool custom,
                       const platform::ui::Font& font);

    unsigned controlId() const { return m_controlId; }
    bool isEditable() const { return m_editable; }
    bool isCustom() const { return m_custom; }
    const platform::ui::Font& getEditorFont() const { return m_font; }
    void setItem(JOZPropertyItem* item);
    JOZPropertyItem* getItem() const { return m_item; }

private:
    const platform::ui::Image* paintFace();

    unsigned m_controlId;
    bool m_editable;
    bool m_custom;
    platform::ui::Font m_font;
    JOZPropertyItem* m_item = nullptr;
    platform::ui::Image m_face;
};
