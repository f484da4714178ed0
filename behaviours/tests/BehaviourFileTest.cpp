/*
 * Exercises reading and writing of behaviour XML through the real load and save calls, with short
 * XML strings, fixture files and temporary copies as input. Two views of a behaviour carry most
 * checks: the text it saves to, and a printed form of its whole state tree, file-reference
 * contents included. Each test gets its own project that maps import names such as "stride" to
 * fixture paths, because a file reference stores such a name and not a path. A name table that
 * exists during a load or save is shared global state, so several tests confine one to a block and
 * check which table is current afterwards.
 */
#include "base/core/persist/ByteBlockText.h"
#include "base/core/persist/FileProject.h"
#include "base/core/errors/IOException.h"
#include "base/core/persist/NameTable.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/util/PathUtils.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "behaviours/BehaviourLoadHelpers.h"
#include "behaviours/NameTableLoader.h"
#include "behaviours/TopLevelState.h"
#include "behaviours/tests/BehaviourTestSupport.h"

#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using QXData::State;
using QXData::TopLevelState;
using QXData::Transition;
using testsupport::messageOf;

namespace {

// Ends in a slash, so a fixture's path is this string plus its name plus ".xml". Error messages
// quote the path in this form, except the loop message, which quotes the canonical one.
const std::string kBehaviourDir = std::string(KESTROVA_TEST_DATA_DIR) + "/behaviours/";
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const std::string kIncompatible = "Incompatible Behaviour XML Format. Please upgrade your behaviour file.";

// Every field of the stored form, as text, for comparing two behaviours.
void describe(State& state, std::ostream& out, const std::string& indent)
{
    // The order is left, top, right, bottom, the same as in the expected boxes of the tests below.
    // Numbers go out with the stream's default six significant digits, so smaller differences
    // between two boxes don't show in a description.
    const auto box = [&out](const GuiBaseElement::Rect& r) {
        out << "(" << r[0] << " " << r[1] << " " << r[2] << " " << r[3] << ")";
    };
    // Prints the name of the target and not the state it is linked to. A transition with a right
    // name but a missing or wrong link looks the same here, which is why tests that care about
    // linking compare getTarget() pointers as well.
    const auto transitions = [&](const char* what, std::list<Transition>& list) {
        for (Transition& t : list) {
            out << indent << "  " << what << " to '" << t.getResultantStateID() << "' if '" << t.getCondition()
                << "' do '" << t.getAction() << "' label ";
            box(t.getLabelBounds());
            out << " points";
            for (const auto& p : t.getPoints())
                out << " (" << p[0] << " " << p[1] << ")";
            out << "\n";
        }
    };
    out << indent << "'" << state.getName() << "'"
        << (state.isFileReference() ? " file '" + state.getFileName() + "'" : "")
        << " decomposition " << state.getDecomposition() << " history " << state.getHistory() << " disabled "
        << state.isDeactivated() << " tag " << state.getInheritedTag() << " sp " << state.getSp() << " box ";
    box(state.getBounds());
    out << "\n" << indent << "  entry '" << state.getEntryCode() << "' during '" << state.getDuringCode()
        << "' exit '" << state.getExitCode() << "'\n";
    transitions("transition", state.getTransitions());
    transitions("initial", state.getInitialTransitions());
    for (const auto& v : state.getVariables())
        out << indent << "  variable '" << v->getName() << "' " << v->getType() << " '" << v->getInitialValue()
            << "' '" << v->getPropertyType() << "' '" << v->getComment() << "'\n";
    for (const std::string& name : state.getRefNames())
        out << indent << "  ref name '" << name << "'\n";
    // Descends into the sub-states of file references too, so a description also covers what was
    // read from the referenced files. Two more spaces of indent per level let a test search for a
    // state at a known depth.
    for (State& sub : state.getSubStates())
        describe(sub, out, indent + "  ");
}

std::string describe(State& state)
{
    std::ostringstream out;
    describe(state, out, "");
    return out.str();
}

// Takes a non-const reference, as describe does, but serves a different purpose: a field that
// saving leaves out would be missing here on both sides of a comparison, while describe asks the
// state itself.
std::string saved(State& state)
{
    std::string text;
    state.saveToString(text, true);
    return text;
}

// The current file project while it lasts, importing the fixtures: "stride"
// as a state import, the others as behaviour imports.
class FixtureProject {
public:
    FixtureProject()
    {
        // Import names are what file references look up, so a fixture that refers to "stride"
        // needs this entry. "nowhere" is deliberately absent from the imports, and the tests for a
        // missing import count on that.
        std::string text = "<Project><Imports>"
                           "<File type=\"StateImport\" name=\"stride\" path=\"" +
                           kBehaviourDir + "stride.xml\"/>";
        for (const char* name : {"walk", "loop-a", "loop-b", "lost-reference", "reference-root"})
            text += "<File type=\"BehaviourImport\" name=\"" + std::string(name) + "\" path=\"" + kBehaviourDir + name +
                    ".xml\"/>";
        text += "</Imports></Project>";
        m_project.loadFromString(text);
    }

private:
    // Held as a member so that the project lasts as long as the fixture object. File references
    // are looked up at load time and again in setFileName, so it has to outlive every load in a
    // test.
    FileProject m_project;
};

class BehaviourFileTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test and calls this after construction, so
    // the project already exists when registration runs.
    void SetUp() override { behaviourtest::registerOnce(); }

    // Reads the text into a fresh top-level state.
    static std::unique_ptr<TopLevelState> read(const std::string& text)
    {
        // The state is owned from the start, so a load that throws still frees it. Callers may use
        // the result directly, as in saved(*read(...)), because the temporary lives until the end
        // of the full expression.
        auto state = std::make_unique<TopLevelState>();
        state->loadFromString(kDeclaration + text);
        return state;
    }

    FixtureProject project;
};

// The comparison is of raw bytes, so a fixture edited by hand must keep the exact layout,
// attribute order and number format that saving produces, even where another spelling would load
// to the same behaviour.
TEST_F(BehaviourFileTest, HandMadeFixturesSaveByteForByte)
{
    // A behaviour whose root is a file reference stays one.
    for (const char* name : {"walk", "stride", "reference-root"}) {
        SCOPED_TRACE(name);
        TopLevelState state;
        state.load(kBehaviourDir + name + ".xml");
        EXPECT_EQ(TempDir::readFile(kBehaviourDir + name + ".xml"), saved(state));
    }
}

TEST_F(BehaviourFileTest, AProjectSaveWritesTheBehaviourAndOnlyASaveThatWroteMarksItClean)
{
    TempDir dir;
    // Works on a copy because saveContent writes to entry.path, and the shared fixture must stay
    // unchanged for the other tests.
    TempDir::writeFile(dir / "walk.xml", TempDir::readFile(kBehaviourDir + "walk.xml"));
    FileProject::File entry;
    entry.path = (dir / "walk.xml").string();
    TopLevelState state;
    // From here on the entry is tied to this state: isContentDirty reports the state's flag and
    // saveContent writes the state's content.
    entry.loadInto(state);
    state.setName("Amble");
    state.setDirty(true);
    ASSERT_TRUE(entry.isContentDirty());
    entry.saveContent();
    EXPECT_FALSE(entry.isContentDirty());
    EXPECT_EQ(saved(state), TempDir::readFile(dir / "walk.xml"));
    TopLevelState again;
    again.load(entry.path);
    EXPECT_EQ("Amble", again.getName());

    // A save that cannot write says why and leaves the document changed.
    state.setDirty(true);
    // Redirects the next save to a folder that doesn't exist, so opening the file for writing
    // fails. The state itself is unchanged, which leaves the failed write as the only reason for
    // it to stay dirty.
    entry.path = (dir / "missing-folder" / "walk.xml").string();
    const std::string message = messageOf<QXException>([&] { entry.saveContent(); });
    // Matches the part up to the path and the colon; the reason that follows is not pinned to any
    // wording.
    EXPECT_NE(std::string::npos, message.find("for writing. " + entry.path + ": ")) << message;
    EXPECT_TRUE(entry.isContentDirty());
}

TEST_F(BehaviourFileTest, AFileReferenceTakesItsContentFromItsFileAndKeepsItsTransitionsAndBox)
{
    TopLevelState walk;
    walk.load(kBehaviourDir + "walk.xml");
    // The expected text shows where each value comes from. 'Stand' and its children carry the
    // root's tag 3, while 'Stride' and its 'Swing' have tag 7 from their file. 'Stride' keeps the
    // name, box and outgoing transition given in walk.xml, but its entry code, variable, initial
    // transition and sub-state come from stride.xml.
    EXPECT_EQ("'Walk' decomposition 1 history 1 disabled 0 tag 3 sp 2 box (0 0 1 1)\n"
              "  entry 'speed = 1' during 'steps = steps + 1' exit 'speed = 0'\n"
              "  initial to 'Stand' if '' do '' label (0 0 0 0) points (0.15 0.1) (0.2 0.25)\n"
              "  variable 'speed' Real '1.5' 'Speed' 'metres per second'\n"
              "  variable 'steps' Int '4' '' ''\n"
              "  variable 'running' Bool 'true' '' ''\n"
              "  variable 'label' String 'walk' '' ''\n"
              "  variable 'direction' Vector 'Vector(0.0, 0.0, 1.0)' '' ''\n"
              "  ref name 'Legs'\n"
              "  ref name 'Arms'\n"
              "  'Stand' decomposition 0 history 0 disabled 0 tag 3 sp 0 box (0.1 0.1 0.4 0.5)\n"
              "    entry '' during '' exit ''\n"
              "    transition to 'Stride' if 'speed > 0.5' do 'steps = 0' label (0.3 0.4 0.5 0.45) points (0.4 0.2) "
              "(0.5 0.3) (0.6 0.2)\n"
              "    variable 'lift' Real '0.25' '' ''\n"
              "    'Left' decomposition 1 history 0 disabled 1 tag 3 sp 0 box (0.1 0.1 0.4 0.9)\n"
              "      entry 'lift = 1' during '' exit ''\n"
              "    'Right' decomposition 1 history 0 disabled 0 tag 3 sp 0 box (0.6 0.1 0.9 0.9)\n"
              "      entry '' during '' exit ''\n"
              "  'Stride' file 'stride' decomposition 1 history 0 disabled 0 tag 7 sp 0 box (0.6 0.1 0.9 0.5)\n"
              "    entry 'phase = 0' during '' exit ''\n"
              "    transition to 'Stand' if 'speed < 0.5' do '' label (0 0 0 0) points (0.7 0.6) (0.3 0.6)\n"
              "    initial to 'Swing' if '' do '' label (0 0 0 0) points (0.1 0.1) (0.1 0.1)\n"
              "    variable 'phase' Real '0.5' '' ''\n"
              "    'Swing' decomposition 1 history 0 disabled 0 tag 7 sp 0 box (0.2 0.2 0.8 0.8)\n"
              "      entry '' during '' exit ''\n",
              describe(walk));
    // Linked: the sibling transition reaches the file reference, the
    // reference's own initial transition its file's sub-state.
    State* stand = walk.findSubState("Stand");
    State* stride = walk.findSubState("Stride");
    ASSERT_TRUE(stand && stride);
    // Compares pointers, since the description above would read the same with unlinked
    // transitions. Links have to cross the file boundary in both directions: from an inline state
    // to the reference, and from the reference back to its sibling.
    EXPECT_EQ(stride, stand->getTransitions().front().getTarget());
    EXPECT_EQ(stand, stride->getTransitions().front().getTarget());
    EXPECT_EQ(stride->findSubState("Swing"), stride->getInitialTransitions().front().getTarget());
    EXPECT_EQ(&walk, stride->getParentState());
}

TEST_F(BehaviourFileTest, SaveThenLoadGivesBackEveryField)
{
    TopLevelState original;
    original.setName("Balance");
    // The box needs a positive width and height, or reading would replace it with the default box
    // and the round trip would fail.
    original.setBounds({0.0f, 0.0f, 1.0f, 1.0f});
    original.setDecomposition(State::kParallel);
    // These lines have no semicolons and must come back without them, although code given as
    // separate "la" elements is joined with ";" and a line break when read.
    original.setEntryCode("a = 1\nb = 2");
    original.setExitCode("done = true");
    original.getRefNames() = {"Hips", "Feet"};
    original.getVariables().add(std::make_unique<QXData::ValuePtrData>("gain", "Real", "0.5"));
    original.getVariables().add(std::make_unique<QXData::ValuePtrData>("count", "Int", "3"));
    original.getVariables().add(std::make_unique<QXData::ValuePtrData>("on", "Bool", "false"));
    original.getVariables().add(std::make_unique<QXData::ValuePtrData>("tag", "String", "left foot"));
    original.getVariables().add(std::make_unique<QXData::ValuePtrData>("aim", "Vector", "Vector(1.0, 2.0, 3.0)"));
    // The reference is added last because reading puts inline sub-states before file references.
    // In any other position the loaded order would differ from the built one.
    for (const char* name : {"Lean", "Step", "Reference"}) {
        State& sub = original.getSubStates().emplace_back();
        sub.setName(name);
        sub.setBounds({0.1f, 0.2f, 0.3f, 0.4f});
    }
    // No sub-state is added after this point, so this reference and the one to the last sub-state
    // stay valid while they are filled in.
    State& lean = original.getSubStates().front();
    lean.setDuringCode("x = x + 1");
    lean.setHistory(true);
    lean.setSp(4);
    Transition& toStep = lean.getTransitions().emplace_back();
    toStep.setResultantState("Step");
    toStep.setCondition("x > 3");
    toStep.setAction("x = 0");
    toStep.setLabelBounds({0.5f, 0.5f, 0.6f, 0.55f});
    toStep.setPoints({{0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.25f}});
    Transition& initial = original.getInitialTransitions().emplace_back();
    initial.setResultantState("Lean");
    // 0.01 is small but survives reading, whereas 0.005 would be replaced by 0.1, so these points
    // also check the lower edge.
    initial.setPoints({{0.01f, 0.02f}, {0.3f, 0.3f}});
    State& reference = original.getSubStates().back();
    // The file name is set before the flag. On a state that already is a reference, setFileName
    // reads the file and takes over its root's name, as the reload test shows, while the search
    // below needs the name 'Reference'.
    reference.setFileName("stride");
    reference.setIsFileReference(true);
    // The reference is read from its file again: only its name, file,
    // transitions and box are its own.
    Transition& back = reference.getTransitions().emplace_back();
    back.setResultantState("Lean");
    back.setPoints({{0.4f, 0.4f}, {0.2f, 0.2f}});
    // Runs once the tree is complete, since it can only reach states that are already in it. The
    // root itself gets no parent.
    original.setParentRecursively(nullptr);

    // Saving the loaded copy must give the same text again. That alone would miss a field that
    // saving drops, because it would be absent from both texts, so the descriptions are compared
    // as well.
    const std::string text = saved(original);
    TopLevelState loaded;
    loaded.loadFromString(text);
    EXPECT_EQ(text, saved(loaded));

    // Everything but the reference's file content is what was built.
    std::string built = describe(original);
    std::string read = describe(loaded);
    const std::string referenceLine = "  'Reference' file 'stride'";
    ASSERT_NE(std::string::npos, built.find(referenceLine));
    // Compares everything ahead of the reference, which is the last sub-state. If the loaded
    // description lacked that line, find would return npos and substr would keep the whole text;
    // the lookup that follows then reports the missing state.
    EXPECT_EQ(built.substr(0, built.find(referenceLine)), read.substr(0, read.find(referenceLine)));
    State* readReference = loaded.findSubState("Reference");
    ASSERT_NE(nullptr, readReference);
    // This code was not set anywhere in the test, so it can only have come from stride.xml during
    // the load.
    EXPECT_EQ("phase = 0", readReference->getEntryCode());
    EXPECT_EQ(loaded.findSubState("Lean"), readReference->getTransitions().front().getTarget());
    EXPECT_EQ(std::vector<std::string>({"Hips", "Feet"}), loaded.getRefNames());
}

TEST_F(BehaviourFileTest, TheDecompositionMarksThatMeanParallel)
{
    struct Case {
        const char* mark;
        int decomposition;
    };
    // "2" is a number other than zero and still means exclusive, so the mark can't be treated as a
    // plain true or false value. A null mark stands for an element without the attribute.
    const Case cases[] = {{"1", State::kParallel},  {"AND", State::kParallel}, {"parallel", State::kParallel},
                          {"0", State::kExclusive}, {"2", State::kExclusive},  {"OR", State::kExclusive},
                          {nullptr, State::kExclusive}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark ? c.mark : "(none)");
        // The null case has its own branch because a std::string must not be built from a null
        // pointer.
        auto state = read(c.mark ? "<cc hs=\"" + std::string(c.mark) + "\"/>" : "<cc/>");
        EXPECT_EQ(c.decomposition, state->getDecomposition());
    }
    // Written back, parallel is "1" and everything else "0".
    EXPECT_NE(std::string::npos, saved(*read("<cc hs=\"AND\"/>")).find("hs=\"1\""));
    // The spelling that was read is not kept: "2" loads as exclusive and goes out as "0", just as
    // "AND" goes out as "1".
    EXPECT_NE(std::string::npos, saved(*read("<cc hs=\"2\"/>")).find("hs=\"0\""));
}

TEST_F(BehaviourFileTest, ABoxWithoutWidthOrHeightReadsAsTheDefaultBox)
{
    const GuiBaseElement::Rect defaultBox = {0.1f, 0.1f, 0.2f, 0.3f};
    struct Case {
        const char* box;
        GuiBaseElement::Rect expected;
    };
    // A box counts only if right is greater than left and bottom greater than top. Left 0.5 with
    // right 0.5 has no width, and left 0.5 with right 0.4 is reversed; both give the whole default
    // box, not a repair of the one bad side. The edges of the last case are exact in binary, so
    // comparing floats for equality holds.
    const Case cases[] = {
        {"", defaultBox},
        {"<ll/>", defaultBox},
        {"<ll left=\"0.5\" top=\"0.1\" right=\"0.5\" bottom=\"0.9\"/>", defaultBox},
        {"<ll left=\"0.1\" top=\"0.6\" right=\"0.5\" bottom=\"0.6\"/>", defaultBox},
        {"<ll left=\"0.5\" top=\"0.1\" right=\"0.4\" bottom=\"0.9\"/>", defaultBox},
        {"<ll left=\"0.5\" top=\"0.25\" right=\"0.75\" bottom=\"0.5\"/>", {0.5f, 0.25f, 0.75f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(c.expected, read("<cc>" + std::string(c.box) + "</cc>")->getBounds());
    }
}

TEST_F(BehaviourFileTest, ControlPointsGetTheirDefaultsAndMinimum)
{
    using Points = std::vector<GuiBaseElement::Point>;
    struct Case {
        const char* points;
        Points expected;
    };
    // No "im" at all gives two default points, but one empty "im" gives a single point. A
    // coordinate that is too small becomes 0.1 and is not raised to the minimum: x values 0.005
    // and -1 both turn into 0.1, while 0.01 and 0.02 stay. Each coordinate is judged alone, so the
    // y of 0.5 beside the bad x is kept.
    const Case cases[] = {
        {"", {{0.1f, 0.1f}, {0.1f, 0.1f}}},
        {"<im/>", {{0.1f, 0.1f}}},
        {"<im x=\"0.005\" y=\"0.5\"/><im x=\"-1\" y=\"0.01\"/>", {{0.1f, 0.5f}, {0.1f, 0.01f}}},
        {"<im x=\"0.25\" y=\"0.75\"/><im x=\"0.5\" y=\"0.5\"/><im x=\"1\" y=\"0.02\"/>",
         {{0.25f, 0.75f}, {0.5f, 0.5f}, {1.0f, 0.02f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        auto state = read("<cc><mv><xa>" + std::string(c.points) + "</xa></mv></cc>");
        EXPECT_EQ(c.expected, state->getInitialTransitions().front().getPoints());
    }
}

TEST_F(BehaviourFileTest, CodeLinesWinOverTheAttribute)
{
    struct Case {
        std::string element;
        std::string entry;
        std::string action;
    };
    // The order of preference is lines, then attribute. In the second case "rk" is present but has
    // no lines, so "lo" supplies the entry code. For actions "mb" comes before "action", which is
    // why the same case gives "m" and the last one, without "mb", gives "long". A line without
    // text yields empty code.
    const std::vector<Case> cases = {
        {"<cc lo=\"c = 3\"><rk><la bq=\"a = 1\"/><la bq=\"b = 2\"/></rk><mv><xa mb=\"m\" action=\"long\">"
         "<la bq=\"x = 1\"/><la bq=\"y = 2\"/></xa></mv></cc>",
         "a = 1;\nb = 2", "x = 1;\ny = 2"},
        {"<cc lo=\"c = 3\"><rk/><mv><xa mb=\"m\" action=\"long\"/></mv></cc>", "c = 3", "m"},
        {"<cc><rk><la/></rk><mv><xa action=\"long\"/></mv></cc>", "", "long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        auto state = read(c.element);
        EXPECT_EQ(c.entry, state->getEntryCode());
        EXPECT_EQ(c.action, state->getInitialTransitions().front().getAction());
    }
    // During and exit code follow the same rule: the lines in "sm" and "yx" beat the "lt" and "sd"
    // attributes.
    auto state = read("<cc lt=\"d\" sd=\"e\"><sm><la bq=\"during\"/></sm><yx><la bq=\"exit\"/></yx></cc>");
    EXPECT_EQ("during", state->getDuringCode());
    EXPECT_EQ("exit", state->getExitCode());
}

TEST_F(BehaviourFileTest, InlineSubStatesComeBeforeFileReferences)
{
    // The file lists A, B, C, but the two kinds are read one after the other, giving A, C, B.
    // Document order holds only within each kind, so code that depends on sub-state positions has
    // to allow for this.
    auto state = read("<cc><hi><cc fk=\"A\"/><bh fk=\"B\" yr=\"stride\"/><cc fk=\"C\"/></hi></cc>");
    std::vector<std::string> names;
    for (State& sub : state->getSubStates())
        names.push_back(sub.getName());
    EXPECT_EQ(std::vector<std::string>({"A", "C", "B"}), names);
    EXPECT_EQ("stride", state->findSubState("B")->getFileName());
}

TEST_F(BehaviourFileTest, TheRootsInheritedNumberStopsAtFileReferences)
{
    // The root's 5 replaces even the 3 that A states for itself, and reaches A1 two levels down. B
    // keeps the 7 from its own file and passes it on to Swing. A root that gives no number has 1.
    auto state = read("<cc gr=\"5\"><hi><cc fk=\"A\" gr=\"3\"><hi><cc fk=\"A1\"/></hi></cc>"
                      "<bh fk=\"B\" yr=\"stride\"/></hi></cc>");
    EXPECT_EQ(5, state->getInheritedTag());
    EXPECT_EQ(5, state->findSubState("A")->getInheritedTag());
    EXPECT_EQ(5, state->findSubState("A")->findSubState("A1")->getInheritedTag());
    EXPECT_EQ(7, state->findSubState("B")->getInheritedTag());
    EXPECT_EQ(7, state->findSubState("B")->findSubState("Swing")->getInheritedTag());
    EXPECT_EQ(1, read("<cc/>")->getInheritedTag());
}

// Writes the behaviour the way a file with a name table stores it: every
// name as its number, the table's text on the root.
std::string withNameTable(State& state)
{
    // Must stay alive until saveToString has run: a table that exists during the save is what
    // makes names go out as numbers. All names have to be recorded first, because asking a table
    // for the number of an unrecorded name throws.
    NameTable table;
    std::vector<std::string> names;
    // A std::function rather than auto, so that the lambda can call itself for the sub-states.
    const std::function<void(State&)> collect = [&](State& s) {
        table.record(s.getName());
        for (const auto& v : s.getVariables())
            table.record(v->getName());
        for (auto* list : {&s.getTransitions(), &s.getInitialTransitions()})
            for (Transition& t : *list)
                table.record(t.getResultantStateID());
        for (State& sub : s.getSubStates())
            collect(sub);
    };
    collect(state);
    std::string text;
    state.saveToString(text, true);
    const std::string root = "<cc ";
    // The first "<cc " in the text is the root's, since the root precedes its sub-states. The
    // search includes the space, so it relies on the root being written with at least one
    // attribute.
    text.insert(text.find(root) + root.size(), "vw=\"" + table.toText() + "\" ");
    return text;
}

TEST_F(BehaviourFileTest, NamesGivenByNumberThroughTheFilesTableReadAsThePlainNames)
{
    TopLevelState plain;
    plain.load(kBehaviourDir + "walk.xml");
    const std::string numbered = withNameTable(plain);
    // Guards the test itself: if any state name or transition target were still written out, the
    // load below could succeed without using the table.
    ASSERT_EQ(std::string::npos, numbered.find("fk=")) << numbered;
    ASSERT_EQ(std::string::npos, numbered.find("zg=")) << numbered;

    TopLevelState read;
    read.loadFromString(numbered);
    EXPECT_EQ(describe(plain), describe(read));
    // The numbers belong to the file and not to the loaded behaviour. With no table current,
    // saving writes plain names again.
    EXPECT_EQ(saved(plain), saved(read));
    // The table's text is kept; a file without a table gets one of the
    // names it read.
    EXPECT_NE(std::string::npos, numbered.find(read.getNameTableText()));
    NameTable recorded;
    recorded.fillFromText(plain.getNameTableText());
    // Numbers start at 0 and follow the order of reading, so the root comes first and its first
    // sub-state second.
    EXPECT_EQ(0, recorded.getNumber("Walk"));
    EXPECT_EQ(1, recorded.getNumber("Stand"));
    // Only state names are recorded: not variables, nor transition targets.
    EXPECT_EQ("Name with the name 'speed' could not be found.",
              messageOf<NotFoundException>([&] { recorded.getNumber("speed"); }));
}

TEST_F(BehaviourFileTest, ABehaviourWhoseRootIsAFileReferenceReadsThatFileIntoTheRoot)
{
    TopLevelState state;
    state.load(kBehaviourDir + "reference-root.xml");
    EXPECT_TRUE(state.isFileReference());
    EXPECT_EQ("Striding", state.getName());
    EXPECT_EQ("phase = 0", state.getEntryCode());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((GuiBaseElement::Rect{0.2f, 0.2f, 0.4f, 0.4f}), state.getBounds());
    ASSERT_NE(nullptr, state.findSubState("Swing"));
}

TEST_F(BehaviourFileTest, AFailedReadLeavesTheBehaviourAsItWas)
{
    std::string oneName;
    {
        // Kept in its own block so that this table is gone before the loads below, which are
        // expected to leave no current table behind.
        NameTable numbers;
        numbers.record("Only");
        oneName = numbers.toText();
    }
    struct Case {
        std::string text;
        std::string message;
    };
    // The table with one name allows number 0 alone, so the root's 0 is accepted and the failure
    // comes later, at a sub-state's 1 or a transition's -1. That matters here: part of the input
    // has already been read when the error is raised. The encoded block contains zero bytes, so
    // its length of 8 is passed explicitly; otherwise the string would stop at the first of them.
    const std::vector<Case> cases = {
        {"<Scene/>", kIncompatible},
        {"<cc><hi><bh fk=\"Gone\" yr=\"nowhere\"/></hi></cc>",
         "BehaviourImport with the name 'nowhere' could not be found."},
        {"<cc sv=\"0\" vw=\"" + oneName + "\"><hi><cc sv=\"0\"/><cc sv=\"1\"/></hi></cc>",
         "Name number 1 is outside the name table, which holds 1 names."},
        {"<cc sv=\"0\" vw=\"" + oneName + "\"><mv><xa sv=\"-1\"/></mv></cc>",
         "Name number -1 is outside the name table, which holds 1 names."},
        {"<cc vw=\"" + ByteBlockText::encode(std::string("\x02\0\0\0One\0", 8)) + "\"/>",
         "The name table is malformed: it holds 2 names, but its block ends within name 1."},
        {"<cc><hi><bh fk=\"Loop\" yr=\"loop-a\"/></hi></cc>",
         "The behaviour file '" + canonicalizePath(kBehaviourDir + "loop-a.xml") +
             "' refers back to itself through its file references."},
    };
    // Starts with a full behaviour so that a partial overwrite would show. The same state is used
    // for all cases, so each one also begins with whatever the failure before it left.
    TopLevelState state;
    state.load(kBehaviourDir + "walk.xml");
    const std::string before = saved(state);
    const std::string tableBefore = state.getNameTableText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.message, messageOf<QXException>([&] { state.loadFromString(kDeclaration + c.text); }));
        EXPECT_EQ(before, saved(state));
        EXPECT_EQ(tableBefore, state.getNameTableText());
        // An exception must also end the table that the load had made current, or later loads and
        // saves would go through it.
        EXPECT_EQ(nullptr, NameTable::getCurrent());
    }
}

TEST_F(BehaviourFileTest, ErrorsInReferencedFilesNameTheirFile)
{
    // The strict load of a document names the file, then what was wrong.
    TopLevelState state;
    const std::string loopMessage = messageOf<QXException>([&] { state.load(kBehaviourDir + "loop-a.xml"); });
    const std::string loopPrefix = "Failed to load " + kBehaviourDir + "loop-a.xml: ";
    // rfind with position 0 looks at the very start only, so the result is 0 exactly when the
    // message begins with the prefix.
    EXPECT_EQ(0u, loopMessage.rfind(loopPrefix, 0)) << loopMessage;
    EXPECT_GT(loopMessage.size(), loopPrefix.size()) << loopMessage;
    // Read through a loader, the reason comes through.
    std::string text;
    // One loader serves several failing loads in a row, so a failure must not spoil it for the
    // next file.
    QXData::NameTableLoader loader(state, text);
    EXPECT_EQ("The behaviour file '" + canonicalizePath(kBehaviourDir + "loop-a.xml") +
                  "' refers back to itself through its file references.",
              messageOf<QXException>([&] { loader.load(kBehaviourDir + "loop-a.xml"); }));
    EXPECT_EQ("BehaviourImport with the name 'nowhere' could not be found.",
              messageOf<QXException>([&] { loader.load(kBehaviourDir + "lost-reference.xml"); }));

    TempDir dir;
    // The same kind of fault in a string load is reported as "The name table is malformed"; here
    // the message also has to carry the file's path.
    TempDir::writeFile(dir / "bad-table.xml",
                       kDeclaration + "<cc vw=\"1 11" + std::string(1, ByteBlockText::kEndMark) + "\"/>");
    EXPECT_EQ("The name table of '" + (dir / "bad-table.xml").string() +
                  "' is malformed: its text is not in the table's encoding.",
              messageOf<QXException>([&] { loader.load((dir / "bad-table.xml").string()); }));
    EXPECT_EQ("", state.getName());
}

TEST_F(BehaviourFileTest, ReloadingAFileReferenceTakesTheFilesContent)
{
    TopLevelState root;
    root.loadFromString(kDeclaration + "<cc fk=\"Root\"><hi><cc fk=\"Before\"/><bh fk=\"Ref\" yr=\"stride\">"
                                      "<df><xa zg=\"Before\"/></df>"
                                      "<ll left=\"0.5\" top=\"0.5\" right=\"0.7\" bottom=\"0.7\"/></bh></hi></cc>");
    State* reference = root.findSubState("Ref");
    ASSERT_NE(nullptr, reference);
    // Changing the file name of a reference reads the new file at once. The state object stays the
    // same and only its content is replaced, so the pointer remains usable.
    reference->setFileName("walk");
    EXPECT_EQ("walk", reference->getFileName());
    // The file's root names it; its transitions and box stay its own.
    EXPECT_EQ("Walk", reference->getName());
    // From here the state can't be found as "Ref" any more, because its name now comes from
    // walk.xml. This differs from a load of the parent, where the name given at the reference
    // wins.
    EXPECT_EQ("speed = 1", reference->getEntryCode());
    EXPECT_NE(nullptr, reference->findSubState("Stride"));
    EXPECT_EQ((GuiBaseElement::Rect{0.5f, 0.5f, 0.7f, 0.7f}), reference->getBounds());
    ASSERT_EQ(1u, reference->getTransitions().size());
    // Both ends of the kept transition must be right after the content was replaced: the target is
    // still the sibling, and the source is this state object and not a temporary one used for
    // reading.
    EXPECT_EQ(root.findSubState("Before"), reference->getTransitions().front().getTarget());
    EXPECT_EQ(reference, reference->getTransitions().front().getSource());
    EXPECT_EQ(&root, reference->getParentState());

    // A file that fails to read half-way leaves the reference as it was,
    // with its old file name; the console says why.
    const std::string before = describe(root);
    // setFileName reports a failed read on standard output instead of throwing, so the output is
    // captured just around the call and compared in full.
    testing::internal::CaptureStdout();
    reference->setFileName("lost-reference");
    EXPECT_EQ("Failed to load " + kBehaviourDir +
                  "lost-reference.xml: BehaviourImport with the name 'nowhere' could not be found.\n",
              testing::internal::GetCapturedStdout());
    EXPECT_EQ("walk", reference->getFileName());
    EXPECT_EQ(before, describe(root));
}

TEST_F(BehaviourFileTest, TheNameTableLoadNestsAndWritesTheRecordedNames)
{
    State target;
    // A value that no table text would equal, so it is clear that the load wrote its own result
    // here.
    std::string text = "untouched";
    AdvXMLParser::Document document("cc");
    AdvXMLParser::Element& root = document.getRootElement();
    root.addAttribute("fk").setValue("Top");
    root.addElement("hi").addElement("cc").addAttribute("fk").setValue("Inner");
    {
        // The inner load has to use a table of its own and then put this one back. If it recorded
        // into the outer table instead, the size checked below would be 3 and not 1.
        NameTable outer;
        outer.record("Outer");
        BehaviourLoadHelpers::loadWithNameTable(target, root, text);
        EXPECT_EQ(&outer, NameTable::getCurrent());
        EXPECT_EQ(1u, outer.size());
    }
    NameTable recorded;
    recorded.fillFromText(text);
    EXPECT_EQ(2u, recorded.size());
    EXPECT_EQ("Top", recorded.getName(0));
    EXPECT_EQ("Inner", recorded.getName(1));
    EXPECT_EQ("Top", target.getName());
}

TEST_F(BehaviourFileTest, TheNameTableLoadReadsThroughAStoredTableOrRecordsOne)
{
    std::string storedText;
    {
        // Ends before the cases run, so the loads can't find it as the current table and must work
        // from its text.
        NameTable stored;
        stored.record("Top");
        stored.record("Inner");
        storedText = stored.toText();
    }
    struct Case {
        const char* name;
        bool withTable;
        const char* expectedName;
        std::vector<std::string> expectedTable;
    };
    // With the stored table, number 1 is the second name, "Inner", and the full table is handed
    // back although "Top" is not used. Without one, the result holds just the name that was read.
    const Case cases[] = {
        {"with \"vw\": names by number", true, "Inner", {"Top", "Inner"}},
        {"without: the names read are recorded", false, "Plain", {"Plain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdvXMLParser::Document document("cc");
        AdvXMLParser::Element& root = document.getRootElement();
        if (c.withTable) {
            root.addAttribute("vw").setValue(storedText);
            root.addAttribute("sv").setIntValue(1);
        } else {
            root.addAttribute("fk").setValue("Plain");
        }
        State target;
        std::string text = "untouched";
        BehaviourLoadHelpers::loadWithNameTable(target, root, text);
        EXPECT_EQ(nullptr, NameTable::getCurrent()) << "the table ends with the load";
        EXPECT_EQ(c.expectedName, target.getName());
        if (c.withTable) {
            EXPECT_EQ(storedText, text);
        }
        // Created after the check that no table is current, and destroyed at the end of each pass,
        // so the next case starts without one too.
        NameTable written;
        written.fillFromText(text);
        ASSERT_EQ(c.expectedTable.size(), written.size());
        for (std::size_t i = 0; i < written.size(); ++i)
            EXPECT_EQ(c.expectedTable[i], written.getName(static_cast<int>(i)));
    }
}

} // namespace
