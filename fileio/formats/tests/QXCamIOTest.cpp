/*
 * Imports camera fixture files into a live World and checks the nodes, animation channels and
 * options that result. The fixture makes the World and notes its child count, so that whatever
 * comes after that count is taken as imported. A successful import hands the camera over to the
 * scene, and the format object then holds none. A failed one must leave nodes and channels as they
 * were, though the format object may keep the half-read camera. The later tests cover the link to
 * a renderer's input, saving of options and registration under the format's key.
 */
#include "fileio/formats/QXCamIO.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "fileio/FileIORegistration.h"
#include "fileio/tests/RegisteredFormats.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/QuatChannel.h"
#include "scene/nodes/tree/RealChannel.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/ThrownMessage.h"
#include "tools/Input.h"
#include "tools/cameras/CameraData.h"
#include "tools/viewports/ViewportManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using QXData::CameraData;

std::string cameraFixture(const std::string& name)
{
    return (std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "qxcam" / name).string();
}

// A loaded World, the scene camera files are imported into.
class QXCamIOTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { jointtest::registerOnce(); }
    QXCamIOTest() { freshWorld(); }
    ~QXCamIOTest() override { world.reset(); }

    // One World at a time: the old one goes before the new one is made.
    void freshWorld()
    {
        // The explicit reset matters: assigning make_unique alone would construct the new World
        // while the old one still existed.
        world.reset();
        world = std::make_unique<World>();
        world->loadFromString("<Element/>");
        // Loading may itself put children into the World, so the count is taken afterwards and
        // those are not mistaken for imported nodes.
        childrenBefore = world->getChildren().size();
    }

    // What the import added to the World, in order.
    std::vector<ObjectNode*> addedNodes() const
    {
        const std::vector<ObjectNode*>& children = world->getChildren();
        // This relies on imports appending to the end of the list and on the earlier children
        // staying in place.
        return std::vector<ObjectNode*>(children.begin() + static_cast<std::ptrdiff_t>(childrenBefore),
                                        children.end());
    }
    std::vector<std::string> channelNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : world->getAnimationData()->getChannels())
            names.push_back(entry.first);
        return names;
    }
    // A channel that is absent or of another type gives an empty list, so callers check the size
    // before they index the keys.
    std::vector<float> keyValues(const std::string& name) const
    {
        const auto* channel = dynamic_cast<QXData::RealChannel*>(world->getAnimationData()->findChannel(name));
        std::vector<float> values;
        if (channel)
            for (const RealKey& key : channel->getKeys())
                values.push_back(key.value);
        return values;
    }
    std::vector<QX::Vector4> quatKeys(const std::string& name) const
    {
        const auto* channel = dynamic_cast<QXData::QuatChannel*>(world->getAnimationData()->findChannel(name));
        std::vector<QX::Vector4> keys;
        if (channel)
            for (const QuatKey& key : channel->getKeys())
                keys.push_back(key.q);
        return keys;
    }

    std::unique_ptr<World> world;
    std::size_t childrenBefore = 0;
};

TEST_F(QXCamIOTest, AYUpFileAddsTheCameraAndAZUpFileAddsItUnderTheTurnedDummy)
{
    struct Case {
        bool yUp;
        const char* topName;
    };
    const Case cases[] = {{true, "shot"}, {false, QXCamIO::kZUpDummyName}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topName);
        // Each case gets a new World, so the camera of the case before neither adds to the node
        // count nor takes the name "shot".
        freshWorld();
        QXCamIO io;
        io.getImportOptions().isYUp = c.yUp;
        io.importOther(cameraFixture("animated.qxcam"));

        // The scene has the camera now, so the format object must have let go of it.
        EXPECT_EQ(nullptr, io.getCamera());
        const std::vector<ObjectNode*> added = addedNodes();
        ASSERT_EQ(1u, added.size());
        EXPECT_EQ(c.topName, added[0]->getName());
        // With a Y-up file the added node is the camera itself. With a Z-up file it is the dummy,
        // and the camera is looked up below it instead.
        CameraData* camera = dynamic_cast<CameraData*>(added[0]);
        if (!c.yUp) {
            // A quarter turn about X: the file's Z axis becomes the scene's Y.
            const QX::Matrix4 turn(QX::Vector4(1, 0, 0, 0), QX::Vector4(0, 0, -1, 0), QX::Vector4(0, 1, 0, 0),
                                   QX::Vector4(0, 0, 0, 1));
            // The third vector of the expected matrix, (0, 1, 0), is where the file's Z axis goes.
            // The second, (0, 0, -1), sends the file's Y axis to the scene's negative Z.
            const QX::Matrix4& placed = dynamic_cast<TransformNode&>(*added[0]).getTMForBuffer(
                &world->getSimulationCursor());
            for (int r = 0; r < 4; ++r)
                for (int col = 0; col < 4; ++col)
                    EXPECT_NEAR(turn(r, col), placed(r, col), 1e-6f) << r << "," << col;
            ASSERT_EQ(1u, added[0]->getChildren().size());
            camera = dynamic_cast<CameraData*>(added[0]->getChildren()[0]);
        }
        // One check serves both branches, since the cast gives null whenever the node found is not
        // a camera.
        ASSERT_NE(nullptr, camera);
        EXPECT_EQ("shot", camera->getName());
        EXPECT_FLOAT_EQ(50.0f, camera->getVPFocalLength());
        EXPECT_FLOAT_EQ(8.0f, camera->getCentreOfInterest());
        EXPECT_EQ(CameraData::LOOK_AT, camera->getCameraMode());
    }
}

TEST_F(QXCamIOTest, TranslationKeysAreDividedByTheScaleAndRotationsAreLeftAlone)
{
    // The unscaled import tells what the rotation channels hold.
    std::vector<QX::Vector4> unscaledQuat;
    {
        QXCamIO io;
        io.importOther(cameraFixture("animated.qxcam"));
        // The keys are copied out here because the loop below replaces the World and its channels.
        unscaledQuat = quatKeys("shot.quat");
        ASSERT_EQ(2u, unscaledQuat.size());
    }
    struct Case {
        float scale;
        bool yUp;
        const char* prefix;
        // What each translation key in the file is multiplied by: 1 / scale, or 1 when the scale
        // is 0, which avoids a division by zero.
        float factor;
    };
    const Case cases[] = {
        {2.0f, true, "shot.", 0.5f},
        {0.5f, true, "shot.", 2.0f},
        // A scale of 0 leaves the keys as the file has them.
        {0.0f, true, "shot.", 1.0f},
        // Under the dummy the channels carry its name too.
        {2.0f, false, "ZUp_Dummy.shot.", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + std::to_string(c.scale));
        freshWorld();
        QXCamIO io;
        io.getImportOptions().scale = c.scale;
        io.getImportOptions().isYUp = c.yUp;
        io.importOther(cameraFixture("animated.qxcam"));
        const std::string prefix = c.prefix;
        // The keys as the fixture file has them, one list for each of tx, ty and tz.
        const std::vector<float> file[] = {{2, 4, 6}, {4, 8, 12}, {6, 12, 18}};
        const char* const axes[] = {"tx", "ty", "tz"};
        for (int i = 0; i < 3; ++i) {
            const std::vector<float> keys = keyValues(prefix + axes[i]);
            ASSERT_EQ(3u, keys.size()) << axes[i];
            // At scale 2 the tx keys 2, 4, 6 become 1, 2, 3, and at scale 0.5 they become 4, 8,
            // 12.
            for (std::size_t k = 0; k < keys.size(); ++k)
                EXPECT_FLOAT_EQ(file[i][k] * c.factor, keys[k]) << axes[i] << " key " << k;
        }
        // The rotation keys must be the same at every scale, since a length scale has no meaning
        // for angles.
        EXPECT_EQ((std::vector<float>{0.5f, 1.0f, 1.5f}), keyValues(prefix + "rx"));
        // The quaternions are compared exactly, without a tolerance, because the scaling must not
        // touch them at all.
        EXPECT_EQ(unscaledQuat, quatKeys(prefix + "quat"));
    }
}

TEST_F(QXCamIOTest, TheCameraStaysInTheSceneWhenTheFormatObjectGoes)
{
    auto io = std::make_unique<QXCamIO>();
    io->importOther(cameraFixture("still.qxcam"));
    // The format object is destroyed before the scene is looked at, so the checks below would fail
    // or crash if it still owned the camera.
    io.reset();
    const std::vector<ObjectNode*> added = addedNodes();
    ASSERT_EQ(1u, added.size());
    auto* camera = dynamic_cast<CameraData*>(added[0]);
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ("still", camera->getName());
    EXPECT_EQ(CameraData::ORTHOGONAL, camera->getCameraType());
    EXPECT_FLOAT_EQ(10.0f, camera->getViewedTransform()(3, 2));
    // Each import makes a camera of its own.
    QXCamIO again;
    // This goes into the same World as the first import, so the two cameras must stand side by
    // side as separate nodes.
    again.importOther(cameraFixture("still.qxcam"));
    EXPECT_EQ(2u, addedNodes().size());
    EXPECT_NE(addedNodes()[0], addedNodes()[1]);
}

TEST_F(QXCamIOTest, AFileThatCannotBeReadAddsNothing)
{
    struct Case {
        const char* file;
        // What the message names besides the file.
        const char* problem;
    };
    const Case cases[] = {
        {"missing.qxcam", ""},
        {"truncated.qxcam", ""},
        // Another document is not read as a camera.
        {"scene.qxcam", "<Scene> is unexpected in this context; a camera file holds one <Camera>"},
        // The child read first has put its channel into the scene by then.
        {"badchild.qxcam", "Dolly"},
        // A word of a closed list damaged would take the list's default.
        {"type_misspelt.qxcam",
         "line 2: the type \"orthognal\" of <Camera> is none a camera has (perspective or orthogonal)"},
        {"mode_misspelt.qxcam",
         "line 2: the mode \"lookAtt\" of <Camera> is none a camera has (free, lookAt, upVector or lookAtAndUpVector)"},
        {"channel_name_damaged.qxcam",
         "line 10: the channel \"txx\" of <Camera> is none the camera moves; its keys would move nothing"},
        {"film_gate_misspelt.qxcam",
         "line 2: the filmGate \"lettrbox\" of <Camera> is none a camera has (none, line, mask or letterbox)"},
    };
    // Both axis settings are run because they differ in who holds the unfinished camera: the
    // format object itself for Y up, the dummy for Z up.
    for (const bool yUp : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (yUp ? " Y up" : " Z up"));
            // Taken anew for each case, since reading may add channels before it fails and the
            // import has to remove those again.
            const std::vector<std::string> channelsBefore = channelNames();
            QXCamIO io;
            io.getImportOptions().isYUp = yUp;
            const std::string path = cameraFixture(c.file);
            const std::string message = testsupport::messageOf<QXException>([&] { io.importOther(path); });
            EXPECT_NE("no exception", message);
            EXPECT_NE(std::string::npos, message.find(c.file)) << message;
            EXPECT_NE(std::string::npos, message.find(c.problem)) << message;
            // The World is shared by all the cases, so a node left by one failure would also show
            // up in the next.
            EXPECT_TRUE(addedNodes().empty());
            EXPECT_EQ(channelsBefore, channelNames());
            // A camera that hung under the dummy went with it; else the
            // format keeps it until the next import.
            EXPECT_EQ(yUp, io.getCamera() != nullptr);
        }
    }
}

TEST_F(QXCamIOTest, WithoutASceneNothingIsRead)
{
    // The import is never handed a World and finds the current one itself, so destroying it is
    // enough to leave the import without a scene.
    world.reset();
    QXCamIO io;
    const std::string path = cameraFixture("still.qxcam");
    EXPECT_NE(std::string::npos, testsupport::messageOf<QXException>([&] { io.importOther(path); }).find(path));
    // The import stops before it makes a camera, unlike a failed read of a Y-up file, which leaves
    // one in the format object.
    EXPECT_EQ(nullptr, io.getCamera());
}

TEST_F(QXCamIOTest, TheNextImportReplacesAKeptCameraAndACopyStartsWithout)
{
    QXCamIO io;
    // A value other than the default shows below that the copy took over the options and did not
    // just start with its own.
    io.getImportOptions().scale = 4.0f;
    EXPECT_THROW(io.importOther(cameraFixture("scene.qxcam")), QXException);
    // The rest of the test needs a camera left over from a failed import, so it stops here if
    // there is none.
    ASSERT_NE(nullptr, io.getCamera());

    std::unique_ptr<FileIOInterface> made = QXFileIO::createOrClone<QXCamIO>(&io);
    auto* copy = dynamic_cast<QXCamIO*>(made.get());
    ASSERT_NE(nullptr, copy);
    // The copy takes the options but not the kept camera, so the two format objects never hold the
    // same one.
    EXPECT_EQ(nullptr, copy->getCamera());
    EXPECT_FLOAT_EQ(4.0f, copy->getImportOptions().scale);

    io.importOther(cameraFixture("still.qxcam"));
    EXPECT_EQ(nullptr, io.getCamera());
    // Only the new camera reaches the scene. The one kept from the failed import is dropped and
    // never added.
    EXPECT_EQ(1u, addedNodes().size());
}

TEST_F(QXCamIOTest, TheRenderersInputNamesTheCameraAmongTheScenesCameras)
{
    nodetest::RecordingRenderer renderer;
    ViewportManager viewports;
    viewports.resetDefaults();
    Input input{renderer, viewports};
    renderer.input = &input;
    // This camera is not in the World but is attached to the input under the name "still", the
    // same name the imported file carries.
    CameraData shown;
    shown.setName("still");
    shown.attachViewportCamera(&input);
    // The import reaches the input through the World's renderer, so this has to be set before the
    // file is read.
    world->getRenderer().renderer = &renderer;

    QXCamIO io;
    io.importOther(cameraFixture("still.qxcam"));
    const std::vector<ObjectNode*> added = addedNodes();
    ASSERT_EQ(1u, added.size());
    auto* camera = dynamic_cast<CameraData*>(added[0]);
    ASSERT_NE(nullptr, camera);
    // The input already has a camera named "still", so the imported one gets a numbered name even
    // though the World itself holds no other camera of that name.
    EXPECT_EQ("still01", camera->getName());
    EXPECT_EQ(&input, camera->getViewportInput());
    // Its viewport camera comes when its render objects are built.
    EXPECT_EQ(nullptr, camera->getViewportCamera());
    // The renderer, the input and the other camera are locals that go when the test body ends,
    // before the fixture would destroy the World. The World is therefore cut off from the renderer
    // and destroyed first, while the input its camera points to still exists.
    world->getRenderer().renderer = nullptr;
    world.reset();
}

TEST_F(QXCamIOTest, TheFormatReadsCamerasOnlyAndKeepsItsOptionsUnderItsKey)
{
    fileiotest::registerProgramFormats();
    QXCamIO io;
    EXPECT_EQ(FileIOInterface::kOtherContent, io.getContentKind());
    EXPECT_EQ(QXFileIO::kScanDone, io.scanFile(cameraFixture("animated.qxcam")));
    const FileDialogOffers offers = io.getDialogOffers();
    // The dialog may offer the import scale and none of the options listed here.
    const bool offered[] = {offers.importUpAxis,      offers.importLengthUnits, offers.importAngleUnits,
                            offers.importFrameOffset, offers.animationEvent,    offers.simulationEvents};
    for (const bool on : offered)
        EXPECT_FALSE(on);
    EXPECT_TRUE(offers.importScale);

    // Characters, motion and exports do nothing.
    TempDir folder;
    const std::string written = (folder / "out.qxcam").string();
    // These calls must return quietly, without an exception, a written file or a new node.
    io.importCharacter(cameraFixture("animated.qxcam"), io.getImportRequest());
    io.importMotion(cameraFixture("animated.qxcam"), io.getImportRequest());
    io.exportFile(written);
    EXPECT_FALSE(std::filesystem::exists(written));
    EXPECT_TRUE(addedNodes().empty());

    // Saved twice into one parent: one "QXCAM" element with the import and
    // export options, which a new object reads back.
    io.getImportOptions().scale = 3.0f;
    io.getImportOptions().isYUp = false;
    AdvXMLParser::Document document("Formats");
    AdvXMLParser::Element& parent = document.getRootElement();
    io.saveToXML(parent);
    // The second save must replace the first element and not add another, so the lookup at index 1
    // below finds nothing.
    io.saveToXML(parent);
    EXPECT_FALSE(AdvXMLParser::XMLNode::isNull(parent.getElement(QXCamIO::kKey)));
    EXPECT_TRUE(AdvXMLParser::XMLNode::isNull(parent.getElement(QXCamIO::kKey, 1)));
    QXCamIO read;
    read.loadFromXML(parent.getElement(QXCamIO::kKey));
    EXPECT_FLOAT_EQ(3.0f, read.getImportOptions().scale);
    EXPECT_FALSE(read.getImportOptions().isYUp);
}

// Returns whether the factory makes a QXCamIO for the format's key. An object of another type, or
// none, gives false because the cast then yields null.
bool cameraFormatIsRegistered()
{
    // An exception from a repeated registration is ignored, because the classes are then already
    // there and the lookup below still gives the answer.
    try {
        registerFileIOClasses();
    } catch (const QXException&) {
        // Registered already in this process.
    }
    std::unique_ptr<FileIOInterface> made = ClassFactory<FileIOInterface>::getInstance().create("QXCAM", nullptr, true);
    return dynamic_cast<QXCamIO*>(made.get()) != nullptr;
}

// The registration runs once per process, so a fresh process checks it.
TEST(QXCamIORegistrationDeathTest, TheRegistrationMakesTheFormatUnderItsKey)
{
    // In this style GoogleTest runs the test program again for the child process, so the child
    // does not inherit registrations made by earlier tests. The default style only forks and would
    // carry them over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, where 0 means that the format was found under its
    // key.
    EXPECT_EXIT(std::exit(cameraFormatIsRegistered() ? 0 : 1), testing::ExitedWithCode(0), "");
}

} // namespace
