/*
 * Drives a RichTextEdit on a real form through its streams, formats, links, notifications and
 * keys, and a SizeWatch placed on such an edit. Two helpers carry the RTF: one feeds a string in
 * through a counting source, the other collects what the edit streams out and checks the size of
 * each piece. Results are read back from the edit itself or by parsing its output with
 * RichText::fromRtf, so the streaming tests rely on the reader and writer as well.
 */
#include "platform/ui/richtext/RichTextEdit.h"
#include "platform/ui/richtext/SizeWatch.h"

#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

using platform::ui::Color;
using platform::ui::RichText;
using platform::ui::RichTextEdit;
using platform::ui::RichTextFormat;

namespace {

// Feeds an RTF text in pieces no larger than asked and counts the asks.
struct RichEditPieceSource {
    std::string text;
    std::size_t pos = 0;
    int asks = 0;
    std::size_t largestAsk = 0;
    std::size_t operator()(char* buffer, std::size_t capacity)
    {
        ++asks;
        largestAsk = std::max(largestAsk, capacity);
        // At the end of the text the remainder is 0, so the source returns 0, which is how a
        // StreamSource tells the edit to stop asking.
        const std::size_t n = std::min(capacity, text.size() - pos);
        std::copy_n(text.data() + pos, n, buffer);
        pos += n;
        return n;
    }
};

std::string richEditStreamOut(const RichTextEdit& edit, std::size_t piece, int* pieces = nullptr)
{
    std::string out;
    EXPECT_TRUE(edit.streamOut(
        [&](const char* data, std::size_t size) {
            EXPECT_LE(size, piece);
            if (pieces)
                ++*pieces;
            out.append(data, size);
            // Returning the full size tells the edit the piece was kept; anything less would end
            // the stream and make streamOut return false.
            return size;
        },
        piece));
    return out;
}

void richEditStreamIn(RichTextEdit& edit, const std::string& rtf, std::size_t piece)
{
    RichEditPieceSource source{rtf};
    edit.streamIn(std::ref(source), piece);
}

} // namespace

class RichTextEditTest : public UiTest {};

TEST_F(RichTextEditTest, StreamsInAndOutInPiecesKeepingTextAndFormat)
{
    platform::ui::Form form("rich");
    RichTextEdit edit(form, 1289);
    edit.setDefaultCharFormat("Tahoma", 120, Color::white());
    RichText text;
    RichTextFormat bold;
    bold.bold = true;
    bold.face = "Tahoma";
    bold.halfPoints = 12;
    bold.color = Color{255, 0, 0};
    // No size or colour is set here, so the edit has to supply its defaults for this run: white,
    // and 120 twips, which at 20 twips to the point is 6 points or 12 half points.
    RichTextFormat plain;
    plain.face = "Tahoma";
    // The 300 letters make the RTF many times longer than the 16-byte pieces, so several asks are
    // certain.
    text.append(std::string(300, 'x') + "\n", plain);
    text.append("bold \xE6\x97\xA5", bold);
    RichEditPieceSource source{text.toRtf()};
    // StreamSource is a std::function, which copies its callable. std::ref keeps the counting in
    // this object; without it asks and largestAsk would still be 0 below.
    edit.streamIn(std::ref(source), 16);
    EXPECT_GT(source.asks, 2) << "asked for more than one piece";
    EXPECT_EQ(16u, source.largestAsk);
    EXPECT_EQ(text.plainText(), edit.plainText());

    int pieces = 0;
    const std::string first = richEditStreamOut(edit, 16, &pieces);
    EXPECT_GT(pieces, 2);
    const RichText read = RichText::fromRtf(first);
    EXPECT_EQ(text.plainText(), read.plainText());
    ASSERT_FALSE(read.runs.empty());
    EXPECT_TRUE(read.runs.back().format.bold);
    EXPECT_EQ((Color{255, 0, 0}), read.runs.back().format.color);
    EXPECT_EQ(Color::white(), read.runs.front().format.color) << "the default colour is written out";
    EXPECT_EQ(12, read.runs.front().format.halfPoints) << "120 twips are 6 points";

    // Pieces of 7 bytes cut control words and escapes at arbitrary places, so the edit must join
    // the pieces before the text makes sense. Reading out at 4096 instead of 16 also shows that
    // the piece size does not alter the content.
    richEditStreamIn(edit, first, 7);
    EXPECT_EQ(first, richEditStreamOut(edit, 4096)) << "a second round changes nothing";

    EXPECT_FALSE(edit.streamOut([](const char*, std::size_t) { return std::size_t{0}; }, 8))
        << "a sink that keeps nothing stops the stream";
}

TEST_F(RichTextEditTest, BackgroundLinksAndChangeNotifications)
{
    platform::ui::Form form("rich");
    RichTextEdit edit(form, 1289);
    edit.setBackgroundColor(Color{98, 102, 117});
    EXPECT_EQ((Color{98, 102, 117}), edit.backgroundColor());

    int changes = 0;
    edit.onChange([&] { ++changes; });
    richEditStreamIn(edit, "{\\rtf1 quiet}", 64);
    EXPECT_EQ(0, changes) << "notifications start off";
    edit.setChangeNotifications(true);
    edit.setAutoLinkDetection(true);
    richEditStreamIn(edit, "{\\rtf1 see http://example.com/x now}", 64);
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(edit.isLinkAt(6));
    EXPECT_FALSE(edit.isLinkAt(1));
    const RichText stored = edit.content();
    for (const auto& run : stored.runs)
        EXPECT_EQ("", run.format.link) << "a detected link stays plain text: " << run.text;
    EXPECT_FALSE(stored.runs.front().format.underline);

    edit.setChangeNotifications(false);
    // Remembers the count reached so far, because the earlier stream may have reported more than
    // one change.
    const int before = changes;
    richEditStreamIn(edit, "{\\rtf1 quiet again}", 64);
    EXPECT_EQ(before, changes);
}

TEST_F(RichTextEditTest, SelectionFormatAppliesToTheWordAtTheCaret)
{
    platform::ui::Form form("rich");
    RichTextEdit edit(form, 1289);
    richEditStreamIn(edit, "{\\rtf1 one two three}", 64);
    // "two" covers positions 4 to 6, so the caret stands after its first letter with nothing
    // selected.
    edit.setCaret(5); // inside "two"
    EXPECT_FALSE(edit.selectionFormat().bold);
    RichTextFormat bold;
    bold.bold = true;
    edit.setSelectionFormat(bold, RichTextEdit::kFormatBold);
    EXPECT_TRUE(edit.selectionFormat().bold);
    const RichText text = edit.content();
    // Formatting the middle word splits the single run into "one ", "two" and " three"; the spaces
    // stay with the unformatted neighbours.
    ASSERT_EQ(3u, text.runs.size());
    EXPECT_EQ("two", text.runs[1].text);
    EXPECT_TRUE(text.runs[1].format.bold);

    edit.setSelection(0, 3);
    RichTextFormat italic;
    italic.italic = true;
    edit.setSelectionFormat(italic, RichTextEdit::kFormatItalic);
    EXPECT_TRUE(edit.selectionFormat().italic);
    EXPECT_FALSE(edit.selectionFormat().bold) << "the mask leaves bold alone";
}

TEST_F(RichTextEditTest, KeysAreSeenFirstAndSizeIsWatched)
{
    platform::ui::Form form("rich");
    RichTextEdit edit(form, 1289);
    // Qt holds back resize events for a widget that is not visible, so the form is shown before
    // sizes are expected.
    form.show();
    std::vector<std::pair<int, int>> sizes;
    // Declared after the edit and the vector, the watch is destroyed before both, so its handler
    // cannot write to a vector that is gone.
    platform::ui::SizeWatch watch(edit, [&](int w, int h) { sizes.emplace_back(w, h); });
    edit.setBounds(0, 0, 120, 80);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(std::make_pair(120, 80), sizes.back());

    edit.setFocus();
    std::vector<std::pair<unsigned, bool>> keys;
    edit.onKeyDown([&](unsigned key, bool control) {
        keys.emplace_back(key, control);
        // Keeps Ctrl combinations from the edit and lets plain keys through, so one handler
        // exercises both answers.
        return control;
    });
    platform::ui::pressKeys(edit, "Ctrl+B");
    platform::ui::typeCharacters(edit, "a");
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(std::make_pair(static_cast<unsigned>('B'), true), keys.front());
    EXPECT_EQ("a", edit.plainText()) << "Ctrl+B was kept from the edit, the letter typed";
}
