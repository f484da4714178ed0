#include "runtime/ImageExporter.h"
#include "runtime/tests/RuntimeTestSupport.h"
#include "runtime/tests/TestRenderer.h"

#include "base/core/persist/FileProject.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using runtimetest::Journal;
using runtimetest::TestRenderer;

namespace {

const std::string kShots = "/work/out/shots";

// A project whose image exports are "shots" and "slashed" (a folder that
// ends in a separator).
class ImageExporterTest : public ::testing::Test {
protected:
    ImageExporterTest()
    {
        project.loadFromString("<Project><Exports>"
                               "<File type=\"ImageExport\" name=\"shots\" path=\"" +
                               kShots +
                               "\"/>"
                               "<File type=\"ImageExport\" name=\"slashed\" path=\"/work/out/slashed/\"/>"
                               "</Exports></Project>");
    }

    void load(const std::string& text)
    {
        std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
        exporter.loadFromXML(document->getRootElement());
    }

    // What the renderer was asked to write, after the given number of ticks.
    std::vector<std::string> written(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            exporter.tick();
        return renderer.journal.entries();
    }

    FileProject project;
    TestRenderer renderer;
    ImageExporter exporter;
};

TEST_F(ImageExporterTest, ReadsItsElement)
{
    load("<ExportImages enabled=\"true\" path=\"shots\" frameRate=\"12.5\">"
         "<StartFrame>10</StartFrame><NumFrames>5</NumFrames><HRes>320</HRes><VRes>240</VRes></ExportImages>");
    EXPECT_TRUE(exporter.isEnabled());
    EXPECT_EQ(kShots, exporter.getDestination());
    EXPECT_FLOAT_EQ(12.5f, exporter.getFrameRate());
    EXPECT_EQ(10, exporter.getStartFrame());
    EXPECT_EQ(15, exporter.getEndFrame()) << "the end frame, not a count";
    EXPECT_EQ(320, exporter.getImageWidth());
    EXPECT_EQ(240, exporter.getImageHeight());
}

TEST_F(ImageExporterTest, OnlyTheExactWordTrueTurnsCaptureOn)
{
    const std::pair<const char*, bool> table[] = {{"true", true}, {"TRUE", false}, {"1", false}, {"", false}};
    for (const auto& [text, on] : table) {
        load(std::string("<ExportImages path=\"shots\" enabled=\"") + text + "\"/>");
        EXPECT_EQ(on, exporter.isEnabled()) << text;
    }
    load("<ExportImages path=\"shots\"/>");
    EXPECT_FALSE(exporter.isEnabled());
    EXPECT_EQ(0.0f, exporter.getFrameRate());
}

TEST_F(ImageExporterTest, AnExportNameTheProjectLacksIsNotFound)
{
    EXPECT_THROW(load("<ExportImages enabled=\"true\" path=\"elsewhere\"/>"), NotFoundException);
}

TEST_F(ImageExporterTest, TicksWriteTheFramesInTheirRangeAndCountEveryTick)
{
    struct Case {
        const char* name;
        std::string element;
        int ticks;
        std::vector<std::string> files;
        int counter;
    };
    const Case table[] = {
        {"start 0, no frames: one file", "path=\"shots\"><StartFrame>0</StartFrame><NumFrames>0</NumFrames>", 3,
         {"write 0x0 " + kShots + "/0000.bmp"}, 3},
        {"start 1, two frames", "path=\"shots\"><StartFrame>1</StartFrame><NumFrames>2</NumFrames>", 5,
         {"write 0x0 " + kShots + "/0001.bmp", "write 0x0 " + kShots + "/0002.bmp",
          "write 0x0 " + kShots + "/0003.bmp"},
         5},
        {"a negative start writes from the first tick",
         "path=\"shots\"><StartFrame>-4</StartFrame><NumFrames>5</NumFrames><HRes>8</HRes><VRes>6</VRes>", 3,
         {"write 8x6 " + kShots + "/0000.bmp", "write 8x6 " + kShots + "/0001.bmp"}, 3},
        {"a folder ending in a separator gets no second one",
         "path=\"slashed\"><StartFrame>0</StartFrame><NumFrames>0</NumFrames>", 1,
         {"write 0x0 /work/out/slashed/0000.bmp"}, 1},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        renderer.journal.clear();
        load("<ExportImages enabled=\"true\" " + c.element + "</ExportImages>");
        exporter.resetFrameCounter();
        exporter.setRenderer(&renderer);
        EXPECT_EQ(c.files, written(c.ticks));
        EXPECT_EQ(c.counter, exporter.getFrameCounter());
    }
}

TEST_F(ImageExporterTest, CountersOfFiveDigitsKeepThemAll)
{
    load("<ExportImages enabled=\"true\" path=\"shots\"><StartFrame>10000</StartFrame></ExportImages>");
    exporter.setRenderer(&renderer);
    EXPECT_EQ((std::vector<std::string>{"write 0x0 " + kShots + "/10000.bmp"}), written(10001));
}

TEST_F(ImageExporterTest, WithoutCaptureOrRendererNothingIsWrittenOrCounted)
{
    load("<ExportImages enabled=\"false\" path=\"shots\"/>");
    exporter.setRenderer(&renderer);
    EXPECT_FALSE(exporter.tick());
    EXPECT_EQ(0, exporter.getFrameCounter());

    load("<ExportImages enabled=\"true\" path=\"shots\"/>");
    exporter.setRenderer(nullptr);
    EXPECT_FALSE(exporter.tick());
    EXPECT_EQ(0, exporter.getFrameCounter());
    EXPECT_TRUE(renderer.journal.entries().empty());
}

// The engine ticks its exporter at the exporter's own rate during a real-time
// run: 30 images a second against 120 timer ticks.
TEST(ImageExporterEngineTest, ARunExportsAtTheExportersRateFromACounterResetByThePreparation)
{
    FileProject project;
    project.loadFromString("<Project><Exports><File type=\"ImageExport\" name=\"shots\" path=\"" + kShots +
                           "\"/></Exports></Project>");
    TestRenderer renderer;
    runtimetest::StarterScope starter(renderer);
    runtimetest::EngineFixture fixture(false);
    RuntimeEngine& engine = *fixture.engine;
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(
        "<ExportImages enabled=\"true\" path=\"shots\" frameRate=\"30\"><NumFrames>100</NumFrames></ExportImages>");
    engine.getImageExporter().loadFromXML(document->getRootElement());
    EXPECT_EQ(&engine, engine.getImageExporter().getEngine());

    engine.setTimerRate(120);
    engine.runTicks(8);
    EXPECT_EQ((std::vector<std::string>{"write 0x0 " + kShots + "/0000.bmp", "write 0x0 " + kShots + "/0001.bmp"}),
              renderer.journal.entries());
    engine.returnToEditing();
    engine.runTicks(4);
    EXPECT_EQ(1, engine.getImageExporter().getFrameCounter()) << "a new run counts from 0";
    GraphicsSwitch::setGraphicsDisabled(true);
}

} // namespace
