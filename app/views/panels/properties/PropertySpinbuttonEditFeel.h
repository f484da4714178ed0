#pragma once

#include "app/propgrid/JOZPropertiesCtrl.h"
#include "app/propgrid/JOZPropertyFeel.h"

namespace Properties {

class PropInPlaceSpinbuttonEdit;

// The editing behaviour of the property editor's numeric rows. It is given
// to each such row directly, never registered under a keyword, so its one
// editor window (made at the first edit, serving every later row) takes an
// identifier of its own below those the grid gives its registered feels.
// Its owner deletes it before the grid.
class PropertySpinbuttonEditFeel : public JOZPropertyFeel {
public:
    static_assert(JOZPropertiesCtrl::kFirstFeelId > 0);
    static constexpr unsigned kEditorId = JOZPropertiesCtrl::kFirstFeelId - 1;

    explicit PropertySpinbuttonEditFeel(JOZPropertiesCtrl* grid);
    ~PropertySpinbuttonEditFeel() override;

    platform::ui::Widget* showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item) override;

    // Null until the first edit.
    PropInPlaceSpinbuttonEdit* editor() const { return m_editor; }

private:
    PropInPlaceSpinbuttonEdit* m_editor = nullptr;
};

} // namespace Properties
