#pragma once

#include <memory>

class GettingStartedDialog;
class HelpCommands;
class MainFrameInterface;
namespace platform::ui {
class ApplicationProfile;
}

// "kestrova Getting Started": owns the welcome page while it is open. The
// command opens the page unless it is open; once the page's window is gone
// (told from the event loop) the page is deleted, so the command can open it
// again, and the frame takes the keys back.
class GettingStartedPage {
public:
    struct Setup {
        // Draws its viewport again when the page opens and takes the keys
        // back when it goes; null: nobody is told.
        MainFrameInterface* frame = nullptr;
        // What the page's help and forum links run; null: they do nothing.
        HelpCommands* help = nullptr;
        // Where the page keeps whether it comes back at the next start; null
        // keeps nothing and the page always comes back.
        const platform::ui::ApplicationProfile* profile = nullptr;
    };

    explicit GettingStartedPage(Setup setup);
    ~GettingStartedPage();
    GettingStartedPage(const GettingStartedPage&) = delete;
    GettingStartedPage& operator=(const GettingStartedPage&) = delete;

    // Whether the page greets the start, unless the person turned it off.
    bool isWantedAtStart() const;
    // The command: the page, unless it is open.
    void OnGettingStarted();
    // The command, then the page in front with the focus.
    void openInFront();
    // The page's window is gone: the page is deleted.
    void release();
    // The page while it is open, else null.
    GettingStartedDialog* getDialog() const { return m_dialog.get(); }

private:
    Setup m_setup;
    std::unique_ptr<GettingStartedDialog> m_dialog;
};
