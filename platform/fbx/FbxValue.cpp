#include "platform/fbx/FbxValue.h"

#include "platform/fbx/FbxSameDouble.h"

#include <stdexcept>

namespace platform::fbx {

namespace {

constexpr std::uint8_t kFbxTrueLetter = 'T';
constexpr std::uint8_t kFbxFalseLetter = 'F';
constexpr std::uint8_t kFbxNoLetter = 'N';

template <class T>
const T& fbxPayloadAs(const std::variant<std::uint8_t, std::int16_t, std::int32_t, std::int64_t, float, double,
                                         std::string, std::vector<std::uint8_t>, std::vector<std::int32_t>,
                                         std::vector<std::int64_t>, std::vector<float>, std::vector<double>>& payload,
                      const char* what)
{
    const T* held = std::get_if<T>(&payload);
    if (!held)
        throw std::logic_error(std::string("FBX value is not ") + what);
    return *held;
}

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

FbxValue FbxValue::boolean(bool value) { return {FbxValueType::Boolean, value ? kFbxTrueLetter : kFbxFalseLetter}; }
FbxValue FbxValue::booleanByte(std::uint8_t byte) { return {FbxValueType::Boolean, byte}; }
FbxValue FbxValue::int16(std::int16_t value) { return {FbxValueType::Int16, value}; }
FbxValue FbxValue::int32(std::int32_t value) { return {FbxValueType::Int32, value}; }
FbxValue FbxValue::int64(std::int64_t value) { return {FbxValueType::Int64, value}; }
FbxValue FbxValue::float32(float value) { return {FbxValueType::Float32, value}; }
FbxValue FbxValue::float64(double value) { return {FbxValueType::Float64, value}; }
FbxValue FbxValue::string(std::string text) { return {FbxValueType::String, std::move(text)}; }
FbxValue FbxValue::raw(std::string bytes) { return {FbxValueType::Raw, std::move(bytes)}; }

FbxValue FbxValue::booleanArray(std::vector<std::uint8_t> bytes, FbxArrayEncoding encoding)
{
    return {FbxValueType::BooleanArray, std::move(bytes), encoding};
}
FbxValue FbxValue::int32Array(std::vector<std::int32_t> values, FbxArrayEncoding encoding)
{
    return {FbxValueType::Int32Array, std::move(values), encoding};
}
FbxValue FbxValue::int64Array(std::vector<std::int64_t> values, FbxArrayEncoding encoding)
{
    return {FbxValueType::Int64Array, std::move(values), encoding};
}
FbxValue FbxValue::float32Array(std::vector<float> values, FbxArrayEncoding encoding)
{
    return {FbxValueType::Float32Array, std::move(values), encoding};
}
FbxValue FbxValue::float64Array(std::vector<double> values, FbxArrayEncoding encoding)
{
    return {FbxValueType::Float64Array, std::move(values), encoding};
}

bool FbxValue::isArray() const
{
    switch (m_type) {
    case FbxValueType::BooleanArray:
    case FbxValueType::Int32Array:
    case FbxValueType::Int64Array:
    case FbxValueType::Float32Array:
    case FbxValueType::Float64Array:
        return true;
    default:
        return false;
    }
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
    return byte != 0 && byte != kFbxFalseLetter && byte != kFbxNoLetter;
}

std::uint8_t FbxValue::booleanByte() const { return fbxPayloadAs<std::uint8_t>(m_payload, "a boolean"); }

std::optional<std::int64_t> FbxValue::integer() const
{
    switch (m_type) {
    case FbxValueType::Boolean:
        return std::get<std::uint8_t>(m_payload);
    case FbxValueType::Int16:
        return std::get<std::int16_t>(m_payload);
    case FbxValueType::Int32:
        return std::get<std::int32_t>(m_payload);
    case FbxValueType::Int64:
        return std::get<std::int64_t>(m_payload);
    default:
        return std::nullopt;
    }
}

std::optional<double> FbxValue::number() const
{
    if (m_type == FbxValueType::Float32)
        return std::get<float>(m_payload);
    if (m_type == FbxValueType::Float64)
        return std::get<double>(m_payload);
    if (const std::optional<std::int64_t> whole = integer())
        return static_cast<double>(*whole);
    return std::nullopt;
}

std::optional<float> FbxValue::float32Value() const
{
    if (m_type == FbxValueType::Float32)
        return std::get<float>(m_payload);
    if (m_type == FbxValueType::Float64)
        return static_cast<float>(std::get<double>(m_payload));
    return std::nullopt;
}

const std::string& FbxValue::text() const { return fbxPayloadAs<std::string>(m_payload, "a string"); }

const std::vector<std::uint8_t>& FbxValue::booleanArray() const
{
    return fbxPayloadAs<std::vector<std::uint8_t>>(m_payload, "a boolean array");
}
const std::vector<std::int32_t>& FbxValue::int32Array() const
{
    return fbxPayloadAs<std::vector<std::int32_t>>(m_payload, "a 32-bit integer array");
}
const std::vector<std::int64_t>& FbxValue::int64Array() const
{
    return fbxPayloadAs<std::vector<std::int64_t>>(m_payload, "a 64-bit integer array");
}
const std::vector<float>& FbxValue::float32Array() const
{
    return fbxPayloadAs<std::vector<float>>(m_payload, "a 32-bit float array");
}
const std::vector<double>& FbxValue::float64Array() const
{
    return fbxPayloadAs<std::vector<double>>(m_payload, "a 64-bit float array");
}

std::size_t FbxValue::arraySize() const
{
    return std::visit(
        [](const auto& held) -> std::size_t {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::string> || std::is_arithmetic_v<Held>)
                return 0;
            else
                return held.size();
        },
        m_payload);
}

const std::string& FbxValue::keptCompressed() const
{
    static const std::string kNone;
    return m_keptCompressed ? *m_keptCompressed : kNone;
}

FbxValue FbxValue::withKeptCompressed(std::string compressed) &&
{
    m_keptCompressed = compressed.empty() ? nullptr : std::make_shared<const std::string>(std::move(compressed));
    return std::move(*this);
}

bool FbxValue::operator==(const FbxValue& other) const
{
    if (m_type != other.m_type || m_encoding != other.m_encoding)
        return false;
    switch (m_type) {
    case FbxValueType::Float32:
        return fbxSameFloat(std::get<float>(m_payload), std::get<float>(other.m_payload));
    case FbxValueType::Float64:
        return fbxSameDouble(std::get<double>(m_payload), std::get<double>(other.m_payload));
    case FbxValueType::Float32Array:
        return fbxSameBits(float32Array(), other.float32Array());
    case FbxValueType::Float64Array:
        return fbxSameBits(float64Array(), other.float64Array());
    default:
        return m_payload == other.m_payload;
    }
}

std::optional<FbxValueType> fbxValueTypeFromCode(char code)
{
    static constexpr FbxValueType kEveryType[] = {
        FbxValueType::Boolean,      FbxValueType::Int16,        FbxValueType::Int32,
        FbxValueType::Int64,        FbxValueType::Float32,      FbxValueType::Float64,
        FbxValueType::String,       FbxValueType::Raw,          FbxValueType::BooleanArray,
        FbxValueType::Int32Array,   FbxValueType::Int64Array,   FbxValueType::Float32Array,
        FbxValueType::Float64Array,
    };
    for (FbxValueType type : kEveryType)
        if (static_cast<char>(type) == code)
            return type;
    return std::nullopt;
}

} // namespace platform::fbx
