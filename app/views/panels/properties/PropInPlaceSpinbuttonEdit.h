#pragma once

#include "app/controls/SpinButtonModel.h"
#include "base/expr/values/ValuePtr.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/messages/MessageReceiver.h"

#include <memory>

class JOZPropertiesCtrl;
class JOZPropertyItem;
class JOZPropInPlaceEdit;
class SpinButtonView;

namespace Properties {

struct PropertyRow;
class ValidatingValue;

// The editor laid over a numeric row of the property editor: a text field
// with the program's spin button at its right edge. Typing commits as in
// every text row; each handled step of the spin button writes the stepped
// number through the row's validator and tells the grid at once, and one
// gesture (click, hold or drag) is one undo entry: the history merges from
// the first handled step to the gesture's end, and the row's value is put
// back to where it stood before the gesture ahead of each later step.
class PropInPlaceSpinbuttonEdit : public platform::ui::ChildWindow,
                                  public platform::ui::MessageReceiver,
                                  public SpinButtonModel {
public:
    static constexpr unsigned kEditId = 1;
    static constexpr unsigned kSpinId = 2;
    // The window system's message that sets an up-down's 32-bit range.
    static constexpr unsigned kSetRange32 = 0x0400 + 111;
    // What the editor's step tells its own window; the grid hears it with
    // kToGrid.
    static constexpr int kFromEditor = 0;
    static constexpr int kToGrid = -1;
    // The spin button's width at the right edge, and the text field's inset
    // from the left edge.
    static constexpr int kSpinWidth = 16;
    static constexpr int kEditLeft = 1;

    PropInPlaceSpinbuttonEdit(platform::ui::Widget& parent, unsigned controlId);
    ~PropInPlaceSpinbuttonEdit() override;

    unsigned controlId() const { return m_controlId; }
    void setEditorFont(const platform::ui::Font& font);
    // Binds the row here and in the text field, with the grid's current
    // generation.
    void setItem(JOZPropertyItem* item);
    JOZPropertyItem* getItem() const { return m_item; }
    // The window was shown: the text field takes the value's text when it
    // differs, all of it selected.
    void onShowWindow();
    // A dialog holding the grid leaves every key to the editor.
    static constexpr bool wantsAllKeys() { return true; }

    void spinUp(int controlId) override;
    void spinDown(int controlId) override;
    void spinEnded(int controlId) override;

    JOZPropInPlaceEdit& edit() const { return *m_edit; }
    SpinButtonView& spinButton() const { return *m_spin; }
    bool stepTaken() const { return m_stepTaken; }
    const ExprParser::ValuePtr& savedValue() const { return m_savedValue; }

private:
    void step(bool up);
    // The bound row, while the grid still holds the rows it was bound in.
    bool rowIsCurrent() const;
    ValidatingValue* validatingValue() const;
    PropertyRow* property() const;
    void onPropertyChanged();
    void onSize(int cx, int cy);
    void showValueText();
    const platform::ui::Image* paintFace();

    unsigned m_controlId;
    std::unique_ptr<SpinButtonView> m_spin;
    std::unique_ptr<JOZPropInPlaceEdit> m_edit;
    JOZPropertyItem* m_item = nullptr;
    JOZPropertiesCtrl* m_grid = nullptr;
    platform::ui::Font m_font;
    bool m_stepTaken = false;
    ExprParser::ValuePtr m_savedValue;
    unsigned m_generation = 0;
    bool m_skip = false;
    platform::ui::Image m_face;
};

} // namespace Properties
