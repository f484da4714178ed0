#pragma once

#include <string>
#include <vector>

namespace platform::ui {

// A dialog described as a table of controls placed by id, in dialog units.
// One fixed base unit turns them into pixels, so a dialog's layout is the
// same on every machine whatever its fonts.
inline constexpr int kDialogBaseUnitX = 6;  // pixels per 4 horizontal units
inline constexpr int kDialogBaseUnitY = 13; // pixels per 8 vertical units
inline constexpr int kDialogUnitsPerBaseX = 4;
inline constexpr int kDialogUnitsPerBaseY = 8;

// The ids of the buttons that end a dialog by themselves.
inline constexpr int kDialogIdOk = 1;
inline constexpr int kDialogIdCancel = 2;
// Labels nobody addresses share this id.
inline constexpr int kDialogIdStatic = -1;

struct DialogUnits {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct PixelBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Edit: a one-line text box. ListView: rows of columns, several rows
// selectable. GroupBox: a framed caption drawn behind other controls.
// CheckBox: a box with its caption, checked or not. Window: a control the
// dialog's owner makes itself (see TemplateDialog::onCreateWindow).
enum class DialogControlKind { Label, Button, DropDownList, Edit, ListView, ProgressBar, GroupBox, CheckBox, Window };

// A column of a list view: its heading and width in pixels.
struct DialogListColumn {
    std::string title;
    int width = 0;
};

struct DialogControlTemplate {
    DialogControlKind kind = DialogControlKind::Label;
    int id = kDialogIdStatic;
    std::string text;
    DialogUnits bounds;
    bool defaultButton = false;
    // Edits: typing keeps the digits only (the program may set any text).
    bool digitsOnly = false;
    // List views: one row selected at most.
    bool singleSelection = false;
};

struct DialogTemplate {
    int id = 0;
    std::string title;
    int width = 0; // client area, dialog units
    int height = 0;
    std::vector<DialogControlTemplate> controls;
};

// Dialog units to pixels, rounded to the nearest pixel.
PixelBounds toPixels(const DialogUnits& units);

} // namespace platform::ui
