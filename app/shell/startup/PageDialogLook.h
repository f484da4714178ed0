#pragma once

#include "app/controls/CColorButton.h"
#include "app/controls/DeviceColour.h"
#include "platform/ui/Color.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <optional>
#include <string>

// What the start-up's page dialogs (update available, getting started)
// share with the About box: the black page and its banner, white control
// text on the black brush, and the OK button in the pages' colours.
namespace PageDialogLook {

// The OK button's text, background, disabled text and disabled background.
inline constexpr DeviceColour kOkTextColour = 0xFFFFFF;
inline constexpr DeviceColour kOkBackgroundColour = 0x000000;
inline constexpr DeviceColour kOkDisabledTextColour = 0x7F7F7F;
inline constexpr DeviceColour kOkDisabledBackgroundColour = 0x564F4D;

// WM_CTLCOLOR's answer, the same for every control: white text, nothing
// behind it, the black brush.
struct ControlColours {
    platform::ui::Color text;
    // Empty: transparent.
    std::optional<platform::ui::Color> background;
    platform::ui::Color brush;
};
ControlColours controlColours();

// Gives `button` the OK colours.
void colourOkButton(CColorButton& button);

// The page's opening up to and including its two banners, and its end.
std::string pageStart();
std::string pageEnd();
// A link to the page's element `name`, readable on the black page.
std::string link(const std::string& name, const std::string& text);

// The OK button of a shown page dialog, drawn in the colours of `model`;
// a click is the dialog's OK.
class OkControl : public platform::ui::DialogWindowControl {
public:
    OkControl(platform::ui::Widget& parent, const CColorButton& model, platform::ui::TemplateDialog& dialog);
    platform::ui::Widget& widget() override;
    CColorButton& button() { return m_button; }

private:
    CColorButton m_button;
};

} // namespace PageDialogLook
