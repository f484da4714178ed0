#pragma once

#include "app/controls/SpinButtonHost.h"
#include "platform/ui/Image.h"

#include <memory>

class SpinButtonModel;

namespace platform::ui {
class ChildWindow;
class Widget;
} // namespace platform::ui

namespace SpinButtonStates {
class StateMachine;
}

// The program's spin button: two arrows that report steps to their owner
// instead of changing a value themselves, with press-and-hold repeat and a
// drag mode in which each movement of the held mouse is one step.
class SpinButtonView : public SpinButtonHost {
public:
    // The model is not owned and must outlive the view.
    SpinButtonView(platform::ui::Widget& parent, int controlId, SpinButtonModel& model);
    ~SpinButtonView() override;
    SpinButtonView(const SpinButtonView&) = delete;
    SpinButtonView& operator=(const SpinButtonView&) = delete;

    platform::ui::ChildWindow& window() { return *m_window; }
    int stateIndex() const;
    // The range an owner gives the control; the owner takes its values from
    // the model's calls, so the range limits none of them.
    void setRange(int minimum, int maximum)
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    int controlId() const override { return m_controlId; }
    int clientHeight() const override;
    void startTimer(unsigned id, int intervalMs) override;
    void stopTimer(unsigned id) override;
    bool timerRunning(unsigned id) const;
    void captureMouse() override;
    void releaseMouse() override;
    bool hasCapture() const;
    void hidePointer() override;
    void showPointer() override;
    ScreenPoint eventPointerPosition() const override { return m_eventPointer; }
    bool warpPointer(ScreenPoint point) override;

private:
    const platform::ui::Image* paint();
    void noteEventPoint(int x, int y);

    int m_controlId;
    std::unique_ptr<platform::ui::ChildWindow> m_window;
    platform::ui::Image m_image;
    ScreenPoint m_eventPointer;
    int m_minimum = 0;
    int m_maximum = 0;
    std::unique_ptr<SpinButtonStates::StateMachine> m_machine;
};
