/*
 * Hands the palette out in the forms its users take: a caption record for docking panes, setter
 * calls on the two custom controls, and a text and background pair for ordinary children. For
 * those children controlColours picks the pair by kind, and applyControlColours converts it and
 * puts it on the widget. Nothing is stored here, so the calls depend on no order among themselves.
 */
#include "app/controls/DarkScheme.h"

#include "app/controls/CColorButton.h"
#include "app/controls/CColorCheck.h"
#include "platform/ui/ChildColors.h"

namespace DarkScheme {

platform::ui::DockPane::CaptionColors paneCaptionColours()
{
    platform::ui::DockPane::CaptionColors colours;
    colours.activeStart = toUiColor(PanelLook::kCaptionLight);
    colours.activeEnd = toUiColor(PanelLook::kCaptionLighter);
    colours.inactiveStart = toUiColor(PanelLook::kCaptionDark);
    colours.inactiveEnd = toUiColor(PanelLook::kCaptionDarker);
    colours.frame = toUiColor(kPaneBackground);
    colours.text = toUiColor(kText);
    return colours;
}

void applyButtonColours(CColorButton& button)
{
    // All four arguments have the same type, so a swapped pair would still compile.
    button.setColours(kButtonColours.text, kButtonColours.background, kButtonColours.disabledText,
                      kButtonColours.disabledBackground);
}

void applyCheckBoxColours(CColorCheck& checkBox)
{
    // The check box paints on its parent's background, so the dialog colour
    // reaches it through the colour rule rather than a setter.
    checkBox.setBoxColour(kCheckBoxColours.box);
    checkBox.setInkColour(kCheckBoxColours.ink);
    checkBox.setDisabledInkColour(kCheckBoxColours.disabledInk);
}

ControlColours controlColours(ChildKind kind)
{
    ControlColours colours;
    // Only the background varies by kind: a Label gets (77, 79, 86), stored as 0x00564F4D, while
    // an Edit gets the pane colour.
    switch (kind) {
    case ChildKind::Dialog:
    case ChildKind::Label:
    case ChildKind::Button:
        colours.background = kDialogBackground;
        break;
    case ChildKind::List:
    case ChildKind::Edit:
    case ChildKind::DropDownList:
        colours.background = kPaneBackground;
        break;
    }
    return colours;
}

void applyControlColours(platform::ui::Widget& child, ChildKind kind)
{
    const ControlColours colours = controlColours(kind);
    platform::ui::ChildColors::apply(child, {toUiColor(colours.text), toUiColor(colours.background)});
}

} // namespace DarkScheme
