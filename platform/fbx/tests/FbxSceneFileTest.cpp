#include "platform/fbx/FbxMesh.h"
#include "platform/fbx/FbxNurbsSurface.h"
#include "platform/fbx/FbxReader.h"
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/FbxSkeleton.h"
#include "platform/fbx/FbxWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace platform::fbx;

namespace {

std::string sceneFixture(const std::string& name) { return std::string(KESTROVA_TEST_DATA_DIR) + "/" + name; }

FbxTime fileSeconds(double seconds) { return FbxTime::fromSeconds(seconds); }

const FbxVector4 kHipsTranslation{0, 90, 0};
const FbxVector4 kHipsRotation{5, 10, 15};
const FbxVector4 kHipsOffset{1, 2, 3};
const FbxVector4 kHipsPivot{4, 5, 6};
const FbxVector4 kHipsPre{10, 0, 0};
const FbxVector4 kHipsPost{0, 0, -5};
const FbxVector4 kSpineTranslation{0, 10.125, 0};

FbxCurveKey exportKey(double seconds, double value)
{
    FbxCurveKey key;
    key.time = fileSeconds(seconds);
    key.value = value;
    key.interpolation = FbxInterpolation::Linear;
    key.tangentMode = FbxTangentMode::Automatic;
    key.data0 = 0.0;
    key.data1 = 0.0;
    key.weighted = false;
    key.weight0 = 1.0 / 3.0;
    key.weight1 = 1.0 / 3.0;
    return key;
}

void writeKeys(FbxCurve& curve, const std::vector<FbxCurveKey>& keys)
{
    curve.beginKeyModification();
    for (const FbxCurveKey& key : keys)
        curve.setKey(curve.addKey(key.time), key);
    curve.endKeyModification();
}

std::vector<FbxCurveKey> walkKeys(double scale)
{
    FbxCurveKey cubic = exportKey(0.5, 2 * scale);
    cubic.interpolation = FbxInterpolation::Cubic;
    cubic.weighted = true;
    cubic.weight0 = 0.25;
    cubic.velocity1 = 1.5;
    FbxCurveKey constant = exportKey(1.0, -scale);
    constant.interpolation = FbxInterpolation::Constant;
    return {exportKey(0, scale), cubic, constant};
}

std::unique_ptr<FbxMesh> boxMesh()
{
    auto mesh = std::make_unique<FbxMesh>();
    std::vector<FbxVector4> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(FbxVector4{double(i & 1), double((i >> 1) & 1), double(i >> 2) + 0.5});
    mesh->setControlPoints(points);
    mesh->addPolygon({0, 1, 3, 2});
    mesh->addPolygon({4, 5, 7, 6});
    return mesh;
}

std::unique_ptr<FbxNurbsSurface> ballSurface()
{
    auto surface = std::make_unique<FbxNurbsSurface>();
    surface->u = {3, 4, FbxNurbsType::Open};
    surface->v = {2, 3, FbxNurbsType::Periodic};
    surface->flipUV = true;
    surface->flipLinks = false;
    for (int i = 0; i < 6; ++i)
        surface->controlPoints.push_back(FbxVector4{i * 0.5, -i * 1.0, i * 2.0, 1.0 + i});
    return surface;
}

// A skeleton of root and limb nodes, an environment with a box and a ball,
// two takes and a time mode.
std::unique_ptr<FbxScene> builtScene()
{
    auto scene = std::make_unique<FbxScene>();
    FbxNode* hips = scene->createNode("Hips");
    FbxNode* spine = scene->createNode("Spine");
    FbxNode* head = scene->createNode("Head");
    scene->root().addChild(hips);
    hips->addChild(spine);
    spine->addChild(head);
    hips->setAttribute(std::make_unique<FbxSkeleton>(FbxSkeletonType::Root));
    spine->setAttribute(std::make_unique<FbxSkeleton>(FbxSkeletonType::LimbNode));
    head->setAttribute(std::make_unique<FbxSkeleton>(FbxSkeletonType::LimbNode));
    hips->setProperty(FbxVectorProperty::LclTranslation, kHipsTranslation);
    hips->setProperty(FbxVectorProperty::LclRotation, kHipsRotation);
    hips->setProperty(FbxVectorProperty::RotationOffset, kHipsOffset);
    hips->setProperty(FbxVectorProperty::RotationPivot, kHipsPivot);
    hips->setProperty(FbxVectorProperty::PreRotation, kHipsPre);
    hips->setProperty(FbxVectorProperty::PostRotation, kHipsPost);
    hips->setRotationActive(true);
    spine->setProperty(FbxVectorProperty::LclTranslation, kSpineTranslation);

    FbxNode* background = scene->createNode("BackgroundRoot");
    FbxNode* box = scene->createNode("floor:box");
    FbxNode* ball = scene->createNode("floor:ball");
    scene->root().addChild(background);
    background->addChild(box);
    background->addChild(ball);
    background->setVisibility(false);
    box->setAttribute(boxMesh());
    box->setShadingMode(FbxShadingMode::WireFrame);
    ball->setAttribute(ballSurface());
    ball->setShadingMode(FbxShadingMode::WireFrame);

    FbxTakeNode& walk = hips->addTake("walk");
    writeKeys(walk.curve(FbxChannel::Rotation, FbxAxis::X), walkKeys(1));
    writeKeys(walk.curve(FbxChannel::Translation, FbxAxis::Z), walkKeys(3));
    writeKeys(spine->addTake("walk").curve(FbxChannel::Rotation, FbxAxis::Y), walkKeys(-2));
    FbxTakeNode& export_ = hips->addTake("kestrovaTake");
    writeKeys(export_.curve(FbxChannel::Translation, FbxAxis::X), {exportKey(0, 1), exportKey(2, 4)});
    scene->setCurrentTake("walk");
    scene->setTimeMode(FbxTimeMode::Pal);
    return scene;
}

void expectBuiltScene(FbxScene& scene)
{
    EXPECT_EQ(scene.timeMode(), FbxTimeMode::Pal);
    EXPECT_EQ(scene.takeNames(), (std::vector<std::string>{"walk", "kestrovaTake"}));
    EXPECT_EQ(scene.currentTakeName(), "walk");
    ASSERT_EQ(scene.root().childCount(), 2u);
    FbxNode* hips = scene.root().child(0);
    ASSERT_EQ(fbxNodeName(hips), "Hips");
    ASSERT_NE(hips->attribute(), nullptr);
    EXPECT_TRUE(hips->attribute()->sameAs(FbxSkeleton(FbxSkeletonType::Root)));
    EXPECT_EQ(hips->property(FbxVectorProperty::LclTranslation), kHipsTranslation);
    EXPECT_EQ(hips->property(FbxVectorProperty::LclRotation), kHipsRotation);
    EXPECT_EQ(hips->property(FbxVectorProperty::RotationOffset), kHipsOffset);
    EXPECT_EQ(hips->property(FbxVectorProperty::RotationPivot), kHipsPivot);
    EXPECT_EQ(hips->property(FbxVectorProperty::PreRotation), kHipsPre);
    EXPECT_EQ(hips->property(FbxVectorProperty::PostRotation), kHipsPost);
    EXPECT_TRUE(hips->rotationActive());
    EXPECT_TRUE(hips->visibility());
    FbxNode* spine = hips->findChild("Spine", FbxSearch::Children);
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(spine->property(FbxVectorProperty::LclTranslation), kSpineTranslation);
    EXPECT_FALSE(spine->rotationActive());
    FbxNode* head = hips->findChild("Head", FbxSearch::Subtree);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->parent(), spine);
    EXPECT_TRUE(head->attribute()->sameAs(FbxSkeleton(FbxSkeletonType::LimbNode)));

    FbxNode* background = scene.root().child(1);
    EXPECT_EQ(fbxNodeName(background), "BackgroundRoot");
    EXPECT_EQ(background->attribute(), nullptr);
    EXPECT_FALSE(background->visibility());
    FbxNode* box = background->findChild("floor:box", FbxSearch::Children);
    FbxNode* ball = background->findChild("floor:ball", FbxSearch::Children);
    ASSERT_TRUE(box && ball);
    EXPECT_TRUE(box->attribute()->sameAs(*boxMesh()));
    EXPECT_TRUE(ball->attribute()->sameAs(*ballSurface()));
    EXPECT_EQ(box->shadingMode(), FbxShadingMode::WireFrame);
    EXPECT_EQ(hips->shadingMode(), FbxShadingMode::Hard);

    EXPECT_EQ(hips->currentTake().name(), "walk");
    EXPECT_EQ(hips->currentTake().curve(FbxChannel::Rotation, FbxAxis::X).keys(), walkKeys(1));
    EXPECT_EQ(hips->currentTake().curve(FbxChannel::Translation, FbxAxis::Z).keys(), walkKeys(3));
    EXPECT_EQ(hips->currentTake().curve(FbxChannel::Translation, FbxAxis::X).keyCount(), 0u);
    EXPECT_DOUBLE_EQ(hips->currentTake().curve(FbxChannel::Translation, FbxAxis::Y).evaluate(fileSeconds(1)), 90.0);
    EXPECT_EQ(spine->take("walk")->curve(FbxChannel::Rotation, FbxAxis::Y).keys(), walkKeys(-2));
    ASSERT_NE(hips->take("kestrovaTake"), nullptr);
    EXPECT_EQ(hips->take("kestrovaTake")->curve(FbxChannel::Translation, FbxAxis::X).keys(),
              (std::vector<FbxCurveKey>{exportKey(0, 1), exportKey(2, 4)}));
    EXPECT_EQ(spine->take("kestrovaTake"), nullptr);
    const std::optional<FbxTimeSpan> span = scene.root().animationInterval();
    ASSERT_TRUE(span);
    EXPECT_EQ(*span, (FbxTimeSpan{fileSeconds(0), fileSeconds(2)}));
}

// The document with the named takes taken out, written as ASCII text.
std::string withoutTakes(const std::string& bytes, const std::vector<std::string>& takeNames)
{
    FbxDocument document;
    FbxError error;
    EXPECT_TRUE(FbxReader::readBytes(bytes, "document", document, error)) << error.message;
    for (FbxRecord& record : document.records)
        if (record.name == "Takes")
            std::erase_if(record.children, [&](const FbxRecord& take) {
                return take.name == "Take" && !take.values.empty() &&
                       std::find(takeNames.begin(), takeNames.end(), take.values[0].text()) != takeNames.end();
            });
    document.form = FbxForm::Ascii;
    std::string text;
    EXPECT_TRUE(FbxWriter::writeBytes(document, text, error)) << error.message;
    return text;
}

} // namespace

class FbxSceneForms : public ::testing::TestWithParam<FbxForm> {};

TEST_P(FbxSceneForms, ABuiltSceneSavedAndLoadedAnswersWithTheValuesSetAndSavesAgainIdentically)
{
    const TempDir dir;
    const std::filesystem::path file = dir / "built.fbx";
    FbxError error;
    ASSERT_TRUE(builtScene()->save(file, {GetParam(), ""}, error)) << error.message;
    const std::unique_ptr<FbxScene> loaded = FbxScene::load(file, "", error);
    ASSERT_TRUE(loaded) << error.message;
    EXPECT_EQ(loaded->form(), GetParam());
    EXPECT_EQ(loaded->fileVersion(), (FbxFileVersion{6, 0, 0}));
    expectBuiltScene(*loaded);

    std::string again;
    ASSERT_TRUE(loaded->saveBytes({GetParam(), ""}, again, error)) << error.message;
    EXPECT_EQ(again, TempDir::readFile(file));
}

INSTANTIATE_TEST_SUITE_P(Both, FbxSceneForms, ::testing::Values(FbxForm::Ascii, FbxForm::Binary),
                         [](const auto& info) { return info.param == FbxForm::Ascii ? "ascii" : "binary"; });

TEST(FbxSceneFile, AHandMadeFileReadsAndSavesBackByteIdentical)
{
    FbxError error;
    const std::unique_ptr<FbxScene> scene = FbxScene::load(sceneFixture("scene_template61.fbx"), "", error);
    ASSERT_TRUE(scene) << error.message;
    EXPECT_EQ(scene->fileVersion(), (FbxFileVersion{6, 1, 0}));
    EXPECT_EQ(scene->takeNames(), (std::vector<std::string>{"walk", "run"}));
    EXPECT_EQ(scene->currentTakeName(), "walk");
    EXPECT_EQ(scene->timeMode(), FbxTimeMode::Default);
    FbxNode* hips = scene->root().findChild("Hips", FbxSearch::Children);
    ASSERT_NE(hips, nullptr);
    EXPECT_EQ(hips->property(FbxVectorProperty::RotationOffset), (FbxVector4{1.5, 0, 0}));
    EXPECT_EQ(hips->property(FbxVectorProperty::RotationPivot), (FbxVector4{0, 2.25, 0}));
    EXPECT_EQ(hips->property(FbxVectorProperty::PreRotation), (FbxVector4{10, 0, 0}));
    EXPECT_EQ(hips->property(FbxVectorProperty::PostRotation), (FbxVector4{0, 0, -5}));
    EXPECT_TRUE(hips->rotationActive());
    FbxTakeNode& walk = hips->currentTake();
    EXPECT_DOUBLE_EQ(walk.curve(FbxChannel::Translation, FbxAxis::X).evaluate(fileSeconds(0.5)), 5.0);
    EXPECT_DOUBLE_EQ(walk.curve(FbxChannel::Translation, FbxAxis::Z).evaluate(fileSeconds(0.5)), 0.0);
    EXPECT_EQ(walk.channel(FbxChannel::Rotation).nextKeyTime(fileSeconds(0)), fileSeconds(1));
    FbxNode* spine = hips->findChild("Spine", FbxSearch::Children);
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(&spine->currentTake(), spine->take("walk") ? spine->take("walk") : &spine->currentTake());
    EXPECT_DOUBLE_EQ(spine->take("run")->curve(FbxChannel::Rotation, FbxAxis::Z).evaluate(fileSeconds(0.25)), 22.5);
    EXPECT_EQ(*scene->root().animationInterval(), (FbxTimeSpan{fileSeconds(0), fileSeconds(1)}));

    std::string bytes;
    ASSERT_TRUE(scene->saveBytes({FbxForm::Ascii, ""}, bytes, error)) << error.message;
    EXPECT_EQ(bytes, TempDir::readFile(sceneFixture("scene_template61.fbx")));
}

struct MergeCase {
    const char* name;
    std::function<void(FbxScene&)> edit;
    std::vector<std::string> touchedTakes;
    std::function<void(FbxScene&)> check;
};

class FbxSceneMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(FbxSceneMerge, KeepsEveryOtherRecordOfTheTemplateByteForByte)
{
    const MergeCase& c = GetParam();
    const std::string original = TempDir::readFile(sceneFixture("scene_template61.fbx"));
    FbxError error;
    const std::unique_ptr<FbxScene> scene = FbxScene::loadBytes(original, "template.fbx", "", error);
    ASSERT_TRUE(scene) << error.message;
    c.edit(*scene);
    const TempDir dir;
    const std::filesystem::path file = dir / "merged.fbx";
    ASSERT_TRUE(scene->save(file, {FbxForm::Ascii, ""}, error)) << error.message;
    const std::string merged = TempDir::readFile(file);
    EXPECT_NE(merged, original);
    EXPECT_EQ(withoutTakes(merged, c.touchedTakes), withoutTakes(original, c.touchedTakes));
    const std::unique_ptr<FbxScene> back = FbxScene::loadBytes(merged, "merged.fbx", "", error);
    ASSERT_TRUE(back) << error.message;
    c.check(*back);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, FbxSceneMerge,
    ::testing::Values(
        MergeCase{"replaceATake",
                  [](FbxScene& scene) {
                      FbxNode* hips = scene.root().findChild("Hips", FbxSearch::Subtree);
                      ASSERT_TRUE(hips->removeTake("walk"));
                      FbxTakeNode& walk = hips->addTake("walk");
                      hips->setCurrentTake("walk");
                      writeKeys(walk.curve(FbxChannel::Rotation, FbxAxis::Y), {exportKey(0, 7), exportKey(3, 8)});
                  },
                  {"walk"},
                  [](FbxScene& scene) {
                      FbxNode* hips = scene.root().findChild("Hips", FbxSearch::Subtree);
                      const FbxTakeNode* walk = hips->take("walk");
                      ASSERT_NE(walk, nullptr);
                      EXPECT_EQ(walk->curve(FbxChannel::Rotation, FbxAxis::Y).keys(),
                                (std::vector<FbxCurveKey>{exportKey(0, 7), exportKey(3, 8)}));
                      EXPECT_EQ(walk->curve(FbxChannel::Translation, FbxAxis::X).keyCount(), 0u);
                      EXPECT_EQ(*scene.root().animationInterval(), (FbxTimeSpan{fileSeconds(0), fileSeconds(3)}));
                  }},
        MergeCase{"addATake",
                  [](FbxScene& scene) {
                      FbxNode* spine = scene.root().findChild("Spine", FbxSearch::Subtree);
                      writeKeys(spine->addTake("kestrovaTake").curve(FbxChannel::Translation, FbxAxis::Y),
                                {exportKey(0, 1)});
                  },
                  {"kestrovaTake"},
                  [](FbxScene& scene) {
                      EXPECT_EQ(scene.takeNames(), (std::vector<std::string>{"walk", "run", "kestrovaTake"}));
                      FbxNode* spine = scene.root().findChild("Spine", FbxSearch::Subtree);
                      ASSERT_NE(spine->take("kestrovaTake"), nullptr);
                      EXPECT_EQ(spine->take("kestrovaTake")->curve(FbxChannel::Translation, FbxAxis::Y).keys(),
                                std::vector<FbxCurveKey>{exportKey(0, 1)});
                  }},
        MergeCase{"removeATake",
                  [](FbxScene& scene) {
                      ASSERT_TRUE(scene.root().findChild("Spine", FbxSearch::Subtree)->removeTake("run"));
                  },
                  {"run"},
                  [](FbxScene& scene) {
                      EXPECT_EQ(scene.takeNames(), (std::vector<std::string>{"walk", "run"}));
                      EXPECT_EQ(scene.root().findChild("Spine", FbxSearch::Subtree)->take("run"), nullptr);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FbxSceneFile, AProtectedFileIsRefusedWithOrWithoutAPassword)
{
    for (const char* password : {"", "secret"}) {
        FbxError error;
        EXPECT_FALSE(FbxScene::load(sceneFixture("scene_protected61.fbx"), password, error));
        EXPECT_EQ(error.code, FbxErrorCode::PasswordProtected) << password;
        EXPECT_NE(error.message.find("scene_protected61.fbx"), std::string::npos) << error.message;
    }
}

TEST(FbxSceneFile, ASaveWithAPasswordWritesNothingAndLeavesTheFileAsItWas)
{
    const TempDir dir;
    const std::filesystem::path file = dir / "kept.fbx";
    TempDir::writeFile(file, "old contents");
    FbxError error;
    EXPECT_FALSE(builtScene()->save(file, {FbxForm::Binary, "secret"}, error));
    EXPECT_EQ(error.code, FbxErrorCode::PasswordProtected);
    EXPECT_EQ(TempDir::readFile(file), "old contents");
    EXPECT_FALSE(builtScene()->save(dir / "new.fbx", {FbxForm::Ascii, "secret"}, error));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
    std::string bytes = "untouched";
    EXPECT_FALSE(builtScene()->saveBytes({FbxForm::Ascii, "secret"}, bytes, error));
    EXPECT_EQ(bytes, "untouched");
}

TEST(FbxSceneFile, TwoNodesOfOneNameAreRefusedAndTheOldFileStays)
{
    const TempDir dir;
    const std::filesystem::path file = dir / "kept.fbx";
    TempDir::writeFile(file, "old contents");
    FbxScene scene;
    scene.root().addChild(scene.createNode("Twin"));
    scene.root().child(0)->addChild(scene.createNode("Twin"));
    FbxError error;
    EXPECT_FALSE(scene.save(file, {FbxForm::Binary, ""}, error));
    EXPECT_EQ(error.code, FbxErrorCode::NotRepresentable);
    EXPECT_NE(error.message.find("Twin"), std::string::npos);
    EXPECT_EQ(TempDir::readFile(file), "old contents");
}

struct BadSceneCase {
    const char* name;
    const char* body; // after the header
    FbxErrorCode code;
};

class FbxBadScenes : public ::testing::TestWithParam<BadSceneCase> {};

TEST_P(FbxBadScenes, AreRefusedWithAnErrorNamingTheFile)
{
    const BadSceneCase& c = GetParam();
    const std::string text = std::string("; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 6100\n}\n") + c.body;
    FbxError error;
    EXPECT_FALSE(FbxScene::loadBytes(text, "bad.fbx", "", error)) << c.name;
    EXPECT_EQ(error.code, c.code) << c.name << ": " << error.message;
    EXPECT_EQ(error.message.rfind("bad.fbx: ", 0), 0u) << error.message;
}

#define FBX_MODELS "Objects:  {\n\tModel: \"Model::A\", \"Null\" {\n\t}\n\tModel: \"Model::B\", \"Null\" {\n\t}\n}\n"
#define FBX_TAKE_OF_A(curve)                                                                                   \
    FBX_MODELS "Takes:  {\n\tTake: \"t\" {\n\t\tModel: \"Model::A\" {\n\t\t\tChannel: \"Transform\" {\n\t\t\t\t" \
               "Channel: \"T\" {\n\t\t\t\t\tChannel: \"X\" {\n" curve "\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n"

INSTANTIATE_TEST_SUITE_P(
    Table, FbxBadScenes,
    ::testing::Values(
        BadSceneCase{"keyCountDisagrees", FBX_TAKE_OF_A("KeyCount: 2\nKey: 0,1,L\n"), FbxErrorCode::BadSceneContent},
        BadSceneCase{"keyEndsEarly", FBX_TAKE_OF_A("Key: 0,1,L,5\n"), FbxErrorCode::BadSceneContent},
        BadSceneCase{"unknownInterpolation", FBX_TAKE_OF_A("Key: 0,1,Q\n"), FbxErrorCode::BadSceneContent},
        BadSceneCase{"timeNotWhole", FBX_TAKE_OF_A("Key: 0.5,1,L\n"), FbxErrorCode::BadSceneContent},
        BadSceneCase{"modelNamedTwice",
                     "Objects:  {\n\tModel: \"Model::A\", \"Null\" {\n\t}\n\tModel: \"Model::A\", \"Null\" {\n\t}\n}\n",
                     FbxErrorCode::BadSceneContent},
        BadSceneCase{"connectedTwice",
                     FBX_MODELS "Connections:  {\n\tConnect: \"OO\", \"Model::A\", \"Model::B\"\n"
                                "\tConnect: \"OO\", \"Model::A\", \"Model::Scene\"\n}\n",
                     FbxErrorCode::BadSceneContent},
        BadSceneCase{"connectionCycle",
                     FBX_MODELS "Connections:  {\n\tConnect: \"OO\", \"Model::A\", \"Model::B\"\n"
                                "\tConnect: \"OO\", \"Model::B\", \"Model::A\"\n}\n",
                     FbxErrorCode::BadSceneContent},
        BadSceneCase{"parentIsNoModel",
                     FBX_MODELS "Connections:  {\n\tConnect: \"OO\", \"Model::A\", \"Model::Ghost\"\n}\n",
                     FbxErrorCode::BadSceneContent},
        BadSceneCase{"meshCornersMissing",
                     "Objects:  {\n\tModel: \"Model::M\", \"Mesh\" {\n\t\tPolygonVertexIndex: 0,1,-3\n\t}\n}\n",
                     FbxErrorCode::BadSceneContent},
        BadSceneCase{"surfacePointsMissing",
                     "Objects:  {\n\tModel: \"Model::N\", \"NurbsSurface\" {\n\t\tDimensions: 2,2\n"
                     "\t\tPoints: 0.0,0.0,0.0,1.0\n\t}\n}\n",
                     FbxErrorCode::BadSceneContent},
        BadSceneCase{"brokenDocument", "Objects:  {\n", FbxErrorCode::UnbalancedBraces}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FbxSceneFile, FilesBeforeVersion6AreNotReadYet)
{
    FbxError error;
    EXPECT_FALSE(FbxScene::load(sceneFixture("ascii50.fbx"), "", error));
    EXPECT_EQ(error.code, FbxErrorCode::UnsupportedLayout);
}

TEST(FbxSceneFile, AMissingFileIsAnErrorNamingIt)
{
    FbxError error;
    EXPECT_FALSE(FbxScene::load("/nonexistent/folder/none.fbx", "", error));
    EXPECT_EQ(error.code, FbxErrorCode::CannotRead);
    EXPECT_NE(error.message.find("none.fbx"), std::string::npos);
}
