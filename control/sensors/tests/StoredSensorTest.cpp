/*
 * Checks the stored sensor records: how they are read from XML and saved, copied, compared and
 * reset, and how they make and own their run-time sensors. Records live in a `CharacterData`;
 * incarnation looks up bodies and inputs by name there, creates the sensor through a factory and
 * hands it to the run-time character. Two test kinds stand at the end of that path: one keeps its
 * arguments and the other its reference body. Both count themselves in `Census`, so the tests can
 * tell who deletes what. The kinds must be registered before a record is incarnated.
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/math/CompareException.h"
#include "control/sensors/metabody/AxisDefineSensorData.h"
#include "control/sensors/compound/CompoundSensor.h"
#include "control/sensors/compound/CompoundSensorData.h"
#include "control/sensors/metabody/MetaBodySensor.h"
#include "control/sensors/metabody/MetaBodySensorData.h"
#include "control/sensors/tests/SensorTestSupport.h"
#include "control/tests/ControlTestSupport.h"
#include "scene/model/characters/Character.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/WorldAccessor.h"
#include "tests/support/TestDataFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using AdvXMLParser::Element;
using QXData::AxisDefineSensorData;
using QXData::CharacterData;
using QXData::CompoundSensorData;
using QXData::MetaBodyData;
using QXData::MetaBodySensorData;
using QXData::SensorData;

namespace storedsensortest {

// Counts the run-time sensors alive, so that a leak or a second delete shows.
struct Census {
    // Shared by all tests in the program, so a test that incarnates has to let its sensors go, or
    // the exact counts in later tests would be off.
    static inline int alive = 0;
};

// A metabody kind that keeps what it was made and set up with.
class ProbeSensor : public MetaBodySensor {
public:
    // Keeps the arguments in `made`, apart from those that `initialise` receives, so that a test
    // can see whether both steps were given the same.
    explicit ProbeSensor(const MetaBodySensorArgs& args) : MetaBodySensor(args), made(args) { ++Census::alive; }
    // Written out because a generated copy constructor would not count the new object, while the
    // destructor would still subtract it. `setUp` is not copied and starts out empty.
    ProbeSensor(const ProbeSensor& other) : MetaBodySensor(other), made(other.made) { ++Census::alive; }
    ~ProbeSensor() override { --Census::alive; }
    void initialise(const MetaBodySensorArgs& args) override { setUp = args; }

    MetaBodySensorArgs made;
    MetaBodySensorArgs setUp;
};

// A compound kind that keeps its reference body.
class TestCompound : public CompoundSensor {
public:
    TestCompound() { ++Census::alive; }
    // Counts the copy as the constructor does, to match the destructor. The copy refers to the
    // same body as the original.
    TestCompound(const TestCompound& other) : CompoundSensor(other), reference(other.reference) { ++Census::alive; }
    ~TestCompound() override { --Census::alive; }
    void setReferenceBody(MetaBodyData* metaBody) override { reference = metaBody; }

    // Not owned: the body belongs to a character. It stays null when a compound sensor has no
    // reference body or its body isn't found.
    MetaBodyData* reference = nullptr;
};

// The name a record carries in `m_type`. It differs from the class name "ProbeSensor" on purpose,
// so that mixing the two up shows in a test.
constexpr const char* kProbeKind = "Probe";
constexpr const char* kCompoundKind = "TestCompound";

// The source is ignored, so this creator makes a new sensor even when asked to clone. It takes the
// parameter because the factory calls creators with that signature.
std::unique_ptr<MetaBodySensor> makeProbe(const MetaBodySensor*, const MetaBodySensorArgs& args)
{
    return std::make_unique<ProbeSensor>(args);
}

// The library's registration, then the test kinds, once for the program.
void registerOnce()
{
    controltest::registerOnce();
    // The fixture calls this before each test. The initialiser of a function-local static runs the
    // first time through and is skipped afterwards, so the kinds are registered a single time.
    static const bool kRegistered = [] {
        MetaBodySensorFactory& bodies = MetaBodySensorFactory::getInstance();
        bodies.registerCreator(kProbeKind, &makeProbe, true);
        // The class name is recorded apart from the creator. It lets a record answer
        // `getClassName` without having made a sensor.
        bodies.registerClassName(kProbeKind, "ProbeSensor", true);
        ClassFactory<CompoundSensor>::getInstance().registerClass<TestCompound>(kCompoundKind, false);
        return true;
    }();
    (void)kRegistered;
}

// The run-time character as incarnation sees it: the sensors in the order
// handed over.
class SensorList : public Character {
public:
    void reset() override {}
    void updateEffectors() override {}
    // Appends without looking for duplicates, so order and repeats stay visible. The pointers are
    // not owned: after a second incarnation the entries of the first run point at deleted sensors
    // and must not be followed.
    void addSensor(const std::string& name, Sensor* sensor) override { sensors.emplace_back(name, sensor); }

    std::vector<std::pair<std::string, Sensor*>> sensors;
};

// The live scene's characters: the environment and others by name.
class Characters : public WorldAccessor {
public:
    // Installs itself as the accessor for as long as it lives and puts the former one back when
    // destroyed. Nested instances must end in the reverse order of their creation, as local
    // variables do.
    Characters() : m_previous(WorldAccessor::getInstance()) { WorldAccessor::setInstance(this); }
    ~Characters() override { WorldAccessor::setInstance(m_previous); }
    Characters(const Characters&) = delete;
    Characters& operator=(const Characters&) = delete;

    ObjectNode* getWorldNode() override { return nullptr; }
    RendererHandle* getRendererHandle() override { return nullptr; }
    // Null until a test sets it, which stands for a scene without an environment.
    CharacterData* getEnvironmentCharacter() override { return environment; }
    // Gives the first character with the name, or null. The environment is not searched here.
    CharacterData* findCharacter(const std::string& name) override
    {
        for (CharacterData* character : others)
            if (character->getName() == name)
                return character;
        return nullptr;
    }

    CharacterData* environment = nullptr;
    // Not owned; the characters must outlive the lookups made through this object.
    std::vector<CharacterData*> others;

private:
    WorldAccessor* m_previous;
};

MetaBodyData& addBody(CharacterData& character, const std::string& name)
{
    auto body = std::make_unique<MetaBodyData>();
    body->setName(name);
    // Taken before the pointer is moved into the character. The body itself stays where it is on
    // the heap, so the reference holds for as long as the character keeps it.
    MetaBodyData& added = *body;
    character.addMetaBody(name, std::move(body));
    return added;
}

// A "Sensors" element read into the character and written back from it in
// the character's (name) order, as the character file holds it.
class SensorsElement : public LoadableFromXML {
public:
    explicit SensorsElement(CharacterData& character) : m_character(character) {}
    void loadFromElement(Element& element) override
    {
        for (const auto& node : element.getChildren()) {
            // Text between the tags is a child node too. Skipping it is what makes the cast to
            // `Element` below valid.
            if (!node->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE))
                continue;
            // The tag picks the record's class, and an unknown one throws. Records added before
            // that point stay in the character.
            std::unique_ptr<SensorData> record = SensorData::createFromElement(static_cast<Element&>(*node));
            // Copied out first, because the order in which call arguments are evaluated is not
            // fixed: the record could already be moved from when its name is read.
            const std::string name = record->getName();
            m_character.addSensor(name, std::move(record));
        }
    }
    Element& saveToElement(Element& element) override
    {
        for (const auto& entry : m_character.getSensors())
            entry.second->saveToXMLElement(element);
        return element;
    }
    // Has to agree with the root tag that `loadSensors` wraps around its text.
    std::string getElementName() const override { return "Sensors"; }

private:
    CharacterData& m_character;
};

// A character holding the records that a "Sensors" element's text makes.
std::unique_ptr<CharacterData> loadSensors(const std::string& text)
{
    auto holder = std::make_unique<CharacterData>();
    // Refers to the character and doesn't own it. It lives on the heap, so returning the pointer
    // leaves the character in place.
    SensorsElement document(*holder);
    // The added root lets the text hold several sensors side by side.
    document.loadFromString("<Sensors>" + text + "</Sensors>");
    return holder;
}

} // namespace storedsensortest

using namespace storedsensortest;

namespace {

class StoredSensorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        storedsensortest::registerOnce();
        // The bodies below are the ones that lookups in this character can find. Tests for missing
        // parts rely on "Floor", "Knee" and "Chest" not being among them.
        hero.setName("Hero");
        addBody(hero, "Pelvis");
        addBody(hero, "Shin");
    }

    // `T` is the class of the record, while `type` names the run-time kind it will make. The
    // record is stored at once, and tests fill in the rest through the returned reference; that
    // works because names are resolved at incarnation, not when the record is added. The name goes
    // in twice, as the record's own and as the key it is found under, and the two must agree.
    template <typename T>
    T& add(const std::string& name, const std::string& type)
    {
        auto record = std::make_unique<T>();
        record->setName(name);
        record->m_type = type;
        T& added = *record;
        hero.addSensor(name, std::move(record));
        return added;
    }

    // Made anew for each test and owns the records, so run-time sensors that are still held go
    // when it is destroyed.
    CharacterData hero;
};

TEST_F(StoredSensorTest, TheSensorsOfAFileAreReadAndSavedAgainByteForByte)
{
    const std::string text = testsupport::readTestDataFile("sensors.xml");
    // Stops here if the data file gave no text, before an empty string reaches the parser.
    ASSERT_FALSE(text.empty());
    SensorsElement document(hero);
    document.loadFromString(text);

    ASSERT_EQ(4u, hero.getSensors().size());
    // A cast to a reference throws if the record is of another class, so these lines check the
    // class chosen for the tag as well.
    auto& across = dynamic_cast<AxisDefineSensorData&>(*hero.findSensor("Across"));
    EXPECT_EQ("HorizontalAxis", across.m_type);
    EXPECT_EQ("Pelvis", across.m_metaBodyName);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"HipL", "HipR"}, {"KneeL", "KneeR"}}),
              across.m_pairs);
    auto& balance = dynamic_cast<CompoundSensorData&>(*hero.findSensor("Balance"));
    EXPECT_EQ("Average", balance.m_type);
    EXPECT_EQ("Pelvis", balance.m_metaBodyName);
    // The inputs keep the order of the file, "Tilt" before "Foot", although the records themselves
    // are kept by name.
    EXPECT_EQ((std::vector<std::string>{"Tilt", "Foot"}), balance.m_inputNames);
    EXPECT_FLOAT_EQ(-1.0f, balance.m_outputScale0);
    EXPECT_FLOAT_EQ(2.0f, balance.m_outputScale1);
    auto& foot = dynamic_cast<MetaBodySensorData&>(*hero.findSensor("Foot"));
    EXPECT_EQ("Shin", foot.m_metaBodyName);
    EXPECT_EQ("Floor", foot.m_metaBody1Name);
    EXPECT_EQ("Other", foot.m_characterName);
    EXPECT_EQ(3, foot.m_index);
    auto& tilt = dynamic_cast<MetaBodySensorData&>(*hero.findSensor("Tilt"));
    EXPECT_EQ(SensorData::kDefaultOutputScale0, tilt.m_outputScale0);
    EXPECT_EQ(SensorData::kDefaultOutputScale1, tilt.m_outputScale1);
    EXPECT_EQ(0, tilt.m_index);

    std::string saved;
    document.saveToString(saved, false);
    // An exact match works because the data file lists its sensors in name order: Across, Balance,
    // Foot, Tilt. A sensor added to it has to go in its sorted place.
    EXPECT_EQ(text, saved);
}

TEST_F(StoredSensorTest, TheOutputScaleReadsWhatItHasAndDefaultsWithoutIt)
{
    struct Case {
        const char* text;
        float lower;
        float upper;
    };
    // The defaults apply when "OutputScale" is missing altogether. Once it is there, a bound that
    // it leaves out is 0: a lone "Lower" of -3 gives -3 to 0, and a lone "Upper" of 4.5 gives 0 to
    // 4.5. The cases cover the three tags, which share this rule.
    const Case cases[] = {
        {"<Sensor name='A' metaBody='Pelvis'/>", SensorData::kDefaultOutputScale0, SensorData::kDefaultOutputScale1},
        {"<Sensor name='A' metaBody='Pelvis'><OutputScale><Lower>-3</Lower></OutputScale></Sensor>", -3.0f, 0.0f},
        {"<CompoundSensor name='A'><OutputScale><Upper>4.5</Upper></OutputScale></CompoundSensor>", 0.0f, 4.5f},
        {"<AxisDefine name='A'><OutputScale><Lower>1</Lower><Upper>2</Upper></OutputScale></AxisDefine>", 1.0f,
         2.0f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CharacterData> loaded = loadSensors(c.text);
        const SensorData& record = *loaded->findSensor("A");
        EXPECT_EQ(c.lower, record.m_outputScale0) << c.text;
        EXPECT_EQ(c.upper, record.m_outputScale1) << c.text;
    }
}

TEST_F(StoredSensorTest, TheElementTagChoosesTheKindAndAnUnknownTagFails)
{
    std::unique_ptr<CharacterData> loaded =
        loadSensors("<Sensor name='A'/><CompoundSensor name='B'><Inputs><Sensor>A</Sensor><Note>x</Note>"
                    "<Sensor>C</Sensor></Inputs></CompoundSensor><AxisDefine name='C'/>");
    const SensorData* sensorA = loaded->findSensor("A");
    const SensorData* sensorB = loaded->findSensor("B");
    const SensorData* sensorC = loaded->findSensor("C");
    // `typeid` compares the exact class. A `dynamic_cast` would also accept a class derived from
    // the expected one.
    EXPECT_EQ(typeid(MetaBodySensorData), typeid(*sensorA));
    EXPECT_EQ(typeid(CompoundSensorData), typeid(*sensorB));
    EXPECT_EQ(typeid(AxisDefineSensorData), typeid(*sensorC));
    // Children of "Inputs" other than "Sensor" are skipped.
    EXPECT_EQ((std::vector<std::string>{"A", "C"}),
              dynamic_cast<CompoundSensorData&>(*loaded->findSensor("B")).m_inputNames);
    EXPECT_TRUE(loaded->findSensor("B")->isCompound());
    EXPECT_FALSE(loaded->findSensor("C")->isCompound());

    // One unknown tag fails the whole load, even with a good sensor before it.
    EXPECT_THROW(loadSensors("<Sensor name='A'/><Eye name='B'/>"), UnregisteredTypeException);
}

TEST_F(StoredSensorTest, EveryChildOfPairsIsAPairAndAMissingPairsGivesNone)
{
    std::unique_ptr<CharacterData> loaded =
        loadSensors("<AxisDefine name='A'><Pairs><Pair string0='a' string1='b'/><Other string0='c'/></Pairs>"
                    "</AxisDefine><AxisDefine name='B' metaBody='Pelvis'/>");
    // The tag of a child is not looked at, so "Other" makes a pair as well. Its missing `string1`
    // reads as an empty string, giving {"c", ""}.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"c", ""}}),
              dynamic_cast<AxisDefineSensorData&>(*loaded->findSensor("A")).m_pairs);
    EXPECT_TRUE(dynamic_cast<AxisDefineSensorData&>(*loaded->findSensor("B")).m_pairs.empty());
}

TEST_F(StoredSensorTest, TheFactoryCopiesARecordOfItsOwnKindAndRefusesAnother)
{
    auto& foot = add<MetaBodySensorData>("Foot", kProbeKind);
    foot.m_metaBodyName = "Shin";
    foot.m_index = 2;
    ClassFactory<SensorData>& factory = ClassFactory<SensorData>::getInstance();
    // With a source the factory copies it, and the comparison at tolerance 0 must find no
    // difference. With a null source, as below, it makes an empty record of the class.
    std::unique_ptr<SensorData> copy = factory.create(MetaBodySensorData::kElementName, &foot, true);
    EXPECT_NO_THROW(copy->compare(foot, 0.0));
    EXPECT_EQ(2, dynamic_cast<MetaBodySensorData&>(*copy).m_index);
    std::unique_ptr<SensorData> fresh = factory.create(CompoundSensorData::kElementName, nullptr, true);
    const SensorData* made = fresh.get();
    EXPECT_EQ(typeid(CompoundSensorData), typeid(*made));
    try {
        // The source is a metabody record while a compound one is asked for, so the copy is
        // refused with an exception.
        factory.create(CompoundSensorData::kElementName, &foot, true);
        ADD_FAILURE() << "no exception";
    } catch (const QXException& error) {
        EXPECT_STREQ("Incorrect source type for cloning SensorData", error.what());
    }
}

TEST_F(StoredSensorTest, CompareNamesTheFirstFieldThatDiffers)
{
    struct Case {
        std::function<void(SensorData&)> change;
        const char* field;
    };
    // One field is changed per case. The changes take the base class, since these fields are
    // common to all kinds of record.
    const std::vector<Case> cases = {
        {[](SensorData& s) { s.setName("Other"); }, "m_name"},
        {[](SensorData& s) { s.m_type = "Other"; }, "m_type"},
        {[](SensorData& s) { s.m_outputScale0 = 0.5f; }, "m_outputScale0"},
        {[](SensorData& s) { s.m_outputScale1 = 0.5f; }, "m_outputScale1"},
    };
    auto& base = add<MetaBodySensorData>("Foot", kProbeKind);
    for (const Case& c : cases) {
        // A fresh copy for each case keeps an earlier change from being reported in place of the
        // one under test.
        MetaBodySensorData changed(base);
        c.change(changed);
        try {
            changed.compare(base, 0.0);
            // Reached when the comparison did not throw, which means that the difference was
            // missed.
            ADD_FAILURE() << c.field;
        } catch (const CppUnit::CompareException& error) {
            EXPECT_EQ(c.field, error.location);
        }
    }
}

TEST_F(StoredSensorTest, ResetKeepsOnlyTheCharacterName)
{
    // The element fills in the fields checked below, so each one that `reset` clears has a value
    // to lose. The character name is the exception and has to survive.
    std::unique_ptr<CharacterData> loaded = loadSensors(
        "<Sensor name='A' type='Probe' metaBody='Pelvis' metaBody1='Shin' character='Other' index='4'>"
        "<OutputScale><Lower>0</Lower><Upper>9</Upper></OutputScale></Sensor>");
    auto& record = dynamic_cast<MetaBodySensorData&>(*loaded->findSensor("A"));
    record.reset();
    EXPECT_EQ("", record.getName());
    EXPECT_EQ("", record.m_type);
    EXPECT_EQ("", record.m_metaBodyName);
    EXPECT_EQ("", record.m_metaBody1Name);
    EXPECT_EQ(0, record.m_index);
    EXPECT_EQ(SensorData::kDefaultOutputScale0, record.m_outputScale0);
    EXPECT_EQ(SensorData::kDefaultOutputScale1, record.m_outputScale1);
    EXPECT_EQ("Other", record.m_characterName);
}

TEST_F(StoredSensorTest, ResetLeavesTheRuntimeSensorToTheNextRunOrRelease)
{
    auto& tilt = add<MetaBodySensorData>("Tilt", kProbeKind);
    tilt.m_metaBodyName = "Pelvis";
    // `reset` clears the stored fields but not what the record has made. The sensor stays alive
    // under the same pointer until `releaseRuntime`, which deletes it and leaves null behind, so a
    // run-time character holding that pointer is not cut off by a reset.
    Sensor* sensor = tilt.incarnate(hero, 1);
    tilt.reset();
    EXPECT_EQ(sensor, tilt.getRuntimeSensor());
    EXPECT_EQ(1, Census::alive);
    tilt.releaseRuntime();
    EXPECT_EQ(nullptr, tilt.getRuntimeSensor());
    EXPECT_EQ(0, Census::alive);
}

TEST_F(StoredSensorTest, PlainSensorsComeFirstAndTheIndexCountsOnAcrossBothPasses)
{
    // First by name, yet it has to be incarnated last: a compound sensor takes pointers to its
    // inputs, so those must exist before it.
    auto& alpha = add<CompoundSensorData>("Alpha", kCompoundKind);
    alpha.m_inputNames = {"Gamma", "Beta"};
    auto& beta = add<MetaBodySensorData>("Beta", kProbeKind);
    beta.m_metaBodyName = "Pelvis";
    auto& gamma = add<AxisDefineSensorData>("Gamma", kProbeKind);
    gamma.m_metaBodyName = "Shin";
    SensorList runtime;

    SensorData::incarnateAll(hero, runtime);

    ASSERT_EQ(3u, runtime.sensors.size());
    EXPECT_EQ("Beta", runtime.sensors[0].first);
    EXPECT_EQ("Gamma", runtime.sensors[1].first);
    EXPECT_EQ("Alpha", runtime.sensors[2].first);
    EXPECT_EQ(beta.getRuntimeSensor(), runtime.sensors[0].second);
    EXPECT_EQ(gamma.getRuntimeSensor(), runtime.sensors[1].second);
    EXPECT_EQ(alpha.getRuntimeSensor(), runtime.sensors[2].second);
    // The index runs on from the plain pass into the compound pass: Beta gets the first index,
    // Gamma the next, and Alpha the one after that.
    EXPECT_EQ(SensorData::kFirstSensorIndex, beta.m_sensorIndex);
    EXPECT_EQ(SensorData::kFirstSensorIndex + 1, gamma.m_sensorIndex);
    EXPECT_EQ(SensorData::kFirstSensorIndex + 2, alpha.m_sensorIndex);
    auto& compound = dynamic_cast<TestCompound&>(*alpha.getRuntimeSensor());
    // The inputs follow `m_inputNames`, Gamma then Beta, and not the order in which the sensors
    // were made.
    EXPECT_EQ((std::vector<Sensor*>{gamma.getRuntimeSensor(), beta.getRuntimeSensor()}), compound.getInputs());
    // No body name was set, so there is no reference body to hand over.
    EXPECT_EQ(nullptr, compound.reference);
    SensorData::releaseAll(hero);
    EXPECT_EQ(0, Census::alive);
}

TEST_F(StoredSensorTest, TheRuntimeSensorGetsTheBodiesTheCharacterTheIndexAndTheRange)
{
    CharacterData environment;
    MetaBodyData& floor = addBody(environment, "Floor");
    // The same name as one of the hero's bodies. The second case below expects the hero's, so the
    // character itself is searched before the environment.
    addBody(environment, "Pelvis");
    CharacterData other;
    other.setName("Other");
    // Installed until the end of the test, so that incarnation can find the environment and the
    // other character.
    Characters world;
    world.environment = &environment;
    world.others = {&other};
    auto& probe = add<MetaBodySensorData>("Foot", kProbeKind);
    probe.m_metaBodyName = "Shin";
    probe.m_outputScale0 = -2.0f;
    probe.m_outputScale1 = 3.0f;
    probe.m_index = 5;

    struct Case {
        const char* metaBody1;
        const char* character;
        MetaBodyData* expectedBody1;
        CharacterData* expectedCharacter;
    };
    // An empty second body name falls back to the first body, "Shin". "Floor" is found in the
    // environment, since the hero has none. An empty or unknown character name gives the hero.
    const Case cases[] = {
        {"", "", hero.findMetaBody("Shin"), &hero},
        {"Pelvis", "Other", hero.findMetaBody("Pelvis"), &other},
        {"Floor", "Nobody", &floor, &hero},
    };
    for (const Case& c : cases) {
        probe.m_metaBody1Name = c.metaBody1;
        probe.m_characterName = c.character;
        // Each pass incarnates the same record again, which deletes the sensor of the pass before.
        // The reference is therefore good within this pass alone, and the count after the loop is
        // 1, not 3.
        auto& sensor = dynamic_cast<ProbeSensor&>(*probe.incarnate(hero, 7));
        // The arguments given to the constructor and those given to `initialise` must agree.
        for (const MetaBodySensorArgs& args : {sensor.made, sensor.setUp}) {
            EXPECT_EQ(hero.findMetaBody("Shin"), args.metaBody) << c.metaBody1;
            EXPECT_EQ(c.expectedBody1, args.metaBody1) << c.metaBody1;
            EXPECT_EQ(c.expectedCharacter, args.character) << c.character;
            EXPECT_EQ(5, args.index);
        }
        EXPECT_EQ(-2.0, sensor.getLower());
        EXPECT_EQ(3.0, sensor.getUpper());
        EXPECT_EQ(&sensor, probe.getRuntimeSensor());
        // Two numbers are kept apart here: the 7 passed to `incarnate` ends up in `m_sensorIndex`,
        // while the user's `m_index` of 5 is what the sensor receives.
        EXPECT_EQ(7, probe.m_sensorIndex);
    }
    EXPECT_EQ(1, Census::alive);
    probe.releaseRuntime();
    EXPECT_EQ(0, Census::alive);
}

TEST_F(StoredSensorTest, MissingBodiesAndKindsFailTheIncarnation)
{
    CharacterData environment;
    Characters world;
    world.environment = &environment;
    auto& probe = add<MetaBodySensorData>("Foot", kProbeKind);
    struct Case {
        const char* metaBody;
        const char* metaBody1;
        const char* type;
    };
    // "Knee" is not a body of the hero. "Floor" is missing from the hero and from the environment,
    // which is installed but empty, so the fallback fails as well.
    const Case notFound[] = {{"Knee", "", kProbeKind}, {"Shin", "Floor", kProbeKind}};
    for (const Case& c : notFound) {
        probe.m_metaBodyName = c.metaBody;
        probe.m_metaBody1Name = c.metaBody1;
        probe.m_type = c.type;
        EXPECT_THROW(probe.incarnate(hero, 1), NotFoundException) << c.metaBody << " " << c.metaBody1;
    }
    probe.m_metaBodyName = "Shin";
    probe.m_metaBody1Name = "";
    probe.m_type = "NoSuchKind";
    // The bodies are valid again by now, so the unknown kind is the one thing left to fail.
    EXPECT_THROW(probe.incarnate(hero, 1), UnregisteredTypeException);
    auto& compound = add<CompoundSensorData>("Mix", "NoSuchKind");
    EXPECT_THROW(compound.incarnate(hero, 1), UnregisteredTypeException);
    // A failed incarnation must leave the record without a sensor, and nothing half made may stay
    // alive.
    EXPECT_EQ(nullptr, probe.getRuntimeSensor());
    EXPECT_EQ(0, Census::alive);
}

TEST_F(StoredSensorTest, ACompoundSensorWithMissingPartsIsMadeAndSaysWhatIsMissing)
{
    auto& mix = add<CompoundSensorData>("Mix", kCompoundKind);
    // Missing parts are treated differently here than in a metabody sensor: the sensor is still
    // made and the gaps are reported on the console.
    mix.m_metaBodyName = "Chest";
    mix.m_inputNames = {"Ghost", "Tilt", "Idle"};
    auto& tilt = add<MetaBodySensorData>("Tilt", kProbeKind);
    tilt.m_metaBodyName = "Pelvis";
    // A record that has not been incarnated yet has no sensor to give.
    add<MetaBodySensorData>("Idle", kProbeKind);
    // Incarnated by hand ahead of the compound, the order that `incarnateAll` would otherwise take
    // care of.
    tilt.incarnate(hero, 1);

    // Has to start before `incarnate`, which is what prints the message.
    testing::internal::CaptureStdout();
    auto& made = dynamic_cast<TestCompound&>(*mix.incarnate(hero, 2));
    const std::string console = testing::internal::GetCapturedStdout();

    // Missing inputs are left out rather than stored as null, so the list holds one sensor and not
    // three.
    EXPECT_EQ((std::vector<Sensor*>{tilt.getRuntimeSensor()}), made.getInputs());
    EXPECT_EQ(nullptr, made.reference);
    // One line names everything that is missing: the reference body first, then the inputs in the
    // order of `m_inputNames`.
    EXPECT_EQ("Compound sensor \"Mix\" is missing reference body \"Chest\", input \"Ghost\", input \"Idle\"\n",
              console);

    mix.m_metaBodyName = "Pelvis";
    mix.m_inputNames = {"Tilt"};
    testing::internal::CaptureStdout();
    // Replaces the first sensor, so `made` must not be used from here on. With all parts found,
    // nothing is printed.
    auto& whole = dynamic_cast<TestCompound&>(*mix.incarnate(hero, 2));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(hero.findMetaBody("Pelvis"), whole.reference);
    SensorData::releaseAll(hero);
}

TEST_F(StoredSensorTest, AFileSavedAfterARunKeepsTheUsersIndex)
{
    std::unique_ptr<CharacterData> loaded =
        loadSensors("<Sensor name='Contact' type='Probe' metaBody='Pelvis' index='5'/><Sensor name='Alpha' "
                    "type='Probe' metaBody='Pelvis'/>");
    // The body can be added after loading, because the record keeps its name until incarnation
    // looks it up.
    addBody(*loaded, "Pelvis");
    SensorList runtime;
    SensorData::incarnateAll(*loaded, runtime);
    // The second run counts from the start again. Alpha comes first by name, so Contact gets the
    // first index plus 1 in both runs; counting on would have given plus 3.
    SensorData::incarnateAll(*loaded, runtime);

    auto& contact = dynamic_cast<MetaBodySensorData&>(*loaded->findSensor("Contact"));
    EXPECT_EQ(SensorData::kFirstSensorIndex + 1, contact.m_sensorIndex);
    EXPECT_EQ(5, dynamic_cast<ProbeSensor&>(*contact.getRuntimeSensor()).made.index);
    SensorsElement document(*loaded);
    std::string saved;
    document.saveToString(saved, false);
    // The 5 written by the user is saved, not the index handed out by the runs. Alpha's index is 0
    // and is left out of its element.
    EXPECT_NE(std::string::npos, saved.find("name=\"Contact\" type=\"Probe\" metaBody=\"Pelvis\" index=\"5\"/>"))
        << saved;
    EXPECT_NE(std::string::npos, saved.find("name=\"Alpha\" type=\"Probe\" metaBody=\"Pelvis\"/>")) << saved;
    SensorData::releaseAll(*loaded);
}

TEST_F(StoredSensorTest, RepeatedRunsAndCopiesOwnEachSensorOnce)
{
    auto& tilt = add<MetaBodySensorData>("Tilt", kProbeKind);
    tilt.m_metaBodyName = "Pelvis";
    auto& mix = add<CompoundSensorData>("Mix", kCompoundKind);
    mix.m_inputNames = {"Tilt"};
    for (int run = 0; run < 3; ++run) {
        SensorList runtime;
        SensorData::incarnateAll(hero, runtime);
        // Each run replaces the two sensors of the run before, so the count stays at 2 instead of
        // growing to 6. The list going out of scope changes nothing, as it doesn't own them.
        EXPECT_EQ(2, Census::alive) << run;
    }
    {
        MetaBodySensorData tiltCopy(tilt);
        CompoundSensorData mixCopy(mix);
        // A copy starts without a run-time sensor. If it shared the pointer, both records would
        // delete the same sensor. The plain index is copied along.
        EXPECT_EQ(nullptr, tiltCopy.getRuntimeSensor());
        EXPECT_EQ(nullptr, mixCopy.getRuntimeSensor());
        EXPECT_EQ(tilt.m_sensorIndex, tiltCopy.m_sensorIndex);
        std::unique_ptr<SensorData> cloned =
            ClassFactory<SensorData>::getInstance().create(MetaBodySensorData::kElementName, &tilt, true);
        EXPECT_EQ(nullptr, cloned->getRuntimeSensor());
    }
    // The copies and the clone are gone by now, and the originals must still have their sensors.
    EXPECT_EQ(2, Census::alive);
    {
        CharacterData brief;
        addBody(brief, "Pelvis");
        auto record = std::make_unique<MetaBodySensorData>(tilt);
        MetaBodySensorData& kept = *record;
        brief.addSensor("Tilt", std::move(record));
        kept.incarnate(brief, 1);
        // Two sensors belong to the hero and one to this character. Nothing is released by hand:
        // the end of the block destroys the character with its record, and the count has to drop
        // back to 2.
        EXPECT_EQ(3, Census::alive);
    }
    EXPECT_EQ(2, Census::alive);
    SensorData::releaseAll(hero);
    EXPECT_EQ(0, Census::alive);
}

TEST_F(StoredSensorTest, ScriptNamesAndClassNamesComeFromTheRuntimeSide)
{
    // Uses one of the library's own kinds, which has script names to offer.
    auto& position = add<MetaBodySensorData>("Place", "AbsolutePosition");
    position.m_metaBodyName = "Pelvis";
    // The record passes the name on to its run-time sensor, so it gives null before incarnation
    // and again after release.
    EXPECT_TRUE(sensortest::isNullValue(position.getSymbol("Normalized")));
    position.incarnate(hero, 1);
    EXPECT_FALSE(sensortest::isNullValue(position.getSymbol("Normalized")));
    position.releaseRuntime();
    EXPECT_TRUE(sensortest::isNullValue(position.getSymbol("Normalized")));

    // Answered after the sensor has been released, so the class name comes from what is registered
    // for the kind and not from a live object.
    EXPECT_EQ("SensorAbsolutePosition", position.getClassName());
    EXPECT_EQ("ProbeSensor", add<MetaBodySensorData>("Foot", kProbeKind).getClassName());
    EXPECT_EQ("", add<MetaBodySensorData>("Eye", "NoSuchKind").getClassName());
    EXPECT_EQ("TestCompound", add<CompoundSensorData>("Mix", kCompoundKind).getClassName());
    // "Probe" is registered for metabody sensors, but a compound record looks among the compound
    // kinds and finds nothing.
    EXPECT_EQ("", add<CompoundSensorData>("Sum", kProbeKind).getClassName());
    // An axis record of this kind can be incarnated, as the ordering test does, yet it has no
    // class name to give.
    EXPECT_EQ("", add<AxisDefineSensorData>("Across", kProbeKind).getClassName());
    EXPECT_EQ(SensorData::kRenderableType, position.getRenderableType());
}

} // namespace
