#pragma once

#include "app/propgrid/autocomplete/CFontStyleListBox.h"

class QXCAutoCompleteEdit;

// The completions offered under the caret of an auto-complete edit. It
// never takes the focus: the edit hands it the moving keys, and a click on
// an entry accepts it into the edit.
class QXCAutoCompleteList : public CFontStyleListBox {
public:
    QXCAutoCompleteList(platform::ui::Widget& parent, QXCAutoCompleteEdit& edit);

    QXCAutoCompleteEdit& edit() const { return m_edit; }

private:
    QXCAutoCompleteEdit& m_edit;
};
