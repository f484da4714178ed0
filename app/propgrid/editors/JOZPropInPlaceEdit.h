#pragma once

#include "platform/ui/editing/TextEditField.h"
#include "platform/ui/messages/MessageReceiver.h"

class JOZPropertiesCtrl;
class JOZPropertyItem;

// The text editor laid over a row's value cell, alone or inside the spin,
// button and list editors. What is typed is written to the row's value
// when the focus leaves; Enter and Escape both give the focus back to the
// parent, so Escape commits as Enter does. The parent hears of a change
// ("WM_PROPERTY_CHANGED") only when the value's text changed, and of the
// focus leaving for a window outside it ("WM_JOZINPLACE_LOOSEFOCUS").
class JOZPropInPlaceEdit : public platform::ui::TextEditField {
public:
    // `parent` is the window the editor lies in and `receiver` the one that
    // hears its messages: the grid, or the editor it is part of.
    JOZPropInPlaceEdit(platform::ui::Widget& parent, platform::ui::MessageReceiver& receiver, unsigned controlId,
                       Options options);
    ~JOZPropInPlaceEdit() override;

    // Binds the row, with the grid's current generation.
    void setItem(JOZPropertyItem* item);
    JOZPropertyItem* getItem() const { return m_item; }
    JOZPropertiesCtrl* getGrid() const { return m_grid; }

    // The focus went to `to` (null for no window of the program's).
    void onKillFocus(platform::ui::Widget* to);

private:
    bool preTranslateKey(unsigned virtualKey);
    void onSetFocus();

    JOZPropertyItem* m_item = nullptr;
    JOZPropertiesCtrl* m_grid = nullptr;
    unsigned m_generation = 0;
    bool m_clicked = false;
    platform::ui::Widget& m_parent;
    platform::ui::MessageReceiver& m_receiver;
};
