/*
 * Checks that scenes survive being written: files read and written unchanged come back byte for
 * byte, and scenes built through the handles read back with the values they were given. Most tests
 * create or load a Scene, change it through model, transform, curve and key handles, write it into
 * a temporary folder, then inspect the text or load it into a second Scene. Setters act on the
 * scene itself, so nothing has to be handed back before write(). The remaining tests cover what
 * must be refused: curves, versions, chain sizes and text the format cannot hold, with the scene
 * or the old file left as it was.
 */
#include "platform/xsi/IKJoint.h"
#include "platform/xsi/IKRoot.h"
#include "platform/xsi/Scene.h"
#include "platform/xsi/Template.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using namespace platform::xsi;

namespace {

std::filesystem::path dataFile(const std::string& name)
{
    return std::filesystem::path(KESTROVA_TEST_DATA_DIR) / name;
}

// The ASSERTs leave only this helper, so the calling test goes on after a failed load.
void load(Scene& scene, const std::filesystem::path& file)
{
    ASSERT_EQ(scene.open(file), Status::Ok) << scene.lastError().text();
    ASSERT_EQ(scene.read(), Status::Ok) << scene.lastError().text();
    ASSERT_EQ(scene.close(), Status::Ok);
}

// The text of the template that starts at `from`, through its closing brace.
std::string blockFrom(const std::string& text, std::size_t from)
{
    // Counts brace depth from the first brace at or after `from`. For "A { B { } }" the depth goes
    // 1, 2, 1, 0, and the text up to the last brace is returned. If there is no brace, or the
    // braces never balance, the result is empty. Braces inside quoted text are counted like any
    // others.
    int open = 0;
    for (std::size_t at = text.find('{', from); at < text.size(); ++at) {
        open += text[at] == '{' ? 1 : text[at] == '}' ? -1 : 0;
        if (open == 0)
            return text.substr(from, at + 1 - from);
    }
    return {};
}

// Builds what the exporter builds: settings, a null with a base pose, an IK
// chain of two joints, and keyed curves.
void buildScene(Scene& scene)
{
    // create() comes first because it makes the root model and the settings templates that the
    // lines below fill in.
    ASSERT_EQ(scene.create(Scene::kNewMajorVersion, Scene::kNewMinorVersion), Status::Ok);
    scene.fileInfo().setOriginator("Tavolant kestrova 2.0");
    scene.angle().setAngleType(AngleType::Radians);
    scene.sceneInfo().setTiming(Timing::Frames);
    scene.sceneInfo().setFrameRate(30.0);
    scene.sceneInfo().setStart(0.0);
    scene.sceneInfo().setEnd(59.0);

    Model hips = scene.root().addNull();
    hips.setName("walker.hips");
    // The primitive carries a name of its own, which is set here beside the model's name.
    hips.primitive()->setName("walker.hips");
    hips.visibility().setVisibility(true);
    hips.transform().setScale({1.0f, 1.0f, 1.0f});
    hips.transform().setTranslation({0.1f, 0.93f, -1.0e-7f});
    hips.transform().setEulerRotation({0.0f, 1.5707964f, -3.1415927f});
    Transform pose = hips.createBasePose();
    // Only the translation is set. The round-trip test relies on a new base pose starting with a
    // scale of 1 on each axis.
    pose.setTranslation({0.1f, 0.93f, 0.0f});

    // One call makes the chain's root model, the two joints and the effector. They are then
    // fetched from the root to be named, since the call returns the root alone.
    Model leg = hips.addIKChain(2);
    leg.setName("walker.leg");
    leg.visibility().setVisibility(false);
    const std::vector<Model> joints = leg.ikRoot().joints();
    ASSERT_EQ(joints.size(), 2u);
    joints[0].ikJoint().setSolverType(0);
    joints[0].ikJoint().setLength(0.45f);
    joints[1].ikJoint().setLength(0.43f);
    std::vector<Model> members{joints[0], joints[1], leg.ikRoot().effector()};
    const char* names[] = {"walker.knee", "walker.ankle", "walker.foot"};
    for (std::size_t i = 0; i < members.size(); ++i) {
        members[i].setName(names[i]);
        members[i].primitive()->setName(names[i]);
    }

    Transform transform = hips.transform();
    // Starts from an empty curve list, so the six curves made below are the only ones and their
    // order is the order of creation.
    transform.clearCurves();
    for (CurveType type : {CurveType::PositionX, CurveType::PositionY, CurveType::PositionZ, CurveType::RotationX,
                           CurveType::RotationY, CurveType::RotationZ}) {
        FCurve curve = transform.createCurve(type, Interpolation::Linear);
        ASSERT_TRUE(curve);
        // The list is a view of the curve's keys: resize() and set() change the curve directly. It
        // has to be resized first so that the indexes being set exist.
        LinearKeyList keys = curve.linearKeys();
        keys.resize(3);
        // The channel's enum number is added to each value, so that two channels swapped by
        // mistake would hold visibly different keys.
        for (std::size_t k = 0; k < 3; ++k)
            keys.set(k, {static_cast<float>(k), 0.1f * static_cast<float>(k) + static_cast<float>(static_cast<int>(type))});
    }
}

} // namespace

// Nothing is changed between reading and writing, so any difference means that the reader dropped
// or the writer reformatted something.
TEST(SceneWrite, FixturesWriteBackByteIdentical)
{
    TempDir folder;
    for (const char* name : {"character.xsi", "template.xsi"}) {
        SCOPED_TRACE(name);
        Scene scene;
        load(scene, dataFile(name));
        ASSERT_EQ(scene.write(folder / name), Status::Ok) << scene.lastError().text();
        EXPECT_EQ(TempDir::readFile(folder / name), TempDir::readFile(dataFile(name)));
    }
}

// The first file is written from a scene built in memory and the second from one that was parsed.
// Equal bytes show that both kinds of scene are laid out alike and that reading loses nothing the
// writer puts out.
TEST(SceneWrite, BuiltSceneWrittenReadAndWrittenAgainIsByteIdentical)
{
    TempDir folder;
    Scene built;
    buildScene(built);
    ASSERT_EQ(built.write(folder / "first.xsi"), Status::Ok) << built.lastError().text();
    const std::string first = TempDir::readFile(folder / "first.xsi");
    // The header packs the version as two digits each, 03 and 60, followed by the text format mark
    // and the float size of 32.
    EXPECT_TRUE(first.starts_with("xsi 0360txt 0032\n")) << first.substr(0, 20);

    Scene read;
    load(read, folder / "first.xsi");
    ASSERT_EQ(read.write(folder / "second.xsi"), Status::Ok);
    EXPECT_EQ(TempDir::readFile(folder / "second.xsi"), first);

    // And it holds what was built.
    EXPECT_EQ(read.majorVersion(), 3);
    EXPECT_EQ(read.minorVersion(), 60);
    EXPECT_EQ(read.fileInfo().originator(), "Tavolant kestrova 2.0");
    EXPECT_EQ(read.angle().angleType(), AngleType::Radians);
    EXPECT_EQ(read.sceneInfo().timing(), Timing::Frames);
    EXPECT_EQ(read.sceneInfo().end(), 59.0);
    // buildScene() never sets an up axis, so this is the default that create() supplies.
    EXPECT_EQ(read.coordinateSystem().upAxis(), UpAxis::Y);
    const Model hips = read.findModel("walker.hips");
    ASSERT_TRUE(hips);
    EXPECT_EQ(hips.parent(), read.root());
    EXPECT_EQ(hips.primitiveType(), PrimitiveType::Null);
    EXPECT_EQ(hips.transform().translation(), (Float3{0.1f, 0.93f, -1.0e-7f}));
    EXPECT_EQ(hips.transform().eulerRotation(), (Float3{0.0f, 1.5707964f, -3.1415927f}));
    EXPECT_EQ(hips.basePose().translation(), (Float3{0.1f, 0.93f, 0.0f}));
    EXPECT_EQ(hips.basePose().scale(), (Float3{1.0f, 1.0f, 1.0f}));

    const Model leg = read.findModel("walker.leg");
    ASSERT_TRUE(leg.ikRoot());
    EXPECT_EQ(leg.parent(), hips);
    EXPECT_EQ(leg.ikRoot().jointCount(), 2);
    EXPECT_EQ(leg.ikRoot().joints()[0].name(), "walker.knee");
    EXPECT_EQ(leg.ikRoot().joints()[1].name(), "walker.ankle");
    EXPECT_EQ(leg.ikRoot().effector().name(), "walker.foot");
    EXPECT_EQ(leg.ikRoot().joints()[1].ikJoint().length(), 0.43f);
    EXPECT_EQ(read.findModel("walker.foot").chainRoot().model(), leg);

    const std::vector<FCurve> curves = hips.transform().curves();
    ASSERT_EQ(curves.size(), 6u);
    EXPECT_EQ(curves[3].type(), CurveType::RotationX);
    EXPECT_EQ(curves[3].node()->name(), "walker.hips-ROTATION-X");
    // RotationX has the enum number 36 and key 2 adds 0.1 * 2, which gives 36.2 at frame 2. The
    // expected value is written as the same float sum so that it can be compared exactly.
    EXPECT_EQ(curves[3].linearKeys().at(2), (LinearKey{2.0f, 0.2f + 36.0f}));
    // Frame 1.5 lies between keys 1 and 2, and the value of key 1 is held.
    EXPECT_EQ(curves[3].valueAtPreviousFrame(1.5f), 0.1f + 36.0f);
    EXPECT_NE(first.find("\t\t\tSI_Visibility {\n\t\t\t\t0,\n\t\t\t}"), std::string::npos) << "the leg is hidden";
}

TEST(SceneWrite, FloatsReadBackBitIdenticalInAnyLocale)
{
    // A comma-decimal locale where one is installed; numbers must not follow it.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The French locale is tried only if the German one is not installed. With neither,
    // setlocale() changes nothing and the test runs in the locale it started with, which the
    // failure message then reflects.
    const bool commaLocale = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    TempDir folder;
    // Values that are easily lost in text: fractions with no exact binary form, negative zero, and
    // the largest, smallest normal and smallest subnormal floats. 16777217 is 2^24 + 1, which a
    // float cannot hold, so the stored value is already 16777216.
    const std::vector<float> values{0.1f,
                                    -0.0f,
                                    1.0f / 3.0f,
                                    std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::min(),
                                    16777217.0f,
                                    -123456.789f};
    Scene scene;
    ASSERT_EQ(scene.create(Scene::kNewMajorVersion, Scene::kNewMinorVersion), Status::Ok);
    LinearKeyList keys =
        scene.root().transform().createCurve(CurveType::PositionZ, Interpolation::Linear).linearKeys();
    keys.resize(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        keys.set(i, {static_cast<float>(i), values[i]});
    const Status written = scene.write(folder / "numbers.xsi");
    // The locale is put back before the result is asserted, because a failed ASSERT returns at
    // once and would leave the changed locale to later tests. `previous` is a copy, as setlocale()
    // may reuse the string it returned.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_EQ(written, Status::Ok);

    Scene read;
    load(read, folder / "numbers.xsi");
    const LinearKeyList readKeys = read.root().transform().curves().at(0).linearKeys();
    ASSERT_EQ(readKeys.size(), values.size());
    // Bits are compared because == treats -0.0 and 0.0 as equal and would miss a lost sign.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(readKeys.at(i).value), std::bit_cast<std::uint32_t>(values[i]))
            << "key " << i << (commaLocale ? " under a comma-decimal locale" : "");
}

TEST(SceneWrite, TemplateKeepsWhatIsNotModelledWhenItsCurvesAreRewritten)
{
    TempDir folder;
    const std::string original = TempDir::readFile(dataFile("template.xsi"));
    Scene scene;
    load(scene, dataFile("template.xsi"));

    const Model hips = scene.findModel("hips");
    ASSERT_TRUE(hips);
    Transform transform = hips.transform();
    // The model also has a visibility curve, hips-NODEVIS. It is not counted here, and
    // clearCurves() must leave it in place, which the block comparison below checks.
    EXPECT_EQ(transform.curveCount(), 1) << "the visibility curve is not the transform's";
    transform.clearCurves();
    EXPECT_EQ(transform.curveCount(), 0);
    for (CurveType type : {CurveType::PositionY, CurveType::RotationZ}) {
        LinearKeyList keys = transform.createCurve(type, Interpolation::Linear).linearKeys();
        keys.resize(2);
        keys.set(0, {0.0f, 1.0f});
        keys.set(1, {1.0f, 2.0f});
    }
    scene.fileInfo().setOriginator("Tavolant kestrova 2.0");
    scene.sceneInfo().setTiming(Timing::Frames);
    ASSERT_EQ(scene.write(folder / "out.xsi"), Status::Ok);
    const std::string written = TempDir::readFile(folder / "out.xsi");

    // Each of these templates is cut out of the original file and must appear in the new one
    // unchanged, down to its white space. They are parts the test does not touch while it replaces
    // curves and settings around them.
    for (const char* start : {"SI_Ambience", "SI_MaterialLibrary {", "SI_Model MDL-floor {",
                              "SI_FCurve hips-NODEVIS {", "SI_Null hips {", "SI_Envelope {"}) {
        SCOPED_TRACE(start);
        const std::size_t at = original.find(start);
        // A template that the fixture does not have must not turn up in the output either.
        if (at == std::string::npos) {
            EXPECT_EQ(written.find(start), std::string::npos);
            continue;
        }
        const std::string block = blockFrom(original, at);
        ASSERT_FALSE(block.empty());
        EXPECT_NE(written.find(block), std::string::npos);
    }
    // The new curve has the same name and also two keys, so the name alone could not tell them
    // apart. The search text runs on to the first old key, (0, 36.0), whereas the new first key is
    // (0, 1).
    EXPECT_EQ(written.find("hips-TRANSLATION-Y {\n\t\t\t\"hips\",\n\t\t\t\"TRANSLATION-Y\",\n\t\t\t\"LINEAR\",\n\t\t\t1,"
                           "\n\t\t\t1,\n\t\t\t2,\n\t\t\t0,36.0,"),
              std::string::npos)
        << "the old keys are gone";

    Scene again;
    load(again, folder / "out.xsi");
    const std::vector<FCurve> curves = again.findModel("hips").transform().curves();
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].type(), CurveType::PositionY);
    EXPECT_EQ(curves[1].type(), CurveType::RotationZ);
    EXPECT_EQ(curves[1].linearKeys().at(1), (LinearKey{1.0f, 2.0f}));
    EXPECT_EQ(again.fileInfo().originator(), "Tavolant kestrova 2.0");
    // A model that was not edited keeps its values.
    EXPECT_EQ(again.findModel("floor").transform().scale(), (Float3{10.0f, 1.0f, 10.0f}));
}

TEST(SceneWrite, KeyListsGrowAndShrink)
{
    Scene scene;
    ASSERT_EQ(scene.create(Scene::kNewMajorVersion, Scene::kNewMinorVersion), Status::Ok);
    FCurve curve = scene.root().transform().createCurve(CurveType::RotationY, Interpolation::Linear);
    LinearKeyList keys = curve.linearKeys();
    EXPECT_EQ(keys.size(), 0u);
    keys.resize(4);
    ASSERT_EQ(keys.size(), 4u);
    // Keys added by growing the list start as frame 0, value 0.
    EXPECT_EQ(keys.at(3), (LinearKey{0.0f, 0.0f}));
    keys.set(1, {5.0f, 2.5f});
    keys.set(3, {9.0f, 7.5f});
    // Shrinking drops keys from the end: keys 2 and 3 go, including (9, 7.5), and key 1 stays as
    // it was set.
    keys.resize(2);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys.at(1), (LinearKey{5.0f, 2.5f}));
    // The curve sees the shorter list without any further call. Its last key is now (5, 2.5), so a
    // late frame gives 2.5 and not the removed 7.5.
    EXPECT_EQ(curve.valueAtPreviousFrame(100.0f), 2.5f);
}

// Keys set over and over, far past the texts a curve keeps unused, read back
// as last set and laid out as new keys are.
TEST(SceneWrite, KeysSetOverAndOverReadBackAsLastSet)
{
    constexpr std::size_t kKeys = 1000;
    TempDir folder;
    Scene scene;
    ASSERT_EQ(scene.create(Scene::kNewMajorVersion, Scene::kNewMinorVersion), Status::Ok);
    LinearKeyList keys =
        scene.root().transform().createCurve(CurveType::RotationY, Interpolation::Linear).linearKeys();
    keys.resize(kKeys);
    // Three rounds over 1000 keys replace each value twice. The last round leaves key k with 0.125
    // * 3 * k, that is 0.375 * k.
    for (int round = 1; round <= 3; ++round)
        for (std::size_t k = 0; k < kKeys; ++k)
            keys.set(k, {static_cast<float>(k), 0.125f * static_cast<float>(round * static_cast<int>(k))});
    keys.resize(kKeys / 2);
    ASSERT_EQ(scene.write(folder / "keys.xsi"), Status::Ok);
    const std::string written = TempDir::readFile(folder / "keys.xsi");
    // After the cut to 500 keys the last one is 499, with 0.375 * 499 = 187.125. The match runs
    // through the closing brace, so it also shows that no dropped key follows and that the last
    // key keeps its comma.
    EXPECT_NE(written.find("\n\t\t499,187.125,\n\t}"), std::string::npos);

    Scene again;
    load(again, folder / "keys.xsi");
    const LinearKeyList read = again.root().transform().curves().at(0).linearKeys();
    ASSERT_EQ(read.size(), kKeys / 2);
    // Exact comparison is sound here: the values are multiples of 1/8 small enough for a float to
    // hold without rounding.
    for (std::size_t k = 0; k < kKeys / 2; ++k)
        EXPECT_EQ(read.at(k), (LinearKey{static_cast<float>(k), 0.375f * static_cast<float>(k)})) << k;
    // Writing the parsed keys again gives the same bytes, so a much edited list is laid out just
    // as a freshly read one is.
    ASSERT_EQ(again.write(folder / "again.xsi"), Status::Ok);
    EXPECT_EQ(TempDir::readFile(folder / "again.xsi"), written);
}

TEST(SceneWrite, OnlyLinearCurvesOfTheSixChannelsAreMade)
{
    Scene scene;
    ASSERT_EQ(scene.create(Scene::kNewMajorVersion, Scene::kNewMinorVersion), Status::Ok);
    Transform transform = scene.root().transform();
    // Other is a type that reading can report but that cannot be asked for. The refusal gives a
    // handle that tests false and adds no curve, and the same holds for a non-linear
    // interpolation.
    EXPECT_FALSE(transform.createCurve(CurveType::Other, Interpolation::Linear));
    EXPECT_FALSE(transform.createCurve(CurveType::PositionX, Interpolation::Other));
    EXPECT_EQ(transform.curveCount(), 0);
}

TEST(SceneWrite, RenamingAModelRenamesItsTransformBasePoseAndCurves)
{
    TempDir folder;
    Scene scene;
    ASSERT_EQ(scene.create(Scene::kNewMajorVersion, Scene::kNewMinorVersion), Status::Ok);
    Model model = scene.root().addNull();
    // The base pose and the curve are made before the rename, so setName() has to update templates
    // that already exist.
    model.createBasePose();
    model.transform().createCurve(CurveType::PositionX, Interpolation::Linear);
    model.setName("rig.pelvis");
    ASSERT_EQ(scene.write(folder / "named.xsi"), Status::Ok);
    const std::string text = TempDir::readFile(folder / "named.xsi");
    // The model name is part of several template names, each with its own prefix or suffix, and is
    // also quoted inside the curve. A place left with the old name would break the link between
    // the curve or pose and its model.
    for (const char* expected : {"SI_Model MDL-rig.pelvis {", "SI_Transform SRT-rig.pelvis {",
                                 "SI_Transform BASEPOSE-rig.pelvis {", "SI_FCurve rig.pelvis-TRANSLATION-X {",
                                 "\"rig.pelvis\",\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;

    Scene read;
    load(read, folder / "named.xsi");
    const Model pelvis = read.findModel("rig.pelvis");
    ASSERT_TRUE(pelvis);
    EXPECT_TRUE(pelvis.basePose());
    // Both are SI_Transform templates under one model and differ in name prefix, so this checks
    // that reading did not take one for both.
    EXPECT_NE(pelvis.basePose(), pelvis.transform());
    EXPECT_EQ(pelvis.transform().curveCount(), 1);
}

TEST(SceneWrite, TextTheFormatCannotCarryIsRefusedAndTheOldFileKept)
{
    TempDir folder;
    TempDir::writeFile(folder / "kept.xsi", "old contents");
    struct Case {
        const char* what;
        const char* modelName;
        const char* originator;
        const char* expected;
    };
    // Template names are written without quotes, so a space or a brace would end them early.
    // Quoted text cannot hold a quote or a line end. Each case spoils one of the two strings, and
    // the expected message has to name that one.
    const Case cases[] = {
        {"a space in a name", "left hip", "ok", "the name \"MDL-left hip\" of SI_Model"},
        {"a brace in a name", "hip{", "ok", "the name \"MDL-hip{\" of SI_Model"},
        {"a quote in a text", "hip", "say \"hi\"", "the text \"say \"hi\"\" of SI_FileInfo"},
        {"a line end in a text", "hip", "two\nlines", "of SI_FileInfo cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        ASSERT_EQ(scene.create(Scene::kNewMajorVersion, Scene::kNewMinorVersion), Status::Ok);
        // The setters accept such text; it is write() that checks and refuses it.
        scene.root().addNull().setName(c.modelName);
        scene.fileInfo().setOriginator(c.originator);
        EXPECT_EQ(scene.write(folder / "kept.xsi"), Status::TextNotWritable);
        EXPECT_EQ(scene.lastError().status, Status::TextNotWritable);
        EXPECT_NE(scene.lastError().text().find((folder / "kept.xsi").string()), std::string::npos);
        EXPECT_NE(scene.lastError().text().find(c.expected), std::string::npos) << scene.lastError().text();
        // A refused write must leave the file already at that path untouched, so the user's last
        // good copy is not lost.
        EXPECT_EQ(TempDir::readFile(folder / "kept.xsi"), "old contents");
    }
}

TEST(SceneWrite, CreateMakesOnlyTheVersionsThatAreRead)
{
    Scene scene;
    EXPECT_EQ(scene.create(3, 0), Status::Ok);
    EXPECT_EQ(scene.minorVersion(), 0);
    // Version 3.60 is what the other tests create, so 3.61 is the first minor version past it.
    EXPECT_EQ(scene.create(3, 61), Status::UnsupportedVersion);
    EXPECT_EQ(scene.create(5, 0), Status::UnsupportedVersion);
    // The version is checked before the scene is replaced: the scene made by the first create() is
    // still there, root included.
    EXPECT_EQ(scene.minorVersion(), 0) << "a refused create keeps the scene";
    EXPECT_TRUE(scene.root());
}

TEST(SceneWrite, AnIKChainTooDeepToReadBackIsNotMade)
{
    Scene scene;
    ASSERT_EQ(scene.create(Scene::kNewMajorVersion, Scene::kNewMinorVersion), Status::Ok);
    EXPECT_FALSE(scene.root().addIKChain(-1));
    EXPECT_FALSE(scene.root().addIKChain(5000));
    // The refused counts, -1 and 5000, must leave no partly built chain under the root.
    EXPECT_EQ(scene.root().childCount(), 0);
    // Zero joints is a valid chain: a root model with just its effector.
    const Model empty = scene.root().addIKChain(0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.ikRoot().jointCount(), 0);
    EXPECT_EQ(empty.ikRoot().effector().primitiveType(), PrimitiveType::IKEffector);
}
