#pragma once

// The folder app/propgrid/editors holds the grid's editors:
// - the editor keywords and their feels, registered by the grid in their
//   order (`StandardFeels`; `JOZPropertyEditFeel`, `JOZPropertyListFeel`,
//   `JOZPropertyButtonFeel`, `JOZPropertySpinEditFeel`,
//   `JOZPropertyFontFeel`, `JOZPropertyDateTimeFeel`,
//   `JOZPropertyHotKeyFeel`, `JOZPropertyCheckboxFeel`);
// - where each editor lies over its cell (`InPlaceGeometry`) and the colours
//   the editors ask the grid for (`InPlaceColors`);
// - the in-place editors: text (`JOZPropInPlaceEdit`), check box, hot key,
//   date-time and spin edit; the list editor with its drop-down
//   (`JOZPropInPlaceList`, over its own `JOZListBox` or the one the grid's
//   owner lends for "customlist"; one drop-down at a time in the program,
//   watched by a `MouseFilter` while open); the button editors
//   (`JOZPropInPlaceButton`: button part, embedded edit, press and capture,
//   focus, key routing, the owner's action with the busy mark and generation
//   checks; `JOZPropInPlaceFontButton` through the font dialog);
// - the multi-line text dialog the button editors open
//   (`QXCMultilineEditDlg` over a `PopupPane`, with its owner interface
//   `QXCMultilineEditDlgOwner`). A finished dialog is deleted from the event
//   loop, since it may finish inside its own events.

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
