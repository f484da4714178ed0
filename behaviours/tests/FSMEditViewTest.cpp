/*
 * Checks the drawing options of FSMEditView from two sides: the plain C++ accessors and the
 * properties registered under "FSMEditView" in the secondary ReflectionRegistry. The property
 * tests look an option up by name, which yields a ValuePtr tied to a view, and then read or assign
 * through that value's type. The code window font size and the current view are static, so a test
 * that changes the font size first takes a CodeWindowFontSizeKept. The remaining tests cover
 * repaint requests and the lifetime of the current view.
 */
#include "behaviours/FSMEditView.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/values/ConversionException.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "behaviours/FSMEditViewWindow.h"
#include "behaviours/tests/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using ExprParser::ValuePtr;
using StateMachineEditor::FSMEditView;

namespace {

// Keep "drawVariables" in this list: the test of a second registration expects it in the error
// message as the first name to clash. The expected count of 7 there has to follow the number of
// options.
const char* const kOptionNames[] = {"drawVariables",  "drawActions", "drawDepth",         "drawConditions",
                                   "drawConditionNumber", "fontSize", "codeWindowFontSize"};

// The result refers to the view instead of holding a copy of the option, so a later assign through
// it changes the view. The view must therefore outlive it.
ValuePtr option(FSMEditView& view, const std::string& name)
{
    ValuePtr out;
    ReflectionRegistry::getSecondaryInstance().getSymbol(out, &view, name, nullptr);
    return out;
}

std::string asText(const ValuePtr& h)
{
    std::string out;
    return h.getType()->getString(out, h);
}

ValuePtr intValue(int value)
{
    ValuePtr h;
    h.setInt(value);
    return h;
}

ValuePtr boolValue(bool value)
{
    ValuePtr h;
    h.setBool(value);
    return h;
}

// Puts the shared code-window font size back after a test.
class CodeWindowFontSizeKept {
public:
    // The size is put back by the destructor, so it is also restored when a failed ASSERT leaves
    // the test early.
    CodeWindowFontSizeKept() : m_before(FSMEditView::getCodeWindowFontSize()) {}
    ~CodeWindowFontSizeKept() { FSMEditView::setCodeWindowFontSize(m_before); }

private:
    std::int32_t m_before;
};

// Counts the calls that arrive from the view, which tells a repaint that was passed on from a mere
// change of the out-of-date flag.
class CountingWindow : public StateMachineEditor::FSMEditViewWindow {
public:
    void repaintBehaviour() override { ++repaints; }
    int repaints = 0;
};

class FSMEditViewTest : public testing::Test {
protected:
    // Registration must happen once per process, because registering the same names again throws
    // DuplicateNameException.
    void SetUp() override { behaviourtest::registerOnce(); }
};

TEST_F(FSMEditViewTest, ANewViewDrawsAsTheEditorDoesWithoutAView)
{
    const FSMEditView view;
    EXPECT_FALSE(view.drawVariables());
    EXPECT_FALSE(view.drawActions());
    EXPECT_FALSE(view.drawConditions());
    EXPECT_FALSE(view.drawConditionNumber());
    EXPECT_EQ(2, view.getDrawDepth());
    EXPECT_EQ(10, view.getFontSize());
    EXPECT_FALSE(view.isDrawingOutOfDate());
}

// The second run stops at the first name that already exists, so the exception must name
// drawVariables.
TEST_F(FSMEditViewTest, TheSevenOptionsAreRegisteredOnceAndASecondRunFailsAtTheFirst)
{
    for (const char* name : kOptionNames) {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, ReflectionRegistry::getSecondaryInstance().findBinding("FSMEditView", name));
    }
    try {
        FSMEditView::registerProperties();
        FAIL() << "a second registration must throw";
    } catch (const DuplicateNameException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("'drawVariables'")) << e.what();
    }
    // Still 7 names after the failed run, so it left no duplicates behind.
    std::vector<std::string> names;
    ReflectionRegistry::getSecondaryInstance().collectSymbolNames("FSMEditView", names);
    EXPECT_EQ(7u, names.size());
}

TEST_F(FSMEditViewTest, OptionsReadAsRealIntAndText)
{
    const CodeWindowFontSizeKept kept;
    FSMEditView view;
    view.setDrawVariables(true);
    view.setDrawActions(false);
    // A negative depth is kept as given; the drawDepth row below expects -3 back, not a value
    // clamped to 0.
    view.setDrawDepth(-3);
    view.setDrawConditions(true);
    view.setDrawConditionNumber(false);
    EXPECT_EQ(12, view.setFontSize(12));
    FSMEditView::setCodeWindowFontSize(14);
    struct Row {
        const char* name;
        float real;
        int integer;
        const char* text;
        int kind; // of the value type
    };
    const Row rows[] = {
        {"drawVariables", 1.0f, 1, "true", ExprParser::ValueKinds::Bool},
        {"drawActions", 0.0f, 0, "false", ExprParser::ValueKinds::Bool},
        {"drawDepth", -3.0f, -3, "-3", ExprParser::ValueKinds::Int},
        {"drawConditions", 1.0f, 1, "true", ExprParser::ValueKinds::Bool},
        {"drawConditionNumber", 0.0f, 0, "false", ExprParser::ValueKinds::Bool},
        {"fontSize", 12.0f, 12, "12", ExprParser::ValueKinds::Int},
        {"codeWindowFontSize", 14.0f, 14, "14", ExprParser::ValueKinds::Int},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ValuePtr h = option(view, row.name);
        ASSERT_NE(nullptr, h.getType());
        EXPECT_EQ(row.real, h.getType()->getReal(h));
        EXPECT_EQ(row.integer, h.getType()->getInt(h));
        EXPECT_EQ(row.text, asText(h));
        // getValueType gives the type of the value behind the property, so a flag reports Bool
        // although it also reads as 1.0, 1 and "true".
        EXPECT_EQ(row.kind, h.getType()->getValueType(h)->getKind());
        EXPECT_THROW(h.getType()->getVector3(h), ExprParser::ConversionException);
    }
}

// The target option decides the conversion. A number option rounds reals, parses text and takes
// true as 1. A flag takes a nonzero number as true, and text only when it spells "true" in either
// case shown, so "yes" gives false.
TEST_F(FSMEditViewTest, WritesConvertTheGivenValue)
{
    struct Row {
        const char* name;
        ValuePtr value;
        const char* stored; // read back as text
    };
    const Row rows[] = {
        {"drawDepth", ValuePtr(2.5f), "3"},      // rounded half away from zero
        {"drawDepth", ValuePtr(-2.5f), "-3"},
        {"fontSize", ValuePtr("7"), "7"},
        {"fontSize", boolValue(true), "1"},
        {"drawConditions", ValuePtr("TRUE"), "true"},
        {"drawConditions", ValuePtr("yes"), "false"},
        {"drawActions", intValue(5), "true"},
        {"drawActions", ValuePtr(0.0f), "false"},
        {"drawConditionNumber", ValuePtr("true"), "true"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name + (" <- " + asText(row.value)));
        FSMEditView view;
        // Set to true beforehand so that the row writing 0.0 to drawActions has something to
        // change; a new view starts with false.
        view.setDrawActions(true);
        ValuePtr h = option(view, row.name);
        h.getType()->assign(h, row.value);
        // Looks the option up afresh, which proves that the write reached the view and not just
        // the value in h.
        EXPECT_EQ(row.stored, asText(option(view, row.name)));
    }
}

// Writes through one view's property and reads the result both from the static getter and through
// another view.
TEST_F(FSMEditViewTest, TheCodeWindowFontSizeIsSharedByEveryView)
{
    const CodeWindowFontSizeKept kept;
    FSMEditView one;
    FSMEditView other;
    ValuePtr h = option(one, "codeWindowFontSize");
    h.getType()->assign(h, intValue(16));
    EXPECT_EQ(16, FSMEditView::getCodeWindowFontSize());
    EXPECT_EQ("16", asText(option(other, "codeWindowFontSize")));
}

TEST(FSMEditViewDeathTest, ANewProcessStartsWithCodeWindowFontSizeTen)
{
    // The threadsafe style runs the test binary again for the child, so the static size has its
    // initial value there whatever earlier tests in this process did to it. The child reports the
    // comparison through its exit code.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(FSMEditView::getCodeWindowFontSize() == 10 ? 0 : 1), testing::ExitedWithCode(0), "");
}

// Even codeWindowFontSize, whose storage needs no view, must refuse access when the value has no
// view behind it.
TEST_F(FSMEditViewTest, WithoutAViewEveryReadAndWriteIsAnInvalidUse)
{
    const CodeWindowFontSizeKept kept;
    // 11 differs from both the initial 10 and the 20 written below, so a write that slipped
    // through would show in the last check.
    FSMEditView::setCodeWindowFontSize(11);
    for (const char* name : kOptionNames) {
        SCOPED_TRACE(name);
        ValuePtr h;
        // Sets only the property binding as the type and gives no view, which is what makes each
        // access below throw.
        h.setTypeWord(ReflectionRegistry::getSecondaryInstance().findBinding("FSMEditView", name));
        ASSERT_NE(nullptr, h.getType());
        EXPECT_THROW(h.getType()->getInt(h), ExprParser::ValuePtrType::Exception);
        EXPECT_THROW(asText(h), ExprParser::ValuePtrType::Exception);
        EXPECT_THROW(h.getType()->assign(h, intValue(20)), ExprParser::ValuePtrType::Exception);
    }
    EXPECT_EQ(11, FSMEditView::getCodeWindowFontSize());
}

TEST_F(FSMEditViewTest, ARepaintRequestReachesTheRegisteredWindow)
{
    FSMEditView view;
    view.requestRepaint(); // no window: only the flag
    EXPECT_TRUE(view.isDrawingOutOfDate());

    CountingWindow window;
    view.setWindow(&window);
    // The flag is still set from the first request; clearing it lets the next check show that a
    // request with a window sets it too.
    view.setDrawingOutOfDate(false);
    view.requestRepaint();
    EXPECT_TRUE(view.isDrawingOutOfDate());
    EXPECT_EQ(1, window.repaints);
    view.setDrawDepth(5);
    EXPECT_EQ(1, window.repaints) << "setters never repaint";
}

TEST_F(FSMEditViewTest, OneViewShowsTheBehaviourUntilItGoes)
{
    EXPECT_EQ(nullptr, FSMEditView::getCurrentView());
    {
        FSMEditView view;
        FSMEditView::setCurrentView(&view);
        EXPECT_EQ(&view, FSMEditView::getCurrentView());
    }
    // The destructor of the view must clear the static pointer, or it would be left pointing at a
    // destroyed view.
    EXPECT_EQ(nullptr, FSMEditView::getCurrentView());
}

} // namespace
