/*
 * Checks an object that holds a pose and the path it belongs to, as scripts, the class factory,
 * copying and XML use it. The factory creates it by name, a script sets and reads its path, and
 * the path goes through an XML attribute unchanged. Copying takes both path and pose, and how a
 * source of the wrong class is treated depends on the route: the factory throws, while copyFrom
 * does nothing.
 */
#include "scene/nodes/bodies/PoseLoader.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/xml/Document.h"
#include "base/core/errors/QXException.h"
#include "base/expr/script/Expression.h"
#include "base/expr/values/SymbolContainer.h"
#include "base/expr/values/ValuePtrType.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

using ExprParser::ValuePtr;

namespace {

class PoseLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }
};

// Returns the value's text as a string of its own, so the result does not depend on the local
// buffer.
std::string text(const ValuePtr& h)
{
    std::string out;
    return h.getString(out);
}

TEST_F(PoseLoaderTest, ScriptsCreateItByNameAndKeepThePathAsGiven)
{
    ClassFactory<SymbolSource>& factory = ClassFactory<SymbolSource>::getInstance();
    // Stops the test on null, because the next line dereferences the result.
    ASSERT_NE(nullptr, factory.findClassName("PoseLoader"));
    EXPECT_EQ("PoseLoader", *factory.findClassName("PoseLoader"));
    std::unique_ptr<SymbolSource> object = factory.create("PoseLoader", nullptr, true);
    auto* loader = dynamic_cast<PoseLoader*>(object.get());
    ASSERT_NE(nullptr, loader);
    EXPECT_EQ("", loader->getPath());

    // The script runs with the loader as its scope, so "path" names the loader's own property. The
    // ".." and the space must survive, which shows that the path is not normalised.
    ExprParser::evaluateText("path = \"poses/../Walk Start.pose\"", loader, true);
    EXPECT_EQ("poses/../Walk Start.pose", loader->getPath());
    EXPECT_EQ("poses/../Walk Start.pose", text(ExprParser::evaluateText("path", loader, false)));
    EXPECT_EQ(899, loader->getTypeToken(0));

    // A copy through the factory; another class is refused.
    std::unique_ptr<SymbolSource> copy = factory.create("PoseLoader", loader, true);
    // A cast to a reference throws on the wrong type, so no null check is needed.
    EXPECT_EQ("poses/../Walk Start.pose", dynamic_cast<PoseLoader&>(*copy).getPath());
    SymbolContainer stranger("stranger");
    try {
        factory.create("PoseLoader", &stranger, true);
        FAIL() << "no exception";
    } catch (const QXException& e) {
        // The message names the factory's base type, not the class that was asked for.
        EXPECT_STREQ("Incorrect source type for cloning SymbolSource", e.what());
    }
}

TEST_F(PoseLoaderTest, CopiesOnlyFromPoseLoaders)
{
    PoseLoader source;
    source.setPath("a.pose");
    source.getPose().characterName = "Hero";
    source.getPose().addMetaBody("Hips", QX::Matrix4());
    PoseLoader target;
    target.setPath("b.pose");
    target.getPose().characterName = "Villain";
    SymbolContainer stranger("stranger");
    // A source of another class is ignored without an exception, and both path and pose stay as
    // they were.
    target.copyFrom(&stranger);
    EXPECT_EQ("b.pose", target.getPath());
    EXPECT_EQ("Villain", target.getPose().characterName);
    target.copyFrom(&source);
    EXPECT_EQ("a.pose", target.getPath());
    EXPECT_EQ("Hero", target.getPose().characterName);
    EXPECT_NE(nullptr, target.getPose().metaBodies.find("Hips"));

    // The copy constructor takes the pose too, as an independent record.
    PoseLoader copy(source);
    // Clearing the source after the copy shows that the two poses share no data: the copy still
    // has its one body.
    source.getPose().clear();
    EXPECT_EQ("Hero", copy.getPose().characterName);
    EXPECT_EQ(1u, copy.getPose().metaBodies.size());
}

TEST_F(PoseLoaderTest, SavesAndLoadsThePathAttribute)
{
    PoseLoader saved;
    saved.setPath("Sit & Rest.pose");
    AdvXMLParser::Document document("Pose");
    saved.saveToElement(document.getRootElement());
    // Read from the element in memory and not from rendered text, so the ampersand appears as
    // itself.
    EXPECT_EQ("Sit & Rest.pose", document.getRootElement().getAttribute("path").getValue());

    PoseLoader loaded;
    loaded.setPath("old.pose");
    loaded.loadFromElement(document.getRootElement());
    EXPECT_EQ("Sit & Rest.pose", loaded.getPath());

    AdvXMLParser::Document empty("Pose");
    // A missing attribute empties the path; the value from the earlier load is not kept.
    loaded.loadFromElement(empty.getRootElement());
    EXPECT_EQ("", loaded.getPath());
}

} // namespace
