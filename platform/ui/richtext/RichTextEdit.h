#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Widget.h"
#include "platform/ui/richtext/RichText.h"

#include <cstddef>
#include <functional>
#include <string>

namespace platform::ui {

// A multi-line edit of formatted text whose content moves in and out as Rich
// Text Format, handed over in pieces as a Windows rich-edit control streams.
class RichTextEdit : public Widget {
public:
    // Which parts of a format setSelectionFormat applies.
    static constexpr unsigned kFormatBold = 1;
    static constexpr unsigned kFormatItalic = 2;
    static constexpr unsigned kFormatUnderline = 4;

    // Fills up to `capacity` bytes and says how many it gave; 0 ends.
    using StreamSource = std::function<std::size_t(char* buffer, std::size_t capacity)>;
    // Takes a piece and says how many bytes it kept; fewer stops streaming.
    using StreamSink = std::function<std::size_t(const char* data, std::size_t size)>;

    RichTextEdit(Widget& parent, int controlId);
    int controlId() const;

    // Replaces the whole content with the Rich Text Format the source gives,
    // asked for in pieces of at most pieceSize bytes.
    void streamIn(const StreamSource& source, std::size_t pieceSize);
    // Hands the whole content out as Rich Text Format in pieces of at most
    // pieceSize bytes; false when the sink kept less than a piece.
    bool streamOut(const StreamSink& sink, std::size_t pieceSize) const;
    // The content as runs, each with its full format (defaults filled in).
    RichText content() const;
    std::string plainText() const;

    // The format of text that has none of its own.
    void setDefaultCharFormat(const std::string& face, int heightTwips, Color color);
    void setBackgroundColor(Color color);
    Color backgroundColor() const;
    // Links typed into the text are found and shown as links; they stay
    // plain text in the content.
    void setAutoLinkDetection(bool on);
    // Whether the text at a position is shown as a link.
    bool isLinkAt(int position) const;

    // The handler told of every change while notifications are on.
    void onChange(std::function<void()> handler);
    void setChangeNotifications(bool on);

    void setSelection(int start, int end);
    void setCaret(int position);
    // The format of the selection, or of the word at the caret without one.
    RichTextFormat selectionFormat() const;
    // Sets the masked parts of `format` on the selection, or on the word at
    // the caret without one (between words, on what is typed next).
    void setSelectionFormat(const RichTextFormat& format, unsigned mask);

    // A key pressed while the edit has the focus, before the edit handles
    // it; true keeps it from the edit.
    void onKeyDown(std::function<bool(unsigned virtualKey, bool control)> handler);
};

} // namespace platform::ui
