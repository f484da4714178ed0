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

    // The space kept free around the child inside the client area.
    struct Borders {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        constexpr bool operator==(const Borders&) const = default;
    };
    void setBorders(const Borders& borders);
    Borders borders() const;

    // The sizing style word: which edges carry a sizing grip, and whether
    // the child is sized with the pane.
    static constexpr int kEdgeLeft = 0x01;
    static constexpr int kEdgeTop = 0x02;
    static constexpr int kEdgeRight = 0x04;
    static constexpr int kEdgeBottom = 0x08;
    static constexpr int kEdgeMask = kEdgeLeft | kEdgeTop | kEdgeRight | kEdgeBottom;
    static constexpr int kSizeChild = 0x20;
    void setSizingStyle(int style);
    int sizingStyle() const;

    // A locked pane stays where it is: it cannot be floated or docked
    // elsewhere, and its frame is drawn in the locked look.
    void setLocked(bool locked);
    bool locked() const;

    // Heard when a press in the pane asks it to focus its content.
    void onContentFocus(std::function<void()> handler);
    // Heard after setPaneHeight, so that a layout holding the pane can give
    // it that height.
    void onPaneHeightChange(std::function<void(int height)> handler);

    Image render() const;
};

} // namespace platform::ui
