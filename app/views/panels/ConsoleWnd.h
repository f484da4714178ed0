#pragma once

#include "app/views/panels/EditLog.h"
#include "app/views/panels/EditStreamBuffer.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/Font.h"

#include <chrono>
#include <memory>
#include <streambuf>

namespace platform::ui {
class DockPane;
class MultiLineEdit;
class Widget;
} // namespace platform::ui

// The pane "Output": while its window exists, whatever the program writes to
// the narrow and the wide standard output stream, from any thread, is shown
// in its read-only text area after the log's delay. Before the window is
// made and after it is destroyed, the streams write where they wrote before.
class ConsoleWnd {
public:
    static constexpr const char* kCaption = "Output";
    static constexpr int kPaneControlId = 59402;
    static constexpr int kEditControlId = 123;
    static constexpr std::chrono::milliseconds kFlushDelay{500};

    explicit ConsoleWnd(EditLog::Clock clock = &std::chrono::steady_clock::now);
    ~ConsoleWnd();
    ConsoleWnd(const ConsoleWnd&) = delete;
    ConsoleWnd& operator=(const ConsoleWnd&) = delete;

    // Makes the pane inside `parent` and takes over both streams; 0, or -1
    // when the window was made already.
    int OnCreate(platform::ui::Widget& parent);
    // Gives the streams back their buffers and destroys the window.
    void OnDestroy();
    // How the text area is drawn.
    platform::ui::ChildColors OnCtlColor() const;

    platform::ui::DockPane* pane() const { return m_pane.get(); }
    platform::ui::MultiLineEdit* edit() const { return m_edit.get(); }
    // Shows the text whose delay has passed now, as the pane's timer does;
    // true when some was shown.
    bool showDueText();

private:
    struct Timer;

    std::unique_ptr<EditLog> m_log;
    std::unique_ptr<EditStreamBuffer<char>> m_narrowBuffer;
    std::unique_ptr<EditStreamBuffer<wchar_t>> m_wideBuffer;
    std::streambuf* m_savedNarrowBuffer = nullptr;
    std::wstreambuf* m_savedWideBuffer = nullptr;
    platform::ui::Font m_font;
    std::unique_ptr<platform::ui::DockPane> m_pane;
    std::unique_ptr<platform::ui::MultiLineEdit> m_edit;
    std::shared_ptr<Timer> m_timer;
};
