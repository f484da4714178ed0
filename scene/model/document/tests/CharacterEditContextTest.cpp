/*
 * Checks how the edit context picks the characters to edit, marks them, reports to the renderer
 * and matches the joints of a pair. The fixture builds a World with its environment listed, hooks
 * in a renderer that records its calls, and owns the joints the tests hang below the characters'
 * roots. A test adds characters, begins pair or single editing through the scene's context, and
 * then compares the characters' flags, the context's members and the exact order of renderer
 * calls. The recorded calls pile up, so tests clear them just before the step they measure.
 */
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::CharacterEditContext;
using QXData::StoredJoint;

namespace {

// Neither the prop nor the reference type name, so the pair editing cases treat such a character
// as a candidate for the simulation member.
constexpr const char* kUserTemplate = "humanoid";
constexpr const char* kProp = CharacterData::kPropTypeName;
constexpr const char* kReference = CharacterData::kReferenceTypeName;

// Notes when its lock is taken, among the banner calls.
class LockNotingRenderer : public nodetest::RecordingRenderer {
public:
    CriticalSection& getCriticalSection() override
    {
        // Noted when the lock is asked for, not when it is entered; that is enough to place it
        // among the other recorded calls.
        note("lock");
        return lock;
    }
};

// A joint whose virtual-muscle flag the test sets.
class MuscleJoint : public nodetest::TestStoredJoint {
public:
    using TestStoredJoint::TestStoredJoint;
    // Reads the field at each call, so a test can turn a joint into a muscle after it has been
    // hung in the tree.
    bool getIsVirtualMuscle() const override { return virtualMuscle; }
    bool virtualMuscle = false;
};

class CharacterEditContextTest : public ::testing::Test, public worldtest::WorldFixture {
protected:
    // The environment is listed in the World like any other character, so the tests can show that
    // pair editing passes over it and single editing refuses it.
    CharacterEditContextTest()
    {
        world->getRenderer().renderer = &renderer;
        world->addCharacter(&scene().getBackground());
    }
    // Members of this class are destroyed before the base fixture that holds the World, so what
    // the World's side still points to must be unhooked here.
    ~CharacterEditContextTest() override
    {
        // The joints go before the characters that list them.
        for (auto& joint : joints) {
            // Joints can hang below one another. Each is taken off its parent while all of them
            // are still alive, because the vector frees them only after this body has ended.
            if (StoredJoint* parent = joint->getParentJoint())
                parent->removeChildJoint(joint.get());
        }
        // The renderer is a member of this class and dies before the World does; without this the
        // World would keep a pointer to a dead object.
        world->getRenderer().renderer = nullptr;
    }

    CharacterEditContext& context() { return scene().getEditContext(); }

    // Removes the character from the World. Its test joints are taken off
    // its tree and kept until the end of the test, as the character takes
    // its root joint with it.
    void removeCharacter(const std::string& name)
    {
        // Looked up before the removal, since the name finds nothing afterwards.
        CharacterData* removed = scene().findCharacter(name);
        std::vector<std::unique_ptr<MuscleJoint>> staying;
        for (auto& j : joints) {
            if (j->getCharacter() == removed) {
                // The parent is used without a check: every joint in the list was made by joint(),
                // which always gives it one.
                j->getParentJoint()->removeChildJoint(j.get());
                // Kept alive rather than freed, because the edit context may still list the joint
                // among its matches when it is told of the removal.
                detached.push_back(std::move(j));
            } else {
                staying.push_back(std::move(j));
            }
        }
        // Moving out of the old vector left null pointers in it. Replacing it keeps marked() and
        // the destructor from running into them.
        joints = std::move(staying);
        world->removeCharacter(name);
    }

    // The type name is set only after the character has joined the World, so it counts from the
    // next time editing begins.
    CharacterData* character(const std::string& name, const std::string& typeName)
    {
        CharacterData* made = addCharacter(name);
        made->setTypeName(typeName);
        return made;
    }

    // Makes a joint at the given place relative to its parent. The fixture keeps ownership; the
    // parent only lists the joint, which is why joints are taken off the tree before they are
    // freed.
    MuscleJoint* joint(StoredJoint* parent, const std::string& name, float x, float y, float z)
    {
        joints.push_back(std::make_unique<MuscleJoint>(name));
        MuscleJoint* made = joints.back().get();
        // The translation sits in row 3 of the matrix, not in column 3.
        QX::Matrix4& tm = made->getLocalTMRef();
        tm(3, 0) = x;
        tm(3, 1) = y;
        tm(3, 2) = z;
        parent->addChildJoint(made);
        return made;
    }

    // Every joint of the tests that carries the match mark.
    std::vector<StoredJoint*> marked()
    {
        // Looks only at joints made by joint(). The characters' own root joints are not among
        // them, so a match between two roots never shows up here.
        std::vector<StoredJoint*> out;
        for (auto& j : joints) {
            if (j->hasMirrorPartner())
                out.push_back(j.get());
        }
        return out;
    }

    charactertest::JointCreatorScope jointCreator;
    LockNotingRenderer renderer;
    std::vector<std::unique_ptr<MuscleJoint>> joints;
    std::vector<std::unique_ptr<MuscleJoint>> detached;
};

// Packs the editing state into one short string: E for the edit target, F for frozen, then the
// stored physics level. "E-1" is an edited character at level 1, "-F0" the frozen other member of
// a pair at level 0, and "--6" the state the test characters have outside editing.
std::string flags(const CharacterData* c)
{
    return std::string(c->isEditTarget() ? "E" : "-") + (c->isFrozen() ? "F" : "-") +
           std::to_string(c->getStoredPhysicsLevel());
}

TEST_F(CharacterEditContextTest, PairEditingDocuments)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> characters; // name, template
        std::string documentName;
        bool begins;
        // Null where the case expects no such member.
        const char* simulation;
        const char* reference;
        std::vector<std::string> templatesAfter;
        std::vector<std::string> displayNamesAfter;
        std::string banner;
        std::vector<std::string> flagsAfter; // edited, frozen, physics level
    };
    // A prop or reference character becomes the reference member, a user character the simulation
    // member; of two user characters the first becomes the reference. In a pair the reference
    // member's template is rewritten, while a prop alone keeps its own. The simulation member is
    // the one edited first if there is one, and an empty document name reads "Untitled" in the
    // banner. Two special characters are refused, and so are three characters, which the last case
    // counts as four with the environment.
    const std::vector<Case> cases = {
        {"one user character", {{"Walker", kUserTemplate}}, "", true, "Walker", nullptr, {kUserTemplate},
         {"Simulation Character"}, "Simulation Character - Untitled", {"E-1"}},
        {"one reference character", {{"Ghost", kReference}}, "Doc", true, nullptr, "Ghost", {kReference},
         {"Reference Character"}, "Reference Character - Doc", {"E-1"}},
        {"one prop keeps its template", {{"Box", kProp}}, "Doc", true, nullptr, "Box", {kProp},
         {"Reference Character"}, "Reference Character - Doc", {"E-1"}},
        {"user then prop", {{"Walker", kUserTemplate}, {"Box", kProp}}, "Doc", true, "Walker", "Box",
         {kUserTemplate, kReference}, {"Simulation Character", "Reference Character"},
         "Simulation Character - Doc", {"E-1", "-F0"}},
        {"prop then user", {{"Box", kProp}, {"Walker", kUserTemplate}}, "", true, "Walker", "Box",
         {kReference, kUserTemplate}, {"Reference Character", "Simulation Character"},
         "Simulation Character - Untitled", {"-F0", "E-1"}},
        {"two users: the first is the reference", {{"Alpha", kUserTemplate}, {"Beta", kUserTemplate}}, "Doc",
         true, "Beta", "Alpha", {kReference, kUserTemplate}, {"Reference Character", "Simulation Character"},
         "Simulation Character - Doc", {"-F0", "E-1"}},
        {"two special characters", {{"Box", kProp}, {"Ghost", kReference}}, "Doc", false, nullptr, nullptr,
         {kProp, kReference}, {"Box", "Ghost"}, "", {"--6", "--6"}},
        {"four characters", {{"A", kUserTemplate}, {"B", kProp}, {"C", kUserTemplate}}, "Doc", false, nullptr, nullptr,
         {kUserTemplate, kProp, kUserTemplate}, {"A", "B", "C"}, "", {"--6", "--6", "--6"}},
    };
    // All cases share one World, so each must end by clearing the context and removing its
    // characters; names such as "Walker" come back in later cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, typeName] : c.characters)
            character(name, typeName);
        for (const auto& [name, typeName] : c.characters)
            ASSERT_EQ("--6", flags(scene().findCharacter(name)));
        context().setName(c.documentName);
        // Taken before editing begins and compared afterwards, so the test need not assume which
        // level the environment starts with.
        const std::string environmentFlags = flags(&scene().getBackground());
        renderer.calls.clear();

        EXPECT_EQ(c.begins, context().beginPairEditing());

        const auto member = [&](const char* name) { return name ? scene().findCharacter(name) : nullptr; };
        EXPECT_EQ(member(c.simulation), context().getCharacter(CharacterEditContext::kSimulationMember));
        EXPECT_EQ(member(c.reference), context().getCharacter(CharacterEditContext::kReferenceMember));
        // An index beyond the two members gives null.
        EXPECT_EQ(nullptr, context().getCharacter(2));
        EXPECT_EQ(c.begins, context().isEditingPair());
        EXPECT_EQ(c.begins, context().isActive());
        EXPECT_FALSE(context().isEditingSingle());
        for (std::size_t i = 0; i < c.characters.size(); ++i) {
            const CharacterData* ch = scene().findCharacter(c.characters[i].first);
            EXPECT_EQ(c.templatesAfter[i], ch->getTypeName()) << i;
            EXPECT_EQ(c.displayNamesAfter[i], ch->getDisplayName()) << i;
            EXPECT_EQ(c.flagsAfter[i], flags(ch)) << i;
        }
        // The environment is never touched.
        EXPECT_EQ(environmentFlags, flags(&scene().getBackground()));
        std::vector<std::string> expected;
        // A successful start takes the lock once more, before the banner is set. A refused one
        // goes straight to an empty banner and switches the edit view off.
        if (c.begins)
            expected.push_back("lock");
        expected.push_back("setMessage \"" + c.banner + "\"");
        expected.push_back("lock"); // the view is changed under the renderer lock
        expected.push_back(std::string("setCharacterEditView ") + (c.begins ? "true" : "false"));
        expected.push_back("requestRedraw");
        EXPECT_EQ(expected, renderer.calls);

        // Cleared first, so that the flags can be seen to return to "--6" while the characters
        // still exist. The lookup goes by name, which stays as it was although the display name
        // may have been rewritten.
        context().clear();
        for (const auto& [name, typeName] : c.characters) {
            EXPECT_EQ("--6", flags(scene().findCharacter(name)));
            world->removeCharacter(name);
        }
    }
}

TEST_F(CharacterEditContextTest, SelectingAPairMember)
{
    CharacterData* walker = character("Walker", kUserTemplate);
    CharacterData* box = character("Box", kProp);
    context().setName("Doc");
    ASSERT_TRUE(context().beginPairEditing());
    struct Case {
        int index;
        CharacterData* current;
        std::string banner;
        std::string walkerFlags, boxFlags;
    };
    // The order of the rows matters. Walker is current after the start, so member 1 is chosen
    // first; the out-of-range rows then show that box stays, not that the context falls back to
    // its default.
    const std::vector<Case> cases = {
        {1, box, "Reference Character - Doc", "-F0", "E-1"},
        // Out of range: the current member stays, all is applied again.
        {2, box, "Reference Character - Doc", "-F0", "E-1"},
        {-1, box, "Reference Character - Doc", "-F0", "E-1"},
        {0, walker, "Simulation Character - Doc", "E-1", "-F0"},
    };
    for (const Case& c : cases) {
        renderer.calls.clear();
        context().selectPairMember(c.index);
        EXPECT_EQ(c.current, context().getCurrent()) << c.index;
        EXPECT_EQ(c.current == walker, context().isActiveCharacter(0)) << c.index;
        EXPECT_EQ(c.current == box, context().isActiveCharacter(1)) << c.index;
        // Asks about an index that is no member: the row's own if it is out of range, such as 2 or
        // -1, otherwise 5.
        EXPECT_FALSE(context().isActiveCharacter(c.index < 0 || c.index > 1 ? c.index : 5)) << c.index;
        EXPECT_EQ(c.walkerFlags, flags(walker)) << c.index;
        EXPECT_EQ(c.boxFlags, flags(box)) << c.index;
        // Here the additional lock comes last, after the redraw request, whereas beginPairEditing
        // takes it first.
        EXPECT_EQ((std::vector<std::string>{"setMessage \"" + c.banner + "\"", "lock", "setCharacterEditView true",
                                            "requestRedraw", "lock"}),
                  renderer.calls)
            << c.index;
    }

    // Outside pair editing nothing happens.
    ASSERT_TRUE(context().beginSingleEditing(walker));
    renderer.calls.clear();
    // Index 1 would be valid in a pair, so it is the editing mode alone that makes this call do
    // nothing.
    context().selectPairMember(1);
    EXPECT_EQ(walker, context().getCurrent());
    EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(CharacterEditContextTest, SingleEditing)
{
    CharacterData* walker = character("Walker", kUserTemplate);
    CharacterData* box = character("Box", kProp);
    walker->setDisplayName("Walky");
    renderer.calls.clear();

    // Single editing keeps the character's own display name, and the banner shows it without the
    // document name.
    ASSERT_TRUE(context().beginSingleEditing(walker));
    EXPECT_TRUE(context().isEditingSingle());
    EXPECT_FALSE(context().isEditingPair());
    EXPECT_TRUE(context().isEditedCharacter(walker));
    EXPECT_FALSE(context().isEditedCharacter(box));
    // The edited character is held as the current one only; the two places for pair members stay
    // empty.
    EXPECT_FALSE(context().isActiveCharacter(0));
    EXPECT_EQ(nullptr, context().getCharacter(0));
    EXPECT_EQ("E-1", flags(walker));
    // The other character drops to level 0 as in a pair, but is not frozen.
    EXPECT_EQ("--0", flags(box));
    EXPECT_EQ((std::vector<std::string>{"setMessage \"Editing Character - Walky\"", "lock",
                                        "setCharacterEditView false", "requestRedraw"}),
              renderer.calls);

    // The environment and no character clear instead.
    for (CharacterData* refused : {static_cast<CharacterData*>(&scene().getBackground()),
                                   static_cast<CharacterData*>(nullptr)}) {
        // Started anew in each pass, because the refused call ends the editing that was going on.
        ASSERT_TRUE(context().beginSingleEditing(walker));
        renderer.calls.clear();
        // Refusal is not without effect: it returns false and also lets go of walker, whose flags
        // and those of box go back to "--6".
        EXPECT_FALSE(context().beginSingleEditing(refused));
        EXPECT_TRUE(context().isInactive());
        EXPECT_FALSE(context().isEditedCharacter(walker));
        EXPECT_EQ("--6", flags(walker));
        EXPECT_EQ("--6", flags(box));
        EXPECT_EQ((std::vector<std::string>{"setMessage \"\"", "lock", "setCharacterEditView false", "requestRedraw"}),
                  renderer.calls);
    }
}

TEST_F(CharacterEditContextTest, RemovingTheCurrentCharacter)
{
    // Single editing: the context lets go.
    CharacterData* walker = character("Walker", kUserTemplate);
    ASSERT_TRUE(context().beginSingleEditing(walker));
    // The World tells the context before it gives the character up, so the context can still reach
    // it while letting go.
    world->removeCharacter("Walker");
    EXPECT_TRUE(context().isInactive());
    EXPECT_EQ(nullptr, context().getCurrent());

    // Pair editing: the removed member goes and the other becomes current.
    character("Walker", kUserTemplate);
    CharacterData* box = character("Box", kProp);
    ASSERT_TRUE(context().beginPairEditing());
    world->removeCharacter("Walker");
    EXPECT_TRUE(context().isEditingPair());
    EXPECT_EQ(box, context().getCurrent());
    // Box does not move up: it keeps index 1 and index 0 becomes null, so an index always stands
    // for the same role.
    EXPECT_EQ(nullptr, context().getCharacter(0));
    EXPECT_EQ(box, context().getCharacter(1));
    EXPECT_EQ("E-1", flags(box));

    // The last member gone, editing ends.
    renderer.calls.clear();
    // With no member left the context ends pair editing by itself and sends the same calls as a
    // refused start of single editing.
    world->removeCharacter("Box");
    EXPECT_TRUE(context().isInactive());
    EXPECT_EQ(nullptr, context().getCharacter(1));
    EXPECT_EQ((std::vector<std::string>{"setMessage \"\"", "lock", "setCharacterEditView false", "requestRedraw"}),
              renderer.calls);
}

TEST_F(CharacterEditContextTest, RemovingTheOtherMemberDropsItsJointsAndKeepsTheCurrent)
{
    CharacterData* walker = character("Walker", kUserTemplate);
    CharacterData* box = character("Box", kProp);
    MuscleJoint* a = joint(walker->getRoot(), "a", 1, 2, 3);
    joint(box->getRoot(), "b", 1, 2, 3);
    ASSERT_TRUE(context().beginPairEditing());
    context().synchronise();
    // One match is the two roots, the other is a with b, which lie at the same place.
    ASSERT_EQ(2u, context().getSimulationMatches().size());
    // The fixture's own helper is needed here, as joint b hangs below the root that goes away with
    // Box.
    removeCharacter("Box");
    EXPECT_EQ(walker, context().getCurrent());
    EXPECT_EQ(nullptr, context().getCharacter(1));
    // Even the match of the roots is dropped, since it takes two members to match anything.
    EXPECT_TRUE(context().getSimulationMatches().empty());
    // Joint a stays in use, so its link to a joint of the removed character must not survive.
    EXPECT_FALSE(a->hasMirrorPartner());
}

// Two joints match when their positions agree closely enough on each axis; virtual muscles take no
// part. Matches are kept in two parallel lists, and matched joints also point at each other.
TEST_F(CharacterEditContextTest, SynchroniseMatchesJointsWithinTheTolerance)
{
    CharacterData* walker = character("Walker", kUserTemplate);
    CharacterData* box = character("Box", kProp);
    StoredJoint* walkerRoot = walker->getRoot();
    StoredJoint* boxRoot = box->getRoot();
    ASSERT_NE(nullptr, walkerRoot);
    ASSERT_NE(nullptr, boxRoot);
    // The two roots both lie at the origin.
    MuscleJoint* inside = joint(walkerRoot, "inside", 1.0f, 1.0f, 1.0f);
    // Off by 0.0009 on each of the three axes, about 0.0016 in a straight line, and still a match.
    // The next pair is off by only 0.0011 on one axis and is none, so the tolerance lies between
    // these values and holds per axis, not for the distance.
    MuscleJoint* insidePartner = joint(boxRoot, "insidePartner", 1.0009f, 1.0009f, 0.9991f);
    MuscleJoint* outside = joint(walkerRoot, "outside", 5.0f, 5.0f, 5.0f);
    joint(boxRoot, "outsidePartner", 5.0f, 5.0f, 5.0011f);
    // Has a twin at exactly the same place, so only the muscle flag keeps it from being matched.
    MuscleJoint* muscle = joint(walkerRoot, "muscle", 8.0f, 0.0f, 0.0f);
    muscle->virtualMuscle = true;
    MuscleJoint* belowMuscle = joint(muscle, "belowMuscle", 9.0f, 0.0f, 0.0f);
    joint(boxRoot, "muscleTwin", 8.0f, 0.0f, 0.0f);
    joint(boxRoot, "belowMuscleTwin", 9.0f, 0.0f, 0.0f);

    // Named before the joints are matched, because setting a new name drops the matches.
    context().setName("Doc");
    ASSERT_TRUE(context().beginPairEditing());
    context().synchronise();

    std::vector<std::pair<StoredJoint*, StoredJoint*>> pairs;
    for (std::size_t i = 0; i < context().getSimulationMatches().size(); ++i)
        pairs.emplace_back(context().getSimulationMatches()[i], context().getReferenceMatches()[i]);
    ASSERT_EQ(context().getSimulationMatches().size(), context().getReferenceMatches().size());
    // The order in which matches are found is not part of the rule, so both lists are sorted
    // before they are compared.
    std::sort(pairs.begin(), pairs.end());
    std::vector<std::pair<StoredJoint*, StoredJoint*>> expected = {{walkerRoot, boxRoot}, {inside, insidePartner}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, pairs);
    EXPECT_EQ(insidePartner, inside->getMirrorPartner());
    EXPECT_EQ(inside, insidePartner->getMirrorPartner());
    EXPECT_FALSE(outside->hasMirrorPartner());
    EXPECT_FALSE(muscle->hasMirrorPartner());
    EXPECT_FALSE(belowMuscle->hasMirrorPartner());
    EXPECT_EQ((std::vector<StoredJoint*>{inside, insidePartner}), marked());

    // A move apart and the next synchronise leave no stale mark.
    insidePartner->getLocalTMRef()(3, 0) = 2.0f;
    // The matrix was written through a reference, so the joint has to be told that its place has
    // changed before the next synchronise.
    insidePartner->setDirtyRecursive();
    context().synchronise();
    EXPECT_TRUE(marked().empty());
    // The match that remains is that of the two roots, which marked() does not cover.
    EXPECT_EQ(1u, context().getSimulationMatches().size());

    // A new name forgets every match.
    insidePartner->getLocalTMRef()(3, 0) = 1.0f;
    insidePartner->setDirtyRecursive();
    context().synchronise();
    ASSERT_EQ(2u, context().getSimulationMatches().size());
    // Takes effect at once, without another synchronise.
    context().setName("Other");
    EXPECT_TRUE(marked().empty());
    // Asked of the root directly, as marked() would not report it.
    EXPECT_FALSE(walkerRoot->hasMirrorPartner());
    EXPECT_TRUE(context().getSimulationMatches().empty());
    EXPECT_TRUE(context().getReferenceMatches().empty());

    // Outside pair editing nothing is matched.
    ASSERT_TRUE(context().beginSingleEditing(walker));
    // The lists were already empty after the renaming; this shows that synchronise adds nothing
    // while a single character is edited.
    context().synchronise();
    EXPECT_TRUE(context().getSimulationMatches().empty());
}

} // namespace
