/*
 * Turns the bytes of a dotXSI text file into a tree of templates that keeps the whitespace between
 * tokens, so that the writer can put the file back as it was. The reading goes in a fixed order:
 * the header, one pass over every token to find damaged ones, a second pass that builds the tree,
 * and last the layout check of the finished tree. The steps share one State, which holds the
 * file's bytes, a small ring of tokens made ahead and the caller's error. readTemplate and
 * readBody call each other, one pair for each level of nesting. The first failure fills the error
 * and ends the reading.
 */
#include "platform/xsi/detail/TemplateReader.h"

#include "platform/xsi/detail/Layouts.h"
#include "platform/xsi/detail/Numbers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace platform::xsi {

namespace detail {

// Word covers types, names and bare numbers alike; only the place of a word and the tokens after
// it tell them apart.
enum class TokenKind { End, Open, Close, Comma, Quoted, Word };

// The texts are views into the file's bytes, so a copied Token stays good after its slot in the
// ring is used again, while a reference to the slot does not.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;   // a quoted text without its quotes
    std::string_view before; // whitespace before the token
    // A quoted text cannot hold a line end, so counting those in the whitespace before tokens is
    // enough to keep this right.
    int line = 0;
};

} // namespace detail

namespace {

using detail::Token;
using detail::TokenKind;


// The header line: "xsi ", four version digits, "txt" or "bin", a space and
// four digits of float size.
constexpr std::size_t kHeaderLength = 16;
constexpr std::string_view kMagic = "xsi ";
constexpr std::string_view kTextForm = "txt";
constexpr std::string_view kBinaryForm = "bin";
constexpr int kReadMajor = 3;
// The header's "0360" splits into major 3 and minor 60, so 3.60 is the last version accepted.
constexpr int kHighestReadMinor = 60;
constexpr int kFloatSize32 = 32;
constexpr int kFloatSize64 = 64;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The cast matters where char is signed: a byte such as 0xe9 would be negative there and count as
// below 0x20.
bool isControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && !isSpace(c)) || byte == 0x7f;
}

// Bytes from 0x80 up pass, so a name in UTF-8 stays one word.
bool isWordCharacter(char c)
{
    return !isSpace(c) && !isControl(c) && c != '{' && c != '}' && c != ',' && c != '"';
}

// Needs a word of at least one character, which scan() ensures for Word tokens. Digits and signs
// are turned down, so a number before '{' is not taken for a template.
bool startsTemplateType(std::string_view word)
{
    const char c = word.front();
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Every template type of the format starts so.
constexpr std::string_view kTypePrefixes[] = {"SI_", "XSI_"};

// Stricter than startsTemplateType on purpose: the loose test lets a template with a damaged type
// be recognised as one, and this test then refuses it with a fitting message.
bool isTemplateType(std::string_view word)
{
    for (const std::string_view prefix : kTypePrefixes)
        if (word.starts_with(prefix))
            return true;
    return false;
}

// Does not check the length itself: the callers pass exactly four characters, which keeps the
// value at 9999 or less. A sign or a space gives nothing; "0360" gives 360.
std::optional<int> fourDigits(std::string_view text)
{
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

// Lives for one call of read(). The bytes and the error belong to the caller and must outlast it.
struct TemplateReader::State {
    State(std::string_view fileBytes, const std::string& name, Error& failure)
        : bytes(fileBytes), fileName(name), error(failure)
    {
    }

    std::string_view bytes;
    std::string fileName;
    Error& error;
    // The tokens are made as the reading asks for them, at most three
    // ahead of it: a long take's file is a million tokens. Where the next
    // token to be made starts, and its line.
    std::size_t nextAt = 0;
    int nextLine = 1;
    // The tokens made but not yet taken, `first` the next; the End token
    // stays there once made.
    std::array<Token, 4> ahead;
    std::size_t first = 0;
    // Stays at three or less, since no caller peeks further than two tokens past the next; the
    // ring's four slots are therefore enough.
    std::size_t made = 0;

    // Returns false so that a caller can report and leave in one statement.
    bool fail(Status status, int line, std::string problem)
    {
        error.status = status;
        error.file = fileName;
        error.line = line;
        error.problem = std::move(problem);
        return false;
    }

    // Fills the ring only as far as asked. With first = 3 and made = 1 the next token goes into
    // slot (3 + 1) % 4 = 0. The reference holds until that slot is filled again, so copy what is
    // needed beyond the next few tokens.
    const Token& peek(std::size_t count = 0)
    {
        // An empty ring has no last token to look at, so that is tested first. Once End is the
        // last token, nothing more is scanned.
        while (made <= count && (made == 0 || ahead[(first + made - 1) % ahead.size()].kind != TokenKind::End)) {
            // Every token was made once by check(): this cannot fail.
            scan(ahead[(first + made) % ahead.size()], nextAt, nextLine);
            ++made;
        }
        // Asking past the end gives the End token: with only End made, peek(2) is cut to index 0.
        return ahead[(first + std::min(count, made - 1)) % ahead.size()];
    }

    // Takes the next token.
    void advance()
    {
        // Ensures there is a token to take; otherwise the count below would wrap under zero.
        peek();
        // End is not taken, so later peeks keep finding it.
        if (ahead[first].kind == TokenKind::End)
            return;
        first = (first + 1) % ahead.size();
        --made;
    }

    // Makes every token from `from` on without keeping them, so that a
    // damaged token is told before any template is read.
    bool check(std::size_t from, int fromLine)
    {
        // Sets the start of the building pass. The walk below uses its own position and line, so
        // this start is still in place when peek() first scans.
        nextAt = from;
        nextLine = fromLine;
        std::size_t position = from;
        int checkedLine = fromLine;
        Token token;
        // Ends for every input: a scan that succeeds either makes End or moves past at least one
        // byte.
        do {
            if (!scan(token, position, checkedLine))
                return false;
        } while (token.kind != TokenKind::End);
        return true;
    }

    // The token that starts at `position`, which moves past it.
    bool scan(Token& token, std::size_t& position, int& tokenLine)
    {
        std::size_t cursor = position;
        const std::size_t spaceStart = cursor;
        while (cursor < bytes.size() && isSpace(bytes[cursor])) {
            // Counting only '\n' makes "\r\n" one line.
            if (bytes[cursor] == '\n')
                ++tokenLine;
            ++cursor;
        }
        // The slot may still hold an older token. The reset also sets the kind to End, which is
        // what remains when the bytes run out.
        token = Token();
        token.before = bytes.substr(spaceStart, cursor - spaceStart);
        token.line = tokenLine;
        if (cursor == bytes.size()) {
            position = cursor;
            return true;
        }
        const char c = bytes[cursor];
        if (c == '{' || c == '}' || c == ',') {
            token.kind = c == '{' ? TokenKind::Open : c == '}' ? TokenKind::Close : TokenKind::Comma;
            token.text = bytes.substr(cursor, 1);
            ++cursor;
        } else if (c == '"') {
            // Starts behind the opening quote, so "" gives an empty text and not a missing one.
            const std::size_t start = ++cursor;
            while (cursor < bytes.size() && bytes[cursor] != '"') {
                // A tab is the one control character a quoted text may hold.
                if (bytes[cursor] == '\n' || bytes[cursor] == '\r' || (isControl(bytes[cursor]) && bytes[cursor] != '\t'))
                    return fail(Status::Malformed, tokenLine, "a quoted text is not closed on its line");
                ++cursor;
            }
            if (cursor == bytes.size())
                return fail(Status::Malformed, tokenLine, "a quoted text is not closed on its line");
            token.kind = TokenKind::Quoted;
            token.text = bytes.substr(start, cursor - start);
            ++cursor;
        } else if (isControl(c)) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            return fail(Status::Malformed, tokenLine, std::string("unexpected control character ") + code);
        } else {
            // The first character has already failed the tests for every other kind, so the loop
            // takes at least one.
            const std::size_t start = cursor;
            while (cursor < bytes.size() && isWordCharacter(bytes[cursor]))
                ++cursor;
            token.kind = TokenKind::Word;
            token.text = bytes.substr(start, cursor - start);
        }
        // Moved only on success; the failing returns above leave it where it was.
        position = cursor;
        return true;
    }

    // A word opens a template when '{' follows it, or a name and then '{'.
    bool opensTemplate()
    {
        const Token& word = peek();
        if (word.kind != TokenKind::Word || !startsTemplateType(word.text))
            return false;
        // "SI_Angle {" is settled here; "SI_Model MDL-a {" needs the third token.
        if (peek(1).kind == TokenKind::Open)
            return true;
        return peek(1).kind == TokenKind::Word && peek(2).kind == TokenKind::Open;
    }
};

std::optional<detail::Document> TemplateReader::read(std::string_view bytes, const std::string& fileName, Error& error)
{
    // Clears what an earlier reading left, so on success the error is empty.
    error = Error{};
    State state(bytes, fileName, error);
    detail::Document document;
    if (!readHeader(state, document))
        return std::nullopt;
    document.top = std::make_unique<Template>(std::string(), nullptr);
    // New content follows the file's own line ends.
    if (bytes.substr(kHeaderLength, 2) == "\r\n")
        document.top->m_lineEnd = "\r\n";
    if (!state.check(kHeaderLength, 1))
        return std::nullopt;
    while (true) {
        const Token& token = state.peek();
        if (token.kind == TokenKind::End) {
            // The whitespace after the last template belongs to no template, so the document keeps
            // it.
            document.tail = std::string(token.before);
            break;
        }
        if (token.kind == TokenKind::Close)
            return state.fail(Status::Malformed, token.line, "unexpected '}' outside any template"), std::nullopt;
        if (!state.opensTemplate())
            return state.fail(Status::Malformed, token.line,
                              "expected a template, found '" + std::string(token.text) + "'"),
                   std::nullopt;
        if (!readTemplate(state, *document.top, 0))
            return std::nullopt;
    }
    // Runs after the whole tree is built, so a syntax error late in the file is reported before a
    // wrong layout near its start.
    if (!checkTree(state, *document.top))
        return std::nullopt;
    return document;
}

bool TemplateReader::readHeader(State& state, detail::Document& document)
{
    const std::string_view bytes = state.bytes;
    // The length test comes first because every fixed offset below relies on it: version at 4,
    // form at 8, a space at 11, float size at 12.
    if (bytes.size() < kHeaderLength || !bytes.starts_with(kMagic))
        return state.fail(Status::Malformed, 1, "not a dotXSI file: the first line is not a dotXSI header");
    const auto version = fourDigits(bytes.substr(4, 4));
    const std::string_view form = bytes.substr(8, 3);
    const auto floatSize = fourDigits(bytes.substr(12, 4));
    // Binary data follows a binary header directly.
    if (form == kBinaryForm)
        return state.fail(Status::BinaryFile, 1, "a binary dotXSI file; only the text form is read");
    // Whitespace must follow the sixteen characters, unless the file ends right there.
    if (!version || form != kTextForm || bytes[11] != ' ' || !floatSize ||
        (kHeaderLength < bytes.size() && !isSpace(bytes[kHeaderLength])))
        return state.fail(Status::Malformed, 1, "not a dotXSI file: the first line is not a dotXSI header");
    document.major = *version / 100;
    document.minor = *version % 100;
    document.floatSize = *floatSize;
    if (document.major != kReadMajor || document.minor > kHighestReadMinor) {
        char text[64];
        std::snprintf(text, sizeof text, "dotXSI version %d.%02d is not read (3.0 to 3.6 are)", document.major,
                      document.minor);
        return state.fail(Status::UnsupportedVersion, 1, text);
    }
    if (document.floatSize != kFloatSize32 && document.floatSize != kFloatSize64)
        return state.fail(Status::Malformed, 1, "float size " + std::to_string(document.floatSize) +
                                                    " is neither 32 nor 64");
    // Kept as spelled, since the writer puts it out unchanged.
    document.header = std::string(bytes.substr(0, kHeaderLength));
    return true;
}

// Call only after opensTemplate() has said yes: the '{' is taken without another look.
bool TemplateReader::readTemplate(State& state, Template& parent, int depth)
{
    // Bounds the recursion, so that a file of nothing but opening templates cannot use up the call
    // stack.
    if (depth >= detail::kMaxNesting)
        return state.fail(Status::Malformed, state.peek().line,
                          "templates are nested deeper than " + std::to_string(detail::kMaxNesting));
    // A copy, because the type is still used after advance() and further peeks may have filled its
    // slot again.
    const Token type = state.peek();
    // A template whose type word was lost would take its name for a type
    // no reader knows, and its content would be passed over.
    if (!isTemplateType(type.text))
        return state.fail(Status::Malformed, type.line,
                          "'" + std::string(type.text) + "' opens a template, but a template's type starts with " +
                              "\"SI_\" or \"XSI_\"");
    state.advance();
    Template& node = parent.appendChild(type.text);
    node.m_beforeType = std::string(type.before);
    node.m_line = type.line;
    if (state.peek().kind == TokenKind::Word) {
        const Token& name = state.peek();
        // "SI_Null SI_Null {" would otherwise read as a template named after its own type.
        if (name.text == type.text)
            return state.fail(Status::Malformed, name.line,
                              "the template type " + std::string(type.text) + " is given twice");
        node.m_hasName = true;
        node.m_name = std::string(name.text);
        node.m_beforeName = std::string(name.before);
        state.advance();
    } else {
        node.m_beforeName.clear();
    }
    node.m_beforeOpen = std::string(state.peek().before);
    state.advance(); // '{', which opensTemplate saw
    return readBody(state, node, depth);
}

// Handles one parameter or child template a turn until the '}' that matches the one readTemplate
// took.
bool TemplateReader::readBody(State& state, Template& node, int depth)
{
    // Set after a parameter without a comma; then only '}' may follow. "0 }" is accepted, while "0
    // 1" fails at the 1.
    bool parameterWantsComma = false;
    while (true) {
        const Token& token = state.peek();
        switch (token.kind) {
        case TokenKind::End:
            return state.fail(Status::Malformed, token.line,
                              "the file ends inside " + detail::describe(node) + " opened on line " +
                                  std::to_string(node.m_line));
        case TokenKind::Close:
            node.m_beforeClose = std::string(token.before);
            state.advance();
            return true;
        case TokenKind::Open:
            return state.fail(Status::Malformed, token.line, "unexpected '{' in " + detail::describe(node));
        // A parameter takes its own comma below, so one arriving here follows '{', a child
        // template or another comma.
        case TokenKind::Comma:
            return state.fail(Status::Malformed, token.line, "unexpected ',' in " + detail::describe(node));
        case TokenKind::Quoted:
        case TokenKind::Word:
            if (token.kind == TokenKind::Word && state.opensTemplate()) {
                // A word without its ',' before a template is most likely
                // that template's type word given twice.
                if (parameterWantsComma)
                    return state.fail(Status::Malformed, token.line,
                                      "expected ',' after the last parameter of " + detail::describe(node) +
                                          " before the template " + std::string(token.text));
                if (!readTemplate(state, node, depth + 1))
                    return false;
                parameterWantsComma = false;
                break;
            }
            if (parameterWantsComma)
                return state.fail(Status::Malformed, token.line,
                                  "expected ',' between the parameters of " + detail::describe(node));
            {
                // The views stay good while the tokens after them are made.
                const std::string_view text = token.text;
                const std::string_view before = token.before;
                const bool quoted = token.kind == TokenKind::Quoted;
                state.advance();
                const bool comma = state.peek().kind == TokenKind::Comma;
                const std::string_view beforeComma = comma ? state.peek().before : std::string_view();
                Template::StoredParameter& stored = node.appendSpelled(before, text, beforeComma);
                // A quoted text is never parsed as a number, even if it holds only digits.
                stored.quoted = quoted;
                stored.comma = comma;
                if (!quoted)
                    if (const auto parsed = detail::parseNumber(text)) {
                        // A word that does not parse is kept as text; whether a number was needed
                        // there is for checkLayout to say.
                        stored.isNumber = true;
                        stored.number = parsed->number;
                        stored.single = parsed->single;
                    }
                if (comma)
                    state.advance();
                else
                    parameterWantsComma = true;
            }
            break;
        }
    }
}

// Visits a parent before its children, in file order. The line reported is that of the template's
// type word, not of the faulty parameter.
bool TemplateReader::checkTree(State& state, const Template& node)
{
    for (const auto& child : node.m_children) {
        if (auto problem = detail::checkLayout(*child))
            return state.fail(Status::Malformed, child->m_line, *problem);
        if (!checkTree(state, *child))
            return false;
    }
    return true;
}

} // namespace platform::xsi
