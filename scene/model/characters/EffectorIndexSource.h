#pragma once

#include <string>

namespace QXData {

// Where the run-time forms of calibrations and desired poses find the index
// that the run gave each effector; the character data answers it.
class EffectorIndexSource {
public:
    virtual ~EffectorIndexSource() = default;

    // The index the last incarnation gave the named effector. A name the
    // character does not know throws NotFoundException ("Effector").
    virtual int getEffectorIndex(const std::string& effectorName) const = 0;
};

} // namespace QXData
