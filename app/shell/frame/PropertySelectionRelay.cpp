/*
 * Runs a stored callback on each selection change, directly or through the GUI thread's queue.
 */
#include "app/shell/frame/PropertySelectionRelay.h"

#include "platform/ui/GuiThread.h"

PropertySelectionRelay::PropertySelectionRelay(std::function<void()> followUp)
    : m_followUp(std::make_shared<std::function<void()>>(std::move(followUp)))
{
}

PropertySelectionRelay::~PropertySelectionRelay() = default;

void PropertySelectionRelay::selectionChanged(SelectionEventSource*)
{
    if (platform::ui::GuiThread::isCurrent()) {
        (*m_followUp)();
        return;
    }
    platform::ui::GuiThread::post([weak = std::weak_ptr<std::function<void()>>(m_followUp)] {
        // The locked pointer keeps the function alive until the call returns, even if the relay is
        // destroyed meanwhile.
        if (const std::shared_ptr<std::function<void()>> followUp = weak.lock())
            (*followUp)();
    });
}
