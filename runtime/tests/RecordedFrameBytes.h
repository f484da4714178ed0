#pragma once

#include "base/core/framebuffer/FrameBuffer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace runtimetest {

// The recorded frames of a buffer (frame 1 on) as raw bytes, one string per
// frame: its number, then each table's length and contents (transforms,
// vectors, reals, flags, unsigned ints). Two runs that record the same
// bytes simulated the same motion to the last bit.
inline std::vector<std::string> recordedFrameBytes(FrameBuffer& buffer)
{
    std::vector<std::string> result;
    for (const FrameBuffer::Frame& frame : buffer.getFrames()) {
        if (frame.frameNumber < FrameBuffer::kFirstRecordedFrame)
            continue;
        std::string bytes;
        const auto put = [&bytes](const void* data, std::size_t size) {
            bytes.append(static_cast<const char*>(data), size);
        };
        const auto putTable = [&](const auto& table) {
            using Entry = typename std::decay_t<decltype(table)>::value_type;
            static_assert(std::is_trivially_copyable_v<Entry>);
            const std::size_t count = table.size();
            put(&count, sizeof count);
            put(table.data(), count * sizeof(Entry));
        };
        put(&frame.frameNumber, sizeof frame.frameNumber);
        putTable(std::vector<FrameBuffer::Frame::StoredTM>(frame.transforms.begin(), frame.transforms.end()));
        putTable(frame.vectors);
        putTable(frame.reals);
        putTable(frame.flags);
        putTable(frame.unsignedInts);
        result.push_back(std::move(bytes));
    }
    return result;
}

// The first frame (counted from 0) at which two recordings differ; the
// shorter one's length when one is a prefix of the other, -1 when equal.
inline int firstDifferingFrame(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return static_cast<int>(i);
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()));
}

} // namespace runtimetest
