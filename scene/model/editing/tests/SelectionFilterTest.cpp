/*
 * Checks how a SelectionFilter turns a list of objects into the list that stays selected, how the
 * upward search by category finds a node, and which category value several scene classes report.
 * The fixture builds its small tree anew for each test, and the filter cases run through one table
 * that names the mask, limit, ancestor and expected result. Comparisons are by pointer and
 * position, so order and duplicates count. The last two tests do without the fixture's tree.
 */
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
        // With no joint between this part and its character, a climb in search of a joint finds
        // none.
        edited.addChild(&editedLooseBody, false);
        robotBody.addCollisionModel(std::make_unique<CollisionModelData>());
        // The body part takes the model as a unique_ptr, so this is a borrowed pointer, good only
        // while robotBody keeps the model.
        robotModel = robotBody.getCollisionModels().begin()->second.get();
    }

    static void hangBelow(CharacterData& character, nodetest::TestStoredJoint& joint, MetaBodyData& body)
    {
        character.addChild(&joint, false);
        joint.addChild(&body, false);
    }

    // Members are destroyed in reverse order of declaration, so body parts go before joints and
    // joints before characters; keep parents declared ahead of their children.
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

constexpr std::uint32_t kBodyParts = MetaBodyData::kSelectionCategory;
constexpr std::uint32_t kJoints = QXData::StoredJoint::kSelectionCategory;
// A filter with this mask accepts both characters: with kClimb added, robotBody yields robot and
// editedBody yields edited.
constexpr std::uint32_t kCharacters = CharacterData::kEditTargetSelectionCategory;
// This flag and the next share the mask with the category bits, so they are combined with them by
// OR.
constexpr std::uint32_t kKeep = SelectionFilter::kKeepParts;
constexpr std::uint32_t kClimb = SelectionFilter::kClimbToOwner;

TEST_F(SelectionFilterTest, AppliesTheCategoryLimitAndAncestorRules)
{
    struct Case {
        const char* name;
        SelectionFilter filter;
        // When set, an entry is replaced by its character before the mask is tested: robotBody
        // becomes robot, which a body-part mask rejects, while editedBody stays because its
        // character is the edited one and kKeep is set.
        bool climbToCharacter;
        Objects input;
        Objects output;
    };
    PropertySource* body = &robotBody;
    // A limit of 0 means no limit, and only accepted entries count towards it: with a limit of 1,
    // looseJoint is skipped, editedBody is taken and robotBody is left out. The ancestor counts as
    // lying below itself, so robot passes its own test. In the desired-pose case editedBody climbs
    // to editedJoint, editedLooseBody has no joint to climb to, and robotJoint lies outside the
    // edited character.
    const Case cases[] = {
        {"everything copies the input", SelectionFilter(), false, {body, nullptr, body}, {body, nullptr, body}},
        {"a limit drops null", SelectionFilter(SelectionFilter::kAllCategories, 5, nullptr), false,
         {body, nullptr}, {body}},
        {"nothing", SelectionFilter(0, 0, nullptr), false, {body, &robot}, {}},
        {"collision model climbs to its body part", SelectionFilter(kBodyParts | kKeep | kClimb, 0, nullptr), false,
         {robotModel}, {body}},
        {"body part stays", SelectionFilter(kBodyParts | kKeep | kClimb, 0, nullptr), false, {body}, {body}},
        {"joint without body part above", SelectionFilter(kBodyParts | kKeep | kClimb, 0, nullptr), false,
         {&looseJoint}, {}},
        {"part of a character not edited", SelectionFilter(kCharacters | kClimb, 0, nullptr), false, {body},
         {&robot}},
        {"part of the edited character", SelectionFilter(kCharacters | kClimb, 0, nullptr), false, {&editedBody},
         {&edited}},
        {"climb to character first", SelectionFilter(kBodyParts | kKeep, 0, nullptr), true, {body}, {}},
        {"edited character's parts are kept", SelectionFilter(kBodyParts | kKeep, 0, nullptr), true,
         {&editedBody}, {&editedBody}},
        {"limit of one", SelectionFilter(kBodyParts | kKeep, 1, nullptr), false,
         {body, &editedBody, &editedLooseBody}, {body}},
        {"limit after a skipped entry", SelectionFilter(kBodyParts | kKeep, 1, nullptr), false,
         {&looseJoint, &editedBody, body}, {&editedBody}},
        {"below the ancestor", SelectionFilter(SelectionFilter::kAllCategories, 0, &robot), false,
         {body, &editedBody, &robot}, {body, &robot}},
        {"desired-pose target: joint above the part", SelectionFilter(kJoints | kKeep | kClimb, 0, &edited), false,
         {&editedBody, &editedLooseBody, &robotJoint}, {&editedJoint}},
        {"duplicates stay", SelectionFilter(kCharacters | kClimb, 0, nullptr), false, {body, robotModel},
         {&robot, &robot}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a stale entry, so a case passes only if apply replaces the old content
        // instead of appending to it.
        Objects output = {&looseJoint};
        c.filter.apply(c.input, output, c.climbToCharacter);
        EXPECT_EQ(c.output, output);
    }
}

TEST_F(SelectionFilterTest, FindsTheNearestSelfOrAncestorHoldingAllBits)
{
    // The model itself lacks the body-part category, so the search moves up one step to its owner.
    EXPECT_EQ(&robotBody, findSelfOrAncestorWithCategory(kBodyParts, robotModel));
    EXPECT_EQ(&robotJoint, findSelfOrAncestorWithCategory(kJoints, &robotBody));
    EXPECT_EQ(&robot, findSelfOrAncestorWithCategory(SelectionFilter::kOtherCharacterCategory, robotModel));
    // The same search succeeds from robotModel but fails here, since the edited character does not
    // answer to this category.
    EXPECT_EQ(nullptr, findSelfOrAncestorWithCategory(SelectionFilter::kOtherCharacterCategory, &editedBody));
    EXPECT_EQ(nullptr, findSelfOrAncestorWithCategory(kBodyParts, &looseJoint));
    EXPECT_EQ(nullptr, findSelfOrAncestorWithCategory(kBodyParts, nullptr));
}

TEST(SelectionFilterBits, SetToggleAndEquality)
{
    SelectionFilter filter(SelectionFilter::kKeepParts | 8, 0, nullptr);
    const SelectionFilter before = filter;
    // Setting a bit that is already set changes nothing, unlike toggle, which would clear it.
    filter.set(SelectionFilter::kKeepParts, true);
    EXPECT_EQ(before, filter);
    filter.set(SelectionFilter::kKeepParts, false);
    EXPECT_EQ(8u, filter.getCategoryMask());
    filter.set(SelectionFilter::kKeepParts, true);
    EXPECT_EQ(before, filter);
    // Each given bit flips on its own: 8 was set and goes, 4 was clear and comes, and the keep
    // flag is untouched. A second toggle with the same bits restores the start.
    filter.toggle(4 | 8);
    EXPECT_EQ(SelectionFilter::kKeepParts | 4, filter.getCategoryMask());
    filter.toggle(4 | 8);
    EXPECT_EQ(before, filter);

    CharacterData somewhere;
    // Equality covers the ancestor and the limit as well as the mask, so a difference in one of
    // them is enough.
    EXPECT_FALSE(SelectionFilter(8, 1, &somewhere) == SelectionFilter(8, 1, nullptr));
    EXPECT_FALSE(SelectionFilter(8, 1, nullptr) == SelectionFilter(8, 2, nullptr));

    // Mask, limit and ancestor all start away from their defaults, so the checks below notice if
    // reset leaves one behind.
    SelectionFilter reset(0, 3, &somewhere);
    reset.reset();
    EXPECT_EQ(SelectionFilter(), reset);
    EXPECT_EQ(SelectionFilter::kAllCategories, reset.getCategoryMask());
    EXPECT_EQ(0u, reset.getMaxCount());
    EXPECT_EQ(nullptr, reset.getAncestor());
}

TEST(SelectionCategories, EverySceneClassAnswersItsOwn)
{
    nodetest::registerOnce();
    struct Case {
        const char* name;
        // A factory instead of an object, so each case builds its own instance inside the loop,
        // after registerOnce has run.
        std::function<std::unique_ptr<PropertySource>()> make;
        std::uint32_t category;
    };
    // The values are written as literals, so renumbering a category fails here even where tests
    // using the named constants would still pass. Each is a single bit, which lets categories be
    // combined in one mask.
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
        // The temporary unique_ptr keeps the object alive until the whole statement ends, so the
        // call is made on a live object.
        EXPECT_EQ(c.category, c.make()->getSelectionCategory());
    }
}

} // namespace
