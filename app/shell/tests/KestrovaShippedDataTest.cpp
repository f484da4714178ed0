#include "app/shell/tests/OrvActionAppTestSupport.h"

#include "app/shell/KestrovaRegistration.h"
#include "app/views/CommandIds.h"
#include "app/views/viewport/RenderView.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/FrameView.h"
#include "runtime/GraphicsSwitch.h"
#include "runtime/RuntimeEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace appshelltest {

namespace {

constexpr const char* kShippedSampleName = "lyingFigure.kps";
// What a run log says of data the program asked for and the shipped data
// lacks.
constexpr const char* kMissingDataText = "could not be found";
// The only question a first run may ask: the user's renderer settings do
// not exist yet, and the renderer says it takes its defaults.
constexpr const char* kFirstRunNotice = "Renderer Preferences file failed to load!";

// The run log's lines that name missing data.
std::vector<std::string> missingDataLines(const std::filesystem::path& log)
{
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(kMissingDataText) != std::string::npos)
            lines.push_back(line);
    return lines;
}

} // namespace

// The program on the data the build ships beside it: the system paths
// project, its projects, schema and imports, and the sample scene.
class KestrovaShippedDataTest : public AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    bool route(int id) { return frame().getCommandRouter().execute(id); }

    // Start-up on the sample scene with the OpenGL renderer, which reads
    // the materials and lights, and one frame drawn.
    void startOnTheSample()
    {
        RuntimeEngine::setRegistrationRoutine(registerKestrovaClasses);
        GraphicsSwitch::setGraphicsDisabled(false);
        startApp({(platform::os::SuiteFolders::find().data / "samples" / kShippedSampleName).string()});
        ASSERT_NE(nullptr, app->getMainFrame());
        drawOneFrame();
    }
    void drawOneFrame()
    {
        platform::ui::FrameView* view = frame().getRenderView()->getWindow();
        const int shown = view->framesShown();
        frame().getRenderView()->requestRedraw();
        EXPECT_TRUE(waitFor([&] { return view->framesShown() > shown; })) << "the viewport draws a new frame";
    }

    // A fresh start, then a scene camera, whose body is a mesh of the
    // installed data: the run log names nothing missing, and nothing but the
    // first run's notice is asked.
    void startAndLookForMissingData()
    {
        startOnTheSample();
        ASSERT_TRUE(route(CommandIds::kCreateCamera));
        drawOneFrame();
        const std::filesystem::path log = Log::getInstance().getFileName();
        ASSERT_TRUE(std::filesystem::exists(log)) << log;
        EXPECT_EQ(std::vector<std::string>(), missingDataLines(log)) << "in " << log;
        for (const std::string& question : questions)
            EXPECT_EQ(0u, question.rfind(kFirstRunNotice, 0)) << question;
    }
};

TEST_F(KestrovaShippedDataTest, AFreshStartFindsEveryImportTheProgramAsksFor)
{
    EXPECT_EXIT(runInOwnProcessAndExit([this] { startAndLookForMissingData(); }), ::testing::ExitedWithCode(0),
                "the program passed");
}

} // namespace appshelltest
