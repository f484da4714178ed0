#pragma once

#include "app/propgrid/editors/QXCMultilineEditDlgOwner.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/messages/MessageReceiver.h"

#include <memory>
#include <optional>
#include <string>

class JOZPropertiesCtrl;
class JOZPropertyItem;
class JOZPropInPlaceEdit;
class QXCAutoCompleteSupplier;
class QXCMultilineEditDlg;

// The button editor laid over "button", "editbutton", "popup", "editpopup",
// "editmultiline" and "readonlystring" rows: the value, typed into in an
// embedded edit when editable, with a push button captioned "..." at its
// right, a drop arrow for a popup, or, for an empty caption, a 4-pixel strip
// that still acts as the button. Pressing it asks the grid's owner to act,
// or for a multi-line row opens the multi-line text dialog.
class JOZPropInPlaceButton : public platform::ui::ChildWindow,
                             public platform::ui::MessageReceiver,
                             public QXCMultilineEditDlgOwner {
public:
    static constexpr const char* kEllipsisCaption = "...";
    static constexpr unsigned kEditId = 1;
    static constexpr int kPopupButtonWidth = 16;
    static constexpr int kCaptionPadding = 4;
    static constexpr const char* kLineMeasureText = "0j";
    static constexpr const char* kCutLineMark = "...";

    JOZPropInPlaceButton(platform::ui::Widget& parent, unsigned controlId, bool editable, bool popup,
                         bool multiLine);
    ~JOZPropInPlaceButton() override;

    unsigned controlId() const { return m_controlId; }
    bool isEditable() const { return m_editable; }
    bool isPopup() const { return m_popup; }
    bool isMultiLine() const { return m_multiLine; }
    void setFont(const platform::ui::Font& font);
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

    // The part that acts as the button, and the value's area left of it.
    platform::ui::Rect getButtonRect() const;
    platform::ui::Rect getValueRect() const;
    bool isPressed() const { return m_pressed; }
    JOZPropInPlaceEdit* edit() const { return m_edit.get(); }
    QXCMultilineEditDlg* dialog() const { return m_dialog.get(); }

    virtual void onButtonClicked();
    void onMultilineEditDone(QXCMultilineEditDlg& dialog) override;

protected:
    JOZPropertiesCtrl* grid() const;
    void focusGrid();

private:
    const platform::ui::Image* paintFace();
    const platform::ui::Font& editorFont() const;
    void layoutEdit();
    void onLButtonDown(const PointerEvent& event);
    void onLButtonUp(const PointerEvent& event);
    void onCaptureChanged();
    void onSetFocus(platform::ui::Widget* from);
    void onKillFocus();
    PreTranslation preTranslate(const InputMessage& message);

    unsigned m_controlId;
    JOZPropertyItem* m_item = nullptr;
    std::optional<platform::ui::Font> m_font;
    bool m_pressed = false;
    std::unique_ptr<JOZPropInPlaceEdit> m_edit;
    std::unique_ptr<QXCMultilineEditDlg> m_dialog;
    QXCAutoCompleteSupplier* m_supplier = nullptr;
    JOZPropertyItem* m_supplierItem = nullptr;
    bool m_editable;
    bool m_multiLine;
    bool m_popup;
    std::string m_caption;
    platform::ui::Image m_face;
};
