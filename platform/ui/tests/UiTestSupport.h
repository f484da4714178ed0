#pragma once

#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <memory>

// Tests that need the GUI application create it for the test only, so that
// the library's other tests still run without one. CTest selects Qt's
// offscreen platform.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::ui::Application::displayAvailable()) << "run with QT_QPA_PLATFORM=offscreen";
        m_app = platform::ui::Application::start(m_argc, m_argv, "ui-test");
        ASSERT_NE(m_app, nullptr);
    }
    void TearDown() override
    {
        // Window-system events still queued must not outlive the application.
        if (m_app)
            m_app->processEvents();
        m_app.reset();
    }

    platform::ui::Application& app() { return *m_app; }

private:
    int m_argc = 1;
    char m_name[8] = "ui-test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<platform::ui::Application> m_app;
};
