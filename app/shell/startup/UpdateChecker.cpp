/*
 * Tells the update server which installation runs which build and offers an update when the reply
 * names a higher one. run() works in a fixed order: get or make the token, post it with the build,
 * log the reply, parse it and compare. A failed post puts a fixed failure text in the reply, which
 * is logged and parses to no number, so run() needs no error branch of its own.
 */
#include "app/shell/startup/UpdateChecker.h"

#include "app/shell/startup/UpdateAvailableDialog.h"
#include "base/core/util/Log.h"
#include "base/core/xml/NodeContainer.h"
#include "platform/net/FormPost.h"
#include "platform/net/Url.h"
#include "platform/ui/framework/ApplicationProfile.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>

UpdateChecker::UpdateChecker(Setup setup) : m_setup(std::move(setup)) {}

std::string UpdateChecker::configuredUrl(const platform::ui::ApplicationProfile& profile)
{
    return profile.getString(kSettingsSection, kUpdateUrlValue, kDefaultUpdateUrl);
}

void UpdateChecker::run(bool forceNewId)
{
    const std::string id = getInstallationId(forceNewId);
    // The token goes in as it is: it is made of hexadecimal digits and
    // dashes, which need no encoding.
    const std::string body = "m=" + id + "&" + "b=" + std::to_string(m_setup.build);
    std::string reply;
    post(m_setup.url, body, reply);
    Log::getInstance().write(reply);
    // The reply is already in the log; one that names no build shows nothing.
    const std::optional<int> newest = replyNumber(reply);
    // Strictly higher: for build 7332 a reply of 7332 shows nothing, while 7400 shows the dialog.
    if (newest && m_setup.build < *newest)
        showUpdateAvailable();
}

std::string UpdateChecker::getInstallationId(bool forceNewId)
{
    const platform::ui::ApplicationProfile* profile = m_setup.profile;
    // Forcing a new id skips only the read; the new token still replaces the stored one below.
    if (profile && !forceNewId) {
        std::string stored = profile->getString(kSettingsSection, kIdValue);
        if (!stored.empty())
            return stored;
    }
    std::string token = newToken();
    if (profile)
        profile->writeString(kSettingsSection, kIdValue, token);
    return token;
}

bool UpdateChecker::post(const std::string& url, const std::string& body, std::string& reply)
{
    const std::optional<platform::net::Url> server = platform::net::Url::parse(url);
    if (!server) {
        reply = kFailedReply;
        return false;
    }
    platform::net::FormPostRequest request;
    request.url = server->text();
    request.contentType = kContentType;
    request.body = body;
    request.timeout = m_setup.timeout;
    request.maxReplyBytes = kMaxReplyBytes;
    const platform::net::FormPostReply answer = platform::net::FormPost::send(request);
    // An answer with another status counts as a failure too. A 200 answer without lines passes and
    // leaves reply as the caller gave it.
    if (!answer.answered || answer.status != kStatusOk) {
        reply = kFailedReply;
        return false;
    }
    // Each line replaces the one before: the reply is the last line.
    for (const std::string& line : answer.lines)
        reply = line;
    Log::getInstance().write(server->host + server->path + "?" + body);
    return true;
}

std::optional<int> UpdateChecker::replyNumber(const std::string& reply)
{
    long long value = 0;
    // The range is checked in long long, before the cast: with a 32-bit int, 2147483648 is refused
    // instead of turning into some other build.
    if (!AdvXMLParser::parseWholeInteger(reply, value) || value < kLowestBuild || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::string UpdateChecker::newToken()
{
    std::random_device source;
    std::uint8_t bytes[16];
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(source() & 0xFF);
    // A random identifier: version 4, variant 1.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // The mask keeps the random low bits and the marker fills the top ones: 0xFF becomes 0xBF
    // here, and 0x4F in byte 6.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 split the 16 bytes into 4, 2, 2, 2 and 6, which makes
        // 32 digits and 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0x0F];
    }
    return text;
}

void UpdateChecker::showUpdateAvailable()
{
    const std::string page = m_setup.profile ? m_setup.profile->getString(kSettingsSection, kUpdatePageValue) : "";
    UpdateAvailableDialog dialog(page);
    dialog.DoModal();
}
