/*
 * Converts between RTF and a list of text runs that each carry one character format. Reading walks
 * the input once with a stack of group states: control words change the top state, text goes where
 * that state points, and eight-bit bytes are gathered and decoded by code page before anything
 * else is handled. Input that does not start as RTF is taken as plain text. Writing collects the
 * faces and colours into tables first, then writes each run with its full format. Text is UTF-8
 * inside and pure ASCII in the RTF written.
 */
#include "platform/ui/richtext/RichText.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>

namespace platform::ui {

namespace {

constexpr int kRtfDefaultCodePage = 1252;
constexpr int kRtfMaxDepth = 4096;
constexpr std::uint32_t kRtfReplacement = 0xFFFD;

// The Windows code page behind a font's character set.
int rtfCodePageOfCharset(int charset, int documentCodePage)
{
    // Charset 204, for example, gives 1251; 0 is not listed and so falls back to the document's
    // own code page.
    static const std::map<int, int> kTable = {{128, 932}, {129, 949}, {134, 936}, {136, 950}, {161, 1253},
                                              {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257},
                                              {204, 1251}, {222, 874}, {238, 1250}};
    const auto it = kTable.find(charset);
    return it == kTable.end() ? documentCodePage : it->second;
}

// Appends one code point as one to four bytes: U+20AC becomes E2 82 AC. Surrogates and values past
// U+10FFFF have no UTF-8 form and are replaced first.
void rtfAppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kRtfReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Bytes of a Windows code page as UTF-8; what the code page cannot map
// becomes U+FFFD rather than being dropped silently.
std::string rtfDecodeCodePage(const std::string& bytes, int codePage)
{
    std::string out;
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Without a converter for the page only ASCII is certain, so each higher byte becomes one
        // replacement character.
        for (unsigned char c : bytes)
            rtfAppendUtf8(out, c < 0x80 ? c : kRtfReplacement);
        return out;
    }
    std::string in = bytes;
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    // Four output bytes for every input byte, the longest UTF-8 sequence, so a failed call below
    // points to the input and not to a full buffer.
    std::string buffer(in.size() * 4 + 16, '\0');
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // What was converted ahead of a bad byte is kept; the buffer is then used again from its
        // start.
        out.append(buffer.data(), buffer.size() - outLeft);
        if (rc == static_cast<std::size_t>(-1)) {
            // An invalid or cut-off sequence: one replacement per bad byte.
            rtfAppendUtf8(out, kRtfReplacement);
            // iconv stops at the bad byte without passing it, so stepping over it here is what
            // lets the loop end.
            ++inPtr;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

// Control characters other than paragraph ends and tabs are no text.
// Names (faces, link targets) are one line without tabs.
std::string rtfVisible(const std::string& utf8, bool lines = true)
{
    std::string shown;
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) || (lines && (ch == '\n' || ch == '\t')))
            shown += ch;
    return shown;
}

// Where the text of a group goes: into the result, into one of the tables, into the field's
// instruction, or nowhere.
enum class RtfDest { Text, Skip, FontTable, ColorTable, FieldInstruction, FieldResult };

// What a group inherits from the one around it. An opening brace copies the state and the closing
// brace drops the copy, which undoes every change made inside.
struct RtfGroupState {
    RichTextFormat format;
    RtfDest dest = RtfDest::Text;
    int ucSkip = 1;
    int fontCharset = 0;
    // Set by \field and inherited, so groups nested in a field have it too.
    bool field = false;
};

class RtfReader {
public:
    explicit RtfReader(std::string_view rtf) : m_in(rtf) {}

    RichText read()
    {
        // A base state lies beneath the document's own group, so the stack empties only at a
        // closing brace without a partner, which ends the reading.
        m_stack.push_back(RtfGroupState{});
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos];
            if (c == '{') {
                ++m_pos;
                // Held bytes belong to the outer group and must be written before the state
                // changes.
                flushBytes();
                RtfGroupState next = m_stack.back();
                // Too deep a group is still pushed, so that its closing brace finds its partner,
                // but its text is dropped.
                if (m_stack.size() >= kRtfMaxDepth)
                    next.dest = RtfDest::Skip;
                m_stack.push_back(next);
                m_groupStart = true;
                continue;
            }
            if (c == '}') {
                ++m_pos;
                closeGroup();
                if (m_stack.empty())
                    break;
                continue;
            }
            if (c == '\\') {
                controlWord();
                // "\*" only announces the destination word that follows it.
                m_groupStart = m_starPending;
                continue;
            }
            ++m_pos;
            m_groupStart = false;
            // Line breaks in the source are no text and do not use up a skipped character.
            if (c == '\r' || c == '\n')
                continue;
            if (m_skipChars > 0) {
                --m_skipChars;
                continue;
            }
            if (static_cast<unsigned char>(c) >= 0x80) {
                // Eight-bit text is in the document's code page.
                byte(static_cast<unsigned char>(c));
                continue;
            }
            // Bytes gathered so far come before this character, so they are decoded first.
            flushBytes();
            if (c == '\t')
                text("\t");
            else if (static_cast<unsigned char>(c) >= 0x20)
                text(std::string(1, c));
        }
        flushBytes();
        // The paragraph mark that ends the document closes its last line and starts no new one.
        // toRtf always writes one, so without this each round trip would add an empty line. A run
        // that held nothing else goes too.
        if (m_endedWithPar && !m_result.runs.empty()) {
            std::string& last = m_result.runs.back().text;
            if (!last.empty() && last.back() == '\n')
                last.pop_back();
            if (last.empty())
                m_result.runs.pop_back();
        }
        return m_result;
    }

private:
    RtfGroupState& state() { return m_stack.back(); }

    void closeGroup()
    {
        flushBytes();
        if (m_stack.empty())
            return;
        // A copy, as pop_back destroys the state that is still needed below.
        const RtfGroupState closing = m_stack.back();
        m_stack.pop_back();
        // An entry that a semicolon ended has left the name empty; this catches one ended by its
        // brace alone.
        if (closing.dest == RtfDest::FontTable && !m_fontName.empty())
            endFontEntry();
        // Only the outermost group of the field has a parent without the flag, so the link lasts
        // through all groups of the result and ends with the field.
        if (closing.field && !m_stack.empty() && !m_stack.back().field)
            m_fieldLink.clear();
        // Groups inside the instruction inherit its destination, so this may run more than once;
        // the instruction's text is kept until the next \fldinst, and the last run sees all of it.
        if (closing.dest == RtfDest::FieldInstruction && !m_stack.empty())
            m_fieldLink = rtfVisible(linkOfInstruction(m_instruction), false);
    }

    // Takes the target out of a field's instruction: HYPERLINK "a b" gives a b, and an unquoted
    // target ends at the next space or quote. A missing closing quote takes the rest; any other
    // kind of field gives an empty link.
    static std::string linkOfInstruction(const std::string& instruction)
    {
        std::size_t pos = instruction.find_first_not_of(" ");
        if (pos == std::string::npos || instruction.compare(pos, 9, "HYPERLINK") != 0)
            return {};
        pos = instruction.find_first_not_of(' ', pos + 9);
        if (pos == std::string::npos)
            return {};
        if (instruction[pos] == '"') {
            const std::size_t end = instruction.find('"', pos + 1);
            return instruction.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        }
        const std::size_t end = instruction.find_first_of(" \"", pos);
        return instruction.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    }

    // Files the name gathered so far under the current font number, together with its charset, and
    // empties it for the next entry.
    void endFontEntry()
    {
        std::string name = rtfVisible(m_fontName, false);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        m_fonts[m_fontIndex] = {name, m_fontCharset};
        m_fontName.clear();
    }

    int documentCodePage() const { return m_codePage; }

    int currentCodePage()
    {
        // Names in the font table are written in the charset of the entry being read, not in that
        // of the text around it.
        if (state().dest == RtfDest::FontTable)
            return rtfCodePageOfCharset(m_fontCharset, documentCodePage());
        return rtfCodePageOfCharset(state().fontCharset, documentCodePage());
    }

    void flushBytes()
    {
        if (m_bytes.empty())
            return;
        // The bytes are taken out of the member first, so it is empty before the decoded text is
        // passed on.
        std::string bytes;
        bytes.swap(m_bytes);
        text(rtfDecodeCodePage(bytes, m_bytesCodePage));
    }

    void text(const std::string& utf8)
    {
        // Any text clears the mark; paragraph() sets it again after its own call.
        m_endedWithPar = false;
        switch (state().dest) {
        case RtfDest::Text:
        case RtfDest::FieldResult: {
            RichTextFormat format = state().format;
            // The link belongs to the field and not to the group's format, so it is added to a
            // copy.
            format.link = m_fieldLink;
            m_result.append(rtfVisible(utf8), format);
            break;
        }
        case RtfDest::FontTable:
            for (char ch : utf8) {
                if (ch == ';')
                    endFontEntry();
                else
                    m_fontName += ch;
            }
            break;
        case RtfDest::ColorTable:
            for (char ch : utf8) {
                // A semicolon ends an entry, and one without components stands for the automatic
                // colour. ";\red255\green0\blue0;" thus fills index 0 with no colour and index 1
                // with red.
                if (ch == ';') {
                    if (m_colorSet)
                        m_colors.push_back(m_color);
                    else
                        m_colors.push_back(std::nullopt);
                    m_color = {};
                    m_colorSet = false;
                }
            }
            break;
        case RtfDest::FieldInstruction:
            m_instruction += utf8;
            break;
        case RtfDest::Skip:
            break;
        }
    }

    // Gathers bytes instead of decoding them singly, as one character may take several: \'82\'a0
    // in a font of charset 128 is a single character of code page 932. A change of code page
    // decodes what is held first.
    void byte(unsigned char b)
    {
        const int codePage = currentCodePage();
        if (!m_bytes.empty() && codePage != m_bytesCodePage)
            flushBytes();
        m_bytesCodePage = codePage;
        m_bytes += static_cast<char>(b);
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Reads one control word with its optional signed number: "\cf2 x" gives the word cf and the
    // value 2, and the single space after it belongs to the word, not to the text.
    void controlWord()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_in.size())
            return;
        const char c = m_in[m_pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++m_pos;
            controlSymbol(c);
            return;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_in.size() && std::isalpha(static_cast<unsigned char>(m_in[m_pos])) && m_pos - start < 32)
            ++m_pos;
        const std::string word(m_in.substr(start, m_pos - start));
        bool hasParam = false;
        long param = 0;
        bool negative = false;
        if (m_pos < m_in.size() && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < m_in.size() && std::isdigit(static_cast<unsigned char>(m_in[m_pos]))) {
            // Digits past the tenth are read but left out of the value, which is then clamped so
            // that it fits an int.
            if (digits < 10)
                param = param * 10 + (m_in[m_pos] - '0');
            ++digits;
            ++m_pos;
            hasParam = true;
        }
        if (negative)
            param = -param;
        if (m_pos < m_in.size() && m_in[m_pos] == ' ')
            ++m_pos;
        const int value = static_cast<int>(std::clamp<long>(param, -1000000000L, 1000000000L));
        // \bin goes through even while characters are skipped, since its raw bytes must be jumped
        // over and not parsed.
        if (m_skipChars > 0 && word != "bin") {
            // A control word stands for one of the characters skipped after \u.
            --m_skipChars;
            return;
        }
        keyword(word, hasParam, value);
    }

    void controlSymbol(char c)
    {
        if (c == '\'') {
            // Both digits are needed; an escape cut off by the end of the input ends the reading.
            if (m_pos + 1 < m_in.size()) {
                const int hi = hexValue(m_in[m_pos]);
                const int lo = hexValue(m_in[m_pos + 1]);
                m_pos += 2;
                // A \' escape counts as one skipped character, however many characters it is
                // written with.
                if (m_skipChars > 0) {
                    --m_skipChars;
                    return;
                }
                if (hi >= 0 && lo >= 0)
                    byte(static_cast<unsigned char>(hi * 16 + lo));
            } else {
                m_pos = m_in.size();
            }
            return;
        }
        if (c == '*') {
            // The star has meaning only as the first thing in a group; elsewhere it is ignored.
            if (m_groupStart)
                m_starPending = true;
            return;
        }
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        // The \' escapes above return before this, so bytes that follow each other stay together;
        // any other symbol ends the sequence.
        flushBytes();
        switch (c) {
        case '\\':
        case '{':
        case '}':
            text(std::string(1, c));
            break;
        case '~':
            // The no-break space, U+00A0; the symbol below is the non-breaking hyphen, U+2011.
            text("\xC2\xA0");
            break;
        case '_':
            text("\xE2\x80\x91");
            break;
        case '\r':
        // A backslash at the end of a source line means the same as \par.
        case '\n':
            paragraph();
            break;
        default:
            break;
        }
    }

    void paragraph()
    {
        text("\n");
        // Set after the call, because text() clears it.
        m_endedWithPar = true;
    }

    void keyword(const std::string& word, bool hasParam, int value)
    {
        // Both marks are read before they change: they tell whether this word opens its group and
        // whether a star announced it.
        const bool starred = m_starPending;
        m_starPending = false;
        const bool firstInGroup = m_groupStart;
        RtfGroupState& s = state();
        // The bytes after \bin are raw data and may contain braces, so they are jumped over even
        // in a skipped group. "\bin3 " passes over three bytes, or fewer if the input ends.
        if (word == "bin") {
            const std::size_t count = hasParam && value > 0 ? static_cast<std::size_t>(value) : 0;
            m_pos = std::min(m_in.size(), m_pos + count);
            return;
        }
        if (word != "u")
            flushBytes();
        if (word == "rtf" || word == "ansi" || word == "deff" || word == "pard" || word == "viewkind")
            return;
        if (word == "ansicpg") {
            if (hasParam && value > 0)
                m_codePage = value;
            return;
        }
        // The destinations this reader knows are tested before the star rule: \fldinst is written
        // with a star and would otherwise be skipped as unknown.
        if (word == "fonttbl") {
            s.dest = RtfDest::FontTable;
            return;
        }
        if (word == "colortbl") {
            s.dest = RtfDest::ColorTable;
            return;
        }
        if (word == "field") {
            s.field = true;
            return;
        }
        if (word == "fldinst") {
            s.dest = RtfDest::FieldInstruction;
            // Starts a new instruction, so an earlier field's target is not carried into this one.
            m_instruction.clear();
            return;
        }
        if (word == "fldrslt") {
            s.dest = RtfDest::FieldResult;
            return;
        }
        if (s.dest == RtfDest::Skip)
            return;
        if (starred && firstInGroup) {
            // A destination this reader does not know: its content is skipped.
            s.dest = RtfDest::Skip;
            return;
        }
        static const char* const kSkippedDestinations[] = {
            "stylesheet", "info", "pict", "object", "header", "footer", "headerl", "headerr", "footerl",
            "footerr", "footnote", "listtable", "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl",
            "themedata", "colorschememapping", "latentstyles", "datastore", "generator", "mmathPr"};
        // These come without a star, so they are known by name, and only as the first word of a
        // group. The groups inside them inherit the skipping.
        if (firstInGroup && std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word) !=
                                std::end(kSkippedDestinations)) {
            s.dest = RtfDest::Skip;
            return;
        }
        const bool unicodeWord = word == "u" || word == "uc";
        if (s.dest == RtfDest::FontTable && !unicodeWord) {
            if (word == "f") {
                m_fontIndex = value;
                // Reset with each new number, so an entry without \fcharset does not take over the
                // charset of the one before.
                m_fontCharset = 0;
            } else if (word == "fcharset") {
                m_fontCharset = value;
            }
            return;
        }
        if (s.dest == RtfDest::ColorTable && !unicodeWord) {
            const auto level = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
            if (word == "red") {
                m_color.red = level;
                m_colorSet = true;
            } else if (word == "green") {
                m_color.green = level;
                m_colorSet = true;
            } else if (word == "blue") {
                m_color.blue = level;
                m_colorSet = true;
            }
            return;
        }
        if (word == "u") {
            if (!hasParam)
                return;
            // The number is a signed 16-bit value: -10179 + 65536 is 55357, or D83D.
            std::uint32_t unit = static_cast<std::uint32_t>(value < 0 ? value + 65536 : value) & 0xFFFF;
            flushBytes();
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // The first half of a pair writes nothing and waits for the second: D83D followed
                // by DE00 makes 10000 + F400 + 200 = 1F600, all in hexadecimal. A second half
                // alone becomes U+FFFD.
                m_highSurrogate = unit;
            } else {
                std::uint32_t cp = unit;
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    cp = m_highSurrogate ? 0x10000 + ((m_highSurrogate - 0xD800) << 10) + (unit - 0xDC00)
                                         : kRtfReplacement;
                m_highSurrogate = 0;
                std::string utf8;
                rtfAppendUtf8(utf8, cp);
                text(utf8);
            }
            // Set for each half of a pair, as each is followed by its own fallback.
            m_skipChars = s.ucSkip;
            return;
        }
        if (word == "uc") {
            s.ucSkip = std::clamp(value, 0, 16);
            return;
        }
        if (word == "par" || word == "line") {
            paragraph();
            return;
        }
        if (word == "tab") {
            text("\t");
            return;
        }
        static const std::map<std::string, const char*> kSymbols = {
            {"emdash", "\xE2\x80\x94"}, {"endash", "\xE2\x80\x93"},   {"lquote", "\xE2\x80\x98"},
            {"rquote", "\xE2\x80\x99"}, {"ldblquote", "\xE2\x80\x9C"}, {"rdblquote", "\xE2\x80\x9D"},
            {"bullet", "\xE2\x80\xA2"}};
        if (const auto it = kSymbols.find(word); it != kSymbols.end()) {
            text(it->second);
            return;
        }
        RichTextFormat& f = s.format;
        // A bare \b and \b1 turn the style on, \b0 turns it off.
        const bool on = !hasParam || value != 0;
        if (word == "b") {
            f.bold = on;
        } else if (word == "i") {
            f.italic = on;
        } else if (word == "ul") {
            f.underline = on;
        } else if (word == "ulnone") {
            f.underline = false;
        } else if (word == "cf") {
            // Index 0 and numbers outside the table mean no colour of its own.
            f.color = value > 0 && static_cast<std::size_t>(value) < m_colors.size()
                          ? m_colors[static_cast<std::size_t>(value)]
                          : std::nullopt;
        } else if (word == "f") {
            const auto it = m_fonts.find(value);
            f.face = it == m_fonts.end() ? std::string() : it->second.first;
            // The charset goes with the face, as it decides how the bytes that follow are decoded.
            s.fontCharset = it == m_fonts.end() ? 0 : it->second.second;
        } else if (word == "fs") {
            f.halfPoints = std::clamp(value, 0, 3276);
        } else if (word == "plain") {
            f = RichTextFormat{};
            s.fontCharset = 0;
        }
    }

    std::string_view m_in;
    std::size_t m_pos = 0;
    std::vector<RtfGroupState> m_stack;
    RichText m_result;
    bool m_groupStart = false;
    bool m_starPending = false;
    bool m_endedWithPar = false;
    int m_skipChars = 0;
    int m_codePage = kRtfDefaultCodePage;
    // Eight-bit bytes not yet decoded, all in m_bytesCodePage.
    std::string m_bytes;
    int m_bytesCodePage = kRtfDefaultCodePage;
    std::uint32_t m_highSurrogate = 0;
    // Face and charset by font number.
    std::map<int, std::pair<std::string, int>> m_fonts;
    int m_fontIndex = 0;
    int m_fontCharset = 0;
    std::string m_fontName;
    std::vector<std::optional<Color>> m_colors;
    Color m_color;
    bool m_colorSet = false;
    std::string m_instruction;
    std::string m_fieldLink;
};

// Decodes one UTF-8 sequence at pos; malformed bytes give U+FFFD.
std::uint32_t rtfNextCodePoint(std::string_view s, std::size_t& pos)
{
    // The caller must see to it that pos lies within the text. At least one byte is consumed on
    // each call, so loops over the text come to an end.
    const auto b0 = static_cast<unsigned char>(s[pos++]);
    if (b0 < 0x80)
        return b0;
    int extra = 0;
    std::uint32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return kRtfReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed and starts the next one: C3 41 gives
        // U+FFFD and then the letter A.
        if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80)
            return kRtfReplacement;
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
    }
    return cp;
}

// Writes UTF-8 as RTF in plain ASCII, escaping what has a meaning there. Control characters other
// than line ends and tabs are left out.
void rtfWriteText(std::string& out, std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::uint32_t cp = rtfNextCodePoint(text, pos);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\n') {
            // The line break ends the control word and is ignored on reading; \tab needs a space
            // for that instead.
            out += "\\par\n";
        } else if (cp == '\t') {
            out += "\\tab ";
        } else if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (cp < 0x20 || cp == 0x7F) {
            continue;
        } else {
            auto unit = [&out](std::uint32_t u) {
                out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(u))) + "?";
            };
            // Code points past U+FFFF take two units: 1F600 less 10000 is F600, whose upper bits
            // give D83D and lower ten DE00.
            if (cp >= 0x10000) {
                unit(0xD800 + ((cp - 0x10000) >> 10));
                unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                unit(cp);
            }
        }
    }
}

} // namespace

// Neighbouring runs of equal format are joined and empty text adds none, so single characters read
// one by one still end up in one run.
void RichText::append(std::string_view text, const RichTextFormat& format)
{
    if (text.empty())
        return;
    if (!runs.empty() && runs.back().format == format)
        runs.back().text += text;
    else
        runs.push_back({std::string(text), format});
}

std::string RichText::plainText() const
{
    std::string all;
    for (const RichTextRun& run : runs)
        all += run.text;
    return all;
}

RichText RichText::fromRtf(std::string_view rtf)
{
    const std::size_t start = rtf.find_first_not_of(" \t\r\n");
    // White space before the opening brace is allowed for RTF; in plain text it is kept, as the
    // loop below starts at the first character.
    if (start == std::string_view::npos || rtf.substr(start, 5) != "{\\rtf") {
        // Notes kept as plain text: line ends become paragraphs, and bytes
        // that are no UTF-8 become U+FFFD.
        std::string text;
        std::size_t pos = 0;
        while (pos < rtf.size()) {
            if (rtf[pos] == '\r') {
                // A carriage return with or without a line feed is one line end.
                ++pos;
                if (pos < rtf.size() && rtf[pos] == '\n')
                    ++pos;
                text += '\n';
                continue;
            }
            const std::uint32_t cp = rtfNextCodePoint(rtf, pos);
            if ((cp >= 0x20 && cp != 0x7F) || cp == '\n' || cp == '\t')
                rtfAppendUtf8(text, cp);
        }
        RichText plain;
        plain.append(text, RichTextFormat{});
        return plain;
    }
    return RtfReader(rtf.substr(start)).read();
}

std::string RichText::toRtf() const
{
    // Both tables stand ahead of the text that refers to them by number, so the runs are gone
    // through twice: first to collect each face and colour once, then to write.
    std::vector<std::string> faces;
    std::vector<Color> colors;
    for (const RichTextRun& run : runs) {
        if (!run.format.face.empty() && std::find(faces.begin(), faces.end(), run.format.face) == faces.end())
            faces.push_back(run.format.face);
        if (run.format.color && std::find(colors.begin(), colors.end(), *run.format.color) == colors.end())
            colors.push_back(*run.format.color);
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (std::size_t i = 0; i < faces.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
        rtfWriteText(out, faces[i]);
        out += ";}";
    }
    // The leading semicolon is entry 0, the automatic colour; the colours collected here therefore
    // start at 1, and \cf adds one to their place.
    out += "}\n{\\colortbl ;";
    for (const Color& c : colors)
        out += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
               std::to_string(c.blue) + ";";
    out += "}\n\\viewkind4\\uc1\\pard";
    for (const RichTextRun& run : runs) {
        const RichTextFormat& f = run.format;
        // Each run restates its whole format, so runs stand alone.
        std::string codes = "\\plain";
        if (!f.face.empty())
            codes += "\\f" + std::to_string(std::find(faces.begin(), faces.end(), f.face) - faces.begin());
        if (f.halfPoints > 0)
            codes += "\\fs" + std::to_string(f.halfPoints);
        if (f.color)
            codes += "\\cf" + std::to_string(std::find(colors.begin(), colors.end(), *f.color) - colors.begin() + 1);
        if (f.bold)
            codes += "\\b";
        if (f.italic)
            codes += "\\i";
        if (f.underline)
            codes += "\\ul";
        // Ends the last control word, so that text starting with a letter or digit is not read as
        // part of it.
        codes += ' ';
        if (!f.link.empty()) {
            // The run becomes a field of two groups, instruction and result. Its codes stand
            // inside the inner group, so they end with it and do not reach the next run.
            out += "{\\field{\\*\\fldinst{HYPERLINK \"";
            rtfWriteText(out, f.link);
            out += "\"}}{\\fldrslt{" + codes;
            rtfWriteText(out, run.text);
            out += "}}}";
        } else {
            out += codes;
            rtfWriteText(out, run.text);
        }
    }
    // The closing paragraph mark that fromRtf takes off again: text ending in one line end is
    // written with two and read back with one.
    out += "\\par\n}\n";
    return out;
}

} // namespace platform::ui
