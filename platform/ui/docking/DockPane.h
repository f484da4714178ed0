#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

#include <functional>
#include <string>

namespace platform::ui {

// A pane of a main window: a caption bar over a client area that holds one
// control, which the pane keeps at the client area's size. Controls made
// with the pane as their parent go into the client area. The caption's text
// shows whole or, in a bar too narrow for it, not at all.
//
// The pane's own mouse handling (the frame's hit test, a press on the frame,
// a press and a double click in the pane) are virtual, so that a bar built
// on the pane may refuse or change them and call the pane's own otherwise.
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
    ~DockPane() override;

    std::string caption() const;
    int controlId() const;
    void setCaptionColors(const CaptionColors& colors);
    CaptionColors captionColors() const;
    void setBackgroundColor(Color color);
    // The height of the caption bar, from the caption font.
    int captionHeight() const;
    // The narrowest pane that shows its caption's text whole.
    int captionWidth() const;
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
    // The pane's whole height or width, fitted to its content. Floating, or
    // held by no layout, the pane takes it at once; docked, the layout holding
    // it gives it the height across the window or the width at the left or
    // right, and keeps the size it gave along the other axis.
    void setPaneHeight(int height);
    void setPaneWidth(int width);

    // The smallest size the user's resizing leaves the pane (each side at
    // least kMinimumTrackedSize); 0 by 0 until set.
    struct Size {
        int width = 0;
        int height = 0;
        constexpr bool operator==(const Size&) const = default;
    };
    void setMinimumSize(int width, int height);
    Size minimumSize() const;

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
    // elsewhere, nor dragged, and its frame is drawn in the locked look. The
    // user's double click still toggles it (toggleDocking).
    virtual void setLocked(bool locked);
    bool locked() const;

    // Heard after the client area changes size (the pane resized or shown,
    // its borders or frame recalculated), with the new size.
    void onClientResize(std::function<void(int width, int height)> handler);

    // A point in the pane's own pixels.
    struct Point {
        int x = 0;
        int y = 0;
        constexpr bool operator==(const Point&) const = default;
    };
    enum class Edge { Left, Top, Right, Bottom };

    // What lies under a point of the pane, numbered as the window system
    // numbers its hit-test codes.
    static constexpr int kHitNowhere = 0;
    static constexpr int kHitClient = 1;
    static constexpr int kHitCaption = 2;
    static constexpr int kHitLeft = 10;
    static constexpr int kHitRight = 11;
    static constexpr int kHitTop = 12;
    static constexpr int kHitTopLeft = 13;
    static constexpr int kHitTopRight = 14;
    static constexpr int kHitBottom = 15;
    static constexpr int kHitBottomLeft = 16;
    static constexpr int kHitBottomRight = 17;
    // The width of the band along an edge that sizes the pane.
    static constexpr int kSizingEdgeWidth = 4;
    // The smallest width and height that resizing leaves.
    static constexpr int kMinimumTrackedSize = 16;

    // The band along an edge that sizes the docked pane, in its own pixels;
    // empty while floating or when the sizing style gives that edge no grip.
    Rect edgeRect(Edge edge) const;
    // The pane's own hit test: a corner where two grips meet, then a grip
    // (left, top, right, bottom), then the caption and the client area;
    // nowhere outside the pane.
    virtual int hitTest(Point point) const;
    // A press on the pane's frame, with the code the hit test gave: an edge
    // starts resize tracking from that edge; a corner does nothing.
    virtual void onFramePress(int hitCode, Point point);
    // A press anywhere else in the pane: an unlocked docked pane begins to
    // be dragged.
    virtual void onPanePress(Point point);
    // A double click in the pane: toggles docked and floating.
    virtual void onPaneDoubleClick(Point point);

    // Resize tracking from an edge: the edge follows the pointer until the
    // button is released.
    void beginResizeTracking(Edge edge, Point from);
    bool resizing() const;
    // Dragging the docked pane: released outside its place, it floats
    // there.
    void beginDrag(Point from);
    bool dragging() const;
    // Floats a docked pane or docks a floating one, locked or not.
    void toggleDocking();
    // Lays the frame and the client area out again and repaints, keeping
    // the pane's position, size and stacking.
    void recalcFrame();

    // What the user asks of the pane's place, heard instead of the pane
    // moving itself when a layout holds it: to float (at the screen point
    // it was dropped at, when dragged) or to dock again; and the new size
    // that resize tracking gave it.
    struct DockRequest {
        bool floating = false;
        bool dropped = false;
        int screenX = 0;
        int screenY = 0;
        // Where the pointer was released, on the screen (when dropped).
        int pointerX = 0;
        int pointerY = 0;
    };
    void onDockRequest(std::function<void(const DockRequest& request)> handler);
    void onResizeTracked(std::function<void(int width, int height)> handler);

    // Heard when a press in the pane asks it to focus its content.
    void onContentFocus(std::function<void()> handler);
    // Heard instead of the window hiding itself when the close box of the
    // floating pane's title bar is pressed, so that whoever shows the pane
    // also knows it hidden.
    void onCloseBox(std::function<void()> handler);
    // Heard after setPaneHeight, so that a layout holding the pane can give
    // it that height.
    void onPaneHeightChange(std::function<void(int height)> handler);
    // Heard after setPaneWidth, for the same.
    void onPaneWidthChange(std::function<void(int width)> handler);

    Image render() const;
};

} // namespace platform::ui
