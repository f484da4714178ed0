/*
 * Keeps one editor window for a feel, shows it on request and passes it to the grid as a message.
 */
#include "app/propgrid/JOZPropertyFeel.h"

#include "app/propgrid/GridMessages.h"
#include "app/propgrid/JOZPropertiesCtrl.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Widget.h"

JOZPropertyFeel::~JOZPropertyFeel() = default;

// The base ignores cell and item, and returns null until a derived feel has set a window.
platform::ui::Widget* JOZPropertyFeel::showInPlaceWindow(platform::ui::Rect, JOZPropertyItem*)
{
    if (m_inPlaceWindow)
        m_inPlaceWindow->setVisible(true);
    return m_inPlaceWindow.get();
}

// Destroys the window held before, so pointers to it handed out earlier must not be used again.
void JOZPropertyFeel::setInPlaceWindow(std::unique_ptr<platform::ui::Widget> window)
{
    m_inPlaceWindow = std::move(window);
}

platform::ui::Widget* JOZPropertyFeel::gridWindow() const
{
    return m_grid ? m_grid->getWindow() : nullptr;
}

void JOZPropertyFeel::announceInPlaceWindow(platform::ui::Widget* window) const
{
    if (m_grid)
        m_grid->send(GridMessages::get().inPlaceShow, platform::ui::MessageWord::pointer(window),
                     platform::ui::MessageWord::number(0));
}

void JOZPropertyFeel::placeInPlaceWindow(platform::ui::Widget& window, const platform::ui::Rect& bounds)
{
    window.setBounds(bounds.left, bounds.top, bounds.width(), bounds.height());
    // Other kinds of widget are moved without being invalidated.
    if (auto* child = dynamic_cast<platform::ui::ChildWindow*>(&window))
        child->invalidate();
}
