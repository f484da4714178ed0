#pragma once

#include "base/core/persist/FileProject.h"
#include "base/core/util/Log.h"
#include "platform/os/MessageHook.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "render/renderer/OglRenderer.h"
#include "render/tests/RenderTestRegistration.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/PrimitiveFactory.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rendertest {

// A renderer of its own per test, with the GUI application that builds its
// fonts, its settings fixed in the test (no user file is read), a project
// of the test's own, the run log in a temporary folder and message boxes
// recorded. Frames are drawn multi-threaded and only when asked for: the
// refresh period is longer than any test.
class RendererTest : public UiTest {
protected:
    static constexpr int kLongRefreshPeriod = 1000000;
    static constexpr int kFrameWidth = 64;
    static constexpr int kFrameHeight = 48;

    void SetUp() override
    {
        UiTest::SetUp();
        ensureRenderClasses();
        m_previousHook = platform::os::setMessageHook(
            [this](const std::string& caption, const std::string& text, platform::os::MessageIcon) {
                messages.push_back(caption + ": " + text);
            });
        m_previousLog = Log::getInstance().getFileName();
        Log::getInstance().setFileName(dir / "run.log");
        TempDir::writeFile(dir / "lights.xml",
                           "<Lights enabled=\"true\"><DirectionalLight enabled=\"true\"/></Lights>");
        useImports({});
        renderer = std::make_unique<OglRenderer>();
        useTestSettings(renderer->getRenderProperties());
    }

    void TearDown() override
    {
        renderer.reset();
        project.reset();
        Log::getInstance().setFileName(m_previousLog);
        platform::os::setMessageHook(m_previousHook);
        UiTest::TearDown();
    }

    // Replaces the project by one naming these imports ("type", "name",
    // "path" each), and the test's light file unless lights are named.
    struct Import {
        std::string type, name, path;
    };
    void useImports(const std::vector<Import>& imports)
    {
        std::string text = "<P><Imports>";
        bool lightsNamed = false;
        for (const Import& i : imports)
            lightsNamed = lightsNamed || i.type == "Lights";
        if (!lightsNamed)
            text += "<File type=\"Lights\" name=\"defaultLights\" path=\"" + (dir / "lights.xml").string() + "\"/>";
        for (const Import& i : imports)
            text += "<File type=\"" + i.type + "\" name=\"" + i.name + "\" path=\"" + i.path + "\"/>";
        text += "</Imports></P>";
        project.reset();
        project = std::make_unique<FileProject>();
        project->loadFromString(text);
    }

    // The settings every test's renderer starts from: the defaults, taken as
    // loaded, multi-threaded, refreshed only when asked and a small frame.
    static void useTestSettings(RenderProperties& properties)
    {
        properties.setDefaults();
        properties.loaded = true;
        properties.isSingleThreaded = false;
        properties.refreshPeriod = kLongRefreshPeriod;
        properties.hRes = kFrameWidth;
        properties.vRes = kFrameHeight;
    }

    TempDir dir;
    std::unique_ptr<FileProject> project;
    std::vector<std::string> messages;
    std::unique_ptr<OglRenderer> renderer;

private:
    platform::os::MessageHook m_previousHook;
    std::filesystem::path m_previousLog;
};

} // namespace rendertest
