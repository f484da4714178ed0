/*
 * Runs Url::parse over a table of addresses, then checks Url::text on one parsed result. Each row
 * pairs an input with the parts expected from it, or marks it as one to be refused, and a single
 * parameterised body compares them. Rows share no state, so a new case needs only a new row.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct UrlCase {
    std::string text;
    bool valid;
    std::string scheme;
    std::string host;
    int port;
    std::string path;
};

class UrlParseTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlParseTest, TakesAnAddressApart)
{
    const UrlCase& c = GetParam();
    const std::optional<platform::net::Url> url = platform::net::Url::parse(c.text);
    ASSERT_EQ(url.has_value(), c.valid) << c.text;
    // A refused address leaves the optional empty, so the parts must not be read; the blank fields
    // in such rows are only fillers.
    if (!c.valid)
        return;
    EXPECT_EQ(url->scheme, c.scheme);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
    EXPECT_EQ(url->secure(), c.scheme == "https");
}

// A missing port becomes 80 or 443 by scheme and a missing path becomes "/". The query stays in
// the path, the fragment is dropped, and only the scheme is lowercased.
INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlParseTest,
    ::testing::Values(UrlCase{"http://updates.example", true, "http", "updates.example", 80, "/"},
                      UrlCase{"http://updates.example/", true, "http", "updates.example", 80, "/"},
                      UrlCase{"https://updates.example/check", true, "https", "updates.example", 443, "/check"},
                      UrlCase{"http://127.0.0.1:8080/a/b?x=1#top", true, "http", "127.0.0.1", 8080, "/a/b?x=1"},
                      UrlCase{"HTTP://Host.Example:81", true, "http", "Host.Example", 81, "/"},
                      UrlCase{"", false, "", "", 0, ""}, UrlCase{"updates.example/check", false, "", "", 0, ""},
                      UrlCase{"ftp://updates.example/", false, "", "", 0, ""},
                      UrlCase{"file:///etc/passwd", false, "", "", 0, ""}, UrlCase{"http://", false, "", "", 0, ""},
                      UrlCase{"http://host:99999/", false, "", "", 0, ""}));

TEST(UrlTextTest, PutsThePartsBackTogether)
{
    const std::optional<platform::net::Url> url = platform::net::Url::parse("https://updates.example/check");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->text(), "https://updates.example:443/check");
}

} // namespace
