#pragma once

#include <memory>
#include <string>
#include <vector>

class ListBox;

namespace platform::ui {
class Widget;
}

namespace QXData {
class MetaBodyData;
class RigNode;
} // namespace QXData

// One of the rig editor's lists as the editor holds it: rows with the body
// part or rig node they carry, bold marks, the selected rows and the caret,
// the horizontal extent and the tab stop. While a window shows the list it
// mirrors this state, and a person's selection there comes back here.
class RigEditorList {
public:
    struct Row {
        std::string text;
        QXData::MetaBodyData* bodyPart = nullptr;
        QXData::RigNode* node = nullptr;
        bool bold = false;
        bool selected = false;
    };

    explicit RigEditorList(bool multipleSelection);
    ~RigEditorList();
    RigEditorList(const RigEditorList&) = delete;
    RigEditorList& operator=(const RigEditorList&) = delete;

    void clear();
    int add(const std::string& text, QXData::MetaBodyData* bodyPart = nullptr, QXData::RigNode* node = nullptr);
    int count() const { return static_cast<int>(m_rows.size()); }
    // Null outside the rows.
    const Row* row(int index) const;
    std::vector<std::string> texts() const;
    // The first row whose text equals the text without regard to case; -1
    // for none.
    int findNoCase(const std::string& text) const;
    // The first row of the body part, or of the rig node; -1 for none.
    int findBodyPart(const QXData::MetaBodyData* bodyPart) const;
    int findNode(const QXData::RigNode* node) const;

    // Ignored outside the rows.
    void setBold(int index, bool bold);
    void clearBold();

    // A single-selection list keeps at most one row selected. Selecting
    // moves the caret there.
    void setSelected(int index, bool selected);
    void selectOnly(int index);
    void deselectAll();
    std::vector<int> selectedRows() const;
    // The first selected row; -1 for none.
    int selectedRow() const;
    int caret() const { return m_caret; }
    void setCaret(int index);

    void setHorizontalExtent(int pixels);
    int horizontalExtent() const { return m_extent; }
    // 0: none.
    void setTabStop(int pixels);
    int tabStop() const { return m_tabStop; }

    // The window that shows the list inside `parent` (the dialog's window);
    // the state is mirrored there until the window goes.
    std::unique_ptr<ListBox> makeWindow(platform::ui::Widget& parent);
    void forgetWindow() { m_window = nullptr; }
    ListBox* window() const { return m_window; }
    // The width of a text in the list's font.
    int textWidth(const std::string& text) const;
    // The height of one row as the shown list measures it.
    int itemHeight() const;
    // A person changed the shown list's selection: takes it over.
    void takeShownSelection();
    // Pushes the whole state to the shown window.
    void mirror();

private:
    std::vector<Row> m_rows;
    bool m_multiple = false;
    int m_caret = -1;
    int m_extent = 0;
    int m_tabStop = 0;
    ListBox* m_window = nullptr;
};
