/*
 * Builds the docked pane of the property view once, in the shared dark look, and refuses a second
 * creation while the pane exists.
 */
#include "app/views/panels/PropertyViewFrame.h"

#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "app/controls/DarkScheme.h"
#include "platform/ui/DockPane.h"

namespace Properties {

PropertyViewFrame::PropertyViewFrame(JOZPropertiesControlDriver& driver) : m_driver(driver) {}

PropertyViewFrame::~PropertyViewFrame() = default;

bool PropertyViewFrame::create(platform::ui::Widget& parent, int controlId)
{
    if (m_pane)
        return false;
    m_pane = std::make_unique<platform::ui::DockPane>(parent, kCaption, controlId);
    // The look every pane of the program shares.
    m_pane->setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
    m_pane->setCaptionColors(DarkScheme::paneCaptionColours());
    // The same constant serves as width and height, so the pane starts out square.
    m_pane->setBounds(0, 0, kPaneWidth, kPaneWidth);
    return true;
}

} // namespace Properties
