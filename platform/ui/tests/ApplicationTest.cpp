/*
 * Checks how the application starts: which environment variables announce a display, what happens
 * with none or with one that can't be reached, and the state after a successful start. The start
 * tests set the variables through ScopedEnv objects and call the static functions directly, while
 * the last test uses the application that its UiTest fixture provides.
 */
#include "platform/ui/Application.h"

#include "tests/support/EndChildProcess.h"
#include "tests/support/ScopedEnv.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using platform::ui::Application;

TEST(ApplicationStartTest, DisplayIsFoundThroughAnyOfItsVariables)
{
    struct Case {
        const char* display;
        const char* wayland;
        const char* platform;
        bool available;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false}, {"", "", "", false},          {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true}, {nullptr, nullptr, "offscreen", true},
    };
    for (const Case& c : cases) {
        // A null entry becomes nullopt and stands for an unset variable, while "" is set but
        // empty. The second row shows that empty values don't count as a display either.
        auto value = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
        ScopedEnv display("DISPLAY", value(c.display));
        ScopedEnv wayland("WAYLAND_DISPLAY", value(c.wayland));
        ScopedEnv platformName("QT_QPA_PLATFORM", value(c.platform));
        EXPECT_EQ(Application::displayAvailable(), c.available)
            << (c.display ? c.display : "-") << ' ' << (c.wayland ? c.wayland : "-") << ' '
            << (c.platform ? c.platform : "-");
    }
}

TEST(ApplicationStartTest, WithoutDisplayItSaysSoAndStartsNothing)
{
    ScopedEnv display("DISPLAY", std::nullopt);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    ScopedEnv platformName("QT_QPA_PLATFORM", std::nullopt);
    int argc = 1;
    char name[] = "prog";
    char* argv[] = {name, nullptr};
    // Capturing spans just the call to start, so said holds what that call wrote to stderr.
    testing::internal::CaptureStderr();
    auto app = Application::start(argc, argv, "tarnock");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(app, nullptr);
    EXPECT_EQ(Application::instance(), nullptr);
    // rfind with position 0 can match only at the very beginning, which makes this a prefix test.
    EXPECT_EQ(said.rfind("tarnock: no display", 0), 0u) << said;
    EXPECT_NE(said.find("xvfb-run"), std::string::npos);
}

// Runs in the death test's child. If start returns at all, the process ends with 0 or 3, so the
// status 1 expected by the test can come only from inside start.
[[noreturn]] void StartOnAnUnreachableDisplay()
{
    ScopedEnv display("DISPLAY", ":217.0"); // no X server listens there
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    ScopedEnv platformName("QT_QPA_PLATFORM", std::nullopt);
    int argc = 1;
    char name[] = "prog";
    char* argv[] = {name, nullptr};
    auto app = Application::start(argc, argv, "pelmorra");
    ::testsupport::endChildProcess(app ? 0 : 3);
}

TEST(ApplicationStartTest, ADisplayThatCannotBeReachedEndsWithStatusOne)
{
    // A fresh child process: Qt's platform start runs once per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartOnAnUnreachableDisplay(), testing::ExitedWithCode(1),
                "pelmorra: cannot open a window: the display \":217.0\" cannot be reached");
}

using ApplicationTest = UiTest;

TEST_F(ApplicationTest, StartedApplicationIsTheInstanceAndReadsNumbersInTheCLocale)
{
    EXPECT_EQ(Application::instance(), &app());
    // Whatever locale Qt picked, a decimal point stays a point.
    char text[32];
    // snprintf takes its decimal separator from LC_NUMERIC; a locale with a decimal comma would
    // give "2,5".
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2.5");
    // A null locale argument asks for the current setting without changing it.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    app().processEvents();
}

} // namespace
