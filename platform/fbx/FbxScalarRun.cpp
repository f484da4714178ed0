/*
 * Packs scalar values into one byte string and turns them back into values on demand. Each scalar
 * is a type code followed by its bytes, so the code alone tells a cursor how far to step. The run
 * keeps a view of the bytes plus an owner that keeps them alive, and copies of a run share both.
 */
#include "platform/fbx/FbxScalarRun.h"

#include <bit>
#include <stdexcept>

namespace platform::fbx {

// The run's bytes are loaded as they lie: the binary form is little-endian.
static_assert(std::endian::native == std::endian::little, "FBX scalar runs are read on little-endian hosts");

namespace {

// Writes the scalar's code and bytes at `at`; answers where the next goes.
template <class T>
char* putScalar(char* at, FbxValueType type, T value)
{
    *at = static_cast<char>(type);
    // Copied rather than assigned through a cast pointer, since a value after a one-byte code may
    // lie at an unaligned address.
    std::memcpy(at + 1, &value, sizeof value);
    return at + 1 + sizeof value;
}

} // namespace

FbxScalarRun::FbxScalarRun(std::string_view bytes, std::size_t count) : m_count(count)
{
    // The view must point into the shared string, not the caller's bytes, which may be gone before
    // the run is.
    auto copy = std::make_shared<const std::string>(bytes);
    m_bytes = *copy;
    m_owner = std::move(copy);
}

FbxScalarRun::FbxScalarRun(const std::vector<FbxValue>& values) : m_count(values.size())
{
    // The first pass sizes the buffer and refuses non-scalars before anything is written: an Int32
    // and a Float64 take 1 + 4 + 1 + 8 = 14 bytes.
    std::size_t size = 0;
    for (const FbxValue& value : values) {
        const std::size_t scalar = scalarSize(static_cast<char>(value.type()));
        if (scalar == 0)
            throw std::logic_error("an FBX scalar run holds scalars only");
        size += 1 + scalar;
    }
    auto bytes = std::make_shared<std::string>(size, '\0');
    char* at = bytes->data();
    for (const FbxValue& value : values) {
        switch (value.type()) {
        case FbxValueType::Boolean:
            at = putScalar(at, value.type(), value.booleanByte());
            break;
        case FbxValueType::Int16:
            at = putScalar(at, value.type(), static_cast<std::int16_t>(*value.integer()));
            break;
        case FbxValueType::Int32:
            at = putScalar(at, value.type(), static_cast<std::int32_t>(*value.integer()));
            break;
        case FbxValueType::Int64:
            at = putScalar(at, value.type(), *value.integer());
            break;
        case FbxValueType::Float32:
            at = putScalar(at, value.type(), *value.float32Value());
            break;
        // Only Float64 is left here, as the sizing pass threw for every type without a scalar
        // size.
        default:
            at = putScalar(at, value.type(), *value.number());
            break;
        }
    }
    m_bytes = *bytes;
    m_owner = std::move(bytes);
}

void FbxScalarRun::forEach(const std::function<void(const FbxValue&)>& visit) const
{
    // The walk stops when the cursor lands exactly on the end and does not consult the count, so
    // the bytes must hold whole scalars.
    for (Cursor cursor(*this); !cursor.atEnd(); cursor.next())
        visit(cursor.value());
}

FbxValue FbxScalarRun::Cursor::value() const
{
    switch (type()) {
    case FbxValueType::Boolean:
        return FbxValue::booleanByte(byte());
    case FbxValueType::Int16:
        return FbxValue::int16(load<std::int16_t>());
    case FbxValueType::Int32:
        return FbxValue::int32(load<std::int32_t>());
    case FbxValueType::Int64:
        return FbxValue::int64(load<std::int64_t>());
    case FbxValueType::Float32:
        return FbxValue::float32(load<float>());
    default:
        return FbxValue::float64(load<double>());
    }
}

} // namespace platform::fbx
