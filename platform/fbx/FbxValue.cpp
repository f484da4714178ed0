/*
 * Makes, shares, compares and reads back the typed values of records. Scalars lie in the value's
 * own union, while texts and arrays lie in a counted Held block that copies point to. The type
 * decides which union member is live, so the accessors test it before they touch the payload.
 * Copying adds a reference, moving hands it over, and the last value to let go deletes the block.
 * A shared block is never changed: attaching compressed bytes first gives the value a block of its
 * own.
 */
#include "platform/fbx/FbxValue.h"

#include "platform/fbx/FbxSameDouble.h"

#include <array>
#include <atomic>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace platform::fbx {

namespace {

constexpr std::uint8_t kFbxTrueLetter = 'T';
constexpr std::uint8_t kFbxFalseLetter = 'F';
constexpr std::uint8_t kFbxNoLetter = 'N';

// Floats go through the same-float helpers rather than !=, under which a NaN would differ from
// itself and 0.0 would equal -0.0.
template <class T>
bool fbxSameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if constexpr (std::is_same_v<T, float>) {
            if (!fbxSameFloat(a[i], b[i]))
                return false;
        } else if constexpr (std::is_same_v<T, double>) {
            if (!fbxSameDouble(a[i], b[i]))
                return false;
        } else if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

// A text or an array with the compressed bytes it was read from, shared by
// the copies of its value.
struct FbxValue::Held {
    // String and Raw share the std::string alternative, so only the value's type tells them apart
    // and text() serves both.
    std::variant<std::string, std::vector<std::uint8_t>, std::vector<std::int32_t>, std::vector<std::int64_t>,
                 std::vector<float>, std::vector<double>>
        payload;
    std::string keptCompressed;
    // Starts at 1 for the value that creates the block; the constructor taking a Held therefore
    // adds no reference.
    std::atomic<std::size_t> references{1};
};

FbxValue FbxValue::boolean(bool value) { return booleanByte(value ? kFbxTrueLetter : kFbxFalseLetter); }
FbxValue FbxValue::string(std::string text)
{
    return {FbxValueType::String, new Held{std::move(text), {}}, FbxArrayEncoding::Raw};
}
FbxValue FbxValue::raw(std::string bytes)
{
    return {FbxValueType::Raw, new Held{std::move(bytes), {}}, FbxArrayEncoding::Raw};
}

FbxValue FbxValue::booleanArray(std::vector<std::uint8_t> bytes, FbxArrayEncoding encoding)
{
    return {FbxValueType::BooleanArray, new Held{std::move(bytes), {}}, encoding};
}
FbxValue FbxValue::int32Array(std::vector<std::int32_t> values, FbxArrayEncoding encoding)
{
    return {FbxValueType::Int32Array, new Held{std::move(values), {}}, encoding};
}
FbxValue FbxValue::int64Array(std::vector<std::int64_t> values, FbxArrayEncoding encoding)
{
    return {FbxValueType::Int64Array, new Held{std::move(values), {}}, encoding};
}
FbxValue FbxValue::float32Array(std::vector<float> values, FbxArrayEncoding encoding)
{
    return {FbxValueType::Float32Array, new Held{std::move(values), {}}, encoding};
}
FbxValue FbxValue::float64Array(std::vector<double> values, FbxArrayEncoding encoding)
{
    return {FbxValueType::Float64Array, new Held{std::move(values), {}}, encoding};
}

// Takes over the block's first reference. The payload's alternative must fit the type, since
// comparison and arraySize choose their path by type alone.
FbxValue::FbxValue(FbxValueType type, Held* held, FbxArrayEncoding encoding) : m_type(type), m_encoding(encoding)
{
    m_payload.held = held;
}

// Call only when the payload is a Held pointer. Relaxed order is enough: the value copied from
// already holds a reference, so the count cannot drop to zero meanwhile.
void FbxValue::addReference() noexcept { m_payload.held->references.fetch_add(1, std::memory_order_relaxed); }

FbxValue& FbxValue::operator=(const FbxValue& other) noexcept
{
    if (this != &other) {
        // The copy takes its reference before the move assignment drops the old one, so a block
        // shared by both sides survives.
        FbxValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

FbxValue& FbxValue::operator=(FbxValue&& other) noexcept
{
    if (this != &other) {
        // Must come before the payload and type are overwritten, as release needs both to find the
        // old block.
        release();
        m_payload = other.m_payload;
        m_type = other.m_type;
        m_encoding = other.m_encoding;
        // As a boolean the source no longer counts as a holder, so its destructor will not drop
        // the reference that moved here.
        other.m_type = FbxValueType::Boolean;
        other.m_payload.byte = 0;
    }
    return *this;
}

void FbxValue::releaseHeld() noexcept
{
    // fetch_sub answers the count before the drop, so 1 means this was the last holder. The
    // acquire-release order makes other threads' earlier use of the block happen before the
    // delete. The pointer is left as it was, so callers must replace it or be done with the value.
    if (m_payload.held->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete m_payload.held;
}

template <class T>
const T& FbxValue::heldAs(const char* what) const
{
    // holdsApart comes first because a scalar's union holds no pointer. get_if then gives null for
    // another element type, so int32Array() on an Int64Array throws instead of converting.
    const T* held = holdsApart() ? std::get_if<T>(&m_payload.held->payload) : nullptr;
    if (!held)
        throw std::logic_error(std::string("FBX value is not ") + what);
    return *held;
}

bool FbxValue::isNumber() const
{
    switch (m_type) {
    case FbxValueType::Boolean:
    case FbxValueType::Int16:
    case FbxValueType::Int32:
    case FbxValueType::Int64:
    case FbxValueType::Float32:
    case FbxValueType::Float64:
        return true;
    default:
        return false;
    }
}

bool FbxValue::asBool() const
{
    const std::uint8_t byte = booleanByte();
    // Every other byte counts as true: 1, 'T' and 'Y' alike.
    return byte != 0 && byte != kFbxFalseLetter && byte != kFbxNoLetter;
}

std::uint8_t FbxValue::booleanByte() const
{
    if (m_type != FbxValueType::Boolean)
        throw std::logic_error("FBX value is not a boolean");
    return m_payload.byte;
}

std::optional<float> FbxValue::float32Value() const
{
    // Integers and booleans answer none here, although number() would widen them.
    if (m_type == FbxValueType::Float32)
        return m_payload.single;
    if (m_type == FbxValueType::Float64)
        return static_cast<float>(m_payload.real);
    return std::nullopt;
}

const std::string& FbxValue::text() const { return heldAs<std::string>("a string"); }

const std::vector<std::uint8_t>& FbxValue::booleanArray() const
{
    return heldAs<std::vector<std::uint8_t>>("a boolean array");
}
const std::vector<std::int32_t>& FbxValue::int32Array() const
{
    return heldAs<std::vector<std::int32_t>>("a 32-bit integer array");
}
const std::vector<std::int64_t>& FbxValue::int64Array() const
{
    return heldAs<std::vector<std::int64_t>>("a 64-bit integer array");
}
const std::vector<float>& FbxValue::float32Array() const
{
    return heldAs<std::vector<float>>("a 32-bit float array");
}
const std::vector<double>& FbxValue::float64Array() const
{
    return heldAs<std::vector<double>>("a 64-bit float array");
}

std::size_t FbxValue::arraySize() const
{
    if (!isArray())
        return 0;
    return std::visit(
        [](const auto& held) -> std::size_t {
            // Needed only because visit compiles the lambda for each alternative; an array type
            // never holds a string.
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::string>)
                return 0;
            else
                return held.size();
        },
        m_payload.held->payload);
}

const std::string& FbxValue::keptCompressed() const
{
    // Static, because the caller gets a reference that must outlive the call.
    static const std::string kNone;
    return isArray() ? m_payload.held->keptCompressed : kNone;
}

FbxValue FbxValue::withKeptCompressed(std::string compressed) &&
{
    // A scalar or text comes back unchanged and the compressed bytes are dropped.
    if (!isArray())
        return std::move(*this);
    // Held values are shared: a value whose array others hold gets its own.
    if (m_payload.held->references.load(std::memory_order_acquire) != 1) {
        // The payload is copied before release, which may delete the old block. The other holders
        // keep that block with their own compressed bytes.
        Held* own = new Held{m_payload.held->payload, {}};
        release();
        m_payload.held = own;
    }
    m_payload.held->keptCompressed = std::move(compressed);
    return std::move(*this);
}

bool FbxValue::operator==(const FbxValue& other) const
{
    // Encoding counts, so equal numbers stored raw and zlib differ. The kept compressed bytes are
    // not compared.
    if (m_type != other.m_type || m_encoding != other.m_encoding)
        return false;
    switch (m_type) {
    case FbxValueType::Boolean:
        return m_payload.byte == other.m_payload.byte;
    case FbxValueType::Int16:
    case FbxValueType::Int32:
    case FbxValueType::Int64:
        // The three integer types are stored widened to 64 bits, so one comparison serves them.
        return m_payload.whole == other.m_payload.whole;
    case FbxValueType::Float32:
        return fbxSameFloat(m_payload.single, other.m_payload.single);
    case FbxValueType::Float64:
        return fbxSameDouble(m_payload.real, other.m_payload.real);
    case FbxValueType::Float32Array:
        return fbxSameBits(float32Array(), other.float32Array());
    case FbxValueType::Float64Array:
        return fbxSameBits(float64Array(), other.float64Array());
    default:
        // Texts, raw bytes, boolean and integer arrays end here; copies sharing a block are equal
        // without a look at their contents.
        return m_payload.held == other.m_payload.held || m_payload.held->payload == other.m_payload.held->payload;
    }
}

std::optional<FbxValueType> fbxValueTypeFromCode(char code)
{
    // A new type must be listed here too, or its code is answered with none.
    static constexpr FbxValueType kEveryType[] = {
        FbxValueType::Boolean,      FbxValueType::Int16,        FbxValueType::Int32,
        FbxValueType::Int64,        FbxValueType::Float32,      FbxValueType::Float64,
        FbxValueType::String,       FbxValueType::Raw,          FbxValueType::BooleanArray,
        FbxValueType::Int32Array,   FbxValueType::Int64Array,   FbxValueType::Float32Array,
        FbxValueType::Float64Array,
    };
    // Told by a table: a long take's file holds millions of codes.
    static constexpr std::array<bool, 256> kIsTypeCode = [] {
        std::array<bool, 256> table{};
        for (FbxValueType type : kEveryType)
            table[static_cast<unsigned char>(type)] = true;
        return table;
    }();
    // The cast keeps the index within 0 to 255 where plain char is signed.
    if (!kIsTypeCode[static_cast<unsigned char>(code)])
        return std::nullopt;
    return static_cast<FbxValueType>(code);
}

} // namespace platform::fbx
