/*
 * Drives a DocumentManager with one template through new, open, save, recent files and the
 * question about unsaved changes. Hooks answer in place of dialogs: nextFile is the chosen file,
 * or a cancel when unset, and answer is the reply to each question, while requests and questions
 * record what was asked. The test document reads and writes real files in a temporary directory,
 * and counters show how often each factory ran.
 */
#include "platform/os/ReadOnlyAttribute.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/DocumentManager.h"
#include "platform/ui/framework/RecentFileList.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace platform::ui;
namespace fs = std::filesystem;

// The seven fields stand in the order of DocString. The second, DocName, is blank, so new
// documents get the fallback title "Untitled".
constexpr const char* kNotesDescriptor = "Notes\n\nNotes\nText Notes (*.txt;*.note)\n.txt;.note\nNotesFile\nNotes.Document";

// A document of one line of text kept in a file.
class NoteDocument : public Document {
public:
    bool onNewDocument() override
    {
        text.clear();
        return Document::onNewDocument();
    }
    bool onOpenDocument(const fs::path& path) override
    {
        std::ifstream in(path);
        // Fails before text is touched and without setting the modified flag, which
        // openDocumentFile takes as a sign that the open document is intact.
        if (!in)
            return false;
        text.assign(std::istreambuf_iterator<char>(in), {});
        return true;
    }
    bool onSaveDocument(const fs::path& path) override
    {
        // Simulates a write error: the file and the modified flag both stay as they were.
        if (failSaves)
            return false;
        std::ofstream(path) << text;
        setModifiedFlag(false);
        return true;
    }

    std::string text;
    bool failSaves = false;
};

// A frame that keeps every title its document shows.
class NoteFrame : public DocumentFrame {
public:
    void updateFrameTitle(const std::string& documentTitle) override { titles.push_back(documentTitle); }
    std::vector<std::string> titles;
};

struct NoteObjectsMade {
    int documents = 0;
    int frames = 0;
    int views = 0;
    // Not owned: the frame belongs to the template, and this pointer is valid only as long as the
    // template keeps it.
    NoteFrame* frame = nullptr;
};

std::unique_ptr<SingleDocTemplate> notesTemplate(NoteObjectsMade& made)
{
    SingleDocTemplate::Factories factories;
    // The factories hold made by reference, so it must outlive the template. In the fixture it is
    // declared before manager and therefore destroyed after it.
    factories.document = [&made] {
        ++made.documents;
        return std::make_unique<NoteDocument>();
    };
    factories.frame = [&made](Document&) {
        ++made.frames;
        auto frame = std::make_unique<NoteFrame>();
        made.frame = frame.get();
        return frame;
    };
    factories.view = [&made](Document&, DocumentFrame&) {
        ++made.views;
        return std::make_unique<DocumentView>();
    };
    return std::make_unique<SingleDocTemplate>(kNotesDescriptor, std::move(factories));
}

class DocumentManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.addDocTemplate(notesTemplate(made));
        manager.setApplicationTitle("Notes");
        // The manager gets a plain pointer, so recent too is declared before manager and outlives
        // it.
        manager.setRecentFileList(&recent);
        setFileHook([this](const FileRequest& request) {
            requests.push_back(request);
            if (!nextFile)
                return std::optional<FileChoice>();
            FileChoice choice;
            choice.file = *nextFile;
            return std::optional<FileChoice>(choice);
        });
        setMessageHook([this](const MessageRequest& request) {
            questions.push_back(request.text);
            return answer;
        });
    }
    void TearDown() override
    {
        // The hooks are set outside the fixture but capture this. Left in place, they would refer
        // to a destroyed fixture once the test is over.
        setFileHook({});
        setMessageHook({});
    }

    // Valid only after a first new or open, because the template holds no document before that.
    // The cast holds because the only factory registered makes a NoteDocument.
    NoteDocument& document() { return static_cast<NoteDocument&>(*manager.templates().front()->document()); }
    fs::path write(const std::string& name, const std::string& text)
    {
        const fs::path path = dir.path() / name;
        std::ofstream(path) << text;
        return path;
    }

    TempDir dir;
    // Uses dir, so it must be declared after it. The redirected directory keeps the recent file
    // values of a test out of the user's own configuration.
    ScopedEnv user{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv machine{"KESTROVA_MACHINE_CONFIG", (dir.path() / "machine").string()};
    NoteObjectsMade made;
    RecentFileList recent{"Software\\Test\\notes", 10};
    DocumentManager manager;
    std::vector<FileRequest> requests;
    std::optional<fs::path> nextFile;
    std::vector<std::string> questions;
    MessageAnswer answer = MessageAnswer::Cancel;
};

TEST_F(DocumentManagerTest, TemplateMatchesByPathAndMakesItsThreeObjectsOnce)
{
    SingleDocTemplate& notes = *manager.templates().front();
    EXPECT_EQ(notes.getDocString(SingleDocTemplate::DocString::FilterName), "Text Notes (*.txt;*.note)");
    EXPECT_EQ(notes.filterExtensions(), (std::vector<std::string>{".txt", ".note"}));
    Document* open = nullptr;
    // Matching looks at the path alone, so these files need not exist. ".NOTE" fits ".note"
    // whatever the case, while ".kps" is not in the filter and still rates as YesAttemptForeign,
    // not as No.
    EXPECT_EQ(notes.matchDocType("/a/b.NOTE", open), SingleDocTemplate::Confidence::YesAttemptNative);
    EXPECT_EQ(notes.matchDocType("/a/b.kps", open), SingleDocTemplate::Confidence::YesAttemptForeign);
    EXPECT_EQ(open, nullptr);

    ASSERT_NE(manager.onFileNew(), nullptr);
    EXPECT_EQ(document().getTitle(), "Untitled");
    const fs::path file = write("one.txt", "first");
    ASSERT_EQ(manager.openDocumentFile(file), &document());
    EXPECT_EQ(notes.matchDocType(file, open), SingleDocTemplate::Confidence::YesAlreadyOpen);
    EXPECT_EQ(open, &document());
    EXPECT_NE(notes.frame(), nullptr);
    EXPECT_NE(notes.view(), nullptr);
    // A new document and an opened file have passed by now, yet each factory ran once: the second
    // call reused the objects of the first.
    EXPECT_EQ(made.documents, 1);
    EXPECT_EQ(made.frames, 1);
    EXPECT_EQ(made.views, 1);
}

TEST_F(DocumentManagerTest, NewOpenAndSaveAsGoThroughTheFileHook)
{
    ASSERT_NE(manager.onFileNew(), nullptr);
    const fs::path file = write("walk.note", "walk");
    nextFile = file;
    ASSERT_EQ(manager.onFileOpen(), &document());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].save);
    EXPECT_TRUE(requests[0].mustExist);
    // The filter joins the descriptor's filter name with its extensions turned into patterns,
    // ".txt;.note" becoming "*.txt;*.note", and ends with an entry for all files. The default
    // extension is the first one without its dot.
    EXPECT_EQ(requests[0].filter, "Text Notes (*.txt;*.note)|*.txt;*.note|All Files (*.*)|*.*||");
    EXPECT_EQ(requests[0].defaultExtension, "txt");
    EXPECT_EQ(requests[0].filterIndex, 1);
    EXPECT_EQ(document().text, "walk");
    EXPECT_EQ(document().getPathName(), file);
    EXPECT_EQ(document().getTitle(), "walk.note");

    // A new document has no path: saving asks for one.
    ASSERT_NE(manager.onFileNew(), nullptr);
    document().text = "run";
    document().setModifiedFlag();
    const fs::path saved = dir.path() / "run.txt";
    nextFile = saved;
    EXPECT_TRUE(document().doFileSave());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].save);
    EXPECT_EQ(requests[1].title, "Save As");
    EXPECT_EQ(requests[1].fileName, "Untitled");
    EXPECT_EQ(document().getPathName(), saved);
    EXPECT_FALSE(document().isModified());
    // Opening walk.note and saving run.txt each put their path on top; the new documents had no
    // path and left no entry.
    EXPECT_EQ(recent.GetFiles(), (std::vector<fs::path>{saved, file}));
    // The frame showed each title as it came.
    ASSERT_NE(made.frame, nullptr);
    EXPECT_EQ(made.frame->titles, (std::vector<std::string>{"Untitled", "walk.note", "Untitled", "run.txt"}));

    // With a path of its own, saving asks nothing; a read-only file asks.
    EXPECT_TRUE(document().doFileSave());
    EXPECT_EQ(requests.size(), 2u);
    std::string problem;
    ASSERT_TRUE(platform::os::setReadOnly(saved, true, problem)) << problem;
    // Without a next file the hook returns no choice. The read-only file makes doFileSave ask for
    // another name, and this cancel makes it return false.
    nextFile.reset();
    EXPECT_FALSE(document().doFileSave());
    EXPECT_EQ(requests.size(), 3u);
    platform::os::setReadOnly(saved, false, problem);
}

TEST_F(DocumentManagerTest, SaveChangesQuestionAnswers)
{
    struct Case {
        MessageAnswer answer;
        bool saveFails;
        bool expectGoOn;
        bool expectWritten;
    };
    // The last case matters most: after Yes, a failed save must stop the caller just as Cancel
    // does, or the unsaved text would be lost.
    const std::vector<Case> cases = {
        {MessageAnswer::Yes, false, true, true},
        {MessageAnswer::No, false, true, false},
        {MessageAnswer::Cancel, false, false, false},
        {MessageAnswer::Yes, true, false, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        const fs::path file = write("note" + std::to_string(++round) + ".txt", "old");
        ASSERT_NE(manager.openDocumentFile(file), nullptr);
        document().text = "new";
        document().setModifiedFlag();
        document().failSaves = c.saveFails;
        answer = c.answer;
        questions.clear();
        EXPECT_EQ(manager.saveAllModified(), c.expectGoOn);
        EXPECT_EQ(questions, (std::vector<std::string>{"Save changes to " + file.string() + "?"}));
        std::ifstream in(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.expectWritten ? "new" : "old");
        // Cancel and the failed save leave the document modified. Without this reset the next
        // round's openDocumentFile would ask its own question, get the previous round's answer
        // and, on Cancel, return null.
        document().failSaves = false;
        document().setModifiedFlag(false);
    }
    // An unmodified document asks nothing.
    questions.clear();
    EXPECT_TRUE(manager.saveAllModified());
    EXPECT_TRUE(questions.empty());
}

TEST_F(DocumentManagerTest, NewAfterACancelledQuestionKeepsTheDocument)
{
    const fs::path file = write("keep.txt", "keep");
    ASSERT_NE(manager.openDocumentFile(file), nullptr);
    document().text = "edited";
    document().setModifiedFlag();
    answer = MessageAnswer::Cancel;
    // The template asks about changes before it resets the title, path or text, so all of them
    // survive the refusal.
    EXPECT_EQ(manager.onFileNew(), nullptr);
    EXPECT_EQ(document().text, "edited");
    EXPECT_EQ(document().getPathName(), file);
}

TEST_F(DocumentManagerTest, RecentFileCommandsOpenTheirEntries)
{
    const fs::path kept = write("kept.txt", "kept");
    const fs::path gone = dir.path() / "gone.txt";
    recent.Add(kept);
    // This file is never written to disk. Added last, it is entry 0 and pushes kept to entry 1.
    recent.Add(gone);
    ASSERT_NE(manager.onFileNew(), nullptr);
    // The second entry is the older one.
    ASSERT_EQ(manager.onOpenRecentFile(RecentFileList::kFirstCommandId + 1), &document());
    EXPECT_EQ(document().text, "kept");
    // Opening moved it to the top; a file that is gone leaves the list.
    EXPECT_EQ(recent.GetFiles(), (std::vector<fs::path>{kept, gone}));
    // Entry 1 is now gone.txt, since opening kept.txt moved that one up. The failed open returns
    // null and removes the entry.
    EXPECT_EQ(manager.onOpenRecentFile(RecentFileList::kFirstCommandId + 1), nullptr);
    EXPECT_EQ(recent.GetFiles(), (std::vector<fs::path>{kept}));
    // One entry is left, so entry 5 is out of range: the command returns null and the open
    // document stays.
    EXPECT_EQ(manager.onOpenRecentFile(RecentFileList::kFirstCommandId + 5), nullptr);
    EXPECT_EQ(document().text, "kept");
}

TEST(DocumentManagerPromptTest, NoTemplateIsAnInvalidArgument)
{
    DocumentManager empty;
    fs::path name;
    // The manager has no template registered and the last argument is null, so the call must throw
    // and not prompt.
    EXPECT_THROW(empty.doPromptFileName(name, "Open", {}, FilePromptKind::Open, nullptr), std::invalid_argument);
}

} // namespace
