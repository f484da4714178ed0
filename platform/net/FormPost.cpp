/*
 * Sends one POST through libcurl and turns the outcome into a FormPostReply, with failures
 * described in its error text. send() has Url::parse() vet the address, sets up a fresh handle,
 * and lets appendFormPostReply() gather the body up to the cap. splitLines() then cuts that body
 * into lines. Calls share only curl's process-wide set-up.
 */
#include "platform/net/FormPost.h"

#include "platform/net/Url.h"
#include "platform/net/detail/CurlSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string>

namespace platform::net {

namespace {

// Deleters for unique_ptr, so that each early return in send() frees what curl allocated.
struct EasyHandleRelease {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListRelease {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The reply body as it comes, up to the request's cap.
struct FormPostBody {
    std::string received;
    std::size_t cap = 0;
    bool overCap = false;
};

std::size_t appendFormPostReply(char* data, std::size_t size, std::size_t count, void* target)
{
    auto& body = *static_cast<FormPostBody*>(target);
    const std::size_t bytes = size * count;
    // Subtracting avoids an overflowing sum, and received never exceeds the cap, so the difference
    // cannot wrap. With a cap of 4096 and 4000 bytes received, 96 more are taken but 97 stop the
    // transfer.
    if (bytes > body.cap - body.received.size()) {
        // Taking less than was handed over makes the transfer stop here.
        body.overCap = true;
        return 0;
    }
    body.received.append(data, bytes);
    return bytes;
}

// answered stays false and status 0, their defaults.
FormPostReply formPostFailure(std::string why)
{
    FormPostReply reply;
    reply.error = std::move(why);
    return reply;
}

} // namespace

FormPostReply FormPost::send(const FormPostRequest& request)
{
    // Only addresses the suite's own parser accepts (http and https).
    if (!Url::parse(request.url))
        return formPostFailure("not an http or https address: \"" + request.url + "\"");
    detail::ensureCurlInitialised();
    std::unique_ptr<CURL, EasyHandleRelease> easy(curl_easy_init());
    if (!easy)
        return formPostFailure("no HTTP session could be made");
    CURL* handle = easy.get();
    // curl does not copy the list, so it has to live until the transfer is over. This header
    // replaces the content type curl would send by itself.
    std::unique_ptr<curl_slist, HeaderListRelease> headers(
        curl_slist_append(nullptr, ("Content-Type: " + request.contentType).c_str()));
    if (!headers)
        return formPostFailure("no memory for the request's headers");
    FormPostBody body;
    body.cap = request.maxReplyBytes;
    // Zeroed, so an empty text after a failure means curl left no message and the general one for
    // the code is used.
    char errorText[CURL_ERROR_SIZE] = {};
    // curl reads 0 as "use the default", which for the whole transfer means no limit; at least 1
    // ms keeps it bounded.
    const long timeoutMs = static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, request.timeout.count()));

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Called from any thread: no signals for time-outs.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // curl keeps only the pointer; the request outlives the transfer. The explicit size below lets
    // the body hold zero bytes.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendFormPostReply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode result = curl_easy_perform(handle);
    // Comes before the result check, because curl reports a stopped write callback only as a
    // general write error.
    if (body.overCap)
        return formPostFailure("the reply is longer than " + std::to_string(request.maxReplyBytes) +
                               " bytes; it was not read further");
    if (result != CURLE_OK)
        return formPostFailure(errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(result)));
    // A 404 or 500 gets this far too: curl counts it as a completed transfer, and the caller sees
    // the status.
    long status = 0;
    if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status == 0)
        return formPostFailure("the reply carried no status");
    FormPostReply reply;
    reply.answered = true;
    reply.status = static_cast<int>(status);
    reply.lines = splitLines(body.received);
    return reply;
}

std::vector<std::string> FormPost::splitLines(const std::string& body)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < body.size()) {
        // For "a\n\nb" the ends found are 1, 2 and none, giving "a", "" and "b". A final "\n"
        // moves start to the body's size, which ends the loop without an extra empty line.
        const std::size_t end = body.find('\n', start);
        std::string line = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Drops a single "\r", also from a last line that has no "\n".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace platform::net
