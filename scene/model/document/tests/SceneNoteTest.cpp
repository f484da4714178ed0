/*
 * Checks both directions of a SceneNote's storage as the "Note" child of a scene element. Saving
 * is judged by the text of the whole document, so attribute order, escaping and indentation count
 * as well; loading starts from parsed text and is judged by the two fields. The last test joins
 * the two by parsing what was just saved and comparing the notes.
 */
#include "scene/model/document/SceneNote.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string render(const AdvXMLParser::Document& document)
{
    std::string out;
    // The formatter writes into out, which is therefore complete only after the write below. The
    // tab is the indent that the expected strings contain.
    XMLFormatter formatter(out, "\t", XMLFormatter::VERBATIM);
    document.write(formatter);
    return out;
}

std::string saved(const SceneNote& note)
{
    AdvXMLParser::Document document("Scene");
    note.saveNote(document.getRootElement());
    return render(document);
}

TEST(SceneNoteTest, SavesHideAsTheOppositeOfShown)
{
    SceneNote note;
    // A new note is hidden and empty, and both attributes are written all the same.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene>\n\t<Note hide=\"true\" text=\"\"/>\n</Scene>",
              saved(note));
    note.showOnOpen = true;
    note.text = "Walk & turn";
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene>\n\t<Note hide=\"false\" text=\"Walk &amp; "
              "turn\"/>\n</Scene>",
              saved(note));

    // Saved twice into one scene element: one "Note", the latest values.
    AdvXMLParser::Document document("Scene");
    note.saveNote(document.getRootElement());
    note.showOnOpen = false;
    note.saveNote(document.getRootElement());
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scene>\n\t<Note hide=\"true\" text=\"Walk &amp; "
              "turn\"/>\n</Scene>",
              render(document));
}

TEST(SceneNoteTest, LoadsShownUnlessHideIsExactlyTrue)
{
    struct Case {
        std::string scene;
        bool shown;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"<Scene><Note hide=\"false\" text=\"a\"/></Scene>", true, "a"},
        {"<Scene><Note hide=\"true\" text=\"a\"/></Scene>", false, "a"},
        {"<Scene><Note hide=\"TRUE\" text=\"a\"/></Scene>", true, "a"},
        {"<Scene><Note text=\"a\"/></Scene>", true, "a"},
        {"<Scene><Note hide=\"true\"/></Scene>", false, ""},
        // Without a note: hidden and empty, nothing of the scene before.
        {"<Scene/>", false, ""},
    };
    for (const Case& c : cases) {
        AdvXMLParser::Parser parser;
        std::unique_ptr<AdvXMLParser::Document> document = parser.parse(c.scene);
        SceneNote note;
        // Each field starts at a value the load must replace: for hide="TRUE" the note starts
        // hidden and has to become shown, so a load that leaves the field alone fails.
        note.showOnOpen = !c.shown;
        note.text = "of the scene before";
        note.loadNote(document->getRootElement());
        EXPECT_EQ(c.shown, note.showOnOpen) << c.scene;
        EXPECT_EQ(c.text, note.text) << c.scene;
    }
}

TEST(SceneNoteTest, ANoteComesBackAsItWasSaved)
{
    for (bool shown : {true, false}) {
        SceneNote note;
        note.showOnOpen = shown;
        // C3 A0 is one accented letter in UTF-8, so the text also shows that characters of two
        // bytes survive writing and parsing.
        note.text = "Zorv falls \xC3\xA0 droite";
        AdvXMLParser::Parser parser;
        std::unique_ptr<AdvXMLParser::Document> document = parser.parse(saved(note));
        SceneNote loaded;
        loaded.loadNote(document->getRootElement());
        EXPECT_EQ(shown, loaded.showOnOpen);
        EXPECT_EQ(note.text, loaded.text);
        EXPECT_EQ(saved(note), saved(loaded));
    }
}

} // namespace
