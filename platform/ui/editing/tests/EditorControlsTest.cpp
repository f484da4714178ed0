/*
 * Exercises helpers that work on controls of different kinds through their common Widget base:
 * taking the frame off and putting it back, hearing where the focus went, and setting a font. The
 * focus tests need a shown and activated form, and wait for each focus change to arrive before
 * they go on.
 */
#include "platform/ui/Font.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/editing/DateTimePicker.h"
#include "platform/ui/editing/EditorControls.h"
#include "platform/ui/editing/TextEditField.h"
#include "platform/ui/keys/HotKeyControl.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::ui::EditorControls;

namespace {

using EditorControlsTest = UiTest;

TEST_F(EditorControlsTest, FramesComeOffEveryEditorKind)
{
    platform::ui::Form form("Frames");
    platform::ui::TextEditField field(form, 1, {});
    platform::ui::DateTimePicker picker(form, 2, platform::ui::DateTimePicker::Mode::Date);
    platform::ui::HotKeyControl hotKey(form);
    // The three controls share no closer type in this list than Widget, so the helpers must find
    // the frame without knowing the kind.
    for (platform::ui::Widget* control : std::vector<platform::ui::Widget*>{&field, &picker, &hotKey}) {
        EXPECT_TRUE(EditorControls::frameShown(*control));
        EditorControls::setFrameShown(*control, false);
        EXPECT_FALSE(EditorControls::frameShown(*control));
        EditorControls::setFrameShown(*control, true);
        EXPECT_TRUE(EditorControls::frameShown(*control));
    }
}

TEST_F(EditorControlsTest, TheFocusLeavingAControlNamesWhereItWent)
{
    platform::ui::Form form("Focus");
    form.setBounds(0, 0, 300, 200);
    platform::ui::HotKeyControl hotKey(form);
    platform::ui::LineEdit other(form);
    other.setBounds(0, 60, 100, 24);
    form.show();
    form.activate();
    app().processEvents();
    std::vector<std::string> heard;
    // The pointer is compared with the other field's address, so the word recorded tells the right
    // target from a wrong window and from none.
    EditorControls::onFocusOut(hotKey, [&](platform::ui::Widget* to) {
        heard.push_back(to == &other ? "other" : (to ? "elsewhere" : "none"));
    });
    hotKey.setFocus();
    // Without this wait the focus could be moved on before the control had it, and there would be
    // no loss to hear.
    ASSERT_TRUE(waitFor([&] { return hotKey.hasFocus(); }));
    other.setFocus();
    ASSERT_TRUE(waitFor([&] { return other.hasFocus(); }));
    EXPECT_EQ(std::vector<std::string>{"other"}, heard);
    // Stopped: no more notices.
    EditorControls::onFocusOut(hotKey, nullptr);
    hotKey.setFocus();
    ASSERT_TRUE(waitFor([&] { return hotKey.hasFocus(); }));
    other.setFocus();
    ASSERT_TRUE(waitFor([&] { return other.hasFocus(); }));
    EXPECT_EQ(1u, heard.size());
}

TEST_F(EditorControlsTest, AControlTakenDownWithItsWindowTellsNoFocusLoss)
{
    platform::ui::Form form("Going");
    form.setBounds(0, 0, 300, 200);
    // The panel is held by pointer so that it can be destroyed while the hot key control, declared
    // after it, lives on to the end of the test.
    auto panel = std::make_unique<platform::ui::Panel>(form);
    panel->setBounds(0, 0, 200, 100);
    platform::ui::HotKeyControl hotKey(*panel);
    form.show();
    form.activate();
    app().processEvents();
    hotKey.setFocus();
    ASSERT_TRUE(waitFor([&] { return hotKey.hasFocus(); }));
    int notices = 0;
    // Set once the control has the focus, so that a notice counted here could come only from what
    // follows.
    EditorControls::onFocusOut(hotKey, [&](platform::ui::Widget*) { ++notices; });
    // The control's own window goes while the control object stays.
    panel.reset();
    // Gives a notice still waiting in the queue the chance to arrive before the count is read.
    app().processEvents();
    EXPECT_EQ(0, notices);
}

TEST_F(EditorControlsTest, AFontSetOnAControlSizesItsText)
{
    platform::ui::Form form("Font");
    form.setBounds(0, 0, 300, 200);
    platform::ui::TextEditField small(form, 1, {});
    platform::ui::TextEditField large(form, 2, {});
    small.setBounds(0, 0, 80, 40);
    large.setBounds(0, 50, 80, 40);
    form.show();
    form.activate();
    app().processEvents();
    EditorControls::setFont(small, platform::ui::Font("MS Sans Serif", 8));
    EditorControls::setFont(large, platform::ui::Font("MS Sans Serif", 20));
    for (platform::ui::TextEditField* field : {&small, &large}) {
        // Sixty wide letters overflow an 80-pixel field at either size. With the caret put after
        // the last one, scrolling it into view moves the start of the shown text, which measures
        // how many letters fit.
        field->setText(std::string(60, 'w'));
        field->setSelection(60, 60);
        field->scrollCaretIntoView();
    }
    // Fewer of the larger characters fit: the line starts further on.
    EXPECT_GT(large.firstVisibleColumn(), small.firstVisibleColumn());
}

} // namespace
