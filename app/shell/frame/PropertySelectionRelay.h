#pragma once

#include "runtime/SelectionListener.h"

#include <functional>
#include <memory>

// Brings a change of the editing tools' selection to the GUI thread: the
// viewport's clicks select on the renderer's thread, where no window may be
// touched, so the follow-up (the property editor showing the selection)
// runs from the GUI thread's queue. On the GUI thread it runs at once.
class PropertySelectionRelay : public SelectionListener {
public:
    explicit PropertySelectionRelay(std::function<void()> followUp);
    ~PropertySelectionRelay() override;
    PropertySelectionRelay(const PropertySelectionRelay&) = delete;
    PropertySelectionRelay& operator=(const PropertySelectionRelay&) = delete;

    void selectionChanged(SelectionEventSource* selection) override;

private:
    // Shared with the queued calls, which do nothing once the relay is gone.
    std::shared_ptr<std::function<void()>> m_followUp;
};
