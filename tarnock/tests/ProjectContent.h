#pragma once

#include "platform/os/ByteWriter.h"
#include "tarnock/ProjectFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The inflated content of a project of the given size without a background,
// with the built-in figure types only and `frames` empty frames.
inline std::string EmptyFramesContent(std::int32_t width, std::int32_t height, std::int32_t frames)
{
    platform::os::ByteWriter out;
    out.writeU8(kProjectVersion);
    out.writeU8(0);
    out.writeI32(width);
    out.writeI32(height);
    out.writeU8(2);
    out.writeI32(frames);
    out.writeZeros(static_cast<std::size_t>(frames));
    return out.take();
}
