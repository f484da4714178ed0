#pragma once

#include <cstddef>
#include <string>

namespace platform::fbx {

// What a read found in a file that it does not refuse but that may not be
// what the file meant: a record of a name its list never holds, a model
// connected to nothing. The line is the record's in the ASCII form, 0 in
// the binary one; the byte the record starts at in the binary form, 0 in
// the ASCII one.
struct FbxReadWarning {
    int line = 0;
    std::string text;
    std::size_t byte = 0;

    bool operator==(const FbxReadWarning&) const = default;
};

} // namespace platform::fbx
