#pragma once

#include "app/controls/DeviceColour.h"
#include "app/controls/PanelLook.h"
#include "platform/ui/docking/DockPane.h"

class CColorButton;
class CColorCheck;

// The dark look of the docking panes and of the rig and character dialogs:
// panes and lists on the pane colour, dialogs, labels, buttons, check boxes
// and tabs on the darker dialog colour, white text throughout.
namespace DarkScheme {

inline constexpr DeviceColour kPaneBackground = PanelLook::kBackground;
inline constexpr DeviceColour kDialogBackground = rgbColour(77, 79, 86);
inline constexpr DeviceColour kText = PanelLook::kText;
inline constexpr DeviceColour kDisabledText = PanelLook::kDisabledText;

// The colour buttons' four colours, in the order of their setter.
struct ButtonColours {
    DeviceColour text = kText;
    DeviceColour background = kDialogBackground;
    DeviceColour disabledText = kDisabledText;
    DeviceColour disabledBackground = kDialogBackground;
};
inline constexpr ButtonColours kButtonColours{};

// The check box's colours: its box, its text and mark, the dialog it sits
// on, and its text and mark while disabled.
struct CheckBoxColours {
    DeviceColour box = kPaneBackground;
    DeviceColour ink = kText;
    DeviceColour background = kDialogBackground;
    DeviceColour disabledInk = kDisabledText;
};
inline constexpr CheckBoxColours kCheckBoxColours{};

// The caption bar of every docking pane.
platform::ui::DockPane::CaptionColors paneCaptionColours();

void applyButtonColours(CColorButton& button);
void applyCheckBoxColours(CColorCheck& checkBox);

// The kinds of child a dialog is asked to colour, the dialog itself among
// them.
enum class ChildKind { Dialog, Label, Button, List, Edit, DropDownList };

// The answer to a child's colour request: the text on a transparent
// background, over the returned brush's colour.
struct ControlColours {
    DeviceColour text = kText;
    bool transparentBackground = true;
    DeviceColour background = kPaneBackground;
};

// The rule the scene notes editor, the rig editor, its group-name dialog and
// the character dialogs share. Disabled children answer the same: their
// grey text is the colour controls' own.
ControlColours controlColours(ChildKind kind);
// Gives a real child (or the dialog) its colours by that rule.
void applyControlColours(platform::ui::Widget& child, ChildKind kind);

} // namespace DarkScheme
