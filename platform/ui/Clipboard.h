#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ui {

// What a clipboard operation came to.
enum class ClipboardResult {
    Ok,
    CannotOpen, // the clipboard is not available (no display, no application)
    NoImage,    // reading: the clipboard holds no picture
};

// The image clipboard. Pictures travel as device-independent bitmaps: an
// info header (40 bytes or more) followed by the pixel rows, without the
// 14-byte file header of a BMP file.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    // Empties the clipboard and puts the picture on it.
    virtual ClipboardResult putDib(std::string_view dib) = 0;
    // The clipboard's picture; a picture in another form is converted to a
    // 24-bit bitmap.
    virtual ClipboardResult getDib(std::string& dib) = 0;
};

// Keeps the bitmap in memory, as it was put. For tests, and for programs
// that run without a display.
class MemoryClipboard : public ClipboardBackend {
public:
    ClipboardResult putDib(std::string_view dib) override;
    ClipboardResult getDib(std::string& dib) override;

    // What the clipboard holds; a test may place any bytes here.
    std::optional<std::string> contents;
    // Makes every operation fail as when the clipboard cannot be opened.
    bool unavailable = false;
};

// The clipboard the program uses: the desktop's (through the program's GUI
// application; CannotOpen without one) unless another has been installed.
std::shared_ptr<ClipboardBackend> clipboard();
// Installs a backend (nullptr: back to the desktop's clipboard).
void setClipboardBackend(std::shared_ptr<ClipboardBackend> backend);

} // namespace platform::ui
