#pragma once

// The numbers of the messages through which the grid, its rows and its
// editors talk, each name registered once for the whole program.
struct GridMessages {
    static constexpr const char* kWantFocusName = "WM_JOZ_WANTFOCUS";
    static constexpr const char* kPropertyChangedName = "WM_PROPERTY_CHANGED";
    static constexpr const char* kPropertyButtonClickedName = "WM_PROPERTYBUTTON_CLICKED";
    static constexpr const char* kInPlaceLooseFocusName = "WM_JOZINPLACE_LOOSEFOCUS";
    static constexpr const char* kInPlaceShowName = "WM_JOZINPLACE_SHOW";
    static constexpr const char* kRequestListBoxName = "WM_JOZREQUESTLISTBOX";
    static constexpr const char* kHotLinkClickedName = "WM_JOZHOTLINK_CLICKED";
    static constexpr const char* kDynAddClickedName = "WM_JOZDYNADD_CLICKED";
    static constexpr const char* kDynRemoveClickedName = "WM_JOZDYNREMOVE_CLICKED";
    static constexpr const char* kSetSelectionClickedName = "WM_JOZSETSELECTION_CLICKED";
    static constexpr const char* kClearSelectionClickedName = "WM_JOZCLEARSELECTION_CLICKED";
    static constexpr const char* kFeelListSetHeightName = "WM_JOZFEEL_LIST_SETHEIGHT";

    unsigned wantFocus = 0;
    unsigned propertyChanged = 0;
    unsigned propertyButtonClicked = 0;
    unsigned inPlaceLooseFocus = 0;
    unsigned inPlaceShow = 0;
    unsigned requestListBox = 0;
    unsigned hotLinkClicked = 0;
    unsigned dynAddClicked = 0;
    unsigned dynRemoveClicked = 0;
    unsigned setSelectionClicked = 0;
    unsigned clearSelectionClicked = 0;
    unsigned feelListSetHeight = 0;

    // Registers the twelve names on first use.
    static const GridMessages& get();
};
