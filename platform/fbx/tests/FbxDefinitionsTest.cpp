/*
 * Checks the counts that a saved 6.x file states in its Definitions record against the objects it
 * holds. definitionsOf reads written bytes back as plain records, so the tests see the numbers in
 * the file itself and not what a loaded scene makes of them. One test saves a scene built in code;
 * the other two load a template, add nodes and save it again. Those two depend on the exact counts
 * and names in scene_template61.fbx.
 */
#include "platform/fbx/FbxReader.h"
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/tests/FbxBuiltScene.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace platform::fbx;
using namespace fbxbuilt;

namespace {

// What a written 6.x document's Definitions says, and where it stands.
struct Definitions {
    // Kept in file order, with a type listed twice giving two entries, so a doubled listing shows
    // in a comparison. A type without a Count has -1.
    std::vector<std::pair<std::string, std::int64_t>> types;
    // Stays -1 when Definitions has no Count or one that is not an integer.
    std::int64_t total = -1;
    bool beforeObjects = false;
};

Definitions definitionsOf(const std::string& bytes)
{
    FbxDocument document;
    FbxError error;
    // ASSERT needs a function that returns void, so a failed read is recorded here and the search
    // still runs on what document holds.
    EXPECT_TRUE(FbxReader::readBytes(bytes, "written", document, error)) << error.message;
    Definitions found;
    const auto at = [&](const char* name) {
        return std::find_if(document.records.begin(), document.records.end(),
                            [&](const FbxRecord& r) { return r.name == name; });
    };
    const auto definitions = at("Definitions");
    if (definitions == document.records.end())
        return found;
    // Both iterators point into the same records, so the smaller one stands earlier in the file.
    found.beforeObjects = definitions < at("Objects");
    for (const FbxRecord& child : definitions->children) {
        if (child.name == "Count")
            found.total = child.values.at(0).integer().value_or(-1);
        if (child.name == "ObjectType")
            found.types.emplace_back(child.values.at(0).text(),
                                     child.child("Count") ? child.child("Count")->values.at(0).integer().value_or(-1)
                                                          : -1);
    }
    return found;
}

TEST(FbxDefinitions, ANewFileCountsItsObjectsByTypeInEitherForm)
{
    for (const FbxForm form : {FbxForm::Ascii, FbxForm::Binary}) {
        SCOPED_TRACE(form == FbxForm::Ascii ? "ascii" : "binary");
        std::string bytes;
        FbxError error;
        ASSERT_TRUE(builtScene()->saveBytes({form, "", FbxLayout::Fbx6}, bytes, error)) << error.message;
        const Definitions written = definitionsOf(bytes);
        // Six models, and the global settings that carry the time mode.
        EXPECT_EQ((std::vector<std::pair<std::string, std::int64_t>>{{"Model", 6}, {"GlobalSettings", 1}}),
                  written.types);
        EXPECT_EQ(7, written.total);
        EXPECT_TRUE(written.beforeObjects);
    }
}

TEST(FbxDefinitions, AFilesCountsFollowItsObjectsAndKeepWhatItsTotalCountedBeyondThem)
{
    const std::string original = TempDir::readFile(std::string(KESTROVA_TEST_DATA_DIR) + "/scene_template61.fbx");
    FbxError error;
    const std::unique_ptr<FbxScene> scene = FbxScene::loadBytes(original, "template.fbx", "", error);
    ASSERT_TRUE(scene) << error.message;
    // The file says 2 models and 1 material, and 4 in all.
    const Definitions before = definitionsOf(original);
    // 2 models and 1 material make 3, so the 4 counts one object beyond the listed types. The save
    // has to carry that one over.
    ASSERT_EQ(4, before.total);

    FbxNode* spine = scene->root().findChild("Spine", FbxSearch::Subtree);
    ASSERT_TRUE(spine->addChild(scene->createNode("LeftArm")));
    ASSERT_TRUE(spine->addChild(scene->createNode("RightArm")));
    std::string bytes;
    ASSERT_TRUE(scene->saveBytes({FbxForm::Ascii, ""}, bytes, error)) << error.message;
    const Definitions after = definitionsOf(bytes);
    EXPECT_EQ((std::vector<std::pair<std::string, std::int64_t>>{{"Model", 4}, {"Material", 1}}), after.types);
    // 4 models, 1 material and the 1 that the old total counted beyond them.
    EXPECT_EQ(6, after.total);
    EXPECT_TRUE(after.beforeObjects);
}

TEST(FbxDefinitions, AFileWithOddCountsGetsTheCountsOfItsObjects)
{
    std::string text = TempDir::readFile(std::string(KESTROVA_TEST_DATA_DIR) + "/scene_template61.fbx");
    // A total below nothing and the models listed twice.
    const std::string total = "\tCount: 4\n";
    const std::string models = "\tObjectType: \"Model\" {\n\t\tCount: 2\n\t}\n";
    // Both texts must be found, tabs and line feeds included, because replace and insert throw
    // when given npos as a position.
    ASSERT_NE(text.find(total), std::string::npos);
    ASSERT_NE(text.find(models), std::string::npos);
    text.replace(text.find(total), total.size(), "\tCount: -9\n");
    text.insert(text.find(models), models);
    FbxError error;
    const std::unique_ptr<FbxScene> scene = FbxScene::loadBytes(text, "odd.fbx", "", error);
    ASSERT_TRUE(scene) << error.message;
    ASSERT_TRUE(scene->root().findChild("Spine", FbxSearch::Subtree)->addChild(scene->createNode("Head")));
    std::string bytes;
    ASSERT_TRUE(scene->saveBytes({FbxForm::Ascii, ""}, bytes, error)) << error.message;
    const Definitions written = definitionsOf(bytes);
    EXPECT_EQ((std::vector<std::pair<std::string, std::int64_t>>{{"Model", 3}, {"Material", 1}}), written.types);
    // 2 models and the added Head make 3, and the material makes 4. Nothing is carried over from
    // the -9 or from the second listing.
    EXPECT_EQ(4, written.total);
}

} // namespace
