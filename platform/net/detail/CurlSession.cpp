#include "platform/net/detail/CurlSession.h"

#include <curl/curl.h>

#include <mutex>

namespace platform::net::detail {

void ensureCurlInitialised()
{
    // curl_global_init is not safe to run twice at once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace platform::net::detail
