#pragma once

#include <stdexcept>

namespace platform::gl {

// A context that could not be made or bound, or a context used on a thread
// that does not own it.
class ContextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform::gl
