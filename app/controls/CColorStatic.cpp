/*
 * Holds a text and a background colour and pushes them onto a label whenever one changes. The
 * setters work before create too: the colours are stored, redrawNow does nothing without a window,
 * and create applies them once the label exists.
 */
#include "app/controls/CColorStatic.h"

#include "platform/ui/SystemColors.h"
#include "platform/ui/Widget.h"

CColorStatic::CColorStatic()
    : m_backgroundColour(fromUiColor(platform::ui::SystemColors::get(platform::ui::SystemColors::kButtonFace)))
{
}

CColorStatic::~CColorStatic() = default;

void CColorStatic::create(platform::ui::Widget& parent, const std::string& text)
{
    m_window = std::make_unique<platform::ui::Label>(parent, text);
    redrawNow();
}

void CColorStatic::setBackgroundColour(DeviceColour colour)
{
    m_backgroundColour = colour;
    redrawNow();
}

void CColorStatic::setTextColour(DeviceColour colour)
{
    m_textColour = colour;
    redrawNow();
}

platform::ui::ChildColors CColorStatic::CtlColor() const
{
    platform::ui::ChildColors colors;
    colors.text = toUiColor(m_textColour);
    colors.background = toUiColor(m_backgroundColour);
    return colors;
}

void CColorStatic::redrawNow()
{
    if (m_window)
        platform::ui::ChildColors::apply(*m_window, CtlColor());
}
