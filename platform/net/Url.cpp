/*
 * Takes an address apart with libcurl's URL parser and can write it out again. Url::parse() yields
 * nothing as soon as curl rejects the text, a needed part is absent or the scheme is not http or
 * https.
 */
#include "platform/net/Url.h"

#include "platform/net/detail/CurlSession.h"

#include <curl/curl.h>

#include <memory>

namespace platform::net {

namespace {

struct UrlHandleRelease {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

// One part of the parsed address; nothing when it is absent.
std::optional<std::string> urlPart(CURLU* handle, CURLUPart part, unsigned int flags)
{
    // curl allocates the text, so it is copied and then given back with curl_free.
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, flags) != CURLUE_OK || !text)
        return std::nullopt;
    std::string copy(text);
    curl_free(text);
    return copy;
}

} // namespace

std::string Url::text() const
{
    return scheme + "://" + host + ":" + std::to_string(port) + path;
}

std::optional<Url> Url::parse(const std::string& text)
{
    detail::ensureCurlInitialised();
    std::unique_ptr<CURLU, UrlHandleRelease> handle(curl_url());
    // Without flags curl does not guess a missing scheme, so "host/a" is refused.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    Url url;
    const auto scheme = urlPart(handle.get(), CURLUPART_SCHEME, 0);
    const auto host = urlPart(handle.get(), CURLUPART_HOST, 0);
    // The flag makes curl supply the scheme's port when the address names none.
    const auto port = urlPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || host->empty() || !port)
        return std::nullopt;
    // Only the web's own schemes: an address from the settings must not
    // reach files or other services on this machine.
    if (*scheme != "http" && *scheme != "https")
        return std::nullopt;
    url.scheme = *scheme;
    url.host = *host;
    try {
        url.port = std::stoi(*port);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    url.path = urlPart(handle.get(), CURLUPART_PATH, 0).value_or("/");
    if (url.path.empty())
        url.path = "/";
    // curl returns the query without its "?": "/a" and "x=1" become "/a?x=1".
    if (const auto query = urlPart(handle.get(), CURLUPART_QUERY, 0))
        url.path += "?" + *query;
    return url;
}

} // namespace platform::net
