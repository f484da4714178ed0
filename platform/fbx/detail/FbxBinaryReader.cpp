/*
 * Parses the binary form into records, held in memory as one view of bytes. The entry function
 * checks the header, then a parse object walks the record tree by recursion, each record bounded
 * by its parent's end offset and each value by its record's value list. Long lists of scalars are
 * kept as one run; others are decoded value by value. Faults anywhere below are thrown and turned
 * into an error with a byte offset at the entry, and the caller's document is replaced only after
 * the whole parse succeeds.
 */
#include "platform/fbx/detail/FbxBinaryReader.h"

#include "platform/fbx/FbxScalarRun.h"
#include "platform/fbx/detail/FbxBinaryFormat.h"
#include "platform/fbx/detail/FbxZlib.h"
#include "platform/os/ByteReader.h"
#include "platform/os/EndOfBytes.h"

#include <cstdio>
#include <memory>
#include <string>

namespace platform::fbx::detail {

namespace {

// Unwinds a parse to readFbxBinary with the error.
struct FbxBinaryFailure {
    FbxErrorCode code;
    // Counted from the first byte of the input, as are the end offsets stored in records.
    std::size_t offset;
    std::string problem;
};

// Text for an error message: a printable code is shown with its hex value, as 'Q' (0x51), any
// other as hex alone, as 0x07, so control bytes stay out of the message.
std::string fbxCodeText(char code)
{
    char text[32];
    // Through unsigned char first, so that a code of 0x80 or above is not sign-extended where char
    // is signed: 0xff prints as 0xff, not 0xffffffff.
    const unsigned byte = static_cast<unsigned char>(code);
    if (byte >= 0x20 && byte < 0x7f)
        std::snprintf(text, sizeof text, "'%c' (0x%02x)", code, byte);
    else
        std::snprintf(text, sizeof text, "0x%02x", byte);
    return text;
}

// One parse of one input. m_reader advances over the same bytes that m_bytes views, so a reader
// position, a stored end offset and an index into m_bytes all mean the same place.
class FbxBinaryParse {
public:
    FbxBinaryParse(std::string_view bytes, std::shared_ptr<const std::string> file)
        : m_bytes(bytes), m_file(std::move(file)), m_reader(bytes)
    {
    }

    // Needs an input of at least the header's size, which readFbxBinary checks first. Version
    // faults are reported at byte 23, where the version word starts.
    void read(FbxDocument& document)
    {
        m_reader.seek(kFbxBinaryMagic.size());
        document.version = m_reader.readU32();
        // Tested before the general check so that 7.x files get an error code of their own.
        if (isFbxVersion7(document.version))
            fail(FbxErrorCode::Version7, kFbxBinaryMagic.size(),
                 "FBX version " + std::to_string(document.version) + " (7.x) files are not read here");
        if (!isSupportedFbxVersion(document.version))
            fail(FbxErrorCode::UnknownVersion, kFbxBinaryMagic.size(),
                 "unknown FBX version " + std::to_string(document.version));
        for (;;) {
            // Top-level records are bounded by the whole input and end with the same all-zero
            // record that closes a child list; input that stops without one is refused as
            // truncated.
            std::optional<FbxRecord> record = readRecord(m_bytes.size(), 0);
            if (!record)
                break;
            document.records.push_back(std::move(*record));
        }
        // What follows the closing record is kept byte for byte, without being interpreted, so the
        // writer can put it back unchanged.
        document.binaryFooter = std::string(m_bytes.substr(m_reader.position()));
    }

    [[noreturn]] void fail(FbxErrorCode code, std::size_t offset, std::string problem)
    {
        throw FbxBinaryFailure{code, offset, std::move(problem)};
    }

    // Where reading stopped; readFbxBinary uses it to place an EndOfBytes, which it reports
    // without an offset of its own.
    std::size_t position() const { return m_reader.position(); }

private:
    // A record ending at or before `limit`; nullopt for the empty record
    // that closes a child list.
    std::optional<FbxRecord> readRecord(std::size_t limit, int depth)
    {
        const std::size_t start = m_reader.position();
        // The unsigned subtraction relies on start never passing limit. That holds because a
        // record returns only with the reader exactly at its end offset, which was checked against
        // the same limit.
        if (limit - start < kFbxRecordHeaderSize)
            fail(FbxErrorCode::Truncated, start,
                 "a record header needs " + std::to_string(kFbxRecordHeaderSize) + " bytes, " +
                     std::to_string(limit - start) + " remain");
        const std::uint32_t endOffset = m_reader.readU32();
        const std::uint32_t valueCount = m_reader.readU32();
        const std::uint32_t listLength = m_reader.readU32();
        const std::uint8_t nameLength = m_reader.readU8();
        // Tested before the depth check, so a record at the deepest allowed level may still have
        // an empty child list; only a real record one level further down is refused.
        if (endOffset == 0 && valueCount == 0 && listLength == 0 && nameLength == 0)
            return std::nullopt;
        if (depth >= kFbxMaxDepth)
            fail(FbxErrorCode::TooDeep, start, "records nest deeper than " + std::to_string(kFbxMaxDepth) + " levels");
        // The end offset is absolute, not relative to the record. Holding it within limit keeps a
        // child inside its parent and bounds every read made below for this record.
        if (endOffset > limit)
            fail(FbxErrorCode::OffsetPastEnd, start,
                 "the record's end offset " + std::to_string(endOffset) + " lies past the end of its bytes at " +
                     std::to_string(limit));
        const std::size_t contentStart = m_reader.position();
        // From here on endOffset is at least contentStart, so the differences taken for the name
        // and the value list cannot wrap around.
        if (endOffset < contentStart)
            fail(FbxErrorCode::OffsetPastEnd, start,
                 "the record's end offset " + std::to_string(endOffset) + " lies before its content at " +
                     std::to_string(contentStart));
        if (nameLength > endOffset - contentStart)
            fail(FbxErrorCode::Truncated, contentStart, "the record's name runs past the record's end");
        FbxRecord record;
        record.offset = start;
        record.name = std::string(m_reader.readBytes(nameLength));
        const std::size_t listStart = m_reader.position();
        if (listLength > endOffset - listStart)
            fail(FbxErrorCode::Truncated, listStart,
                 "record \"" + record.name + "\": its value list of " + std::to_string(listLength) +
                     " bytes runs past the record's end at " + std::to_string(endOffset));
        // Each value takes at least its one-byte type code, so a larger count is impossible.
        // Refusing it here also keeps the reserve below from asking for more values than the input
        // has bytes.
        if (valueCount > listLength)
            fail(FbxErrorCode::BadRecordLayout, start,
                 "record \"" + record.name + "\": " + std::to_string(valueCount) + " values cannot fit in " +
                     std::to_string(listLength) + " bytes");
        const std::size_t listEnd = listStart + listLength;
        // A real run ends after the record header and so is never 0, which leaves 0 free to mean
        // that the values are to be read one at a time.
        if (const std::size_t runEnd = scalarRunEnd(valueCount, listEnd)) {
            const std::string_view run = m_bytes.substr(listStart, runEnd - listStart);
            // With the shared string, the run holds a reference to it, so the viewed bytes outlive
            // this parse; without it, only the view of the caller's bytes can be passed on.
            if (m_file)
                record.madeValues = std::make_shared<FbxScalarRun>(m_file, run, valueCount);
            else
                record.madeValues = std::make_shared<FbxScalarRun>(run, valueCount);
            // The run was measured without moving the reader, so it has to be skipped here before
            // the end check and the child list.
            m_reader.seek(runEnd);
        } else {
            record.values.reserve(valueCount);
            for (std::uint32_t i = 0; i < valueCount; ++i)
                record.values.push_back(readValue(record.name, listEnd));
        }
        // Catches a value count too small for its list: one Int32 takes 5 bytes, so a count of 1
        // with a list length of 10 leaves 5 bytes over and is refused.
        if (m_reader.position() != listEnd)
            fail(FbxErrorCode::BadRecordLayout, m_reader.position(),
                 "record \"" + record.name + "\": its values end at byte " + std::to_string(m_reader.position()) +
                     ", its value list at " + std::to_string(listEnd));
        // Bytes left between the value list and the end offset can only be a child list. Exactly
        // 13 zero bytes there make an empty one, and the flag records it so that the writer emits
        // the closing record again.
        if (m_reader.position() < endOffset) {
            record.hasChildList = true;
            for (;;) {
                std::optional<FbxRecord> child = readRecord(endOffset, depth + 1);
                if (!child)
                    break;
                record.children.push_back(std::move(*child));
            }
            // A child cannot run past endOffset, so a mismatch means the closing record came early
            // and unexplained bytes follow it.
            if (m_reader.position() != endOffset)
                fail(FbxErrorCode::BadRecordLayout, m_reader.position(),
                     "record \"" + record.name + "\": its child list closes at byte " +
                         std::to_string(m_reader.position()) + ", before its end offset " + std::to_string(endOffset));
        }
        return record;
    }

    // Where a value list of that many scalars, long enough to be kept as a
    // run, ends; 0 for a short list, one holding a text or an array, or one
    // that is damaged, which is read a value at a time to tell what is wrong.
    std::size_t scalarRunEnd(std::uint32_t valueCount, std::size_t listEnd) const
    {
        if (valueCount < FbxScalarRun::kShortest)
            return 0;
        std::size_t at = m_reader.position();
        for (std::uint32_t i = 0; i < valueCount; ++i) {
            if (at >= listEnd)
                return 0;
            const std::size_t size = FbxScalarRun::scalarSize(m_bytes[at]);
            // The 1 is the type code at this position. With at = 100 and listEnd = 105, a 4-byte
            // scalar just fits and the next position is 105; an 8-byte one does not, and the list
            // goes to the value-by-value path, which reports the fault.
            if (size == 0 || size > listEnd - at - 1)
                return 0;
            at += 1 + size;
        }
        return at;
    }

    // Called before each fixed-size or length-prefixed read, so the reader never passes listEnd
    // and the subtraction cannot wrap. It also keeps a value from reading into the child list or
    // the next record, which the reader's own end check would not notice.
    void need(std::size_t bytes, std::size_t listEnd, const std::string& recordName, const char* what)
    {
        const std::size_t remaining = listEnd - m_reader.position();
        if (bytes > remaining)
            fail(FbxErrorCode::Truncated, m_reader.position(),
                 "record \"" + recordName + "\": " + what + " needs " + std::to_string(bytes) + " bytes, " +
                     std::to_string(remaining) + " remain in its value list");
    }

    // Reads the type code, then the payload that it calls for. The caller checks afterwards that
    // the values together fill the list exactly.
    FbxValue readValue(const std::string& recordName, std::size_t listEnd)
    {
        const std::size_t at = m_reader.position();
        need(1, listEnd, recordName, "a value's type code");
        const char code = static_cast<char>(m_reader.readU8());
        const std::optional<FbxValueType> type = fbxValueTypeFromCode(code);
        if (!type)
            fail(FbxErrorCode::UnknownTypeCode, at,
                 "record \"" + recordName + "\": unknown value type code " + fbxCodeText(code));
        switch (*type) {
        case FbxValueType::Boolean:
            need(1, listEnd, recordName, "a boolean value");
            return FbxValue::booleanByte(m_reader.readU8());
        case FbxValueType::Int16:
            need(2, listEnd, recordName, "a 16-bit integer");
            return FbxValue::int16(static_cast<std::int16_t>(m_reader.readU16()));
        case FbxValueType::Int32:
            need(4, listEnd, recordName, "a 32-bit integer");
            return FbxValue::int32(m_reader.readI32());
        case FbxValueType::Int64:
            need(8, listEnd, recordName, "a 64-bit integer");
            return FbxValue::int64(m_reader.readI64());
        case FbxValueType::Float32:
            need(4, listEnd, recordName, "a 32-bit float");
            return FbxValue::float32(m_reader.readF32());
        case FbxValueType::Float64:
            need(8, listEnd, recordName, "a 64-bit float");
            return FbxValue::float64(m_reader.readF64());
        case FbxValueType::String:
        case FbxValueType::Raw: {
            need(kFbxLengthPrefixSize, listEnd, recordName, "a length");
            const std::uint32_t length = m_reader.readU32();
            // The length comes from the input, so it is checked against the value list before the
            // string is made.
            need(length, listEnd, recordName, *type == FbxValueType::String ? "a string" : "raw bytes");
            std::string bytes(m_reader.readBytes(length));
            return *type == FbxValueType::String ? FbxValue::string(std::move(bytes)) : FbxValue::raw(std::move(bytes));
        }
        default:
            return readArray(*type, recordName, listEnd);
        }
    }

    // Called with the type code already consumed. Checks the header against the stored bytes,
    // unpacks them if they are compressed, then decodes the elements by type.
    FbxValue readArray(FbxValueType type, const std::string& recordName, std::size_t listEnd)
    {
        // Steps back to the type code, so that faults point at the start of the value.
        const std::size_t at = m_reader.position() - 1;
        need(kFbxArrayHeaderSize, listEnd, recordName, "an array header");
        const std::uint32_t count = m_reader.readU32();
        const std::uint32_t encoding = m_reader.readU32();
        const std::uint32_t stored = m_reader.readU32();
        const std::size_t remaining = listEnd - m_reader.position();
        // The size after unpacking: 3 elements of Float64Array need 24 bytes, whatever the stored
        // length says. Widened before multiplying, so the product is not cut to 32 bits.
        const std::size_t needed = static_cast<std::size_t>(count) * fbxElementSize(static_cast<char>(type));
        if (stored > remaining)
            fail(FbxErrorCode::ArrayTooLong, at,
                 "record \"" + recordName + "\": an array of " + std::to_string(stored) + " bytes runs past its value list (" +
                     std::to_string(remaining) + " bytes remain)");
        const std::string_view storedBytes = m_reader.readBytes(stored);
        std::string compressed;
        std::string inflated;
        std::string_view elements;
        if (encoding == static_cast<std::uint32_t>(FbxArrayEncoding::Raw)) {
            // Equality ties count to bytes really present, before the vectors below are sized from
            // it.
            if (needed != stored)
                fail(FbxErrorCode::ArrayTooLong, at,
                     "record \"" + recordName + "\": an array of " + std::to_string(count) + " elements needs " +
                         std::to_string(needed) + " bytes but holds " + std::to_string(stored));
            elements = storedBytes;
        } else if (encoding == static_cast<std::uint32_t>(FbxArrayEncoding::Zlib)) {
            std::string problem;
            if (!inflateFbxArray(storedBytes, needed, inflated, problem))
                fail(FbxErrorCode::BadCompressedData, at, "record \"" + recordName + "\": " + problem);
            // The stored bytes are kept beside the decoded elements, for the writer to repeat
            // rather than compress again.
            compressed = std::string(storedBytes);
            elements = inflated;
        } else {
            fail(FbxErrorCode::BadRecordLayout, at,
                 "record \"" + recordName + "\": unknown array encoding " + std::to_string(encoding));
        }
        const auto arrayEncoding = static_cast<FbxArrayEncoding>(encoding);
        platform::os::ByteReader in(elements);
        // A placeholder: each branch of the switch replaces it.
        FbxValue value = FbxValue::int32(0);
        switch (type) {
        case FbxValueType::BooleanArray: {
            // Elements are single bytes, so they are taken over as they are, without a reader.
            std::vector<std::uint8_t> bytes(elements.begin(), elements.end());
            value = FbxValue::booleanArray(std::move(bytes), arrayEncoding);
            break;
        }
        case FbxValueType::Int32Array: {
            std::vector<std::int32_t> numbers(count);
            for (std::int32_t& number : numbers)
                number = in.readI32();
            value = FbxValue::int32Array(std::move(numbers), arrayEncoding);
            break;
        }
        case FbxValueType::Int64Array: {
            std::vector<std::int64_t> numbers(count);
            for (std::int64_t& number : numbers)
                number = in.readI64();
            value = FbxValue::int64Array(std::move(numbers), arrayEncoding);
            break;
        }
        case FbxValueType::Float32Array: {
            std::vector<float> numbers(count);
            for (float& number : numbers)
                number = in.readF32();
            value = FbxValue::float32Array(std::move(numbers), arrayEncoding);
            break;
        }
        default: {
            std::vector<double> numbers(count);
            for (double& number : numbers)
                number = in.readF64();
            value = FbxValue::float64Array(std::move(numbers), arrayEncoding);
            break;
        }
        }
        // Empty for a raw array, which has nothing to keep.
        if (!compressed.empty())
            value = std::move(value).withKeptCompressed(std::move(compressed));
        return value;
    }

    std::string_view m_bytes;
    // The string m_bytes are, when the caller gave it.
    std::shared_ptr<const std::string> m_file;
    platform::os::ByteReader m_reader;
};

} // namespace

// An input shorter than the text compares unequal and gives false, the empty one included.
bool isFbxBinary(std::string_view bytes)
{
    // The magic's text part alone: a damaged rest is reported, not taken
    // for the ASCII form.
    constexpr std::string_view kFbxMagicText = "Kaydara FBX Binary";
    return bytes.substr(0, kFbxMagicText.size()) == kFbxMagicText;
}

bool readFbxBinary(std::string_view bytes, std::string_view name, FbxDocument& document, FbxError& error,
                   std::shared_ptr<const std::string> file)
{
    // Returns false so that each failure path can set the error and leave in one statement.
    auto report = [&](FbxErrorCode code, std::size_t offset, const std::string& problem) {
        error.code = code;
        error.message = std::string(name) + ": byte " + std::to_string(offset) + ": " + problem;
        return false;
    };
    // Comes before the comparison, so a file cut short within its header is called truncated
    // rather than damaged; it also ensures that the version word can be read.
    if (bytes.size() < kFbxBinaryHeaderSize)
        return report(FbxErrorCode::Truncated, bytes.size(), "the binary header needs " +
                                                                 std::to_string(kFbxBinaryHeaderSize) + " bytes");
    if (bytes.substr(0, kFbxBinaryMagic.size()) != kFbxBinaryMagic)
        return report(FbxErrorCode::BadHeader, 0, "the binary form's magic header is damaged");
    // Declared outside the try block, so its position can still be asked for in the handler.
    FbxBinaryParse parse(bytes, std::move(file));
    // Filled apart from the caller's document, which a failed read therefore leaves as it was.
    FbxDocument read;
    read.form = FbxForm::Binary;
    try {
        parse.read(read);
    } catch (const FbxBinaryFailure& failure) {
        return report(failure.code, failure.offset, failure.problem);
    } catch (const platform::os::EndOfBytes&) {
        return report(FbxErrorCode::Truncated, parse.position(), "the bytes end inside a record");
    }
    document = std::move(read);
    return true;
}

} // namespace platform::fbx::detail
