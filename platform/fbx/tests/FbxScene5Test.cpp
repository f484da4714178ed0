/*
 * Scenes of the FBX 5.x layout are loaded from fixture files or from short texts held in memory,
 * and the nodes, takes, time mode and version they give are checked. Saving is checked in two
 * ways: an unedited file must come back byte for byte, and an edited or converted scene is loaded
 * again and its tree and values compared. Content that must be refused gives a null scene and an
 * FbxError whose code is checked. The tests share helpers but no state, as each one loads or
 * builds its own scene.
 */
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/tests/FbxBuiltScene.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::fbx;
using namespace fbxbuilt;

namespace {

std::string fixture5Path(const std::string& name) { return std::string(KESTROVA_TEST_DATA_DIR) + "/" + name; }

// Goes before every body given to loadFbx5Text. Version 5000 selects the 5.x layout, where models
// stand at the top level. The header is a top-level record itself, so the first record of a body
// is the second of the document, as in the expected "model 2 has no name".
const std::string kFbx5Head = "; FBX 5.0.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 5000\n}\n";

// Gives null on failure, with the reason in error. The name "bad.fbx" is what the test of refused
// bodies expects at the start of the message.
std::unique_ptr<FbxScene> loadFbx5Text(const std::string& body, FbxError& error)
{
    return FbxScene::loadBytes(kFbx5Head + body, "bad.fbx", "", error);
}

// Takes the direct children in order, without their descendants, so comparing the result with a
// list checks their count and order as well as their names.
std::vector<std::string> childNames(const FbxNode& node)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < node.childCount(); ++i)
        names.push_back(node.child(i)->name());
    return names;
}

} // namespace

class FbxScene5Templates : public ::testing::TestWithParam<FbxForm> {};

// The ASCII and the binary fixture go through the same checks, so both have to describe one scene;
// a change to one needs the same change to the other.
TEST_P(FbxScene5Templates, ReadToTheirSceneAndSaveBackByteIdentical)
{
    const std::string name = GetParam() == FbxForm::Ascii ? "scene_template50.fbx" : "scene_template50_binary.fbx";
    FbxError error;
    const std::unique_ptr<FbxScene> scene = FbxScene::load(fixture5Path(name), "", error);
    ASSERT_TRUE(scene) << error.message;
    EXPECT_EQ(scene->form(), GetParam());
    EXPECT_EQ(scene->layout(), FbxLayout::Fbx5);
    EXPECT_EQ(scene->fileVersion(), (FbxFileVersion{5, 0, 0}));
    EXPECT_EQ(scene->takeNames(), (std::vector<std::string>{"walk", "run"}));
    EXPECT_EQ(scene->currentTakeName(), "walk");
    EXPECT_EQ(scene->timeMode(), FbxTimeMode::Pal);
    EXPECT_EQ(childNames(scene->root()), (std::vector<std::string>{"Hips", "BackgroundRoot"}));

    FbxNode* hips = scene->root().child(0);
    ASSERT_NE(hips->attribute(), nullptr);
    EXPECT_TRUE(hips->attribute()->sameAs(FbxSkeleton(FbxSkeletonType::Root)));
    EXPECT_EQ(hips->property(FbxVectorProperty::LclTranslation), (FbxVector4{0, 90, 0}));
    EXPECT_EQ(hips->property(FbxVectorProperty::RotationOffset), (FbxVector4{1.5, 0, 0}));
    EXPECT_EQ(hips->property(FbxVectorProperty::RotationPivot), (FbxVector4{0, 2.25, 0}));
    EXPECT_EQ(hips->property(FbxVectorProperty::PreRotation), FbxVector4{});
    EXPECT_EQ(hips->property(FbxVectorProperty::PostRotation), FbxVector4{});
    EXPECT_FALSE(hips->rotationActive());
    EXPECT_EQ(childNames(*hips), std::vector<std::string>{"Spine"});
    FbxNode* spine = hips->child(0);
    EXPECT_TRUE(spine->attribute()->sameAs(FbxSkeleton(FbxSkeletonType::LimbNode)));
    EXPECT_EQ(spine->property(FbxVectorProperty::LclRotation), (FbxVector4{0, 0, 15}));

    FbxNode* background = scene->root().child(1);
    EXPECT_EQ(background->attribute(), nullptr);
    EXPECT_FALSE(background->visibility());
    EXPECT_EQ(childNames(*background), (std::vector<std::string>{"floor:box", "floor:ball"}));
    // The expected quad is built by hand. Its points lie row by row, so the corners go 0, 1, 3, 2
    // to walk round the edge: (0,0), (1,0), (1,1), (0,1). The order 0, 1, 2, 3 would cross over
    // itself.
    FbxMesh box;
    box.setControlPoints({{0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}, {1, 1, 0.5}});
    box.addPolygon({0, 1, 3, 2});
    EXPECT_TRUE(background->child(0)->attribute()->sameAs(box));
    EXPECT_EQ(background->child(0)->shadingMode(), FbxShadingMode::WireFrame);
    // The surface has 2 by 2 control points, four in all. The last point's fourth number is 2
    // where the others have 1, u and v differ in type, and the two flags differ, so a dropped or
    // swapped value shows up.
    FbxNurbsSurface ball;
    ball.u = {2, 4, FbxNurbsType::Open};
    ball.v = {2, 4, FbxNurbsType::Periodic};
    ball.flipUV = true;
    ball.flipLinks = false;
    ball.controlPoints = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 2}};
    EXPECT_TRUE(background->child(1)->attribute()->sameAs(ball));

    FbxTakeNode& walk = hips->currentTake();
    EXPECT_EQ(walk.name(), "walk");
    EXPECT_DOUBLE_EQ(walk.curve(FbxChannel::Translation, FbxAxis::X).evaluate(fileSeconds(0.5)), 5.0);
    EXPECT_EQ(walk.channel(FbxChannel::Rotation).nextKeyTime(fileSeconds(0)), fileSeconds(1));
    // The take "run" is reached by name while "walk" stays the current one.
    EXPECT_DOUBLE_EQ(spine->take("run")->curve(FbxChannel::Rotation, FbxAxis::Z).evaluate(fileSeconds(0.25)), 22.5);
    EXPECT_EQ(*scene->root().animationInterval(), (FbxTimeSpan{fileSeconds(0), fileSeconds(1)}));

    // Saving in the form and layout the file was read in has to give back even the records that no
    // node models, so the comparison is with the raw bytes of the fixture.
    std::string bytes;
    ASSERT_TRUE(scene->saveBytes({GetParam(), "", FbxLayout::Fbx5}, bytes, error)) << error.message;
    EXPECT_EQ(bytes, TempDir::readFile(fixture5Path(name)));
}

INSTANTIATE_TEST_SUITE_P(Both, FbxScene5Templates, ::testing::Values(FbxForm::Ascii, FbxForm::Binary),
                         [](const auto& info) { return info.param == FbxForm::Ascii ? "ascii" : "binary"; });

// A file of a major below 5 is reported as 5.0.0, yet the saved bytes must match the file, so the
// version written has to be the file's own and not the one fileVersion() gives.
TEST(FbxScene5File, AFileOfAnOlderMajorReadsAsFbx50AndSavesBackByteIdentical)
{
    FbxError error;
    const std::unique_ptr<FbxScene> scene = FbxScene::load(fixture5Path("scene_old41_binary.fbx"), "", error);
    ASSERT_TRUE(scene) << error.message;
    EXPECT_EQ(scene->fileVersion(), (FbxFileVersion{5, 0, 0}));
    EXPECT_EQ(scene->layout(), FbxLayout::Fbx5);
    EXPECT_EQ(scene->form(), FbxForm::Binary);
    EXPECT_EQ(scene->timeMode(), FbxTimeMode::Ntsc);
    EXPECT_EQ(scene->takeNames(), std::vector<std::string>{"Take 001"});
    EXPECT_EQ(scene->currentTakeName(), "Take 001");
    ASSERT_EQ(childNames(scene->root()), std::vector<std::string>{"Pelvis"});
    FbxNode* pelvis = scene->root().child(0);
    EXPECT_EQ(pelvis->property(FbxVectorProperty::LclTranslation), (FbxVector4{0, 95.5, 0}));
    EXPECT_EQ(pelvis->property(FbxVectorProperty::LclRotation), (FbxVector4{0, -90, 0}));
    EXPECT_EQ(pelvis->property(FbxVectorProperty::RotationPivot), (FbxVector4{0.5, 0, 0}));
    EXPECT_EQ(childNames(*pelvis), (std::vector<std::string>{"LeftThigh", "RightThigh"}));
    EXPECT_TRUE(pelvis->child(1)->attribute()->sameAs(FbxSkeleton(FbxSkeletonType::Limb)));
    EXPECT_DOUBLE_EQ(pelvis->child(0)->currentTake().curve(FbxChannel::Rotation, FbxAxis::X).evaluate(fileSeconds(0.5)),
                     15.0);

    std::string bytes;
    ASSERT_TRUE(scene->saveBytes({FbxForm::Binary, "", FbxLayout::Fbx5}, bytes, error)) << error.message;
    EXPECT_EQ(bytes, TempDir::readFile(fixture5Path("scene_old41_binary.fbx")));
}

// One version number and what it should be read as. From 5000 up the thousands are the major and
// the hundreds the minor, so 5800 gives 5.8.0 and 6100 gives 6.1.0; the lower words 1000 and 4999
// both give 5.0.0.
struct FbxVersionCase {
    const char* name;
    int word;
    FbxFileVersion reported;
    FbxLayout layout;
};

class FbxSceneVersions : public ::testing::TestWithParam<FbxVersionCase> {};

// The layout is checked twice, by what layout() says and by how the body was read. The same text
// gives the root one child in the 5.x layout and none at 6100, where the load still succeeds.
TEST_P(FbxSceneVersions, AreReportedAndReadInTheirLayout)
{
    const FbxVersionCase& c = GetParam();
    // A top-level model is a node in the 5.x layout only.
    const std::string text = "FBXHeaderExtension:  {\n\tFBXVersion: " + std::to_string(c.word) +
                             "\n}\nModel: \"A\", \"Null\" {\n}\n";
    FbxError error;
    const std::unique_ptr<FbxScene> scene = FbxScene::loadBytes(text, "version.fbx", "", error);
    ASSERT_TRUE(scene) << error.message;
    EXPECT_EQ(scene->fileVersion(), c.reported);
    EXPECT_EQ(scene->layout(), c.layout);
    EXPECT_EQ(scene->root().childCount(), c.layout == FbxLayout::Fbx5 ? 1u : 0u);
}

// The words 1000 and 4999 are the two ends of the range raised to 5.0.0; 999, just below it, is
// refused in the next test.
INSTANTIATE_TEST_SUITE_P(Table, FbxSceneVersions,
                         ::testing::Values(FbxVersionCase{"major1", 1000, {5, 0, 0}, FbxLayout::Fbx5},
                                           FbxVersionCase{"major4", 4999, {5, 0, 0}, FbxLayout::Fbx5},
                                           FbxVersionCase{"v50", 5000, {5, 0, 0}, FbxLayout::Fbx5},
                                           FbxVersionCase{"v58", 5800, {5, 8, 0}, FbxLayout::Fbx5},
                                           FbxVersionCase{"v61", 6100, {6, 1, 0}, FbxLayout::Fbx6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FbxSceneVersions, AVersionBelowMajor1IsUnknown)
{
    FbxError error;
    EXPECT_FALSE(FbxScene::loadBytes("FBXHeaderExtension:  {\n\tFBXVersion: 999\n}\n", "old.fbx", "", error));
    EXPECT_EQ(error.code, FbxErrorCode::UnknownVersion);
}

class FbxScene5TimeModes : public ::testing::TestWithParam<FbxTimeMode> {};

// Each mode makes two trips in each form. The first starts from an empty scene, where the writer
// has to make the settings itself; the second starts from a file that already holds a frame rate,
// which the new mode must replace.
TEST_P(FbxScene5TimeModes, AreSavedAndReadBackInBothForms)
{
    for (FbxForm form : {FbxForm::Ascii, FbxForm::Binary}) {
        FbxScene scene;
        scene.setTimeMode(GetParam());
        std::string bytes;
        FbxError error;
        ASSERT_TRUE(scene.saveBytes({form, "", FbxLayout::Fbx5}, bytes, error)) << error.message;
        std::unique_ptr<FbxScene> loaded = FbxScene::loadBytes(bytes, "modes.fbx", "", error);
        ASSERT_TRUE(loaded) << error.message;
        EXPECT_EQ(loaded->timeMode(), GetParam());

        // Changed on a loaded file, whose own mode is another.
        loaded = FbxScene::load(fixture5Path("scene_template50.fbx"), "", error);
        ASSERT_TRUE(loaded) << error.message;
        loaded->setTimeMode(GetParam());
        ASSERT_TRUE(loaded->saveBytes({form, "", FbxLayout::Fbx5}, bytes, error)) << error.message;
        loaded = FbxScene::loadBytes(bytes, "modes.fbx", "", error);
        ASSERT_TRUE(loaded) << error.message;
        EXPECT_EQ(loaded->timeMode(), GetParam());
    }
}

// A mode is tested only if it is listed here. Default is among them, so it too needs a written
// form that reads back as Default.
INSTANTIATE_TEST_SUITE_P(All, FbxScene5TimeModes,
                         ::testing::Values(FbxTimeMode::Default, FbxTimeMode::Frames120, FbxTimeMode::Frames100,
                                           FbxTimeMode::Frames60, FbxTimeMode::Frames50, FbxTimeMode::Frames48,
                                           FbxTimeMode::Frames30, FbxTimeMode::Ntsc, FbxTimeMode::Pal,
                                           FbxTimeMode::Cinema));

TEST(FbxScene5TimeModeText, ReadsQuotedOrBareRatesAndUnknownOnesAsDefault)
{
    // Each text carries its own quotes or none, which decides whether the parser sees a string or
    // a number. A number that matches no mode, such as 37, still loads and gives Default, while
    // text that is no number, such as "fast", is refused in the table of bad scenes below.
    const std::pair<const char*, FbxTimeMode> rates[] = {
        {"\"25\"", FbxTimeMode::Pal}, {"25", FbxTimeMode::Pal}, {"29.97", FbxTimeMode::Ntsc},
        {"\"120\"", FbxTimeMode::Frames120}, {"\"100\"", FbxTimeMode::Frames100}, {"48", FbxTimeMode::Frames48},
        {"\"37\"", FbxTimeMode::Default}};
    for (const auto& [rate, mode] : rates) {
        FbxError error;
        const std::unique_ptr<FbxScene> scene =
            loadFbx5Text(std::string("Settings:  {\n\tFrameRate: ") + rate + "\n}\n", error);
        ASSERT_TRUE(scene) << rate << ": " << error.message;
        EXPECT_EQ(scene->timeMode(), mode) << rate;
    }
}

// Each template is saved in the layout it was not read in, so its records cannot be copied as they
// stand. The source scene is kept to compare the result with.
TEST(FbxSceneLayouts, ALoadedSceneSavedInTheOtherLayoutIsWrittenFromWhatItModels)
{
    const std::pair<const char*, FbxLayout> conversions[] = {{"scene_template61.fbx", FbxLayout::Fbx5},
                                                             {"scene_template50.fbx", FbxLayout::Fbx6}};
    for (const auto& [name, target] : conversions) {
        FbxError error;
        const std::unique_ptr<FbxScene> source = FbxScene::load(fixture5Path(name), "", error);
        ASSERT_TRUE(source) << error.message;
        std::string bytes;
        ASSERT_TRUE(source->saveBytes({FbxForm::Ascii, "", target}, bytes, error)) << error.message;
        // The material is a record of the source's layout that no node models.
        EXPECT_EQ(bytes.find("Skin"), std::string::npos) << name;
        const std::unique_ptr<FbxScene> back = FbxScene::loadBytes(bytes, "converted.fbx", "", error);
        ASSERT_TRUE(back) << error.message;
        EXPECT_EQ(back->layout(), target);
        EXPECT_EQ(back->takeNames(), source->takeNames());
        EXPECT_EQ(back->currentTakeName(), source->currentTakeName());
        // Two modes are covered: the 6.1 template gives Default and the 5.0 one gives Pal.
        EXPECT_EQ(back->timeMode(), source->timeMode());
        FbxNode* hips = back->root().findChild("Hips", FbxSearch::Children);
        FbxNode* sourceHips = source->root().findChild("Hips", FbxSearch::Children);
        ASSERT_TRUE(hips && sourceHips);
        EXPECT_EQ(childNames(*hips), childNames(*sourceHips));
        for (FbxVectorProperty which : {FbxVectorProperty::LclTranslation, FbxVectorProperty::RotationOffset,
                                        FbxVectorProperty::RotationPivot})
            EXPECT_EQ(hips->property(which), sourceHips->property(which));
        // 6.1's pre-rotation does not go into 5.0; 5.0 has none to give.
        EXPECT_EQ(hips->property(FbxVectorProperty::PreRotation), FbxVector4{});
        // In the 6.1 template the hips have a pre-rotation of 10, 0, 0 and active rotation, so on
        // that pass both must be gone after the save.
        EXPECT_FALSE(hips->rotationActive());
        EXPECT_EQ(hips->take("walk")->channel(FbxChannel::Rotation),
                  sourceHips->take("walk")->channel(FbxChannel::Rotation));
    }
}

// The edited scene is saved and loaded again before it is checked, so the tree compared is the one
// the saved lists give and not the one in memory.
TEST(FbxScene5Edits, NewMovedAndRemovedNodesAreWrittenIntoTheChildrenLists)
{
    FbxError error;
    const std::unique_ptr<FbxScene> scene = FbxScene::load(fixture5Path("scene_template50.fbx"), "", error);
    ASSERT_TRUE(scene) << error.message;
    FbxNode* hips = scene->root().findChild("Hips", FbxSearch::Children);
    FbxNode* background = scene->root().findChild("BackgroundRoot", FbxSearch::Children);
    FbxNode* head = scene->createNode("Head");
    hips->child(0)->addChild(head);
    head->setProperty(FbxVectorProperty::LclTranslation, {0, 7.5, 0});
    // addChild takes a node away from its old parent. The ball, child 1, has to go before the box:
    // with the box gone first, the ball would be child 0 and index 1 would be past the end.
    hips->addChild(background->child(1)); // the ball moves under the hips
    scene->root().addChild(scene->createNode("Loose"));
    // The box leaves the hierarchy under a node that is in none.
    FbxNode* holder = scene->createNode("Holder");
    holder->addChild(background->child(0));

    std::string bytes;
    ASSERT_TRUE(scene->saveBytes({FbxForm::Ascii, "", FbxLayout::Fbx5}, bytes, error)) << error.message;
    const std::unique_ptr<FbxScene> back = FbxScene::loadBytes(bytes, "edited.fbx", "", error);
    ASSERT_TRUE(back) << error.message;
    // Holder was never put under the root, so neither it nor the box under it is written.
    EXPECT_EQ(childNames(back->root()), (std::vector<std::string>{"Hips", "BackgroundRoot", "Loose"}));
    FbxNode* backHips = back->root().child(0);
    EXPECT_EQ(childNames(*backHips), (std::vector<std::string>{"Spine", "floor:ball"}));
    EXPECT_EQ(childNames(*backHips->child(0)), std::vector<std::string>{"Head"});
    EXPECT_EQ(backHips->child(0)->child(0)->property(FbxVectorProperty::LclTranslation), (FbxVector4{0, 7.5, 0}));
    EXPECT_EQ(back->root().child(1)->childCount(), 0u);
    EXPECT_EQ(back->root().findChild("floor:box", FbxSearch::Subtree), nullptr);
    EXPECT_TRUE(backHips->child(1)->attribute()->kind() == FbxAttributeKind::NurbsSurface);
}

struct FbxBad5Case {
    const char* name;
    const char* body; // after the header
    FbxErrorCode code;
    const char* place; // what the message names after the file
};

class FbxBad5Scenes : public ::testing::TestWithParam<FbxBad5Case> {};

// The load must give null, and the message must begin with the file name and hold the case's place
// somewhere in it. A case with the right code but a vague message fails.
TEST_P(FbxBad5Scenes, AreRefusedWithAnErrorNamingTheFileAndThePlace)
{
    const FbxBad5Case& c = GetParam();
    FbxError error;
    EXPECT_FALSE(loadFbx5Text(c.body, error));
    EXPECT_EQ(error.code, c.code) << error.message;
    EXPECT_EQ(error.message.rfind("bad.fbx: ", 0), 0u) << error.message;
    EXPECT_NE(error.message.find(c.place), std::string::npos) << error.message;
}

// Two models without children. It is a macro and not a constant, so that the compiler can join it
// to the string literals next to it in the table.
#define FBX5_AB "Model: \"A\", \"Null\" {\n}\nModel: \"B\", \"Null\" {\n}\n"

// Where two models clash, the later one is named: in childOfTwo C takes B first and D is refused,
// and in childCycle A takes B first and B is refused for listing A. In keyCountDisagrees the count
// is 2 but 0,1,L is one key. In meshCornersMissing the negative index ends the polygon and stands
// for point 2, as -3 is -(2 + 1), which makes three corners where four are needed. The last case
// is broken as a document, so its code differs from the others.
INSTANTIATE_TEST_SUITE_P(
    Table, FbxBad5Scenes,
    ::testing::Values(
        FbxBad5Case{"modelWithoutName", "Model: 5 {\n}\n", FbxErrorCode::BadSceneContent, "model 2 has no name"},
        FbxBad5Case{"modelNamedTwice", "Model: \"A\" {\n}\nModel: \"A\" {\n}\n", FbxErrorCode::BadSceneContent,
                    "two models are named \"A\""},
        FbxBad5Case{"childUnknown", "Model: \"A\" {\n\tChildren: \"Ghost\"\n}\n", FbxErrorCode::BadSceneContent,
                    "model \"A\", Children: no model is named \"Ghost\""},
        FbxBad5Case{"childOfTwo",
                    FBX5_AB "Model: \"C\" {\n\tChildren: \"B\"\n}\nModel: \"D\" {\n\tChildren: \"B\"\n}\n",
                    FbxErrorCode::BadSceneContent, "model \"D\", Children: \"B\" is already the child of a model"},
        FbxBad5Case{"childCycle",
                    "Model: \"A\" {\n\tChildren: \"B\"\n}\nModel: \"B\" {\n\tChildren: \"A\"\n}\n",
                    FbxErrorCode::BadSceneContent, "model \"B\", Children: making \"A\" a child makes a cycle"},
        FbxBad5Case{"ownChild", "Model: \"A\" {\n\tChildren: \"A\"\n}\n", FbxErrorCode::BadSceneContent,
                    "makes a cycle"},
        FbxBad5Case{"childNotAName", "Model: \"A\" {\n\tChildren: 5\n}\n", FbxErrorCode::BadSceneContent,
                    "model \"A\", Children: child 1 is no model name"},
        FbxBad5Case{"shortTranslation", "Model: \"A\" {\n\tTranslation: 1,2\n}\n", FbxErrorCode::BadSceneContent,
                    "model \"A\": \"Translation\" has fewer than three numbers"},
        FbxBad5Case{"pivotNotNumbers", "Model: \"A\" {\n\tRotationPivot: \"x\", 1, 2\n}\n",
                    FbxErrorCode::BadSceneContent, "model \"A\": \"RotationPivot\" holds a value that is no number"},
        FbxBad5Case{"frameRateNotANumber", "Settings:  {\n\tFrameRate: \"fast\"\n}\n", FbxErrorCode::BadSceneContent,
                    "Settings: the frame rate is no number"},
        FbxBad5Case{"keyCountDisagrees",
                    FBX5_AB "Takes:  {\n\tTake: \"t\" {\n\t\tModel: \"A\" {\n\t\t\tChannel: \"Transform\" {\n"
                            "\t\t\t\tChannel: \"R\" {\n\t\t\t\t\tChannel: \"Y\" {\n\t\t\t\t\t\tKeyCount: 2\n"
                            "\t\t\t\t\t\tKey: 0,1,L\n\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n",
                    FbxErrorCode::BadSceneContent, "take \"t\", model \"A\", curve RY: the key count"},
        FbxBad5Case{"meshCornersMissing", "Model: \"M\", \"Mesh\" {\n\tPolygonVertexIndex: 0,1,-3\n}\n",
                    FbxErrorCode::BadSceneContent, "model \"M\": the polygons are not all of four corners"},
        FbxBad5Case{"brokenDocument", "Model: \"A\" {\n", FbxErrorCode::UnbalancedBraces, "line"}),
    [](const auto& info) { return std::string(info.param.name); });
