#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <optional>

namespace platform::ui {

class Widget;

// A pointer drawn from an image of the program's own, with the pixel that
// points (its hot spot), beside the standard shapes of Cursor.h. Pixels of
// the transparent colour, when one is given, let what is below show.
class ImageCursor {
public:
    struct HotSpot {
        int x = 0;
        int y = 0;
        constexpr bool operator==(const HotSpot&) const = default;
    };

    ImageCursor(Image image, HotSpot hotSpot, std::optional<Color> transparent = std::nullopt);

    const Image& image() const { return m_image; }
    HotSpot hotSpot() const { return m_hotSpot; }

    // The pointer over the control becomes this one.
    void applyTo(Widget& widget) const;
    // The hot spot of the image pointer the control shows; none when it
    // shows a standard shape.
    static std::optional<HotSpot> hotSpotOn(const Widget& widget);

private:
    Image m_image;
    HotSpot m_hotSpot;
    std::optional<Color> m_transparent;
};

} // namespace platform::ui
