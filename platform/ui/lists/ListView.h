#pragma once

#include "platform/ui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

// A list of rows shown as columns under headings ("report" style); several
// rows may be selected at once, and the selection stays shown while the
// list has no focus.
class ListView : public Widget {
public:
    struct Column {
        std::string title;
        int width = 0; // pixels
    };

    explicit ListView(Widget& parent);

    void setColumns(const std::vector<Column>& columns);
    std::vector<Column> columns() const;
    // Replaces every row; each row holds one text per column.
    void setRows(const std::vector<std::vector<std::string>>& rows);
    std::vector<std::vector<std::string>> rows() const;
    // Rows by index, in ascending order. Setting them runs no handler.
    void setSelectedRows(const std::vector<int>& rows);
    std::vector<int> selectedRows() const;
    // The width inside the frame, where the columns are laid out.
    int clientWidth() const;
    // Runs after the user changed the selection.
    void onSelectionChange(std::function<void()> handler);
    // One row selected at most (several until set).
    void setSingleSelection(bool single);
};

} // namespace platform::ui
