/*
 * Checks how chosen body parts turn into names and joints. A small fixture tree supplies parts
 * with and without a joint above them, and a character adds a muscle that no climb through the
 * tree can find. The remaining tests cover the settings for the tools and a round trip through the
 * stored text. Joint lists are ordered by address, which can differ from run to run, so expected
 * lists are sorted the same way before they are compared.
 */
#include "events/selection/MetaBodyJointSelection.h"

#include "base/expr/values/tests/ValueTestSupport.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/editing/SelectionFilter.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using Names = std::vector<std::string>;

namespace {

// A body part hanging below the given node.
class BodyPart : public QXData::MetaBodyData {
public:
    explicit BodyPart(const std::string& name) { setName(name); }
};

// Two joints, each with a body part below it, and a body part without a
// joint above it.
class JointedBodies : public testing::Test {
protected:
    void SetUp() override
    {
        eventtest::registerOnce();
        // The tree becomes Shoulder over UpperArm, Hip over Thigh, and Holder over Loose, where
        // Holder is a plain node and no joint. The node named Plain stays outside it.
        shoulder.addChild(&upperArm, false);
        hip.addChild(&thigh, false);
        holder.addChild(&loose, false);
    }

    // The parents are declared before the body parts. Members are destroyed in reverse order, so
    // each part goes before the node it hangs below.
    nodetest::TestJoint shoulder{"Shoulder"};
    nodetest::TestJoint hip{"Hip"};
    nodetest::TestNode holder{"Holder"};
    BodyPart upperArm{"UpperArm"};
    BodyPart thigh{"Thigh"};
    BodyPart loose{"Loose"};
    nodetest::TestNode plain{"Plain"};
};

TEST_F(JointedBodies, AnEditedSelectionKeepsItsBodyPartsSortedAndTheJointsAboveThem)
{
    MetaBodyJointSelection variable;
    eventtest::TestSelection selection;
    // Four nodes give three names and two joints: Plain is no body part and is dropped altogether,
    // while Loose keeps its name but has no joint to add.
    selection.nodes = {&upperArm, &plain, &thigh, &loose};
    variable.setDependentSelection(&selection);
    // The parts were selected as UpperArm, Thigh, Loose, so this order can only come from sorting.
    EXPECT_EQ(variable.getDependentNames(), (Names{"Loose", "Thigh", "UpperArm"}));
    std::vector<ObjectNode*> joints = {&shoulder, &hip};
    std::sort(joints.begin(), joints.end());
    EXPECT_EQ(variable.getJoints(), joints);

    // Clearing has to empty the joints along with the names, or the variable would go on standing
    // for parts that are no longer chosen.
    variable.setDependentSelection(nullptr);
    EXPECT_TRUE(variable.getDependentNames().empty());
    EXPECT_TRUE(variable.getJoints().empty());
}

// The character adds the virtual muscles whose body parts are all chosen,
// once it is set; the list stays sorted by address.
TEST_F(JointedBodies, TheCharacterCompletesTheListWithTheMusclesSpanningTheChosenParts)
{
    QXData::CharacterData character;
    character.setName("Figure");
    auto chest = std::make_unique<BodyPart>("Chest");
    auto pelvis = std::make_unique<BodyPart>("Pelvis");
    // Plain pointers are taken before the owning pointers are moved into the character, because
    // the cases below still need to select these parts.
    QXData::MetaBodyData* chestPart = chest.get();
    QXData::MetaBodyData* pelvisPart = pelvis.get();
    character.addMetaBody("Chest", std::move(chest));
    character.addMetaBody("Pelvis", std::move(pelvis));
    auto spine = std::make_unique<nodetest::TestStoredJoint>("Spine");
    ObjectNode* spineJoint = spine.get();
    character.addRelationship(std::move(spine));
    // The muscle is tied to its two parts by name. Neither part hangs below it, so climbing from
    // Chest or Pelvis does not reach the Spine joint.
    character.setVirtualMuscleBodies("Spine", {"Chest", "Pelvis"});

    struct Case {
        const char* what;
        bool withCharacter;
        std::vector<QXData::MetaBodyData*> chosen;
        std::vector<ObjectNode*> joints;
    };
    // UpperArm is chosen in every case, so Shoulder is expected throughout and only Spine varies.
    // It needs both Chest and Pelvis chosen and a character set: taking away Pelvis or the
    // character leaves Shoulder alone.
    const Case cases[] = {
        {"both spanned parts", true, {pelvisPart, chestPart, &upperArm}, {spineJoint, &shoulder}},
        {"one spanned part", true, {chestPart, &upperArm}, {&shoulder}},
        {"no character", false, {pelvisPart, chestPart, &upperArm}, {&shoulder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh variable for each case keeps joints from an earlier case out of the comparison.
        MetaBodyJointSelection variable;
        // The character is set while the variable is still empty. The joints compared below
        // therefore come from the rebuild that setDependentSelection runs with the character
        // already known.
        variable.setCharacter(c.withCharacter ? &character : nullptr);
        eventtest::TestSelection selection;
        selection.nodes.assign(c.chosen.begin(), c.chosen.end());
        variable.setDependentSelection(&selection);
        // The case table is const, so the expected joints are copied before sorting.
        std::vector<ObjectNode*> expected = c.joints;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(variable.getJoints(), expected);
    }
}

TEST_F(JointedBodies, TheToolsPickBodyPartsInAnyNumber)
{
    MetaBodyJointSelection variable;
    EXPECT_EQ(variable.getNumRequiredObjects(), 0);
    SelectionFilter in;
    SelectionFilter out;
    int drawMode = 0;
    int secondary = 0;
    variable.getSelectionSettings(in, out, drawMode, secondary);
    // Only the in-filter climbs: a click on a piece of a body part is led up to the part, while
    // the out-filter below takes the part itself.
    EXPECT_EQ(in, SelectionFilter(SelectionFilter::kBodyPartCategory | SelectionFilter::kKeepParts |
                                      SelectionFilter::kClimbToOwner,
                                  0, nullptr));
    EXPECT_EQ(out, SelectionFilter(SelectionFilter::kBodyPartCategory | SelectionFilter::kKeepParts, 0, nullptr));
    EXPECT_EQ(drawMode, SelectionVariable::kSelectionDrawMode);
    EXPECT_EQ(secondary, SelectionVariable::kSelectionDrawMode);
}

TEST(MetaBodyJointSelectionTest, TheElementKeepsTheCountAndTheNames)
{
    eventtest::registerOnce();
    // The elements are stored values.
    valuetest::registerStandardTypesOnce();
    MetaBodyJointSelection variable;
    // A count other than the default 0 shows that the value read back comes from the text.
    variable.setNumRequiredObjects(2);
    // No object called LeftArm is made in this test. Loading rebuilds the joints from whatever
    // resolves, but the stored name has to survive either way.
    variable.setTargetName("LeftArm");
    std::string text;
    variable.saveToString(text, false);
    MetaBodyJointSelection read;
    read.loadFromString(text);
    EXPECT_EQ(read.getNumRequiredObjects(), 2);
    EXPECT_EQ(read.getDependentNames(), (Names{"LeftArm"}));
    std::string again;
    read.saveToString(again, false);
    // Saving the loaded variable must give the same text, so that nothing is lost or added by a
    // round trip.
    EXPECT_EQ(again, text);
}

} // namespace
