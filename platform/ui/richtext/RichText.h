#pragma once

// The folder platform/ui/richtext holds formatted text: runs of text with
// bold, italic, underline, face, size, colour and link, read from and written
// to the Rich Text Format a Windows rich edit writes (`RichText`; fuzz entry
// point `rich_text_reader`), the edit over it that streams its content in and
// out in pieces, with its default format, background, detected links, change
// notifications and the selection's format (`RichTextEdit`), and the notice of
// a control's new size (`SizeWatch`).

#include "platform/ui/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// The character format of a run of rich text. An empty face, a size of 0
// and no colour mean the control's default.
struct RichTextFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string face;
    int halfPoints = 0;
    std::optional<Color> color;
    // The target of a hyperlink field; empty for ordinary text.
    std::string link;

    bool operator==(const RichTextFormat&) const = default;
};

// Text in UTF-8 with one format; '\n' ends a paragraph, '\t' is a tab.
struct RichTextRun {
    std::string text;
    RichTextFormat format;

    bool operator==(const RichTextRun&) const = default;
};

// Rich text as runs of formatted characters, read from and written to the
// Rich Text Format subset that a Windows rich-edit control writes.
class RichText {
public:
    std::vector<RichTextRun> runs;

    // Appends text, joining it to the last run when the formats agree.
    void append(std::string_view text, const RichTextFormat& format);
    // All runs' text joined.
    std::string plainText() const;
    bool operator==(const RichText&) const = default;

    // Reads Rich Text Format. Text that does not start with "{\rtf" is taken
    // as plain text; damaged input is read as far as it goes and never
    // throws.
    static RichText fromRtf(std::string_view rtf);
    // Writes Rich Text Format that fromRtf reads back to the same runs.
    std::string toRtf() const;
};

} // namespace platform::ui
