/*
 * Turns an FbxDocument into ASCII text, or reports why that form cannot hold it. One output object
 * walks the record tree depth first and appends to a single string: header comments, then each
 * record with its values and nested children, then the closing comments. Any step that meets
 * something it cannot spell throws, which abandons the whole walk. The entry function at the end
 * catches that failure and turns it into an error code and message, so callers see a plain bool.
 */
#include "platform/fbx/detail/FbxAsciiWriter.h"

#include "platform/fbx/detail/FbxAsciiFormat.h"
#include "platform/fbx/detail/FbxBinaryFormat.h"
#include "platform/fbx/detail/FbxNumberText.h"

#include <string_view>

namespace platform::fbx::detail {

namespace {

// Carries a failure from any recursion depth to writeFbxAscii, which copies both fields into the
// caller's FbxError.
struct FbxAsciiWriteFailure {
    FbxErrorCode code;
    std::string problem;
};

// Holds the document by reference, so the document must outlive it. Good for one write() call,
// because that call moves the text out.
class FbxAsciiOutput {
public:
    explicit FbxAsciiOutput(const FbxDocument& document)
        : m_document(document), m_lineEnd(document.lineEnd == FbxLineEnd::CrLf ? "\r\n" : "\n")
    {
    }

    std::string write()
    {
        // The reader takes the version from this record, so it must agree
        // with the document's.
        if (const FbxRecord* versionRecord = findFbxVersionRecord(m_document.records)) {
            const std::optional<std::int64_t> declared = declaredFbxVersion(*versionRecord);
            // A version record that yields no number fails just like one with a different number.
            // A document without such a record skips this check.
            if (!declared || *declared != m_document.version)
                fail("record \"" + std::string(kFbxHeaderExtensionName) + "/" + std::string(kFbxVersionName) +
                     "\": it does not hold the document's version " + std::to_string(m_document.version));
        }
        if (m_document.headerComments.empty()) {
            line(fbxStandardHeaderComment(m_document.version));
            line(kFbxHeaderRule);
            line("");
        } else {
            for (const std::string& comment : m_document.headerComments) {
                // Unlike the comments on records, an empty string is refused here instead of
                // standing for a blank line.
                if (comment.empty() || comment.front() != kFbxCommentMark)
                    fail("the header line \"" + comment + "\" is no comment");
                checkComment(comment, "the header");
                line(comment);
            }
        }
        for (const FbxRecord& record : m_document.records)
            writeRecord(record, record.name, 0);
        writeComments(m_document.closingComments, 0, "the end of the file");
        // A member is not moved implicitly on return, so without the explicit move the whole text
        // would be copied.
        return std::move(m_out);
    }

private:
    [[noreturn]] static void fail(std::string problem)
    {
        throw FbxAsciiWriteFailure{FbxErrorCode::NotRepresentable, std::move(problem)};
    }

    void line(std::string_view text)
    {
        m_out += text;
        m_out += m_lineEnd;
    }

    void indent(int depth) { m_out.append(static_cast<std::size_t>(depth), '\t'); }

    // The comment must not be empty, since back() is read; both callers rule that out first.
    static void checkComment(std::string_view comment, const std::string& where)
    {
        // A CR is kept inside a line; only one that ends it is taken for
        // part of the line end.
        if (comment.find('\n') != std::string_view::npos || comment.back() == '\r')
            fail(where + ": a comment holds a line break");
    }

    void writeComments(const std::vector<std::string>& comments, int depth, const std::string& where)
    {
        for (const std::string& comment : comments) {
            // An empty entry stands for a blank line and gets no tabs.
            if (comment.empty()) {
                line("");
                continue;
            }
            if (comment.front() != kFbxCommentMark)
                fail(where + ": the comment \"" + comment + "\" does not start with ';'");
            checkComment(comment, where);
            indent(depth);
            line(comment);
        }
    }

    // The path joins the record names with slashes, as in "A/B" for B inside A, and serves only
    // the error messages.
    void writeRecord(const FbxRecord& record, const std::string& path, int depth)
    {
        // Depth starts at 0, so the deepest record allowed sits at kFbxMaxDepth - 1. Checking
        // before descending also bounds the recursion.
        if (depth >= kFbxMaxDepth)
            throw FbxAsciiWriteFailure{FbxErrorCode::TooDeep, "record \"" + path + "\": records nest deeper than " +
                                                                  std::to_string(kFbxMaxDepth) + " levels"};
        if (!isFbxAsciiName(record.name))
            fail("record \"" + path + "\": the ASCII form cannot spell its name");
        writeComments(record.comments, depth, "record \"" + path + "\"");
        indent(depth);
        m_out += record.name;
        m_out += ':';
        bool first = true;
        // Two values give "Name: 1, 2"; a record without values keeps just "Name:".
        record.forEachValue([&](const FbxValue& value) {
            m_out += first ? " " : ", ";
            first = false;
            writeValue(value, path, depth);
        });
        // A record flagged as having a child list still gets its braces when the list is empty, so
        // "Name: {" and "Name:" stay distinct.
        if (!record.hasChildList && record.children.empty()) {
            m_out += m_lineEnd;
            return;
        }
        m_out += " {";
        m_out += m_lineEnd;
        for (const FbxRecord& child : record.children)
            writeRecord(child, path + "/" + child.name, depth + 1);
        writeComments(record.closingComments, depth + 1, "record \"" + path + "\"");
        indent(depth);
        line("}");
    }

    void writeValue(const FbxValue& value, const std::string& path, int depth)
    {
        switch (value.type()) {
        case FbxValueType::Boolean: {
            // Letters are written bare; other bytes as their number, which
            // reads back as an integer.
            const std::uint8_t byte = value.booleanByte();
            // For example, byte 89 is written as the letter Y, while byte 1 is written as the
            // digit 1.
            if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
                m_out += static_cast<char>(byte);
            else
                appendFbxInteger(m_out, byte);
            return;
        }
        case FbxValueType::Int16:
        case FbxValueType::Int32:
        case FbxValueType::Int64:
            appendFbxInteger(m_out, *value.integer());
            return;
        case FbxValueType::Float32:
        case FbxValueType::Float64:
            appendFbxDouble(m_out, *value.number());
            return;
        case FbxValueType::String:
            // Text goes between the quotes unescaped, so a quote inside it would end the string
            // early.
            if (value.text().find_first_of("\"\n") != std::string::npos)
                fail("record \"" + path + "\": the ASCII form cannot hold a text with a '\"' or a line break");
            m_out += '"';
            m_out += value.text();
            m_out += '"';
            return;
        case FbxValueType::Raw:
            fail("record \"" + path + "\": the ASCII form has no spelling for raw bytes");
        default:
            writeArray(value, depth);
            return;
        }
    }

    // Writes the numbers separated by bare commas. A line break goes before the comma, not after
    // it: with n values per line, element n starts a new line as ",value". Element 0 gets neither,
    // and an empty array writes nothing.
    template <class Numbers, class Append>
    void writeElements(const Numbers& numbers, int depth, Append append)
    {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (i > 0) {
                if (i % kFbxAsciiArrayValuesPerLine == 0) {
                    m_out += m_lineEnd;
                    indent(depth);
                }
                m_out += ',';
            }
            append(numbers[i]);
        }
    }

    void writeArray(const FbxValue& value, int depth)
    {
        // Both lambdas widen their argument, so the boolean and integer arrays share one path and
        // the two floating-point arrays the other.
        auto whole = [this](std::int64_t number) { appendFbxInteger(m_out, number); };
        auto real = [this](double number) { appendFbxDouble(m_out, number); };
        switch (value.type()) {
        case FbxValueType::BooleanArray:
            writeElements(value.booleanArray(), depth, whole);
            return;
        case FbxValueType::Int32Array:
            writeElements(value.int32Array(), depth, whole);
            return;
        case FbxValueType::Int64Array:
            writeElements(value.int64Array(), depth, whole);
            return;
        case FbxValueType::Float32Array:
            writeElements(value.float32Array(), depth, real);
            return;
        default:
            writeElements(value.float64Array(), depth, real);
            return;
        }
    }

    const FbxDocument& m_document;
    // Points at a string literal, so it needs no owner.
    const char* m_lineEnd;
    std::string m_out;
};

} // namespace

bool writeFbxAscii(const FbxDocument& document, std::string& text, FbxError& error)
{
    try {
        // The assignment happens only after write() returns, so a reported failure leaves the
        // caller's text as it was. Other exceptions, such as running out of memory, pass through
        // to the caller.
        text = FbxAsciiOutput(document).write();
    } catch (const FbxAsciiWriteFailure& failure) {
        error.code = failure.code;
        error.message = failure.problem;
        return false;
    }
    return true;
}

} // namespace platform::fbx::detail
