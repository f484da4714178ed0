/*
 * Builds the binary form of a document in memory, in one forward pass over the record tree. End
 * offsets and value list lengths come before the bytes they measure, so each is written as zero
 * and noted as a patch, and the patches are applied once all is written. Limits of the format,
 * such as 32-bit offsets and one-byte name lengths, are checked on the way; a breach is thrown and
 * becomes an error at the entry function. Footers and compressed arrays kept by the reader are
 * repeated as they were.
 */
#include "platform/fbx/detail/FbxBinaryWriter.h"

#include "platform/fbx/detail/FbxBinaryFormat.h"
#include "platform/fbx/detail/FbxZlib.h"
#include "platform/os/ByteWriter.h"

#include <limits>
#include <utility>
#include <vector>

namespace platform::fbx::detail {

namespace {

// Carries no byte offset, unlike the reader's failure: the problem text names the record by its
// path instead.
struct FbxBinaryWriteFailure {
    FbxErrorCode code;
    std::string problem;
};

// Serves for one document: the patches hold positions in a single output and are not cleared, so
// each write needs a fresh object.
class FbxBinaryOutput {
public:
    std::string write(const FbxDocument& document)
    {
        // For a new footer this counts the largest padding, 16 bytes, giving 176 in all; the real
        // one may be up to 15 shorter.
        const std::size_t footer = document.binaryFooter ? document.binaryFooter->size()
                                                         : kFbxFooterId.size() + kFbxFooterZeros + kFbxFooterAlignment +
                                                               sizeof(std::uint32_t) + kFbxFooterReserved +
                                                               kFbxFooterMagic.size();
        std::size_t room = kFbxBinaryHeaderSize + kFbxRecordHeaderSize + footer;
        for (const FbxRecord& record : document.records)
            room += roomFor(record);
        m_out.reserve(room);
        m_out.writeBytes(kFbxBinaryMagic);
        m_out.writeU32(document.version);
        for (const FbxRecord& record : document.records)
            writeRecord(record, record.name, 0);
        // The all-zero record that ends the top-level list. The reader needs it to tell records
        // from footer, so it is written even for a document without records.
        m_out.writeZeros(kFbxRecordHeaderSize);
        if (document.binaryFooter)
            m_out.writeBytes(*document.binaryFooter);
        else
            writeFooter(document.version);
        // Covers the closing record and footer too, which no record's own check has counted.
        checkOffset(m_out.size(), "the file");
        std::string bytes = m_out.take();
        // Patch positions count from the start of the file, so they index the finished string
        // directly. Words go low byte first: 283, or 0x0000011b, is stored as 1b 01 00 00.
        for (const auto& [position, value] : m_patches)
            for (std::size_t i = 0; i < 4; ++i)
                bytes[position + i] = static_cast<char>((value >> (8 * i)) & 0xff);
        return bytes;
    }

private:
    [[noreturn]] static void fail(FbxErrorCode code, std::string problem)
    {
        throw FbxBinaryWriteFailure{code, std::move(problem)};
    }

    // About the bytes the record takes, at most a little more for arrays:
    // room made once for a long take's curves, which otherwise would be
    // moved each time they outgrew their room. A value made as it is
    // written counts as the largest scalar.
    static std::size_t roomFor(const FbxRecord& record)
    {
        constexpr std::size_t kTypeCode = 1;
        constexpr std::size_t kLargestScalar = 8;
        constexpr std::size_t kArrayHead = 12;
        std::size_t room = kFbxRecordHeaderSize + record.name.size();
        for (const FbxValue& value : record.values) {
            room += kTypeCode;
            if (value.type() == FbxValueType::String || value.type() == FbxValueType::Raw)
                room += sizeof(std::uint32_t) + value.text().size();
            else if (value.isArray())
                room += kArrayHead + value.arraySize() * kLargestScalar;
            else
                room += kLargestScalar;
        }
        if (record.madeValues)
            room += record.madeValues->size() * (kTypeCode + kLargestScalar);
        for (const FbxRecord& child : record.children)
            room += roomFor(child);
        // Room for the record that closes a child list, counted whether or not this one has a
        // list.
        return room + kFbxRecordHeaderSize;
    }

    // Called before an offset or list length is narrowed to 32 bits, so the cast cannot drop bits.
    // The largest offset accepted is 4294967295.
    static void checkOffset(std::size_t offset, const std::string& path)
    {
        if (offset > std::numeric_limits<std::uint32_t>::max())
            fail(FbxErrorCode::NotRepresentable, path + " passes the 4 GiB that 32-bit offsets reach");
    }

    // Writes header, name, values and children in the order the reader expects. With the name "A"
    // and one Int32, a record starting at byte 27 has its name at 40 and its values from 41 to 46,
    // so its list length is patched to 5 and its end offset to 46. The path grows as
    // "Parent/Child" and serves only the error texts.
    void writeRecord(const FbxRecord& record, const std::string& path, int depth)
    {
        // The same limit as the reader's, so what is written here is not refused there for its
        // depth.
        if (depth >= kFbxMaxDepth)
            fail(FbxErrorCode::TooDeep, "record \"" + path + "\": records nest deeper than " +
                                            std::to_string(kFbxMaxDepth) + " levels");
        // The name's length is stored in a single byte, so a longer name would be cut by the cast
        // below.
        if (record.name.size() > kFbxMaxNameLength)
            fail(FbxErrorCode::NotRepresentable, "record \"" + path + "\": a name of " +
                                                     std::to_string(record.name.size()) + " bytes passes the " +
                                                     std::to_string(kFbxMaxNameLength) + " the binary form holds");
        const std::size_t valueCount = record.valueCount();
        if (valueCount > std::numeric_limits<std::uint32_t>::max())
            fail(FbxErrorCode::NotRepresentable, "record \"" + path + "\": too many values");
        const std::size_t endPosition = m_out.size();
        m_out.writeU32(0); // end offset, patched below
        m_out.writeU32(static_cast<std::uint32_t>(valueCount));
        const std::size_t listLengthPosition = m_out.size();
        m_out.writeU32(0); // value list length, patched below
        m_out.writeU8(static_cast<std::uint8_t>(record.name.size()));
        m_out.writeBytes(record.name);
        const std::size_t listStart = m_out.size();
        record.forEachValue([&](const FbxValue& value) { writeValue(value, path); });
        // The list is never longer than the output so far, so this one check also covers the
        // length cast in the next statement.
        checkOffset(m_out.size(), "record \"" + path + "\"");
        m_patches.emplace_back(listLengthPosition, static_cast<std::uint32_t>(m_out.size() - listStart));
        // Either condition is enough: the flag preserves a list that was read empty, and children
        // added without setting it still get their closing record. With neither, the record ends
        // right after its values, which the reader takes as having no list.
        if (record.hasChildList || !record.children.empty()) {
            for (const FbxRecord& child : record.children)
                writeRecord(child, path + "/" + child.name, depth + 1);
            m_out.writeZeros(kFbxRecordHeaderSize);
        }
        checkOffset(m_out.size(), "record \"" + path + "\"");
        // Taken after the children and their closing record, since the end offset spans both.
        m_patches.emplace_back(endPosition, static_cast<std::uint32_t>(m_out.size()));
    }

    // Used for text sizes, element counts and stored array sizes alike, each a 32-bit word in the
    // form.
    void writeLength(std::size_t length, const std::string& path)
    {
        if (length > std::numeric_limits<std::uint32_t>::max())
            fail(FbxErrorCode::NotRepresentable, "record \"" + path + "\": a value passes 4 GiB");
        m_out.writeU32(static_cast<std::uint32_t>(length));
    }

    void writeValue(const FbxValue& value, const std::string& path)
    {
        // The enumerator's value is itself the type code, so it goes out unchanged.
        m_out.writeU8(static_cast<std::uint8_t>(value.type()));
        switch (value.type()) {
        case FbxValueType::Boolean:
            m_out.writeU8(value.booleanByte());
            return;
        case FbxValueType::Int16:
            // The cast keeps the bit pattern, so negative values survive: -2 is written as 0xfffe,
            // and the reader casts it back.
            m_out.writeU16(static_cast<std::uint16_t>(*value.integer()));
            return;
        case FbxValueType::Int32:
            m_out.writeI32(static_cast<std::int32_t>(*value.integer()));
            return;
        case FbxValueType::Int64:
            m_out.writeI64(*value.integer());
            return;
        case FbxValueType::Float32:
            m_out.writeF32(*value.float32Value());
            return;
        case FbxValueType::Float64:
            m_out.writeF64(*value.number());
            return;
        case FbxValueType::String:
        case FbxValueType::Raw:
            writeLength(value.text().size(), path);
            m_out.writeBytes(value.text());
            return;
        default:
            writeArray(value, path);
            return;
        }
    }

    void writeArray(const FbxValue& value, const std::string& path)
    {
        // Elements are gathered apart from the output, because their stored length precedes them
        // and compression takes them as a whole.
        platform::os::ByteWriter elements;
        switch (value.type()) {
        case FbxValueType::BooleanArray:
            elements.writeBytes(std::span<const std::uint8_t>(value.booleanArray()));
            break;
        case FbxValueType::Int32Array:
            for (std::int32_t number : value.int32Array())
                elements.writeI32(number);
            break;
        case FbxValueType::Int64Array:
            for (std::int64_t number : value.int64Array())
                elements.writeI64(number);
            break;
        case FbxValueType::Float32Array:
            for (float number : value.float32Array())
                elements.writeF32(number);
            break;
        default:
            for (double number : value.float64Array())
                elements.writeF64(number);
            break;
        }
        // The header is element count, encoding, then stored bytes. Three raw elements of
        // Float64Array give a count of 3 and a length of 24; compressed, the count stays 3 and the
        // length is that of the compressed bytes.
        writeLength(value.arraySize(), path);
        m_out.writeU32(static_cast<std::uint32_t>(value.encoding()));
        if (value.encoding() == FbxArrayEncoding::Raw) {
            writeLength(elements.size(), path);
            m_out.writeBytes(elements.bytes());
            return;
        }
        // An array read compressed keeps its bytes, so a file reads and
        // writes back unchanged whatever compressor made it.
        const std::string compressed =
            value.keptCompressed().empty() ? deflateFbxArray(elements.bytes()) : value.keptCompressed();
        writeLength(compressed.size(), path);
        m_out.writeBytes(compressed);
    }

    void writeFooter(std::uint32_t version)
    {
        m_out.writeBytes(kFbxFooterId);
        m_out.writeZeros(kFbxFooterZeros);
        // Alignment counts from the start of the file. Without records the output is 40 bytes
        // before the footer and 60 after the id and zeros, so 60 % 16 = 12 and 4 zeros bring it to
        // 64. A remainder of 0 adds a full 16.
        const std::size_t misalignment = m_out.size() % kFbxFooterAlignment;
        m_out.writeZeros(kFbxFooterAlignment - misalignment);
        m_out.writeU32(version);
        m_out.writeZeros(kFbxFooterReserved);
        m_out.writeBytes(kFbxFooterMagic);
    }

    platform::os::ByteWriter m_out;
    // Positions of 32-bit words known only once what follows is written.
    std::vector<std::pair<std::size_t, std::uint32_t>> m_patches;
};

} // namespace

// The caller's bytes are assigned only when the whole write succeeds, so after a failure they are
// unchanged. The error is set only on failure.
bool writeFbxBinary(const FbxDocument& document, std::string& bytes, FbxError& error)
{
    try {
        bytes = FbxBinaryOutput().write(document);
    } catch (const FbxBinaryWriteFailure& failure) {
        error.code = failure.code;
        error.message = failure.problem;
        return false;
    }
    return true;
}

} // namespace platform::fbx::detail
