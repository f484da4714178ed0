#pragma once

namespace platform::gl {

class Context;

// Keeps a context current on the calling thread for the lifetime of the
// object and leaves the thread without one at its end.
class CurrentContext {
public:
    explicit CurrentContext(Context& context);
    ~CurrentContext();
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;
};

} // namespace platform::gl
