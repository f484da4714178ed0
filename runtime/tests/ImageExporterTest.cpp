/*
 * Checks how the engine's image exporter reads its settings, picks the frames it writes, names
 * their files and ends a run when a write fails. A test feeds an XML element to the exporter, runs
 * the engine, and then compares the renderer's journal, the window client's list or the exporter's
 * own getters. The path attribute is a name looked up among the exports of the fixture's project,
 * so the project is loaded before any settings. Preparing a simulation puts the frame counter back
 * to 0, which lets one test make several runs on the same engine.
 */
#include "runtime/ImageExporter.h"
#include "runtime/WindowImageExportClient.h"
#include "runtime/tests/RuntimeTestSupport.h"
#include "runtime/tests/TestRenderer.h"

#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtrType.h"
#include "tests/support/UserInterfaceFlagScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using runtimetest::EngineFixture;
using runtimetest::EventLog;
using runtimetest::TestRenderer;

namespace {

// Never written: the test renderers only note what they are asked.
const std::string kShots = "/work/out/shots";
const std::string kRefused = "/work/out/refused";

// The project's image exports: "shots", "slashed" (a folder that ends in a
// separator) and "refused" (one the renderer cannot write to).
void loadExportProject(FileProject& project)
{
    // Settings give the name and the exporter then holds the path: path="shots" becomes the
    // destination /work/out/shots. The slashed folder keeps its last separator, so a file name
    // built from it must not get a second one.
    project.loadFromString("<Project><Exports>"
                           "<File type=\"ImageExport\" name=\"shots\" path=\"" + kShots + "\"/>"
                           "<File type=\"ImageExport\" name=\"slashed\" path=\"/work/out/slashed/\"/>"
                           "<File type=\"ImageExport\" name=\"refused\" path=\"" + kRefused + "\"/>"
                           "</Exports></Project>");
}

void loadSettings(ImageExporter& exporter, const std::string& text)
{
    // The document owns the element tree, so it has to stay in scope until loadFromXML has
    // returned. An exception from the exporter passes on to the caller, which the test of an
    // unknown export name relies on.
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    exporter.loadFromXML(document->getRootElement());
}

// Refuses, as the real renderer does, a picture without pixels and a folder
// it cannot write to; answers a grab with its block.
class CaptureRenderer : public TestRenderer {
public:
    void writeFrame(int width, int height, const std::string& path) override
    {
        // Noted before the check below can throw, so a refused write still stands in the journal
        // as an attempt.
        TestRenderer::writeFrame(width, height, path);
        // A size of 0 throws while -1 passes, so an exporter that handed a missing size on as 0
        // would end its run with an error.
        if (width == 0 || height == 0 || path.starts_with(kRefused))
            throw QXException("cannot write " + path);
    }
    std::vector<std::uint8_t> grabFrame(int width, int height) override
    {
        journal.note("grab " + std::to_string(width) + "x" + std::to_string(height));
        return block;
    }

    std::vector<std::uint8_t> block;
};

// Records window captures instead of making them, in the order they are asked for. Nothing clears
// the list, so a client used for two runs would hold the names of both.
class NotingWindowClient : public WindowImageExportClient {
public:
    void exportWindowImage(const std::string& fileName) override { files.push_back(fileName); }
    std::vector<std::string> files;
};

// An engine on a test renderer, its exporter read from the project's
// exports, run on the engine's own rate synchronizer.
class ImageExporterTest : public ::testing::Test {
protected:
    // The initialisers run in the order the members are declared: the starter takes the renderer,
    // and engine and exporter are references into what the fixture has built. Moving a declaration
    // can bind one to something not yet constructed.
    ImageExporterTest()
        : starter(renderer), fixture(false), engine(*fixture.engine), exporter(engine.getImageExporter())
    {
        loadExportProject(project);
    }
    ~ImageExporterTest() override
    {
        // Members are destroyed only after this body, so the engine is ended by hand to have it
        // gone before the graphics switch changes. From here on engine and exporter refer to a
        // destroyed object.
        fixture.engine.reset();
        GraphicsSwitch::setGraphicsDisabled(true);
    }

    // A blocking run of that many timer ticks at 120 a second from a fresh
    // preparation; answers the files the renderer was asked to write.
    std::vector<std::string> run(int timerTicks)
    {
        renderer.journal.clear();
        engine.setTimerRate(kTimerRate);
        // Restarts the frame counter, so a second run on the same engine names its files from
        // 0000.bmp again.
        engine.prepareSimulation(true);
        engine.runTicks(timerTicks);
        return writes();
    }
    std::vector<std::string> writes() const
    {
        // Whole journal entries are kept, such as "write 8x6 /work/out/shots/0000.bmp", so a
        // comparison covers size, folder and number at once. Other notes, a grab for instance, are
        // left out.
        std::vector<std::string> found;
        for (const std::string& entry : renderer.journal.entries())
            if (entry.starts_with("write "))
                found.push_back(entry);
        return found;
    }

    // With frameRate 120 this gives one exporter tick per timer tick, so run(3) brings the frame
    // counter to 3; with frameRate 30 it takes four timer ticks for one.
    static constexpr float kTimerRate = 120.0f;
    FileProject project;
    CaptureRenderer renderer;
    runtimetest::StarterScope starter;
    EngineFixture fixture;
    RuntimeEngine& engine;
    ImageExporter& exporter;
};

TEST_F(ImageExporterTest, ReadsItsElement)
{
    loadSettings(exporter, "<ExportImages enabled=\"true\" path=\"shots\" frameRate=\"12.5\">"
                           "<StartFrame>10</StartFrame><NumFrames>5</NumFrames><HRes>320</HRes><VRes>240</VRes>"
                           "</ExportImages>");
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
    // The rows share one exporter and "true" comes first, so "TRUE" has to turn off what the row
    // before turned on; merely not turning it on would fail.
    const std::pair<const char*, bool> table[] = {{"true", true}, {"TRUE", false}, {"1", false}, {"", false}};
    for (const auto& [text, on] : table) {
        loadSettings(exporter, std::string("<ExportImages path=\"shots\" enabled=\"") + text + "\"/>");
        EXPECT_EQ(on, exporter.isEnabled()) << text;
    }
    loadSettings(exporter, "<ExportImages path=\"shots\"/>");
    EXPECT_FALSE(exporter.isEnabled());
    EXPECT_EQ(0.0f, exporter.getFrameRate());
}

TEST_F(ImageExporterTest, AnExportNameTheProjectLacksIsNotFoundAndChangesNothing)
{
    loadSettings(exporter, "<ExportImages path=\"shots\" frameRate=\"5\"><StartFrame>3</StartFrame></ExportImages>");
    // These settings differ from the first in enabled, path, rate and start, so any of them stored
    // before the export name is looked up would show in the checks below.
    EXPECT_THROW(loadSettings(exporter, "<ExportImages enabled=\"true\" path=\"elsewhere\" frameRate=\"9\">"
                                        "<StartFrame>7</StartFrame></ExportImages>"),
                 NotFoundException);
    EXPECT_FALSE(exporter.isEnabled());
    EXPECT_EQ(kShots, exporter.getDestination());
    EXPECT_FLOAT_EQ(5.0f, exporter.getFrameRate());
    EXPECT_EQ(3, exporter.getStartFrame());
}

TEST_F(ImageExporterTest, ACountPastTheLargestFrameExportsEveryFrameFromTheStart)
{
    // 100 + 2147483647 does not fit a 32-bit int, so a plain sum would overflow. The end is held
    // at the largest int instead, which keeps the range open from frame 100 on.
    loadSettings(exporter, "<ExportImages path=\"shots\"><StartFrame>100</StartFrame>"
                           "<NumFrames>2147483647</NumFrames></ExportImages>");
    EXPECT_EQ(2147483647, exporter.getEndFrame());
}

// Each run is timed by the engine's synchronizer: at the timer's rate one
// exporter tick per timer tick, at 100 times it a hundred.
TEST_F(ImageExporterTest, ARunWritesTheFramesOfItsRangeAndCountsEveryExporterTick)
{
    // The settings text starts inside the opening tag and must close it, since the loop supplies
    // only what stands around it. The files are whole journal entries, and the counter is the
    // number of exporter ticks, whether or not they wrote.
    struct Case {
        const char* name;
        std::string settings;
        std::function<void(ImageExporter&)> adjust;
        int timerTicks;
        std::vector<std::string> files;
        int counter;
    };
    const std::string size = "<HRes>8</HRes><VRes>6</VRes>";
    const auto file = [](const std::string& path) { return "write 8x6 " + path; };
    const auto destination = [](std::string path) { return [path](ImageExporter& e) { e.setDestination(path); }; };
    // Both ends of the range are written: start 10 with five more gives 0010 to 0015, six files
    // out of 20 ticks. Start -4 with 5 ends at frame 1, and as the counter begins at 0 only 0000
    // and 0001 appear. At frameRate 12000 a timer tick makes 100 exporter ticks, so 101 of them
    // count to 10100 and pass both 9999 and 10000; four digits are a minimum width, not a limit.
    // At 30, 8 timer ticks make 2.
    const Case table[] = {
        {"start 10, five more", "path=\"shots\"><StartFrame>10</StartFrame><NumFrames>5</NumFrames>", nullptr, 20,
         {file(kShots + "/0010.bmp"), file(kShots + "/0011.bmp"), file(kShots + "/0012.bmp"),
          file(kShots + "/0013.bmp"), file(kShots + "/0014.bmp"), file(kShots + "/0015.bmp")},
         20},
        {"start 0, none more: one file", "path=\"shots\"><StartFrame>0</StartFrame><NumFrames>0</NumFrames>",
         nullptr, 3, {file(kShots + "/0000.bmp")}, 3},
        {"a negative start writes from the first tick",
         "path=\"shots\"><StartFrame>-4</StartFrame><NumFrames>5</NumFrames>", nullptr, 3,
         {file(kShots + "/0000.bmp"), file(kShots + "/0001.bmp")}, 3},
        {"counters past four digits", "path=\"shots\" frameRate=\"12000\"><StartFrame>9999</StartFrame>"
                                      "<NumFrames>1</NumFrames>",
         nullptr, 101, {file(kShots + "/9999.bmp"), file(kShots + "/10000.bmp")}, 10100},
        {"a quarter of the timer's rate", "path=\"shots\" frameRate=\"30\"><NumFrames>100</NumFrames>", nullptr, 8,
         {file(kShots + "/0000.bmp"), file(kShots + "/0001.bmp")}, 2},
        {"a project folder ending in a separator", "path=\"slashed\">", nullptr, 1,
         {file("/work/out/slashed/0000.bmp")}, 1},
        {"a typed folder without a separator", "path=\"shots\">", destination("/work/out/typed"), 1,
         {file("/work/out/typed/0000.bmp")}, 1},
        {"a typed folder ending in '/'", "path=\"shots\">", destination("/work/out/typed/"), 1,
         {file("/work/out/typed/0000.bmp")}, 1},
        {"a typed folder ending in '\\'", "path=\"shots\">", destination("/work/out/typed\\"), 1,
         {file("/work/out/typed/0000.bmp")}, 1},
        {"an empty destination writes nothing and counts", "path=\"shots\"><NumFrames>5</NumFrames>",
         destination(""), 3, {}, 3},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        // Rows that name no rate get the timer's own, since a missing frameRate would be read as
        // 0.
        const std::string rate = c.settings.find("frameRate") == std::string::npos ? " frameRate=\"120\" " : " ";
        loadSettings(exporter, "<ExportImages enabled=\"true\"" + rate + c.settings + size + "</ExportImages>");
        // Has to follow loadSettings, which takes the destination from the project and would
        // replace a typed folder.
        if (c.adjust)
            c.adjust(exporter);
        EXPECT_EQ(c.files, run(c.timerTicks));
        EXPECT_EQ(c.counter, exporter.getFrameCounter());
    }
}

// Without a size of its own, from the start or from settings that give
// none or 0, a picture is of the view's size (-1 to the renderer); a size
// that is given passes unchanged.
TEST_F(ImageExporterTest, PicturesWithoutASizeAreOfTheViewsSize)
{
    struct Case {
        const char* name;
        std::string settings; // empty: only switched on and given a folder
        std::string write;
    };
    const std::string first = " " + kShots + "/0000.bmp";
    // The first row has to stay first: the rows share one exporter, and after a loadSettings call
    // it is no longer in its initial state. In the height-only row each side falls back by itself,
    // so 6 stays while the width becomes -1.
    const Case table[] = {
        {"switched on before any setting", "", "write -1x-1" + first},
        {"settings without a size", "<ExportImages enabled=\"true\" path=\"shots\" frameRate=\"1\"/>",
         "write -1x-1" + first},
        {"a size of 0", "<ExportImages enabled=\"true\" path=\"shots\" frameRate=\"1\">"
                        "<HRes>0</HRes><VRes>0</VRes></ExportImages>",
         "write -1x-1" + first},
        {"the view's size asked for", "<ExportImages enabled=\"true\" path=\"shots\" frameRate=\"1\">"
                                      "<HRes>-1</HRes><VRes>-1</VRes></ExportImages>",
         "write -1x-1" + first},
        {"only a height", "<ExportImages enabled=\"true\" path=\"shots\" frameRate=\"1\">"
                          "<VRes>6</VRes></ExportImages>",
         "write -1x6" + first},
        {"a size of its own", "<ExportImages enabled=\"true\" path=\"shots\" frameRate=\"1\">"
                              "<HRes>8</HRes><VRes>6</VRes></ExportImages>",
         "write 8x6" + first},
    };
    // What the property editor shows before any setting: the view's size.
    EXPECT_EQ(ImageExporter::kViewportSize, exporter.getImageWidth());
    EXPECT_EQ(ImageExporter::kViewportSize, exporter.getImageHeight());
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        if (c.settings.empty()) {
            exporter.setEnabled(true);
            exporter.setDestination(kShots);
        } else {
            loadSettings(exporter, c.settings);
        }
        renderer.journal.clear();
        engine.setTimerRate(kTimerRate);
        engine.prepareSimulation(true);
        // A failed write is reported on standard output, and CaptureRenderer refuses a size of 0,
        // so a 0 passed on to it would show up as text here.
        testing::internal::CaptureStdout();
        // 120 timer ticks at 120 a second make one second, in which a frameRate of 1 gives a
        // single exporter tick. The first row sets no rate and is expected to tick once as well.
        engine.runTicks(static_cast<int>(kTimerRate));
        EXPECT_EQ("", testing::internal::GetCapturedStdout()) << "no failure reported";
        EXPECT_EQ(std::vector<std::string>{c.write}, writes());
        EXPECT_EQ(1, exporter.getFrameCounter()) << "written and counted";
    }
}

TEST_F(ImageExporterTest, WithoutCaptureOrRendererNothingIsWrittenOrCounted)
{
    loadSettings(exporter, "<ExportImages enabled=\"false\" path=\"shots\" frameRate=\"120\"/>");
    EXPECT_TRUE(run(3).empty());
    EXPECT_EQ(0, exporter.getFrameCounter());

    // Belongs to no engine and has been given no renderer. Even switched on and with a folder, its
    // tick answers false and leaves the counter alone, and a grab gives an empty block.
    ImageExporter unlinked;
    unlinked.setEnabled(true);
    unlinked.setDestination(kShots);
    EXPECT_FALSE(unlinked.tick());
    EXPECT_EQ(0, unlinked.getFrameCounter());
    EXPECT_TRUE(unlinked.grabFrame().empty());
}

TEST_F(ImageExporterTest, WindowCaptureGoesToTheClientAndWithoutOneOnlyCounts)
{
    loadSettings(exporter, "<ExportImages enabled=\"true\" path=\"shots\" frameRate=\"120\">"
                           "<NumFrames>1</NumFrames><HRes>8</HRes><VRes>6</VRes></ExportImages>");
    // From here on the renderer's journal stays empty, with a client or without. The first run has
    // nobody to hand its frames to, yet its 3 ticks are counted.
    exporter.setUseRenderer(false);
    EXPECT_TRUE(run(3).empty());
    EXPECT_EQ(3, exporter.getFrameCounter());

    NotingWindowClient client;
    // The client is a local object, so it is taken back from the engine below before it goes out
    // of scope. Three ticks with an end frame of 1 give two names.
    engine.setImageExportClient(&client);
    EXPECT_TRUE(run(3).empty());
    EXPECT_EQ((std::vector<std::string>{kShots + "/0000.bmp", kShots + "/0001.bmp"}), client.files);
    engine.setImageExportClient(nullptr);
}

TEST_F(ImageExporterTest, PlaybackWritesNothing)
{
    // The range reaches to frame 1000, so when playback writes nothing the reason cannot be that
    // the range had ended at the 10 frames of the run before it.
    loadSettings(exporter, "<ExportImages enabled=\"true\" path=\"shots\" frameRate=\"120\">"
                           "<NumFrames>1000</NumFrames><HRes>8</HRes><VRes>6</VRes></ExportImages>");
    ASSERT_EQ(10u, run(10).size());
    renderer.journal.clear();
    engine.enablePlaybackLooping(false);
    engine.setPlaybackRange({0, 3});
    engine.goToPlaybackStart();
    EventLog log(engine);
    engine.startPlayback(true, true);
    ASSERT_NE(std::string::npos, log.text().find('f')) << "the playback ran";
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(10, exporter.getFrameCounter());
}

TEST_F(ImageExporterTest, TheFrameRateIsRefusedAboveThePoseBufferRate)
{
    const float limit = engine.getPosBufferFrameRate();
    ASSERT_FLOAT_EQ(60.0f, limit);
    const int frameRateToken = XMLNames::getToken("frameRate");
    struct Case {
        float rate;
        float kept;
    };
    // The order carries the test: 60 is taken, the next float above it is refused and 60 stays, 25
    // is taken, and 120 is refused so that 25 stays. The last row shows that a refused rate leaves
    // the old one in place and is not cut down to the limit.
    const Case table[] = {
        {limit, limit},
        {std::nextafter(limit, 1000.0f), limit},
        {25.0f, 25.0f},
        {limit * 2, 25.0f},
    };
    for (bool throughProperty : {false, true}) {
        exporter.setFrameRate(1.0f);
        for (const Case& c : table) {
            SCOPED_TRACE(std::to_string(c.rate) + (throughProperty ? " through \"frameRate\"" : ""));
            if (throughProperty) {
                // Assigning through the property's type reaches the exporter itself and meets the
                // same limit as setFrameRate; a refused value is dropped without an exception.
                ExprParser::ValuePtr property = exporter.getPropertyValue(frameRateToken);
                property.getType()->assign(property, ExprParser::ValuePtr(c.rate));
            } else {
                exporter.setFrameRate(c.rate);
            }
            EXPECT_EQ(c.kept, exporter.getFrameRate());
        }
    }
    loadSettings(exporter, "<ExportImages path=\"shots\" frameRate=\"500\"/>");
    EXPECT_EQ(500.0f, exporter.getFrameRate()) << "the stored settings are not checked";
}

// The property grid and scripts reach the exporter through the engine's
// "BitmapExporter" view and read and write its properties by token.
TEST_F(ImageExporterTest, PublishesItsPropertiesByToken)
{
    loadSettings(exporter, "<ExportImages path=\"shots\" frameRate=\"12\"><StartFrame>10</StartFrame>"
                           "<NumFrames>5</NumFrames><HRes>320</HRes><VRes>240</VRes></ExportImages>");
    const PropertyIterator view = engine.getAsType(XMLNames::getToken("BitmapExporter"));
    ASSERT_EQ(&exporter, view.getPropertySource());
    // The property editor walks the engine's child elements by name.
    EXPECT_EQ(&exporter, engine.getChildIterator(XMLNames::getToken("ExportImages")).getPropertySource());
    EXPECT_EQ(nullptr, engine.getChildIterator(XMLNames::getToken("VideoPlane")).getPropertySource());
    EXPECT_EQ(XMLNames::getToken("ExportImages"), view.getTypeToken(XMLNames::kUndefinedToken));

    const auto read = [&](const char* name) {
        ExprParser::ValuePtr value = view.getValue(XMLNames::getToken(name));
        EXPECT_FALSE(ExprParser::isNullValue(value)) << name;
        return value;
    };
    const auto realOf = [](ExprParser::ValuePtr value) { return value.getType()->getReal(value); };
    EXPECT_EQ(15.0f, realOf(read("NumFrames"))) << "the end frame, not the count";
    EXPECT_EQ(12.0f, realOf(read("frameRate")));
    EXPECT_EQ(320.0f, realOf(read("HRes")));
    EXPECT_EQ(240.0f, realOf(read("VRes")));
    EXPECT_EQ(0.0f, realOf(read("enabled")));
    EXPECT_EQ(1.0f, realOf(read("RenderViewOnly")));
    ExprParser::ValuePtr path = read("path");
    std::string text;
    EXPECT_EQ(kShots, path.getType()->getString(text, path));

    struct Write {
        const char* name;
        ExprParser::ValuePtr value;
        std::function<bool()> took;
    };
    // Each row is written through the property and checked through the exporter's own getter. The
    // rate of 24 lies below the pose buffer's and so is accepted. NumFrames sets the end frame
    // directly: 40 gives 40, not 10 + 40.
    const Write writes[] = {
        {"enabled", ExprParser::ValuePtr(1.0f), [&] { return exporter.isEnabled(); }},
        {"path", ExprParser::ValuePtr("/work/out/typed\\"),
         [&] { return exporter.getDestination() == "/work/out/typed\\"; }},
        {"frameRate", ExprParser::ValuePtr(24.0f), [&] { return exporter.getFrameRate() == 24.0f; }},
        {"NumFrames", ExprParser::ValuePtr(40.0f), [&] { return exporter.getEndFrame() == 40; }},
        {"HRes", ExprParser::ValuePtr(64.0f), [&] { return exporter.getImageWidth() == 64; }},
        {"VRes", ExprParser::ValuePtr(48.0f), [&] { return exporter.getImageHeight() == 48; }},
        {"RenderViewOnly", ExprParser::ValuePtr(0.0f), [&] { return !exporter.getUseRenderer(); }},
    };
    for (const Write& w : writes) {
        ExprParser::ValuePtr property = read(w.name);
        property.getType()->assign(property, w.value);
        EXPECT_TRUE(w.took()) << w.name;
    }
    EXPECT_EQ(10, exporter.getStartFrame()) << "not published";
    EXPECT_TRUE(ExprParser::isNullValue(exporter.getPropertyValue(XMLNames::getToken("StartFrame"))));
}

TEST_F(ImageExporterTest, GrabsTheViewAtItsOwnSize)
{
    renderer.block = {1, 2, 3};
    renderer.journal.clear();
    // The block comes back unchanged, and the journal is compared as a whole, so the grab has to
    // be the only call noted.
    EXPECT_EQ(renderer.block, exporter.grabFrame());
    EXPECT_EQ(std::vector<std::string>{"grab -1x-1"}, renderer.journal.entries());
}

// A write the renderer refuses ends the run as a failed physics tick does:
// one stop, the locks given back, and the engine runs again. Its line names
// the file and the problem also in the interactive program, where a failed
// physics tick's line says only that the simulation failed.
TEST_F(ImageExporterTest, AFailedWriteStopsTheRunWithALineNamingTheFile)
{
    struct Case {
        const char* name;
        float timerRate;
        bool blocking;
        bool interactive;
    };
    // The exporter runs at 120, so a timer rate of 60 gives two exporter ticks per timer tick and
    // 120 gives one. Either way the very first of them asks for 0000.bmp and fails.
    const Case table[] = {
        {"timer-driven", 60.0f, false, false},
        {"blocking on the timer", 60.0f, true, false},
        {"blocking back to back", 120.0f, true, false},
        {"timer-driven, in the interactive program", 60.0f, false, true},
        {"blocking back to back, in the interactive program", 120.0f, true, true},
    };
    const std::string line = "Error during simulation: cannot write " + kRefused + "/0000.bmp\n";
    constexpr int kLongRun = 1000;
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        testsupport::UserInterfaceFlagScope flag(c.interactive);
        loadSettings(exporter, "<ExportImages enabled=\"true\" frameRate=\"120\" path=\"refused\">"
                               "<HRes>8</HRes><VRes>6</VRes></ExportImages>");
        engine.setTimerRate(c.timerRate);
        // Far more ticks than the run gets to, so only the failure stops it.
        engine.setNumTicksToRun(kLongRun);
        engine.prepareSimulation(true);
        EventLog log(engine);
        testing::internal::CaptureStdout();
        if (c.blocking) {
            engine.runTicks(kLongRun);
        } else {
            engine.runSimulation(false);
            // The write fails on another thread, so the stop event is awaited first; calling
            // stop() at once could end the run before the refused write was tried.
            EXPECT_TRUE(log.waitFor([&] { return log.stops.load() > 0; }));
            // Returns once the failed tick has ended.
            engine.stop();
        }
        EXPECT_EQ(line, testing::internal::GetCapturedStdout());
        EXPECT_FALSE(engine.isRunning());
        EXPECT_EQ(1, log.stops.load());
        EXPECT_EQ(0, exporter.getFrameCounter()) << "the refused frame is not counted";

        // The next run of the same engine, from this thread and from the
        // timer's, writes again.
        loadSettings(exporter, "<ExportImages enabled=\"true\" path=\"shots\" frameRate=\"120\">"
                               "<NumFrames>1</NumFrames><HRes>8</HRes><VRes>6</VRes></ExportImages>");
        // At 120, two timer ticks give frames 0 and 1. At 60 below, two timer ticks give four
        // exporter ticks, and the end frame of 1 still keeps the writes at two.
        EXPECT_EQ(2u, run(2).size());
        renderer.journal.clear();
        engine.setTimerRate(60.0f);
        engine.prepareSimulation(true);
        engine.runTicks(2);
        EXPECT_EQ(2u, writes().size());
    }
}

} // namespace
