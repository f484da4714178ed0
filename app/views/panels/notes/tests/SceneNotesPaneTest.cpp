/*
 * Drives the real editor inside its docking pane with simulated typing, shortcuts and clicks,
 * against an in-memory engine that plays the scene document. The tests put notes into that engine,
 * act on the editor and compare the controls with what the engine then holds. Its write counter
 * tells showing from editing: loading and clearing must leave it at zero, while typing and
 * clicking must raise it. The fixture connects engine, editor and pane and lets pending events run
 * before a test measures or clicks anything.
 */
#include "app/views/panels/notes/SceneNotesEditor.h"
#include "app/views/panels/notes/SceneNotesFrame.h"
#include "app/views/panels/notes/SceneNotesEngine.h"

#include "app/controls/DarkScheme.h"
#include "platform/ui/docking/DockPane.h"
#include "platform/ui/Form.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/richtext/RichText.h"
#include "platform/ui/richtext/RichTextEdit.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

// The scene document's notes as the engine keeps them, with every write
// recorded; a write is what marks the document modified.
class SceneNotesRecordingEngine : public SceneNotesEngine {
public:
    void getSceneNotes(bool& showOnOpen, std::string& text) const override
    {
        showOnOpen = shown;
        text = notes;
    }
    void setSceneNotes(bool showOnOpen, const std::string& text) override
    {
        shown = showOnOpen;
        notes = text;
        // Counts a write even if it stores the same values, so a needless store is noticed too.
        ++writes;
    }
    bool modified() const { return writes > 0; }

    bool shown = false;
    std::string notes;
    int writes = 0;
};

// Parses the stored notes, so that tests can compare text runs and their formats without depending
// on the exact RTF wording.
inline platform::ui::RichText notesOf(const SceneNotesRecordingEngine& engine)
{
    return platform::ui::RichText::fromRtf(engine.notes);
}

class SceneNotesPaneTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Notes");
        form->setBounds(0, 0, 400, 300);
        form->show();
        // Set before the controls exist, so a write made during their creation would be counted as
        // well.
        editor.setEngine(&engine);
        ASSERT_TRUE(frame.create(*form, 59418));
        frame.pane()->setBounds(0, 0, 320, 240);
        // Lets the new size take effect before a test reads the controls' places.
        app().processEvents();
        ASSERT_NE(nullptr, editor.richEdit());
    }
    void TearDown() override
    {
        // The form goes while the frame and the editor, whose pane and window lie inside it, are
        // still alive, and before the base class tears down.
        form.reset();
        UiTest::TearDown();
    }
    platform::ui::RichTextEdit& rich() { return *editor.richEdit(); }

    // The editor points to the engine and the frame refers to the editor, so this order of
    // declaration lets each outlive its user.
    SceneNotesRecordingEngine engine;
    SceneNotesEditor editor;
    SceneNotesFrame frame{editor};
    std::unique_ptr<platform::ui::Form> form;
};

TEST_F(SceneNotesPaneTest, ThePaneHoldsTheEditorFilledToItsClientArea)
{
    // SetUp() has already made the pane, so this second call must be refused.
    EXPECT_FALSE(frame.create(*form, 59418)) << "made once";
    EXPECT_EQ("Scene Notes", frame.pane()->caption());
    ASSERT_NE(nullptr, editor.window());
    EXPECT_TRUE(editor.window()->isChildOf(*frame.pane()));
    EXPECT_EQ(toUiColor(DarkScheme::kPaneBackground), rich().backgroundColor());
    EXPECT_EQ((platform::ui::DockPane::Borders{}), frame.pane()->borders());

    const int cx = editor.window()->width();
    const int cy = editor.window()->height();
    const platform::ui::OwnerDrawButton& check = *editor.checkBox().window();
    EXPECT_EQ(SceneNotesEditor::kMargin, rich().left());
    EXPECT_EQ(SceneNotesEditor::kMargin, rich().top());
    // The 8 is the left and right margin of 4 each; the 12 below is three margins: above the edit,
    // between the two controls and under the check box. With cy = 240 and a check box 16 high the
    // edit would be 212 high.
    EXPECT_EQ(cx - 8, rich().width());
    EXPECT_EQ(cy - 12 - check.height(), rich().height());
    EXPECT_EQ(rich().top() + rich().height() + 4, check.top());
    EXPECT_EQ(rich().width(), check.width()) << "the check box is as wide as the edit";

    // A smaller pane must reach layoutControls() through the size watch, with no call from the
    // test.
    frame.pane()->setBounds(0, 0, 260, 200);
    app().processEvents();
    EXPECT_EQ(editor.window()->width() - 8, rich().width()) << "laid out again on every size change";

    frame.focusContent();
    app().processEvents();
    EXPECT_TRUE(rich().hasFocus());
}

TEST_F(SceneNotesPaneTest, LoadingEmptyNotesLeavesTheDocumentUnmodified)
{
    engine.shown = false;
    editor.loadNotes();
    EXPECT_EQ("", rich().plainText());
    EXPECT_EQ(0, editor.checkBox().isChecked());
    EXPECT_FALSE(editor.isShownOnOpen());
    // Text went into the control, yet no write may arrive, because notifications are held back
    // while it streams in. The second load below repeats this with real text and the flag set.
    EXPECT_FALSE(engine.modified());

    engine.shown = true;
    engine.notes = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tahoma;}}\\f0\\fs12 kept \\b notes\\b0\\par\n}";
    editor.loadNotes();
    EXPECT_EQ("kept notes", rich().plainText());
    EXPECT_EQ(1, editor.checkBox().isChecked());
    EXPECT_TRUE(editor.isShownOnOpen());
    EXPECT_FALSE(engine.modified());
}

TEST_F(SceneNotesPaneTest, TypingStoresTheWholeFormattedText)
{
    engine.notes = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tahoma;}}\\f0\\fs12 \\b bold\\b0  rest\\par\n}";
    editor.loadNotes();
    rich().setFocus();
    // "bold rest" has nine characters, so the caret stands at its end and the typed character is
    // appended.
    rich().setCaret(9);
    platform::ui::typeCharacters(rich(), "!");
    // Nothing here calls storeNotes(): the change notification alone has to bring the text to the
    // engine.
    ASSERT_TRUE(engine.modified());
    const platform::ui::RichText stored = notesOf(engine);
    EXPECT_EQ("bold rest!", stored.plainText());
    ASSERT_FALSE(stored.runs.empty());
    EXPECT_TRUE(stored.runs.front().format.bold);
    EXPECT_EQ("Tahoma", stored.runs.front().format.face);
    EXPECT_EQ(editor.notesText(), engine.notes);
}

TEST_F(SceneNotesPaneTest, CtrlBTwiceOnTheWordAtTheCaret)
{
    // The notes carry no RTF header and are expected to load as plain text.
    engine.notes = "one two three";
    editor.loadNotes();
    rich().setFocus();
    // "two" covers positions 4 to 6, so the caret is inside the word with nothing selected. The
    // shortcut is expected to format the whole word, which splits the text into three runs:
    // before, the word, and after.
    rich().setCaret(5);
    platform::ui::pressKeys(rich(), "Ctrl+B");
    EXPECT_EQ("one two three", rich().plainText()) << "the key is consumed";
    platform::ui::RichText stored = notesOf(engine);
    ASSERT_EQ(3u, stored.runs.size());
    EXPECT_EQ("two", stored.runs[1].text);
    EXPECT_TRUE(stored.runs[1].format.bold);
    EXPECT_FALSE(stored.runs[0].format.bold);

    // The second press has to find the word bold and turn it off again, and this change must be
    // stored like the first.
    platform::ui::pressKeys(rich(), "Ctrl+B");
    stored = notesOf(engine);
    for (const auto& run : stored.runs)
        EXPECT_FALSE(run.format.bold) << run.text;

    platform::ui::pressKeys(rich(), "Ctrl+I");
    EXPECT_TRUE(rich().selectionFormat().italic);
}

TEST_F(SceneNotesPaneTest, ACheckBoxClickStoresTheFlag)
{
    editor.loadNotes();
    platform::ui::OwnerDrawButton& check = *editor.checkBox().window();
    platform::ui::clickMouse(check, 5, check.height() / 2);
    // One click makes exactly one write; a second store from the same click would fail here.
    EXPECT_EQ(1, engine.writes);
    EXPECT_TRUE(engine.shown);
    EXPECT_TRUE(editor.isShownOnOpen());
    platform::ui::clickMouse(check, 5, check.height() / 2);
    EXPECT_FALSE(engine.shown);
}

TEST_F(SceneNotesPaneTest, NotesLongerThanOnePieceSurviveAStoreAndALoad)
{
    std::string longText;
    // Grows to at least 3 * 4096 = 12288 bytes, so streaming needs several pieces each way. Each
    // line also holds a two-byte and a three-byte UTF-8 character, so more than ASCII has to
    // survive.
    for (int line = 0; longText.size() < 3 * SceneNotesEditor::kStreamPieceSize; ++line)
        longText += "line " + std::to_string(line) + " of the notes \xC3\xA9\xE6\x97\xA5\n";
    longText += "end";
    platform::ui::RichText text;
    text.append(longText, {});
    engine.notes = text.toRtf();
    editor.loadNotes();
    EXPECT_EQ(longText, rich().plainText());
    editor.storeNotes();
    ASSERT_GT(engine.notes.size(), SceneNotesEditor::kStreamPieceSize);
    // The control may word its RTF differently from toRtf(), so the first store is the reference:
    // a further load and store must reproduce it byte for byte.
    const std::string stored = engine.notes;
    // Emptied in between, so the text checked afterwards can only come from the engine.
    editor.clearNotes();
    EXPECT_EQ("", rich().plainText());
    editor.loadNotes();
    EXPECT_EQ(longText, rich().plainText());
    editor.storeNotes();
    EXPECT_EQ(stored, engine.notes);
}

TEST_F(SceneNotesPaneTest, ClearingAndHidingWhileAPairIsEditedLeavesTheDocumentAlone)
{
    engine.notes = "{\\rtf1 something}";
    engine.shown = true;
    // The engine's notes were never loaded here, so a store set off by clearing would replace them
    // with empty text and be caught by the checks below.
    editor.clearNotes();
    editor.showWindow(false);
    EXPECT_EQ("", rich().plainText());
    EXPECT_EQ("", editor.notesText());
    EXPECT_FALSE(editor.window()->visible());
    EXPECT_EQ(0, engine.writes);
    EXPECT_EQ("{\\rtf1 something}", engine.notes);
    editor.showWindow(true);
    EXPECT_TRUE(editor.window()->visible());
}

TEST_F(SceneNotesPaneTest, ThePaneIsDrawnWithFormattedNotesAndALink)
{
    engine.notes = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Tahoma;}}{\\colortbl ;\\red255\\green200\\blue0;}"
                   "\\f0\\fs20 Shot \\b 12\\b0 : \\i slow\\i0  \\cf1 fall\\cf0\\par see http://example.com/ref\\par\n}";
    editor.loadNotes();
    app().processEvents();
    // Two characters past the start of "http" lies well inside the address, away from the link's
    // edge.
    EXPECT_TRUE(rich().isLinkAt(static_cast<int>(rich().plainText().find("http")) + 2));
    // Only the picture's width and the file's existence are checked; how the notes look is left to
    // whoever opens the image.
    const platform::ui::Image picture = frame.pane()->render();
    ASSERT_GT(picture.width(), 0);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "scene-notes.png";
    platform::ui::savePngFile(picture, file);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(engine.modified()) << "showing is no edit";
}
