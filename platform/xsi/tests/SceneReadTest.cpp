/*
 * Reads the character fixture into a Scene and checks what the library's handles report about it:
 * header, settings, model tree, transforms, IK chain and curves. The fixture class opens, reads
 * and closes the file before each of its tests, so their checks run on a scene whose file is
 * already closed. Models are looked up by name, and transforms, chains, curves and keys are then
 * reached from them, with a handle that tests false standing for something absent. The last test
 * instead makes a copy with CR LF line ends, compares it with the original, and writes it back.
 */
#include "platform/xsi/IKJoint.h"
#include "platform/xsi/IKRoot.h"
#include "platform/xsi/Scene.h"
#include "platform/xsi/Template.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace platform::xsi;

namespace {

std::filesystem::path fixture(const std::string& name)
{
    return std::filesystem::path(KESTROVA_TEST_DATA_DIR) / name;
}

// Opens, reads and closes a file as the importers do.
void readScene(Scene& scene, const std::filesystem::path& file)
{
    // The order is open, read, close. A failed ASSERT returns from this helper and not from the
    // test that called it, so a caller that goes on after a failure works with a scene that was
    // not fully read.
    ASSERT_EQ(scene.open(file), Status::Ok) << scene.lastError().text();
    ASSERT_EQ(scene.read(), Status::Ok) << scene.lastError().text();
    ASSERT_EQ(scene.close(), Status::Ok);
}

std::vector<std::string> namesOf(const std::vector<Model>& models)
{
    std::vector<std::string> names;
    for (const Model& model : models)
        names.push_back(model.name());
    return names;
}

} // namespace

class XsiCharacterFixture : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees changes another made
    // to the scene. A fatal failure in here also keeps the test body from running.
    void SetUp() override { readScene(scene, fixture("character.xsi")); }
    Scene scene;
};

TEST_F(XsiCharacterFixture, ReadsTheHeaderAndTheSceneSettings)
{
    EXPECT_EQ(scene.majorVersion(), 3);
    EXPECT_EQ(scene.minorVersion(), 50);
    EXPECT_EQ(scene.floatSize(), 32);

    // The handle is tested before its getters are used, with ASSERT, so a missing template ends
    // the test instead of giving a row of misleading value failures.
    ASSERT_TRUE(scene.sceneInfo());
    EXPECT_EQ(scene.sceneInfo().timing(), Timing::Frames);
    EXPECT_EQ(scene.sceneInfo().start(), 1.0);
    EXPECT_EQ(scene.sceneInfo().end(), 100.0);
    EXPECT_EQ(scene.sceneInfo().frameRate(), 30.0);

    ASSERT_TRUE(scene.fileInfo());
    EXPECT_EQ(scene.fileInfo().originator(), "fixture maker 1.0");
    ASSERT_TRUE(scene.angle());
    EXPECT_EQ(scene.angle().angleType(), AngleType::Radians);
    ASSERT_TRUE(scene.coordinateSystem());
    EXPECT_EQ(scene.coordinateSystem().upAxis(), UpAxis::Z);
}

TEST_F(XsiCharacterFixture, ReadsTheModelTree)
{
    const Model root = scene.root();
    ASSERT_TRUE(root);
    // The root is a model like the others, but with an empty name and no parent. The lookup of ""
    // further down depends on that name.
    EXPECT_EQ(root.name(), "");
    EXPECT_FALSE(root.parent());
    EXPECT_EQ(root.primitiveType(), PrimitiveType::Null);
    EXPECT_EQ(root.childCount(), 2);
    EXPECT_EQ(namesOf(root.children()), (std::vector<std::string>{"body.hips", "arm"}));

    const Model hips = scene.findModel("body.hips");
    ASSERT_TRUE(hips);
    // Handles fetched by different routes compare equal when they stand for the same model, which
    // lets the tree be checked without comparing names.
    EXPECT_EQ(hips.parent(), root);
    EXPECT_EQ(hips.primitiveType(), PrimitiveType::Null);
    ASSERT_NE(hips.primitive(), nullptr);
    EXPECT_EQ(hips.primitive()->name(), "body.hips");

    const Model spine = scene.findModel("body.spine");
    ASSERT_TRUE(spine);
    EXPECT_EQ(spine.parent(), hips);
    // This null is reported as LaterNull, a value apart from Null, so code that looks for Null
    // alone would pass the spine by.
    EXPECT_EQ(spine.primitiveType(), PrimitiveType::LaterNull);
    EXPECT_EQ(namesOf(spine.children()), (std::vector<std::string>{"body.head"}));
    EXPECT_EQ(scene.findModel("body.head").primitiveType(), PrimitiveType::Null);
    EXPECT_EQ(scene.findModel("arm").primitiveType(), PrimitiveType::IKRoot);
    EXPECT_EQ(scene.findModel("arm.j1").primitiveType(), PrimitiveType::IKJoint);
    EXPECT_EQ(scene.findModel("arm.eff").primitiveType(), PrimitiveType::IKEffector);

    // Lookup takes the whole name without the template's prefix: "arm" is found and "MDL-arm" is
    // not. A leading part such as "body" does not match "body.hips" either.
    EXPECT_EQ(scene.findModel(""), root);
    EXPECT_FALSE(scene.findModel("body"));
    EXPECT_FALSE(scene.findModel("MDL-arm"));
}

TEST_F(XsiCharacterFixture, ReadsTransformsAndBasePoses)
{
    const Model hips = scene.findModel("body.hips");
    const Transform transform = hips.transform();
    ASSERT_TRUE(transform);
    EXPECT_EQ(transform.scale(), (Float3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(transform.eulerRotation(), (Float3{0.1f, -0.2f, 0.3f}));
    EXPECT_EQ(transform.translation(), (Float3{1.5f, 40.25f, -2.0f}));

    const Transform pose = hips.basePose();
    ASSERT_TRUE(pose);
    // The base pose and the current transform are two templates of one model. All three of their
    // values differ here, so mixing up the two would show in the checks below.
    EXPECT_NE(pose, transform);
    EXPECT_EQ(pose.scale(), (Float3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(pose.eulerRotation(), (Float3{0.0f, 0.5f, 0.0f}));
    EXPECT_EQ(pose.translation(), (Float3{1.0f, 38.0f, 0.0f}));

    EXPECT_EQ(scene.findModel("arm.eff").basePose().eulerRotation(), (Float3{0.0f, 0.75f, 0.0f}));
    // A model without a base pose gives a handle that tests false, and does not fall back to its
    // ordinary transform.
    EXPECT_FALSE(scene.findModel("body.spine").basePose());
    EXPECT_EQ(scene.findModel("body.spine").transform().translation(), (Float3{0.0f, 12.0f, 0.0f}));
}

TEST_F(XsiCharacterFixture, ReadsTheIKChain)
{
    const Model arm = scene.findModel("arm");
    const IKRoot chain = arm.ikRoot();
    ASSERT_TRUE(chain);
    // The effector is not counted as a joint: the chain has two joints, and "arm.eff" comes back
    // through effector() alone.
    EXPECT_EQ(chain.jointCount(), 2);
    EXPECT_EQ(namesOf(chain.joints()), (std::vector<std::string>{"arm.j1", "arm.j2"}));
    EXPECT_EQ(chain.effector().name(), "arm.eff");
    EXPECT_EQ(chain.effector().parent(), arm);

    // Each member must lead back to the same root model, the effector as well as the joints.
    for (const char* member : {"arm.j1", "arm.j2", "arm.eff"}) {
        SCOPED_TRACE(member);
        const IKRoot root = scene.findModel(member).chainRoot();
        ASSERT_TRUE(root);
        EXPECT_EQ(root.model(), arm);
    }
    // chainRoot() goes from a member up to its root, so the root itself has none. ikRoot() is the
    // other way in and answers on the root model, not on a joint or on a model outside the chain.
    EXPECT_FALSE(arm.chainRoot());
    EXPECT_FALSE(scene.findModel("body.hips").chainRoot());
    EXPECT_FALSE(scene.findModel("body.hips").ikRoot());
    EXPECT_FALSE(scene.findModel("arm.j1").ikRoot());

    const IKJoint first = scene.findModel("arm.j1").ikJoint();
    const IKJoint second = scene.findModel("arm.j2").ikJoint();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first.length(), 12.5f);
    EXPECT_EQ(first.solverType(), 0);
    EXPECT_EQ(second.length(), 10.25f);
    EXPECT_EQ(second.solverType(), 1);
    EXPECT_FALSE(scene.findModel("arm.eff").ikJoint());
}

TEST_F(XsiCharacterFixture, ReadsTheTransformCurves)
{
    const Transform transform = scene.findModel("body.hips").transform();
    const std::vector<FCurve> curves = transform.curves();
    // Seven curves for six channels: the one at index 3 has a type outside the six and is still
    // listed, as Other. Code that indexes curves by channel must therefore look at type() and not
    // count on fixed positions. The ASSERTs also keep the indexes used below in range.
    ASSERT_EQ(transform.curveCount(), 7);
    ASSERT_EQ(curves.size(), 7u);
    const std::vector<CurveType> types{CurveType::PositionX, CurveType::PositionY, CurveType::PositionZ,
                                       CurveType::Other,     CurveType::RotationX, CurveType::RotationY,
                                       CurveType::RotationZ};
    for (std::size_t i = 0; i < curves.size(); ++i) {
        EXPECT_EQ(curves[i].type(), types[i]) << i;
        EXPECT_EQ(curves[i].interpolation(), Interpolation::Linear) << i;
    }
    EXPECT_EQ(curves[0].node()->name(), "body.hips-TRANSLATION-X");

    const LinearKeyList keys = curves[0].linearKeys();
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys.at(0), (LinearKey{1.0f, 0.5f}));
    EXPECT_EQ(keys.at(1), (LinearKey{10.0f, 1.5f}));
    EXPECT_EQ(keys.at(2), (LinearKey{20.0f, 4.0f}));
    EXPECT_EQ(curves[4].linearKeys().at(0), (LinearKey{1.0f, 0.1f}));
    // A linear curve may have no keys at all. Its list is then empty, and the next test uses this
    // same curve for its "no key" case.
    EXPECT_EQ(curves[6].linearKeys().size(), 0u);

    // A Hermite curve has keys, but no linear key list.
    const std::vector<FCurve> spineCurves = scene.findModel("body.spine").transform().curves();
    ASSERT_EQ(spineCurves.size(), 1u);
    EXPECT_EQ(spineCurves[0].type(), CurveType::RotationY);
    EXPECT_EQ(spineCurves[0].interpolation(), Interpolation::Other);
    EXPECT_FALSE(spineCurves[0].linearKeys());
    // The value lookup works on the curve's own keys, so it answers even where linearKeys() gives
    // nothing.
    EXPECT_EQ(spineCurves[0].valueAtPreviousFrame(40.0f), 0.75f);
}

// The lookup holds the last key at or before the frame and does not interpolate. Frame 15 lies
// halfway between (10, 1.5) and (20, 4) and gives 1.5, not 2.75. Before the first key the first
// value is used, and a curve without keys gives 0.
TEST_F(XsiCharacterFixture, GivesTheValueAtThePreviousFrame)
{
    const std::vector<FCurve> curves = scene.findModel("body.hips").transform().curves();
    const FCurve threeKeys = curves[0]; // (1, 0.5) (10, 1.5) (20, 4)
    const FCurve noKey = curves[6];
    struct Case {
        const char* what;
        FCurve curve;
        float frame;
        float expected;
    };
    const Case cases[] = {
        {"before the first key", threeKeys, 0.5f, 0.5f},
        {"on the first key", threeKeys, 1.0f, 0.5f},
        {"just past a key", threeKeys, 1.0001f, 0.5f},
        {"between keys", threeKeys, 9.9999f, 0.5f},
        {"on a middle key", threeKeys, 10.0f, 1.5f},
        {"between the last two", threeKeys, 15.0f, 1.5f},
        {"on the last key", threeKeys, 20.0f, 4.0f},
        {"after the last key", threeKeys, 500.0f, 4.0f},
        {"no key", noKey, 10.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.curve.valueAtPreviousFrame(c.frame), c.expected) << c.what;
}

TEST(SceneRead, LineEndsOfEitherKindReadAlike)
{
    TempDir folder;
    std::string bytes = TempDir::readFile(fixture("character.xsi"));
    std::string crlf;
    // Puts a carriage return before each line feed. This gives proper CR LF pairs only while the
    // fixture itself is stored with bare line feeds.
    for (char c : bytes) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    TempDir::writeFile(folder / "crlf.xsi", crlf);

    Scene unix;
    Scene windows;
    readScene(unix, fixture("character.xsi"));
    readScene(windows, folder / "crlf.xsi");
    EXPECT_EQ(windows.fileInfo().originator(), unix.fileInfo().originator());
    EXPECT_EQ(windows.sceneInfo().end(), unix.sceneInfo().end());
    EXPECT_EQ(windows.coordinateSystem().upAxis(), UpAxis::Z);
    EXPECT_EQ(windows.findModel("arm.eff").transform().translation(),
              unix.findModel("arm.eff").transform().translation());
    EXPECT_EQ(windows.findModel("arm").ikRoot().jointCount(), 2);
    // Keys are checked too because a stray carriage return next to a number would be most likely
    // to upset the reading of long number lists.
    EXPECT_EQ(windows.findModel("body.hips").transform().curves()[1].linearKeys().at(1), (LinearKey{20.0f, 41.0f}));

    // Written back with its own line ends, and so are added templates.
    ASSERT_EQ(windows.write(folder / "again.xsi"), Status::Ok);
    EXPECT_EQ(TempDir::readFile(folder / "again.xsi"), crlf);
    // The handle is a temporary, yet the new model ends up in the scene: handles change the scene
    // they came from and hold no copy of it.
    windows.findModel("body.head").addNull().setName("body.jaw");
    ASSERT_EQ(windows.write(folder / "added.xsi"), Status::Ok);
    const std::string added = TempDir::readFile(folder / "added.xsi");
    EXPECT_NE(added.find("SI_Model MDL-body.jaw {\r\n"), std::string::npos);
    // Looks at each line feed in the file, so one bare line end in the added template is enough to
    // fail. Reading at - 1 is in range as long as the file does not begin with a line feed.
    for (std::size_t at = added.find('\n'); at != std::string::npos; at = added.find('\n', at + 1))
        ASSERT_EQ(added[at - 1], '\r') << "at byte " << at;
}
