/*
 * Scenes are saved and loaded again in the ASCII and binary forms and in the 5 and 6 layouts, to
 * check that their contents survive. A scene built in code and an unedited file must save to
 * identical bytes again; an edited file is compared with its original after the takes the edit
 * touched are removed from both. A refused load gives null and fills an FbxError, and a refused
 * save leaves the target file and the output string as they were. Damage that can be read past
 * gives a scene with a list of warnings instead.
 */
#include "platform/fbx/FbxReadWarning.h"
#include "platform/fbx/FbxReader.h"
#include "platform/fbx/FbxWriter.h"
#include "platform/fbx/tests/FbxBuiltScene.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace platform::fbx;
using namespace fbxbuilt;

namespace {

std::string sceneFixture(const std::string& name) { return std::string(KESTROVA_TEST_DATA_DIR) + "/" + name; }

// The document with the named takes taken out, written as ASCII text.
std::string withoutTakes(const std::string& bytes, const std::vector<std::string>& takeNames)
{
    FbxDocument document;
    FbxError error;
    EXPECT_TRUE(FbxReader::readBytes(bytes, "document", document, error)) << error.message;
    for (FbxRecord& record : document.records)
        if (record.name == "Takes")
            std::erase_if(record.children, [&](const FbxRecord& take) {
                // A take goes only if its name is in the list, and the check for a value has to
                // come before values[0] is read. Other records under Takes stay, so an edit that
                // changed one of them still shows up as a difference.
                return take.name == "Take" && !take.values.empty() &&
                       std::find(takeNames.begin(), takeNames.end(), take.values[0].text()) != takeNames.end();
            });
    // The form is set whatever was read, so documents from a binary template are also compared,
    // and printed on failure, as text.
    document.form = FbxForm::Ascii;
    std::string text;
    EXPECT_TRUE(FbxWriter::writeBytes(document, text, error)) << error.message;
    return text;
}

} // namespace

class FbxSceneForms : public ::testing::TestWithParam<std::tuple<FbxForm, FbxLayout>> {};

// Runs once for each pair of form and layout. The first save shows that the values survive, the
// second that a loaded scene is written as the built one was, with nothing added, dropped or put
// in another order.
TEST_P(FbxSceneForms, ABuiltSceneSavedAndLoadedAnswersWithTheValuesSetAndSavesAgainIdentically)
{
    const auto [form, layout] = GetParam();
    const TempDir dir;
    const std::filesystem::path file = dir / "built.fbx";
    FbxError error;
    ASSERT_TRUE(builtScene()->save(file, {form, "", layout}, error)) << error.message;
    const std::unique_ptr<FbxScene> loaded = FbxScene::load(file, "", error);
    ASSERT_TRUE(loaded) << error.message;
    EXPECT_EQ(loaded->form(), form);
    EXPECT_EQ(loaded->layout(), layout);
    // A scene made in code is written as 6.0.0 or 5.0.0 by its layout, while the hand-made fixture
    // of the 6 layout gives 6.1.0.
    EXPECT_EQ(loaded->fileVersion(), (layout == FbxLayout::Fbx6 ? FbxFileVersion{6, 0, 0} : FbxFileVersion{5, 0, 0}));
    expectBuiltScene(*loaded, layout);

    std::string again;
    ASSERT_TRUE(loaded->saveBytes({form, "", layout}, again, error)) << error.message;
    EXPECT_EQ(again, TempDir::readFile(file));
}

INSTANTIATE_TEST_SUITE_P(Both, FbxSceneForms,
                         ::testing::Combine(::testing::Values(FbxForm::Ascii, FbxForm::Binary),
                                            ::testing::Values(FbxLayout::Fbx5, FbxLayout::Fbx6)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == FbxForm::Ascii ? "ascii" : "binary") +
                                    (std::get<1>(info.param) == FbxLayout::Fbx5 ? "50" : "60");
                         });

// The values are asked for first and the scene is saved after, so the byte comparison also shows
// that looking up takes and evaluating curves leaves the scene unchanged.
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
    // The layout is left to its default, which here has to give the 6 layout for the bytes to
    // match.
    ASSERT_TRUE(scene->saveBytes({FbxForm::Ascii, ""}, bytes, error)) << error.message;
    EXPECT_EQ(bytes, TempDir::readFile(sceneFixture("scene_template61.fbx")));
}

// An edit of a template and what it may change. edit works on the loaded scene, touchedTakes names
// the takes left out of the comparison, and check runs on the scene loaded again from the saved
// file. A take that the edit changes but the list does not name makes the test fail.
struct MergeCase {
    const char* name;
    std::function<void(FbxScene&)> edit;
    std::vector<std::string> touchedTakes;
    std::function<void(FbxScene&)> check;
};

// A template of each layout and form, and an edit of it.
class FbxSceneMerge : public ::testing::TestWithParam<std::tuple<const char*, MergeCase>> {};

// Compares two documents with the touched takes removed from both. What is left, the other takes
// and the records no node models included, has to be the same text, so an edit of one take must
// not cause the rest to be written in another shape.
TEST_P(FbxSceneMerge, KeepsEveryOtherRecordOfTheTemplateByteForByte)
{
    const auto& [templateName, c] = GetParam();
    const std::string original = TempDir::readFile(sceneFixture(templateName));
    FbxError error;
    const std::unique_ptr<FbxScene> scene = FbxScene::loadBytes(original, "template.fbx", "", error);
    ASSERT_TRUE(scene) << error.message;
    // An ASSERT that fails inside edit returns from the lambda only; the test itself goes on and
    // reports what follows as well.
    c.edit(*scene);
    const TempDir dir;
    const std::filesystem::path file = dir / "merged.fbx";
    ASSERT_TRUE(scene->save(file, {scene->form(), "", scene->layout()}, error)) << error.message;
    const std::string merged = TempDir::readFile(file);
    // Without this, an edit that was never written would pass the next comparison, since the takes
    // it should have changed are removed there.
    EXPECT_NE(merged, original);
    EXPECT_EQ(withoutTakes(merged, c.touchedTakes), withoutTakes(original, c.touchedTakes));
    const std::unique_ptr<FbxScene> back = FbxScene::loadBytes(merged, "merged.fbx", "", error);
    ASSERT_TRUE(back) << error.message;
    EXPECT_EQ(back->layout(), scene->layout());
    c.check(*back);
}

// Three templates by three edits give nine tests. The edits find their nodes by name with a
// Subtree search and use names found in every template listed, so one edit serves both layouts and
// both forms.
INSTANTIATE_TEST_SUITE_P(
    Edits, FbxSceneMerge,
    ::testing::Combine(::testing::Values("scene_template61.fbx", "scene_template50.fbx",
                                         "scene_template50_binary.fbx"),
                       ::testing::Values(
        MergeCase{"replaceATake",
                  [](FbxScene& scene) {
                      FbxNode* hips = scene.root().findChild("Hips", FbxSearch::Subtree);
                      // Removing the old take first means that the new one starts without its
                      // curves, which the check relies on.
                      ASSERT_TRUE(hips->removeTake("walk"));
                      FbxTakeNode& walk = hips->addTake("walk");
                      hips->setCurrentTake("walk");
                      // Keys at 0 and 3 seconds, with the values 7 and 8, run past the old end of
                      // one second, so the interval checked later tells the new keys from the old.
                      writeKeys(walk.curve(FbxChannel::Rotation, FbxAxis::Y), {exportKey(0, 7), exportKey(3, 8)});
                  },
                  {"walk"},
                  [](FbxScene& scene) {
                      FbxNode* hips = scene.root().findChild("Hips", FbxSearch::Subtree);
                      const FbxTakeNode* walk = hips->take("walk");
                      ASSERT_NE(walk, nullptr);
                      EXPECT_EQ(walk->curve(FbxChannel::Rotation, FbxAxis::Y).keys(),
                                (std::vector<FbxCurveKey>{exportKey(0, 7), exportKey(3, 8)}));
                      // The template's "walk" moves the hips along X, so a key left here would
                      // mean that the old take was merged with the new one instead of replaced by
                      // it.
                      EXPECT_EQ(walk->curve(FbxChannel::Translation, FbxAxis::X).keyCount(), 0u);
                      // Asked of the root, the interval covers the keys of nodes below it: the
                      // hips' last key at 3 seconds sets the end.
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
                      // The new take is listed after those the file already had, though it was
                      // added to the spine alone.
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
                      // Taking "run" from one node does not take it from the scene, which still
                      // lists it.
                      EXPECT_EQ(scene.takeNames(), (std::vector<std::string>{"walk", "run"}));
                      EXPECT_EQ(scene.root().findChild("Spine", FbxSearch::Subtree)->take("run"), nullptr);
                  }})),
    [](const auto& info) {
        // A GoogleTest name may hold only letters, digits and underscores, so the dot of the file
        // name is replaced: the first template with the first edit becomes
        // scene_template61_fbx_replaceATake.
        std::string name = std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

TEST(FbxSceneFile, AProtectedFileIsRefusedWithOrWithoutAPassword)
{
    // Giving a password changes nothing: with one or without, the load fails with the same code.
    for (const char* password : {"", "secret"}) {
        FbxError error;
        EXPECT_FALSE(FbxScene::load(sceneFixture("scene_protected61.fbx"), password, error));
        EXPECT_EQ(error.code, FbxErrorCode::PasswordProtected) << password;
        EXPECT_NE(error.message.find("scene_protected61.fbx"), std::string::npos) << error.message;
    }
}

TEST(FbxSceneFile, ASaveWithAPasswordWritesNothingAndLeavesTheFileAsItWas)
{
    for (FbxLayout layout : {FbxLayout::Fbx5, FbxLayout::Fbx6}) {
        const TempDir dir;
        const std::filesystem::path file = dir / "kept.fbx";
        TempDir::writeFile(file, "old contents");
        FbxError error;
        EXPECT_FALSE(builtScene()->save(file, {FbxForm::Binary, "secret", layout}, error));
        EXPECT_EQ(error.code, FbxErrorCode::PasswordProtected);
        EXPECT_EQ(TempDir::readFile(file), "old contents");
        EXPECT_FALSE(builtScene()->save(dir / "new.fbx", {FbxForm::Ascii, "secret", layout}, error));
        // One entry means that new.fbx was not made and that no temporary file was left behind;
        // kept.fbx is the one counted.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
                  1);
        std::string bytes = "untouched";
        EXPECT_FALSE(builtScene()->saveBytes({FbxForm::Ascii, "secret", layout}, bytes, error));
        EXPECT_EQ(bytes, "untouched");
    }
}

TEST(FbxSceneFile, TwoNodesOfOneNameAreRefusedAndTheOldFileStays)
{
    const TempDir dir;
    const std::filesystem::path file = dir / "kept.fbx";
    TempDir::writeFile(file, "old contents");
    FbxScene scene;
    scene.root().addChild(scene.createNode("Twin"));
    // The twins are parent and child, not siblings, so names have to differ over the whole tree.
    // The files refer to a model by its name, and with two alike a reader could not tell which one
    // is meant.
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
    // The line of the record refused, which the error names after the file.
    int line;
};

class FbxBadScenes : public ::testing::TestWithParam<BadSceneCase> {};

TEST_P(FbxBadScenes, AreRefusedWithAnErrorNamingTheFile)
{
    const BadSceneCase& c = GetParam();
    const std::string text = std::string("; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 6100\n}\n") + c.body;
    FbxError error;
    EXPECT_FALSE(FbxScene::loadBytes(text, "bad.fbx", "", error)) << c.name;
    EXPECT_EQ(error.code, c.code) << c.name << ": " << error.message;
    EXPECT_EQ(error.message.rfind("bad.fbx: line " + std::to_string(c.line) + ": ", 0), 0u) << error.message;
}

#define FBX_MODELS "Objects:  {\n\tModel: \"Model::A\", \"Null\" {\n\t}\n\tModel: \"Model::B\", \"Null\" {\n\t}\n}\n"
#define FBX_TAKE_OF_A(curve)                                                                                   \
    FBX_MODELS "Takes:  {\n\tTake: \"t\" {\n\t\tModel: \"Model::A\" {\n\t\t\tChannel: \"Transform\" {\n\t\t\t\t" \
               "Channel: \"T\" {\n\t\t\t\t\tChannel: \"X\" {\n" curve "\t\t\t\t\t}\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n"

// Twenty-two good keys: a list long enough to be kept as a run of scalars,
// whose faults that follow are refused as a short list's.
#define FBX_LONG_KEYS \
    "Key: 0,1,L,100,1,L,200,1,L,300,1,L,400,1,L,500,1,L,600,1,L,700,1,L,800,1,L,900,1,L,1000,1,L," \
    "1100,1,L,1200,1,L,1300,1,L,1400,1,L,1500,1,L,1600,1,L,1700,1,L,1800,1,L,1900,1,L,2000,1,L,2100,1,L"

INSTANTIATE_TEST_SUITE_P(
    Table, FbxBadScenes,
    ::testing::Values(
        BadSceneCase{"keyCountDisagrees", FBX_TAKE_OF_A("KeyCount: 2\nKey: 0,1,L\n"),
                     FbxErrorCode::BadSceneContent, 17},
        BadSceneCase{"keyEndsEarly", FBX_TAKE_OF_A("Key: 0,1,L,5\n"), FbxErrorCode::BadSceneContent, 17},
        BadSceneCase{"unknownInterpolation", FBX_TAKE_OF_A("Key: 0,1,Q\n"), FbxErrorCode::BadSceneContent, 17},
        BadSceneCase{"keyValueNotANumber", FBX_TAKE_OF_A("Key: 0,nan,L\n"), FbxErrorCode::BadSceneContent, 17},
        BadSceneCase{"timeNotWhole", FBX_TAKE_OF_A("Key: 0.5,1,L\n"), FbxErrorCode::BadSceneContent, 17},
        // Sorted, a key out of place would change the take's length.
        BadSceneCase{"keyTimesGoBack", FBX_TAKE_OF_A("Key: 0,1,L,200,2,L,100,3,L\n"),
                     FbxErrorCode::BadSceneContent, 17},
        BadSceneCase{"keyTimeRepeated", FBX_TAKE_OF_A("Key: 0,1,L,100,2,L,100,3,L\n"),
                     FbxErrorCode::BadSceneContent, 17},
        BadSceneCase{"longKeysEndEarly", FBX_TAKE_OF_A(FBX_LONG_KEYS ",9000,1\n"), FbxErrorCode::BadSceneContent, 17},
        BadSceneCase{"longKeysUnknownInterpolation", FBX_TAKE_OF_A(FBX_LONG_KEYS ",9000,1,Q\n"),
                     FbxErrorCode::BadSceneContent, 17},
        BadSceneCase{"longKeysValueNotANumber", FBX_TAKE_OF_A(FBX_LONG_KEYS ",9000,nan,L\n"),
                     FbxErrorCode::BadSceneContent, 17},
        BadSceneCase{"longKeysTimeNotWhole", FBX_TAKE_OF_A(FBX_LONG_KEYS ",9000.5,1,L\n"),
                     FbxErrorCode::BadSceneContent, 17},
        BadSceneCase{"longKeysTimesGoBack", FBX_TAKE_OF_A(FBX_LONG_KEYS ",50,1,L\n"),
                     FbxErrorCode::BadSceneContent, 17},
        BadSceneCase{"modelNamedTwice",
                     "Objects:  {\n\tModel: \"Model::A\", \"Null\" {\n\t}\n\tModel: \"Model::A\", \"Null\" {\n\t}\n}\n",
                     FbxErrorCode::BadSceneContent, 8},
        BadSceneCase{"connectedTwice",
                     FBX_MODELS "Connections:  {\n\tConnect: \"OO\", \"Model::A\", \"Model::B\"\n"
                                "\tConnect: \"OO\", \"Model::A\", \"Model::Scene\"\n}\n",
                     FbxErrorCode::BadSceneContent, 13},
        BadSceneCase{"connectionCycle",
                     FBX_MODELS "Connections:  {\n\tConnect: \"OO\", \"Model::A\", \"Model::B\"\n"
                                "\tConnect: \"OO\", \"Model::B\", \"Model::A\"\n}\n",
                     FbxErrorCode::BadSceneContent, 13},
        BadSceneCase{"parentIsNoModel",
                     FBX_MODELS "Connections:  {\n\tConnect: \"OO\", \"Model::A\", \"Model::Ghost\"\n}\n",
                     FbxErrorCode::BadSceneContent, 12},
        BadSceneCase{"childIsNoModel",
                     FBX_MODELS "Connections:  {\n\tConnect: \"OO\", \"Model::Ghost\", \"Model::A\"\n}\n",
                     FbxErrorCode::BadSceneContent, 12},
        BadSceneCase{"meshCornersMissing",
                     "Objects:  {\n\tModel: \"Model::M\", \"Mesh\" {\n\t\tPolygonVertexIndex: 0,1,-3\n\t}\n}\n",
                     FbxErrorCode::BadSceneContent, 6},
        BadSceneCase{"surfacePointsMissing",
                     "Objects:  {\n\tModel: \"Model::N\", \"NurbsSurface\" {\n\t\tDimensions: 2,2\n"
                     "\t\tPoints: 0.0,0.0,0.0,1.0\n\t}\n}\n",
                     FbxErrorCode::BadSceneContent, 6},
        // "nan" reads as a number: a point or a property of none.
        BadSceneCase{"vertexNotFinite",
                     "Objects:  {\n\tModel: \"Model::M\", \"Mesh\" {\n\t\tVertices: 0.0,nan,0.0\n\t}\n}\n",
                     FbxErrorCode::BadSceneContent, 7},
        BadSceneCase{"surfacePointNotFinite",
                     "Objects:  {\n\tModel: \"Model::N\", \"NurbsSurface\" {\n\t\tDimensions: 1,1\n"
                     "\t\tPoints: 0.0,nan,0.0,1.0\n\t}\n}\n",
                     FbxErrorCode::BadSceneContent, 8},
        BadSceneCase{"propertyNotFinite",
                     "Objects:  {\n\tModel: \"Model::A\", \"Null\" {\n\t\tProperties60:  {\n"
                     "\t\t\tProperty: \"Lcl Rotation\", \"Lcl Rotation\", \"A+\", 0,nan,0\n\t\t}\n\t}\n}\n",
                     FbxErrorCode::BadSceneContent, 8},
        BadSceneCase{"brokenDocument", "Objects:  {\n", FbxErrorCode::UnbalancedBraces, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A long key list mixes keys with every part a file of ours writes and
// keys that leave parts out or give numbers as integers: each reads as the
// list says, from the ASCII form and again from the binary form it saves to.
TEST(FbxSceneFile, LongKeyListsReadEveryKeyAsWrittenWholeOrInPart)
{
    const auto ticks = [](std::int64_t t) { return FbxTime::fromTicks(t); };
    std::vector<FbxCurveKey> expected;
    // Fields left unset keep the defaults of FbxCurveKey. The first key in the text is written out
    // in full, so those defaults have to match U, a, zero data, n, weights of a third, v and zero
    // velocities.
    FbxCurveKey plain;
    plain.time = ticks(0);
    plain.value = 1.5;
    expected.push_back(plain);
    FbxCurveKey integers; // data words as integers: read the general way
    integers.time = ticks(100);
    integers.value = 2.0;
    integers.interpolation = FbxInterpolation::Linear;
    integers.tangentMode = FbxTangentMode::User;
    integers.data0 = 1.0;
    integers.data1 = 2.0;
    integers.weighted = true;
    integers.weight0 = 0.25;
    integers.weight1 = 0.5;
    integers.velocity0 = 3.0;
    integers.velocity1 = 4.0;
    expected.push_back(integers);
    // This key has three parts only: time, value and C. The next number, 300, already belongs to
    // the following key, and the other fields keep their defaults.
    FbxCurveKey shortKey;
    shortKey.time = ticks(200);
    shortKey.value = 3.0;
    shortKey.interpolation = FbxInterpolation::Constant;
    expected.push_back(shortKey);
    FbxCurveKey user;
    user.time = ticks(300);
    user.value = 4.5;
    user.tangentMode = FbxTangentMode::User;
    user.data0 = 0.5;
    user.data1 = -0.5;
    expected.push_back(user);
    // The text of this key stops after the weights. They are read although the letter before them
    // is n, and weighted stays false.
    FbxCurveKey noVelocity;
    noVelocity.time = ticks(400);
    noVelocity.value = 5.5;
    noVelocity.interpolation = FbxInterpolation::Linear;
    noVelocity.weight0 = 0.1;
    noVelocity.weight1 = 0.2;
    expected.push_back(noVelocity);
    // One velocity differs from the default of zero, so a reader that took the usual full ending
    // for granted would lose it.
    FbxCurveKey velocity;
    velocity.time = ticks(500);
    velocity.value = 6.5;
    velocity.interpolation = FbxInterpolation::Linear;
    velocity.velocity0 = 1.0;
    expected.push_back(velocity);
    FbxCurveKey last;
    last.time = ticks(600);
    last.value = -0.0;
    expected.push_back(last);

    // The keys stand in the order of expected, as the lists are compared entry by entry. The 1,2
    // of the second key and the 3 of the third have no decimal point, so they are read as integers
    // and must still give the same doubles.
    const std::string text = std::string("; FBX 6.1.0 project file\nFBXHeaderExtension:  {\n\tFBXVersion: 6100\n}\n") +
                             FBX_TAKE_OF_A("Key: 0,1.5,U,a,0.0,0.0,n,0.3333333333333333,0.3333333333333333,v,0.0,0.0,"
                                           "100,2.0,L,u,1,2,w,0.25,0.5,v,3.0,4.0,"
                                           "200,3,C,"
                                           "300,4.5,U,u,0.5,-0.5,n,0.3333333333333333,0.3333333333333333,v,0.0,0.0,"
                                           "400,5.5,L,a,0.0,0.0,n,0.1,0.2,"
                                           "500,6.5,L,a,0.0,0.0,n,0.3333333333333333,0.3333333333333333,v,1.0,0.0,"
                                           "600,-0.0,U,a,0.0,0.0,n,0.3333333333333333,0.3333333333333333,v,0.0,0.0\n");
    FbxError error;
    const std::unique_ptr<FbxScene> ascii = FbxScene::loadBytes(text, "keys.fbx", "", error);
    ASSERT_TRUE(ascii) << error.message;
    // The other options keep their defaults. The binary bytes are made from the scene just loaded,
    // so a key misread from the ASCII text would be wrong in both.
    FbxSaveOptions binaryForm;
    binaryForm.form = FbxForm::Binary;
    std::string binaryBytes;
    ASSERT_TRUE(ascii->saveBytes(binaryForm, binaryBytes, error)) << error.message;
    const std::unique_ptr<FbxScene> binary = FbxScene::loadBytes(binaryBytes, "keys-binary.fbx", "", error);
    ASSERT_TRUE(binary) << error.message;
    for (const FbxScene* scene : {ascii.get(), binary.get()}) {
        // The file says "Model::A"; the node's name is the part after the prefix.
        const FbxNode* node = scene->root().findChild("A", FbxSearch::Subtree);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->take("t"), nullptr);
        EXPECT_EQ(node->take("t")->curve(FbxChannel::Translation, FbxAxis::X).keys(), expected)
            << (scene == ascii.get() ? "ASCII" : "binary");
    }
}

// A connection whose model name was damaged would leave the model it meant
// unplaced, and its joint out of the skeleton.
TEST(FbxSceneFile, AConnectionOfAModelNamedNowhereIsRefused)
{
    FbxError error;
    EXPECT_FALSE(FbxScene::load(sceneFixture("connect_unknown_child61.fbx"), "", error));
    EXPECT_EQ(error.code, FbxErrorCode::BadSceneContent);
    // The message has to name both ends of the connection, as the unknown name alone would not say
    // which joint lost its child.
    EXPECT_NE(error.message.find("\"Model::Spinx\", connected to \"Model::Hips\", is no model"), std::string::npos)
        << error.message;
    // The template with its names intact loads, so it is the unknown name and not the use of
    // connections as such that is refused.
    EXPECT_TRUE(FbxScene::load(sceneFixture("scene_template61.fbx"), "", error));
}

// "nan" reads as a number: a model's property of no finite value would
// place or hide the node by it.
TEST(FbxSceneFile, APropertyOfNoFiniteValueOrOfALetterIsRefused)
{
    const std::pair<const char*, const char*> cases[] = {
        {"property_not_finite61.fbx", "model \"Model::Spine\": \"Lcl Translation\" holds a value that is no finite number"},
        // A bare letter reads as its character's code.
        {"property_letter61.fbx", "model \"Model::Spine\": \"Lcl Translation\" holds a letter where a number belongs"},
    };
    for (const auto& [fixture, problem] : cases) {
        SCOPED_TRACE(fixture);
        FbxError error;
        EXPECT_FALSE(FbxScene::load(sceneFixture(fixture), "", error));
        EXPECT_EQ(error.code, FbxErrorCode::BadSceneContent);
        EXPECT_NE(error.message.find(fixture), std::string::npos) << error.message;
        EXPECT_NE(error.message.find(problem), std::string::npos) << error.message;
    }
}

// Damage that leaves a well-formed file short of what it meant: a record
// whose name its list never holds, a model connected to nothing, a key
// moved past the time its take gives. The scene reads, and says so with the
// record's line, or its byte in the binary form; whole files read without a
// word, in either form.
TEST(FbxSceneFile, ARecordNamedWrongOrAModelConnectedToNothingReadsWithAWarning)
{
    struct Case {
        const char* fixture;
        std::vector<FbxReadWarning> warnings;
    };
    // Starts with a closing quote because each text put before it ends in an open quote and the
    // damaged name: "Tke followed by this gives "Tke" its list never holds.
    const std::string unread = "\" its list never holds; it is not read";
    // Shared by the ASCII and the binary case, which expect the same text. The last key lies at
    // 92372316000, twice the end the take gives, and the take is read to that key instead of being
    // cut at 46186158000.
    const std::string keysPastTake = "take \"walk\", model \"Model::Hips\": its keys run from time 0 to 92372316000, "
                                     "outside the take's LocalTime of 0 to 46186158000; the take is read over its keys";
    const Case cases[] = {
        {"connect_lost61.fbx",
         {{53, "model \"Model::Spine\" is connected to nothing in Connections: it is read at the top of the scene"}}},
        {"property_name_damaged61.fbx",
         {{57, "model \"Model::Spine\": \"Properties60\" holds a record \"Propperty" + unread}}},
        {"channel_name_damaged61.fbx",
         {{98, "take \"walk\", model \"Model::Hips\": \"Channel\" holds a record \"Chaannel" + unread}}},
        {"take_channel_name_damaged61.fbx",
         {{90, "take \"walk\", model \"Model::Hips\": \"Model\" holds a record \"Cannel" + unread}}},
        {"take_name_damaged61.fbx", {{81, "Takes: \"Takes\" holds a record \"Tke" + unread}}},
        {"takes_name_damaged61.fbx",
         {{79, "the record \"Takkes\" is none an FBX 6 file holds at its top; it is not read"}}},
        {"time_mode_lost61.fbx",
         {{66, "GlobalSettings gives no \"TimeMode\": the takes are read at the default rate"}}},
        {"time_mode_damaged61.fbx",
         {{70, "GlobalSettings: \"TimeMode\" is 66, none of the time modes this reader knows; the takes are read "
               "at 30 frames a second"}}},
        {"frame_rate_damaged50.fbx",
         {{158, "Settings: the frame rate 26 is none of the rates this reader knows; the takes are read at 30 frames "
                "a second"}}},
        {"rotation_order61.fbx",
         {{58, "model \"Model::Spine\": its \"RotationOrder\" is 4, not the order X, Y, Z (0) the reader turns "
               "every model in; its turns are read in that order"}}},
        {"property_name_misspelt61.fbx",
         {{57, "model \"Model::Spine\": the property \"Lcl Rotatoin\" is of type \"Lcl Rotation\", which only a "
               "property of that name has; its values are not read"}}},
        {"take_model_record_damaged61.fbx", {{88, "take \"walk\": \"Take\" holds a record \"MModel" + unread}}},
        {"take_model_name_damaged61.fbx",
         {{88, "take \"walk\": no model is named \"Model::Hipps\"; its motion is not read"}}},
        {"transform_channel_name_damaged61.fbx",
         {{90, "take \"walk\", model \"Model::Hips\": \"Model\" holds a channel \"Traansform\" it never holds; it "
               "is not read"}}},
        {"axis_channel_name_damaged61.fbx",
         {{98, "take \"walk\", model \"Model::Hips\": \"Channel\" holds a channel \"{Y\" it never holds; it is not "
               "read"}}},
        {"key_time_past_take61.fbx", {{88, keysPastTake}}},
        {"key_time_past_take61_binary.fbx", {{0, keysPastTake, 2422}}},
        {"scene_template61.fbx", {}},
        {"scene_template61_binary.fbx", {}},
        {"scene_template50.fbx", {}},
        {"scene_template50_binary.fbx", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        FbxError error;
        const std::unique_ptr<FbxScene> scene = FbxScene::load(sceneFixture(c.fixture), "", error);
        ASSERT_TRUE(scene) << error.message;
        std::string read;
        for (const FbxReadWarning& warning : scene->readWarnings())
            read += std::to_string(warning.line) + " (byte " + std::to_string(warning.byte) + "): " + warning.text + "\n";
        // The lists are compared whole and in order, so a second warning for one fault fails as
        // much as a missing one.
        EXPECT_EQ(c.warnings, scene->readWarnings()) << read;
    }
}

// A file that cannot be opened has a code of its own, apart from those for bad content, and the
// message still names the file.
TEST(FbxSceneFile, AMissingFileIsAnErrorNamingIt)
{
    FbxError error;
    EXPECT_FALSE(FbxScene::load("/nonexistent/folder/none.fbx", "", error));
    EXPECT_EQ(error.code, FbxErrorCode::CannotRead);
    EXPECT_NE(error.message.find("none.fbx"), std::string::npos);
}
