#include "platform/fbx/detail/FbxAsciiReader.h"

#include "platform/fbx/FbxScalarRun.h"
#include "platform/fbx/detail/FbxAsciiFormat.h"
#include "platform/fbx/detail/FbxBinaryFormat.h"
#include "platform/fbx/detail/FbxNumberText.h"
#include "platform/os/HugePages.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::fbx::detail {

namespace {

struct FbxAsciiFailure {
    FbxErrorCode code;
    std::size_t line; // from 1
    std::string problem;
};


// A key list repeats a few number texts in every key (0.0, the default
// weight 0.3333333333333333): the last real read of each of a few shapes of
// text is kept with its value, so a repeat costs a compare rather than a
// conversion, which was most of a long take's read. Only finite values are
// kept.
class FbxRepeatedReals {
public:
    // The value of the kept text that opens `ahead` as a whole token, with
    // the token's length; none when no kept text does.
    std::optional<double> find(std::string_view ahead, std::size_t& length) const
    {
        if (ahead.empty())
            return std::nullopt;
        const Kept& kept = m_kept[slot(ahead)];
        if (kept.size == 0 || kept.size > ahead.size() ||
            std::memcmp(kept.text.data(), ahead.data(), kept.size) != 0 ||
            (kept.size < ahead.size() && !isFbxAsciiDelimiter(ahead[kept.size])))
            return std::nullopt;
        length = kept.size;
        return kept.value;
    }
    // Keeps the token of that length that opens `ahead` with its value.
    void keep(std::string_view ahead, std::size_t length, double value)
    {
        if (length == 0 || length > kLongest || length > ahead.size())
            return;
        Kept& kept = m_kept[slot(ahead)];
        std::memcpy(kept.text.data(), ahead.data(), length);
        kept.size = length;
        kept.value = value;
    }

private:
    // A double's shortest text with sign and exponent is at most 24 bytes.
    static constexpr std::size_t kLongest = 24;
    static constexpr std::size_t kSlots = 16;
    struct Kept {
        std::array<char, kLongest> text{};
        std::size_t size = 0;
        double value = 0.0;
    };
    // By the first three bytes of the text ahead, whatever they are: "0.0"
    // and "0.3" part the repeated texts, and the values that change from key
    // to key spread over the rest.
    static std::size_t slot(std::string_view ahead)
    {
        std::size_t hash = 0;
        for (std::size_t i = 0; i < ahead.size() && i < 3; ++i)
            hash = hash * 31 + static_cast<unsigned char>(ahead[i]);
        return hash % kSlots;
    }
    std::array<Kept, kSlots> m_kept{};
};

// The number that opens the text, read as parseFbxNumber reads the token
// that ends at the first delimiter, without finding that end first: a long
// take's key line is millions of tokens. Answers the token's length, or 0
// when it is no number or one out of range.
std::size_t fbxNumberAhead(std::string_view text, FbxNumber& number)
{
    if (text.empty())
        return 0;
    if (text.front() == '+') { // rare: the plain way, which knows the '+'
        const std::size_t end = fbxAsciiDelimiterAt(text);
        number = parseFbxNumber(text.substr(0, end));
        return number.kind == FbxNumberKind::Integer || number.kind == FbxNumberKind::Real ? end : 0;
    }
    const char* first = text.data();
    const char* last = first + text.size();
    const auto endsToken = [last](const char* at) { return at == last || isFbxAsciiDelimiter(*at); };
    // A token of digits (and a sign) alone is an integer, as parseFbxNumber
    // has it; anything else goes on as a real.
    std::int64_t whole = 0;
    const auto asWhole = std::from_chars(first, last, whole);
    if (endsToken(asWhole.ptr)) {
        if (asWhole.ec != std::errc())
            return 0;
        number.kind = FbxNumberKind::Integer;
        number.integer = whole;
        return static_cast<std::size_t>(asWhole.ptr - first);
    }
    double real = 0.0;
    const auto asReal = std::from_chars(first, last, real);
    if (asReal.ec != std::errc() || !endsToken(asReal.ptr))
        return 0;
    number.kind = FbxNumberKind::Real;
    number.real = real;
    return static_cast<std::size_t>(asReal.ptr - first);
}

// Where the reader writes the runs of its long lists: blocks asked for in
// huge pages and kept by the runs that lie in them. A long take's runs are
// tens of megabytes; each in memory of its own took a page fault every few
// kilobytes, which cost an import more than reading the numbers.
class FbxRunRoom {
public:
    // The first block holds as many bytes as the text: a key list's run is
    // about as long as its text.
    explicit FbxRunRoom(std::size_t textSize) : m_blockSize(std::max(textSize, kSmallestBlock)) {}

    // Starts a new run after those kept.
    void start() { m_run = 0; }
    void append(const char* bytes, std::size_t size)
    {
        if (m_used + m_run + size > m_size)
            grow(size);
        std::memcpy(m_block.get() + m_used + m_run, bytes, size);
        m_run += size;
    }
    // The run written since the start.
    std::string_view run() const
    {
        return m_run == 0 ? std::string_view() : std::string_view(m_block.get() + m_used, m_run);
    }
    // Keeps the run where it is, the next starting after it; answers what
    // keeps its bytes.
    std::shared_ptr<const void> keep()
    {
        m_used += m_run;
        m_run = 0;
        return m_block;
    }

private:
    static constexpr std::size_t kSmallestBlock = std::size_t{64} << 10;

    // A new block for the run so far and `more` bytes after it; the old one
    // stays with the runs kept in it.
    void grow(std::size_t more)
    {
        const std::size_t size = std::max(m_blockSize, 2 * (m_run + more));
        std::shared_ptr<char[]> block(new char[size]);
        platform::os::adviseHugePages(block.get(), size);
        if (m_run > 0)
            std::memcpy(block.get(), m_block.get() + m_used, m_run);
        m_block = std::move(block);
        m_size = size;
        m_used = 0;
    }

    std::size_t m_blockSize;
    std::shared_ptr<char[]> m_block;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
    std::size_t m_run = 0;
};

bool isFbxBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view fbxTrimStart(std::string_view line)
{
    while (!line.empty() && isFbxBlank(line.front()))
        line.remove_prefix(1);
    return line;
}

bool isFbxAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

class FbxAsciiParse {
public:
    FbxAsciiParse(std::string_view text, FbxDocument& document) : m_document(document), m_run(text.size())
    {
        const std::size_t firstEnd = text.find('\n');
        document.lineEnd = firstEnd != std::string_view::npos && firstEnd > 0 && text[firstEnd - 1] == '\r'
                               ? FbxLineEnd::CrLf
                               : FbxLineEnd::Lf;
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // CRs that end a line belong to its line end, however many
            // there are: kept in a comment, they could not be written back.
            while (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            m_lines.push_back(line);
            if (end == std::string_view::npos)
                break;
            text.remove_prefix(end + 1);
        }
    }

    void read()
    {
        std::size_t index = 0;
        // The comment lines that open the file are its header.
        while (index < m_lines.size() && !m_lines[index].empty() && m_lines[index].front() == kFbxCommentMark)
            m_document.headerComments.emplace_back(m_lines[index++]);
        try {
            for (m_line = index; m_line < m_lines.size(); ++m_line) {
                const std::string_view line = fbxTrimStart(m_lines[m_line]);
                if (line.empty() || line.front() == kFbxCommentMark)
                    m_pendingComments.emplace_back(line);
                else if (line.front() == '}')
                    closeRecord(line);
                else
                    readRecordLine(line);
            }
            if (!m_open.empty())
                fail(FbxErrorCode::UnbalancedBraces, m_open.back().line,
                     "record \"" + m_open.back().record.name + "\" is not closed by a '}'");
        } catch (const FbxAsciiFailure&) {
            // 7.x files write their arrays in a syntax of their own: what
            // the header has said of the version by then decides the error.
            refuseVersion7SoFar();
            throw;
        }
        m_document.closingComments = std::move(m_pendingComments);
        findVersion();
    }

    [[noreturn]] static void fail(FbxErrorCode code, std::size_t lineIndex, std::string problem)
    {
        throw FbxAsciiFailure{code, lineIndex + 1, std::move(problem)};
    }

private:
    struct OpenRecord {
        FbxRecord record;
        std::size_t line;
    };

    void closeRecord(std::string_view line)
    {
        if (!fbxTrimStart(line.substr(1)).empty())
            fail(FbxErrorCode::BadSyntax, m_line, "a '}' is followed by more on its line");
        if (m_open.empty())
            fail(FbxErrorCode::UnbalancedBraces, m_line, "a '}' closes no record");
        OpenRecord closed = std::move(m_open.back());
        m_open.pop_back();
        closed.record.closingComments = std::move(m_pendingComments);
        m_pendingComments.clear();
        finish(std::move(closed.record), closed.line);
    }

    void finish(FbxRecord record, std::size_t line)
    {
        if (m_open.size() == 1 && m_open.back().record.name == kFbxHeaderExtensionName &&
            record.name == kFbxVersionName && !m_versionLine) {
            m_versionLine = line;
            m_declaredVersion = declaredFbxVersion(record);
        }
        if (m_open.empty())
            m_document.records.push_back(std::move(record));
        else
            m_open.back().record.children.push_back(std::move(record));
    }

    void readRecordLine(std::string_view line)
    {
        const std::size_t colon = fbxAsciiDelimiterAt(line);
        if (colon == 0 || colon == line.size() || line[colon] != ':')
            fail(FbxErrorCode::BadSyntax, m_line, "a record name followed by ':' was expected");
        if (!isFbxAsciiName(line.substr(0, colon)))
            fail(FbxErrorCode::BadSyntax, m_line, "a record name holds a control character");
        FbxRecord record;
        record.name = std::string(line.substr(0, colon));
        record.comments = std::move(m_pendingComments);
        m_pendingComments.clear();
        const std::size_t recordLine = m_line;
        record.line = static_cast<int>(std::min<std::size_t>(recordLine + 1, INT_MAX));
        m_rest = line.substr(colon + 1);
        if (readLongNumberList(record)) {
            finish(std::move(record), recordLine);
            return;
        }
        m_line = recordLine;
        m_rest = line.substr(colon + 1);
        const bool opens = readValues();
        makeArray(m_values);
        if (isScalarRun(m_values))
            record.madeValues = std::make_shared<FbxScalarRun>(m_values);
        else
            record.values.assign(std::make_move_iterator(m_values.begin()), std::make_move_iterator(m_values.end()));
        if (opens) {
            if (m_open.size() + 1 >= static_cast<std::size_t>(kFbxMaxDepth))
                fail(FbxErrorCode::TooDeep, recordLine,
                     "records nest deeper than " + std::to_string(kFbxMaxDepth) + " levels");
            record.hasChildList = true;
            m_open.push_back({std::move(record), recordLine});
        } else {
            finish(std::move(record), recordLine);
        }
    }

    // Reads the values after the ':' (continuing on lines that open with
    // ',') into m_values; returns whether the record opens a child list.
    bool readValues()
    {
        m_values.clear();
        skipBlanks();
        if (m_rest.empty())
            return false;
        if (m_rest.front() == '{')
            return opensChildList();
        for (;;) {
            m_values.push_back(readValue());
            skipBlanks();
            if (m_rest.empty()) {
                if (!continues())
                    return false;
            } else if (m_rest.front() == ',') {
                m_rest.remove_prefix(1);
                skipBlanks();
                if (m_rest.empty()) { // a line that ends with ',' goes on on the next
                    if (m_line + 1 >= m_lines.size())
                        fail(FbxErrorCode::BadSyntax, m_line, "a value was expected after ','");
                    m_rest = fbxTrimStart(m_lines[++m_line]);
                }
            } else if (m_rest.front() == '{') {
                return opensChildList();
            } else {
                fail(FbxErrorCode::BadSyntax, m_line,
                     std::string("'") + m_rest.front() + "' stands where ',' or '{' was expected");
            }
        }
    }

    // A long list of numbers and letters and nothing else, such as a curve's
    // keys, read straight into the bytes of a run (or of an array when it
    // holds numbers only): a value object for each of a long take's millions
    // took most of the read. Anything else, a fault included, answers false,
    // and the general way reads the record again and names what it finds.
    bool readLongNumberList(FbxRecord& record)
    {
        m_run.start();
        std::size_t count = 0;
        bool letters = false;
        bool real = false;
        bool wide = false;
        bool finite = true;
        skipBlanks();
        for (;;) {
            std::size_t length = 1;
            if (isFbxAsciiLetter(m_rest.empty() ? '\0' : m_rest.front()) &&
                (m_rest.size() == 1 || isFbxAsciiDelimiter(m_rest[1]))) {
                putRunScalar(FbxValueType::Boolean, static_cast<std::uint8_t>(m_rest.front()));
                letters = true;
            } else if (const std::optional<double> repeated = m_repeatedReals.find(m_rest, length)) {
                putRunScalar(FbxValueType::Float64, *repeated);
                real = true;
            } else {
                FbxNumber number;
                length = fbxNumberAhead(m_rest, number);
                if (length == 0)
                    return false;
                if (number.kind == FbxNumberKind::Real) {
                    putRunScalar(FbxValueType::Float64, number.real);
                    real = true;
                    if (std::isfinite(number.real))
                        m_repeatedReals.keep(m_rest, length, number.real);
                    else
                        finite = false;
                } else if (number.integer >= std::numeric_limits<std::int32_t>::min() &&
                           number.integer <= std::numeric_limits<std::int32_t>::max()) {
                    putRunScalar(FbxValueType::Int32, static_cast<std::int32_t>(number.integer));
                } else {
                    putRunScalar(FbxValueType::Int64, number.integer);
                    wide = true;
                }
            }
            m_rest.remove_prefix(length);
            ++count;
            skipBlanks();
            if (m_rest.empty()) {
                if (!continues())
                    break;
            } else if (m_rest.front() == ',') {
                m_rest.remove_prefix(1);
                skipBlanks();
                if (m_rest.empty()) {
                    if (m_line + 1 >= m_lines.size())
                        return false;
                    m_rest = fbxTrimStart(m_lines[++m_line]);
                }
            } else {
                return false;
            }
        }
        if (count < FbxScalarRun::kShortest)
            return false;
        if (letters) {
            // The run keeps its bytes where they were written.
            const std::string_view bytes = m_run.run();
            auto run = std::make_shared<FbxScalarRun>(m_run.keep(), bytes, count);
            if (finite)
                run->setAllFinite();
            record.madeValues = std::move(run);
        } else if (real) {
            record.values.push_back(FbxValue::float64Array(runNumbers<double>(count)));
        } else if (wide) {
            record.values.push_back(FbxValue::int64Array(runNumbers<std::int64_t>(count)));
        } else {
            record.values.push_back(FbxValue::int32Array(runNumbers<std::int32_t>(count)));
        }
        return true;
    }

    template <class T>
    void putRunScalar(FbxValueType type, T value)
    {
        char bytes[1 + sizeof value];
        bytes[0] = static_cast<char>(type);
        std::memcpy(bytes + 1, &value, sizeof value);
        m_run.append(bytes, sizeof bytes);
    }

    // The numbers of the run just read, as the array's element type.
    template <class T>
    std::vector<T> runNumbers(std::size_t count) const
    {
        std::vector<T> numbers;
        numbers.reserve(count);
        const std::string_view run = m_run.run();
        for (std::size_t at = 0; at < run.size(); at += 1 + FbxScalarRun::scalarSize(run[at])) {
            const auto type = static_cast<FbxValueType>(run[at]);
            if (type == FbxValueType::Float64) {
                double number;
                std::memcpy(&number, run.data() + at + 1, sizeof number);
                numbers.push_back(static_cast<T>(number));
            } else if (type == FbxValueType::Int64) {
                std::int64_t number;
                std::memcpy(&number, run.data() + at + 1, sizeof number);
                numbers.push_back(static_cast<T>(number));
            } else {
                std::int32_t number;
                std::memcpy(&number, run.data() + at + 1, sizeof number);
                numbers.push_back(static_cast<T>(number));
            }
        }
        return numbers;
    }

    bool opensChildList()
    {
        if (!fbxTrimStart(m_rest.substr(1)).empty())
            fail(FbxErrorCode::BadSyntax, m_line, "a '{' is followed by more on its line");
        return true;
    }

    // Whether the next line goes on with the values (it opens with ',').
    bool continues()
    {
        if (m_line + 1 >= m_lines.size())
            return false;
        const std::string_view next = fbxTrimStart(m_lines[m_line + 1]);
        if (next.empty() || next.front() != ',')
            return false;
        ++m_line;
        m_rest = fbxTrimStart(next.substr(1));
        return true;
    }

    void skipBlanks() { m_rest = fbxTrimStart(m_rest); }

    FbxValue readValue()
    {
        if (m_rest.empty())
            fail(FbxErrorCode::BadSyntax, m_line, "a value was expected");
        if (m_rest.front() == '"') {
            const std::size_t close = m_rest.find('"', 1);
            if (close == std::string_view::npos)
                fail(FbxErrorCode::UnterminatedString, m_line, "a quoted text is not closed on its line");
            FbxValue text = FbxValue::string(std::string(m_rest.substr(1, close - 1)));
            m_rest.remove_prefix(close + 1);
            return text;
        }
        const std::size_t end = fbxAsciiDelimiterAt(m_rest);
        const std::string_view token = m_rest.substr(0, end);
        if (token.empty())
            fail(FbxErrorCode::BadSyntax, m_line, std::string("'") + m_rest.front() + "' stands where a value was expected");
        m_rest.remove_prefix(end);
        if (token.size() == 1 && isFbxAsciiLetter(token.front()))
            return FbxValue::booleanByte(static_cast<std::uint8_t>(token.front()));
        const FbxNumber number = parseFbxNumber(token);
        switch (number.kind) {
        case FbxNumberKind::Integer:
            if (number.integer >= std::numeric_limits<std::int32_t>::min() &&
                number.integer <= std::numeric_limits<std::int32_t>::max())
                return FbxValue::int32(static_cast<std::int32_t>(number.integer));
            return FbxValue::int64(number.integer);
        case FbxNumberKind::Real:
            return FbxValue::float64(number.real);
        case FbxNumberKind::OutOfRange:
            fail(FbxErrorCode::NumberOutOfRange, m_line, "the number " + std::string(token) + " is out of range");
        case FbxNumberKind::NotANumber:
            break;
        }
        fail(FbxErrorCode::BadSyntax, m_line, "\"" + std::string(token) + "\" is no number, quoted text or letter");
    }

    // A long list of numbers and letters, such as a curve's keys, which is
    // kept as a run rather than a value each.
    static bool isScalarRun(const std::vector<FbxValue>& values)
    {
        return values.size() >= FbxScalarRun::kShortest &&
               std::all_of(values.begin(), values.end(), [](const FbxValue& value) { return value.isNumber(); });
    }

    // The ASCII form has no array marker: a record of two or more numbers
    // and nothing else holds one array of them.
    static void makeArray(std::vector<FbxValue>& values)
    {
        if (values.size() < 2)
            return;
        bool real = false;
        bool wide = false;
        for (const FbxValue& value : values) {
            switch (value.type()) {
            case FbxValueType::Float64:
                real = true;
                break;
            case FbxValueType::Int64:
                wide = true;
                break;
            case FbxValueType::Int32:
                break;
            default:
                return;
            }
        }
        if (real) {
            std::vector<double> numbers;
            numbers.reserve(values.size());
            for (const FbxValue& value : values)
                numbers.push_back(*value.number());
            values = {FbxValue::float64Array(std::move(numbers))};
        } else if (wide) {
            std::vector<std::int64_t> numbers;
            numbers.reserve(values.size());
            for (const FbxValue& value : values)
                numbers.push_back(*value.integer());
            values = {FbxValue::int64Array(std::move(numbers))};
        } else {
            std::vector<std::int32_t> numbers;
            numbers.reserve(values.size());
            for (const FbxValue& value : values)
                numbers.push_back(static_cast<std::int32_t>(*value.integer()));
            values = {FbxValue::int32Array(std::move(numbers))};
        }
    }

    // The version the FBXVersion record of the header extension read so far
    // holds, or else the one the first header comment names, with the line
    // that gave it; nothing when neither names one (`unreadable` is set when
    // the record holds no version number).
    std::optional<std::uint32_t> versionSoFar(std::size_t& line, bool& unreadable) const
    {
        line = 0;
        unreadable = false;
        if (m_versionLine) {
            line = *m_versionLine;
            unreadable = !m_declaredVersion || *m_declaredVersion < 0 ||
                         *m_declaredVersion > std::numeric_limits<std::uint32_t>::max();
            if (unreadable)
                return std::nullopt;
            return static_cast<std::uint32_t>(*m_declaredVersion);
        }
        if (!m_document.headerComments.empty())
            return fbxVersionFromHeaderComment(m_document.headerComments.front());
        return std::nullopt;
    }

    // Fails with the 7.x error when the version known so far is a 7.x one.
    void refuseVersion7SoFar() const
    {
        std::size_t line = 0;
        bool unreadable = false;
        const std::optional<std::uint32_t> version = versionSoFar(line, unreadable);
        if (version && isFbxVersion7(*version))
            fail(FbxErrorCode::Version7, line,
                 "FBX version " + std::to_string(*version) + " (7.x) files are not read here");
    }

    void findVersion()
    {
        std::size_t line = 0;
        bool unreadable = false;
        const std::optional<std::uint32_t> version = versionSoFar(line, unreadable);
        if (unreadable)
            fail(FbxErrorCode::UnknownVersion, line, "the FBXVersion record holds no version number");
        if (!version)
            fail(FbxErrorCode::UnknownVersion, line, "no FBX version: neither an FBXVersion record nor the header names one");
        refuseVersion7SoFar();
        if (!isSupportedFbxVersion(*version))
            fail(FbxErrorCode::UnknownVersion, line, "unknown FBX version " + std::to_string(*version));
        m_document.version = *version;
    }

    FbxDocument& m_document;
    std::vector<std::string_view> m_lines;
    std::size_t m_line = 0;
    std::string_view m_rest;
    std::vector<OpenRecord> m_open;
    // The values of the record being read, kept between records so that a
    // long key list is not moved each time it outgrows its room.
    std::vector<FbxValue> m_values;
    // The bytes of the long list being read.
    FbxRunRoom m_run;
    FbxRepeatedReals m_repeatedReals;
    std::vector<std::string> m_pendingComments;
    std::optional<std::size_t> m_versionLine;
    std::optional<std::int64_t> m_declaredVersion;
};

} // namespace

bool readFbxAscii(std::string_view text, std::string_view name, FbxDocument& document, FbxError& error)
{
    FbxDocument read;
    read.form = FbxForm::Ascii;
    try {
        FbxAsciiParse parse(text, read);
        parse.read();
    } catch (const FbxAsciiFailure& failure) {
        error.code = failure.code;
        error.message = std::string(name) + ": line " + std::to_string(failure.line) + ": " + failure.problem;
        return false;
    }
    document = std::move(read);
    return true;
}

} // namespace platform::fbx::detail
