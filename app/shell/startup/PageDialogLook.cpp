/*
 * Supplies the colours, HTML pieces and OK button that the start-up dialogs build on. A page is
 * put together as pageStart(), the dialog's own markup and links, then pageEnd(), since the first
 * opens the body element that the last closes. OkControl wraps the button as a dialog control and
 * sends its click back to the dialog.
 */
#include "app/shell/startup/PageDialogLook.h"

#include "app/controls/ButtonStyle.h"
#include "platform/ui/buttons/OwnerDrawButton.h"

namespace PageDialogLook {

ControlColours controlColours()
{
    return {platform::ui::Color::white(), std::nullopt, platform::ui::Color::black()};
}

void colourOkButton(CColorButton& button)
{
    button.setColours(kOkTextColour, kOkBackgroundColour, kOkDisabledTextColour, kOkDisabledBackgroundColour);
}

std::string pageStart()
{
    // The two banners are drawn as bands of the page itself: the suite's,
    // then the program's.
    return "<html><body bgcolor=\"black\" text=\"white\" style=\"background-color:black;"
           "color:white;font-family:'DejaVu Sans';font-size:8pt\">"
           "<table width=\"100%\" cellpadding=\"6\" cellspacing=\"0\">"
           "<tr><td bgcolor=\"#312f37\"><font size=\"5\" color=\"#d0d0d0\"><b>kestrova suite</b></font></td></tr>"
           "<tr><td bgcolor=\"#21222b\"><font size=\"5\" color=\"white\"><b>kestrova</b></font>"
           "<font color=\"#b0b0b0\"> character animation studio</font></td></tr></table>";
}

std::string pageEnd()
{
    return "</body></html>";
}

// Neither argument is escaped: text may carry markup such as bold tags, and name has to be fit for
// an attribute value.
std::string link(const std::string& name, const std::string& text)
{
    // The page's own colour: the toolkit's link blue is lost on black.
    return "<a href=\"#" + name + "\"><font color=\"#9fc4ff\">" + text + "</font></a>";
}

OkControl::OkControl(platform::ui::Widget& parent, const CColorButton& model, platform::ui::TemplateDialog& dialog)
{
    // The model's colours are read here, once, so they must be set before the control is made.
    m_button.setColours(model.getTextColour(), model.getBackgroundColour(), model.getDisabledTextColour(),
                        model.getDisabledBackgroundColour());
    m_button.OnCreate(parent, "OK", ButtonStyle::kOwnerDraw | ButtonStyle::kCentre | ButtonStyle::kVerticalCentre,
                      platform::ui::kDialogIdOk);
    // The handler keeps a reference to the dialog, which therefore has to outlive this button's
    // clicks.
    m_button.onClicked([&dialog] { dialog.click(platform::ui::kDialogIdOk); });
}

platform::ui::Widget& OkControl::widget()
{
    return *m_button.window();
}

} // namespace PageDialogLook
