/*
 * Runs UpdateChecker against a loopback HTTP server and follows one check from the posted form to
 * its effects: the token kept in the profile, the lines in the run log and whether the dialog
 * appears. The fixture redirects the profile, the log and the dialog hook before each case and
 * restores the log and hook afterwards, so cases do not see each other's state. A table of server
 * behaviours covers the replies and the failures. Further cases call the posting, address, number
 * and token functions directly.
 */
#include "app/shell/startup/UpdateAvailableDialog.h"
#include "app/shell/startup/UpdateChecker.h"
#include "base/core/util/Log.h"
#include "platform/net/Url.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/framework/ApplicationProfile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Patience.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The build the checker claims to be. The replies are chosen around it: 7400 is newer, 7000 is
// older and 7332 is the same.
constexpr int kUpdateTestBuild = 7332;
// Short, so a server that never answers ends the test soon. A server that
// answers gets the whole of a test's patience: on a busy machine its answer
// may be slow, and the check must not give up on it.
constexpr std::chrono::milliseconds kUpdateTestTimeout{300};
// The shape of a random (version 4) UUID in lower case: the third group starts with the version
// digit 4 and the fourth with 8, 9, a or b. It is used with regex_match, so text before or after
// the identifier fails too.
const std::regex kUpdateTokenShape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

// The profile stores in a temporary folder, the run log in a file of its
// own (put back afterwards) and "Update Available" answered by the test,
// which notes each time it is shown.
class UpdateCheckerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The old name has to be read before the next line replaces it, or TearDown would have
        // nothing to restore.
        previousLog = Log::getInstance().getFileName();
        Log::getInstance().setFileName(dir / "run.log");
        // The hook captures this fixture, so TearDown must take it out before the fixture is
        // destroyed. Clicking OK is also what lets a modal dialog return, since nobody else is
        // there to answer it.
        previousHook = platform::ui::setDialogHook([this](platform::ui::TemplateDialog& dialog) {
            shownDialogs.push_back(dialog.id());
            dialog.click(platform::ui::kDialogIdOk);
        });
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, with the base class last.
        platform::ui::setDialogHook(previousHook);
        Log::getInstance().setFileName(previousLog);
        UiTest::TearDown();
    }

    UpdateChecker::Setup setupFor(const std::string& url, std::chrono::milliseconds timeout = Patience::kLimit)
    {
        UpdateChecker::Setup setup;
        // The setup holds a pointer to the fixture's profile, so checkers made one after another
        // share the stored token.
        setup.profile = &profile;
        setup.url = url;
        setup.build = kUpdateTestBuild;
        setup.timeout = timeout;
        return setup;
    }

    // The run log's messages, without their dates.
    std::vector<std::string> logMessages() const
    {
        std::vector<std::string> messages;
        std::istringstream text(TempDir::readFile(dir / "run.log"));
        std::string line;
        while (std::getline(text, line)) {
            // Only the first ": " is cut at, so a later one stays in the message. A line without
            // one is kept whole: "FAILED.\n" followed by the log's own line end reads back as
            // "FAILED." and then an empty message.
            const std::size_t colon = line.find(": ");
            messages.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
        }
        return messages;
    }

    std::string storedId() const { return profile.getString(UpdateChecker::kSettingsSection, UpdateChecker::kIdValue); }

    // Members are built in the order declared, and this order matters: the folder must exist
    // before the two variables name paths in it, and both variables must be set before the profile
    // is constructed.
    TempDir dir;
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    platform::ui::ApplicationProfile profile{"Tavolant", "updateCheckerTest"};
    std::filesystem::path previousLog;
    platform::ui::DialogHook previousHook;
    std::vector<int> shownDialogs;
};

TEST_F(UpdateCheckerTest, PostsTheTokenAndTheBuildAsAFormAndSendsTheSameTokenNextTime)
{
    LoopbackHttpServer server;
    server.answer(200, "7332\n");
    // With nothing stored beforehand, the identifier found after the first run must come from that
    // run.
    ASSERT_TRUE(storedId().empty());

    // Each run uses a new UpdateChecker, so the token can pass from one to the next only through
    // the profile.
    UpdateChecker(setupFor(server.url())).run(false);
    const std::string id = storedId();
    EXPECT_TRUE(std::regex_match(id, kUpdateTokenShape)) << id;
    UpdateChecker(setupFor(server.url())).run(false);

    const std::vector<LoopbackHttpServer::Request> requests = server.requests();
    ASSERT_EQ(2u, requests.size());
    for (const LoopbackHttpServer::Request& request : requests) {
        EXPECT_EQ("POST", request.method);
        EXPECT_EQ("/", request.target);
        // Counted as well as compared, because a header sent twice could still show the right
        // value.
        EXPECT_EQ(1, request.headerCount("Content-Type"));
        EXPECT_EQ("application/x-www-form-urlencoded", request.header("Content-Type"));
        // Both bodies are compared with the identifier read between the two runs, so the second
        // request must have reused it. The match is exact: token first, then build, with nothing
        // after.
        EXPECT_EQ("m=" + id + "&b=7332", request.body);
    }
    EXPECT_EQ(id, storedId());

    // A new token is made only when demanded, and kept from then on.
    UpdateChecker(setupFor(server.url())).run(true);
    const std::string renewed = storedId();
    EXPECT_NE(id, renewed);
    EXPECT_TRUE(std::regex_match(renewed, kUpdateTokenShape)) << renewed;
    // Asserted rather than expected, since the next line indexes the third request.
    ASSERT_EQ(3u, server.requests().size());
    EXPECT_EQ("m=" + renewed + "&b=7332", server.requests()[2].body);
}

// Only Answers takes the status and body from its table row. The other kinds set up the server or
// the address themselves, and their rows hold 0 and an empty body.
enum class UpdateServerKind { Answers, NeverAnswers, EndlessBody, Refuses, NoAddress, SecureToPlain };

struct UpdateReplyCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // characters GoogleTest accepts there.
    const char* name;
    UpdateServerKind server;
    int status;
    std::string body;
    bool dialogShown;
    // What the log holds after the request line (on a 200 reply only).
    std::string loggedReply;
};

class UpdateReplyTest : public UpdateCheckerTest, public ::testing::WithParamInterface<UpdateReplyCase> {};

TEST_P(UpdateReplyTest, TheReplyDecidesTheDialogAndTheLog)
{
    const UpdateReplyCase& c = GetParam();
    LoopbackHttpServer server;
    std::string url = server.url();
    switch (c.server) {
    case UpdateServerKind::Answers:
        server.answer(c.status, c.body);
        break;
    case UpdateServerKind::NeverAnswers:
        server.neverAnswer();
        break;
    case UpdateServerKind::EndlessBody:
        server.answerEndlessly();
        break;
    case UpdateServerKind::Refuses:
        // The loopback server keeps running on its own port, so the check at the end can still
        // show that nothing reached it.
        url = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::refusedPort()) + "/";
        break;
    case UpdateServerKind::NoAddress:
        url.clear();
        break;
    case UpdateServerKind::SecureToPlain:
        // An https address speaks TLS first: the plain server never sees a
        // request.
        server.answer(200, "7400");
        // The plain server is primed with a newer build, so a check that fell back to plain HTTP
        // would show the dialog and fail the case.
        url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
        break;
    }

    // The short limit is for the kinds where no usable answer can come. EndlessBody keeps the full
    // patience because the cap on the reply's size is expected to end it, not the clock.
    const bool silent = c.server == UpdateServerKind::NeverAnswers || c.server == UpdateServerKind::SecureToPlain;
    UpdateChecker(setupFor(url, silent ? kUpdateTestTimeout : std::chrono::milliseconds(Patience::kLimit))).run(false);

    // The list must hold the dialog's id exactly once or be empty, so a dialog shown twice fails
    // as well.
    EXPECT_EQ(c.dialogShown ? std::vector<int>{UpdateAvailableDialog::kTemplateId} : std::vector<int>{},
              shownDialogs);
    const std::vector<std::string> messages = logMessages();
    // A reply of exactly kMaxReplyBytes still counts. PastTheCap sends that many blanks plus
    // "7400", four bytes too many, so its number is never considered.
    const bool succeeded = c.server == UpdateServerKind::Answers && c.status == UpdateChecker::kStatusOk &&
                           c.body.size() <= UpdateChecker::kMaxReplyBytes;
    if (succeeded) {
        ASSERT_EQ(2u, messages.size());
        // The form is logged as if it were a query after host and path, without the port, although
        // it travels in the request's body.
        EXPECT_EQ("127.0.0.1/?m=" + storedId() + "&b=7332", messages[0]);
        EXPECT_EQ(c.loggedReply, messages[1]);
    } else {
        // "FAILED.\n" and the log's own line end.
        EXPECT_EQ((std::vector<std::string>{"FAILED.", ""}), messages);
    }
    // These kinds end before any HTTP request arrives. The others must leave exactly one, so a
    // failed check is not tried again.
    if (c.server == UpdateServerKind::NoAddress || c.server == UpdateServerKind::Refuses ||
        c.server == UpdateServerKind::SecureToPlain)
        EXPECT_TRUE(server.requests().empty());
    else
        EXPECT_EQ(1u, server.requests().size());
}

// The dialog needs a last line that is wholly a number above 7332. "7000\r\n7400\r\n" ends in 7400
// and shows it, while "7400\n7000\n" ends in 7000 and does not. "99999999999" is larger than any
// int, so it names no build at all. The log keeps that last line as received, blanks included, but
// without its line end.
INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateReplyTest,
    ::testing::Values(UpdateReplyCase{"HigherBuild", UpdateServerKind::Answers, 200, "7400\n", true, "7400"},
                      UpdateReplyCase{"SameBuild", UpdateServerKind::Answers, 200, "7332", false, "7332"},
                      UpdateReplyCase{"LowerBuild", UpdateServerKind::Answers, 200, "7000", false, "7000"},
                      UpdateReplyCase{"LettersFirst", UpdateServerKind::Answers, 200, "build 7400", false,
                                      "build 7400"},
                      UpdateReplyCase{"BlanksAndSign", UpdateServerKind::Answers, 200, "  +7400 ", true,
                                      "  +7400 "},
                      UpdateReplyCase{"NumberThenJunk", UpdateServerKind::Answers, 200, "  +7400 new", false,
                                      "  +7400 new"},
                      UpdateReplyCase{"PastAnyBuild", UpdateServerKind::Answers, 200, "99999999999", false,
                                      "99999999999"},
                      UpdateReplyCase{"LastLineHigher", UpdateServerKind::Answers, 200, "7000\r\n7400\r\n", true,
                                      "7400"},
                      UpdateReplyCase{"LastLineLower", UpdateServerKind::Answers, 200, "7400\n7000\n", false, "7000"},
                      UpdateReplyCase{"EmptyReply", UpdateServerKind::Answers, 200, "", false, ""},
                      UpdateReplyCase{"NotFound", UpdateServerKind::Answers, 404, "7400", false, ""},
                      UpdateReplyCase{"ServerError", UpdateServerKind::Answers, 500, "7400", false, ""},
                      UpdateReplyCase{"Refused", UpdateServerKind::Refuses, 0, "", false, ""},
                      UpdateReplyCase{"NeverAnswers", UpdateServerKind::NeverAnswers, 0, "", false, ""},
                      // A reply past the cap is no answer, however it ends.
                      UpdateReplyCase{"EndlessBody", UpdateServerKind::EndlessBody, 0, "", false, ""},
                      UpdateReplyCase{"PastTheCap", UpdateServerKind::Answers, 200,
                                      std::string(UpdateChecker::kMaxReplyBytes, ' ') + "7400", false, ""},
                      UpdateReplyCase{"EmptyAddress", UpdateServerKind::NoAddress, 0, "", false, ""},
                      UpdateReplyCase{"HttpsToAPlainServer", UpdateServerKind::SecureToPlain, 0, "", false, ""}),
    [](const ::testing::TestParamInfo<UpdateReplyCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckerTest, PostAnswersTheLastLineOnlyOnA200)
{
    LoopbackHttpServer server;
    UpdateChecker checker(setupFor(server.url("/check")));
    server.answer(200, "one\ntwo\n");
    std::string reply;
    // The reply is an output argument: it receives the last line, "two", without its line end.
    EXPECT_TRUE(checker.post(server.url("/check"), "b=1", reply));
    EXPECT_EQ("two", reply);
    EXPECT_EQ((std::vector<std::string>{"127.0.0.1/check?b=1"}), logMessages());

    // A redirect is not followed but counts as a failure. The reply still holds "two" from the
    // call before, so the check also proves that failing overwrites it.
    server.answer(302, "elsewhere");
    EXPECT_FALSE(checker.post(server.url("/check"), "b=1", reply));
    EXPECT_EQ(UpdateChecker::kFailedReply, reply);
    // An address that is not HTTP is refused the same way, so the contents of a local file cannot
    // pass for a server's reply.
    EXPECT_FALSE(checker.post("file:///etc/hostname", "b=1", reply));
    EXPECT_EQ(UpdateChecker::kFailedReply, reply);
}

TEST_F(UpdateCheckerTest, TheDefaultServerIsAReservedNameOnPort80WithThePathSlash)
{
    // Nothing has been written to this profile yet, so the default has to come back.
    EXPECT_EQ(UpdateChecker::kDefaultUpdateUrl, UpdateChecker::configuredUrl(profile));
    const std::optional<platform::net::Url> url = platform::net::Url::parse(UpdateChecker::kDefaultUpdateUrl);
    ASSERT_TRUE(url);
    EXPECT_EQ("http", url->scheme);
    EXPECT_EQ(80, url->port);
    EXPECT_EQ("/", url->path);
    // The .example ending is reserved for documentation, so the default cannot lead to a
    // registered host.
    const std::string reserved = ".example";
    // Requires a name before the ending, and keeps the unsigned subtraction below from wrapping
    // round on a shorter host.
    ASSERT_GT(url->host.size(), reserved.size());
    EXPECT_EQ(reserved, url->host.substr(url->host.size() - reserved.size()));

    // Once the profile holds an address, it wins over the default and comes back unchanged.
    profile.writeString(UpdateChecker::kSettingsSection, UpdateChecker::kUpdateUrlValue, "https://updates.test/k");
    EXPECT_EQ("https://updates.test/k", UpdateChecker::configuredUrl(profile));
}

// The accepted range runs from 0 to 2147483647, so -1 and 2147483648 both fall just outside.
// Blanks around the number and a leading plus are allowed. A parser that stops at the first odd
// character would read 7400 out of "7400abc", and one that knew other notations would take "7.4e3"
// as 7400 or "0x1CEC" as 7404. Each of these must give no number.
TEST(UpdateReplyNumberTest, OnlyAReplyThatIsOneBuildNumberNamesABuild)
{
    // The reply is the server's: only the whole of it, as one number within
    // the builds, is taken; every other text names none.
    const std::vector<std::pair<std::string, std::optional<int>>> cases{
        {"7400", 7400},        {" \t7400\r", 7400},   {"+7400", 7400},       {"0", 0},
        {"2147483647", INT_MAX}, {"7400abc", {}},      {"12abc", {}},         {"-12x", {}},
        {"abc7400", {}},       {"abc", {}},            {"", {}},              {"FAILED.\n", {}},
        {"- 5", {}},           {"-1", {}},             {"nan", {}},           {"1e40", {}},
        {"7.4e3", {}},         {"0x1CEC", {}},         {"99999999999", {}},   {"-99999999999", {}},
        {"2147483648", {}}};
    // An empty optional differs from 0, so "0" and a text without a number cannot be confused. The
    // text is printed to tell which row failed.
    for (const auto& [text, number] : cases)
        EXPECT_EQ(number, UpdateChecker::replyNumber(text)) << text;
}

TEST(UpdateTokenTest, EachTokenIsAFreshRandomIdentifier)
{
    // Tokens are made here without a profile, so the difference between the two comes from the
    // generator alone and not from anything stored.
    const std::string first = UpdateChecker::newToken();
    const std::string second = UpdateChecker::newToken();
    EXPECT_TRUE(std::regex_match(first, kUpdateTokenShape)) << first;
    EXPECT_TRUE(std::regex_match(second, kUpdateTokenShape)) << second;
    EXPECT_NE(first, second);
}

} // namespace
