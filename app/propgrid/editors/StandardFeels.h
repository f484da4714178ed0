#pragma once

class JOZPropertiesCtrl;

// The editor keywords every grid knows, registered in this order so that
// each keyword's control identifier is its position (from 1).
struct StandardFeels {
    static constexpr const char* kList = "list";
    static constexpr const char* kEditList = "editlist";
    static constexpr const char* kCustomList = "customlist";
    static constexpr const char* kEdit = "edit";
    static constexpr const char* kEditSpin = "editspin";
    static constexpr const char* kEditPassword = "editpwd";
    static constexpr const char* kButton = "button";
    static constexpr const char* kEditButton = "editbutton";
    static constexpr const char* kPopup = "popup";
    static constexpr const char* kEditPopup = "editpopup";
    static constexpr const char* kEditMultiLine = "editmultiline";
    static constexpr const char* kFontButton = "fontbutton";
    static constexpr const char* kDateTime = "datetime";
    static constexpr const char* kHotKey = "hotkey";
    static constexpr const char* kCheckBox = "checkbox";
    static constexpr const char* kReadOnlyString = "readonlystring";
    static constexpr int kCount = 16;

    static void registerAll(JOZPropertiesCtrl& grid);
};
