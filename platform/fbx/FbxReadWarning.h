#pragma once

#include <string>

namespace platform::fbx {

// What a read found in a file that it does not refuse but that may not be
// what the file meant: a record of a name its list never holds, a model
// connected to nothing. The line is the record's in the ASCII form, 0 in
// the binary one.
struct FbxReadWarning {
    int line = 0;
    std::string text;

    bool operator==(const FbxReadWarning&) const = default;
};

} // namespace platform::fbx
