#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

#include <functional>
#include <string>

namespace platform::ui {

// A pane of a main window: a caption bar over a client area that holds one
// control, which the pane keeps at the client area's size. Controls made
// with the pane as their parent go into the client area.
class DockPane : public Widget {
public:
    // The caption bar's colours: a gradient from start to end while the
    // pane holds the focus (active) and while it does not, the line that
    // frames the pane, and the caption text.
    struct CaptionColors {
        Color activeStart;
        Color activeEnd;
        Color inactiveStart;
        Color inactiveEnd;
        Color frame;
        Color text = Color::white();
    };

    DockPane(Widget& parent, const std::string& caption, int controlId);

    std::string caption() const;
    int controlId() const;
    void setCaptionColors(const CaptionColors& colors);
    CaptionColors captionColors() const;
    void setBackgroundColor(Color color);
    // The height of the caption bar, from the caption font.
    int captionHeight() const;
    int clientWidth() const;
    int clientHeight() const;

    // The one control of the client area, kept at its size.
    void setChild(Widget& child);

    void show();
    void hide();
    bool shown() const;

    // Floating, the pane is a window of its own above its main window;
    // docked, it is back in its place. The handler hears every change.
    void setFloating(bool floating);
    bool floating() const;
    void onFloatingChange(std::function<void(bool floating)> handler);
    // The pane's whole height, docked and floating (fitted to its content).
    void setPaneHeight(int height);

    Image render() const;
};

} // namespace platform::ui
