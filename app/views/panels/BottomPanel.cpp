#include "app/views/panels/BottomPanel.h"

#include "platform/ui/Widget.h"

BottomPanel::BottomPanel() = default;
BottomPanel::~BottomPanel() = default;

bool BottomPanel::create(platform::ui::Widget& parent, int controlId)
{
    if (m_window)
        return false;
    m_window = std::make_unique<platform::ui::Panel>(parent);
    m_window->setTag(controlId);
    return true;
}

void BottomPanel::updateTimerEvent()
{
    ++m_ticks;
}

void BottomPanel::onFrameStatus(int frame)
{
    m_statusFrame = frame;
}
