#include "platform/ui/buttons/DialogKeys.h"
#include "platform/ui/buttons/Button.h"
#include "platform/ui/editing/SpinEdit.h"
#include "platform/ui/Form.h"

#include "platform/ui/tests/support/PersonInput.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform::ui;

using DialogKeysTest = UiTest;

// A dialog of one number box, OK and Cancel, as a person meets it: the box
// has the focus with its number selected, Return presses OK (or the button
// that has the focus), Escape presses Cancel.
TEST_F(DialogKeysTest, ReturnPressesTheDefaultButtonAndEscapeCancels)
{
    const struct {
        const char* name;
        std::vector<std::string> keys;
        const char* pressed;
        const char* text;
    } cases[] = {
        {"digits and Return", {"4", "2", "Return"}, "OK", "42"},
        {"Enter", {"Enter"}, "OK", "7"},
        {"Escape", {"9", "Escape"}, "Cancel", "9"},
        {"Return on Cancel", {"Tab", "Tab", "Return"}, "Cancel", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Form dialog("Number", Form::Border::Dialog);
        SpinEdit box(dialog, 0, 100, 7);
        box.setBounds(8, 8, 60, 24);
        Button ok(dialog, "OK");
        ok.setBounds(80, 8, 70, 24);
        Button cancel(dialog, "Cancel");
        cancel.setBounds(80, 40, 70, 24);
        std::string pressed;
        ok.onClick([&] { pressed += "OK"; });
        cancel.onClick([&] { pressed += "Cancel"; });
        DialogKeys::install(dialog, ok, &cancel);
        DialogKeys::focusFirstBox(box);
        dialog.show();
        dialog.activate();
        ASSERT_TRUE(waitFor([&] { return box.hasFocus(); }));
        for (const std::string& key : c.keys)
            ASSERT_TRUE(personKeys(key)) << key;
        app().processEvents();
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(box.text(), c.text);
    }
}

// Without a cancel button Escape closes the dialog as its close button does.
TEST_F(DialogKeysTest, EscapeClosesADialogWithoutCancel)
{
    Form dialog("Name", Form::Border::Dialog);
    Button ok(dialog, "OK");
    int closes = 0;
    dialog.onClose([&] {
        ++closes;
        return true;
    });
    DialogKeys::install(dialog, ok, nullptr);
    dialog.show();
    dialog.activate();
    ASSERT_TRUE(waitFor([&] { return dialog.active(); }));
    ASSERT_TRUE(personKeys("Escape"));
    app().processEvents();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(dialog.visible());
}

} // namespace
