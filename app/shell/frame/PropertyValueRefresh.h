#pragma once

#include "app/views/panels/UpdateTimerEventListener.h"
#include "base/core/commands/BaseEventListener.h"

#include <atomic>
#include <functional>

// Keeps the property editor's values in step with the frame shown. The
// frame-buffer event comes on whichever thread moved the frame (the
// simulation's timer, the strobe, the GUI), where no window may be touched,
// so it only marks the values stale; the next tick of the main window's
// update timer, on the GUI thread, shows them again, at most once a tick.
class PropertyValueRefresh : public BaseEventListener, public UpdateTimerEventListener {
public:
    explicit PropertyValueRefresh(std::function<void()> refresh);
    PropertyValueRefresh(const PropertyValueRefresh&) = delete;
    PropertyValueRefresh& operator=(const PropertyValueRefresh&) = delete;

    bool isStale() const { return m_stale.load(); }

    // The frame-buffer event: any thread.
    void onEvent(int code) override;
    // The update tick: the GUI thread.
    void updateTimerEvent() override;

private:
    std::function<void()> m_refresh;
    std::atomic<bool> m_stale{false};
};
