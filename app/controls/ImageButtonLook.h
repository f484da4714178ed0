#pragma once

// Which bitmap an image button shows, worked out from its bitmap ids, its
// state and its size alone.
struct ImageButtonLook {
    // Five bitmap ids in this order; 0 means none.
    struct BitmapSet {
        unsigned normal = 0;
        unsigned pressed = 0;
        unsigned hot = 0;
        unsigned checked = 0;
        unsigned disabled = 0;

        bool operator==(const BitmapSet&) const = default;
    };
    struct State {
        bool checked = false;
        bool hover = false;
        bool pressed = false;
        bool disabled = false;
    };

    unsigned bitmap = 0;
    // The picture is moved up and left by one border (hover without a hot
    // bitmap).
    bool hoverShift = false;
    // The caption is drawn embossed (disabled without a disabled bitmap).
    bool embossCaption = false;

    static ImageButtonLook choose(const BitmapSet& bitmaps, bool hasVerticalVariant, const BitmapSet& vertical,
                                  const State& state, int width, int height);
};
