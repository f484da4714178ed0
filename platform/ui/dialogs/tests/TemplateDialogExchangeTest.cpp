/*
 * Tests how values and answers pass between a template dialog, its program and the person using
 * it. The first tests need no window: they set, type and click on the dialog itself, or let a
 * dialog hook act for the person while run waits for the answer. The later ones show the window,
 * run it modally or modelessly or as a child of a pane, and check that both sides hold the same
 * state. For a modal run the person's action is posted to the GUI thread first, because run
 * returns only after the dialog has ended.
 */
#include "platform/ui/buttons/CheckBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace platform::ui;

constexpr int kExchangeNameId = 300;
constexpr int kExchangeCountId = 301;
constexpr int kExchangeBoxId = 302;
constexpr int kExchangeApplyId = 303;
constexpr int kExchangeCustomId = 304;
constexpr int kExchangeNoteId = 305;

// Two edits differ only in the digits-only flag, which is the last value of the count field. The
// Window entry has no content of its own and is filled by an onCreateWindow callback. OK is marked
// as the default button, which Enter clicks.
DialogTemplate exchangeTemplate()
{
    return {90,
            "Exchange",
            150,
            80,
            {{DialogControlKind::Edit, kExchangeNameId, "", {7, 7, 80, 12}},
             {DialogControlKind::Edit, kExchangeCountId, "", {7, 22, 40, 12}, false, true},
             {DialogControlKind::Window, kExchangeCustomId, "", {49, 22, 11, 12}},
             {DialogControlKind::CheckBox, kExchangeBoxId, "Use it", {7, 38, 60, 10}},
             {DialogControlKind::Button, kExchangeApplyId, "Apply", {7, 58, 40, 14}},
             {DialogControlKind::Button, kDialogIdOk, "OK", {52, 58, 40, 14}, true},
             {DialogControlKind::Button, kDialogIdCancel, "Cancel", {97, 58, 40, 14}},
             {DialogControlKind::Label, kExchangeNoteId, "Static", {70, 38, 70, 8}}}};
}

// Clears the dialog hook when the test ends, also after a failed assertion, since the hooks refer
// to the test's locals.
struct ClearExchangeHook {
    ~ClearExchangeHook() { setDialogHook({}); }
};

TEST(TemplateDialogExchangeTest, AnEditsTextReadsAsADecimalIntegerOrZero)
{
    // The whole text must be a number with at most one sign, so "12a", " 3" and "+-3" all read as
    // 0 and not as a partial value. 2147483647 is the largest int; one more doesn't fit and gives
    // 0, while -2147483648 just fits.
    const struct {
        const char* text;
        int number;
    } cases[] = {{"42", 42},   {"-7", -7}, {"+5", 5},         {"0", 0},   {"12a", 0},           {"", 0},
                 {" 3", 0},    {"+-3", 0}, {"2147483647", 2147483647}, {"2147483648", 0}, {"-2147483648", -2147483648}};
    TemplateDialog dialog(exchangeTemplate());
    for (const auto& c : cases) {
        dialog.setText(kExchangeNameId, c.text);
        EXPECT_EQ(c.number, dialog.number(kExchangeNameId)) << "\"" << c.text << "\"";
    }
    dialog.setNumber(kExchangeNameId, -12);
    EXPECT_EQ("-12", dialog.text(kExchangeNameId));
}

TEST(TemplateDialogExchangeTest, LabelsAndTheCaptionTakeNewTextsButButtonsKeepTheirs)
{
    TemplateDialog dialog(exchangeTemplate());
    EXPECT_EQ("Static", dialog.text(kExchangeNoteId));
    dialog.setText(kExchangeNoteId, "Initialising...");
    EXPECT_EQ("Initialising...", dialog.text(kExchangeNoteId));
    // Ignored without an error: setText changes labels and edits, but a button keeps the caption
    // from its template.
    dialog.setText(kDialogIdOk, "Go");
    EXPECT_EQ("OK", dialog.text(kDialogIdOk));
    EXPECT_EQ("Exchange", dialog.title());
    dialog.setTitle("Save Progress");
    EXPECT_EQ("Save Progress", dialog.title());
}

TEST(TemplateDialogExchangeTest, CheckBoxesToggleOnClicksAndTakeTheProgramsSettingQuietly)
{
    TemplateDialog dialog(exchangeTemplate());
    int handled = 0;
    dialog.onClick(kExchangeBoxId, [&] { ++handled; });
    EXPECT_FALSE(dialog.isChecked(kExchangeBoxId));
    // The program's own setting doesn't run the click handler, so a handler can't be set off by
    // filling in the dialog.
    dialog.setChecked(kExchangeBoxId, true);
    EXPECT_TRUE(dialog.isChecked(kExchangeBoxId));
    EXPECT_EQ(0, handled);
    // A click flips the box first and then runs the handler, so the state goes from true to false
    // and the count to 1.
    dialog.click(kExchangeBoxId);
    EXPECT_FALSE(dialog.isChecked(kExchangeBoxId));
    EXPECT_EQ(1, handled);
    dialog.setEnabled(kExchangeBoxId, false);
    // On a disabled box a click does neither: the state stays false and the count stays 1.
    dialog.click(kExchangeBoxId);
    EXPECT_FALSE(dialog.isChecked(kExchangeBoxId));
    EXPECT_EQ(1, handled);
}

TEST(TemplateDialogExchangeTest, ADigitsOnlyEditKeepsTheTypedDigits)
{
    TemplateDialog dialog(exchangeTemplate());
    // The letter, the minus sign and the trailing space are dropped one by one and the digits keep
    // their order. The edit without the flag takes the same kind of text whole.
    dialog.typeText(kExchangeCountId, "1a2-3 ");
    EXPECT_EQ("123", dialog.text(kExchangeCountId));
    dialog.typeText(kExchangeNameId, "1a2-3");
    EXPECT_EQ("1a2-3", dialog.text(kExchangeNameId));
    // The program's own text is not typing.
    dialog.setText(kExchangeCountId, "-4");
    EXPECT_EQ("-4", dialog.text(kExchangeCountId));
}

TEST(TemplateDialogExchangeTest, AnInitialisationThatEndsTheDialogShowsNothing)
{
    ClearExchangeHook clear;
    bool asked = false;
    // The hook would be asked if the dialog got as far as being shown, so the flag staying false
    // proves that run stopped after the initialisation.
    setDialogHook([&](TemplateDialog&) { asked = true; });
    for (const int result : {kDialogIdOk, kDialogIdCancel}) {
        TemplateDialog dialog(exchangeTemplate());
        // Ending inside the initialisation settles the result before anyone could answer, and run
        // returns exactly the value given to end.
        dialog.onInit([&] { dialog.end(result); });
        EXPECT_EQ(result, dialog.run());
    }
    EXPECT_FALSE(asked);
}

TEST(TemplateDialogExchangeTest, AnOkHandlerMayRefuseToClose)
{
    ClearExchangeHook clear;
    TemplateDialog dialog(exchangeTemplate());
    int refusals = 0;
    // Once OK has a handler of its own, clicking it no longer closes the dialog by itself. The
    // handler has to call end, and returning without that call is how it refuses.
    dialog.onClick(kDialogIdOk, [&] {
        if (dialog.text(kExchangeNameId).empty()) {
            ++refusals;
            return;
        }
        dialog.end(kDialogIdOk);
    });
    // Plays the person while run is in progress: the first OK meets an empty name and is refused,
    // and the second comes after typing and ends the dialog.
    setDialogHook([&](TemplateDialog& shown) {
        shown.click(kDialogIdOk);
        EXPECT_FALSE(shown.ended());
        shown.typeText(kExchangeNameId, "walk");
        shown.click(kDialogIdOk);
        EXPECT_TRUE(shown.ended());
    });
    EXPECT_EQ(kDialogIdOk, dialog.run());
    EXPECT_EQ(1, refusals);
}

TEST(TemplateDialogExchangeTest, EnterAndEscapeAnswerUnlessTheDialogSaysOtherwise)
{
    ClearExchangeHook clear;
    // Without an own handler Enter gives OK and Escape gives Cancel, even when the template has no
    // Cancel button. An own handler replaces that behaviour, so the key ends nothing. The result
    // is then Cancel because the hook returns with the dialog still open.
    const struct {
        DialogKey key;
        bool ownHandler;
        bool withoutCancelButton;
        int result;
        bool ended;
    } cases[] = {
        {DialogKey::Enter, false, false, kDialogIdOk, true},
        {DialogKey::Escape, false, false, kDialogIdCancel, true},
        {DialogKey::Escape, false, true, kDialogIdCancel, true},
        {DialogKey::Enter, true, false, kDialogIdCancel, false},
        {DialogKey::Escape, true, false, kDialogIdCancel, false},
    };
    for (const auto& c : cases) {
        DialogTemplate source = exchangeTemplate();
        if (c.withoutCancelButton)
            std::erase_if(source.controls,
                          [](const DialogControlTemplate& control) { return control.id == kDialogIdCancel; });
        TemplateDialog dialog(source);
        int own = 0;
        if (c.ownHandler)
            dialog.onKey(c.key, [&] { ++own; });
        bool ended = false;
        setDialogHook([&](TemplateDialog& shown) {
            shown.pressKey(c.key);
            // Read inside the hook, since run also returns Cancel for a dialog that was never
            // ended; this is what tells the two apart.
            ended = shown.ended();
        });
        EXPECT_EQ(c.result, dialog.run()) << static_cast<int>(c.key) << " " << c.ownHandler;
        EXPECT_EQ(c.ended, ended);
        EXPECT_EQ(c.ownHandler ? 1 : 0, own);
    }
}

using TemplateDialogShownTest = UiTest;

TEST_F(TemplateDialogShownTest, EnterInTheShownWindowClicksTheDefaultButton)
{
    TemplateDialog dialog(exchangeTemplate());
    std::string typed;
    dialog.onClick(kDialogIdOk, [&] {
        typed = dialog.text(kExchangeNameId);
        dialog.end(kDialogIdOk);
    });
    // Posted before run is called, so that it is carried out by the event loop inside run, when
    // the window exists.
    GuiThread::post([&] {
        ASSERT_NE(dialog.window(), nullptr);
        pressKeys(*dialog.window(), "Return");
    });
    EXPECT_EQ(kDialogIdOk, dialog.run());
    // The same dialog is run again after it ended with OK. The second run must start unended and
    // take its own answer.
    GuiThread::post([&] { pressKeys(*dialog.window(), "Escape"); });
    EXPECT_EQ(kDialogIdCancel, dialog.run());
}

// Wraps a line edit so that the test can read the bounds the dialog gave it.
class RecordedWindowControl : public DialogWindowControl {
public:
    explicit RecordedWindowControl(Widget& parent) : edit(parent) {}
    Widget& widget() override { return edit; }
    LineEdit edit;
};

TEST_F(TemplateDialogShownTest, AWindowControlIsMadeInsideTheDialogAtItsTemplatePosition)
{
    TemplateDialog dialog(exchangeTemplate());
    std::vector<std::vector<int>> bounds;
    // Borrowed pointer for looking at the control; the control itself is handed to the dialog as a
    // unique_ptr.
    RecordedWindowControl* last = nullptr;
    dialog.onCreateWindow(kExchangeCustomId, [&](Widget& parent) {
        auto made = std::make_unique<RecordedWindowControl>(parent);
        last = made.get();
        return made;
    });
    for (int run = 0; run < 2; ++run) {
        GuiThread::post([&] {
            ASSERT_NE(last, nullptr);
            bounds.push_back({last->edit.left(), last->edit.top(), last->edit.width(), last->edit.height()});
            dialog.click(kDialogIdCancel);
        });
        dialog.run();
        // Cleared so that the null check in the second pass proves the callback made a new control
        // for that run.
        last = nullptr;
    }
    // The same numbers as the Window entry in the template, converted to pixels for comparison
    // with the real widget.
    const PixelBounds expected = toPixels({49, 22, 11, 12});
    ASSERT_EQ(2u, bounds.size());
    EXPECT_EQ((std::vector<int>{expected.left, expected.top, expected.width, expected.height}), bounds[0]);
    EXPECT_EQ(bounds[0], bounds[1]);
}

TEST_F(TemplateDialogShownTest, AModelessDialogIsMadeOnceAndKeepsItsStateWhileHidden)
{
    TemplateDialog dialog(exchangeTemplate());
    int initialised = 0;
    dialog.onInit([&] {
        ++initialised;
        dialog.setText(kExchangeNameId, "first");
    });
    EXPECT_TRUE(dialog.createModeless());
    // The window already exists, so a second call returns false and changes nothing. The
    // initialisation count of 1 further down confirms it.
    EXPECT_FALSE(dialog.createModeless());
    ASSERT_NE(dialog.window(), nullptr);
    dialog.show();
    EXPECT_TRUE(dialog.shown());
    EXPECT_TRUE(dialog.window()->visible());
    // Typed over "first" from the initialisation. If showing the dialog again ran that step once
    // more, the text would be back to "first".
    dialog.typeText(kExchangeNameId, "typed");
    dialog.click(kExchangeBoxId);
    dialog.hide();
    EXPECT_FALSE(dialog.shown());
    EXPECT_FALSE(dialog.window()->visible());
    // Set while the window is hidden, and it must be on the caption when the window comes back.
    dialog.setTitle("Kept");
    dialog.show();
    EXPECT_EQ("Kept", static_cast<Form*>(dialog.window())->caption());
    EXPECT_EQ(1, initialised);
    EXPECT_EQ("typed", dialog.text(kExchangeNameId));
    EXPECT_TRUE(dialog.isChecked(kExchangeBoxId));
}

TEST_F(TemplateDialogShownTest, WhatThePersonDoesInTheWindowReachesTheDialogAtOnce)
{
    TemplateDialog dialog(exchangeTemplate());
    ASSERT_TRUE(dialog.createModeless());
    dialog.show();
    auto* name = dynamic_cast<LineEdit*>(dialog.shownControl(kExchangeNameId));
    auto* box = dynamic_cast<CheckBox*>(dialog.shownControl(kExchangeBoxId));
    ASSERT_NE(nullptr, name);
    ASSERT_NE(nullptr, box);
    // Acts on the real widget and not on the dialog. The dialog must know the new text right away,
    // without the window having to close.
    name->typeText("walk");
    EXPECT_EQ("walk", dialog.text(kExchangeNameId));
    box->click();
    EXPECT_TRUE(dialog.isChecked(kExchangeBoxId));
    // The other direction: a value set by the program appears in the shown widget, and the name
    // typed by the person is left as it was.
    dialog.setNumber(kExchangeCountId, 12);
    EXPECT_EQ("walk", name->text());
    EXPECT_EQ("12", dynamic_cast<LineEdit*>(dialog.shownControl(kExchangeCountId))->text());
    // An id that isn't in the template is reported by an exception and not by a null pointer.
    EXPECT_THROW(dialog.shownControl(999), std::out_of_range);
}

TEST_F(TemplateDialogShownTest, AnEditTellsOfThePersonsEditsOnly)
{
    Form form("Edits");
    LineEdit edit(form);
    std::vector<std::string> edits;
    edit.onEdit([&](const std::string& text) { edits.push_back(text); });
    // Must not reach the callback. Only the typed "ab" is recorded, as one entry and not one for
    // each letter.
    edit.setText("set");
    edit.typeText("ab");
    EXPECT_EQ((std::vector<std::string>{"ab"}), edits);
}

TEST_F(TemplateDialogShownTest, AChildDialogLivesInsideItsPane)
{
    Form pane("Pane");
    pane.setClientSize(300, 200);
    Panel area(pane);
    area.setBounds(10, 10, 280, 180);
    pane.show();
    TemplateDialog dialog(exchangeTemplate());
    EXPECT_TRUE(dialog.createChild(area));
    // A dialog already made as a child can't be made modeless as well.
    EXPECT_FALSE(dialog.createModeless());
    ASSERT_NE(dialog.window(), nullptr);
    // Creating the child doesn't show it; that takes a call to show.
    EXPECT_FALSE(dialog.window()->visible());
    dialog.show();
    EXPECT_TRUE(dialog.window()->visible());
    const PixelBounds client = toPixels({0, 0, 150, 80});
    // The position is relative to the pane, so it is 0 although the pane itself sits at 10.
    EXPECT_EQ(0, dialog.window()->left());
    EXPECT_EQ(client.width, dialog.window()->width());
    dialog.hide();
    EXPECT_FALSE(dialog.window()->visible());
}

TEST_F(TemplateDialogShownTest, TheShownWindowCarriesTheDialogsIcons)
{
    TemplateDialog dialog(exchangeTemplate());
    Image big(32, 32);
    Image small(16, 16);
    // The icons are set during initialisation, before the posted check reads them from the shown
    // window.
    dialog.onInit([&] { dialog.setIcons(big, small); });
    std::vector<std::pair<int, int>> sizes;
    GuiThread::post([&] {
        sizes = static_cast<Form*>(dialog.window())->iconSizes();
        dialog.click(kDialogIdOk);
    });
    EXPECT_EQ(kDialogIdOk, dialog.run());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{16, 16}, {32, 32}}), sizes);
}

TEST_F(TemplateDialogShownTest, ADigitsOnlyEditRefusesOtherKeys)
{
    Form form("Digits");
    LineEdit edit(form);
    edit.setDigitsOnly(true);
    edit.typeText("4x5-6");
    EXPECT_EQ("456", edit.text());
    // The digits-only rule applies to typing; a text set by the program goes in as it is.
    // Switching the rule off lets the next typed "4x" through whole.
    edit.setText("ab");
    EXPECT_EQ("ab", edit.text());
    edit.setDigitsOnly(false);
    edit.typeText("4x");
    EXPECT_EQ("4x", edit.text());
}

} // namespace
