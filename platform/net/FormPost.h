#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace platform::net {

// What to send: one body with its content type to an http or https address,
// within a time-out that bounds connecting and the whole exchange, and the
// most bytes of reply body that are taken in.
struct FormPostRequest {
    static constexpr std::size_t kDefaultMaxReplyBytes = 64 * 1024;

    std::string url;
    std::string contentType;
    std::string body;
    std::chrono::milliseconds timeout{0};
    std::size_t maxReplyBytes = kDefaultMaxReplyBytes;
};

// What came back. `answered` is false when no reply with a status arrived
// (no such address, refused, timed out, a broken reply, a body longer than
// the request allows); `error` then says why. The reply's body is cut into lines at "\n", each without its line end
// ("\r\n" too); text after the last line end is a line of its own.
struct FormPostReply {
    bool answered = false;
    int status = 0;
    std::vector<std::string> lines;
    std::string error;
};

// One HTTP POST. Redirects are not followed, and an https peer's
// certificate and name are checked as the system's trust store says. A
// time-out of zero or less counts as the shortest one.
class FormPost {
public:
    static FormPostReply send(const FormPostRequest& request);
    // The reply body cut into lines as described above.
    static std::vector<std::string> splitLines(const std::string& body);
};

} // namespace platform::net
