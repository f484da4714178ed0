#pragma once

#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZPropertyValue.h"
#include "app/propgrid/tests/GridTestSupport.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <deque>
#include <memory>
#include <string>

// A grid in a window of its own on a shown form. Sizing it makes sure the
// splitter has its share of the width (the first size a grid sees only
// sets the splitter's base).
class GridWindowTest : public UiTest {
protected:
    static constexpr int kFormSize = 900;

    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Grid");
        form->setBounds(0, 0, kFormSize, kFormSize);
        form->show();
        grid = std::make_unique<RecordingGrid>();
        window = &grid->create(*form);
    }
    void TearDown() override
    {
        grid.reset();
        form.reset();
        UiTest::TearDown();
    }

    void sizeGrid(int width, int height)
    {
        window->setBounds(0, 0, width, height);
        if (grid->getSplitterPosition() == 0)
            grid->onSize(width, height);
    }
    // The height every row gets from the grid font.
    int measuredRowHeight() const
    {
        return grid->getFont().textExtent(JOZPropertiesCtrl::kRowMeasureText).height +
               JOZPropertiesCtrl::kCreatedRowPadding;
    }
    // A category followed by `count` text rows named "row 0", "row 1", ...
    JOZCategoryItem* addTextRows(int count, const std::string& text = "short")
    {
        JOZCategoryItem* category = grid->addCategory(1, "Rows", JOZCategoryItem::kNoImage);
        for (int i = 0; i < count; ++i) {
            texts.push_back(text);
            category->addPropertyItem(static_cast<std::uint32_t>(100 + i), "row " + std::to_string(i),
                                      JOZPropertyValue::kCStringType, PropertyStorage(&texts.back()));
        }
        return category;
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<RecordingGrid> grid;
    platform::ui::ChildWindow* window = nullptr;
    // Stable addresses for the rows' variables.
    std::deque<std::string> texts;
};
