/*
 * Checks how settings reach a RuntimeEngine: by script name, from a project's scene together with
 * an older document layout, and through property source queries. The script tests resolve a name
 * to a ValuePtr bound to the engine, assign through its type, then compare the engine, the scene
 * data and the value read back. A refused value must raise an exception with the exact text and
 * leave the earlier setting standing. The file tests write a scene to a temporary directory, load
 * it as a project and then have the engine read a root element. Table rows in one test share one
 * engine, so what an earlier row leaves behind matters to later ones.
 */
#include "runtime/tests/RuntimeTestSupport.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/model/document/EngineData.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using ExprParser::ValuePtr;
using runtimetest::EngineFixture;

// GoogleTest builds a new fixture object for each test, so engine settings do not carry over from
// one test to the next. The script names are different: they sit in the registry reached through
// ReflectionRegistry::getInstance().
class SettingsTest : public ::testing::Test {
protected:
    // Resolves the name against the engine, so that a later write or read through the returned
    // value acts on the engine itself and not on a detached number.
    ValuePtr script(const std::string& name)
    {
        SymbolResolver resolver(engine);
        ValuePtr value = resolver.resolveValue(name, engine, nullptr);
        // A name that resolves to nothing has no type. Throwing here names the missing script
        // name, where the callers would otherwise go on to call through a null type.
        if (!value.getType())
            throw std::logic_error("no script name " + name);
        return value;
    }
    // Assigns through the target's own type, the path that reaches the engine's setter. An
    // exception from a refused value passes straight to the caller, which the refusal tests rely
    // on.
    static void write(ValuePtr& target, float value)
    {
        // The source is a real whatever the target holds, so the target's type does the
        // converting: 42.0 arrives as the tick count 42, and 0.0 as false for looping.
        ValuePtr source;
        source.setReal(value);
        target.getType()->assign(target, source);
    }

    EngineFixture fixture;
    // Borrowed from the fixture, which owns the engine. It must stay declared after the fixture,
    // because members are initialised in declaration order.
    RuntimeEngine* engine = fixture.engine.get();
};

TEST_F(SettingsTest, TheFiveScriptNamesReadAndWriteTheEngine)
{
    ValuePtr simulationRate = script("simulationFrameRate");
    write(simulationRate, 100.0f);
    // The physics step is the reciprocal of the rate: 1 / 100 = 0.01 seconds. The next check shows
    // that the scene data received the same write.
    EXPECT_FLOAT_EQ(engine->getPhysicsAdapter().getTimeStep(), 0.01f);
    EXPECT_FLOAT_EQ(engine->getWorld()->getScene().getEngine().m_simulationFrameRate, 100.0f);
    EXPECT_FLOAT_EQ(simulationRate.getType()->getReal(simulationRate), 100.0f);

    ValuePtr poseRate = script("frameBufferResolution");
    write(poseRate, 25.0f);
    EXPECT_FLOAT_EQ(engine->getPosBufferFrameRate(), 25.0f);
    EXPECT_FLOAT_EQ(poseRate.getType()->getReal(poseRate), 25.0f);

    ValuePtr zoom = script("timeZoomFactor");
    // A zoom of zero raises no exception, unlike a zero simulation rate; the engine ends up with
    // the neutral factor 1.0.
    write(zoom, 0.0f);
    EXPECT_FLOAT_EQ(engine->getTimeZoomFactor(), 1.0f);
    write(zoom, 3.0f);
    EXPECT_FLOAT_EQ(zoom.getType()->getReal(zoom), 3.0f);

    ValuePtr looping = script("playbackLoopingEnabled");
    // Looping is switched on first, so that the false read below can only come from the write.
    engine->enablePlaybackLooping(true);
    write(looping, 0.0f);
    EXPECT_FALSE(engine->getPlaybackLoopingEnabled());
    EXPECT_FALSE(looping.getType()->getBool(looping));

    ValuePtr ticks = script("numTicksToRun");
    write(ticks, 42.0f);
    EXPECT_EQ(engine->getNumTicksToRun(), 42);
    EXPECT_EQ(engine->getWorld()->getScene().getEngine().m_numTicksToRun, 42);
    EXPECT_EQ(ticks.getType()->getInt(ticks), 42);
}

// A tick count the scene's reader refuses is refused by the script name and
// the setter behind the grid, with the reason, and the run keeps its count;
// a run of no ticks is one the reader takes.
TEST_F(SettingsTest, ANegativeTickCountIsRefusedWithTheReason)
{
    ValuePtr ticks = script("numTicksToRun");
    write(ticks, 42.0f);
    for (float refused : {-1.0f, -10000.0f}) {
        try {
            write(ticks, refused);
            // ADD_FAILURE records the failure and lets the loop go on, so the remaining values are
            // still tried.
            ADD_FAILURE() << refused << " taken";
        } catch (const QXException& e) {
            // The cast matters for the text: std::to_string of the float would give -1.000000,
            // while the message says -1.
            EXPECT_EQ("The steps to run cannot be " + std::to_string(static_cast<int>(refused)) +
                          ", below 0: a run cannot have fewer than no ticks",
                      std::string(e.what()));
        }
        EXPECT_EQ(engine->getNumTicksToRun(), 42);
        EXPECT_EQ(engine->getWorld()->getScene().getEngine().m_numTicksToRun, 42);
    }
    write(ticks, 0.0f);
    EXPECT_EQ(engine->getWorld()->getScene().getEngine().m_numTicksToRun, 0);
}

// Text typed for the tick count is taken only when it is a whole number
// in range: a word once became 0 (a run until stopped) and a long number
// the largest count, without a word.
TEST_F(SettingsTest, ATypedTickCountIsTakenOnlyAsAWholeNumberInRange)
{
    ValuePtr ticks = script("numTicksToRun");
    write(ticks, 42.0f);
    const struct {
        const char* typed;
        // Empty: taken.
        const char* refusal;
        // The count expected after the row. The refused rows expect the 42 written above, so they
        // must stand before the accepted ones: once " 5000 " is taken, 42 is gone.
        int held;
    } cases[] = {
        {"abc", "The steps to run cannot be abc, not a whole number", 42},
        {"12abc", "The steps to run cannot be 12abc, not a whole number", 42},
        {"1.5", "The steps to run cannot be 1.5, not a whole number", 42},
        {"", "The steps to run cannot be , not a whole number", 42},
        {"99999999999999", "The steps to run cannot be 99999999999999, above 2147483647: the most ticks a run can count",
         42},
        {"99999999999999999999999",
         "The steps to run cannot be 99999999999999999999999, above 2147483647: the most ticks a run can count", 42},
        {"-5", "The steps to run cannot be -5, below 0: a run cannot have fewer than no ticks", 42},
        {" 5000 ", "", 5000},
        {"+7", "", 7},
        {"2147483647", "", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Stays empty when nothing is thrown, so one comparison covers both the accepted rows and
        // the refused ones.
        std::string refusal;
        try {
            // Built from the text itself and not through write(), which would pass a float and
            // bypass the parsing under test.
            ticks.getType()->assign(ticks, ValuePtr(c.typed));
        } catch (const QXException& e) {
            refusal = e.what();
        }
        EXPECT_EQ(c.refusal, refusal);
        EXPECT_EQ(c.held, engine->getNumTicksToRun());
        EXPECT_EQ(c.held, engine->getWorld()->getScene().getEngine().m_numTicksToRun);
    }
}

// A rate the scene's reader refuses is refused by the script names with the
// bound it passes, and the run keeps its rates: a simulation rate of 1e30
// once gave a step no tick could take whole.
TEST_F(SettingsTest, RatesBeyondTheirBoundsAreRefusedWithTheBound)
{
    ValuePtr simulationRate = script("simulationFrameRate");
    ValuePtr poseRate = script("frameBufferResolution");
    write(simulationRate, 100.0f);
    write(poseRate, 25.0f);
    struct Case {
        // A pointer, because the rows share the two resolved values and write() needs a target it
        // can modify.
        ValuePtr* name;
        float rate;
        const char* refusal;
    };
    // NaN compares false with both bounds, so a check made only of "below" and "above" would let
    // it through. That is why it has a refusal text of its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {&simulationRate, 1e30f,
         "The simulation rate cannot be 1e+30, above 100000 frames per second: a physics step shorter than 10 "
         "microseconds shows nothing a frame can"},
        {&simulationRate, 0.0f, "The simulation rate cannot be 0, below 1e-06 frames per second: a frame would never "
                                "end"},
        {&simulationRate, -120.0f, "The simulation rate cannot be -120, below 1e-06 frames per second: a frame would "
                                   "never end"},
        {&simulationRate, nan, "The simulation rate cannot be nan, not a finite number"},
        {&poseRate, nan, "The recording rate cannot be nan, not a finite number"},
        {&poseRate, std::numeric_limits<float>::infinity(), "The recording rate cannot be inf, not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        try {
            write(*c.name, c.rate);
            ADD_FAILURE() << "taken";
        } catch (const QXException& e) {
            EXPECT_EQ(c.refusal, std::string(e.what()));
        }
        // Both rates are checked after each row, so a refused simulation rate that disturbed the
        // recording rate, or the reverse, would show.
        EXPECT_FLOAT_EQ(engine->getSimulationFrameRate(), 100.0f);
        EXPECT_FLOAT_EQ(engine->getWorld()->getScene().getEngine().m_simulationFrameRate, 100.0f);
        EXPECT_FLOAT_EQ(engine->getPosBufferFrameRate(), 25.0f);
    }
    // The bound itself is a rate.
    write(simulationRate, QXData::EngineData::kMaximumFrameRate);
    EXPECT_FLOAT_EQ(engine->getSimulationFrameRate(), QXData::EngineData::kMaximumFrameRate);
}

// The names are already in the registry by the time the test body runs, since the fixture has
// built an engine.
TEST_F(SettingsTest, ASecondRegistrationOfTheScriptNamesIsRefused)
{
    try {
        RuntimeEngine::registerScriptNames(ReflectionRegistry::getInstance());
        ADD_FAILURE() << "no exception";
    } catch (const DuplicateNameException& error) {
        // The text names the duplicate that stopped the registration, so this expectation depends
        // on the order in which the names are registered.
        EXPECT_STREQ(error.what(), "ValuePtrType with the name 'frameBufferResolution' already exists.");
    }
    // The failed attempt must not have removed the bindings made the first time.
    EXPECT_NE(ReflectionRegistry::getInstance().findBinding("RuntimeEngine", "numTicksToRun"), nullptr);
}

} // namespace

#include "base/core/persist/FileProject.h"
#include "runtime/ImageExporter.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/Parser.h"
#include "tests/support/TempDir.h"

#include <memory>

namespace {

// The ball scene with the given "Engine" element (none when empty).
std::string ballSceneWithEngine(const std::string& engineElement)
{
    // Cuts from the tab before the opening tag to just past the closing one. The ball scene must
    // therefore contain a tab-indented Engine element with a separate closing tag; without the
    // opening one, replace() throws std::out_of_range.
    std::string text = TempDir::readFile(runtimetest::fixture("scenes/ball.kps"));
    const std::size_t from = text.find("\t<Engine");
    const std::size_t to = text.find("</Engine>") + std::string("</Engine>").size();
    return text.replace(from, to - from, engineElement);
}

// Adds loading from files to the inherited engine and script helpers.
class SettingsFileTest : public SettingsTest {
protected:
    // A project of a World file and the scene; the document root is then
    // read by the engine.
    void load(const std::string& sceneText, const std::string& rootText)
    {
        TempDir::writeFile(dir / "world.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Element/>\n");
        TempDir::writeFile(dir / "scene.kps", sceneText);
        // On a repeated load the new project is constructed before the assignment destroys the
        // previous one.
        project = std::make_unique<FileProject>();
        project->loadFromString("<Project><ProjectFiles>"
                                "<File type=\"World\" name=\"world\" path=\"" +
                                (dir / "world.xml").string() +
                                "\"/>"
                                "<File type=\"Scene\" name=\"scene\" path=\"" +
                                (dir / "scene.kps").string() + "\"/></ProjectFiles></Project>");
        // The document is held in a local because the root element handed to the engine belongs to
        // it.
        std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(rootText);
        engine->loadFromXML(document->getRootElement());
    }

    // Members are destroyed in reverse order, so the project goes before the directory its files
    // lie in, and both go before the engine in the base class.
    TempDir dir;
    std::unique_ptr<FileProject> project;
};

// The scene's recording rate beats the older one (30 over 60), but an older Playback element
// replaces the scene's range. An older range of 10 to 5 becomes 10 to 10: the end is raised to the
// start.
TEST_F(SettingsFileTest, TheSceneSettingsComeFirstAndTheOlderLayoutFillsIn)
{
    struct Case {
        const char* name;
        std::string sceneEngine;
        std::string root;
        float poseBufferRate;
        int timerRate;
        int playbackStart;
        int playbackEnd;
        bool looping;
    };
    // The range comes back one higher than written: start 2 and end 6 are expected as playback
    // frames 3 and 7.
    const std::string withRate =
        "<Engine positionBufferFrameRate=\"30\" simulationFrameRate=\"120\"><PlaybackRange start=\"2\" end=\"6\"/>"
        "</Engine>";
    // Scenes without engine settings first: a scene document keeps the
    // settings of the one read before when its file has none.
    const Case cases[] = {
        {"no rate anywhere", "", "<Scene><RuntimeParams frameRate=\"25\"/></Scene>", 1.0f, 25, 1, 1, true},
        {"the older rate", "", "<Scene><RuntimeParams positionBufferFrameRate=\"50\"/></Scene>", 50.0f, 0, 1, 1,
         true},
        {"the scene's rate wins", withRate,
         "<Scene><RuntimeParams frameRate=\"25\" positionBufferFrameRate=\"60\"/></Scene>", 30.0f, 25, 3, 7, true},
        {"an inverted older range", withRate,
         "<Scene><RuntimeParams><Playback isLoopEnabled=\"true\" startFrame=\"10\" endFrame=\"5\"/></RuntimeParams>"
         "</Scene>",
         30.0f, 0, 10, 10, true},
        {"an older range without attributes", withRate,
         "<Scene><RuntimeParams><Playback/></RuntimeParams></Scene>", 30.0f, 0, RuntimeEngine::kOlderPlaybackStart,
         RuntimeEngine::kOlderPlaybackEnd, false},
        {"no RuntimeParams", withRate, "<Scene/>", 30.0f, 0, 3, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values the load has to overcome: rows without a frameRate expect 0 and not 99, and the
        // bare Playback element must turn looping off.
        engine->setTimerRate(99.0f);
        engine->enablePlaybackLooping(true);
        load(ballSceneWithEngine(c.sceneEngine), c.root);
        const FrameBuffer& frames = *engine->getFrameBuffer();
        EXPECT_FLOAT_EQ(frames.getFrameRate(), c.poseBufferRate);
        EXPECT_EQ(engine->getTimerRate(), c.timerRate);
        EXPECT_EQ(frames.getPlaybackStart(), c.playbackStart);
        EXPECT_EQ(frames.getPlaybackEnd(), c.playbackEnd);
        EXPECT_EQ(frames.isLoopingEnabled(), c.looping);
    }
}

// The older layout's rate, where the scene has none, is bounded as the
// scene's own: beyond it, or no number, the file is refused with the value.
TEST_F(SettingsFileTest, AnOlderRateBeyondTheBoundIsRefused)
{
    struct Case {
        const char* rate;
        const char* refusal;
    };
    const Case cases[] = {
        {"1e30", "The attribute positionBufferFrameRate of <RuntimeParams> is 1e30, above 100000 frames per second: a "
                 "physics step shorter than 10 microseconds shows nothing a frame can"},
        // Named as the file gives it, not as the value read from it.
        {"2E5", "The attribute positionBufferFrameRate of <RuntimeParams> is 2E5, above 100000 frames per second: a "
                "physics step shorter than 10 microseconds shows nothing a frame can"},
        {"0.0000001", "The attribute positionBufferFrameRate of <RuntimeParams> is 0.0000001, below 1e-06 frames per "
                      "second: a frame would never end"},
        {"25fps", "The attribute positionBufferFrameRate of <RuntimeParams> is 25fps, not a number"},
        {"nan", "The attribute positionBufferFrameRate of <RuntimeParams> is nan, not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        try {
            // The scene is given no Engine element, because a rate of its own would win and the
            // older attribute would not decide the result.
            load(ballSceneWithEngine(""),
                 std::string("<Scene><RuntimeParams positionBufferFrameRate=\"") + c.rate + "\"/></Scene>");
            ADD_FAILURE() << "taken";
        } catch (const InvalidXMLException& e) {
            EXPECT_EQ(c.refusal, std::string(e.what()));
        }
    }
    // Zero or below keeps the frame buffer's own 1.0.
    load(ballSceneWithEngine(""), "<Scene><RuntimeParams positionBufferFrameRate=\"-5\"/></Scene>");
    // So the lower bound applies to positive rates only: 0.0000001 is refused above, while -5
    // loads and leaves the default.
    EXPECT_FLOAT_EQ(engine->getFrameBuffer()->getFrameRate(), 1.0f);
}

// Here the Engine element sits in the document root and not in the scene file. Its values must
// reach both the scene data and the physics adapter, whose step becomes 1 / 100.
TEST_F(SettingsFileTest, AnOlderEngineElementGivesTheSettingsTheSceneLacks)
{
    load(ballSceneWithEngine(""), "<Scene><Engine simulationFrameRate=\"100\"><Gravity x=\"1\" y=\"-3\" z=\"0\"/>"
                                  "</Engine><RuntimeParams/></Scene>");
    const QXData::EngineData& settings = engine->getWorld()->getScene().getEngine();
    EXPECT_FLOAT_EQ(engine->getPhysicsAdapter().getTimeStep(), 0.01f);
    EXPECT_FLOAT_EQ(settings.m_simulationFrameRate, 100.0f);
    EXPECT_FLOAT_EQ(settings.m_gravity.getY(), -3.0f);
    EXPECT_FLOAT_EQ(settings.m_gravity.getX(), 1.0f);
}

TEST_F(SettingsFileTest, AScenesImageExportStartsFromTheDefaultsNotTheLastScenes)
{
    // The reference is kept across the load, so the test relies on the engine resetting this same
    // exporter in place and not making another.
    ImageExporter& exporter = engine->getImageExporter();
    // These values are chosen to differ from the defaults expected below, so a setting that
    // survived the load would show. The root read afterwards says nothing about image export.
    exporter.setEnabled(true);
    exporter.setDestination((dir / "scene A pictures").string());
    exporter.setEndFrame(40);
    exporter.setImageWidth(320);
    exporter.setImageHeight(200);
    exporter.setUseRenderer(false);

    load(ballSceneWithEngine(""), "<Scene><RuntimeParams frameRate=\"60\"/></Scene>");

    EXPECT_FALSE(exporter.isEnabled());
    EXPECT_EQ("", exporter.getDestination());
    EXPECT_EQ(0, exporter.getStartFrame());
    EXPECT_EQ(0, exporter.getEndFrame());
    EXPECT_EQ(ImageExporter::kViewportSize, exporter.getImageWidth());
    EXPECT_EQ(ImageExporter::kViewportSize, exporter.getImageHeight());
    EXPECT_TRUE(exporter.getUseRenderer());
    // The links the engine made stay.
    EXPECT_EQ(engine, exporter.getEngine());
}

} // namespace

namespace {

TEST_F(SettingsTest, TheEngineViewsItselfAsItsImageExporterAndAnswersItsSourceNumber)
{
    // Called through the base class, as code that knows only PropertySource would do.
    PropertySource& source = *engine;
    struct Case {
        int typeNumber;
        // Null means that the engine offers no view for that type number, so the iterator must be
        // null as well.
        PropertySource* viewed;
    };
    const Case cases[] = {
        {RuntimeEngine::kImageExporterTypeNumber, &engine->getImageExporter()},
        {0, nullptr},
        {34, nullptr},
        {RuntimeEngine::kRuntimeEngineSourceNumber, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeNumber);
        const PropertyIterator view = source.getAsType(c.typeNumber);
        EXPECT_EQ(view.isNull(), c.viewed == nullptr);
        if (c.viewed) {
            EXPECT_EQ(view.getPropertySource(), c.viewed);
        }
    }
    // The engine answers with its own number whatever it is passed, while a plain PropertySource
    // hands the 7 back and offers no exporter view.
    EXPECT_EQ(source.getPropertySourceNumber(7), RuntimeEngine::kRuntimeEngineSourceNumber);
    PropertySource plain;
    EXPECT_EQ(plain.getPropertySourceNumber(7), 7);
    EXPECT_TRUE(plain.getAsType(RuntimeEngine::kImageExporterTypeNumber).isNull());
}

} // namespace
