#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/Widget.h"

#include <functional>

namespace platform::ui {

class Menu;

// Shows a copy of an Image at its top left, one image pixel per screen
// pixel, and reports the mouse in image pixels.
class ImageView : public Widget {
public:
    explicit ImageView(Widget& parent);
    void setImage(const Image& image);
    // Shows the picture with its top left at (left, top) of the control: a
    // control larger than its picture (a zoomed drawing of which only the
    // part in sight is drawn) shows it there. setImage(image) is (0, 0).
    void setImage(const Image& image, int left, int top);
    const Image& image() const;
    int imageLeft() const;
    int imageTop() const;
    // Grows or shrinks the control to the picture.
    void fitToImage();

    using MouseHandler = std::function<void(int x, int y)>;
    void onMouseDown(MouseHandler handler);
    void onMouseMove(MouseHandler handler); // with a button held
    void onMouseUp(MouseHandler handler);
    void onClick(std::function<void()> handler);

    // Both buttons, for views that draw with either: presses, releases and
    // double-clicks with the button, and every move of the pointer over the
    // view (with or without a button held). While a button is held the view
    // keeps the pointer, so moves and the release outside it still arrive.
    enum class MouseButton { Left, Right };
    using ButtonHandler = std::function<void(MouseButton button, int x, int y)>;
    void onButtonDown(ButtonHandler handler);
    void onButtonUp(ButtonHandler handler);
    void onDoubleClick(ButtonHandler handler);
    void onPointerMove(MouseHandler handler);

    // The menu a right click opens; `onPopup` runs just before it shows.
    void setPopupMenu(Menu* menu);
    void onPopup(std::function<void()> handler);
};

} // namespace platform::ui
