#pragma once

#include "platform/fbx/FbxRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fbx {

// A record's long run of scalar values (booleans, integers and floats) held
// as the binary form lays them out, a type code and the value's
// little-endian bytes each: a long take's keys are millions of scalars, and
// a value object for each took twice the file's bytes and most of a read's
// time. The readers keep such runs as a record's madeValues.
class FbxScalarRun : public FbxValueSource {
    // Told by a table: a run is walked a scalar at a time, millions of them.
    static constexpr std::array<std::uint8_t, 256> kScalarSizes = [] {
        std::array<std::uint8_t, 256> sizes{};
        sizes[static_cast<unsigned char>(FbxValueType::Boolean)] = 1;
        sizes[static_cast<unsigned char>(FbxValueType::Int16)] = 2;
        sizes[static_cast<unsigned char>(FbxValueType::Int32)] = 4;
        sizes[static_cast<unsigned char>(FbxValueType::Float32)] = 4;
        sizes[static_cast<unsigned char>(FbxValueType::Int64)] = 8;
        sizes[static_cast<unsigned char>(FbxValueType::Float64)] = 8;
        return sizes;
    }();

public:
    // Runs shorter than this are kept as values.
    static constexpr std::size_t kShortest = 64;

    // The bytes of that many scalars as the binary form lays them out, which
    // the caller has checked, copied.
    FbxScalarRun(std::string_view bytes, std::size_t count);
    // The same bytes where they lie in memory that `owner` keeps, such as a
    // file's bytes, which the run keeps: a long take's keys are most of its
    // file, and a copy of them cost as much as the read.
    FbxScalarRun(std::shared_ptr<const void> owner, std::string_view bytes, std::size_t count)
        : m_owner(std::move(owner)), m_bytes(bytes), m_count(count)
    {
    }
    // Scalar values; nothing else is taken.
    explicit FbxScalarRun(const std::vector<FbxValue>& values);

    std::size_t size() const override { return m_count; }
    // Whether the reader that made the run found each of its numbers finite,
    // so that a check of them has nothing left to look at; false when
    // nobody looked.
    bool allFinite() const { return m_allFinite; }
    void setAllFinite() { m_allFinite = true; }
    void forEach(const std::function<void(const FbxValue&)>& visit) const override;

    // The bytes a scalar of the type code takes after its code, or 0 when
    // the code is no scalar's.
    static std::size_t scalarSize(char typeCode) { return kScalarSizes[static_cast<unsigned char>(typeCode)]; }

    // Walks the run a scalar at a time.
    class Cursor {
    public:
        explicit Cursor(const FbxScalarRun& run) : m_at(run.m_bytes.data()), m_end(m_at + run.m_bytes.size()) {}
        bool atEnd() const { return m_at == m_end; }
        FbxValueType type() const { return static_cast<FbxValueType>(*m_at); }
        // A boolean's byte.
        std::uint8_t byte() const { return static_cast<std::uint8_t>(m_at[1]); }
        // An integer's value, widened.
        std::int64_t whole() const
        {
            switch (type()) {
            case FbxValueType::Boolean:
                return byte();
            case FbxValueType::Int16:
                return load<std::int16_t>();
            case FbxValueType::Int32:
                return load<std::int32_t>();
            default:
                return load<std::int64_t>();
            }
        }
        // A number as a double; a boolean as its byte.
        double number() const
        {
            switch (type()) {
            case FbxValueType::Float64:
                return load<double>();
            case FbxValueType::Float32:
                return load<float>();
            default:
                return static_cast<double>(whole());
            }
        }
        void next() { m_at += 1 + scalarSize(*m_at); }
        // The value at the cursor.
        FbxValue value() const;

    private:
        template <class T>
        T load() const
        {
            T value;
            std::memcpy(&value, m_at + 1, sizeof value);
            return value;
        }

        const char* m_at;
        const char* m_end;
    };

private:
    std::shared_ptr<const void> m_owner;
    std::string_view m_bytes;
    std::size_t m_count = 0;
    bool m_allFinite = false;
};

} // namespace platform::fbx
