/*
 * Tests dialog controls that the program makes itself: a factory registered with onCreateWindow
 * builds each one, and the dialog keeps its text and state by control id. OwnedLineEdit passes
 * that text and enabled state to a real LineEdit and sends typing back through typeText, while
 * OwnedPlainControl supplies nothing but its widget. The first test works without a window; the
 * others change state first, call createModeless, and then compare the widgets with what the
 * dialog kept.
 */
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/Widget.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace platform::ui;

constexpr int kOwnedEditId = 3100;
constexpr int kPlainEditId = 3101;
constexpr int kOwnedStayingId = 3102;

DialogTemplate ownedControlsTemplate()
{
    return {79,
            "Owned",
            160,
            80,
            {{DialogControlKind::Window, kOwnedEditId, "", {8, 8, 100, 12}},
             {DialogControlKind::Edit, kPlainEditId, "plain", {8, 26, 100, 12}},
             {DialogControlKind::Window, kOwnedStayingId, "", {8, 44, 100, 12}},
             {DialogControlKind::Button, kDialogIdOk, "OK", {110, 60, 44, 14}, true}}};
}

// An edit the owner makes, showing what the dialog keeps for it and
// handing what is typed back to the dialog.
class OwnedLineEdit : public DialogWindowControl {
public:
    // The callback holds the dialog by reference, so the dialog must outlive any edit this control
    // can still report. The id is captured by value because the parameter ends with the
    // constructor.
    OwnedLineEdit(Widget& parent, TemplateDialog& dialog, int controlId) : m_edit(parent)
    {
        m_edit.onEdit([&dialog, controlId](const std::string& text) { dialog.typeText(controlId, text); });
    }
    Widget& widget() override { return m_edit; }
    void showText(const std::string& text) override
    {
        // Counted before the comparison, so a text the edit already has still raises the count.
        ++textsShown;
        // Typed text goes to the dialog; if the dialog shows it back, the edit already holds it
        // and is not set a second time.
        if (m_edit.text() != text)
            m_edit.setText(text);
    }
    void showEnabled(bool enabled) override { m_edit.setEnabled(enabled); }
    LineEdit& edit() { return m_edit; }
    int textsShown = 0;

private:
    LineEdit m_edit;
};

// A control that shows no text: the dialog's text passes it by.
class OwnedPlainControl : public DialogWindowControl {
public:
    explicit OwnedPlainControl(Widget& parent) : m_panel(parent) {}
    Widget& widget() override { return m_panel; }

private:
    Panel m_panel;
};

// The callbacks registered here capture this, so they are valid only while the object stays at the
// address where it was constructed.
struct OwnedDialog {
    TemplateDialog dialog{ownedControlsTemplate()};
    // Not an owner: it is null until the factory has run, and usable only while the control handed
    // to the dialog lives.
    OwnedLineEdit* owned = nullptr;
    int edits = 0;
    OwnedDialog()
    {
        dialog.onCreateWindow(kOwnedEditId, [this](Widget& parent) {
            auto made = std::make_unique<OwnedLineEdit>(parent, dialog, kOwnedEditId);
            // Read before the return, which passes the ownership on.
            owned = made.get();
            return made;
        });
        dialog.onCreateWindow(kOwnedStayingId,
                              [](Widget& parent) { return std::make_unique<OwnedPlainControl>(parent); });
        dialog.onEditChange(kOwnedEditId, [this] { ++edits; });
    }
};

TEST(TemplateDialogOwnedControlsTest, TheDialogKeepsTheTextOfAnOwnedControlWithoutAWindow)
{
    OwnedDialog owned;
    EXPECT_EQ("", owned.dialog.text(kOwnedEditId));
    owned.dialog.setText(kOwnedEditId, "kept");
    EXPECT_EQ("kept", owned.dialog.text(kOwnedEditId));
    // A text set by the program is no edit, so the count is still 0; the typeText below raises it
    // to 1.
    EXPECT_EQ(0, owned.edits);
    owned.dialog.typeText(kOwnedEditId, "typed");
    EXPECT_EQ("typed", owned.dialog.text(kOwnedEditId));
    EXPECT_EQ(1, owned.edits);
    // Disabled, it takes no typing.
    owned.dialog.setEnabled(kOwnedEditId, false);
    owned.dialog.typeText(kOwnedEditId, "refused");
    EXPECT_EQ("typed", owned.dialog.text(kOwnedEditId));
    EXPECT_EQ(1, owned.edits);
}

using TemplateDialogOwnedWindowTest = UiTest;

TEST_F(TemplateDialogOwnedWindowTest, TheOwnedControlShowsTheKeptTextAndStateAndHandsTypingBack)
{
    OwnedDialog owned;
    // Both calls come before there is a window, so the values found in the edit later can only be
    // those the dialog kept.
    owned.dialog.setText(kOwnedEditId, "before");
    owned.dialog.setEnabled(kOwnedEditId, false);
    ASSERT_TRUE(owned.dialog.createModeless());
    ASSERT_NE(nullptr, owned.owned);
    LineEdit& edit = owned.owned->edit();
    EXPECT_EQ("before", edit.text());
    EXPECT_FALSE(edit.enabled());
    owned.dialog.setEnabled(kOwnedEditId, true);
    owned.dialog.setText(kOwnedEditId, "after");
    EXPECT_TRUE(edit.enabled());
    EXPECT_EQ("after", edit.text());
    // The test touches only the edit; the text reaches the dialog through the onEdit callback that
    // OwnedLineEdit installed.
    edit.typeText("person");
    EXPECT_EQ("person", owned.dialog.text(kOwnedEditId));
    // Typed key by key: the dialog hears each one.
    EXPECT_GT(owned.edits, 0);
    EXPECT_GT(owned.owned->textsShown, 0);
}

TEST_F(TemplateDialogOwnedWindowTest, AHiddenControlIsHiddenInTheWindowUntilShownAgain)
{
    OwnedDialog owned;
    EXPECT_TRUE(owned.dialog.isVisible(kPlainEditId));
    owned.dialog.setVisible(kPlainEditId, false);
    owned.dialog.setVisible(kOwnedEditId, false);
    EXPECT_FALSE(owned.dialog.isVisible(kPlainEditId));
    ASSERT_TRUE(owned.dialog.createModeless());
    Widget* plain = owned.dialog.shownControl(kPlainEditId);
    Widget* made = owned.dialog.shownControl(kOwnedEditId);
    Widget* staying = owned.dialog.shownControl(kOwnedStayingId);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, made);
    ASSERT_NE(nullptr, staying);
    EXPECT_FALSE(plain->visible());
    EXPECT_FALSE(made->visible());
    EXPECT_TRUE(staying->visible());
    owned.dialog.setVisible(kPlainEditId, true);
    EXPECT_TRUE(plain->visible());
    EXPECT_TRUE(owned.dialog.isVisible(kPlainEditId));
    // Showing the plain edit again must not bring back the other control that was hidden.
    EXPECT_FALSE(made->visible());
    // A control the program never hid keeps what its window did with it.
    staying->setVisible(false);
    owned.dialog.setText(kPlainEditId, "changed");
    EXPECT_FALSE(staying->visible());
}

} // namespace
