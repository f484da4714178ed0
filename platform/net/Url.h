#pragma once

#include <optional>
#include <string>

namespace platform::net {

// An address the suite sends requests to, taken apart: only http and https,
// always with a host. A missing port is the scheme's own (80, 443), an empty
// path is "/"; a query stays on the path, a fragment is dropped.
struct Url {
    static constexpr int kHttpPort = 80;
    static constexpr int kHttpsPort = 443;

    std::string scheme;
    std::string host;
    int port = kHttpPort;
    std::string path;

    bool secure() const { return scheme == "https"; }
    // "scheme://host:port/path".
    std::string text() const;

    // Nothing for text that is not such an address.
    static std::optional<Url> parse(const std::string& text);
};

} // namespace platform::net
