/*
 * Keeps one editor widget under sole ownership, shows it on request and lends out a raw pointer,
 * null until one is set.
 */
#include "app/dialogs/propgrid/JOZPropertyFeel.h"

#include "platform/ui/Widget.h"

JOZPropertyFeel::~JOZPropertyFeel() = default;

platform::ui::Widget* JOZPropertyFeel::showInPlaceWindow(platform::ui::Rect, JOZPropertyItem*)
{
    if (m_inPlaceWindow)
        m_inPlaceWindow->setVisible(true);
    return m_inPlaceWindow.get();
}

void JOZPropertyFeel::setInPlaceWindow(std::unique_ptr<platform::ui::Widget> window)
{
    m_inPlaceWindow = std::move(window);
}
