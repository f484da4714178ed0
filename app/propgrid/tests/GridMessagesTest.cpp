/*
 * Ties each registered message name to the member of GridMessages that holds its number.
 * Registering a name again gives the number it already has, so a wrong or swapped name shows up as
 * a different number. The numbers must also lie in the registered range and differ from one
 * another.
 */
#include "app/propgrid/GridMessages.h"
#include "platform/ui/messages/RegisteredMessages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct GridMessageCase {
    const char* name;
    // A pointer to member, so that the table can name a field and the loop can read it from the
    // shared object.
    unsigned GridMessages::*number;
};

TEST(GridMessagesTest, TheTwelveNamesHaveTheirOwnProgramWideNumbers)
{
    const GridMessageCase cases[] = {
        {"WM_JOZ_WANTFOCUS", &GridMessages::wantFocus},
        {"WM_PROPERTY_CHANGED", &GridMessages::propertyChanged},
        {"WM_PROPERTYBUTTON_CLICKED", &GridMessages::propertyButtonClicked},
        {"WM_JOZINPLACE_LOOSEFOCUS", &GridMessages::inPlaceLooseFocus},
        {"WM_JOZINPLACE_SHOW", &GridMessages::inPlaceShow},
        {"WM_JOZREQUESTLISTBOX", &GridMessages::requestListBox},
        {"WM_JOZHOTLINK_CLICKED", &GridMessages::hotLinkClicked},
        {"WM_JOZDYNADD_CLICKED", &GridMessages::dynAddClicked},
        {"WM_JOZDYNREMOVE_CLICKED", &GridMessages::dynRemoveClicked},
        {"WM_JOZSETSELECTION_CLICKED", &GridMessages::setSelectionClicked},
        {"WM_JOZCLEARSELECTION_CLICKED", &GridMessages::clearSelectionClicked},
        {"WM_JOZFEEL_LIST_SETHEIGHT", &GridMessages::feelListSetHeight},
    };
    const GridMessages& messages = GridMessages::get();
    std::set<unsigned> numbers;
    for (const GridMessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned number = messages.*c.number;
        // Whoever registers the name later gets the same number.
        EXPECT_EQ(platform::ui::RegisteredMessages::registerName(c.name), number);
        EXPECT_GE(number, platform::ui::RegisteredMessages::kFirstNumber);
        EXPECT_LE(number, platform::ui::RegisteredMessages::kLastNumber);
        numbers.insert(number);
    }
    // A set keeps equal numbers once, so its size matches the table when no two messages share a
    // number.
    EXPECT_EQ(std::size(cases), numbers.size());
    EXPECT_EQ(&messages, &GridMessages::get());
}

} // namespace
