/*
 * Builds the notes pane in a form and follows its editor from creation through filling, clearing
 * and hiding. The frame's create also makes the editor's window, so the editor is used only after
 * it.
 */
#include "app/views/panels/SceneNotesEditor.h"
#include "app/views/panels/SceneNotesFrame.h"

#include "platform/ui/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/MultiLineEdit.h"
#include "platform/ui/tests/UiTestSupport.h"

#include <gtest/gtest.h>

class SceneNotesPaneTest : public UiTest {};

TEST_F(SceneNotesPaneTest, ThePaneHoldsTheEditorWhoseTextIsClearedWhole)
{
    platform::ui::Form form("Notes");
    // The frame takes the editor by reference, so the editor is declared first and outlives it.
    SceneNotesEditor editor;
    SceneNotesFrame frame(editor);
    ASSERT_TRUE(frame.create(form, 59418));
    EXPECT_FALSE(frame.create(form, 59418)) << "made once";
    ASSERT_NE(nullptr, frame.pane());
    EXPECT_EQ("Scene Notes", frame.pane()->caption());
    ASSERT_NE(nullptr, editor.window());
    EXPECT_TRUE(editor.window()->isChildOf(*frame.pane()));

    editor.window()->append("first line\nsecond line");
    EXPECT_EQ("first line\nsecond line", editor.getText());
    editor.clearText();
    EXPECT_EQ("", editor.getText());
    // An empty edit still counts one line, so 1 means that both lines are gone.
    EXPECT_EQ(1, editor.window()->lineCount());

    editor.reloadFromEngine(nullptr);
    EXPECT_EQ("", editor.getText()) << "no engine, nothing read";
    editor.showWindow(false);
    EXPECT_FALSE(editor.window()->visible());
}
