#pragma once

#include "platform/ui/Rect.h"
#include "platform/ui/docking/WindowPlacement.h"

#include <optional>
#include <string>

// The main window's placement as the profile keeps it ("Layout"/"CFrameWnd"):
// "show state,left,top,width,height".
class StoredPlacement {
public:
    static constexpr int kMinExtent = 1;
    static constexpr int kMaxExtent = 32767;
    // Show state, left, top, width, height.
    static constexpr int kFieldCount = 5;

    // The placement of the text: five fields, each one whole decimal number
    // and nothing else, and both extents in kMinExtent..kMaxExtent, else
    // none. A show state other than normal or
    // maximised becomes normal. The window is then moved and cut to lie on
    // the desktop: a stored 32767 x 32767 window would ask for a drawing
    // buffer of gigabytes, and a place near the end of int would overflow
    // its far edge off every screen.
    static std::optional<platform::ui::WindowPlacement> parse(const std::string& text,
                                                              const platform::ui::Rect& desktop);
    // Show state 3 when maximised, else 1, and the restored rectangle.
    static std::string format(const platform::ui::WindowPlacement& placement);
    // Two thirds of the desktop's width and height, centred on it.
    static platform::ui::WindowPlacement fallback(const platform::ui::Rect& desktop);
};
