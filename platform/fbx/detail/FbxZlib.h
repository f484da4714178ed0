#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::fbx::detail {

// Inflates a zlib stream that must give exactly `expectedBytes` bytes and
// end with the compressed bytes; the output grows only as data comes out, so
// a small stream claiming a huge array allocates nothing ahead. On failure
// returns false with the problem.
bool inflateFbxArray(std::string_view compressed, std::size_t expectedBytes, std::string& bytes, std::string& problem);

// A zlib stream of the bytes.
std::string deflateFbxArray(std::string_view bytes);

} // namespace platform::fbx::detail
