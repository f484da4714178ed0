#pragma once

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/support/OpenWindows.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

// Tests that need the GUI application create it for the test only, so that
// the library's other tests still run without one. CTest selects Qt's
// offscreen platform.
//
// The application outlives the fixture's own members: a window a fixture
// holds may be closed in its TearDown or left to its destructor. A window
// still open once the fixture is gone was leaked: it fails the case, named,
// and is closed here, so no later case meets it.
class UiTest : public ::testing::Test {
protected:
    ~UiTest() override
    {
        if (!m_app)
            return;
        for (const std::string& window : platform::ui::openWindowNames())
            ADD_FAILURE() << "the window " << window
                          << " is still open after the case: a test's window belongs to its fixture or scope";
        platform::ui::closeOpenWindows();
        // Window-system events still queued must not outlive the application.
        m_app->processEvents();
    }
    void SetUp() override
    {
        ASSERT_TRUE(platform::ui::Application::displayAvailable()) << "run with QT_QPA_PLATFORM=offscreen";
        m_app = platform::ui::Application::start(m_argc, m_argv, "ui-test");
        ASSERT_NE(m_app, nullptr);
    }
    void TearDown() override
    {
        if (m_app)
            m_app->processEvents();
    }

    platform::ui::Application& app() { return *m_app; }

    // Handles GUI events until the condition holds or a hang is plain.
    template <typename Condition>
    bool waitFor(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + Patience::kLimit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            app().processEvents();
            std::this_thread::yield();
        }
        return true;
    }

private:
    int m_argc = 1;
    char m_name[8] = "ui-test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<platform::ui::Application> m_app;
};

// A shown, active form of 300 by 200 for a test's controls.
class ShownFormTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Test form");
        form->setBounds(0, 0, 300, 200);
        form->show();
        form->activate();
        app().processEvents();
    }
    void TearDown() override
    {
        form.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<platform::ui::Form> form;
};
