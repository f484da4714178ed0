#pragma once

#include "tarnock/AnimationExport.h"

#include <string>

// The GIF options form without any window system: the frame delay, the
// shrink factor and the three optimisation switches, kept between uses, and
// the export that OK runs over the main window's stored frames (of either
// build).
class TGifOptionsForm {
public:
    static constexpr const char* kCaption = "Gif Options";
    static constexpr int kMinDelay = 1;
    static constexpr int kMaxDelay = 1000000;
    static constexpr int kMinShrink = 1;
    static constexpr int kMaxShrink = 9;

    explicit TGifOptionsForm(GifExportHost& mainForm) : m_main(mainForm) {}

    // Values outside the spin boxes' ranges are brought inside them.
    void SetDelay(int delay);
    void SetShrink(int shrink);
    int Delay() const { return m_delay; }
    int Shrink() const { return m_shrink; }
    bool Merge = true;
    bool Crop = true;
    bool Palette = true;

    // OK: runs the export; the form then closes. False when the export
    // failed (the error was shown and no file is left behind).
    bool BitBtn1Click();
    // Writes the main window's frames to its GIF file name + ".gif" and
    // empties that name, in the main window's progress form. Throws on
    // failure, after hiding the progress form.
    void ProcessGif();

private:
    GifExportHost& m_main;
    int m_delay = 1;
    int m_shrink = 1;
};
