#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::ui {

class Menu;

// A top-level window. Its controls are placed in its client area (below the
// menu bar, when it has one). A dialog or tool window that nobody moved goes,
// the first time it shows, over the window the person works in (the active
// one, else the program's largest shown window), inside the screen's work
// area.
class Form : public Widget {
public:
    enum class Border { Sizeable, Dialog, ToolWindow };

    // Throws std::logic_error when the program has no Application.
    explicit Form(const std::string& caption, Border border = Border::Sizeable);
    ~Form() override;

    void setCaption(const std::string& caption);
    std::string caption() const;
    // The big and small window icons; an empty image leaves that size out.
    void setIcons(const Image& big, const Image& small);
    // The sizes the window's icon holds, smallest first.
    std::vector<std::pair<int, int>> iconSizes() const;
    void setClientSize(int width, int height);
    int clientWidth() const;
    int clientHeight() const;
    // Centres the window on the screen.
    void centre();
    // Puts the window's top-left corner (its frame's) at a screen point.
    void moveTo(int screenX, int screenY);
    // The window's bounds on the screen, its frame included.
    Rect frameRect() const;

    void show();
    void hide();
    // Whether the shown window keeps input from the program's other windows
    // (set before show); the event loop goes on running.
    void setBlocksOtherWindows(bool blocks);
    // Asks the close handler; true when the window closed.
    bool close();
    void activate();
    bool active() const;
    // Shows the window modally and returns when it is hidden or closed, with
    // the result given to endModal (0 when it was simply closed).
    int runModal();
    void endModal(int result);

    // The menu bar, made on first use.
    Menu& menuBar();
    bool hasMenuBar() const;
    // A key combination such as "Alt+K" that runs `command` while the window
    // has the focus, before its controls see the key.
    void addShortcut(const std::string& keys, std::function<void()> command);
    std::vector<std::string> shortcuts() const;

    // Returns false to keep the window open.
    void onClose(std::function<bool()> handler);
    void onResize(std::function<void(int clientWidth, int clientHeight)> handler);
    void onActivate(std::function<void()> handler);
    // Another window became the active one.
    void onDeactivate(std::function<void()> handler);
    // The wheel anywhere over the window: positive away from the user. The
    // window takes the turn; its controls do not scroll.
    void onWheel(std::function<void(int delta)> handler);
    // Files dropped on the window (from a file manager), in the order given.
    // Once a handler is set the window takes drops of local files; drops of
    // anything else are refused.
    void onFilesDropped(std::function<void(const std::vector<std::filesystem::path>& files)> handler);

    // The window as it looks now, menu bar and frame contents included.
    Image render() const;
    // Draws the shown window and its controls now rather than when the
    // event loop next runs, for a caller that keeps the GUI thread busy.
    void repaintNow();

    // The texts of the window's shown labels, buttons, check boxes and group
    // captions that do not fit their control in the current font, and the
    // labels that would show a mnemonic "&" literally (no control to take
    // the key); one line each, naming the text. Empty when all is readable.
    std::vector<std::string> unreadableTexts() const;

    struct FormImpl;

private:
    FormImpl& formImpl() const;
};

} // namespace platform::ui
