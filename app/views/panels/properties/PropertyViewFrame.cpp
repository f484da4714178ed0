/*
 * Builds a dock pane, puts the grid's window in it as its child and connects the grid to the
 * driver, undoing that connection on destruction.
 */
#include "app/views/panels/properties/PropertyViewFrame.h"

#include "app/controls/DarkScheme.h"
#include "app/views/panels/properties/PropertiesControl.h"
#include "base/expr/properties/JOZPropertiesControlDriver.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/docking/DockPane.h"

namespace Properties {

PropertyViewFrame::PropertyViewFrame(JOZPropertiesControlDriver& driver) : m_driver(driver) {}

// This body runs while m_grid is still alive. The members then go in reverse order of declaration,
// so the grid is destroyed before the pane its window was created in.
PropertyViewFrame::~PropertyViewFrame()
{
    // The driver outlives the pane: it must not keep the grid going away.
    if (m_grid && m_driver.getGrid() == m_grid.get())
        m_driver.setGrid(nullptr, nullptr);
}

bool PropertyViewFrame::create(platform::ui::Widget& parent, int controlId)
{
    if (m_pane)
        return false;
    m_pane = std::make_unique<platform::ui::DockPane>(parent, kCaption, controlId);
    // The look every pane of the program shares.
    m_pane->setBackgroundColor(toUiColor(DarkScheme::kPaneBackground));
    m_pane->setCaptionColors(DarkScheme::paneCaptionColours());
    m_pane->setBorders({kBorder, kBorder, kBorder, kBorder});
    m_pane->setSizingStyle(m_pane->sizingStyle() | platform::ui::DockPane::kSizeChild);
    m_pane->setBounds(0, 0, kPaneWidth, kPaneWidth);
    m_pane->onContentFocus([this] { focusContent(); });

    m_grid = std::make_unique<PropertiesControl>(&m_driver);
    m_pane->setChild(m_grid->create(*m_pane));
    // Comes after create, so the driver gets a grid that already has its window.
    m_driver.setGrid(m_grid.get(), m_grid->spinFeel());
    return true;
}

void PropertyViewFrame::focusContent()
{
    // The hook is set before the grid exists, hence both checks.
    if (m_grid && m_grid->getWindow())
        m_grid->getWindow()->setFocus();
}

} // namespace Properties
