#include "scene/model/editing/SelectionFilter.h"

#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::CollisionModelData;
using QXData::MetaBodyData;

namespace {

using Objects = std::vector<PropertySource*>;

// Two characters, one of them edited, each with a joint and a body part
// below it; the character that is not edited has a collision model on its
// body part, the edited one a body part straight below the character. A
// joint hangs outside both.
class SelectionFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nodetest::registerOnce();
        robot.setName("Robot");
        edited.setName("Edited");
        edited.setEditTarget(true);
        hangBelow(robot, robotJoint, robotBody);
        hangBelow(edited, editedJoint, editedBody);
        edited.addChild(&editedLooseBody, false);
        robotBody.addCollisionModel(std::make_unique<CollisionModelData>());
        robotModel = robotBody.getCollisionModels().begin()->second.get();
    }

    static void hangBelow(CharacterData& character, nodetest::TestStoredJoint& joint, MetaBodyData& body)
    {
        character.addChild(&joint, false);
        joint.addChild(&body, false);
    }

    CharacterData robot;
    CharacterData edited;
    nodetest::TestStoredJoint robotJoint{"RobotJoint"};
    nodetest::TestStoredJoint editedJoint{"EditedJoint"};
    nodetest::TestStoredJoint looseJoint{"Loose"};
    MetaBodyData robotBody;
    MetaBodyData editedBody;
    MetaBodyData editedLooseBody;
    CollisionModelData* robotModel = nullptr;
};

constexpr std::uint32_t bodyParts = MetaBodyData::selectionCategory;
constexpr std::uint32_t joints = QXData::StoredJoint::selectionCategory;
constexpr std::uint32_t characters = CharacterData::editTargetSelectionCategory;
constexpr std::uint32_t keep = SelectionFilter::keepParts;
constexpr std::uint32_t climb = SelectionFilter::climbToOwner;

TEST_F(SelectionFilterTest, AppliesTheCategoryLimitAndAncestorRules)
{
    struct Case {
        const char* name;
        SelectionFilter filter;
        bool climbToCharacter;
        Objects input;
        Objects output;
    };
    PropertySource* body = &robotBody;
    const Case cases[] = {
        {"everything copies the input", SelectionFilter(), false, {body, nullptr, body}, {body, nullptr, body}},
        {"a limit drops null", SelectionFilter(SelectionFilter::allCategories, 5, nullptr), false,
         {body, nullptr}, {body}},
        {"nothing", SelectionFilter(0, 0, nullptr), false, {body, &robot}, {}},
        {"collision model climbs to its body part", SelectionFilter(bodyParts | keep | climb, 0, nullptr), false,
         {robotModel}, {body}},
        {"body part stays", SelectionFilter(bodyParts | keep | climb, 0, nullptr), false, {body}, {body}},
        {"joint without body part above", SelectionFilter(bodyParts | keep | climb, 0, nullptr), false,
         {&looseJoint}, {}},
        {"part of a character not edited", SelectionFilter(characters | climb, 0, nullptr), false, {body},
         {&robot}},
        {"part of the edited character", SelectionFilter(characters | climb, 0, nullptr), false, {&editedBody},
         {&edited}},
        {"climb to character first", SelectionFilter(bodyParts | keep, 0, nullptr), true, {body}, {}},
        {"edited character's parts are kept", SelectionFilter(bodyParts | keep, 0, nullptr), true,
         {&editedBody}, {&editedBody}},
        {"limit of one", SelectionFilter(bodyParts | keep, 1, nullptr), false,
         {body, &editedBody, &editedLooseBody}, {body}},
        {"limit after a skipped entry", SelectionFilter(bodyParts | keep, 1, nullptr), false,
         {&looseJoint, &editedBody, body}, {&editedBody}},
        {"below the ancestor", SelectionFilter(SelectionFilter::allCategories, 0, &robot), false,
         {body, &editedBody, &robot}, {body, &robot}},
        {"desired-pose target: joint above the part", SelectionFilter(joints | keep | climb, 0, &edited), false,
         {&editedBody, &editedLooseBody, &robotJoint}, {&editedJoint}},
        {"duplicates stay", SelectionFilter(characters | climb, 0, nullptr), false, {body, robotModel},
         {&robot, &robot}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Objects output = {&looseJoint};
        c.filter.apply(c.input, output, c.climbToCharacter);
        EXPECT_EQ(c.output, output);
    }
}

TEST_F(SelectionFilterTest, FindsTheNearestSelfOrAncestorHoldingAllBits)
{
    EXPECT_EQ(&robotBody, findSelfOrAncestorWithCategory(bodyParts, robotModel));
    EXPECT_EQ(&robotJoint, findSelfOrAncestorWithCategory(joints, &robotBody));
    EXPECT_EQ(&robot, findSelfOrAncestorWithCategory(SelectionFilter::otherCharacterCategory, robotModel));
    EXPECT_EQ(nullptr, findSelfOrAncestorWithCategory(SelectionFilter::otherCharacterCategory, &editedBody));
    EXPECT_EQ(nullptr, findSelfOrAncestorWithCategory(bodyParts, &looseJoint));
    EXPECT_EQ(nullptr, findSelfOrAncestorWithCategory(bodyParts, nullptr));
}

TEST(SelectionFilterBits, SetToggleAndEquality)
{
    SelectionFilter filter(SelectionFilter::keepParts | 8, 0, nullptr);
    const SelectionFilter before = filter;
    filter.set(SelectionFilter::keepParts, true);
    EXPECT_EQ(before, filter);
    filter.set(SelectionFilter::keepParts, false);
    EXPECT_EQ(8u, filter.getCategoryMask());
    filter.set(SelectionFilter::keepParts, true);
    EXPECT_EQ(before, filter);
    filter.toggle(4 | 8);
    EXPECT_EQ(SelectionFilter::keepParts | 4, filter.getCategoryMask());
    filter.toggle(4 | 8);
    EXPECT_EQ(before, filter);

    CharacterData somewhere;
    EXPECT_FALSE(SelectionFilter(8, 1, &somewhere) == SelectionFilter(8, 1, nullptr));
    EXPECT_FALSE(SelectionFilter(8, 1, nullptr) == SelectionFilter(8, 2, nullptr));

    SelectionFilter reset(0, 3, &somewhere);
    reset.reset();
    EXPECT_EQ(SelectionFilter(), reset);
    EXPECT_EQ(SelectionFilter::allCategories, reset.getCategoryMask());
    EXPECT_EQ(0u, reset.getMaxCount());
    EXPECT_EQ(nullptr, reset.getAncestor());
}

TEST(SelectionCategories, EverySceneClassAnswersItsOwn)
{
    nodetest::registerOnce();
    struct Case {
        const char* name;
        std::function<std::unique_ptr<PropertySource>()> make;
        std::uint32_t category;
    };
    const Case cases[] = {
        {"plain node", [] { return std::make_unique<nodetest::TestNode>(); }, 1},
        {"graphic", [] { return std::make_unique<QXData::GraphicData>(); }, 2},
        {"collision model", [] { return std::make_unique<CollisionModelData>(); }, 4},
        {"body part", [] { return std::make_unique<MetaBodyData>(); }, 8},
        {"joint", [] { return std::make_unique<nodetest::TestStoredJoint>("J"); }, 32},
        {"marker", [] { return std::make_unique<QXData::Marker>(); }, 256},
        {"fluid object", [] { return std::make_unique<QXData::FluidObjectData>(); }, 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.category, c.make()->getSelectionCategory());
    }
}

} // namespace
