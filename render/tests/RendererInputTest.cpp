/*
 * Checks that presses, tool choices and settings given to a live renderer's input take effect. One
 * test puts a recording tool into the input's tool set, sends it presses from inside and outside
 * withContext, and compares the noted threads with the one withContext runs on. The others switch
 * tools through the ViewportTools interface and take the input settings through a save, a reset
 * and a load.
 */
#include "render/tests/FrameTestSupport.h"

#include "runtime/ViewportTools.h"
#include "tools/Input.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/Tool.h"
#include "tools/ToolNumbers.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Notes, for each left press, the thread it ran on and whether a context
// was current there.
class ContextNotingTool : public Tool {
public:
    ContextNotingTool(Input& input) : Tool(&input.getViewports(), &input.getState()) {}

    int leftDown(MousePoint, int) override
    {
        threads.push_back(std::this_thread::get_id());
        // glGetString gives a null pointer when the calling thread has no current context, so its
        // result serves as the probe.
        contextCurrent.push_back(glGetString(GL_VERSION) != nullptr);
        return 1;
    }
    bool isHandleEngaged() override { return false; }
    int getType() override { return ToolNumbers::kTranslate; }
    void draw(int, ViewportRecord*) override {}

    // Both vectors grow by one entry per press, so index i means the same press in each. No lock
    // guards them; the test reads them after its press calls have returned.
    std::vector<std::thread::id> threads;
    std::vector<bool> contextCurrent;
};

class RendererInputTest : public rendertest::FrameTest {
protected:
    // The "Input" element of a settings text, as written.
    static std::string inputElementOf(const std::string& text)
    {
        const std::size_t begin = text.find("<Input>");
        const std::size_t end = text.find("</Input>");
        EXPECT_NE(std::string::npos, begin) << text;
        EXPECT_NE(std::string::npos, end) << text;
        // EXPECT does not end the function, and substr would throw on a begin of npos, so a
        // missing tag has to leave here.
        if (begin == std::string::npos || end == std::string::npos)
            return std::string();
        return text.substr(begin, end - begin);
    }
};

TEST_F(RendererInputTest, GetInputAnswersTheToolsInput)
{
    Input& input = renderer->getViewportInput();
    EXPECT_EQ(static_cast<ViewportInput*>(&input), renderer->getInput());
}

TEST_F(RendererInputTest, ButtonPressesReachTheCurrentToolOnTheRendererThreadWithTheContext)
{
    Input& input = renderer->getViewportInput();
    auto owned = std::make_unique<ContextNotingTool>(input);
    ContextNotingTool& tool = *owned;
    // The reference is taken before this line because the move empties owned.
    input.getTools().replaceTool(ToolNumbers::kTranslate, std::move(owned));
    input.setActiveTool(ToolNumbers::kTranslate);

    std::thread::id rendererThread;
    renderer->withContext([&] { rendererThread = std::this_thread::get_id(); });

    // As the render view hands it over, and straight from this thread.
    renderer->withContext([&] { input.onLeftButtonDown(platform::ui::MouseKeyFlags::kLeft, 10, 10); });
    input.onLeftButtonUp(0, 10, 10);
    input.onLeftButtonDown(platform::ui::MouseKeyFlags::kLeft, 12, 12);

    // Without this count, a tool that no press reached would give the loop nothing to check.
    ASSERT_EQ(2u, tool.threads.size());
    for (std::size_t i = 0; i < tool.threads.size(); ++i) {
        EXPECT_EQ(rendererThread, tool.threads[i]) << i;
        EXPECT_TRUE(tool.contextCurrent[i]) << i;
    }
    // If the renderer ran on the test's own thread, the matches above would prove nothing about
    // the handover.
    EXPECT_NE(std::this_thread::get_id(), rendererThread);
}

TEST_F(RendererInputTest, TheModesChooseToolsThroughViewportTools)
{
    auto* tools = dynamic_cast<ViewportTools*>(renderer->getInput());
    ASSERT_NE(nullptr, tools);
    EXPECT_EQ(ToolNumbers::kSelection, tools->getCurrentToolNumber());
    tools->selectTool(ToolNumbers::kCamera);
    EXPECT_EQ(ToolNumbers::kCamera, renderer->getViewportInput().getTools().getCurrentIndex());
    tools->selectTool(ToolNumbers::kCount);
    EXPECT_EQ(ToolNumbers::kCamera, tools->getCurrentToolNumber());
}

TEST_F(RendererInputTest, TheInputElementOfTheUserSettingsReadsBackByteForByte)
{
    RenderProperties& properties = renderer->getRenderProperties();
    Input& input = renderer->getViewportInput();
    input.setPickingSensitivity(7);
    input.getPickBuffer().assign(1024, 0);
    std::string saved;
    properties.saveToString(saved, true);
    EXPECT_NE(std::string::npos,
              saved.find("<SelectionTool pickingSensitivity=\"7\" initialSelectBufSize=\"1024\"/>"))
        << saved;

    // The reset and the tool change come between save and load, so the 7, the 1024 and the
    // selection tool expected below have to come from the loaded text.
    input.resetDefaults();
    input.setActiveTool(ToolNumbers::kCamera);
    properties.loadFromString(saved.c_str());
    EXPECT_EQ(7, input.getPickingSensitivity());
    EXPECT_EQ(1024u, input.getPickBuffer().size());
    EXPECT_EQ(ToolNumbers::kSelection, input.getTools().getCurrentIndex());

    std::string again;
    properties.saveToString(again, true);
    EXPECT_EQ(inputElementOf(saved), inputElementOf(again));
}

} // namespace
