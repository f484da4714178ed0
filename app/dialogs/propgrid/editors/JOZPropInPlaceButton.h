#pragma once

#include "platform/ui/ChildWindow.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

#include <optional>
#include <string>

class JOZPropertyItem;
class QXCAutoCompleteSupplier;

// The button editor laid over "button", "editbutton", "popup", "editpopup",
// "editmultiline" and "readonlystring" rows: the value with a push button
// captioned "..." at its right, a drop arrow for a popup, or nothing to
// press for an empty caption. Made, placed and bound to its row here.
class JOZPropInPlaceButton : public platform::ui::ChildWindow {
public:
    static constexpr const char* kEllipsisCaption = "...";

    JOZPropInPlaceButton(platform::ui::Widget& parent, unsigned controlId, bool editable, bool popup,
                         bool multiLine);

    unsigned controlId() const { return m_controlId; }
    bool isEditable() const { return m_editable; }
    bool isPopup() const { return m_popup; }
    bool isMultiLine() const { return m_multiLine; }
    void setFont(const platform::ui::Font& font) { m_font = font; }
    const std::optional<platform::ui::Font>& getFont() const { return m_font; }
    void setCaption(const std::string& caption);
    const std::string& getCaption() const { return m_caption; }
    void setItem(JOZPropertyItem* item);
    JOZPropertyItem* getItem() const { return m_item; }
    void setAutoCompleteSupplier(QXCAutoCompleteSupplier* supplier, JOZPropertyItem* item);
    QXCAutoCompleteSupplier* getAutoCompleteSupplier() const { return m_supplier; }
    JOZPropertyItem* getAutoCompleteItem() const { return m_supplierItem; }
    // Whether a push button or drop arrow is drawn at the right.
    bool drawsButton() const { return m_popup || !m_caption.empty(); }

private:
    const platform::ui::Image* paintFace();

    unsigned m_controlId;
    bool m_editable;
    bool m_popup;
    bool m_multiLine;
    std::optional<platform::ui::Font> m_font;
    std::string m_caption;
    JOZPropertyItem* m_item = nullptr;
    QXCAutoCompleteSupplier* m_supplier = nullptr;
    JOZPropertyItem* m_supplierItem = nullptr;
    platform::ui::Image m_face;
};
