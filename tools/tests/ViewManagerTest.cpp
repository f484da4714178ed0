/*
 * Checks the flags that say which kinds of renderable are shown, and the switch that shows or
 * hides joint limits. The flags are set one by one or together, read back singly or as the
 * renderer's bits, and kept in the Visibility element of a Preferences document. Most tests work
 * through the adapter, which offers the manager behind the interface the program uses. Loading
 * starts again from everything visible, so several tests hide a type first to prove that the old
 * state does not survive.
 */
#include "physics/joints/Constraint.h"
#include "physics/joints/NullRelationshipData.h"
#include "runtime/ViewManagerInterface.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"
#include "tools/viewports/ViewManager.h"
#include "tools/viewports/ViewManagerAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace viewmanagertest {

using Flags = std::vector<bool>;

const std::string kPreferencesFolder = std::string(KESTROVA_TEST_DATA_DIR) + "/preferences/";
// The parentheses ask for one entry per type, fifteen in all; braces would be read as a list of
// the flags themselves.
const Flags kAllShown(RenderGlobals::kRenderableTypeCount, true);

Flags visibilityOf(ViewManagerInterface& views)
{
    Flags flags;
    for (int type = 0; type < RenderGlobals::kRenderableTypeCount; ++type)
        flags.push_back(views.isRenderableTypeVisible(type));
    return flags;
}

// Shown except the listed types.
Flags allShownBut(const std::vector<int>& hidden)
{
    Flags flags = kAllShown;
    // The index is not checked, so the listed types must lie between 0 and 14.
    for (int type : hidden)
        flags[type] = false;
    return flags;
}

TEST(ViewManagerTest, EveryTypeStartsVisibleWithTheRenderersBits)
{
    ViewManagerAdapter adapter({});
    ViewManagerInterface& views = adapter;
    EXPECT_EQ(kAllShown, visibilityOf(views));
    // Fifteen types, fifteen bits: 0x7fff has bits 0 to 14 set.
    EXPECT_EQ(0x7fffu, views.getVisibility().getBits());
    EXPECT_EQ("Preferences", adapter.getManager().getElementName());
}

TEST(ViewManagerTest, TypesOutsideTheTableAreIgnoredWhenSet)
{
    // A type's number is not its bit number. Type 2 has the highest bit, 0x4000, and the later
    // ones checked sit one place lower than their number: type 3 has bit 2 and type 14 has bit 13.
    // Hiding type 2 therefore leaves 0x3fff. The numbers -1, 15 and 99 lie outside the table and
    // leave all bits set.
    const struct {
        int type;
        bool changes;
        unsigned bit;
    } cases[] = {{0, true, 0x1},     {2, true, 0x4000}, {3, true, 0x4},  {13, true, 0x1000},
                 {14, true, 0x2000}, {-1, false, 0},    {15, false, 0}, {99, false, 0}};
    for (const auto& c : cases) {
        // A new adapter for each case, so a bit cleared by one case cannot hide a mistake in the
        // next.
        ViewManagerAdapter adapter({});
        ViewManagerInterface& views = adapter;
        views.setRenderableTypeVisible(c.type, false);
        EXPECT_EQ(c.changes ? 0x7fffu & ~c.bit : 0x7fffu, views.getVisibility().getBits()) << c.type;
    }
    ViewManager manager;
    manager.setAllRenderableTypesVisible(false);
    EXPECT_EQ(0u, manager.getVisibility().getBits());
    manager.setAllRenderableTypesVisible(true);
    EXPECT_EQ(0x7fffu, manager.getVisibility().getBits());
}

TEST(ViewManagerTest, EachMissingAttributeTakesTheValueOfTheTypeBeforeIt)
{
    // The value runs on from type to type, starting as visible. With label false and character
    // true, types 6 to 10 are hidden and 11 onwards are shown. Only the exact text "true" shows a
    // type: "TRUE", "yes" and an empty text all hide it.
    const struct {
        const char* what;
        const char* document;
        Flags expected;
    } cases[] = {
        {"no Visibility", "<Preferences/>", kAllShown},
        {"no attributes", "<Preferences><Visibility/></Preferences>", kAllShown},
        {"only the first false", "<Preferences><Visibility metaBodies=\"false\"/></Preferences>", Flags(15, false)},
        {"first false, second true",
         "<Preferences><Visibility metaBodies=\"false\" collision=\"true\"/></Preferences>", allShownBut({0})},
        {"a later false runs on", "<Preferences><Visibility label=\"false\" character=\"true\"/></Preferences>",
         allShownBut({6, 7, 8, 9, 10})},
        {"other texts hide", "<Preferences><Visibility metaBodies=\"TRUE\" collision=\"yes\" fluidObject=\"\" "
                             "relationship=\"true\"/></Preferences>",
         allShownBut({0, 1, 2})},
        {"the last alone", "<Preferences><Visibility undefined=\"false\"/></Preferences>", allShownBut({14})},
    };
    for (const auto& c : cases) {
        ViewManager manager;
        // Hidden beforehand so that even a document without a Visibility element has to bring type
        // 5 back.
        manager.setRenderableTypeVisible(5, false);
        manager.loadFromString(c.document);
        Flags flags;
        for (int type = 0; type < RenderGlobals::kRenderableTypeCount; ++type)
            flags.push_back(manager.isRenderableTypeVisible(type));
        EXPECT_EQ(c.expected, flags) << c.what;
    }
}

TEST(ViewManagerTest, SaveAndLoadRoundTripByteForByte)
{
    TempDir dir;
    const std::string first = (dir / "first.xml").string();
    const std::string second = (dir / "sub" / "second.xml").string();
    ViewManagerAdapter saved({});
    // Mixes single hidden types with neighbouring ones, 3 and 4, so a shift by one place would
    // show.
    const Flags pattern = allShownBut({0, 3, 4, 8, 13});
    for (int type = 0; type < RenderGlobals::kRenderableTypeCount; ++type)
        saved.setRenderableTypeVisible(type, pattern[type]);
    saved.save(first);

    const std::string text = TempDir::readFile(first);
    // Every attribute is written, also where it equals the one before it, so reading this file
    // never falls back on the run-on rule.
    EXPECT_NE(std::string::npos,
              text.find("<Visibility metaBodies=\"false\" collision=\"true\" fluidObject=\"true\" "
                        "relationship=\"false\" skeleton=\"false\" graphical=\"true\" label=\"true\" marker=\"true\" "
                        "sensor=\"false\" triggeredEvent=\"true\" limit=\"true\" character=\"true\" bone=\"true\" "
                        "cameras=\"false\" undefined=\"true\"/>"))
        << text;
    EXPECT_EQ(0u, text.find("<?xml")) << text;

    ViewManagerAdapter loaded({});
    loaded.load(first);
    EXPECT_EQ(pattern, visibilityOf(loaded));
    // The test does not create the folder "sub", so saving has to make it.
    loaded.save(second);
    EXPECT_EQ(text, TempDir::readFile(second));
}

TEST(ViewManagerTest, AMissingOrUnreadableFileLeavesEverythingVisible)
{
    TempDir dir;
    TempDir::writeFile(dir / "short.xml", "<Preferences/>");
    // A missing file is normal and stays silent. A file that is there but cannot be used is
    // reported on standard output with its path. The bare Preferences element counts as too short
    // when it comes from a file, though loadFromString accepts the same text.
    const struct {
        const char* what;
        std::string path;
        bool reported;
    } cases[] = {
        {"missing", (dir / "absent.xml").string(), false},
        {"broken", kPreferencesFolder + "broken.xml", true},
        {"too short", (dir / "short.xml").string(), true},
    };
    for (const auto& c : cases) {
        ViewManagerAdapter adapter({});
        // Without this the check for everything shown would pass even if load did nothing.
        adapter.setRenderableTypeVisible(1, false);
        testing::internal::CaptureStdout();
        adapter.load(c.path);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(kAllShown, visibilityOf(adapter)) << c.what;
        if (c.reported)
            EXPECT_NE(std::string::npos, printed.find(c.path)) << c.what << ": " << printed;
        else
            EXPECT_EQ("", printed) << c.what;
    }
    // The counterpart to the cases above: a usable file does change the flags, and its one hidden
    // type runs on through all fifteen.
    ViewManagerAdapter fixture({});
    fixture.load(kPreferencesFolder + "onlyFirstHidden.xml");
    EXPECT_EQ(Flags(15, false), visibilityOf(fixture));
}

// A joint with its limit and, for some, a secondary constraint; each
// render object records the flags it is given.
class ViewJoint {
public:
    ViewJoint(bool withLimit, bool limitShown, bool withSecondary)
    {
        if (withLimit) {
            auto limit = std::make_unique<QXData::Constraint>();
            limit->setVisibility(limitShown);
            joint.setPrimaryFrame(std::move(limit));
        }
        // The flag is expected on the secondary constraint where there is one and on the joint
        // itself otherwise, so the recording object is attached to whichever should receive it.
        if (withSecondary) {
            joint.setSecondaryFrame(std::make_unique<QXData::Constraint>());
            joint.getSecondaryFrame()->setRenderObject(&marked);
        } else {
            joint.setRenderObject(&marked);
        }
    }
    // The render object is a member of this class, so the constraint and the joint must give it up
    // before they are destroyed.
    ~ViewJoint()
    {
        if (joint.getSecondaryFrame())
            joint.getSecondaryFrame()->releaseRenderObject();
        joint.releaseRenderObject();
    }
    // A copy's joint would still refer to the render object inside the original.
    ViewJoint(const ViewJoint&) = delete;
    ViewJoint& operator=(const ViewJoint&) = delete;

    // A joint without a limit counts as one whose limit is hidden.
    bool limitShown() const { return joint.getPrimaryFrame() && joint.getPrimaryFrame()->getVisibility(); }
    bool flagged() const { return (marked.flags & ViewManager::kLimitShownFlag) != 0; }

    // Declared before the joint so that it is destroyed after it.
    nodetest::FakeRenderObject marked{nullptr, nullptr};
    QXData::NullRelationshipData joint;
};

TEST(ViewManagerTest, TogglingTheJointLimitDisplayTwiceRestoresTheFirstState)
{
    ViewJoint shownWithSecondary(true, true, true);
    ViewJoint hiddenWithoutSecondary(true, false, false);
    ViewJoint withoutLimit(false, false, true);
    ViewManagerAdapter adapter({});
    ViewManagerInterface& views = adapter;
    const ViewManagerInterface::Joints joints{&shownWithSecondary.joint, &hiddenWithoutSecondary.joint,
                                              &withoutLimit.joint};

    // Each joint is turned over from its own state, not set to a common one: the shown limit is
    // hidden and the hidden one is shown by the same call.
    views.toggleHidden(joints);
    EXPECT_FALSE(shownWithSecondary.limitShown());
    EXPECT_FALSE(shownWithSecondary.flagged());
    EXPECT_TRUE(hiddenWithoutSecondary.limitShown());
    EXPECT_TRUE(hiddenWithoutSecondary.flagged());
    // Without a limit the display reads as hidden, so it is shown now.
    EXPECT_TRUE(withoutLimit.flagged());
    for (ViewJoint* j : {&shownWithSecondary, &hiddenWithoutSecondary, &withoutLimit})
        EXPECT_EQ(1, j->marked.dirtyMarks);

    views.toggleHidden(joints);
    EXPECT_TRUE(shownWithSecondary.limitShown());
    EXPECT_TRUE(shownWithSecondary.flagged());
    EXPECT_FALSE(hiddenWithoutSecondary.limitShown());
    EXPECT_FALSE(hiddenWithoutSecondary.flagged());
    // This joint has no limit in which to remember the change, so it reads as hidden again and is
    // flagged as shown a second time. The other two are back where they began.
    EXPECT_TRUE(withoutLimit.flagged());
    for (ViewJoint* j : {&shownWithSecondary, &hiddenWithoutSecondary, &withoutLimit})
        EXPECT_EQ(2, j->marked.dirtyMarks);
}

} // namespace viewmanagertest
