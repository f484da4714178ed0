#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::fbx {

// The value types of a record, each named by its type code in the binary form.
enum class FbxValueType : char {
    Boolean = 'C', // one byte: 0 or 1, or a letter ('T', 'Y', 'F', 'N', the key letters)
    Int16 = 'Y',
    Int32 = 'I',
    Int64 = 'L',
    Float32 = 'F',
    Float64 = 'D',
    String = 'S',
    Raw = 'R',
    BooleanArray = 'b',
    Int32Array = 'i',
    Int64Array = 'l',
    Float32Array = 'f',
    Float64Array = 'd',
};

// How an array is stored in the binary form.
enum class FbxArrayEncoding : std::uint32_t {
    Raw = 0,
    Zlib = 1,
};

// One typed value of a record. A value is replaced whole, never edited in
// place, so an array read compressed can keep its compressed bytes and be
// written back exactly as it was read.
// A curve's keys are a dozen scalars each and a long take holds millions of
// them: a scalar is held in the value itself, 16 bytes with its type, and
// only texts and arrays are held apart, shared by the copies of the value.
class FbxValue {
public:
    static FbxValue boolean(bool value);
    static FbxValue booleanByte(std::uint8_t byte)
    {
        FbxValue value(FbxValueType::Boolean);
        value.m_payload.byte = byte;
        return value;
    }
    static FbxValue int16(std::int16_t value) { return whole(FbxValueType::Int16, value); }
    static FbxValue int32(std::int32_t value) { return whole(FbxValueType::Int32, value); }
    static FbxValue int64(std::int64_t value) { return whole(FbxValueType::Int64, value); }
    static FbxValue float32(float number)
    {
        FbxValue value(FbxValueType::Float32);
        value.m_payload.single = number;
        return value;
    }
    static FbxValue float64(double number)
    {
        FbxValue value(FbxValueType::Float64);
        value.m_payload.real = number;
        return value;
    }
    static FbxValue string(std::string text);
    static FbxValue raw(std::string bytes);
    static FbxValue booleanArray(std::vector<std::uint8_t> bytes, FbxArrayEncoding encoding = FbxArrayEncoding::Raw);
    static FbxValue int32Array(std::vector<std::int32_t> values, FbxArrayEncoding encoding = FbxArrayEncoding::Raw);
    static FbxValue int64Array(std::vector<std::int64_t> values, FbxArrayEncoding encoding = FbxArrayEncoding::Raw);
    static FbxValue float32Array(std::vector<float> values, FbxArrayEncoding encoding = FbxArrayEncoding::Raw);
    static FbxValue float64Array(std::vector<double> values, FbxArrayEncoding encoding = FbxArrayEncoding::Raw);

    // Inline: a long record's values are made, moved and dropped millions
    // of times, and only texts and arrays hold anything apart.
    FbxValue(const FbxValue& other) noexcept
        : m_payload(other.m_payload), m_type(other.m_type), m_encoding(other.m_encoding)
    {
        if (holdsApart())
            addReference();
    }
    FbxValue(FbxValue&& other) noexcept
        : m_payload(other.m_payload), m_type(other.m_type), m_encoding(other.m_encoding)
    {
        // The moved-from value is left a boolean that holds nothing apart.
        other.m_type = FbxValueType::Boolean;
        other.m_payload.byte = 0;
    }
    FbxValue& operator=(const FbxValue& other) noexcept;
    FbxValue& operator=(FbxValue&& other) noexcept;
    ~FbxValue() { release(); }

    FbxValueType type() const { return m_type; }
    bool isArray() const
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
    bool isNumber() const; // a boolean, integer or float scalar

    // A boolean's byte; false for 0, 'F' and 'N'.
    bool asBool() const;
    std::uint8_t booleanByte() const;
    // Any integer scalar (and a boolean's byte), widened.
    std::optional<std::int64_t> integer() const
    {
        switch (m_type) {
        case FbxValueType::Boolean:
            return m_payload.byte;
        case FbxValueType::Int16:
        case FbxValueType::Int32:
        case FbxValueType::Int64:
            return m_payload.whole;
        default:
            return std::nullopt;
        }
    }
    // Any number scalar, as a double (exact for every float and for
    // integers up to 2^53).
    std::optional<double> number() const
    {
        if (m_type == FbxValueType::Float64)
            return m_payload.real;
        if (m_type == FbxValueType::Float32)
            return m_payload.single;
        if (const std::optional<std::int64_t> whole = integer())
            return static_cast<double>(*whole);
        return std::nullopt;
    }
    // A Float32 as stored, or a Float64 narrowed: a float written to the
    // ASCII form reads back as the double that equals it exactly.
    std::optional<float> float32Value() const;
    // The text of a String or the bytes of Raw.
    const std::string& text() const;

    const std::vector<std::uint8_t>& booleanArray() const;
    const std::vector<std::int32_t>& int32Array() const;
    const std::vector<std::int64_t>& int64Array() const;
    const std::vector<float>& float32Array() const;
    const std::vector<double>& float64Array() const;
    std::size_t arraySize() const;

    FbxArrayEncoding encoding() const { return m_encoding; }
    // The compressed bytes an array was read from, empty otherwise.
    const std::string& keptCompressed() const;
    // Marks a value read from compressed bytes with them.
    FbxValue withKeptCompressed(std::string compressed) &&;

    // Type, payload and encoding; floats compare by their bits.
    bool operator==(const FbxValue& other) const;

private:
    struct Held;
    union Payload {
        std::uint8_t byte; // Boolean
        std::int64_t whole; // Int16, Int32, Int64
        float single; // Float32
        double real; // Float64
        Held* held; // a text or an array
    };

    explicit FbxValue(FbxValueType type) : m_type(type) { m_payload.whole = 0; }
    static FbxValue whole(FbxValueType type, std::int64_t number)
    {
        FbxValue value(type);
        value.m_payload.whole = number;
        return value;
    }
    FbxValue(FbxValueType type, Held* held, FbxArrayEncoding encoding);
    bool holdsApart() const { return m_type == FbxValueType::String || m_type == FbxValueType::Raw || isArray(); }
    void addReference() noexcept;
    void release() noexcept
    {
        if (holdsApart())
            releaseHeld();
    }
    // Drops this value's reference to what it holds apart.
    void releaseHeld() noexcept;
    template <class T>
    const T& heldAs(const char* what) const;

    Payload m_payload;
    FbxValueType m_type;
    FbxArrayEncoding m_encoding = FbxArrayEncoding::Raw;
};

// The type code of a byte of the binary form, if it is one.
std::optional<FbxValueType> fbxValueTypeFromCode(char code);

} // namespace platform::fbx
