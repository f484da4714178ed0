#include "app/propgrid/autocomplete/QXCAutoCompleteList.h"

#include "app/propgrid/autocomplete/QXCAutoCompleteEdit.h"

QXCAutoCompleteList::QXCAutoCompleteList(platform::ui::Widget& parent, QXCAutoCompleteEdit& edit)
    : CFontStyleListBox(parent), m_edit(edit)
{
    onPress([this](int x, int y) {
        const int index = indexAt(x, y);
        if (index < 0)
            return;
        setSelected(index);
        m_edit.acceptSelection(true);
    });
}
