/*
 * Gives tests a grid that stands in for its owner, and two walks that turn the grid's linked rows
 * into lists of names. The callbacks a grid makes to its owner append short text entries to one
 * shared list, so a test can compare a whole run of calls, order included. A change of selection
 * is counted instead. The walks also check the chains as they go and put any break into the
 * returned list, so a single comparison of names covers order and links together.
 */
#pragma once

#include "app/propgrid/JOZCategoryItem.h"
#include "app/propgrid/JOZPropertiesCtrl.h"

#include <cstdint>
#include <string>
#include <vector>

// A grid that writes down what it tells its owner, in order.
class RecordingGrid : public JOZPropertiesCtrl {
public:
    std::vector<std::string> events;
    // Kept apart from events, so selecting an item leaves no entry in that list.
    int selectionChanges = 0;

    void onItemStateChanged(JOZPropertyItem* item, bool enabled) override
    {
        events.push_back("state " + item->getName() + (enabled ? " on" : " off"));
        // Alone among these overrides, this one still runs the base handler. The entry is written
        // first, so anything the base call reports comes after it.
        JOZPropertiesCtrl::onItemStateChanged(item, enabled);
    }
    void onPropertyChanged(std::uint32_t valueId) override { events.push_back("changed " + std::to_string(valueId)); }
    void onSelectionChanged(JOZPropertyItem*) override { ++selectionChanges; }
    void onHotLinkClicked(std::uint32_t itemId) override { events.push_back("link " + std::to_string(itemId)); }
    void onDynAddClicked(JOZCategoryItem* category, JOZPropertyItem* target) override
    {
        // A null target is written as "-", giving for example "add Body -"; the category must not
        // be null.
        events.push_back("add " + category->getName() + " " + (target ? target->getName() : "-"));
    }
    void onDynRemoveClicked(JOZCategoryItem* category, JOZPropertyItem* target) override
    {
        events.push_back("remove " + category->getName() + " " + (target ? target->getName() : "-"));
    }
    void onSetSelectionClicked(JOZCategoryItem* category) override
    {
        events.push_back("select " + category->getName());
    }
    void onClearSelectionClicked(JOZCategoryItem* category) override
    {
        events.push_back("clear " + category->getName());
    }
    void onItemRightClick(JOZPropertyItem* item, int x, int y) override
    {
        events.push_back("right " + item->getName() + " " + std::to_string(x) + "," + std::to_string(y));
    }
};

// The names along the shown rows, checking on the way that every backward
// link mirrors its forward one and that the ends are the grid's.
inline std::vector<std::string> shownNames(const JOZPropertiesCtrl& grid)
{
    std::vector<std::string> names;
    // Starts as null, so the first row must have no row before it.
    const JOZPropertyItem* previous = nullptr;
    for (const JOZPropertyItem* row = grid.getFirstShownRow(); row; row = row->getNextShown()) {
        // The marker goes in just ahead of the row's name, so a failed comparison shows where the
        // chain broke.
        if (row->getPrevShown() != previous)
            names.push_back("<bad back link at " + row->getName() + ">");
        names.push_back(row->getName());
        previous = row;
    }
    // For an empty chain previous is still null, so the grid must report no last row either.
    if (previous != grid.getLastShownRow())
        names.push_back("<last shown row is not the chain's end>");
    return names;
}

// The same walk and checks over the item links instead of the shown-row links.
inline std::vector<std::string> itemNames(const JOZPropertiesCtrl& grid)
{
    std::vector<std::string> names;
    const JOZPropertyItem* previous = nullptr;
    for (const JOZPropertyItem* item = grid.getFirstItem(); item; item = item->getNextItem()) {
        if (item->getPrevItem() != previous)
            names.push_back("<bad back link at " + item->getName() + ">");
        names.push_back(item->getName());
        previous = item;
    }
    if (previous != grid.getLastItem())
        names.push_back("<last item is not the chain's end>");
    return names;
}
