/*
 * Sends real requests with FormPost::send() to a loopback server and checks both what the server
 * received and what the reply holds. formPostTo() builds each request with the form content type
 * and, unless told otherwise, the long time-out. The parameterised test covers statuses and line
 * cutting; others cover a refused connection, silence, an endless reply and unacceptable
 * addresses. splitLines() is also tested alone, without a server.
 */
#include "platform/net/FormPost.h"

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using platform::net::FormPost;
using platform::net::FormPostReply;
using platform::net::FormPostRequest;

// A server that answers gets the whole of a test's patience: on a busy
// machine its answer may be slow. Only the server that never answers is
// given a short time-out.
constexpr std::chrono::milliseconds kFormPostTestTimeout = Patience::kLimit;
constexpr const char* kFormType = "application/x-www-form-urlencoded";

FormPostRequest formPostTo(const std::string& url, const std::string& body,
                           std::chrono::milliseconds timeout = kFormPostTestTimeout)
{
    FormPostRequest request;
    request.url = url;
    request.contentType = kFormType;
    request.body = body;
    request.timeout = timeout;
    return request;
}

TEST(FormPostTest, SendsOnePostWithTheBodyAndItsType)
{
    LoopbackHttpServer server;
    server.answer(200, "ok\n");
    const FormPostReply reply = FormPost::send(formPostTo(server.url("/check"), "m=abc&b=7332"));
    ASSERT_TRUE(reply.answered) << reply.error;
    const std::vector<LoopbackHttpServer::Request> requests = server.requests();
    // One request means nothing was sent twice; it also guards the indexing below.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/check");
    EXPECT_EQ(requests[0].body, "m=abc&b=7332");
    // A count of 1 shows that the given type replaces curl's own header and is not added beside
    // it.
    EXPECT_EQ(requests[0].headerCount("Content-Type"), 1);
    EXPECT_EQ(requests[0].header("Content-Type"), kFormType);
    // "m=abc" is 5 characters, "&" is 1 and "b=7332" is 6, which makes 12.
    EXPECT_EQ(requests[0].header("Content-Length"), "12");
}

struct FormPostReplyCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    int status;
    std::string body;
    std::vector<std::string> lines;
};

class FormPostReplyTest : public ::testing::TestWithParam<FormPostReplyCase> {};

TEST_P(FormPostReplyTest, AnswersTheStatusAndTheLines)
{
    const FormPostReplyCase& c = GetParam();
    LoopbackHttpServer server;
    server.answer(c.status, c.body);
    const FormPostReply reply = FormPost::send(formPostTo(server.url(), "b=1"));
    ASSERT_TRUE(reply.answered) << reply.error;
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.lines, c.lines);
    EXPECT_TRUE(reply.error.empty());
}

// Error statuses with a reply still count as answered. An empty body gives no lines at all, while
// an empty line between two others is kept.
INSTANTIATE_TEST_SUITE_P(
    Replies, FormPostReplyTest,
    ::testing::Values(FormPostReplyCase{"OneLine", 200, "7400", {"7400"}},
                      FormPostReplyCase{"LineEnds", 200, "first\r\nsecond\n", {"first", "second"}},
                      FormPostReplyCase{"EmptyLineInside", 200, "a\n\nb", {"a", "", "b"}},
                      FormPostReplyCase{"Empty", 200, "", {}},
                      FormPostReplyCase{"NotFound", 404, "gone\n", {"gone"}},
                      FormPostReplyCase{"ServerError", 500, "", {}}),
    [](const ::testing::TestParamInfo<FormPostReplyCase>& info) { return std::string(info.param.name); });

TEST(FormPostTest, ARefusedConnectionIsNoAnswer)
{
    const FormPostReply reply =
        FormPost::send(formPostTo("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::refusedPort()) + "/", "b=1"));
    EXPECT_FALSE(reply.answered);
    // No reply came, so status keeps its default of 0.
    EXPECT_EQ(reply.status, 0);
    EXPECT_FALSE(reply.error.empty());
}

TEST(FormPostTest, AServerThatNeverAnswersEndsAtTheTimeOut)
{
    LoopbackHttpServer server;
    server.neverAnswer();
    const FormPostReply reply = FormPost::send(formPostTo(server.url(), "b=1", std::chrono::milliseconds(200)));
    EXPECT_FALSE(reply.answered);
    EXPECT_FALSE(reply.error.empty());
    // The request did reach the server, so the time ran out while waiting for the reply and not
    // while connecting.
    EXPECT_EQ(server.requests().size(), 1u);
}

// A reply that never ends stops at the request's cap, long before the
// time-out, with an error that says so; one within the cap is read whole.
TEST(FormPostTest, AReplyPastTheCapStopsTheTransfer)
{
    LoopbackHttpServer server;
    server.answerEndlessly();
    FormPostRequest request = formPostTo(server.url(), "b=1", std::chrono::milliseconds(60000));
    request.maxReplyBytes = 4096;
    const FormPostReply reply = FormPost::send(request);
    EXPECT_FALSE(reply.answered);
    // The exact text tells the cap apart from a time-out or curl's own write error.
    EXPECT_EQ(reply.error, "the reply is longer than 4096 bytes; it was not read further");
    EXPECT_TRUE(reply.lines.empty());

    // Exactly 4096 bytes still fit, as the cap is inclusive.
    const std::string atCap(4096, '7');
    server.answer(200, atCap);
    const FormPostReply whole = FormPost::send(request);
    ASSERT_TRUE(whole.answered) << whole.error;
    EXPECT_EQ(whole.lines, std::vector<std::string>{atCap});
    // The line end counts against the cap although it appears in no line: 4097 bytes are one too
    // many.
    server.answer(200, atCap + "\n");
    EXPECT_FALSE(FormPost::send(request).answered);
}

TEST(FormPostTest, RefusesAddressesThatAreNotTheWebs)
{
    // send() turns these down at Url::parse(), before any connection, so no server is needed.
    for (const std::string url : {"", "file:///etc/hostname", "ftp://127.0.0.1/", "no address"}) {
        const FormPostReply reply = FormPost::send(formPostTo(url, "b=1"));
        EXPECT_FALSE(reply.answered) << url;
        EXPECT_NE(reply.error.find("not an http or https address"), std::string::npos) << url;
    }
}

TEST(FormPostLinesTest, CutsAtLineEnds)
{
    EXPECT_EQ(FormPost::splitLines(""), std::vector<std::string>{});
    // One line end closes one empty line; the empty text after it adds no second.
    EXPECT_EQ(FormPost::splitLines("\n"), std::vector<std::string>{""});
    EXPECT_EQ(FormPost::splitLines("x\r\n\r\ny"), (std::vector<std::string>{"x", "", "y"}));
    // The "\r" goes even though no "\n" follows it.
    EXPECT_EQ(FormPost::splitLines("tail\r"), std::vector<std::string>{"tail"});
}

} // namespace
