#pragma once

#include "app/propgrid/JOZCategoryWithButtonsItem.h"

// A group of rows the user adds and removes with its "add" and "remove"
// links; "remove" acts on the row the pointer last found selected in the
// group (the group itself or one of its own rows).
class JOZDynCategoryItem : public JOZCategoryWithButtonsItem {
public:
    static constexpr const char* kAddText = "add";
    static constexpr const char* kRemoveText = "remove";

    JOZDynCategoryItem(std::uint32_t identifier, const std::string& name, bool showAddButton);

    bool onSetCursor(int x, int y) override;
    void onLButtonDown(int x, int y) override;

    JOZPropertyItem* getTarget() const { return m_target; }

private:
    JOZPropertyItem* m_target = nullptr;
};
