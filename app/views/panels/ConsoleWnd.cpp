/*
 * Redirects the narrow and wide standard output streams into a docked text area. Text written to
 * either stream goes through its stream buffer into one shared log, which asks for a timer on the
 * GUI thread; the timer's tick moves the due text into the edit control. OnCreate connects this
 * chain and OnDestroy undoes it, putting the streams' former buffers back before the log and the
 * window are let go.
 */
#include "app/views/panels/ConsoleWnd.h"

#include "app/controls/PanelLook.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/timers/FormTimer.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/editing/MultiLineEdit.h"

#include <iostream>

// The pane's flush timer, reached from the writers' threads only through a
// weak pointer: a request posted while the pane goes finds nothing.
struct ConsoleWnd::Timer {
    platform::ui::FormTimer timer;
};

// Both stream buffers keep a reference to the log, so m_log must stay declared before them: it is
// then built first and destroyed last.
ConsoleWnd::ConsoleWnd(EditLog::Clock clock)
    : m_log(std::make_unique<EditLog>(kFlushDelay, std::move(clock))),
      m_narrowBuffer(std::make_unique<EditStreamBuffer<char>>(*m_log)),
      m_wideBuffer(std::make_unique<EditStreamBuffer<wchar_t>>(*m_log)),
      m_font(PanelLook::kTypeface, PanelLook::kTextPoints)
{
}

ConsoleWnd::~ConsoleWnd()
{
    OnDestroy();
}

int ConsoleWnd::OnCreate(platform::ui::Widget& parent)
{
    if (m_pane)
        return -1;
    m_pane = std::make_unique<platform::ui::DockPane>(parent, kCaption, kPaneControlId);
    m_edit = std::make_unique<platform::ui::MultiLineEdit>(*m_pane, kEditControlId);
    m_pane->setChild(*m_edit);
    m_edit->setFont(m_font);
    m_edit->setReadOnly(true);
    platform::ui::ChildColors::apply(*m_edit, OnCtlColor());

    m_timer = std::make_shared<Timer>();
    m_timer->timer.setEnabled(false);
    // Text that is not yet due leaves the log pending, so the timer keeps ticking until a later
    // tick shows it, and stops only once nothing waits.
    m_timer->timer.onTick([this] {
        showDueText();
        if (!m_log->hasPending())
            m_timer->timer.setEnabled(false);
    });
    std::weak_ptr<Timer> weakTimer = m_timer;
    m_log->attach([this](const std::string& text) { m_edit->append(text); },
                  [weakTimer](std::chrono::milliseconds delay) {
                      platform::ui::GuiThread::post([weakTimer, delay] {
                          if (auto timer = weakTimer.lock()) {
                              timer->timer.setInterval(static_cast<int>(delay.count()));
                              timer->timer.setEnabled(true);
                          }
                      });
                  });

    // The streams switch over only after the log has its display and timer, and the former buffers
    // are kept for OnDestroy to put back.
    m_savedNarrowBuffer = std::cout.rdbuf(m_narrowBuffer.get());
    m_savedWideBuffer = std::wcout.rdbuf(m_wideBuffer.get());

    m_pane->setBackgroundColor(toUiColor(PanelLook::kBackground));
    platform::ui::DockPane::CaptionColors captions;
    captions.activeStart = toUiColor(PanelLook::kCaptionLight);
    captions.activeEnd = toUiColor(PanelLook::kCaptionLighter);
    captions.inactiveStart = toUiColor(PanelLook::kCaptionDark);
    captions.inactiveEnd = toUiColor(PanelLook::kCaptionDarker);
    captions.frame = toUiColor(PanelLook::kBackground);
    captions.text = toUiColor(PanelLook::kText);
    m_pane->setCaptionColors(captions);
    return 0;
}

void ConsoleWnd::OnDestroy()
{
    // The destructor calls this too, so a second call, or one with no window made, must end here
    // before it touches the streams.
    if (!m_pane)
        return;
    std::cout.rdbuf(m_savedNarrowBuffer);
    std::wcout.rdbuf(m_savedWideBuffer);
    // Text still waiting for its delay would go with the window: it goes to
    // the standard output instead, so nothing written is lost.
    const std::string waiting = m_log->detach();
    // Wide text was turned into UTF-8 on its way into the log, so the narrow buffer can take all
    // of it.
    if (!waiting.empty() && m_savedNarrowBuffer) {
        m_savedNarrowBuffer->sputn(waiting.data(), static_cast<std::streamsize>(waiting.size()));
        m_savedNarrowBuffer->pubsync();
    }
    m_savedNarrowBuffer = nullptr;
    m_savedWideBuffer = nullptr;
    m_timer.reset();
    m_edit.reset();
    m_pane.reset();
}

platform::ui::ChildColors ConsoleWnd::OnCtlColor() const
{
    platform::ui::ChildColors colors;
    colors.text = toUiColor(PanelLook::kText);
    colors.background = toUiColor(PanelLook::kBackground);
    return colors;
}

bool ConsoleWnd::showDueText()
{
    return m_log->flushDue();
}
